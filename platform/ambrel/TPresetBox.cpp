#include "platform/ambrel/TPresetBox.h"

#include "platform/ambrel/TAbstractPreset.h"
#include "platform/ambrel/TDialog.h"

#include <QDir>
#include <QDirIterator>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

TPresetBox::TPresetBox(QWidget* parent) : QWidget(parent)
{
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_title = new QLabel(this);
  m_title->setObjectName("m_presetTitle");
  layout->addWidget(m_title, 1);
  m_menu = new QMenu(this);
  m_menu->setObjectName("m_presetMenu");
  connect(m_menu, &QMenu::aboutToShow, this, &TPresetBox::FillMenu);
  m_menuButton = new QToolButton(this);
  m_menuButton->setObjectName("m_presetMenuButton");
  m_menuButton->setText(tr("Presets"));
  m_menuButton->setPopupMode(QToolButton::InstantPopup);
  m_menuButton->setMenu(m_menu);
  layout->addWidget(m_menuButton);
}

TPresetBox::~TPresetBox() = default;

void TPresetBox::Init(TDialogBase* dialog, TAbstractPreset* preset, bool watch)
{
  m_dialog = dialog;
  m_preset = preset;
  if (dialog && watch)
    dialog->SetEditedPreset(preset);
  Refresh();
}

void TPresetBox::Refresh()
{
  m_title->setText(m_preset ? m_preset->GetTitle(true) : QString());
}

void TPresetBox::AllowCustomAction(TCustomActionHelper const& helper)
{
  m_customAction = helper;
}

QStringList TPresetBox::GetPresetFiles() const
{
  QStringList files;
  if (!m_preset)
    return files;
  QString const root = m_preset->GetRootFolder().qString();
  QDir const folder(root);
  QDirIterator it(root, {"*." + m_preset->GetFileExtension()}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    QString const relative = folder.relativeFilePath(it.next());
    // The hidden last-used preset is no choice of the user's.
    if (!QFileInfo(relative).fileName().startsWith('.'))
      files << relative;
  }
  files.sort(Qt::CaseInsensitive);
  return files;
}

bool TPresetBox::LoadPreset(QString const& relative)
{
  if (!m_preset || !m_preset->CheckValidPresetPath(relative))
    return false;
  // Load leaves the preset as it was when the file does not load.
  if (!m_preset->LoadFromRawRelativeFileName(relative, 1, true))
    return false;
  m_preset->SetChanged(false);
  m_currentFile = relative;
  if (m_dialog)
  {
    TDialogBase::TScopedUpdate const update(*m_dialog);
    m_dialog->UpdateControls();
  }
  Refresh();
  return true;
}

bool TPresetBox::SavePresetAs(QString const& name)
{
  if (!m_preset || name.trimmed().isEmpty())
    return false;
  QString relative = name.trimmed();
  QString const extension = "." + m_preset->GetFileExtension();
  if (!relative.endsWith(extension, Qt::CaseInsensitive))
    relative += extension;
  if (!m_preset->CheckValidPresetPath(relative))
    return false;
  if (m_dialog)
    m_dialog->CommitControls();
  TFileName const file = m_preset->AbsoluteFileNameFromRelative(relative);
  QDir().mkpath(QFileInfo(file.qString()).absolutePath());
  if (!m_preset->Save(file))
    return false;
  m_preset->SetTitle(QFileInfo(relative).completeBaseName());
  m_preset->SetChanged(false);
  m_currentFile = relative;
  Refresh();
  return true;
}

QAction* TPresetBox::CreateCommandForCurrentPreset()
{
  if (!AllowsCustomAction() || m_currentFile.isEmpty())
    return nullptr;
  return CreatePresetCommand(m_customAction, m_currentFile, QFileInfo(m_currentFile).completeBaseName());
}

void TPresetBox::FillMenu()
{
  m_menu->clear();
  QMenu* load = m_menu->addMenu(tr("Load"));
  QStringList const files = GetPresetFiles();
  load->setEnabled(!files.isEmpty());
  for (QString const& file : files)
    load->addAction(QFileInfo(file).completeBaseName(), this, [this, file] { LoadPreset(file); });
  m_menu->addAction(tr("Save As..."), this, &TPresetBox::AskSaveAs);
  if (AllowsCustomAction())
  {
    QAction* command =
        m_menu->addAction(tr("Create Command"), this, [this] { CreateCommandForCurrentPreset(); });
    command->setEnabled(!m_currentFile.isEmpty());
  }
}

void TPresetBox::AskSaveAs()
{
  bool ok = false;
  QString const name = QInputDialog::getText(this, tr("Save Preset As"), tr("Name"), QLineEdit::Normal,
                                             m_preset ? m_preset->FindBestTitle() : QString(), &ok);
  if (ok)
    SavePresetAs(name);
}
