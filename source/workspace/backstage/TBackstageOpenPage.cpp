/*
 * Opens files from the File backstage through a navigator whose folders are filled by a callback,
 * PopulateFolder. Choosing Browse or Recent Files switches m_subPages and stores the choice, while
 * Revert and the clipboard entry are passed on to the workspace's action registry. The recent
 * files table is set up on first use, and m_model stays null until then, which several methods
 * test. A selection in the table is mirrored into check marks, and opening reads those marks.
 * Updates are skipped while the page is hidden, so showEvent catches up; hideEvent commits list
 * edits and copies the navigator's memory to OpenPageHistory.
 */
#include "source/workspace/backstage/TBackstageOpenPage.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TFileName.h"
#include "core/runtime/NumericUtilities.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/ElidedText.h"
#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TBackstageView.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TTableView.h"
#include "platform/ambrel/TView.h"
#include "source/filelists/TLruItemModel.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/TVarneloActionInformer.h"
#include "source/workspace/backstage/LruTables.h"
#include "source/workspace/filebrowser/TFileBrowser.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>

#include <QVBoxLayout>
#include <memory>

namespace
{
// Uses one fixed translation context for the form and the page. The class's own tr() would look
// texts up under the class name instead and miss these entries.
QString Tr(char const* text)
{
  return QCoreApplication::translate("Backstage_Open", text);
}

// Ties the setting's name to its reader and writer below. Stored choices are found under this
// name, so changing it loses them.
TAutoSetting s_backstageOpenSetting("zBackstageOpen", &ReadBackstageOpenSetting, &WriteBackstageOpenSetting);

// These numbers become part of the ids from ChildId, and the ids of Browse and Recent Files go
// into the navigator memory that is saved. Renumbering them would make a stored id point to
// another child or to none.
constexpr int kBrowse = 0;
constexpr int kRecentFiles = 1;
constexpr int kRevert = 3;

// Decides which columns LoadRecentFiles shows. The comparison is for exact values, not bits: 2 is
// accepted, but a combined value such as 1 | 2 = 3 is not.
bool IsAudioType(int docType)
{
  return docType == 1 || docType == 2 || docType == 64;
}

// The folders in order (an empty key is a separator) with their document names.
struct TKindFolder
{
  char const* key;
  char const* text;
};
// The texts are kept untranslated because the table is set up at program start, before a
// translator can be installed; SetupNavigator translates them when it adds the folders.
TKindFolder const kKinds[] = {
    {"Wave", "Audio File"}, {"AudioMontage", "Audio Montage"}, {"", ""}, {"Podcast", "Podcast"}};
} // namespace

TKeyValueMap& OpenPageHistory()
{
  // A function-local static is made on the first call, so the map exists whenever the setting or
  // the page first asks for it, whatever the order in which globals are initialised.
  static TKeyValueMap history;
  return history;
}

void ReadBackstageOpenSetting(TTaggedInputStream& stream)
{
  // The group name has to match the one in WriteBackstageOpenSetting, or saved choices are not
  // found again.
  ReadKeyValueMap(OpenPageHistory(), stream, 0, "his", 0);
}

void WriteBackstageOpenSetting(TTaggedOutputStream& stream)
{
  WriteKeyValueMap(OpenPageHistory(), stream, 0, "his", 0);
}

// Builds the widgets but leaves the table without a model and its buttons without connections;
// SetupRecentFilesView adds both. The stack starts with the recent files page alone, and
// ShowBrowseSubPage adds the file browser when it is needed.
void Ui::Backstage_Open::setupUi(QWidget* page)
{
  if (page->objectName().isEmpty())
    page->setObjectName(QStringLiteral("Backstage_Open"));
  page->resize(755, 641);
  page->setMinimumSize(637, 445);
  auto* const layout = new QHBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  // Also sets m_menuPlaceHolder, which SetupNavigator later passes to SetupPageMenu.
  m_menuParentWidget = TBackstagePage::CreateMenuColumn(page, &m_menuPlaceHolder);
  layout->addWidget(m_menuParentWidget);
  auto* const right = new QVBoxLayout;
  right->setSpacing(0);
  right->setContentsMargins(9, 9, 9, 9);
  m_subPages = new QStackedWidget(page);
  m_subPages->setObjectName(QStringLiteral("m_subPages"));
  right->addWidget(m_subPages);
  layout->addLayout(right, 1);

  m_recentFilesPage = new QWidget(m_subPages);
  m_recentFilesPage->setObjectName(QStringLiteral("m_recentFilesPage"));
  auto* const recent = new QVBoxLayout(m_recentFilesPage);
  recent->setSpacing(4);
  recent->setContentsMargins(0, 0, 0, 0);
  auto* const searchRow = new QHBoxLayout;
  searchRow->addStretch(1);
  auto* const zoom = new QLabel(m_recentFilesPage);
  zoom->setPixmap(TAmbrelImage::Load(QStringLiteral(":/icons/zoom 16.png")));
  searchRow->addWidget(zoom);
  m_searchField = new QLineEdit(m_recentFilesPage);
  m_searchField->setObjectName(QStringLiteral("m_searchField"));
  m_searchField->setMinimumWidth(30);
  m_searchField->setMaximumWidth(150);
  searchRow->addWidget(m_searchField);
  recent->addLayout(searchRow);
  m_lruItems = new TTableView(m_recentFilesPage);
  // The list keeps its own keys (moves, Return, Delete, typing) from the window's shortcuts.
  InstallShortcutOverrider(m_lruItems, 927);
  m_lruItems->setObjectName(QStringLiteral("m_lruItems"));
  m_lruItems->setWhatsThis(
      Tr("<b>Recently used files</b><p>\nThe list can be sorted.<br>\n$TIP$Start typing to locate a "
         "file name quickly, then press Return to open it.\n$TIP$In most cases, you can select "
         "several files and open them at the same time."));
  recent->addWidget(m_lruItems, 1);
  auto* const buttons = new QHBoxLayout;
  m_removeNonExisting = new QPushButton(Tr("Remove Non-Existing Files"), m_recentFilesPage);
  m_removeNonExisting->setObjectName(QStringLiteral("m_removeNonExisting"));
  m_removeNonExisting->setWhatsThis(
      Tr("Files that are no longer present on the media will be removed from the list."));
  m_removeSelected = new QPushButton(Tr("Remove Selected Files"), m_recentFilesPage);
  m_removeSelected->setObjectName(QStringLiteral("m_removeSelected"));
  m_removeSelected->setWhatsThis(Tr("All the selected files will be removed from the list."));
  m_addFavourite = new QPushButton(Tr("Add Current File"), m_recentFilesPage);
  m_addFavourite->setObjectName(QStringLiteral("m_addFavourite"));
  m_addFavourite->setWhatsThis(Tr("Adds the active file to the list"));
  m_onlyShowRecentlyCreatedFiles =
      new QCheckBox(Tr("Only Show Files Created by $APP_NAME$"), m_recentFilesPage);
  m_onlyShowRecentlyCreatedFiles->setObjectName(QStringLiteral("m_onlyShowRecentlyCreatedFiles"));
  m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Open, m_recentFilesPage);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setMinimumHeight(45);
  // Two rows: in one the buttons and the option do not fit beside the list on a laptop's screen, and
  // their texts were cut.
  for (QWidget* const widget :
       std::initializer_list<QWidget*>{m_removeNonExisting, m_removeSelected, m_addFavourite})
    buttons->addWidget(widget);
  buttons->addStretch(1);
  recent->addLayout(buttons);
  auto* const options = new QHBoxLayout;
  options->addWidget(m_onlyShowRecentlyCreatedFiles);
  options->addStretch(1);
  options->addWidget(m_buttonBox);
  recent->addLayout(options);
  // The page is as wide as the backstage leaves it: a longer text than fits is cut.
  for (QAbstractButton* const button : std::initializer_list<QAbstractButton*>{
           m_removeNonExisting, m_removeSelected, m_addFavourite, m_onlyShowRecentlyCreatedFiles})
    ElidedText::FitButtonText(button);
  m_subPages->addWidget(m_recentFilesPage);
  m_subPages->setCurrentWidget(m_recentFilesPage);
}

TBackstageOpenPage::TBackstageOpenPage(TBackstageView* view) : TBackstagePage(view, true)
{
  // Has to come first: the form's pointers are null until it has run, and both the label help and
  // SetupNavigator work on its widgets.
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  setWindowTitle(Tr("Open"));
  SetPageIcon(Icon(QStringLiteral("open 16")));
  SetupNavigator();
}

TBackstageOpenPage::~TBackstageOpenPage() = default;

// Gives each document type its own block of 256 ids, chosen by the type's highest set bit, so that
// equal children of different folders do not clash. With a bit position of 6, Browse is 6 * 256 +
// 256 + 0 = 1792 and Revert is 1795. n has to stay below 256, or it runs into the next block.
int TBackstageOpenPage::ChildId(QByteArray const& kind, int n)
{
  int const type = TDocManager::DocTypeOfKind(kind);
  return FindHighestBitPosition(unsigned(type)) * 256 + 256 + n;
}

QAbstractButton* TBackstageOpenPage::GetOpenButton() const
{
  // Qt returns null when the box holds no such standard button; setupUi creates the box with Open
  // in it.
  return m_buttonBox->button(QDialogButtonBox::Open);
}

void TBackstageOpenPage::SetupNavigator()
{
  SetupPageMenu(m_menuPlaceHolder, 202);
  TNavigatorMenu* const navigator = GetNavigator();
  // Restores the remembered children before a folder is added, so that a folder filled later can
  // start with the child last used in it.
  navigator->SetLastChildIds(OpenPageHistory());
  for (TKindFolder const& kind : kKinds)
  {
    QByteArray const key(kind.key);
    // A kind without a registered factory gets no folder and is passed over silently. An empty key
    // skips the lookup and adds a separator, which therefore stays even if the kind after it is
    // left out.
    TDocFactory* const factory = key.isEmpty() ? nullptr : TDocManager::FindFactory(key);
    if (factory)
      navigator->AddStableFolder(key, QIcon(), Tr(kind.text), TGroupSpec(21, 1),
                                 [this](QByteArray const& folder) { PopulateFolder(folder); });
    else if (key.isEmpty())
      navigator->AddSeparator();
  }
  navigator->AddSeparator();
  QAction* const clipboard = navigator->AddStableAction("SystemFileLinks", Icon(QStringLiteral("paste 16")),
                                                        Tr("Open Files from Clipboard"), TGroupSpec(6, 1));
  clipboard->setWhatsThis(
      Tr("If you copy files from the file manager, you can open them in $APP_NAME$ with this button"));
  // The same command as the "Open File" menu's entry.
  connect(clipboard, &QAction::triggered, this,
          []()
          {
            if (TMainWorkspace* const workspace = GetMainWorkspace())
              workspace->GetActionRegistry().TriggerAction("ActOpenClipboardFiles", 0);
          });
  // The queued connection lets the clipboard finish announcing its change before the slot reads
  // the contents from the event loop.
  if (QClipboard* const system = QApplication::clipboard())
    connect(system, &QClipboard::dataChanged, this, &TBackstageOpenPage::_SystemClipboardUpdated,
            Qt::QueuedConnection);
  navigator->UpdateMenuWidth(true);
}

QAction* TBackstageOpenPage::CreateBrowseButton(QByteArray const& key)
{
  QAction* const browse = GetNavigator()->CreateActionAndButton(
      ChildId(key, kBrowse), Icon(QStringLiteral("file_browser 16")), Tr("Browse"), TGroupSpec(41, 1), true);
  // The key is captured by value because the action outlives this call, and the caller's reference
  // may be gone by the time it is triggered.
  connect(browse, &QAction::triggered, this, [this, key]() { ShowBrowseSubPage(key); });
  return browse;
}

QAction* TBackstageOpenPage::CreateRecentFilesButton(QByteArray const& key)
{
  QAction* const recent =
      GetNavigator()->CreateActionAndButton(ChildId(key, kRecentFiles), Icon(QStringLiteral("history 16")),
                                            Tr("Recent Files"), TGroupSpec(41, 1), true);
  connect(recent, &QAction::triggered, this, [this, key]() { ShowRecentFiles(key); });
  return recent;
}

// Revert acts on a document and shows no sub-page. Its handler therefore does not call
// StoreLastChildId, and the remembered child stays Browse or Recent Files.
QAction* TBackstageOpenPage::CreateRevertButton(QByteArray const& key)
{
  QAction* const revert =
      GetNavigator()->CreateActionAndButton(ChildId(key, kRevert), Icon(QStringLiteral("refresh 16")),
                                            Tr("Revert to Saved File"), TGroupSpec(2, 1), false);
  connect(revert, &QAction::triggered, this,
          []()
          {
            if (TMainWorkspace* const workspace = GetMainWorkspace())
              workspace->GetActionRegistry().TriggerAction("ActRevertToSavedDoc", 0);
          });
  return revert;
}

void TBackstageOpenPage::PopulateFolder(QByteArray const& key)
{
  TNavigatorMenu* const navigator = GetNavigator();
  QAction* const browse = CreateBrowseButton(key);
  QAction* const recent = CreateRecentFilesButton(key);
  QAction* const revert = CreateRevertButton(key);
  navigator->AddChildActions(key, {browse, recent, revert}, isVisible());
  // Sets the enabled state of the new Revert child, which has to exist by now. The call returns at
  // once while the page is hidden, so the next line triggers a child itself rather than relying on
  // it.
  ConfigureForDocument(ActiveDocument());
  navigator->TriggerCheckableChildAction(QVariant());
  navigator->UpdateMenuWidth(true);
}

void TBackstageOpenPage::ShowBrowseSubPage(QByteArray const& key)
{
  TFileBrowser* const browser = GetSharedFileBrowser();
  browser->SetBrowseMode(0);
  // This method runs each time Browse is chosen. The unique connection keeps repeated visits from
  // stacking up, and the queued one lets the browser finish its signal before the backstage hides.
  if (GetBackstageView())
    connect(browser, &TFileBrowser::SignalUserStartsDragging, GetBackstageView(), &TBackstageView::_Hide,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
  // Adding a widget to a stack makes the stack its parent, so the browser leaves the stack if
  // another place takes it over. Checking on each visit brings it back without adding it twice.
  if (m_subPages->indexOf(browser) < 0)
    m_subPages->addWidget(browser);
  browser->SetDocType(TDocManager::DocTypeOfKind(key));
  browser->FocusFileListLater();
  m_subPages->setCurrentWidget(browser);
  GetNavigator()->StoreLastChildId(ChildId(key, kBrowse));
}

void TBackstageOpenPage::ShowRecentFiles(QByteArray const& key)
{
  // Has to precede LoadRecentFiles, which uses m_model and m_header without testing them.
  SetupRecentFilesView();
  LoadRecentFiles(key);
  m_model->SetHistoryKind(0);
  m_addFavourite->hide();
  m_subPages->setCurrentWidget(m_recentFilesPage);
  m_lruItems->setFocus(Qt::OtherFocusReason);
  GetNavigator()->StoreLastChildId(ChildId(key, kRecentFiles));
}

void TBackstageOpenPage::SetupRecentFilesView()
{
  // The model doubles as the mark that setup is done. Without this return, each visit would create
  // another model and connect the signals again, so one click on Open would run its slot several
  // times.
  if (m_model)
    return;
  m_model = new TLruItemModel(this, 0, 1);
  // Comes before the connections below because a Qt view has no selection model until it has been
  // given a model.
  m_header = SetupLruTable(m_lruItems, m_model, m_searchField, "TBackstageOpenPage");
  TViewHelper* const helper = GetViewHelper(m_lruItems);

  connect(m_lruItems, &QAbstractItemView::activated, this, &TBackstageOpenPage::_OpenSelectedLruFiles);
  connect(m_lruItems->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TBackstageOpenPage::_OnSelection);
  connect(m_model, &QAbstractItemModel::modelReset, this, &TBackstageOpenPage::_OnUpdatedSelectionModel);
  // The view's model is watched as well as m_model, since filtering can add or remove visible rows
  // without resetting the list underneath. The state of Remove Non-Existing Files depends on the
  // visible row count.
  QAbstractItemModel* const shown = m_lruItems->model();
  connect(shown, &QAbstractItemModel::modelReset, this, &TBackstageOpenPage::_OnUpdatedSelectionModel);
  connect(shown, &QAbstractItemModel::rowsInserted, this, &TBackstageOpenPage::_OnUpdatedSelectionModel);
  connect(shown, &QAbstractItemModel::rowsRemoved, this, &TBackstageOpenPage::_OnUpdatedSelectionModel);
  connect(helper, &TViewHelper::SignalSelectionModelNeedsRefresh, this,
          &TBackstageOpenPage::_OnUpdatedSelectionModel);
  // Clearing a selection emits selectionChanged, so _OnSelection updates the check marks and the
  // buttons too when the list is rearranged.
  connect(m_model, &QAbstractItemModel::layoutChanged, m_lruItems->selectionModel(),
          &QItemSelectionModel::clearSelection);
  if (GetBackstageView())
    connect(m_lruItems, &TTableView::SignalUserStartsDragging, GetBackstageView(), &TBackstageView::_Hide,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
  // Gives the buttons their state for the list as it is now, before a signal has arrived.
  _OnUpdatedSelectionModel();
  connect(m_removeNonExisting, &QPushButton::clicked, this, &TBackstageOpenPage::_RemoveNonExisting);
  connect(m_removeSelected, &QPushButton::clicked, this, &TBackstageOpenPage::_RemoveSelected);
  QAbstractButton* const open = GetOpenButton();
  open->setWhatsThis(Tr("Select file using standard selector."));
  open->setIcon(Icon(QStringLiteral("open 24")));
  // Drops the receivers the button already has, including the button box's own handling of the
  // click, so that the slot connected below takes over.
  open->disconnect(SIGNAL(clicked()));
  open->disconnect(SIGNAL(clicked(bool)));
  connect(open, &QAbstractButton::clicked, this, &TBackstageOpenPage::_OpenSelectedLruFiles);
  // The enlarged button: the icon alone.
  open->setIconSize(QSize(32, 32));
  open->setText(QString());
  // Qt emits customContextMenuRequested under this policy alone; with the default one the
  // connection below would stay silent.
  m_lruItems->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_lruItems, &QWidget::customContextMenuRequested, this, &TBackstageOpenPage::_LruContextMenu);
  if (QAction* const favourite = FindAction("ActAddFavouriteFile"))
    connect(m_addFavourite, &QPushButton::clicked, favourite, &QAction::trigger);
  connect(&TFileHistorian::Get(), &TFileHistorian::SignalUpdatedFileHistory, this,
          &TBackstageOpenPage::_UpdatedFileHistory);
  connect(&TFileHistorian::Get(), &TFileHistorian::SignalUpdatedFavouriteList, this,
          &TBackstageOpenPage::_UpdatedFavouriteList);
  connect(m_onlyShowRecentlyCreatedFiles, &QCheckBox::clicked, this,
          &TBackstageOpenPage::_OnlyShowRecentlyWrittenFiles);
}

void TBackstageOpenPage::LoadRecentFiles(QByteArray const& key)
{
  int const type = TDocManager::DocTypeOfKind(key);
  // An edited list goes back to the history before another one is shown.
  m_model->CommitChanges();
  m_model->SetDocType(type);
  TViewColumnInfoList const columns = IsAudioType(type) ? LruAudioColumns() : LruBasicColumns();
  // The header and the view helper get the same column list, and both get it before the sort and
  // the resize, which address columns by number. A reload after a history update passes through
  // here too, so it also returns to this sort order.
  m_header->SetColumnInfo(columns);
  GetViewHelper(m_lruItems)->ResetColumnInfo(columns);
  m_lruItems->sortByColumn(2, Qt::AscendingOrder);
  m_lruItems->setFocus(Qt::OtherFocusReason);
  GetViewHelper(m_lruItems)->_ResizeOneColumnSmartly(0);
}

// Returns null when no view is active, which ConfigureForDocument accepts.
TDocument* TBackstageOpenPage::ActiveDocument() const
{
  TView* const view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

void TBackstageOpenPage::ConfigureForDocType(int docType)
{
  SetKindKey(TDocManager::KindOfDocType(docType));
}

void TBackstageOpenPage::ConfigureForDocument(TDocument* document)
{
  // Nothing is lost by returning here, as showEvent calls this again with the document active at
  // that time.
  if (!isVisible())
    return;
  m_addFavourite->setEnabled(document != nullptr);
  TMainWorkspace* const workspace = GetMainWorkspace();
  // The argument decides about m_addFavourite alone. Revert is set per kind from that kind's
  // focused document: with a changed montage and an unchanged audio file, it is enabled in the
  // montage folder and disabled in the audio file folder, whichever of the two is active.
  for (QByteArray const& kind : {QByteArray("Wave"), QByteArray("AudioMontage"), QByteArray("Podcast")})
  {
    TDocument* const focused = workspace ? workspace->GetFocusedDocumentOfKind(kind) : nullptr;
    GetNavigator()->EnableChildAction(ChildId(kind, kRevert), focused && focused->IsChanged());
  }
  // This can run ShowBrowseSubPage or ShowRecentFiles again for the child already shown, so both
  // have to tolerate repeated calls.
  GetNavigator()->TriggerCheckableChildAction(QVariant());
}

void TBackstageOpenPage::DoDefaultAction()
{
  // Going through the button keeps its rules: Qt ignores click() on a disabled button, so nothing
  // happens while the selection cannot be opened.
  if (QAbstractButton* const open = GetOpenButton())
    open->click();
}

void TBackstageOpenPage::_SystemClipboardUpdated()
{
  if (!isVisible())
    return;
  QClipboard const* const clipboard = QApplication::clipboard();
  // The entry is enabled when the clipboard yields at least one file name; text or an image alone
  // leaves it disabled.
  bool const hasFiles = clipboard && !ClipboardFileNames(clipboard->mimeData()).isEmpty();
  if (QAction* const action = GetNavigator()->FindStableAction("SystemFileLinks"))
    action->setEnabled(hasFiles);
}

void TBackstageOpenPage::_UpdatedFileHistory()
{
  // Before Recent Files has been shown there is no list to refresh, and the first visit loads the
  // current history anyway.
  if (m_model)
    LoadRecentFiles(GetNavigator()->GetActiveFolder());
}

void TBackstageOpenPage::_UpdatedFavouriteList()
{
  _UpdatedFileHistory();
}

// Like the two remove slots, this needs m_model, so it must not be called before
// SetupRecentFilesView has run.
void TBackstageOpenPage::_OnlyShowRecentlyWrittenFiles(bool on)
{
  TViewHelper* const helper = GetViewHelper(m_lruItems);
  // The proxy's filter has to change between the two helper calls, which bracket the change for
  // the view.
  helper->BeginChangeForcedFilter();
  m_model->GetProxy()->SetOnlyRecentlyWritten(on);
  helper->EndChangeForcedFilter(on);
}

void TBackstageOpenPage::_RemoveNonExisting()
{
  int const removed = m_model->RemoveNonExistingFiles();
  // Updates the buttons before the message appears, so they already match the shortened list while
  // it is open.
  _OnUpdatedSelectionModel();
  InfoMessage(Tr("Number of removed files: %1").arg(removed), QString(), nullptr);
  m_lruItems->setFocus(Qt::OtherFocusReason);
}

int TBackstageOpenPage::CountSelectedRows() const
{
  int count = 0;
  // The selection lists cells, not rows, so counting the first column counts each row once. Two
  // selected rows of four columns give eight indexes and a result of 2.
  for (QModelIndex const& index : m_lruItems->selectionModel()->selectedIndexes())
    if (index.column() == 0)
      ++count;
  return count;
}

TMenu* TBackstageOpenPage::CreateLruContextMenu(QPoint const& pos)
{
  // A right click on an unselected row adds it to the selection.
  QModelIndex const index = m_lruItems->indexAt(pos);
  // Select without Clear keeps the rows already chosen. A click below the last row gives an
  // invalid index, and one in another column fails the column test; both leave the selection as it
  // was.
  if (index.isValid() && index.column() == 0 && !m_lruItems->selectionModel()->isSelected(index))
    m_lruItems->selectionModel()->setCurrentIndex(index,
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Counted after the step above, so a right click on an unselected first cell in an otherwise
  // unselected list gives 1 and enables both commands.
  bool const any = CountSelectedRows() > 0;
  auto* const menu = new TMenu(1, this);
  QAction* const open = menu->AddAction(Tr("Open selected files"));
  connect(open, &QAction::triggered, this, &TBackstageOpenPage::_OpenSelectedLruFiles);
  menu->AddSeparator();
  QAction* const remove = menu->AddAction(Tr("Remove selected files"));
  connect(remove, &QAction::triggered, this, &TBackstageOpenPage::_RemoveSelected);
  open->setEnabled(any);
  remove->setEnabled(any);
  return menu;
}

void TBackstageOpenPage::_LruContextMenu(QPoint const& pos)
{
  // The page is the menu's parent, but the menu is deleted here once Exec returns. Otherwise each
  // right click would leave a menu behind until the page goes.
  std::unique_ptr<TMenu> const menu(CreateLruContextMenu(pos));
  // pos is relative to the table and serves to find the row; the menu opens at the cursor's screen
  // position.
  menu->Exec(QCursor::pos(), false, false);
}

void TBackstageOpenPage::_RemoveSelected()
{
  QModelIndexList const selected = m_lruItems->selectionModel()->selectedIndexes();
  if (selected.isEmpty())
    return;
  // The indexes come from the view's selection and so belong to the view's model, which is why the
  // proxy is passed along with them.
  m_model->RemoveSelectedEntries(selected, m_model->GetProxy());
  _OnUpdatedSelectionModel();
}

void TBackstageOpenPage::_OnUpdatedSelectionModel()
{
  if (!m_model)
    return;
  QItemSelectionModel const* const selection = m_lruItems->selectionModel();
  // Removing selected files needs a selection, while removing non-existing ones works without it
  // and needs a visible row. Open has a stricter test of its own, so it can stay disabled although
  // rows are selected.
  bool const any = selection && selection->hasSelection();
  m_removeSelected->setEnabled(any);
  m_removeNonExisting->setEnabled(m_lruItems->model()->rowCount() > 0);
  if (QAbstractButton* const open = GetOpenButton())
    open->setEnabled(CanOpenLruSelection(m_lruItems, m_model));
}

void TBackstageOpenPage::_OnSelection(QItemSelection const& selected, QItemSelection const& deselected)
{
  // _OpenSelectedLruFiles takes its files from the check marks, not from the selection. Without
  // this step, it would open an outdated set.
  MirrorSelectionIntoChecks(m_lruItems, selected, deselected);
  _OnUpdatedSelectionModel();
}

void TBackstageOpenPage::_OpenSelectedLruFiles()
{
  // The names are collected before the first file is opened, because opening can change the file
  // history, and _UpdatedFileHistory then reloads the table during the loop.
  QList<TFileName> const names = CheckedLruFiles(m_lruItems, m_model);
  TMainWorkspace* const workspace = GetMainWorkspace();
  for (TFileName const& name : qAsConst(names))
  {
    TDocFactory* const factory = TDocManager::FindFactory(m_model->GetDocType());
    // The factory is used as a test and is not passed on: a file is skipped if neither the list's
    // document type nor the file itself has one.
    if ((factory || TDocFactory::FindFactoryForFile(name)) && g_app)
      OpenProperDocument(g_app->GetDocManager(), workspace, name, TFilePlacement::DefaultValid(), nullptr,
                         nullptr, nullptr, EVisibilityNormal);
    // A list limited to one file stops after the first name, even if that name was skipped. With
    // three checked names, the second and third are not tried.
    if (!m_model->CanSelectSeveral())
      break;
  }
  // The backstage hides after the loop, also when there was no file to open.
  if (workspace)
    workspace->HideBackstageView(1);
}

void TBackstageOpenPage::showEvent(QShowEvent* event)
{
  // On the first showing no folder is active, so the audio file folder is opened; later showings
  // keep the folder the user left.
  if (GetNavigator()->GetActiveFolder().isEmpty())
    GetNavigator()->TriggerFolderAction("Wave", false);
  TBackstagePage::showEvent(event);
  // Qt already counts the page as visible during its show event, so this call and the next pass
  // their visibility tests and pick up what changed while the page was hidden.
  ConfigureForDocument(ActiveDocument());
  _SystemClipboardUpdated();
}

void TBackstageOpenPage::hideEvent(QHideEvent* event)
{
  // Edits to the list are held in the model until committed, so leaving the page is a point at
  // which they reach the history.
  if (m_model)
    m_model->CommitChanges();
  // WriteBackstageOpenSetting saves this map, not the navigator's own memory. Without the copy,
  // choices made since the page was built would not be stored.
  OpenPageHistory() = GetNavigator()->GetLastChildIds();
  UpdateDocTypeHistory();
  TBackstagePage::hideEvent(event);
}
