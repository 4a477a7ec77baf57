/*
 * Lets the user load and save presets of one kind through a title label and a menu that is
 * refilled each time it opens. Both ways to load ask the listeners first, then change the edited
 * preset and end in AfterLoad, which updates the dialog and the title and keeps a copy of the
 * loaded state. UpdateTitleHL compares the preset with that copy to set its changed mark. User
 * presets are files under the preset's root folder; factory presets come from a static table
 * looked up by kind.
 */
#include "platform/ambrel/TPresetBox.h"

#include "platform/ambrel/TAbstractPreset.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDialog.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVariant>

#include <memory>

namespace
{
// What a preset kind offers: the names for the menu and the function that fills a preset from one
// of them.
struct TFactoryPresets
{
  QStringList names;
  TPresetBox::TFactoryMaker maker;
};

// Made on the first call, so a registration that runs during static initialisation finds the table
// ready.
QHash<QByteArray, TFactoryPresets>& FactoryPresets()
{
  static QHash<QByteArray, TFactoryPresets> presets;
  return presets;
}

// A property that was never set reads as an invalid variant and yields the fallback, so
// ReadPresetOnly counts as false until someone sets it.
bool BoolProperty(QObject const* object, char const* name, bool fallback)
{
  QVariant const value = object->property(name);
  return value.isValid() ? value.toBool() : fallback;
}
} // namespace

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

void TPresetBox::InitEx(TAbstractPreset* preset)
{
  Init(nullptr, preset, false);
}

void TPresetBox::Reset()
{
  m_dialog = nullptr;
  m_preset = nullptr;
  m_currentFile.clear();
  m_ownTitle.clear();
  m_editCallback = nullptr;
  Refresh();
}

void TPresetBox::Refresh()
{
  // Read at each refresh until the button has an icon, because a dynamic property can be set only
  // after construction.
  QString const icon = property("RightIcon").toString();
  // An icon file that is not there leaves the button its text.
  if (!icon.isEmpty() && m_menuButton->icon().isNull())
    m_menuButton->setIcon(LazyFileIcon(icon));
  // A title given to SetTitle goes before the preset's own until it is cleared, as loading a
  // preset does.
  m_title->setText(!m_ownTitle.isEmpty() ? m_ownTitle : m_preset ? m_preset->GetTitle(true) : QString());
}

void TPresetBox::ResetToUntitled()
{
  m_currentFile.clear();
  m_ownTitle.clear();
  if (m_preset)
  {
    m_preset->ClearFileNameLink();
    m_preset->SetChanged(false);
  }
  // Cleared directly, since Refresh would put the preset's own title back.
  m_title->clear();
}

void TPresetBox::SetTitle(QString const& title)
{
  m_ownTitle = title;
  Refresh();
}

// An empty name list or an empty maker removes the kind; registering a kind again replaces its
// entry.
void TPresetBox::RegisterFactoryPresets(QByteArray const& kind, QStringList const& names, TFactoryMaker maker)
{
  if (names.isEmpty() || !maker)
    FactoryPresets().remove(kind);
  else
    FactoryPresets().insert(kind, {names, std::move(maker)});
}

QStringList TPresetBox::GetFactoryPresetNames() const
{
  return m_preset ? FactoryPresets().value(m_preset->GetKind()).names : QStringList();
}

bool TPresetBox::LoadFactoryPreset(QString const& name)
{
  if (!m_preset)
    return false;
  // A copy of the entry, so a listener that changes the table during the signal cannot pull it
  // away. An unknown kind gives an empty entry, which the next test refuses.
  TFactoryPresets const factory = FactoryPresets().value(m_preset->GetKind());
  if (!factory.names.contains(name) || !factory.maker)
    return false;
  // Made into a copy first: a maker that fails leaves the preset as it was.
  std::unique_ptr<TAbstractPreset> made(m_preset->Clone());
  if (!factory.maker(name, *made))
    return false;
  // Asked after the trial run, so listeners hear only of presets that the maker was able to make.
  if (!AskAboutToLoad(TAbstractPreset::EFactoryPreset, QString()))
    return false;
  factory.maker(name, *m_preset);
  m_preset->SetTitle(name);
  m_preset->SetChanged(false);
  AfterLoad(TAbstractPreset::EFactoryPreset, QString());
  return true;
}

// A listener refuses the load by setting the flag to false; with no listener the load goes ahead.
// The flag is a local read right after the emit, so listeners must be connected directly, not
// queued.
bool TPresetBox::AskAboutToLoad(TAbstractPreset::EType type, QString const& file)
{
  bool canLoad = true;
  emit SignalAboutToLoadPreset(
      type, EPresetLoadFromMenu | (type == TAbstractPreset::EFactoryPreset ? EPresetLoadFactory : 0),
      TFileName(file), &canLoad);
  return canLoad;
}

// Does nothing until a load has left a copy to compare with. Because the whole state is compared,
// an edit that the user turns back by hand clears the mark again.
void TPresetBox::UpdateTitleHL()
{
  if (!m_preset || !m_loaded)
    return;
  m_preset->SetChanged(m_preset->Compare(*m_loaded) != 0);
  Refresh();
}

void TPresetBox::AfterLoad(TAbstractPreset::EType type, QString const& file)
{
  // Empty for a factory preset, which has no file; that is what later disables the Create Command
  // entry.
  m_currentFile = file;
  m_ownTitle.clear();
  if (m_dialog)
  {
    TDialogBase::TScopedUpdate const update(*m_dialog);
    m_dialog->OnLoadConfig();
  }
  Refresh();
  // Copied after OnLoadConfig, so that changes the dialog makes to the preset while loading count
  // as part of the loaded state.
  if (m_preset)
    m_loaded.reset(m_preset->Clone());
  emit SignalLoadedPreset(type, EPresetLoadFromMenu |
                                    (type == TAbstractPreset::EFactoryPreset ? EPresetLoadFactory : 0));
}

void TPresetBox::AllowCustomAction(TCustomActionHelper const& helper)
{
  m_customAction = helper;
}

QStringList TPresetBox::GetPresetFiles() const
{
  return m_preset ? GetPresetFilesOf(*m_preset) : QStringList();
}

QStringList TPresetBox::GetPresetFilesOf(TAbstractPreset const& preset)
{
  QStringList files;
  QString const root = preset.GetRootFolder().qString();
  QDir const folder(root);
  QDirIterator it(root, {"*." + preset.GetFileExtension()}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    // Kept relative to the root, the form LoadPreset expects: a file in the subfolder Voice is
    // listed as Voice/Warm plus its extension.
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
  // The path is checked before the listeners are asked and before the file is touched.
  if (!m_preset || !m_preset->CheckValidPresetPath(relative))
    return false;
  if (!AskAboutToLoad(TAbstractPreset::EUserPreset, relative))
    return false;
  // Load leaves the preset as it was when the file does not load.
  if (!m_preset->LoadFromRawRelativeFileName(relative, 1, true))
    return false;
  m_preset->SetChanged(false);
  AfterLoad(TAbstractPreset::EUserPreset, relative);
  return true;
}

bool TPresetBox::SavePresetAs(QString const& name)
{
  if (!m_preset || name.trimmed().isEmpty() || BoolProperty(this, "ReadPresetOnly", false))
    return false;
  // With an extension of xyz, " Warm " becomes Warm.xyz, while Warm.XYZ stays as typed because the
  // comparison ignores case.
  QString relative = name.trimmed();
  QString const extension = "." + m_preset->GetFileExtension();
  if (!relative.endsWith(extension, Qt::CaseInsensitive))
    relative += extension;
  if (!m_preset->CheckValidPresetPath(relative))
    return false;
  // Has to come before Save, so that what the controls commit to the preset reaches the file.
  if (m_dialog)
    m_dialog->CommitControls();
  TFileName const file = m_preset->AbsoluteFileNameFromRelative(relative);
  // The name may hold a subfolder, as in Voice/Warm, that does not exist yet.
  QDir().mkpath(QFileInfo(file.qString()).absolutePath());
  if (!m_preset->Save(file))
    return false;
  // Only the last extension goes: Voice/Warm.v2.xyz gets the title Warm.v2.
  m_preset->SetTitle(QFileInfo(relative).completeBaseName());
  m_preset->SetChanged(false);
  m_currentFile = relative;
  Refresh();
  emit SignalSavedPreset();
  return true;
}

QAction* TPresetBox::CreateCommandForCurrentPreset()
{
  if (!AllowsCustomAction() || m_currentFile.isEmpty())
    return nullptr;
  return CreatePresetCommand(m_customAction, m_currentFile, QFileInfo(m_currentFile).completeBaseName());
}

// Opens at the box's lower left corner. The pop-up emits aboutToShow, so FillMenu has run before
// the entries appear.
void TPresetBox::_ShowPopup()
{
  m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void TPresetBox::FillMenu()
{
  m_menu->clear();
  bool canShowMoreMenu = true;
  // Listeners can put their own entries first; one that sets the flag to false leaves the menu
  // with just those.
  emit SignalStartMenuOpportunity(m_menu, &canShowMoreMenu);
  if (!canShowMoreMenu)
    return;
  QMenu* load = m_menu->addMenu(tr("Load"));
  // The user's presets, then the kind's factory presets.
  QStringList const files = GetPresetFiles();
  QStringList const factory = GetFactoryPresetNames();
  load->setEnabled(!files.isEmpty() || !factory.isEmpty());
  // The lambdas hold the name by value, since the lists are gone by the time an entry is clicked.
  for (QString const& file : files)
    load->addAction(QFileInfo(file).completeBaseName(), this, [this, file] { LoadPreset(file); });
  if (!files.isEmpty() && !factory.isEmpty())
    load->addSeparator();
  for (QString const& name : factory)
    load->addAction(name, this, [this, name] { LoadFactoryPreset(name); });
  if (m_editCallback)
    m_menu->addAction(tr("Edit..."), this,
                      [this]
                      {
                        // Tested again at the click, because Reset may have cleared the callback
                        // after the menu was filled. The signal goes out only when the callback
                        // returns true.
                        if (m_editCallback && m_editCallback())
                          emit SignalEditedPreset();
                      });
  if (!BoolProperty(this, "ReadPresetOnly", false))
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
                                             m_preset ? m_preset->ComputeTitle() : QString(), &ok);
  // Cancel leaves the flag false; a blank name is turned down by SavePresetAs itself.
  if (ok)
    SavePresetAs(name);
}
