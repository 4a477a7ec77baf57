/*
 * Lets the user pair each missing file of a montage with a replacement, editing the caller's link
 * list in place. A table row is the index of its link, and each way of finding files (learned
 * folders, scan, file selector, drop) fills that link's candidates. ShowCandidates() then shows
 * them and settles which one is chosen, and the status icons and buttons are derived from the
 * links again. done() has the last word: it asks about unresolved links and records folder moves
 * before the dialog closes.
 */
#include "source/montage/ui/TMissingFileDialog.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TAmbrelText.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/documents/WaveFactories.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageFile.h"
#include "source/montage/TMontageFactory.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <thread>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("MontageMissingFiles", text);
}

// The tokens are replaced after the translation, so the lookup still uses the source text with its
// $...$ names in it.
QString Help(char const* text)
{
  QString help = Tr(text);
  TAmbrelText::ReplaceTokenVariables(help);
  return help;
}

// Where a row's status icon name is kept, for whoever reads the table.
constexpr int kIconNameRole = Qt::UserRole + 1;

// Both tables share this form: three read-only columns, whole rows selected, the middle column
// taking the width that the other two leave.
QTableWidget* MakeTable(QWidget* parent, char const* name)
{
  auto* const table = new QTableWidget(parent);
  table->setObjectName(QLatin1String(name));
  table->setColumnCount(3);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setWordWrap(false);
  table->setDropIndicatorShown(false);
  table->verticalHeader()->hide();
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // With the resize mode fixed, every row keeps this smallest height, whatever its contents.
  table->verticalHeader()->setDefaultSectionSize(table->verticalHeader()->minimumSectionSize());
  QHeaderView* const header = table->horizontalHeader();
  header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(1, QHeaderView::Stretch);
  header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  return table;
}

// Only media type 0 has its sample pattern described; other types leave the column empty.
QString PropertiesText(int32_t mediaType, TSamplePattern const& pattern)
{
  return mediaType == 0 ? pattern.GetFullDescription() : QString();
}

bool IsMontageName(TFileName const& name)
{
  return name.qString().endsWith(QLatin1String(".mon"), Qt::CaseInsensitive);
}
} // namespace

// Creates the widgets without texts, which retranslateUi() fills in at the end. Only OK and Cancel
// are connected here; the other signals need the dialog's own slots and are connected in its
// constructor.
void Ui::MontageMissingFiles::setupUi(QDialog* dialog)
{
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("MontageMissingFiles"));
  dialog->resize(673, 619);
  dialog->setSizeGripEnabled(true);
  auto* const column = new QVBoxLayout(dialog);

  auto* const top = new QHBoxLayout;
  m_labelMissing = new QLabel(dialog);
  top->addWidget(m_labelMissing);
  top->addStretch();
  m_selectAll = new QToolButton(dialog);
  m_selectAll->setObjectName(QStringLiteral("m_selectAll"));
  top->addWidget(m_selectAll);
  column->addLayout(top);

  m_missingFiles = MakeTable(dialog, "m_missingFiles");
  m_missingFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_missingFiles->setMinimumHeight(100);
  column->addWidget(m_missingFiles, 1);

  auto* const buttons = new QHBoxLayout;
  m_searchAll = new QPushButton(LazyFileIcon(QStringLiteral(":/icons/zoom 16.png")), QString(), dialog);
  m_searchAll->setObjectName(QStringLiteral("m_searchAll"));
  m_replaceOne = new QPushButton(LazyFileIcon(QStringLiteral(":/icons/open 16.png")), QString(), dialog);
  m_replaceOne->setObjectName(QStringLiteral("m_replaceOne"));
  m_reset = new QPushButton(LazyFileIcon(QStringLiteral(":/icons/reset 16.png")), QString(), dialog);
  m_reset->setObjectName(QStringLiteral("m_reset"));
  for (QPushButton* button : {m_searchAll, m_replaceOne, m_reset})
  {
    // Push buttons in a dialog are auto-default unless told otherwise, and Return could then start
    // a search or a reset instead of reaching OK.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  column->addLayout(buttons);

  auto* const where = new QHBoxLayout;
  m_labelWhere = new QLabel(dialog);
  where->addWidget(m_labelWhere);
  where->addStretch();
  m_subFolders = new QCheckBox(dialog);
  m_subFolders->setObjectName(QStringLiteral("m_subFolders"));
  where->addWidget(m_subFolders);
  column->addLayout(where);

  m_searchPath = new TFolderNameControl(dialog);
  m_searchPath->setObjectName(QStringLiteral("m_searchPath"));
  m_searchPath->setProperty("m_fileOutputContext", false);
  column->addWidget(m_searchPath);

  m_candidatePanel = new QWidget(dialog);
  m_candidatePanel->setMinimumHeight(70);
  auto* const panel = new QVBoxLayout(m_candidatePanel);
  panel->setContentsMargins(0, 0, 0, 0);
  m_labelCandidates = new QLabel(m_candidatePanel);
  m_labelCandidates->setObjectName(QStringLiteral("m_labelCandidates"));
  panel->addWidget(m_labelCandidates);
  m_candidates = MakeTable(m_candidatePanel, "m_candidates");
  m_candidates->setSelectionMode(QAbstractItemView::SingleSelection);
  // The table has to accept drops for drag events to arrive at all; what happens with them is
  // decided in TMissingFileDialog::eventFilter().
  m_candidates->setAcceptDrops(true);
  m_candidates->setDragDropMode(QAbstractItemView::DropOnly);
  panel->addWidget(m_candidates);
  column->addWidget(m_candidatePanel, 1);

  m_buttonBox = new QDialogButtonBox(dialog);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setOrientation(Qt::Horizontal);
  m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  column->addWidget(m_buttonBox);

  // Has to come after the last widget is made, since it sets texts on nearly all of them through
  // their pointers.
  retranslateUi(dialog);
  QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui::MontageMissingFiles::retranslateUi(QDialog*)
{
  m_labelMissing->setText(Tr("<b>Missing original files, select one or more</b>"));
  m_selectAll->setText(Tr("Select All"));
  m_selectAll->setWhatsThis(Help("This selects all missing files in the list."));
  m_missingFiles->setHorizontalHeaderLabels({Tr("File Name"), Tr("Original Path"), Tr("Properties")});
  m_missingFiles->setWhatsThis(Help(
      "This is the list of all files that could not be found. Each file needs to be replaced by an existing "
      "file, using the functions of this dialog.\n\nSelect multiple files to find replacements for all of "
      "them in one operation.\n\nSelect a single file to show the possible replacements in the bottom "
      "list.\n\nA file preceded by the symbol $CHECK$ is associated with a valid replacement.\n\nA file "
      "preceded by the symbol $CHECK_RED$ is not yet associated with a valid replacement, but the bottom "
      "list contains available candidates."));
  m_searchAll->setText(Tr("Find Files with the Same Name"));
  m_searchAll->setWhatsThis(
      Help("Click this button to instruct $APP_NAME$ to find all files with the same name."));
  m_replaceOne->setText(Tr("Replace Selected Files With..."));
  m_replaceOne->setWhatsThis(
      Help("Click here if you want to replace the selected missing files with a single "
           "specific file, from the standard file selector box."));
  m_reset->setText(Tr("Reset"));
  m_reset->setWhatsThis(Help("This removes all possible replacements for the selected missing files."));
  m_labelWhere->setText(Tr("Where to Search"));
  m_subFolders->setText(Tr("Search Sub-Folders"));
  m_subFolders->setWhatsThis(Help("If this is activated, all folders in the selected location are searched, "
                                  "including their sub-folders."));
  m_searchPath->setWhatsThis(Help("Missing files are searched in this location when the button \"Find Files "
                                  "with the Same Name\" is clicked."));
  m_labelCandidates->setText(Tr("<b>Select a Replacement</b>"));
  m_candidates->setHorizontalHeaderLabels({Tr("File Name"), Tr("Path"), Tr("Properties")});
  m_candidates->setWhatsThis(
      Help("This list shows the files that can be used as a replacement. Select a file by "
           "clicking on it.\n\n$INFO$ It is also possible to drag a file into the list, "
           "e.g. from the file manager."));
}

// The list is held by reference and must outlive the dialog. Changes go straight into its links,
// so they are there for the caller even after Cancel.
TMissingFileDialog::TMissingFileDialog(QWidget* parent, TFileName const& montageFile, TMediaSearchList& list)
    : TDialog(parent, EStandaloneDialog, ModalModelessFlags(EModal)), m_list(list),
      m_montageFile(montageFile), m_rules(MediaCandidateRulesFor(montageFile))
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  setWindowTitle(Tr("Missing Files in %1").arg(montageFile.qString()));
  m_subFolders->setChecked(g_missingFileSearchSubFolders);

  // One row per link in list order. The other methods use a row number directly as an index into
  // m_links, so the table must not be sorted or have rows removed on its own.
  m_missingFiles->setRowCount(int(m_list.m_links.size()));
  for (int row = 0; row < int(m_list.m_links.size()); ++row)
  {
    TMediaFileInfo const& missing = m_list.m_links[size_t(row)]->m_missing;
    QFileInfo const info(missing.m_fileName.qString());
    m_missingFiles->setItem(row, 0, new QTableWidgetItem(info.fileName()));
    m_missingFiles->setItem(row, 1, new QTableWidgetItem(info.path()));
    m_missingFiles->setItem(row, 2,
                            new QTableWidgetItem(PropertiesText(missing.m_mediaType, missing.m_pattern)));
  }
  UpdateAllStatusIcons(false);
  connect(m_searchAll, &QPushButton::clicked, this, &TMissingFileDialog::_SearchAll);
  connect(m_replaceOne, &QPushButton::clicked, this, &TMissingFileDialog::_ReplaceOne);
  connect(m_selectAll, &QToolButton::clicked, this, &TMissingFileDialog::_SelectAll);
  connect(m_reset, &QPushButton::clicked, this, &TMissingFileDialog::_Reset);
  connect(m_missingFiles, &QTableWidget::itemSelectionChanged, this,
          &TMissingFileDialog::_MissingFileSelectionChanged);
  connect(m_candidates, &QTableWidget::itemSelectionChanged, this,
          &TMissingFileDialog::_CandidateSelectionChanged);
  // Drag events over an item view arrive at its viewport, so the filter is needed there as well as
  // on the table.
  m_candidates->installEventFilter(this);
  m_candidates->viewport()->installEventFilter(this);

  QString const montageFolder = QFileInfo(montageFile.qString()).path();
  // The first dialog of a run starts in the montage's folder; later ones start where the previous
  // dialog was left.
  m_searchPath->SetFolder(g_missingFileSearchFolder.IsEmpty() ? montageFolder
                                                              : g_missingFileSearchFolder.qString());
  ShowCandidates(-1);
  // Comes after the connections on purpose: it selects the first row, and the selection signal
  // then brings up that row's candidates.
  ProposeFromLearnedFolders();
  UpdateButtons();
}

// Runs after OK and after Cancel alike, so the search location is kept in both cases.
TMissingFileDialog::~TMissingFileDialog()
{
  g_missingFileSearchFolder = TFileName(m_searchPath->GetFolder());
  g_missingFileSearchSubFolders = m_subFolders->isChecked();
}

// Fills in replacements that follow from folder moves learned before, without asking. A proposal
// counts only if the file exists, can be made into a candidate and fits the link; otherwise the
// link is left as it was.
void TMissingFileDialog::ProposeFromLearnedFolders()
{
  int proposed = 0;
  for (int row = 0; row < int(m_list.m_links.size()); ++row)
  {
    TMediaFileLink& link = *m_list.m_links[size_t(row)];
    if (link.m_missing.m_mediaType != 0)
      continue;
    // The :: is needed: the member of the same name would hide the free function that maps the
    // path.
    QString const proposal = ::ProposeFromLearnedFolders(link.m_missing.m_fileName);
    if (proposal.isEmpty() || !QFileInfo(proposal).isFile())
      continue;
    std::unique_ptr<TMediaFileInfo> candidate = MakeMediaCandidate(0, TFileName(proposal));
    if (!candidate || !CandidateFits(link, *candidate, m_rules))
      continue;
    // The proposal becomes the only candidate, which is why index 0 is the right choice below.
    link.m_candidates.clear();
    link.m_candidates.push_back(std::move(candidate));
    link.m_chosen = 0;
    ++proposed;
  }
  UpdateAllStatusIcons(false);
  if (m_missingFiles->rowCount() > 0)
    m_missingFiles->selectRow(0);
  // Focus moves to the button box only if every link got a proposal: 3 out of 3 moves it, 2 out of
  // 3 does not. The first test keeps an empty list, 0 out of 0, from counting as complete.
  if (proposed > 0 && proposed == int(m_list.m_links.size()))
    m_buttonBox->setFocus();
}

std::vector<int> TMissingFileDialog::SelectedRows() const
{
  std::vector<int> rows;
  for (QModelIndex const& index : m_missingFiles->selectionModel()->selectedRows())
    rows.push_back(index.row());
  // The selection model promises no order. _ReplaceOne() relies on rows[0] being the topmost
  // selected row.
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Several selected rows give -1 just as none does, since the candidate list can stand for one link
// only.
int TMissingFileDialog::SingleSelectedRow() const
{
  std::vector<int> const rows = SelectedRows();
  return rows.size() == 1 ? rows[0] : -1;
}

// Rebuilds the candidate table for one link and, while doing so, settles the link's choice. It is
// therefore also called for rows that are not on display, as after a search. A row out of range,
// such as -1, just empties the table.
void TMissingFileDialog::ShowCandidates(int row)
{
  {
    // Clearing, filling and selecting here must not reach _CandidateSelectionChanged(), which
    // takes a selection as the user's choice and writes it to the link.
    QSignalBlocker const block(m_candidates);
    m_candidates->clearSelection();
    m_candidates->setRowCount(0);
    if (row < 0 || row >= int(m_list.m_links.size()))
    {
      UpdateButtons();
      return;
    }
    TMediaFileLink& link = *m_list.m_links[size_t(row)];
    int fitting = 0;
    int firstFit = -1;
    m_candidates->setRowCount(int(link.m_candidates.size()));
    for (int k = 0; k < int(link.m_candidates.size()); ++k)
    {
      TMediaFileInfo const& candidate = *link.m_candidates[size_t(k)];
      QFileInfo const info(candidate.m_fileName.qString());
      auto* const name = new QTableWidgetItem(info.fileName());
      auto* const path = new QTableWidgetItem(info.path());
      auto* const properties =
          new QTableWidgetItem(PropertiesText(candidate.m_mediaType, candidate.m_pattern));
      if (CandidateFits(link, candidate, m_rules))
      {
        // Counts the fitting candidates and remembers the first; the index matters only if it
        // remains the single one.
        if (fitting++ == 0)
          firstFit = k;
      }
      else
      {
        // Its row cannot be selected: none of its items can.
        for (QTableWidgetItem* item : {name, path, properties})
          item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
        // An unfit candidate stays in the list, greyed and with its properties in red, so that the
        // user sees it was found but cannot be used.
        name->setFlags(name->flags() & ~Qt::ItemIsEnabled);
        properties->setFlags(properties->flags() & ~Qt::ItemIsEnabled);
        properties->setForeground(Qt::red);
      }
      m_candidates->setItem(k, 0, name);
      m_candidates->setItem(k, 1, path);
      m_candidates->setItem(k, 2, properties);
    }
    // A single fit is chosen without asking: if only candidate 2 of four fits, m_chosen becomes 2.
    // With no fit an earlier choice is dropped, and with two or more it is left alone, because the
    // user has to decide.
    if (fitting == 1)
      link.m_chosen = firstFit;
    else if (fitting == 0)
      link.m_chosen = -1;
    // The choice can be -1, or an index kept from earlier, so it is checked against the present
    // candidates before a row is selected.
    if (link.m_chosen >= 0 && link.m_chosen < int64_t(link.m_candidates.size()))
      m_candidates->selectRow(int(link.m_chosen));
  }
  UpdateStatusIcon(row);
  UpdateButtons();
}

void TMissingFileDialog::UpdateStatusIcon(int row)
{
  if (row < 0 || row >= int(m_list.m_links.size()))
    return;
  TMediaFileLink const& link = *m_list.m_links[size_t(row)];
  // Three states: resolved, no candidates at all, and candidates present without a valid choice.
  // The help text of the missing-file list explains the two check symbols.
  QString const icon = IsLinkResolved(link)        ? QStringLiteral("check 12")
                       : link.m_candidates.empty() ? QStringLiteral("Nil 12")
                                                   : QStringLiteral("check_red 12");
  QTableWidgetItem* const item = m_missingFiles->item(row, 0);
  // The icon name stored in the item doubles as its last known state, so a row whose state has not
  // changed is not touched. This keeps the frequent calls over all rows cheap.
  if (!item || item->data(kIconNameRole).toString() == icon)
    return;
  item->setData(kIconNameRole, icon);
  item->setIcon(Icon(icon));
}

// The flag is true after a search or a replacement, where resolving the last link should lead the
// user to the buttons. Plain selection changes pass false, so that the focus stays in the table.
void TMissingFileDialog::UpdateAllStatusIcons(bool focusWhenResolved)
{
  for (int row = 0; row < int(m_list.m_links.size()); ++row)
    UpdateStatusIcon(row);
  if (focusWhenResolved && AllResolved())
    m_buttonBox->setFocus();
}

// An empty list counts as resolved.
bool TMissingFileDialog::AllResolved() const
{
  for (auto const& link : m_list.m_links)
    if (!IsLinkResolved(*link))
      return false;
  return true;
}

// Search and replace work on any number of selected rows, the candidate list on exactly one.
// Everything is computed anew from the selection and the links, so calling it once too often does
// no harm.
void TMissingFileDialog::UpdateButtons()
{
  std::vector<int> const rows = SelectedRows();
  m_searchAll->setEnabled(!rows.empty());
  m_replaceOne->setEnabled(!rows.empty());
  m_labelCandidates->setEnabled(rows.size() == 1);
  m_candidates->setEnabled(rows.size() == 1);
  bool resettable = false;
  for (int row : rows)
  {
    TMediaFileLink const& link = *m_list.m_links[size_t(row)];
    // One selected link with something to clear is enough to enable Reset.
    resettable = resettable || !link.m_candidates.empty() || link.m_chosen >= 0;
  }
  m_reset->setEnabled(resettable);
}

// Searches the chosen folder for the selected links. The scan runs on a worker thread while this
// function stays in a modal progress dialog, and the links are gone through again only after the
// worker has been joined.
void TMissingFileDialog::_SearchAll()
{
  QString const folder = m_searchPath->GetFolder();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
  {
    ExclamMessage(Tr("Please select a valid file path."), QString(), this);
    m_searchPath->setFocus();
    return;
  }
  std::vector<int> const rows = SelectedRows();
  if (rows.empty())
    return;
  std::vector<TMediaFileLink const*> links;
  for (int row : rows)
    links.push_back(m_list.m_links[size_t(row)].get());

  TMediaFileScanner scanner(TFileName(folder), MissingFileTypes(links), m_list, m_subFolders->isChecked());
  // Rows serve as link indices here too. The scanner is told all of them before the thread starts,
  // while nobody else is using it.
  for (int row : rows)
    scanner.AddSearchedLink(row);
  // The worker holds the scanner by reference, so the scanner must stay alive until the join
  // below. Leaving the function without that join would end the program, as a joinable std::thread
  // may not be destroyed.
  std::thread worker([&scanner] { RunMediaFileScan(scanner); });
  {
    QProgressDialog progress(this);
    progress.setWindowTitle(Tr("Searching files"));
    progress.setMinimumWidth(500);
    // A range of 0 to 0 shows a busy bar, since the amount of work is not known in advance.
    progress.setRange(0, 0);
    progress.setCancelButtonText(Tr("Stop"));
    // The dialog must not close or reset by itself; the poll below ends it when the scanner
    // reports that it has finished.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    bool stopPressed = false;
    connect(&progress, &QProgressDialog::canceled, &progress, [&stopPressed] { stopPressed = true; });
    QTimer poll;
    poll.setInterval(100);
    // The worker never touches a widget. This timer, running in the dialog's event loop on the
    // main thread, asks the scanner for its text about ten times a second and passes on whether
    // Stop was pressed.
    connect(&poll, &QTimer::timeout, &progress,
            [&]
            {
              QString text;
              bool const finished = scanner.ReportProgress(&text, stopPressed);
              progress.setLabelText(text);
              if (finished)
                progress.done(QDialog::Accepted);
            });
    poll.start();
    progress.exec();
  }
  // Closed before the scan ended (the window's close box): the scan stops too.
  if (!scanner.IsFinished())
    scanner.RequestStop();
  // Waits for the worker even after a stop request. From here on the links can be changed without
  // it running alongside.
  worker.join();

  // This is more than a display: ShowCandidates() chooses the only fitting candidate of each
  // searched link. Without the loop, links searched as part of a multiple selection would stay
  // unresolved until clicked one by one.
  for (int row : rows)
  {
    ShowCandidates(row);
    // Lets the icons repaint between rows of a long selection.
    QCoreApplication::processEvents();
  }
  // The loop left the last row's candidates in the table. This brings back the single selected
  // row, or empties the table if several are selected.
  ShowCandidates(SingleSelectedRow());
  UpdateAllStatusIcons(true);
  if (scanner.GetHits() == 0)
  {
    AutoCloseMessage_Info(scanner.GetKnown() > 0 ? Tr("Nothing more was found") : Tr("Nothing was found"),
                          2000, this);
  }
}

// Makes the given file the link's only candidate, for a file picked in the selector or dropped. If
// no candidate can be made from it, the link ends up with none and is unresolved, as its earlier
// ones are already gone.
void TMissingFileDialog::MakeOnlyCandidate(int row, TFileName const& file)
{
  TMediaFileLink& link = *m_list.m_links[size_t(row)];
  link.m_candidates.clear();
  link.m_chosen = -1;
  if (std::unique_ptr<TMediaFileInfo> candidate = MakeMediaCandidate(link.m_missing.m_mediaType, file))
  {
    link.m_candidates.push_back(std::move(candidate));
    link.m_chosen = 0;
  }
  // Index 0 was only provisional: if the file does not fit, ShowCandidates() sets the choice back
  // to -1 and lists the file in red.
  ShowCandidates(row);
  UpdateAllStatusIcons(true);
}

// Puts one file in place of all selected links. The topmost selected row decides whether the
// command applies and which file filter is offered.
void TMissingFileDialog::_ReplaceOne()
{
  std::vector<int> const rows = SelectedRows();
  if (rows.empty())
    return;
  TMediaFileLink const& first = *m_list.m_links[size_t(rows[0])];
  if (first.m_missing.m_mediaType != 0)
    return;
  bool const montage = IsMontageName(first.m_missing.m_fileName);
  TFileSelector selector(0);
  selector.SetParent(this);
  selector.SetCaption(Tr("Select"));
  // Without a montage factory a plain *.mon filter stands in; without a wave factory the selector
  // keeps its own default.
  if (montage && g_montageFactory)
    selector.SetFilter(g_montageFactory->GetOpenFilterText());
  else if (montage)
    selector.SetFilter(Tr("Montages (*.mon)"));
  else if (g_waveFactory)
    selector.SetFilter(g_waveFactory->GetOpenFilterText());
  // The folder of the last replacement is remembered apart from the search location, which serves
  // only until a first file has been picked.
  selector.SetFolder(g_missingFileReplaceFolder.IsEmpty() ? m_searchPath->GetFolder()
                                                          : g_missingFileReplaceFolder.qString());
  if (!selector.Select() || selector.GetFileName().IsEmpty())
    return;
  TFileName const chosen = selector.GetFileName();
  g_missingFileReplaceFolder = TFileName(QFileInfo(chosen.qString()).path());
  TScopedProgressBar progress(this, int64_t(rows.size()), Tr("Replacing files"), 0);
  int64_t done = 0;
  for (int row : rows)
  {
    // Each link owns its candidate through a unique_ptr, so one is made per row even though the
    // file is the same.
    MakeOnlyCandidate(row, chosen);
    progress.NotifyProgress(++done);
  }
  ShowCandidates(SingleSelectedRow());
}

void TMissingFileDialog::_SelectAll()
{
  m_missingFiles->selectAll();
}

void TMissingFileDialog::_MissingFileSelectionChanged()
{
  ShowCandidates(SingleSelectedRow());
  UpdateAllStatusIcons(false);
  UpdateButtons();
}

// Stores the user's pick in the link. Candidates that do not fit cannot be picked, as
// ShowCandidates() made their rows unselectable.
void TMissingFileDialog::_CandidateSelectionChanged()
{
  int const row = SingleSelectedRow();
  QModelIndexList const chosen = m_candidates->selectionModel()->selectedRows();
  if (row >= 0 && chosen.size() == 1)
  {
    TMediaFileLink& link = *m_list.m_links[size_t(row)];
    // The index is checked because the link's candidates may have changed since the table was
    // filled.
    if (chosen[0].row() < int(link.m_candidates.size()))
      link.m_chosen = chosen[0].row();
    UpdateStatusIcon(row);
  }
  UpdateButtons();
}

// Drops the candidates as well as the choice, so a later search or replacement starts from nothing
// for these links.
void TMissingFileDialog::_Reset()
{
  for (int row : SelectedRows())
  {
    TMediaFileLink& link = *m_list.m_links[size_t(row)];
    link.m_candidates.clear();
    link.m_chosen = -1;
  }
  ShowCandidates(SingleSelectedRow());
  UpdateAllStatusIcons(false);
}

// Handles drags itself and returns true, which keeps the table's own drop handling from inserting
// items that no link knows about.
bool TMissingFileDialog::eventFilter(QObject* watched, QEvent* event)
{
  if (watched != m_candidates && watched != m_candidates->viewport())
    return TDialog::eventFilter(watched, event);
  switch (event->type())
  {
  case QEvent::DragEnter:
  case QEvent::DragMove:
  {
    // The cast holds for both cases, because QDragEnterEvent derives from QDragMoveEvent.
    auto* const drag = static_cast<QDragMoveEvent*>(event);
    // Without exactly one selected missing file there is no link the dropped file could belong to,
    // so the drag is refused.
    if (SingleSelectedRow() >= 0 && drag->mimeData() && drag->mimeData()->hasUrls())
    {
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
    }
    else
    {
      drag->ignore();
    }
    return true;
  }
  case QEvent::Drop:
  {
    auto* const drop = static_cast<QDropEvent*>(event);
    if (!drop->mimeData() || !drop->mimeData()->hasUrls() || drop->mimeData()->urls().isEmpty())
      break;
    // Only the first URL counts. For a URL that is not a local file toLocalFile() is empty, and
    // the drop is then swallowed without effect.
    QString const file = drop->mimeData()->urls().first().toLocalFile();
    int const row = SingleSelectedRow();
    if (!file.isEmpty() && QFileInfo(file).isFile() && row >= 0)
    {
      MakeOnlyCandidate(row, TFileName(file));
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
    }
    return true;
  }
  default:
    break;
  }
  return TDialog::eventFilter(watched, event);
}

// OK and Cancel both end up here, so this is the one place that can still refuse to close:
// returning without calling TDialog::done() keeps the dialog open.
void TMissingFileDialog::done(int result)
{
  if (result == QDialog::Accepted)
  {
    if (!AllResolved() &&
        !OkCancel(Tr("Some file links have not been restored. The associated clips will be lost. Do you want "
                     "to continue?"),
                  0, QString(), this))
      return;
    for (auto const& link : m_list.m_links)
    {
      if (link->m_candidates.empty())
        continue;
      TFileName const& found = link->m_candidates.front()->m_fileName;
      // A folder move is learned only if the file name stayed the same apart from case. Going from
      // a/kick.wav to b/Kick.wav tells where a's files went; going from a/kick.wav to b/snare.wav
      // tells nothing about them.
      if (QFileInfo(found.qString())
              .fileName()
              .compare(QFileInfo(link->m_missing.m_fileName.qString()).fileName(), Qt::CaseInsensitive) != 0)
        continue;
      LearnFolderMove(link->m_missing.m_fileName, found);
    }
  }
  TDialog::done(result);
}

void InstallMissingFileDialog()
{
  SetMissingFileResolver(
      [](QObject* parent, TFileName const& montageFile, TMediaSearchList& list)
      {
        // The cast gives null for a parent that is no widget, and the dialog then opens without
        // one. The caller gets true only for an accepted dialog.
        TMissingFileDialog dialog(qobject_cast<QWidget*>(parent), montageFile, list);
        return dialog.exec() == QDialog::Accepted;
      });
}
