/*
 * Turns a typed title, a browser folder and, for audio, a chosen format into one save call on the
 * active document. Each showing places the shared file browser in the page, binds the form to one
 * of two save-as data objects by the document's kind, then lets the document and that data object
 * prepare the proposal. The order matters, because each step uses what the one before set up. A
 * format change runs back into the title, the name filter and the proposed name. Return, the
 * browser's Save and the split button all end in _SaveNow.
 */
#include "source/workspace/backstage/TBackstageSaveAsPage.h"

#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TBackstageView.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/TView.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TWave.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/filebrowser/TFileBrowser.h"

#include <QAction>
#include <QCheckBox>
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
// The context string is part of the translation key. The page's own texts use this one and the
// form's texts use FormTr, so a text moved from one helper to the other is looked up under a
// different key.
QString Tr(char const* text)
{
  return QCoreApplication::translate("TBackstageSaveAsPage", text);
}

QString FormTr(char const* text)
{
  return QCoreApplication::translate("Backstage_SaveAs", text);
}
} // namespace

// Fills the pointers that the constructor and all later methods dereference, so it has to run
// before any connection is made. The widgets get Qt parents, which delete them; the members only
// refer to them.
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
  // The expanding spacer in column 3 takes the spare width, so the title and format entries keep
  // their size when the page grows.
  grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
  m_labFileFormat = new QLabel(FormTr("<b>Format</b>"), frame);
  m_labFileFormat->setObjectName(QStringLiteral("m_labFileFormat"));
  m_labFileFormat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_audioFormatSelector = new TPresetBox(frame);
  m_audioFormatSelector->setObjectName(QStringLiteral("m_audioFormatSelector"));
  m_audioFormatSelector->setMinimumWidth(150);
  m_audioFormatSelector->setProperty("RightIcon", QStringLiteral(":/icons/cabinet 16.png"));
  m_audioFormatSelector->setProperty("ReadPresetOnly", true);
  m_audioFormatSelector->setProperty("CanRestoreFactorySettings", false);
  m_audioFormatSelector->setProperty("CanExplorePreset", false);
  m_audioFormatSelector->setWhatsThis(
      FormTr("Here you can select an existing audio file configuration, or create a new one.\n\nSee also "
             "<a href=\"preset_system.html\">Preset System</a>"));
  m_keepSettings = new QCheckBox(FormTr("Keep This Format for next Time"), frame);
  m_keepSettings->setObjectName(QStringLiteral("m_keepSettings"));
  grid->addWidget(m_labFileFormat, 1, 0);
  grid->addWidget(m_audioFormatSelector, 1, 1);
  grid->addWidget(m_keepSettings, 1, 2);
  column->addWidget(frame);
  // The stack starts empty; EmbedFileBrowser adds the browser on showing. The stretch of 1 gives
  // it the height left under the form.
  m_subPages = new QStackedWidget(right);
  m_subPages->setObjectName(QStringLiteral("m_subPages"));
  column->addWidget(m_subPages, 1);
  row->addWidget(right, 1);
  // Qt's default tab order follows creation, which would put the file list box first; this moves
  // it behind the keep box.
  QWidget::setTabOrder(m_keepSettings, m_includeFileList);
}

TBackstageSaveAsPage::TBackstageSaveAsPage(TBackstageView* view) : TBackstagePage(view, false)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  setWindowTitle(Tr("Save As"));
  SetPageIcon(Icon(QStringLiteral("save_as 16")));
  connect(m_fileTitle, &QLineEdit::textChanged, this, &TBackstageSaveAsPage::_EnableSaveButton);
  // Return in the name entry saves as the split Save button would: a copy when only a copy can be
  // written (a plain Save As would give the document a file that does not hold its audio).
  connect(m_fileTitle, &QLineEdit::returnPressed, this, &TBackstageSaveAsPage::_SaveAsContext);
  // CreateMenuColumn builds the column for the form, but this page has no menu to show in it.
  m_menuParentWidget->hide();
  // This box is never shown. It carries the copy choice to the data objects through
  // m_widgets.saveCopy, and _SaveNow sets it from the action that was used.
  m_copyBox = new QCheckBox(this);
  m_copyBox->hide();
  m_audioData.m_copyOffered = false;
  m_otherData.m_copyOffered = false;
  connect(m_audioFormatSelector, &TPresetBox::SignalLoadedPreset, this, &TBackstageSaveAsPage::_LoadedPreset);
  connect(m_audioFormatSelector, &TPresetBox::SignalEditedPreset, this, [this]() { UpdateForFormat(); });
}

TBackstageSaveAsPage::~TBackstageSaveAsPage() = default;

// Nothing to switch: m_subPages holds just the file browser.
void TBackstageSaveAsPage::ActivateSubPage(int, int) {}

// Type 1 is audio and selects m_audioData; other types select m_otherData, and 0 stands for no
// document. The format controls show for audio alone, the file list box for type 4 alone. The
// browser is used only if it already exists, so a call before the first showing still works.
void TBackstageSaveAsPage::ConfigureForDocType(int docType)
{
  bool const audio = docType == 1;
  m_labFileFormat->setVisible(audio);
  m_audioFormatSelector->setVisible(audio);
  m_keepSettings->setVisible(audio);
  m_includeFileList->setVisible(docType == 4);
  TFileBrowser* const browser = IsSharedFileBrowserCreated() ? GetSharedFileBrowser() : nullptr;
  // Starting from a fresh struct drops the audio pointers of an earlier call, so a non-audio
  // document is not bound to the format box, the keep box or the comment label. Both data objects
  // are bound to this same struct, file selector and save mode.
  m_widgets = TSaveAsWidgets();
  m_widgets.owner = this;
  m_widgets.saveCopy = m_copyBox;
  m_widgets.fileTitle = m_fileTitle;
  m_widgets.pathWidget = browser;
  m_widgets.notifyTarget = this;
  if (browser && browser->GetCommentLabel())
    browser->GetCommentLabel()->setVisible(audio);
  if (audio)
  {
    m_widgets.keepFormat = m_keepSettings;
    m_widgets.formatPresetBox = m_audioFormatSelector;
    m_widgets.info = browser ? browser->GetCommentLabel() : nullptr;
    m_audioData.Bind(&m_widgets, &m_fileSelector, &m_saveMode);
    m_currentData = &m_audioData;
  }
  else
  {
    m_otherData.Bind(&m_widgets, &m_fileSelector, &m_saveMode);
    m_currentData = &m_otherData;
    // Without a document the browser keeps the type it had; m_currentData is already set by now.
    if (docType == 0)
      return;
  }
  if (browser)
    browser->SetDocType(docType);
}

void TBackstageSaveAsPage::ConfigureForDocument(TDocument* document)
{
  // Clears the copy choice left by an earlier save, with signals blocked so that listeners don't
  // take it for a user's change.
  m_copyBox->blockSignals(true);
  m_copyBox->setChecked(false);
  m_copyBox->blockSignals(false);
  if (!m_currentData)
    ConfigureForDocType(qobject_cast<TWave*>(document) ? 1 : document ? 2 : 0);
  if (document)
    document->PrepareSaveAs(this, m_fileSelector, m_saveMode, nullptr, QString(), m_extension, m_canSaveCopy,
                            m_documentFormat, m_prepareFlag);
  // ConfigureForDocType sets m_currentData on each of its paths, so the pointer is valid even when
  // the document is null. The extension is passed on only after PrepareSaveAs has been given it.
  m_currentData->m_extension = m_extension;
  m_currentData->m_userWantsCopy = false;
  if (auto* const wave = qobject_cast<TWave*>(document))
  {
    m_audioFormatSelector->Reset();
    // The document and its format have to be in m_audioData before UpdateForFormat, which reads
    // both back from it.
    m_audioData.SetDocument(wave);
    m_audioData.InitSaveAsFormat(nullptr, wave);
    UpdateForFormat();
  }
  else
    m_otherData.UpdateSaveCopyVisibility();
  m_currentData->PrepareForDocument(document);
  // Needed besides the textChanged connection, because a title that comes out the same as before
  // sends no signal.
  _EnableSaveButton();
}

void TBackstageSaveAsPage::showEvent(QShowEvent* event)
{
  // A successful save leaves the flag set while the page hides, so each new showing clears it.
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
  // For an audio file the chosen name commits the format choice and the keep flag.
  if (!m_saving && m_currentData)
    m_currentData->GetChosenFileName();
  TBackstagePage::hideEvent(event);
}

// Makes the entry column at least as wide as the browser's look-in combo, so that the two line up.
// It runs on showing and on each resize, and does nothing while the page is hidden or there is no
// browser to measure.
void TBackstageSaveAsPage::AlignColumns()
{
  if (isVisible() && IsSharedFileBrowserCreated())
    if (auto* const grid = qobject_cast<QGridLayout*>(frame->layout()))
      grid->setColumnMinimumWidth(1, GetSharedFileBrowser()->GetLookInComboWidth());
}

// Runs on every showing, because another user of the shared browser may have changed its mode,
// actions or parent since. Unique connections keep repeated showings from piling up, which would
// make one press of Save start several saves.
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
  // Drops all connections made from the button, including those of an earlier showing; otherwise
  // one click would run the handler once per showing.
  disconnect(button, nullptr, nullptr, nullptr);
  for (QAction* const action : button->actions())
  {
    button->removeAction(action);
    if (action == m_saveAction || action == m_saveCopyAction)
      delete action;
  }
  // Catches actions of this page that were no longer on the button. Those deleted in the loop have
  // already nulled their QPointer, and deleting null does nothing.
  delete m_saveAction;
  delete m_saveCopyAction;
  m_saveAction = new QAction(Tr("Save"), this);
  button->addAction(m_saveAction);
  connect(m_saveAction, &QAction::triggered, this, [this]() { _SaveNow(false); });
  connect(button, &QToolButton::clicked, this, &TBackstageSaveAsPage::_SaveAsContext);
  m_saveCopyAction = new QAction(Tr("Save Copy"), this);
  m_saveCopyAction->setObjectName(QStringLiteral("SaveCopyAction"));
  button->addAction(m_saveCopyAction);
  connect(m_saveCopyAction, &QAction::triggered, this, &TBackstageSaveAsPage::_SaveCopy);
  button->setText(Tr("Save"));
}

// Brings the rest of the page in line with the selected format: title extension, copy option,
// browser filter, then proposed name. It does nothing unless the active document is audio, and
// stops before the name when none is proposed yet.
void TBackstageSaveAsPage::UpdateForFormat()
{
  auto* const wave = qobject_cast<TWave*>(GetActiveDocument());
  if (!wave)
    return;
  m_audioData.UpdateFileTitleExtension();
  m_audioData.UpdateSaveCopyOption(m_audioData.GetDocument());
  TAudioFileFormatConfig const& format = m_audioData.GetFormat();
  TFileBrowser* const browser = IsSharedFileBrowserCreated() ? GetSharedFileBrowser() : nullptr;
  if (browser)
    browser->SelectNameFilterFor(format.GetExtension());
  // Only fitted: the checks of the name belong to the save.
  TFileName name = m_fileSelector.GetProposedFileName();
  if (name.qString().isEmpty())
    return;
  wave->AdaptFileNameToFormat(name, format, TSaveMode(0));
  m_fileSelector.SetProposedFileName(name);
  if (browser)
    browser->SelectFile(name.qString());
}

void TBackstageSaveAsPage::_LoadedPreset(TAbstractPreset::EType, EPresetLoadContexts)
{
  m_audioData.UpdateFileTitleExtension();
  m_audioData.UpdateSaveCopyOption(qobject_cast<TWave*>(GetActiveDocument()));
  UpdateForFormat();
}

// Only a copy is possible when copyMode is true and copyChoice false: Save is disabled and the
// button reads Save Copy. With true and true, or with copyMode false, Save stays enabled.
// Disabling Save is also what makes _SaveAsContext pick the copy.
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

// Checks only for an empty title; whether the title can name a file is checked in _SaveNow.
void TBackstageSaveAsPage::_EnableSaveButton()
{
  if (IsSharedFileBrowserCreated())
    GetSharedFileBrowser()->SetSaveButtonEnabled(!m_fileTitle->GetTitle().isEmpty());
}

// Takes the last part of the path, so /music/take1.wav gives take1.wav. An empty path leaves the
// typed title alone.
void TBackstageSaveAsPage::_FileNameSelected(QString const& path)
{
  if (!path.isEmpty())
    m_fileTitle->setText(QFileInfo(path).fileName());
}

// Performs the save for both actions. Every early return leaves the page open with the title as
// typed.
void TBackstageSaveAsPage::_SaveNow(bool saveCopy)
{
  TDocument* const document = GetActiveDocument();
  if (!document || !m_currentData)
    return;
  // The box is set before GetChosenFileName, since the data object is bound to it through
  // m_widgets.
  m_copyBox->blockSignals(true);
  m_copyBox->setChecked(saveCopy);
  m_copyBox->blockSignals(false);
  // A title that cannot name a file is said so; the page stays open.
  if (!CheckWarnValidFileTitle(this, m_fileTitle->GetTitle(), true))
    return;
  QString const name = m_currentData->GetChosenFileName();
  if (name.isEmpty())
    return;
  // Set before the document is called, so that a hide during or after the save doesn't commit the
  // choices again.
  m_saving = true;
  m_fileSelector.SetFileNames({TFileName(name)});
  // Gives 2 for a Save As and 4 for a copy (2 + 2 * 1).
  m_saveMode = TSaveMode(2 + 2 * int(saveCopy));
  TFileName written;
  int const result =
      document->DoWhenSaveAsConfirmed(this, document->IsSavedInForeground(), m_fileSelector, false,
                                      m_saveMode, m_documentFormat, QString(), m_prepareFlag, written);
  if (result == 2)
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
