/*
 * Keeps a table and the focused montage in step in both directions. A change of the focused
 * document swaps the table's model and reconnects the signals; from then on row changes go to the
 * montage as focus and selection, and the montage's active clip and sort signals bring the focused
 * row into view. Depth counters on the clip list model mark which side started a change, so that
 * an update does not echo back. The model reaches the window through hooks that look it up in a
 * file-wide pointer.
 */
#include "source/montage/ui/TClipListControl.h"

#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TMenuCommandBarBuilder.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "source/documents/WavePlayRequests.h"
#include "source/markers/ui/TMarkersControl.h"
#include "source/montage/ClipListSettings.h"
#include "source/montage/MontageModels.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/transport/ui/PlayActions.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QToolBar>

#include <algorithm>

namespace
{
// The window the model hooks answer for: the one constructed last, or null. The hooks capture
// nothing and read this at each call, so they never hold on to a destroyed window.
TClipListControl* s_window = nullptr;

TViewColumnInfoList ColumnDescription()
{
  return {{0, 0, 3, 32, 0}, {1, 1, 0, 0, 1}, {2, 1, 3, 0, 0}, {3, 1, 3, 0, 0},
          {4, 1, 3, 0, 0},  {5, 1, 1, 0, 1}, {-1, 0, 2, 0, 0}};
}

void InstallModelHooks()
{
  TClipListWindowHooks hooks;
  // Only the model now in the table gets a selection; for the model of another montage the answer
  // is null. The proxy argument is left as the caller set it.
  hooks.selection = [](TClipListModel const& model, QSortFilterProxyModel**, QAbstractItemView** view)
  {
    if (!s_window || s_window->GetTable()->model() != &model)
      return static_cast<QItemSelectionModel*>(nullptr);
    if (view)
      *view = s_window->GetTable();
    return s_window->GetTable()->selectionModel();
  };
  hooks.isEditing = [](QAbstractItemView* view)
  {
    auto const* table = qobject_cast<TTableView const*>(view);
    return table && table->IsEditing();
  };
  hooks.playSymbol = []
  {
    // Made at the first request and kept, so no pixmap is built for each painted cell.
    static QPixmap const symbol =
        Pixmap(QStringLiteral("play_play"), TTableModel::ThemeTextColor(0), EColorizeFill);
    return QVariant(symbol);
  };
  hooks.headerIcon = []
  {
    static QIcon const icon = Icon(QStringLiteral("speaker_itemviewheader 16"));
    return QVariant(icon);
  };
  hooks.play = [](TMontage& montage, frame_t position)
  {
    SetLastPlayResult(InvokePlayOnFocusedViewText(EPlayRangeNone));
    if (auto const& play = GetPlayActionServices().play)
      play(&montage, 4, position);
  };
  TClipListModel::SetWindowHooks(std::move(hooks));
}

// The track area of the montage's window, null while the montage has none.
TTrackArea* TrackAreaOf(TMontage& montage)
{
  // Null both when the montage has no window and when its window is of another type; the hooks
  // below then do nothing.
  auto* const view = dynamic_cast<TMontageView*>(montage.GetWindow());
  return view ? view->GetTrackArea() : nullptr;
}

// The montage window's answers, unless a test installed its own.
void InstallTrackAreaHooks(TClipListControl::TTrackAreaHooks& hooks)
{
  if (hooks.zoomToClip || hooks.revealClip || hooks.showClip)
    return;
  hooks.zoomToClip = [](TMontage& montage, TClip& clip)
  {
    if (TTrackArea* const area = TrackAreaOf(montage))
      area->FocusClip(&clip, true, false, false);
  };
  hooks.revealClip = [](TMontage& montage, TClip& clip)
  {
    if (TTrackArea* const area = TrackAreaOf(montage))
      area->ShowClip(&clip);
  };
  // A copy taken now: replacing revealClip later leaves showClip as it is.
  hooks.showClip = hooks.revealClip;
}
} // namespace

TClipListControl::TTrackAreaHooks& TClipListControl::TrackAreaHooks()
{
  // Both statics are set up on the first call, the hooks before the defaults that fill them. Later
  // calls return the same object, so whatever a caller assigns through the reference stays in
  // force.
  static TTrackAreaHooks hooks;
  static bool const installed = (InstallTrackAreaHooks(hooks), true);
  (void)installed;
  return hooks;
}

TClipListControl::TClipListControl(QWidget* parent)
    : TToolPanel(parent), m_registry(this), m_grid(new QGridLayout(this)), m_table(new TTableView(this))
{
  setObjectName(QStringLiteral("ClipListWindow"));
  SetTabPanelDescription({"ClipListWindow",
                          QCoreApplication::translate("TClipListControl", "<color1>CLIPS</color1>"),
                          Icon(QStringLiteral("tab_clip 12")), kDockFeatures});
  m_registry.SetName(QString::fromLatin1(kRegistryName));
  RegisterActionRegistry(&m_registry);
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_grid->setSpacing(0);
  TMenuCommandBarBuilder::CreateMenuActions("MenuBarClips", m_registry);
  m_menuBar = TMenuCommandBarBuilder::CreateMenuBar("MenuBarClips", m_registry, this);
  // Without the program's menu tables (a bare test) the bar is there, empty.
  if (!m_menuBar)
  {
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MenuBarClips"));
  }
  m_menuBar->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  m_commandBar = new QToolBar(this);
  m_commandBar->setObjectName(QStringLiteral("ClipList"));
  m_commandBar->setMovable(false);
  m_commandBar->setIconSize(QSize(16, 16));
  SetWidgetBackgroundIcon(m_table->viewport(), QStringLiteral("clip 32"), 10);
  InstallShortcutOverrider(m_table, kShortcutFlags);
  // Needs the menu bar, the command bar and the table, so it comes after all three exist.
  ArrangeBars(false);
  auto* const header = new TViewHorizontalHeader(ColumnDescription(), m_table);
  m_table->setHorizontalHeader(header);
  header->setStretchLastSection(true);
  header->setSortIndicatorShown(true);
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setResizeContentsPrecision(0);
  QHeaderView* const rows = m_table->verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // Together with the fixed resize mode this keeps every row at the smallest height the header
  // allows.
  rows->setDefaultSectionSize(rows->minimumSectionSize());
  m_table->setSortingEnabled(true);
  m_table->setWordWrap(false);
  m_table->setTabKeyNavigation(true);
  m_table->setDragDropOverwriteMode(true);
  m_table->setDragDropMode(QAbstractItemView::InternalMove);
  m_table->setDropIndicatorShown(true);
  m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setItemDelegateForColumn(0, new TClickItemDelegate(3, m_table));
  auto* const positions = new TClickItemDelegate(17, m_table);
  m_table->setItemDelegateForColumn(2, positions);
  m_table->setItemDelegateForColumn(3, positions);
  m_table->setAutoScrollMargin(28);
  connect(rows, &QHeaderView::sectionClicked, this, &TClipListControl::_RowHeaderClicked);
  connect(rows, &QHeaderView::sectionDoubleClicked, this, &TClipListControl::_HeaderDoubleClicked);
  header->setSortIndicator(2, Qt::AscendingOrder);
  m_registry.ConnectActions();
  m_registry.UpdateAllActions();
  m_menuBar->setProperty("_ambrel_ToolMenuBar", true);
  setWhatsThis(QCoreApplication::translate("TClipListControl", "Clip list") +
               QStringLiteral(" (montage_clip_list.html)"));
  // Set before the active montage is shown below, so that the selection hook can already answer
  // for its model while it is being attached.
  s_window = this;
  InstallModelHooks();
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    if (TEditArea* const area = workspace->GetEditArea())
      connect(area, &TEditArea::SignalNewFocusedDocument, this, &TClipListControl::_OnNewFocusedDocument);
  // Opened after a montage got the focus: it shows that montage at once.
  if (TView* const view = GetActiveView())
    _OnNewFocusedDocument(nullptr, view->GetDocument());
}

TClipListControl::~TClipListControl()
{
  if (TMontage* const montage = GetShownMontage())
    Disconnect(*montage);
  // A newer window may have taken over the pointer. If A is built, then B, destroying A must leave
  // the hooks alone, since they now serve B.
  if (s_window == this)
  {
    s_window = nullptr;
    TClipListModel::SetWindowHooks({});
  }
}

void TClipListControl::ArrangeBars(bool stacked)
{
  // Taking a widget out of the grid keeps its parent, so it can be placed again at once; on the
  // first call none is in the grid yet and the removal does nothing.
  for (QWidget* const widget : {static_cast<QWidget*>(m_menuBar), static_cast<QWidget*>(m_commandBar),
                                static_cast<QWidget*>(m_table)})
    m_grid->removeWidget(widget);
  m_grid->addWidget(m_menuBar, 0, 0);
  if (stacked)
  {
    m_grid->addWidget(m_commandBar, 1, 0);
    m_grid->addWidget(m_table, 2, 0, 1, 1);
  }
  else
  {
    m_grid->addWidget(m_commandBar, 0, 1);
    m_grid->addWidget(m_table, 1, 0, 1, 2);
  }
}

QSize TClipListControl::sizeHint() const
{
  return QSize(650, 200);
}

QSize TClipListControl::minimumSizeHint() const
{
  // The table scrolls: it shares the bottom dock with the Markers window, and on a laptop's screen
  // it asks no more height than that window does, so that the main window still fits.
  QScreen const* const shownOn = screen();
  // Without a screen the height counts as 1024, which leads to the plain 150 below. The limit
  // itself is exclusive: 900 gives 150, 899 asks the Markers window.
  int const available = shownOn ? shownOn->availableSize().height() : 1024;
  return QSize(400, available < 900 ? TMarkersControl::MinimumHeightForScreen(available) : 150);
}

void TClipListControl::showEvent(QShowEvent* event)
{
  TToolPanel::showEvent(event);
  if (m_table->model())
    m_table->resizeColumnsToContents();
}

TMontage* TClipListControl::GetShownMontage() const
{
  // The guarded pointer turns null when the document is destroyed, so callers must test the result
  // each time.
  return qobject_cast<TMontage*>(m_shown.data());
}

TClip* TClipListControl::ClipOfIndex(QModelIndex const& index) const
{
  TMontage* const montage = GetShownMontage();
  if (!montage || !index.isValid() || !m_table->model())
    return nullptr;
  // The pointer from the model may be out of date, so it is only compared with the montage's
  // current clips and not dereferenced until it is found among them.
  auto* const clip =
      static_cast<TClip*>(m_table->model()->data(index, TClipListModel::kClipPointerRole).value<void*>());
  std::vector<TClip*> const clips = montage->GetClips();
  return std::find(clips.begin(), clips.end(), clip) != clips.end() ? clip : nullptr;
}

// Must run while the table still has this montage's model: setModel replaces the selection model,
// and the old one could then no longer be reached through the table. Only connections to this
// window are cut.
void TClipListControl::Disconnect(TMontage& montage)
{
  TClipListModel* const model = montage.GetClipListModel();
  if (QItemSelectionModel* const selection = m_table->selectionModel())
    disconnect(selection, nullptr, this, nullptr);
  disconnect(model, nullptr, this, nullptr);
  disconnect(&montage, nullptr, this, nullptr);
}

void TClipListControl::_OnNewFocusedDocument(TDocument* oldDocument, TDocument* document)
{
  // Without an old document from the caller, as in the constructor, the montage shown so far is
  // the one to let go. Its scroll position is stored before the model changes.
  if (TMontage* const old = qobject_cast<TMontage*>(oldDocument ? oldDocument : m_shown.data()))
  {
    Disconnect(*old);
    m_topIndexMemory.StoreTopIndexForTable(old, m_table);
  }
  auto* const montage = qobject_cast<TMontage*>(document);
  // Changed before the model, because the slots that fire from here on ask GetShownMontage.
  m_shown = montage;
  if (!montage)
  {
    m_table->setModel(nullptr);
    return;
  }
  TClipListModel* const model = montage->GetClipListModel();
  m_table->setModel(model);
  model->_Reset();
  // Fetched only now, since setModel gives the table a new selection model; connections to an
  // earlier one would not carry over.
  QItemSelectionModel* const selection = m_table->selectionModel();
  connect(selection, &QItemSelectionModel::currentChanged, this, &TClipListControl::_CurrentChanged);
  connect(selection, &QItemSelectionModel::selectionChanged, this,
          &TClipListControl::_OnUpdatedSelectionModel);
  model->_UpdatedSourceSelection();
  connect(montage, &TMontage::SignalActiveClip, this, &TClipListControl::_EnsureVisibleSelection);
  connect(model, &TTableModel::SignalSorted, this, &TClipListControl::_EnsureVisibleSelection);
  // Comes last, as the rows must be in the table before a stored top row can be restored.
  m_topIndexMemory.SetTopIndexForTable(montage, m_table);
}

void TClipListControl::_CurrentChanged(QModelIndex const& current, QModelIndex const&)
{
  TMontage* const montage = GetShownMontage();
  if (!montage || !current.isValid())
    return;
  TClip* const clip = ClipOfIndex(current);
  // A valid row without a clip of this montage clears the clip selection instead of leaving the
  // former one standing.
  if (!clip)
  {
    montage->DeselectAllClips();
    return;
  }
  TClipListModel* const model = montage->GetClipListModel();
  // While this is above zero, _EnsureVisibleSelection returns at once, so focusing the clip does
  // not scroll the list under the user. A counter rather than a flag, so nested changes unwind
  // correctly; every path from here must reach the decrement.
  ++model->m_currentChangeDepth;
  if (!montage->GetOptions().m_ssc)
    montage->SetFocusedClip(clip, false);
  // The track area is moved only if it is not already following playback and no mouse button is
  // down. Stepping through rows with the arrow keys zooms or reveals; a change that arrives while
  // the button is still pressed does not.
  bool const followPlayback = MontagePreferences().scrollOnPlay != 0 && montage->IsBeingPlayed();
  if (!followPlayback && QApplication::mouseButtons() == Qt::NoButton)
  {
    if (ClipListSettings().autoZoom && TrackAreaHooks().zoomToClip)
      TrackAreaHooks().zoomToClip(*montage, *clip);
    if (ClipListSettings().autoVisible && TrackAreaHooks().revealClip)
      TrackAreaHooks().revealClip(*montage, *clip);
  }
  --model->m_currentChangeDepth;
}

void TClipListControl::_OnUpdatedSelectionModel(QItemSelection const&, QItemSelection const&)
{
  TMontage* const montage = GetShownMontage();
  if (!montage)
    return;
  TClipListModel* const model = montage->GetClipListModel();
  // These rows are being set from the montage's own selection; sending them back would start a
  // loop.
  if (model->IsCopyingSelectionIntoRows())
    return;
  ++model->m_listToMontageDepth;
  std::vector<int32_t> uids;
  QSet<int> rows;
  // A selected row reports an index for each of its columns, so only column 1 counts. With rows 2
  // and 5 selected, just (2,1) and (5,1) pass and two ids are collected. The set keeps a row from
  // counting twice.
  for (QModelIndex const& index : m_table->selectionModel()->selectedIndexes())
    if (index.column() == 1 && !rows.contains(index.row()))
    {
      rows.insert(index.row());
      if (TClip* const clip = ClipOfIndex(index))
        uids.push_back(clip->m_uid);
    }
  // Sent even when the list is empty, so that deselecting the last row reaches the montage too.
  montage->SelectClipsById(uids);
  --model->m_listToMontageDepth;
}

// The caller passes back the id it got earlier as the hint. For a clip with id 12, the query hint
// only returns "12"; the hint "12" during playback stops it; any other hint, or "12" with nothing
// playing, starts at the clip's start. Without a current clip the answer is an empty string.
QString TClipListControl::_Play(QString const& hint)
{
  TMontage* const montage = GetShownMontage();
  TClip* const clip = montage ? ClipOfIndex(m_table->currentIndex()) : nullptr;
  if (!clip)
    return {};
  QString const answer = QString::number(clip->m_uid);
  if (hint == ks_playbackQueryHint)
    return answer;
  if (hint == answer && DocumentTransport::IsPlaybackActive())
    DocumentTransport::StopPlayback();
  else if (auto const& play = GetPlayActionServices().play)
    play(montage, 4, clip->m_start);
  return answer;
}

void TClipListControl::_EnsureVisibleSelection()
{
  TMontage* const montage = GetShownMontage();
  if (!montage || !m_table->model() || montage->GetClipListModel()->m_currentChangeDepth > 0)
    return;
  TClip const* const focused = montage->GetFocusedClip(false);
  // The table can be sorted, so a clip's row does not follow from its place in the montage and is
  // searched for. Without a focused clip the loop does not start.
  for (int row = 0; focused && row < m_table->model()->rowCount(); ++row)
    if (ClipOfIndex(m_table->model()->index(row, 1)) == focused)
    {
      m_table->MakeRowVisible(row);
      return;
    }
}

void TClipListControl::_RowHeaderClicked(int section)
{
  TMontage* const montage = GetShownMontage();
  // A click with Alt held leaves the track area where it is.
  if (!montage || !m_table->model() || (QApplication::keyboardModifiers() & Qt::AltModifier))
    return;
  if (TClip* const clip = ClipOfIndex(m_table->model()->index(section, 1)))
    if (TrackAreaHooks().showClip)
      TrackAreaHooks().showClip(*montage, *clip);
}

void TClipListControl::_HeaderDoubleClicked(int) {}

void TClipListControl::_ActCustomizeClipListMenu()
{
  // The framework has no command bar customisation yet ("Command Bar Buttons"); nothing to offer.
}
