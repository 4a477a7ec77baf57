#include "source/montage/MontageModels.h"

#include "platform/ambrel/ItemClickValues.h"
#include "platform/ambrel/TCommonFontSet.h"

#include "source/documents/WavePlayRequests.h"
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

TMarkerListModel::TMarkerListModel(TMontage* montage, QObject* parent)
    : QAbstractTableModel(parent), m_montage(montage)
{
}

int TMarkerListModel::rowCount(QModelIndex const& parent) const
{
  // The montage keeps no markers yet.
  (void)parent;
  return 0;
}

int TMarkerListModel::columnCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TMarkerListModel::data(QModelIndex const&, int) const
{
  return {};
}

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

TClipListWindowHooks& WindowHooks()
{
  static TClipListWindowHooks hooks;
  return hooks;
}

using TClipComparator = int (*)(TClip const&, TClip const&);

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

bool HasEndAndLength(TClip const& clip)
{
  return clip.m_mediaType != 1 && clip.m_mediaType != 3;
}
} // namespace

TMontageDropableItem::TMontageDropableItem(TClip* clip)
    : m_clip(clip), m_uid(clip ? clip->m_uid : 0), m_processId(QCoreApplication::applicationPid())
{
  setText(MimeType());
  setData(MimeType(), QByteArray());
}

bool TMontageDropableItem::IsFromThisProcess() const
{
  return m_processId == QCoreApplication::applicationPid();
}

TClipListModel::TClipListModel(TMontage* montage, QObject* parent)
    : TTableModel(parent), TEventSubscriber("TClipListModel"),
      m_ownSelectionModel(new QItemSelectionModel(this, this)), m_montage(montage)
{
  if (m_montage)
    for (int event : kSubscribedEvents)
      m_montage->Subscribe(nullptr, event, *this, true);
}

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

TClipListWindowHooks const& TClipListModel::GetWindowHooks()
{
  return WindowHooks();
}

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

frame_t TClipListModel::TimeOrigin() const
{
  return m_montage ? m_montage->GetTimeRulerFormatRecord().originOffset : 0;
}

bool TClipListModel::IsActiveClip(TClip const* clip) const
{
  // The view's active clip is the montage's focused one; without a view no row is marked.
  return m_montage && m_montage->GetWindow() && clip && m_montage->GetFocusedClip(false) == clip;
}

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
    if (column == 3)
      return PlayFrom(clip->m_end + 1);
    return false;
  case kRemoveRowRole:
    m_montage->DeleteSelectedClips(true);
    return true;
  default:
    return false;
  }
}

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

void TClipListModel::sort(int column, Qt::SortOrder order)
{
  if (IsSettingData())
    return;
  if (IsSortedBy(column, order))
  {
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
                       int const result = compare(*a, *b);
                       return order == Qt::AscendingOrder ? result < 0 : result > 0;
                     });
  if (resetting)
    return;
  emit layoutChanged();
  emit SignalSorted(column);
  if (!m_montage->GetOptions().m_ssc)
    _UpdatedSourceSelection();
}

void TClipListModel::RebuildList(int column, Qt::SortOrder order)
{
  if (!m_montage)
    return;
  BeginResetModel();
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
  if (!onlySelected)
    _UpdatedSourceSelection();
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
  NotifyAllDataChanged();
}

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

void TClipListModel::_UpdatedSourceSelection()
{
  if (m_listToMontageDepth > 0 || !m_montage || !m_montage->GetWindow())
    return;
  ++m_montageToListDepth;
  if (m_montage->GetOptions().m_ssc)
  {
    _Reset();
    --m_montageToListDepth;
    return;
  }
  QSortFilterProxyModel* proxy = nullptr;
  QItemSelectionModel* const selection = GetSelectionModel(&proxy, nullptr);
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
      Resort();
    else if (!m_clips.empty())
      emit dataChanged(index(0, column), index(static_cast<int>(m_clips.size()) - 1, column));
    break;
  }
  case kClipsMovedOrResized:
    if (m_sortColumn >= 2 && m_sortColumn <= 4)
      Resort();
    else
      NotifyAllDataChanged();
    break;
  case kMontageDataChanged:
    NotifyAllDataChanged();
    break;
  case kClipSelectionChanged:
    if (m_currentChangeDepth == 0)
      _UpdatedSourceSelection();
    break;
  case kActiveClipChanged:
  {
    int const row =
        RowOfClip(static_cast<TClip*>(data) ? static_cast<TClip*>(data) : m_montage->GetFocusedClip(false));
    if (row < 0)
      break;
    QAbstractItemView* view = nullptr;
    QSortFilterProxyModel* proxy = nullptr;
    QItemSelectionModel* const selection = GetSelectionModel(&proxy, &view);
    if (!view || (WindowHooks().isEditing && WindowHooks().isEditing(view)))
      break;
    ++m_montageToListDepth;
    if (m_currentChangeDepth == 0)
    {
      QModelIndex const current = selection->currentIndex();
      QModelIndex const cell = index(row, current.isValid() ? current.column() : 1);
      QSignalBlocker const blocker(selection);
      selection->setCurrentIndex(proxy ? proxy->mapFromSource(cell) : cell, QItemSelectionModel::NoUpdate);
    }
    if (!m_clips.empty())
      emit dataChanged(index(0, 1), index(static_cast<int>(m_clips.size()) - 1, 1));
    --m_montageToListDepth;
    break;
  }
  default:
    break;
  }
}

bool TClipListModel::BeginEdit(QObject*, QModelIndex const& index, qint64* value)
{
  TClip* const clip = index.isValid() ? ClipAt(index.row()) : nullptr;
  if (!clip)
    return false;
  EndLiveStates();
  m_editedIndex = index;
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
    current = column == 3 ? origin + m_savedEnd : m_savedEnd + 1 - m_savedStart;
  }
  if (value)
    *value = current;
  return true;
}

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
    frame_t offset = column == 3 ? v - (m_savedEnd + TimeOrigin()) : v - (m_savedEnd - m_savedStart + 1);
    m_resizeState->ClampOffset(offset, -1);
    m_resizeState->MoveEdgeTo(offset);
  }
}

void TClipListModel::EndEdit()
{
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

QMimeData* TClipListModel::mimeData(QModelIndexList const& indexes) const
{
  TClip* const clip = indexes.isEmpty() ? nullptr : ClipAt(indexes.first().row());
  return clip ? new TMontageDropableItem(clip) : nullptr;
}

bool TClipListModel::dropMimeData(QMimeData const* data, Qt::DropAction action, int row, int,
                                  QModelIndex const& parent)
{
  if (parent.isValid())
    row = parent.row();
  auto const* item = qobject_cast<TMontageDropableItem const*>(data);
  if (!item || !data->hasFormat(TMontageDropableItem::MimeType()) || action != Qt::MoveAction ||
      !item->GetClip() || !item->IsFromThisProcess() || m_clips.empty())
    return false;
  // Only a clip this montage still holds, found by its id, may move; a row of another montage's
  // list, or of a clip deleted during the drag, does nothing.
  TClip* const dragged = m_montage->FindClipById(item->GetClipUid());
  if (!dragged || dragged != item->GetClip())
    return false;
  TClip* target = ClipAt(row);
  if (!target)
    target = m_clips.back();
  if (target == dragged || target->IsSelected())
    return false;
  TBlockReorder reorder;
  if (m_montage->PrepareBlockReorder(*target, 0, reorder) == 0)
    return false;
  m_montage->ApplyBlockReorder(reorder);
  m_montage->MoveClips(reorder.positions, nullptr, -1, false);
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
