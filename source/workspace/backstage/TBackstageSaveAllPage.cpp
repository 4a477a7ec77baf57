/*
 * Offers the changed documents in a tree with check boxes and saves the checked ones, closing them
 * afterwards if asked. UpdateFileList is the centre: showing the page, switching a filter and a
 * document's change of status all lead to it. It settles which keys are checked, builds a filter
 * from the buttons, refills the tree and queues the update of the Save button. Marks survive a
 * refill through the tree's m_rememberedKeys, and the static s_updating stops the calls that its
 * own button changes set off. _Save turns the checked keys into documents, hands them to
 * SaveDocuments and then hides the backstage.
 */
#include "source/workspace/backstage/TBackstageSaveAllPage.h"

#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/AsyncSlotCalls.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TProjectTreeHelper.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The number of UpdateFileList calls now running, counted for the whole class and not per page.
// Above 1, the call is a nested one.
int TBackstageSaveAllPage::s_updating = 0;

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("Backstage_SaveAll", text);
}

// Can return null, so each caller tests the result before using it.
TDocManager* DocManager()
{
  return g_app ? &g_app->GetDocManager() : GetApplicationDocManager();
}
} // namespace

void Ui::Backstage_SaveAll::setupUi(QWidget* page)
{
  if (page->objectName().isEmpty())
    page->setObjectName(QStringLiteral("Backstage_SaveAll"));
  page->resize(637, 554);
  page->setMinimumSize(637, 445);
  auto* const grid = new QGridLayout(page);
  grid->setHorizontalSpacing(10);
  auto* const show = new QGroupBox(Tr("Show"), page);
  auto* const buttons = new QGridLayout(show);
  m_currentProjectOnly = new QCheckBox(Tr("Active File Group"), show);
  m_currentProjectOnly->setObjectName(QStringLiteral("m_currentProjectOnly"));
  buttons->addWidget(m_currentProjectOnly, 0, 0);
  // Takes the form's pointer by reference, so one call both creates the button and fills its
  // field. The buttons share the group box as parent, which makes them exclusive: checking one
  // unchecks the other.
  auto radio = [show, buttons](QRadioButton*& button, char const* name, char const* text, int row)
  {
    button = new QRadioButton(Tr(text), show);
    button->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(button, row, 0);
  };
  radio(m_all, "m_all", "All Files", 1);
  radio(m_wavesOnly, "m_wavesOnly", "Audio Files", 2);
  radio(m_montagesOnly, "m_montagesOnly", "Audio Montages", 3);
  radio(m_othersOnly, "m_othersOnly", "Other Files", 5);
  // Set before the constructor connects the toggled signals, so it does not ask for a list while
  // m_tree is still null.
  m_all->setChecked(true);
  auto* const left = new QVBoxLayout;
  left->addWidget(show);
  left->addStretch(1);
  grid->addLayout(left, 0, 0);
  auto* const right = new QVBoxLayout;
  right->setSpacing(8);
  m_files = new QTreeWidget(page);
  m_files->setObjectName(QStringLiteral("m_files"));
  m_files->setHeaderLabels({Tr("Name"), Tr("Path")});
  m_files->headerItem()->setTextAlignment(0, Qt::AlignCenter);
  m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_files->setTabKeyNavigation(false);
  // Rows cannot be selected: what gets saved is decided by the check boxes alone.
  m_files->setSelectionMode(QAbstractItemView::NoSelection);
  m_files->setWhatsThis(
      Tr("List of all open files with unsaved changes. Click on a file to select it for saving."));
  right->addWidget(m_files, 1);
  auto* const row = new QHBoxLayout;
  row->addStretch(1);
  m_save = new QToolButton(page);
  m_save->setObjectName(QStringLiteral("m_save"));
  m_save->setText(Tr("Save"));
  m_save->setIcon(LazyFileIcon(QStringLiteral(":/icons/save_all 24.png")));
  m_save->setIconSize(QSize(32, 32));
  m_save->setMinimumHeight(45);
  // The arrow opens the menu with both actions, while a click on the button itself emits clicked,
  // which CreateSaveActions ties to the plain save.
  m_save->setPopupMode(QToolButton::MenuButtonPopup);
  m_save->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_save->setProperty("SplitButtonHorzLayout", true);
  row->addWidget(m_save);
  right->addLayout(row);
  grid->addLayout(right, 0, 1);
  grid->setColumnStretch(1, 1);
}

TBackstageSaveAllPage::TBackstageSaveAllPage(TBackstageView* view) : TBackstagePage(view, false)
{
  setupUi(this);
  connect(m_currentProjectOnly, &QCheckBox::toggled, this, &TBackstageSaveAllPage::_CurrentProject);
  connect(m_montagesOnly, &QRadioButton::toggled, this, &TBackstageSaveAllPage::_MontagesOnly);
  connect(m_wavesOnly, &QRadioButton::toggled, this, &TBackstageSaveAllPage::_WavesOnly);
  connect(m_othersOnly, &QRadioButton::toggled, this, &TBackstageSaveAllPage::_OtherFiles);
  connect(m_all, &QRadioButton::toggled, this, &TBackstageSaveAllPage::_ShowAll);
  SetLabelsWhatsThis(this, false);
  setWindowTitle(Tr("Save All"));
  SetPageIcon(Icon(QStringLiteral("save_all 16")));
  m_tree = new TProjectTreeHelper(m_files, 1, 1);
  connect(m_tree, &TProjectTreeHelper::SignalSomeCheckStateChange, this,
          &TBackstageSaveAllPage::_EnableButtons);
  CreateSaveActions();
  if (TDocManager* const manager = DocManager())
    connect(manager, &TDocManager::SignalDocumentUpdatedChangeStatus, this,
            &TBackstageSaveAllPage::_DocumentUpdatedChangeStatus);
  m_othersOnly->hide();
  m_currentProjectOnly->hide();
  // Stays disabled until _EnableButtonsEx finds something checked in the tree.
  m_save->setEnabled(false);
}

TBackstageSaveAllPage::~TBackstageSaveAllPage() = default;

void TBackstageSaveAllPage::CreateSaveActions()
{
  m_saveAction = new QAction(Tr("Save"), this);
  // Picks the _Save without parameters. The other overload would accept the action's checked flag
  // as closeAfterSaving.
  connect(m_saveAction, &QAction::triggered, this, QOverload<>::of(&TBackstageSaveAllPage::_Save));
  m_saveAndCloseAction = new QAction(Tr("Save and Close Files"), this);
  m_saveAndCloseAction->setObjectName(QStringLiteral("SaveAndCloseAction"));
  connect(m_saveAndCloseAction, &QAction::triggered, this, &TBackstageSaveAllPage::_SaveAndClose);
  m_save->addAction(m_saveAction);
  m_save->addAction(m_saveAndCloseAction);
  connect(m_save, &QToolButton::clicked, m_saveAction, &QAction::trigger);
}

// The document passed in plays no part: the page is enabled as soon as any document has unsaved
// changes.
bool TBackstageSaveAllPage::IsEnabledForContext(TDocument const*)
{
  TDocManager* const manager = DocManager();
  return manager && manager->ExistsAnyChangedDocument();
}

// Follows the button's state, so the default action does nothing while Save is disabled.
void TBackstageSaveAllPage::DoDefaultAction()
{
  if (m_save->isEnabled())
    _Save();
}

void TBackstageSaveAllPage::ShowAllFiles()
{
  m_fileGroup = QUuid();
  {
    // Without the blocker, unchecking the box would call _CurrentProject and rebuild the list
    // before the filter below is set.
    QSignalBlocker const blocker(m_currentProjectOnly);
    m_currentProjectOnly->setChecked(false);
  }
  m_currentProjectOnly->hide();
  // Refreshes the list by itself only if another filter was chosen; when "All Files" is already
  // checked no signal comes, hence the explicit refresh that follows.
  m_all->setChecked(true);
  RefreshFileList();
}

void TBackstageSaveAllPage::ShowFileGroup(QUuid const& fileGroupKey)
{
  // Must be set before any refresh, because UpdateFileList reads the group from here once the box
  // is checked.
  m_fileGroup = fileGroupKey;
  m_currentProjectOnly->show();
  {
    QSignalBlocker const blocker(m_currentProjectOnly);
    m_currentProjectOnly->setChecked(true);
  }
  m_all->setChecked(true);
  // What this group lists now is checked, as at any activation without a tab selection.
  RefreshFileList();
  m_tree->SetCheckStateForAll(Qt::Checked);
}

// An empty selection tells UpdateFileList to carry on with the present or remembered marks, and
// false keeps it from switching the type filter.
void TBackstageSaveAllPage::RefreshFileList()
{
  QSet<QUuid> none;
  UpdateFileList(none, false);
}

void TBackstageSaveAllPage::UpdateFileList(QSet<QUuid>& selection, bool fromTabSelection)
{
  // Checking a radio button below toggles it, which asks for this list again: that call does nothing.
  struct TGuard
  {
    TGuard() { ++s_updating; }
    ~TGuard() { --s_updating; }
  } const guard;
  // The outer call raises the counter to 1 and goes on; one set off by a radio button below raises
  // it to 2 and returns here. The guard's destructor lowers it again on either way out.
  if (s_updating > 1)
    return;
  // The keys come from the selection passed in, else from the tree's marks, else from the last set
  // that was not empty. Say only montage A is checked: choosing "Audio Files" remembers A and
  // drops it from the list. Back on "All Files" no mark is found, so the remembered A is used and
  // is checked again.
  QSet<QUuid> keys = selection.isEmpty() ? m_tree->CollectCheckedFileItemKeys() : selection;
  if (!keys.isEmpty())
    m_tree->m_rememberedKeys = keys;
  else
    keys = m_tree->m_rememberedKeys;
  TFileGroupFilter filter;
  if (m_currentProjectOnly->isChecked())
    filter.fileGroup = m_fileGroup;
  // Has to come before the radio buttons are read below, so that the filter follows the type of
  // the selected tabs. Any other tag leaves the chosen button as it is.
  if (!selection.isEmpty() && fromTabSelection)
  {
    QByteArray const tag = GetProject().DocTagOfTabSelection(selection);
    if (tag == "Wave")
      m_wavesOnly->setChecked(true);
    else if (tag == "AudioMontage")
      m_montagesOnly->setChecked(true);
  }
  // The radio buttons are exclusive, so at most one tag is added; with "All Files" the set stays
  // empty.
  if (m_wavesOnly->isChecked())
    filter.docTags.insert("Wave");
  if (m_montagesOnly->isChecked())
    filter.docTags.insert("AudioMontage");
  int count = 0;
  QList<TFileGroupSubSet> const list = GetProject().CollectFileItemSubSet(filter, &count);
  m_tree->UpdateCheckState(list, keys);
  m_tree->BuildFileItemTree(list);
  // The slot is named by a string, here and in _EnableButtons, so renaming it means changing both;
  // the compiler does not check them.
  CallSlotAsyncOnce(this, "_EnableButtonsEx");
  SetWidgetBackgroundHint(m_files->viewport(), count == 0 ? Tr("No Modified Files") : QString());
  m_files->update();
}

void TBackstageSaveAllPage::Activate()
{
  if (TDocManager* const manager = DocManager())
    manager->FlushOngoingOperations();
  QSet<QUuid> selection;
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    if (TEditArea* const area = workspace->GetEditArea())
      for (QUuid const& key : area->CurrentTabSelection())
        selection.insert(key);
  // Taken before the call below, which receives the set by a reference it could change. With three
  // changed files and no tab selected, all three end up checked; with tabs selected, their keys
  // decide.
  bool const noSelection = selection.isEmpty();
  UpdateFileList(selection, true);
  if (noSelection)
    m_tree->SetCheckStateForAll(Qt::Checked);
  // Queued because Activate runs inside showEvent, before the base class has handled the showing.
  CallSlotAsync(m_save, "setFocus");
}

void TBackstageSaveAllPage::showEvent(QShowEvent* event)
{
  Activate();
  TBackstagePage::showEvent(event);
}

void TBackstageSaveAllPage::hideEvent(QHideEvent* event)
{
  // One group's list lasts as long as the page is shown for it.
  m_fileGroup = QUuid();
  {
    // Keeps the uncheck from rebuilding the list of a page that is being hidden; the next showing
    // rebuilds it anyway.
    QSignalBlocker const blocker(m_currentProjectOnly);
    m_currentProjectOnly->setChecked(false);
  }
  m_currentProjectOnly->hide();
  TBackstagePage::hideEvent(event);
}

void TBackstageSaveAllPage::ActivateSubPage(int, int) {}

void TBackstageSaveAllPage::_ActivateSubPage(QAction*)
{
  Activate();
}

void TBackstageSaveAllPage::_DocumentUpdatedChangeStatus(QUuid const& docId)
{
  TDocManager* const manager = DocManager();
  TDocument* const document = manager ? manager->FindDocument(docId, false) : nullptr;
  // A hidden page can skip the change, since Activate builds the list afresh at the next showing.
  if (!document || !isVisible())
    return;
  // Starts from the present marks and adds the document that changed, so a newly modified file is
  // listed as checked while the user's other marks stay. Passing false below leaves the chosen
  // type filter alone.
  QSet<QUuid> keys = m_tree->CollectCheckedFileItemKeys();
  if (TFileItem const* const item = GetProject().FindFirstFileItemReferringTo(document))
    keys.insert(item->GetKey());
  UpdateFileList(keys, false);
}

void TBackstageSaveAllPage::_UpdatedTabSelection(QSet<QUuid> selection)
{
  if (isVisible())
    m_tree->CheckFileItemSet(selection);
}

void TBackstageSaveAllPage::_EnableButtons()
{
  CallSlotAsyncOnce(this, "_EnableButtonsEx");
}

void TBackstageSaveAllPage::_EnableButtonsEx()
{
  // Relies on the order of the enum: every state above EItemsNoneChecked enables the button.
  m_save->setEnabled(m_tree->FindItemsCheckState() > EItemsNoneChecked);
}

// Both states need a refresh, as checking and unchecking the box each change what is listed.
void TBackstageSaveAllPage::_CurrentProject(bool)
{
  RefreshFileList();
}

// Choosing another radio button emits toggled twice, once for the button that goes off and once
// for the one that goes on. This handler and its siblings act on the second kind only, so one
// choice rebuilds the list once.
void TBackstageSaveAllPage::_MontagesOnly(bool state)
{
  if (state)
    RefreshFileList();
}

void TBackstageSaveAllPage::_WavesOnly(bool state)
{
  if (state)
    RefreshFileList();
}

void TBackstageSaveAllPage::_ShowAll(bool state)
{
  if (state)
    RefreshFileList();
}

void TBackstageSaveAllPage::_OtherFiles(bool state)
{
  if (state)
    RefreshFileList();
}

void TBackstageSaveAllPage::_SelectAll()
{
  m_tree->SetCheckStateForAll(Qt::Checked);
}

void TBackstageSaveAllPage::_SelectNone()
{
  m_tree->SetCheckStateForAll(Qt::Unchecked);
}

void TBackstageSaveAllPage::_Save()
{
  _Save(false);
}

void TBackstageSaveAllPage::_SaveAndClose()
{
  _Save(true);
}

void TBackstageSaveAllPage::_Save(bool closeAfterSaving)
{
  QSet<QUuid> const checked = m_tree->CollectCheckedFileItemKeys();
  QList<TDocument*> const documents = GetProject().GetDocumentsFromFileItems(checked.values());
  // A document destroyed while SaveDocuments runs turns its pointer here to null, and the closing
  // loop skips it.
  QList<QPointer<TDocument>> guarded;
  for (TDocument* const document : documents)
    guarded << document;
  int const result = SaveDocuments(this, documents, closeAfterSaving, 0);
  // Files are closed only when asked for and when the result is 0; any other result leaves them
  // all open.
  if (result == 0 && closeAfterSaving)
  {
    for (QPointer<TDocument> const& document : guarded)
      if (document)
        GetProject().CloseFileItemInAllFileGroups(document, QUuid());
    // Called once after the loop, when all the closing is done, and not after each file.
    GetProject().EnsureSomeActiveFileItem(false, QUuid());
  }
  // Runs whatever the result was, so the backstage is hidden after each save command.
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    workspace->HideBackstageView(1);
}
