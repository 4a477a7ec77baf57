#include "source/workspace/backstage/TBackstageSaveAsPage.h"

#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TBackstageView.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TView.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveSaving.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/filebrowser/TFileBrowser.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("TBackstageSaveAsPage", text);
}

QString FormTr(char const* text)
{
  return QCoreApplication::translate("Backstage_SaveAs", text);
}

// "Keep This Format for next Time", for every document of the process.
bool s_keepFormat = false;
} // namespace

void Ui::Backstage_SaveAs::setupUi(QWidget* page)
{
  if (page->objectName().isEmpty())
    page->setObjectName(QStringLiteral("Backstage_SaveAs"));
  page->resize(894, 622);
  page->setMinimumSize(637, 445);
  auto* const row = new QHBoxLayout(page);
  row->setObjectName(QStringLiteral("horizontalLayout_3"));
  row->setSizeConstraint(QLayout::SetMinimumSize);
  row->setContentsMargins(0, 0, 0, 0);
  m_menuParentWidget = TBackstagePage::CreateMenuColumn(page, &m_menuPlaceHolder);
  m_menuParentWidget->setMinimumWidth(100);
  row->addWidget(m_menuParentWidget);

  auto* const right = new QWidget(page);
  right->setObjectName(QStringLiteral("widget_2"));
  auto* const column = new QVBoxLayout(right);
  column->setObjectName(QStringLiteral("verticalLayout"));
  column->setSpacing(0);
  column->setSizeConstraint(QLayout::SetMinimumSize);
  frame = new QFrame(right);
  frame->setObjectName(QStringLiteral("frame"));
  auto* const grid = new QGridLayout(frame);
  grid->setObjectName(QStringLiteral("gridLayout"));
  grid->setSpacing(4);
  grid->setContentsMargins(0, 0, 0, 4);
  grid->setColumnMinimumWidth(0, 90);
  m_labFileTitle = new QLabel(FormTr("<b>Name</b>"), frame);
  m_labFileTitle->setObjectName(QStringLiteral("m_labFileTitle"));
  m_labFileTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_fileTitle = new TFileTitleControl(frame);
  m_fileTitle->setObjectName(QStringLiteral("m_fileTitle"));
  m_includeFileList = new QCheckBox(FormTr("Include File List"), frame);
  m_includeFileList->setObjectName(QStringLiteral("m_includeFileList"));
  grid->addWidget(m_labFileTitle, 0, 0);
  grid->addWidget(m_fileTitle, 0, 1);
  grid->addWidget(m_includeFileList, 0, 2);
  grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
  m_labFileFormat = new QLabel(FormTr("<b>Format</b>"), frame);
  m_labFileFormat->setObjectName(QStringLiteral("m_labFileFormat"));
  m_labFileFormat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_audioFormatSelector = new QComboBox(frame);
  m_audioFormatSelector->setObjectName(QStringLiteral("m_audioFormatSelector"));
  m_audioFormatSelector->setMinimumWidth(150);
  m_audioFormatSelector->setWhatsThis(
      FormTr("Here you can select an existing audio file configuration, or create a new one.\n\nSee also "
             "<a href=\"preset_system.html\">Preset System</a>"));
  m_keepSettings = new QCheckBox(FormTr("Keep This Format for next Time"), frame);
  m_keepSettings->setObjectName(QStringLiteral("m_keepSettings"));
  grid->addWidget(m_labFileFormat, 1, 0);
  grid->addWidget(m_audioFormatSelector, 1, 1);
  grid->addWidget(m_keepSettings, 1, 2);
  column->addWidget(frame);
  m_subPages = new QStackedWidget(right);
  m_subPages->setObjectName(QStringLiteral("m_subPages"));
  column->addWidget(m_subPages, 1);
  row->addWidget(right, 1);
  QWidget::setTabOrder(m_keepSettings, m_includeFileList);
}

TBackstageSaveAsPage::TBackstageSaveAsPage(TBackstageView* view) : TBackstagePage(view, false)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  setWindowTitle(Tr("Save As"));
  SetPageIcon(Icon(QStringLiteral("save_as 16")));
  m_menuParentWidget->hide();
  for (QString const& name : FactoryAudioFileFormatNames())
    m_audioFormatSelector->addItem(name);
  m_copyBox = new QCheckBox(this);
  m_copyBox->hide();
  connect(m_fileTitle, &QLineEdit::textChanged, this, &TBackstageSaveAsPage::_EnableSaveButton);
  connect(m_audioFormatSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int) { UpdateForFormat(); });
  // Return in the name entry saves as the split Save button would: a copy when only a copy can be
  // written (a plain Save As would give the document a file that does not hold its audio).
  connect(m_fileTitle, &QLineEdit::returnPressed, this, &TBackstageSaveAsPage::_SaveAsContext);
}

TBackstageSaveAsPage::~TBackstageSaveAsPage() = default;

TAudioFileFormatConfig TBackstageSaveAsPage::ChosenFormat() const
{
  TAudioFileFormatConfig format;
  MakeFactoryAudioFileFormat(m_audioFormatSelector->currentText(), format);
  return format;
}

void TBackstageSaveAsPage::ActivateSubPage(int, int) {}

void TBackstageSaveAsPage::ConfigureForDocType(int docType)
{
  m_docType = docType;
  bool const audio = docType == 1;
  m_labFileFormat->setVisible(audio);
  m_audioFormatSelector->setVisible(audio);
  m_keepSettings->setVisible(audio);
  m_includeFileList->setVisible(docType == 4);
  if (IsSharedFileBrowserCreated() && GetSharedFileBrowser()->GetCommentLabel())
    GetSharedFileBrowser()->GetCommentLabel()->setVisible(audio);
  if (docType != 0 && IsSharedFileBrowserCreated())
    GetSharedFileBrowser()->SetDocType(docType);
}

void TBackstageSaveAsPage::ConfigureForDocument(TDocument* document)
{
  m_copyBox->blockSignals(true);
  m_copyBox->setChecked(false);
  m_copyBox->blockSignals(false);
  m_saveMode = TSaveMode(2);
  if (!document)
    return;
  TFileName const name = document->GetFileName(0);
  QFileInfo const info(name.qString());
  if (auto* const wave = qobject_cast<TWave*>(document))
  {
    // The kept format when the user asked to keep one, else the delivered format of the source.
    m_keepSettings->setChecked(s_keepFormat);
    int index = -1;
    QSharedPointer<TAudioFileFormatConfig> const kept = wave->GetSaveAsFormat();
    QStringList const names = FactoryAudioFileFormatNames();
    for (int i = 0; i < names.size() && index < 0; ++i)
    {
      TAudioFileFormatConfig candidate;
      MakeFactoryAudioFileFormat(names[i], candidate);
      if (s_keepFormat && kept && kept->Compare(candidate) == 0)
        index = i;
    }
    if (index < 0)
    {
      bool const aiff = info.suffix().startsWith(QLatin1String("aif"), Qt::CaseInsensitive);
      TSamplePattern pattern;
      int const bits = wave->GetSamplePattern(pattern) ? pattern.GetSignedBitCount() : 16;
      QString const wanted = QStringLiteral("%1 %2").arg(aiff ? "AIFF" : "Wave", bits == -32  ? "32 bit float"
                                                                                 : bits == 24 ? "24 bit"
                                                                                              : "16 bit");
      index = qMax(0, names.indexOf(wanted));
    }
    m_audioFormatSelector->blockSignals(true);
    m_audioFormatSelector->setCurrentIndex(index);
    m_audioFormatSelector->blockSignals(false);
  }
  m_fileTitle->setText(info.fileName().isEmpty() ? document->GetTitle() : info.fileName());
  m_fileTitle->selectAll();
  if (IsSharedFileBrowserCreated() && !info.absolutePath().isEmpty() && name.qString().size())
  {
    GetSharedFileBrowser()->ShowFolder(info.absolutePath());
    GetSharedFileBrowser()->SelectFile(name.qString());
  }
  UpdateForFormat();
  _EnableSaveButton();
}

void TBackstageSaveAsPage::showEvent(QShowEvent* event)
{
  m_saving = false;
  EmbedFileBrowser();
  TDocument* const document = GetActiveDocument();
  ConfigureForDocType(qobject_cast<TWave*>(document) ? 1 : document ? 2 : 0);
  ConfigureForDocument(document);
  CallSlotAsync(m_fileTitle, "setFocus", 1);
  TBackstagePage::showEvent(event);
  AlignColumns();
}

void TBackstageSaveAsPage::resizeEvent(QResizeEvent* event)
{
  TBackstagePage::resizeEvent(event);
  AlignColumns();
}

void TBackstageSaveAsPage::hideEvent(QHideEvent* event)
{
  if (!m_saving && m_docType == 1 && CheckWarnValidFileTitle(this, m_fileTitle->GetTitle(), false))
  {
    QString const folder =
        IsSharedFileBrowserCreated() ? GetSharedFileBrowser()->GetCurrentPath() : QString();
    CommitFormatChoice(TFileName(QDir(folder).filePath(m_fileTitle->GetTitle())));
  }
  TBackstagePage::hideEvent(event);
}

void TBackstageSaveAsPage::CommitFormatChoice(TFileName const& name)
{
  s_keepFormat = m_keepSettings->isChecked();
  if (auto* const wave = qobject_cast<TWave*>(GetActiveDocument()))
    if (s_keepFormat)
      wave->SetSaveAs(QSharedPointer<TAudioFileFormatConfig>::create(ChosenFormat()), name);
}

void TBackstageSaveAsPage::AlignColumns()
{
  if (isVisible() && IsSharedFileBrowserCreated())
    if (auto* const grid = qobject_cast<QGridLayout*>(frame->layout()))
      grid->setColumnMinimumWidth(1, GetSharedFileBrowser()->GetLookInComboWidth());
}

void TBackstageSaveAsPage::EmbedFileBrowser()
{
  TFileBrowser* const browser = GetSharedFileBrowser();
  browser->SetBrowseMode(EFileActionSaveSplit);
  InstallSaveActions();
  connect(browser, &TFileBrowser::SignalFileNameSelected, this, &TBackstageSaveAsPage::_FileNameSelected,
          Qt::UniqueConnection);
  // The browser's own Save (its accept) goes the way of the split button: a copy when only a copy can
  // be written.
  connect(browser, &TFileBrowser::SignalUserHasPressedSave, this, &TBackstageSaveAsPage::_SaveAsContext,
          Qt::UniqueConnection);
  if (m_subPages->indexOf(browser) < 0)
    m_subPages->addWidget(browser);
  m_subPages->setCurrentWidget(browser);
}

void TBackstageSaveAsPage::InstallSaveActions()
{
  QToolButton* const button = GetSharedFileBrowser()->GetExtraSaveButton();
  if (!button)
    return;
  disconnect(button, nullptr, nullptr, nullptr);
  for (QAction* const action : button->actions())
  {
    button->removeAction(action);
    if (action == m_saveAction || action == m_saveCopyAction)
      delete action;
  }
  delete m_saveAction;
  delete m_saveCopyAction;
  m_saveAction = new QAction(Tr("Save"), this);
  button->addAction(m_saveAction);
  connect(m_saveAction, &QAction::triggered, this, [this]() { _SaveNow(false); });
  connect(button, &QToolButton::clicked, this, &TBackstageSaveAsPage::_SaveAsContext);
  m_saveCopyAction = new QAction(Tr("Save Copy"), this);
  button->addAction(m_saveCopyAction);
  connect(m_saveCopyAction, &QAction::triggered, this, &TBackstageSaveAsPage::_SaveCopy);
  button->setText(Tr("Save"));
}

void TBackstageSaveAsPage::UpdateForFormat()
{
  auto* const wave = qobject_cast<TWave*>(GetActiveDocument());
  if (!wave)
    return;
  TAudioFileFormatConfig const format = ChosenFormat();
  TFileName name(m_fileTitle->GetTitle());
  wave->AdaptFileNameToFormat(name, format, m_saveMode);
  if (name.qString() != m_fileTitle->GetTitle())
    m_fileTitle->setText(name.qString());
  bool const keeps = FormatKeepsTheAudio(*wave, format);
  if (IsSharedFileBrowserCreated())
  {
    TFileBrowser* const browser = GetSharedFileBrowser();
    if (QLabel* const comment = browser->GetCommentLabel())
      comment->setText(keeps ? QString() : Tr("This format writes a copy: the document keeps its name."));
    browser->SelectNameFilterFor(format.GetExtension());
  }
  _OnNewSaveCopyOption(!keeps, false);
}

void TBackstageSaveAsPage::_OnNewSaveCopyOption(bool copyMode, bool copyChoice)
{
  QToolButton* const button =
      IsSharedFileBrowserCreated() ? GetSharedFileBrowser()->GetExtraSaveButton() : nullptr;
  if (!button || !m_saveAction || !m_saveCopyAction)
    return;
  bool const copyOnly = copyMode && !copyChoice;
  m_saveAction->setEnabled(!copyOnly);
  m_saveCopyAction->setEnabled(true);
  button->setText(copyOnly ? Tr("Save Copy") : Tr("Save"));
}

void TBackstageSaveAsPage::_SaveAsContext()
{
  if (m_saveAction && m_saveAction->isEnabled())
    m_saveAction->trigger();
  else if (m_saveCopyAction && m_saveCopyAction->isEnabled())
    m_saveCopyAction->trigger();
}

void TBackstageSaveAsPage::_EnableSaveButton()
{
  if (IsSharedFileBrowserCreated())
    GetSharedFileBrowser()->SetSaveButtonEnabled(!m_fileTitle->GetTitle().isEmpty());
}

void TBackstageSaveAsPage::_FileNameSelected(QString const& path)
{
  if (!path.isEmpty())
    m_fileTitle->setText(QFileInfo(path).fileName());
}

void TBackstageSaveAsPage::_SaveNow(bool saveCopy)
{
  TDocument* const document = GetActiveDocument();
  if (!document)
    return;
  m_copyBox->blockSignals(true);
  m_copyBox->setChecked(saveCopy);
  m_copyBox->blockSignals(false);
  QString const title = m_fileTitle->GetTitle();
  if (!CheckWarnValidFileTitle(this, title, true))
    return;
  QString const folder = IsSharedFileBrowserCreated() ? GetSharedFileBrowser()->GetCurrentPath() : QString();
  TFileName name(QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(title));
  m_saving = true;
  m_saveMode = TSaveMode(2 + 2 * int(saveCopy));
  bool saved = false;
  if (auto* const wave = qobject_cast<TWave*>(document))
  {
    TAudioFileFormatConfig format = ChosenFormat();
    wave->AdaptFileNameToFormat(name, format, m_saveMode);
    TOutputNameCheck check;
    if (CheckOutputFileNames(check, QStringList() << name.qString(), nullptr, 0))
    {
      CommitFormatChoice(name);
      saved = wave->SaveToFile(this, &format, name, m_saveMode, QString());
    }
  }
  else
    saved = document->SaveToFile(this, nullptr, name, m_saveMode, QString());
  if (!saved)
  {
    // Nothing was written: the page stays open for another name.
    m_saving = false;
    return;
  }
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    workspace->HideBackstageView(1);
  else if (GetBackstageView())
    GetBackstageView()->_Hide();
}
