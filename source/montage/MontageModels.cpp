/*
 * Backs two Qt tables, one row per clip and one row per marker, and turns edits, clicks and drops
 * on their cells into calls on the montage. The models don't alter clips or markers themselves:
 * setData asks the montage, and OnNotification refreshes rows and cells when the montage reports a
 * change. Rows are plain pointers to the montage's objects, so they hold good just until a
 * removal, which must lead to a rebuild. Playback, icons and the view's selection come from hook
 * sets shared by all models of a kind, where a hook may be unset. Time edits of clips run through
 * BeginEdit, EditorValueChanged and EndEdit in that order, while depth counters hold back sorting
 * and selection echoes.
 */
#include "source/montage/MontageModels.h"

#include "platform/ambrel/ItemClickValues.h"
#include "platform/ambrel/TCommonFontSet.h"

#include "source/documents/WavePlayRequests.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/ClipOperations.h"
#include "source/montage/ClipUtilities.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TClip.h"
#include "source/montage/TClipMoveState.h"
#include "source/montage/TClipResizeState.h"
#include "source/montage/TMontage.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// The montage's notifications the list follows.
constexpr int kClipInserted = 4;
constexpr int kClipsRemoved = 5;
constexpr int kClipRenamed = 6;
constexpr int kClipCommented = 7;
constexpr int kClipsMovedOrResized = 23;
constexpr int kMontageDataChanged = 32;
constexpr int kClipSelectionChanged = 33;
constexpr int kActiveClipChanged = 54;
constexpr int kMontageFilledAnew = 97;
constexpr int kSubscribedEvents[] = {6, 7, 63, 65, 64, 32, 23, 4, 5, 33, 25, 26, 54, 97, 8, 45, 46, 47, 48};

constexpr int kActivateRole = 256;
constexpr int kClickRole = 257;
constexpr int kClickableRole = 260;

// One set of hooks serves all clip lists in the process, so SetWindowHooks replaces it for lists
// that already exist too. A hook may be empty, and calling an empty std::function throws, hence
// the test before each use.
TClipListWindowHooks& WindowHooks()
{
  static TClipListWindowHooks hooks;
  return hooks;
}

using TClipComparator = int (*)(TClip const&, TClip const&);

// Null for a column without an order of its own, such as the play column 0. IsSortedBy then
// answers true, so sort just records the column and leaves the rows in the montage's order.
TClipComparator ComparatorOf(int column)
{
  switch (column)
  {
  case 1:
    return CompareClipsByName;
  case 2:
    return CompareClipsByPosition;
  case 3:
    return CompareClipsByEnd;
  case 4:
    return CompareClipsByLength;
  case 5:
    return CompareClipsByComment;
  default:
    return nullptr;
  }
}

// Clips of media types 1 and 3 get empty End and Length cells in data.
bool HasEndAndLength(TClip const& clip)
{
  return clip.m_mediaType != 1 && clip.m_mediaType != 3;
}
} // namespace

// Keeps the clip's id and this process's id beside the pointer. A drop can then check that the
// pointer means something here and that the clip still exists, without reading through the pointer
// first.
TMontageDropableItem::TMontageDropableItem(TClip* clip, QObject* source)
    : TDropableItem(source, kClipKind, clip), m_uid(clip ? clip->m_uid : 0),
      m_processId(QCoreApplication::applicationPid())
{
  setText(MimeType());
  // The format is present with no bytes: it serves as a tag for hasFormat, while the clip itself
  // travels in the object.
  setData(MimeType(), QByteArray());
}

std::unique_ptr<TMimeData> TMontageDropableItem::Clone() const
{
  // Built from a null clip, the copy starts with id 0, so the id has to be carried over by hand,
  // or dropMimeData would look up the wrong clip.
  auto copy = std::make_unique<TMontageDropableItem>(nullptr);
  CopyInto(*copy);
  copy->m_uid = m_uid;
  copy->m_processId = m_processId;
  return copy;
}

bool TMontageDropableItem::IsFromThisProcess() const
{
  return m_processId == QCoreApplication::applicationPid();
}

// Subscribes but gathers no rows: the list stays empty until a rebuild, asked for directly or
// caused by a notification. A null montage is allowed and gives a list that stays empty.
TClipListModel::TClipListModel(TMontage* montage, QObject* parent)
    : TTableModel(parent), TEventSubscriber("TClipListModel"),
      m_ownSelectionModel(new QItemSelectionModel(this, this)), m_montage(montage)
{
  if (m_montage)
    for (int event : kSubscribedEvents)
      m_montage->Subscribe(nullptr, event, *this, true);
}

// The montage has to outlive the model, since it is called here. Without the unsubscribing it
// would go on notifying a deleted object.
TClipListModel::~TClipListModel()
{
  EndLiveStates();
  if (m_montage)
    m_montage->UnsubscribeAll(*this);
}

void TClipListModel::SetWindowHooks(TClipListWindowHooks hooks)
{
  WindowHooks() = std::move(hooks);
}

// Null for any row out of range, including the -1 of an invalid index; the callers rely on this
// instead of checking rows themselves.
TClip* TClipListModel::ClipAt(int row) const
{
  return row >= 0 && row < static_cast<int>(m_clips.size()) ? m_clips[static_cast<size_t>(row)] : nullptr;
}

int TClipListModel::RowOfClip(TClip const* clip) const
{
  auto const found = std::find(m_clips.begin(), m_clips.end(), clip);
  return found == m_clips.end() || !clip ? -1 : static_cast<int>(found - m_clips.begin());
}

int TClipListModel::rowCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : static_cast<int>(m_clips.size());
}

int TClipListModel::columnCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : kColumnCount;
}

// The offset between a frame in the montage and the time its ruler shows. Editors work in ruler
// time, so it is added on the way out and subtracted on the way in: with an origin of 1000, frame
// 500 is edited as 1500.
frame_t TClipListModel::TimeOrigin() const
{
  return m_montage ? m_montage->GetTimeRulerFormatRecord().originOffset : 0;
}

bool TClipListModel::IsActiveClip(TClip const* clip) const
{
  // The view's active clip is the montage's focused one; without a view no row is marked.
  return m_montage && m_montage->GetWindow() && clip && m_montage->GetFocusedClip(false) == clip;
}

// Finding a clip also proves that m_montage is set, since RebuildList fills the rows just when
// there is a montage. The cases below use it without a further test.
QVariant TClipListModel::data(QModelIndex const& index, int role) const
{
  TClip* const clip = index.isValid() ? ClipAt(index.row()) : nullptr;
  if (!clip)
    return {};
  int const column = index.column();
  switch (role)
  {
  case Qt::DisplayRole:
  case Qt::EditRole:
    switch (column)
    {
    case 1:
      return clip->m_name;
    case 2:
      return m_montage->FormatTime(clip->m_start);
    case 3:
      // m_end is the clip's last frame, not the one after it. A clip from 1000 to 1999 shows its
      // end at 2000 and a length of 1999 + 1 - 1000 = 1000 frames.
      return HasEndAndLength(*clip) ? m_montage->FormatTime(clip->m_end + 1) : QString();
    case 4:
      return HasEndAndLength(*clip)
                 ? m_montage->GetTimeRulerFormatRecord().LengthToString(clip->m_end + 1 - clip->m_start)
                 : QString();
    case 5:
      return clip->m_comment;
    default:
      return {};
    }
  case Qt::DecorationRole:
    if (column == 0 && WindowHooks().playSymbol)
      return WindowHooks().playSymbol();
    return {};
  case Qt::FontRole:
    if (IsActiveClip(clip))
      return TCommonFontSet::Font(8, 1);
    return {};
  case Qt::TextAlignmentRole:
    if (column >= 2 && column <= 4)
      return 0x82;
    return {};
  case Qt::ForegroundRole:
    if (!(flags(index) & Qt::ItemIsEnabled))
      return {};
    if (column == 2)
      return ThemeTextColor(1);
    if (column == 3)
      return ThemeTextColor(2);
    if (column == 4)
      return ThemeTextColor(7);
    return {};
  case kActivateRole:
    return column == 2 || column == 3;
  case kClickRole:
    return column == 0;
  case kClickableRole:
    return column == 0 || column == 2 || column == 3;
  case kClipPointerRole:
    return QVariant::fromValue(static_cast<void*>(clip));
  default:
    return {};
  }
}

QVariant TClipListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
    return TTableModel::headerData(section, orientation, role);
  switch (role)
  {
  case Qt::DecorationRole:
    if (section == 0 && WindowHooks().headerIcon)
      return WindowHooks().headerIcon();
    return TTableModel::headerData(section, orientation, role);
  case Qt::DisplayRole:
  {
    static char const* const titles[] = {"", "Name", "Start", "End", "Length", "Comment"};
    return section == 0 ? QString() : QCoreApplication::translate("UI", titles[section]);
  }
  case Qt::ToolTipRole:
  case Qt::WhatsThisRole:
    switch (section)
    {
    case 0:
      return QCoreApplication::translate("AudioMontage", "Play pre-roll / Play");
    case 1:
      return QCoreApplication::translate("AudioMontage", "Editable clip name");
    case 2:
      return QCoreApplication::translate("AudioMontage", "Clip start position.") + QLatin1Char(' ') +
             QCoreApplication::translate("AudioMontage", "Double-click to play from there.");
    case 3:
      return QCoreApplication::translate("AudioMontage", "Clip end position.") + QLatin1Char(' ') +
             QCoreApplication::translate("AudioMontage", "Double-click to play from there.");
    case 4:
      return QCoreApplication::translate("AudioMontage", "Clip length");
    default:
      return QCoreApplication::translate("AudioMontage", "Editable comment associated with the clip");
    }
  case Qt::TextAlignmentRole:
    if (section == 1 || section == 5)
      return int(Qt::AlignLeft);
    return TTableModel::headerData(section, orientation, role);
  default:
    return TTableModel::headerData(section, orientation, role);
  }
}

// An invalid index, the empty area below the rows, still accepts drops; dropMimeData then aims at
// the last clip. Name and comment are editable for their text, column 0 so that the view passes
// clicks on to setData.
Qt::ItemFlags TClipListModel::flags(QModelIndex const& index) const
{
  if (!ClipAt(index.row()) || !index.isValid())
    return Qt::ItemIsDropEnabled;
  Qt::ItemFlags result =
      Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
  int const column = index.column();
  if (column == 0 || column == 1 || column == 5)
    result |= Qt::ItemIsEditable;
  return result;
}

// Negative positions, as a pre-roll before an early clip gives, start at 0. The answer is true
// even with no play hook, so the click counts as handled.
bool TClipListModel::PlayFrom(frame_t position)
{
  if (auto const& play = WindowHooks().play)
    play(*m_montage, std::max<frame_t>(0, position));
  return true;
}

bool TClipListModel::setData(QModelIndex const& index, QVariant const& value, int role)
{
  TClip* const clip = index.isValid() ? ClipAt(index.row()) : nullptr;
  if (!clip)
    return false;
  // The montage may notify during the call and so reach Resort. While the depth is above zero the
  // rows keep their places, so the index being edited goes on meaning the same clip.
  ++m_setDataDepth;
  bool const done = SetClipData(*clip, index.column(), value, role);
  --m_setDataDepth;
  // A rename or comment that the list is sorted by moves its row once the edit is over.
  if (m_resortPending)
  {
    m_resortPending = false;
    Resort();
  }
  return done;
}

bool TClipListModel::SetClipData(TClip& clipRef, int column, QVariant const& value, int role)
{
  TClip* const clip = &clipRef;
  switch (role)
  {
  case kClickRole:
  {
    if (column != 0)
      return false;
    // A click in the left half of the cell starts earlier by the pre-roll, one in the right half
    // at the clip itself. With a start of 10000 and a pre-roll of 48000 the position is -38000,
    // which PlayFrom raises to 0.
    frame_t position = clip->m_start;
    if (IsClickInLeftHalfOfCell(value))
      position -= DocumentTransport::GetPreRollFrames(m_montage->m_sampleRate);
    return PlayFrom(position);
  }
  case Qt::EditRole:
    if (column == 1)
    {
      m_montage->RenameClip(*clip, value.toString());
      return true;
    }
    if (column == 5)
    {
      m_montage->SetClipComment(*clip, value.toString());
      return true;
    }
    return false;
  case kActivateRole:
  case kClickableRole:
    if (column == 0 || column == 2)
      return PlayFrom(clip->m_start);
    // Plays from the first frame after the clip, the same frame the End cell shows.
    if (column == 3)
      return PlayFrom(clip->m_end + 1);
    return false;
  case kRemoveRowRole:
    // Works on the montage's selection, not on the row of the index: the clip passed in plays no
    // part.
    m_montage->DeleteSelectedClips(true);
    return true;
  default:
    return false;
  }
}

// Compares neighbours only, which is enough for a whole ordered list. Equal neighbours count as in
// order in both directions, so a list of equal names needs no sorting and causes no layout change.
bool TClipListModel::IsSortedBy(int column, Qt::SortOrder order) const
{
  TClipComparator const compare = ComparatorOf(column);
  if (!compare)
    return true;
  for (size_t i = 1; i < m_clips.size(); ++i)
  {
    int const result = compare(*m_clips[i - 1], *m_clips[i]);
    if (order == Qt::AscendingOrder ? result > 0 : result < 0)
      return false;
  }
  return true;
}

// Reorders m_clips in place. Within a reset it stays silent, since Qt expects no layout signals
// between the start and the end of a reset; RebuildList sends SignalSorted itself afterwards.
void TClipListModel::sort(int column, Qt::SortOrder order)
{
  if (IsSettingData())
    return;
  if (IsSortedBy(column, order))
  {
    // The order is recorded even though nothing moves, because later notifications compare
    // m_sortColumn with the column that changed to decide whether to sort again.
    m_sortColumn = column;
    m_sortOrder = order;
    return;
  }
  bool const resetting = IsResetting();
  if (!resetting)
    emit layoutAboutToBeChanged();
  m_sortColumn = column;
  m_sortOrder = order;
  if (TClipComparator const compare = ComparatorOf(column))
    std::stable_sort(m_clips.begin(), m_clips.end(),
                     [compare, order](TClip const* a, TClip const* b)
                     {
                       // Both directions use a strict comparison, as std::stable_sort requires;
                       // answering true for equal clips would break it. Equal clips keep their
                       // earlier order whether the sort goes up or down.
                       int const result = compare(*a, *b);
                       return order == Qt::AscendingOrder ? result < 0 : result > 0;
                     });
  if (resetting)
    return;
  emit layoutChanged();
  emit SignalSorted(column);
  // The rows have moved, so the selection is set anew from the clips. With m_ssc set this must not
  // happen: _UpdatedSourceSelection would rebuild the list, which sorts again.
  if (!m_montage->GetOptions().m_ssc)
    _UpdatedSourceSelection();
}

// Gathers the clips afresh, just the selected ones when m_ssc is set, and sorts them inside the
// reset, so that a view never reads a half-filled or unsorted list. The sort also stores column
// and order for the next _Reset.
void TClipListModel::RebuildList(int column, Qt::SortOrder order)
{
  if (!m_montage)
    return;
  BeginResetModel();
  UpdatePregaps();
  m_clips.clear();
  std::vector<TClip*> const clips = m_montage->GetClips();
  m_clips.reserve(clips.size());
  bool const onlySelected = m_montage->GetOptions().m_ssc;
  for (TClip* clip : clips)
    if (!onlySelected || clip->IsSelected())
      m_clips.push_back(clip);
  sort(column, order);
  EndResetModel();
  emit SignalSorted(column);
  // Skipped with m_ssc, since _UpdatedSourceSelection answers that option by calling _Reset, which
  // would lead straight back here.
  if (!onlySelected)
    _UpdatedSourceSelection();
}

void TClipListModel::UpdatePregaps()
{
  if (m_montage)
    m_montage->ComputeClipGaps(GlobalMontageOptions().showPregapsGlobally);
}

void TClipListModel::_Reset()
{
  RebuildList(m_sortColumn, m_sortOrder);
}

void TClipListModel::Resort()
{
  // Not during setData: setData sorts when it is done.
  if (IsSettingData())
    m_resortPending = true;
  else if (!IsSortedBy(m_sortColumn, m_sortOrder))
    sort(m_sortColumn, m_sortOrder);
  // Sent even when the sort was put off or not needed, because the changed text still has to be
  // redrawn.
  _NotifyAllDataChanged();
}

// Gives the selection of the view showing this list, or the model's own when no hook supplies one,
// so the result is not null. Both outputs are cleared first: a null proxy tells the caller that
// view rows and source rows are the same.
QItemSelectionModel* TClipListModel::GetSelectionModel(QSortFilterProxyModel** proxy,
                                                       QAbstractItemView** view)
{
  if (proxy)
    *proxy = nullptr;
  if (view)
    *view = nullptr;
  if (auto const& selection = WindowHooks().selection)
    if (QItemSelectionModel* model = selection(*this, proxy, view))
      return model;
  return m_ownSelectionModel;
}

// Copies the montage's clip selection into the view. It does nothing while m_listToMontageDepth is
// above zero, so that a change on its way from the list to the montage isn't overwritten halfway,
// nor without a window.
void TClipListModel::_UpdatedSourceSelection()
{
  if (m_listToMontageDepth > 0 || !m_montage || !m_montage->GetWindow())
    return;
  ++m_montageToListDepth;
  if (m_montage->GetOptions().m_ssc)
  {
    // With m_ssc the selection decides which rows exist at all, so a new selection means a new
    // list. The counter has to be lowered on this early way out as well.
    _Reset();
    --m_montageToListDepth;
    return;
  }
  QSortFilterProxyModel* proxy = nullptr;
  QItemSelectionModel* const selection = GetSelectionModel(&proxy, nullptr);
  // Read before clear(), which drops the current index along with the selection.
  QModelIndex const oldCurrent = selection->currentIndex();
  int const oldRow = proxy && oldCurrent.isValid() ? proxy->mapToSource(oldCurrent).row() : oldCurrent.row();
  selection->clear();
  QModelIndex candidate;
  for (int row = 0; row < static_cast<int>(m_clips.size()); ++row)
  {
    if (!m_clips[static_cast<size_t>(row)]->IsSelected())
      continue;
    QModelIndex const first = proxy ? proxy->mapFromSource(index(row, 0)) : index(row, 0);
    selection->select(first, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The first selected row becomes the candidate, and the old current row replaces it if it is
    // selected too. With rows 2, 5 and 7 selected and 5 current before, the candidate goes from 2
    // to 5 and 7 leaves it alone. A row the proxy filters out maps to an invalid index, so the
    // next selected row gets its chance.
    if (oldCurrent.isValid() && (!candidate.isValid() || row == oldRow))
    {
      QModelIndex const cell = index(row, oldCurrent.column());
      candidate = proxy ? proxy->mapFromSource(cell) : cell;
    }
  }
  if (candidate.isValid())
    selection->setCurrentIndex(candidate, QItemSelectionModel::Current);
  --m_montageToListDepth;
}

void TClipListModel::EndLiveStates()
{
  m_moveState.reset();
  m_resizeState.reset();
}

// Chooses the smallest update that fits: a rebuild when the set of clips changes, a sort when the
// changed value is what the list is sorted by, and otherwise a redraw.
void TClipListModel::OnNotification(int event, long, double, void* data, TEventPublisher*, int)
{
  switch (event)
  {
  case kClipsRemoved:
  case kMontageFilledAnew:
    // The states hold clips that may be gone now.
    EndLiveStates();
    _Reset();
    break;
  case kClipInserted:
    _Reset();
    break;
  case kClipRenamed:
  case kClipCommented:
  {
    int const column = event == kClipRenamed ? 1 : 5;
    if (m_sortColumn == column)
    {
      UpdatePregaps();
      Resort();
    }
    else if (!m_clips.empty())
      emit dataChanged(index(0, column), index(static_cast<int>(m_clips.size()) - 1, column));
    break;
  }
  case kClipsMovedOrResized:
    UpdatePregaps();
    // Start, End and Length all depend on where the clip lies, so a move can upset the order of
    // each of these columns; names and comments are not affected.
    if (m_sortColumn >= 2 && m_sortColumn <= 4)
      Resort();
    else
      _NotifyAllDataChanged();
    break;
  case kMontageDataChanged:
    _NotifyAllDataChanged();
    break;
  case kClipSelectionChanged:
    if (m_currentChangeDepth == 0)
      _UpdatedSourceSelection();
    break;
  case kActiveClipChanged:
  {
    // The event may carry the clip; if it doesn't, the montage's focused clip is taken. The row is
    // -1 for a clip the list doesn't hold, for example an unselected one while m_ssc is set.
    int const row =
        RowOfClip(static_cast<TClip*>(data) ? static_cast<TClip*>(data) : m_montage->GetFocusedClip(false));
    if (row < 0)
      break;
    QAbstractItemView* view = nullptr;
    QSortFilterProxyModel* proxy = nullptr;
    QItemSelectionModel* const selection = GetSelectionModel(&proxy, &view);
    // Moving the current cell under an open editor would disturb the typing. Leaving is fine here
    // because the depth counter has not been raised yet.
    if (!view || (WindowHooks().isEditing && WindowHooks().isEditing(view)))
      break;
    ++m_montageToListDepth;
    if (m_currentChangeDepth == 0)
    {
      QModelIndex const current = selection->currentIndex();
      QModelIndex const cell = index(row, current.isValid() ? current.column() : 1);
      // The current cell follows the montage here, so its signals are held back, or listeners
      // would take it for a choice made by the user. NoUpdate leaves the selected rows as they
      // are.
      QSignalBlocker const blocker(selection);
      selection->setCurrentIndex(proxy ? proxy->mapFromSource(cell) : cell, QItemSelectionModel::NoUpdate);
    }
    // Redraws the names in all rows, not just in the new one, because the row that was active
    // before must lose its special font as well and is not known here.
    if (!m_clips.empty())
      emit dataChanged(index(0, 1), index(static_cast<int>(m_clips.size()) - 1, 1));
    --m_montageToListDepth;
    break;
  }
  default:
    break;
  }
}

// Starts a time edit: selects the clip if needed, remembers its place and builds the state that
// moves the clip (Start) or its edge (End, Length). value receives the number the editor begins
// with, in frames. False for other columns, which are edited as plain text or not at all.
bool TClipListModel::BeginEdit(QObject*, QModelIndex const& index, qint64* value)
{
  TClip* const clip = index.isValid() ? ClipAt(index.row()) : nullptr;
  if (!clip)
    return false;
  // A state left from an earlier edit belongs to another clip or place and must not receive the
  // new editor's values.
  EndLiveStates();
  m_editedIndex = index;
  // Comes before the states are built, and EditorValueChanged ignores a clip that isn't selected.
  // With m_ssc the rows shown are the selected clips already, and a change of selection would
  // rebuild the list during the edit.
  if (!clip->IsSelected() && !m_montage->GetOptions().m_ssc)
    m_montage->SelectClip(clip, false, false, false);
  int const column = index.column();
  if (column < 2 || column > 4)
    return false;
  m_savedStart = clip->m_start;
  m_savedEnd = clip->m_end;
  frame_t const origin = TimeOrigin();
  frame_t current = 0;
  TGlobalMontageOptions const& options = GlobalMontageOptions();
  if (column == 2)
  {
    m_moveState = std::make_unique<TClipMoveState>(*m_montage, m_montage->GetWindow(), *clip, 3,
                                                   options.snapXFadeToWaveform, options.snapXFadeToWaveformEx,
                                                   options.snapXFade, false, false);
    current = origin + m_savedStart;
  }
  else
  {
    m_resizeState =
        std::make_unique<TClipResizeState>(*m_montage, m_montage->GetWindow(), *clip, 10, 3, false, true);
    // End is edited as the last frame in ruler time, Length as a count of frames. With origin 0, a
    // clip from 1000 to 1999 starts with 1999 in the End editor and 1000 in the Length editor.
    current = column == 3 ? origin + m_savedEnd : m_savedEnd + 1 - m_savedStart;
  }
  if (value)
    *value = current;
  return true;
}

// Follows the editor live. Offsets are measured from the place saved by BeginEdit, not from the
// clip's present one, so a run of values doesn't add up: 1100 and then 1200 for a start of 1000
// gives offsets 100 and 200, not 300 together.
void TClipListModel::EditorValueChanged(double value)
{
  TClip* const clip = m_editedIndex.isValid() ? ClipAt(m_editedIndex.row()) : nullptr;
  if (!clip || !clip->IsSelected())
    return;
  auto const v = static_cast<frame_t>(value);
  int const column = m_editedIndex.column();
  if (column == 2 && m_moveState)
  {
    frame_t offset = v - m_savedStart - TimeOrigin();
    m_moveState->ConstrainOffset(offset);
    m_moveState->MoveTo(offset);
  }
  else if ((column == 3 || column == 4) && m_resizeState)
  {
    // Both columns come down to the same shift of the clip's end. For a clip from 1000 to 1999 at
    // origin 0, an end of 2099 gives 2099 - 1999 = 100, and a length of 1100 gives 1100 - 1000 =
    // 100.
    frame_t offset = column == 3 ? v - (m_savedEnd + TimeOrigin()) : v - (m_savedEnd - m_savedStart + 1);
    m_resizeState->ClampOffset(offset, -1);
    m_resizeState->MoveEdgeTo(offset);
  }
}

void TClipListModel::EndEdit()
{
  // Cleared first, so that a late value from the editor finds no clip in EditorValueChanged and is
  // dropped.
  m_editedIndex = QPersistentModelIndex();
  // The edit is one undo step; the states end with it, so that none keeps a clip a later delete or
  // undo frees.
  if (m_moveState)
    m_moveState->AdjustOffset(0);
  if (m_resizeState)
    m_resizeState->Commit(0, "TClipListModel");
  EndLiveStates();
}

QStringList TClipListModel::mimeTypes() const
{
  return {TMontageDropableItem::MimeType()};
}

// Carries the clip of the first index alone, however many are dragged. By Qt's convention the new
// object belongs to the caller; null means there is nothing to drag.
QMimeData* TClipListModel::mimeData(QModelIndexList const& indexes) const
{
  TClip* const clip = indexes.isEmpty() ? nullptr : ClipAt(indexes.first().row());
  return clip ? new TMontageDropableItem(clip) : nullptr;
}

bool TClipListModel::dropMimeData(QMimeData const* data, Qt::DropAction action, int row, int,
                                  QModelIndex const& parent)
{
  // Qt passes a drop onto a row as its parent and a drop between rows as row itself. In the empty
  // area row is -1, so ClipAt finds nothing and the last clip becomes the target.
  if (parent.isValid())
    row = parent.row();
  auto const* item = qobject_cast<TMontageDropableItem const*>(data);
  if (!item || !data->hasFormat(TMontageDropableItem::MimeType()) || action != Qt::MoveAction ||
      !item->GetClip() || !item->IsFromThisProcess() || m_clips.empty())
    return false;
  // Only a clip this montage still holds, found by its id, may move; a row of another montage's
  // list, or of a clip deleted during the drag, does nothing.
  TClip* const dragged = m_montage->FindClipById(item->GetClipUid());
  // Compares the pointers without reading through the dragged one, which may be stale; the clip
  // used from here on is the one the montage returned.
  if (!dragged || dragged != item->GetClip())
    return false;
  TClip* target = ClipAt(row);
  if (!target)
    target = m_clips.back();
  // A drop on the dragged clip itself, or on another selected one, asks for no move.
  if (target == dragged || target->IsSelected())
    return false;
  TBlockReorder reorder;
  if (m_montage->PrepareClipReorder(*target, 0, reorder) == 0)
    return false;
  m_montage->ApplyBlockReorder(reorder);
  m_montage->MoveClips(reorder.positions, nullptr, -1, false);
  // False even after a move that worked. In Qt's own views an accepted move makes the source
  // remove the dragged rows, but here the montage has already put the clips in place and its
  // notifications update the list.
  return false;
}

Qt::DropActions TClipListModel::supportedDragActions() const
{
  return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions TClipListModel::supportedDropActions() const
{
  return Qt::MoveAction;
}

// ---- the marker list ----

namespace
{
constexpr int kMarkerMoved = 14;
constexpr int kMarkerAdded = 15;
constexpr int kMarkerDeleted = 16;
constexpr int kMarkersRemoved = 17;
constexpr int kMarkerRenamed = 18;
constexpr int kMarkerBindingChanged = 20;
constexpr int kMarkerTypeChanged = 21;
constexpr int kMarkerSelectionChanged = 44;
constexpr int kMarkerEvents[] = {32, 15, 16, 17, 14, 18, 19, 21, 22, 6, 20, 44, 97};
constexpr int kDeleteCode = 31;

TMarkerListWindowHooks& MarkerWindowHooks()
{
  static TMarkerListWindowHooks hooks;
  return hooks;
}

// A negative result puts a first, so types rise from top to bottom in ascending order.
int CompareMarkerTypes(TMarker const& a, TMarker const& b)
{
  return a.GetType() - b.GetType();
}

int CompareMarkerNames(TMarker const& a, TMarker const& b)
{
  return a.GetName().compare(b.GetName(), Qt::CaseInsensitive);
}

// Equal positions: the higher type first.
int CompareMarkerPositions(TMarker const& a, TMarker const& b)
{
  // Compared rather than subtracted, because the distance between two frames may not fit the int
  // that is returned.
  if (a.GetPosition() != b.GetPosition())
    return a.GetPosition() < b.GetPosition() ? -1 : 1;
  return b.GetType() - a.GetType();
}

// Bound markers first, by clip name, then position; unbound ones by position.
int CompareMarkerClips(TMarker const& a, TMarker const& b)
{
  TClip const* const ca = a.GetClip();
  TClip const* const cb = b.GetClip();
  // True when just one of the two is bound. Past this test either both have a clip or neither has,
  // so checking ca alone is enough before reading both names.
  if (!ca != !cb)
    return ca ? -1 : 1;
  if (ca)
    if (int const byName = ca->GetDisplayName().compare(cb->GetDisplayName(), Qt::CaseInsensitive))
      return byName;
  return a.GetPosition() < b.GetPosition() ? -1 : a.GetPosition() > b.GetPosition() ? 1 : 0;
}

using TMarkerComparator = int (*)(TMarker const&, TMarker const&);

// Null for the columns that count as in order whatever their contents.
TMarkerComparator MarkerComparatorOf(int column)
{
  switch (column)
  {
  case 1:
    return CompareMarkerTypes;
  case 2:
    return CompareMarkerNames;
  case 3:
    return CompareMarkerPositions;
  case 5:
    return CompareMarkerClips;
  default:
    return nullptr;
  }
}
} // namespace

// Gathers nothing yet; the rows come with the first Refresh. The model is the parent of its own
// selection model, so Qt deletes that with it.
TMarkerListModel::TMarkerListModel(TMontage* montage, QObject* parent)
    : TTableModel(parent), TEventSubscriber("TMarkerListModel"),
      m_ownSelectionModel(new QItemSelectionModel(this, this)), m_montage(montage)
{
  if (m_montage)
    for (int event : kMarkerEvents)
      m_montage->Subscribe(nullptr, event, *this, true);
}

TMarkerListModel::~TMarkerListModel()
{
  if (m_montage)
    m_montage->UnsubscribeAll(*this);
}

void TMarkerListModel::SetWindowHooks(TMarkerListWindowHooks hooks)
{
  MarkerWindowHooks() = std::move(hooks);
}

TMarker* TMarkerListModel::MarkerAt(int row) const
{
  return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row)] : nullptr;
}

int TMarkerListModel::rowCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TMarkerListModel::columnCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : kColumnCount;
}

frame_t TMarkerListModel::TimeOrigin() const
{
  return m_montage ? m_montage->GetTimeRulerFormatRecord().originOffset : 0;
}

// Collects the markers whose type is visible at present. The pointers stay the montage's property,
// which is why adding, deleting and refilling all lead back here through Refresh.
void TMarkerListModel::GatherRows()
{
  m_rows.clear();
  if (!m_montage)
    return;
  TMontageMarkerSequence const& markers = m_montage->GetMontageMarkers();
  m_rows.reserve(size_t(markers.GetCount()));
  for (TMarker* marker : markers)
    if (markers.IsVisibleType(marker->GetType()))
      m_rows.push_back(marker);
}

void TMarkerListModel::Refresh(int column, Qt::SortOrder order)
{
  BeginResetModel();
  GatherRows();
  SortRows(column, int(order));
  EndResetModel();
  emit SignalSorted(m_sortColumn);
}

// Sorts the rows and records column and order, without any signal; the callers put it inside a
// reset or between layout signals.
void TMarkerListModel::SortRows(int column, int order)
{
  m_sortColumn = column;
  m_sortOrder = order;
  TMarkerComparator const compare = MarkerComparatorOf(column);
  if (!compare || m_rows.size() < 2)
    return;
  // The second pointer is the last row itself, not one past it as in the standard library. The
  // size test above is needed for this: with no rows, size() - 1 would wrap around.
  QuickSortMarkers(m_rows.data(), m_rows.data() + m_rows.size() - 1, compare, order == Qt::DescendingOrder);
}

bool TMarkerListModel::IsInOrder(int column, Qt::SortOrder order) const
{
  TMarkerComparator const compare = MarkerComparatorOf(column);
  if (!compare)
    return true;
  // Turns the comparison round for descending order. If a pair compares as 1, ascending order
  // fails with 1 > 0, while descending order gives -1 and passes.
  int const sign = order == Qt::DescendingOrder ? -1 : 1;
  for (size_t i = 1; i < m_rows.size(); ++i)
    if (sign * compare(*m_rows[i - 1], *m_rows[i]) > 0)
      return false;
  return true;
}

void TMarkerListModel::sort(int column, Qt::SortOrder order)
{
  if (IsSettingData() || IsInOrder(column, order))
    return;
  if (!IsResetting())
    emit layoutAboutToBeChanged();
  SortRows(column, int(order));
  emit layoutChanged();
  emit SignalSorted(column);
}

// Called when the contents of one column have changed. If the rows are sorted by it, they are
// sorted again and everything is redrawn, since any row may have moved; otherwise redrawing the
// column is enough.
void TMarkerListModel::RefreshColumn(int column)
{
  if (m_sortColumn == column)
  {
    sort(column, Qt::SortOrder(m_sortOrder));
    _NotifyAllDataChanged();
  }
  else if (!m_rows.empty())
    emit dataChanged(index(0, column), index(static_cast<int>(m_rows.size()) - 1, column));
}

QVariant TMarkerListModel::data(QModelIndex const& index, int role) const
{
  TMarker const* const marker = index.isValid() ? MarkerAt(index.row()) : nullptr;
  if (!marker)
    return {};
  int const column = index.column();
  TMarkerListWindowHooks const& hooks = MarkerWindowHooks();
  TClip const* const clip = marker->GetClip();
  switch (role)
  {
  case Qt::DisplayRole:
    switch (column)
    {
    case 2:
      return marker->GetName();
    case 3:
      return m_montage->FormatTime(marker->GetPosition());
    case 4:
      // The length runs from this marker to the one that closes it, so markers at 1000 and 5000
      // give 4000 frames. No 1 is added, unlike for clips, because both ends are positions. A
      // marker without a closing partner shows nothing.
      if (TMarker const* end = m_montage->GetMontageMarkers().FindClosingMarker(*marker))
        return m_montage->GetTimeRulerFormatRecord().LengthToString(end->GetPosition() -
                                                                    marker->GetPosition());
      return QString();
    case 5:
      return clip ? clip->GetDisplayName() : QString();
    case 6:
      return clip ? m_montage->GetTimeRulerFormatRecord().LengthToString(marker->GetClipOffset()) : QString();
    default:
      return {};
    }
  case Qt::EditRole:
    if (column == 2)
      return marker->GetName();
    // A double, as the editor and the bounds below use; whole frames stay exact in it up to 2^53.
    // MoveFromValue takes the ruler origin off again.
    if (column == 3)
      return double(marker->GetPosition() + TimeOrigin());
    if (column == 6 && clip)
      return double(marker->GetClipOffset());
    return {};
  case Qt::DecorationRole:
    if (column == 0 && hooks.playSymbol)
      return hooks.playSymbol();
    if (column == 1 && hooks.typeIcon)
      return hooks.typeIcon(marker->GetType());
    if (column == 4 && hooks.typeIcon)
      if (TMarker const* end = m_montage->GetMontageMarkers().FindClosingMarker(*marker))
        return hooks.typeIcon(end->GetType());
    if (column == 6 && clip && hooks.bindingSymbol)
      return hooks.bindingSymbol(marker->GetClipReferenceKind());
    return {};
  case Qt::TextAlignmentRole:
    if (column == 3 || column == 6)
      return 0x82;
    return {};
  case Qt::ForegroundRole:
    if (column == 3)
      return ThemeTextColor(1);
    if (column == 4)
      return ThemeTextColor(7);
    return {};
  case kClickRole:
  case kClickableRole:
    return column == 0 || column == 1 || column == 4;
  case kLowestValueRole:
    if (column == 3)
      return double(TimeOrigin());
    // The lowest offset is minus the clip's start: -5000 for a clip at 5000. From a start of 2^31
    // on, INT_MIN is used, so the bound stays within an int. MoveFromValue repeats this limit, and
    // the two must stay alike.
    if (column == 6 && clip)
      return clip->m_start >= (frame_t(1) << 31) ? double(INT_MIN) : double(-clip->m_start);
    return {};
  case kHighestValueRole:
    if (column == 3)
      return double(m_montage->GetLengthWithMargin() + TimeOrigin());
    if (column == 6 && clip)
      return double(INT_MAX - 1);
    return {};
  case kOriginRole:
    if (column == 3)
      return double(TimeOrigin());
    return {};
  default:
    return {};
  }
}

// Turns a typed number into a position in the montage: a ruler time when offset is false,
// otherwise a distance from the bound clip's reference point. False when the number is unusable,
// the clip is missing or the montage refuses the move.
bool TMarkerListModel::MoveFromValue(TMarker const& marker, QVariant const& value, bool offset)
{
  bool isDouble = false;
  double const given = value.toDouble(&isDouble);
  // A pasted cell or the remote control may bring anything: what no frame can be is refused.
  if (!isDouble || !std::isfinite(given))
    return false;
  frame_t position = 0;
  if (!offset)
    position =
        frame_t(std::clamp(given - double(TimeOrigin()), 0.0, double(m_montage->GetLengthWithMargin())));
  else
  {
    TClip const* const clip = marker.GetClip();
    if (!clip)
      return false;
    // Kept to the editor's bounds.
    double const lowest = clip->m_start >= (frame_t(1) << 31) ? double(INT_MIN) : double(-clip->m_start);
    frame_t const entered = frame_t(std::clamp(given, lowest, double(INT_MAX - 1)));
    int const kind = marker.GetClipReferenceKind();
    // The binding's kind picks the point of the clip that the offset counts from. With that point
    // at 5000, an entry of -200 puts the marker at 4800.
    position =
        TMarker::GetClipReferencePoint(kind, clip->m_start, clip->m_end, clip->m_sourceStart) + entered;
  }
  return m_montage->MoveMarker(marker.GetId(), position, false);
}

// Handles the clickable cells: 0 plays, 1 opens the type menu, 4 shows the range up to the closing
// marker. False means that nothing was done.
bool TMarkerListModel::Click(int row, int column, QVariant const& value)
{
  TMarker* const marker = MarkerAt(row);
  if (!marker)
    return false;
  TMarkerListWindowHooks const& hooks = MarkerWindowHooks();
  if (column == 0)
  {
    frame_t position = marker->GetPosition();
    if (IsClickInLeftHalfOfCell(value))
      position =
          std::max<frame_t>(0, position - DocumentTransport::GetPreRollFrames(m_montage->m_sampleRate));
    if (hooks.play)
      hooks.play(*m_montage, position);
    return true;
  }
  if (column == 1)
  {
    // Without a menu hook the code is -1, which the range test below turns down like any other
    // value that is no marker type.
    int const code = hooks.typeMenu ? hooks.typeMenu(*this, row) : -1;
    // Tested before the range check, which reads the code as a marker type; deleting is a command
    // of the menu and not a type.
    if (code == kDeleteCode)
    {
      std::vector<int32_t> ids{marker->GetId()};
      // A paired marker takes its partner along in the same call, so that no half of a pair is
      // left behind.
      if (TMarker const* partner = m_montage->GetMontageMarkers().FindPartner(*marker, false, false))
        ids.push_back(partner->GetId());
      return m_montage->DeleteMarkers(ids);
    }
    if (code < 0 || code >= EMarkerTypeCount || code == marker->GetType())
      return false;
    m_montage->ChangeMarkerType(marker->GetId(), code);
    return true;
  }
  if (column == 4)
  {
    TMarker const* const end = m_montage->GetMontageMarkers().FindClosingMarker(*marker);
    if (!end || !hooks.showRange)
      return false;
    // The range stops one frame before the closing marker: markers at 1000 and 5000 show 1000 to
    // 4999.
    hooks.showRange(*m_montage, marker->GetPosition(), end->GetPosition() - 1);
    return true;
  }
  return false;
}

// Deleting works on the selection through its hook, clicks go to Click, and just the text and
// number edits below count as setting data. The answer says whether the montage really changed.
bool TMarkerListModel::setData(QModelIndex const& index, QVariant const& value, int role)
{
  TMarker* const marker = index.isValid() ? MarkerAt(index.row()) : nullptr;
  if (!marker)
    return false;
  if (role == kRemoveRowRole)
  {
    if (auto const& remove = MarkerWindowHooks().deleteSelected)
      remove(*m_montage);
    return false;
  }
  if (role == kClickRole || role == kClickableRole)
    return Click(index.row(), index.column(), value);
  if (role != Qt::EditRole)
    return false;
  // Notifications that arrive during the edit may call sort, which leaves the rows alone while
  // this is raised. The index then still points to the marker being edited.
  ++m_setDataDepth;
  bool changed = false;
  switch (index.column())
  {
  case 2:
    changed = m_montage->RenameMarker(marker->GetId(), value.toString());
    break;
  case 3:
    changed = MoveFromValue(*marker, value, false);
    break;
  case 6:
    changed = MoveFromValue(*marker, value, true);
    break;
  default:
    break;
  }
  --m_setDataDepth;
  return changed;
}

QVariant TMarkerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
    return TTableModel::headerData(section, orientation, role);
  if (role == Qt::DecorationRole && section == 0 && MarkerWindowHooks().headerIcon)
    return MarkerWindowHooks().headerIcon();
  if (role == Qt::DisplayRole)
  {
    switch (section)
    {
    case 2:
      return QCoreApplication::translate("Markers", "Name");
    case 3:
      return QCoreApplication::translate("Markers", "Time");
    case 4:
      return QCoreApplication::translate("Markers", "Length");
    case 5:
      return QCoreApplication::translate("AudioMontage", "Clip Reference");
    case 6:
      return QCoreApplication::translate("AudioMontage", "Offset");
    default:
      return QString();
    }
  }
  if (role == Qt::TextAlignmentRole && section == 2)
    return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TMarkerListModel::flags(QModelIndex const& index) const
{
  TMarker const* const marker = index.isValid() ? MarkerAt(index.row()) : nullptr;
  if (!marker)
    return Qt::NoItemFlags;
  int const column = index.column();
  // The clip's name is shown for information: the cell can be selected but is not enabled, so it
  // can't be edited here.
  if (column == 5)
    return Qt::ItemIsSelectable;
  Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  // An offset means something just for a marker bound to a clip; MoveFromValue turns down the
  // others as well.
  if (column == 2 || column == 3 || (column == 6 && marker->GetClip()))
    result |= Qt::ItemIsEditable;
  return result;
}

QItemSelectionModel* TMarkerListModel::GetSelectionModel(QSortFilterProxyModel** proxy,
                                                         QAbstractItemView** view)
{
  if (proxy)
    *proxy = nullptr;
  if (view)
    *view = nullptr;
  if (auto const& selection = MarkerWindowHooks().selection)
    if (QItemSelectionModel* model = selection(*this, proxy, view))
      return model;
  return m_ownSelectionModel;
}

void TMarkerListModel::OnNotification(int event, long, double, void*, TEventPublisher*, int)
{
  switch (event)
  {
  case kMarkerAdded:
  case kMarkerDeleted:
  case kMarkersRemoved:
  case kMontageFilledAnew:
    Refresh();
    break;
  case kMarkerMoved:
    // Moving one marker can change the cells of others: the Length of an opening marker depends on
    // where its closing one lies. Whole columns are therefore refreshed, not single rows.
    RefreshColumn(3);
    RefreshColumn(4);
    RefreshColumn(6);
    break;
  case kMarkerRenamed:
    RefreshColumn(2);
    break;
  case kMarkerTypeChanged:
    RefreshColumn(1);
    // A new type can make or break a pair, which changes the Length cell and its icon.
    RefreshColumn(4);
    break;
  case kClipRenamed:
  case kMarkerBindingChanged:
    // The Clip Reference column shows and sorts by the clip's name, so renaming a clip matters
    // here as much as a new binding.
    RefreshColumn(5);
    RefreshColumn(6);
    break;
  case kMontageDataChanged:
    _NotifyAllDataChanged();
    break;
  case kMarkerSelectionChanged:
    // Passed on as a signal: unlike the clip list, this model doesn't set the view's selection
    // itself.
    emit SignalMarkerSelection();
    break;
  default:
    break;
  }
}
