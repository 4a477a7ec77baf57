/*
 * Presents the visible markers of one audio file as a sortable table and turns edits and clicks in
 * its cells into marker changes. GatherRows collects pointers from the document's marker sequence
 * and SortRows orders them; Refresh does both inside a model reset, sort inside a layout change.
 * An edit opens an undo transaction, changes the marker, lets the sequence put itself in order
 * where needed and then notifies the document. m_insideSetData holds back resets while a cell edit
 * is running. Since the rows are pointers into the sequence, they must be gathered again whenever
 * markers are removed.
 */
#include "source/markers/ui/TWaveMarkerListModel.h"

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TTableView.h"
#include "source/documents/AudioEditorPane.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveUndo.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/ui/MarkerTypeLists.h"
#include "source/transport/PlaybackRequests.h"
#include "source/transport/ui/PlayActions.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace
{
QString MarkerText(char const* text)
{
  return QCoreApplication::translate("Markers", text);
}

// Case is ignored, so "Intro" and "intro" compare equal and their order is whatever the quicksort
// leaves.
int CompareNames(TMarker const& a, TMarker const& b)
{
  return a.GetName().compare(b.GetName(), Qt::CaseInsensitive);
}

int CompareTypes(TMarker const& a, TMarker const& b)
{
  return a.GetType() - b.GetType();
}

// Equal positions: the higher type first.
int ComparePositions(TMarker const& a, TMarker const& b)
{
  // Compared rather than subtracted, because a difference of frame positions need not fit the int
  // result.
  if (a.GetPosition() != b.GetPosition())
    return a.GetPosition() < b.GetPosition() ? -1 : 1;
  // With types 2 and 5 at the same position, comparing 5 with 2 gives 2 - 5 = -3, which puts 5
  // first.
  return b.GetType() - a.GetType();
}

bool IsEndType(int type)
{
  return type == EMarkerCdTrackEnd || type == EMarkerLoopEnd || type == EMarkerExclusionEnd ||
         type == EMarkerRegionEnd;
}

// A changed type keeps to its range start also for the error and correction ends.
bool IsAnyEndType(int type)
{
  return IsEndType(type) || type == EMarkerErrorEnd || type == EMarkerCorrectionEnd;
}
// The play symbol of column 0 in the table's text colour.
QIcon PlaySymbol()
{
  static QIcon symbol;
  // The coloured symbol is made once and then reused. While the icon has no pixmap, the result
  // stays null and the next call tries again.
  if (symbol.isNull())
  {
    QPixmap pixmap = Icon(QStringLiteral("play 16")).pixmap(16, 16);
    if (!pixmap.isNull())
    {
      QPainter painter(&pixmap);
      // SourceIn keeps the alpha of the symbol and replaces its colour. The inner block ends the
      // painter before the pixmap is handed to the icon.
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      painter.fillRect(pixmap.rect(), TTableModel::ThemeTextColor(0));
    }
    symbol = QIcon(pixmap);
  }
  return symbol;
}

// The main pane of the document's first view.
TWaveControl* FirstMainPane(TWave* document)
{
  // Null when the document has no pane or its first pane is not a TWaveView; callers must test for
  // it.
  auto* const view = dynamic_cast<TWaveView*>(GetFirstEditorPane(document));
  return view ? view->GetMainControl() : nullptr;
}
} // namespace

TWaveMarkerListModel::TWaveMarkerListModel(QObject* parent)
    : TTableModel(parent), m_typeMenu(&ExecMarkerTypeMenu)
{
}

TWaveMarkerListModel::~TWaveMarkerListModel() = default;

void TWaveMarkerListModel::SetControl(QWidget* control)
{
  m_control = control;
}

void TWaveMarkerListModel::SetDocument(TWave* document)
{
  m_document = document;
  Refresh();
}

void TWaveMarkerListModel::Refresh(int column)
{
  // A commit inside setData can notify the document's listeners, who ask for a refresh; resetting
  // the model in the middle of a cell edit would invalidate the index being edited.
  if (m_insideSetData != 0)
    return;
  beginResetModel();
  GatherRows();
  // A negative column keeps the sort column in use, any other becomes the new one. The sort order
  // stays in both cases.
  if (column < 0)
    SortRows(m_sortColumn, m_sortOrder);
  else
    SortRows(column, m_sortOrder);
  endResetModel();
  emit SignalSorted(m_sortColumn);
}

void TWaveMarkerListModel::GatherRows()
{
  if (m_rows.count > 0)
    m_rows.CutSlots(0, m_rows.count);
  if (!m_document)
    return;
  TWaveMarkerSequence const& markers = m_document->GetWaveMarkers();
  // Markers of hidden types get no row, so a row number is not an index into the sequence.
  for (TMarker* m : markers)
  {
    if (markers.IsVisibleType(m->GetType()))
      m_rows.Append(m);
  }
}

TMarker* TWaveMarkerListModel::MarkerAt(int row) const
{
  // The range check lets callers pass -1 for no row, or row + 1 to ask for a following marker.
  return row >= 0 && row < m_rows.count ? m_rows[row] : nullptr;
}

int TWaveMarkerListModel::rowCount(QModelIndex const& parent) const
{
  return parent.isValid() || !m_document ? 0 : m_rows.count;
}

int TWaveMarkerListModel::columnCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : 5;
}

// The offset between a marker's stored position and the time value the editor handles. With an
// origin of 1000, a marker at 500 is edited as 1500, and an entry of 1700 is stored as 700. It is
// 0 when there is no document or no ruler format.
frame_t TWaveMarkerListModel::TimeOrigin() const
{
  TTimeRulerFormat format;
  if (m_document && m_document->GetViewTimeRulerFormat(format))
    return format.originOffset;
  return 0;
}

QVariant TWaveMarkerListModel::data(QModelIndex const& index, int role) const
{
  TMarker const* const marker = m_document ? MarkerAt(index.row()) : nullptr;
  if (!marker)
    return {};
  int const column = index.column();
  switch (role)
  {
  case Qt::DisplayRole:
    if (column == 2)
      return marker->GetName();
    if (column == 3)
      return m_document->FormatPosition(marker->GetPosition());
    if (column == 4)
    {
      // A length exists only for a marker with a closing partner; other rows leave the cell empty.
      // It is a difference of two positions, so the time origin plays no part: 1000 to 5000 gives
      // 4000 frames.
      if (TMarker const* end = m_document->GetWaveMarkers().FindClosingMarker(*marker))
      {
        TTimeRulerFormat format;
        m_document->GetViewTimeRulerFormat(format);
        return format.LengthToString(end->GetPosition() - marker->GetPosition());
      }
    }
    return {};
  case Qt::EditRole:
    if (column == 2)
      return marker->GetName();
    if (column == 3)
      return double(marker->GetPosition() + TimeOrigin());
    return {};
  case Qt::DecorationRole:
    if (column == 0)
      return PlaySymbol();
    if (column == 1)
      return MarkerTypeIcon(marker->GetType());
    if (column == 4)
    {
      if (TMarker const* end = m_document->GetWaveMarkers().FindClosingMarker(*marker))
        return MarkerTypeIcon(end->GetType());
    }
    return {};
  case Qt::TextAlignmentRole:
    if (column == 3)
      return int(Qt::AlignCenter);
    return {};
  case Qt::ForegroundRole:
    if (column == 3)
      return ThemeTextColor(1);
    if (column == 4)
      return ThemeTextColor(7);
    return {};
  case kClickRole:
  case kClickableRole:
    // The same columns that Click acts on; the two must be kept in step.
    return column == 0 || column == 1 || column == 4;
  case kSelectRangeRole:
    return column == 4;
  // Lowest and highest value carry the origin like the EditRole value does, and describe the same
  // range that SetTime clamps to: position 0 up to the length with margin.
  case kLowestValueRole:
  case kOriginRole:
    if (column == 3)
      return double(TimeOrigin());
    return {};
  case kHighestValueRole:
    if (column == 3)
      return double(m_document->GetLengthWithMargin() + TimeOrigin());
    return {};
  default:
    return {};
  }
}

// Called once a change is committed, or made with undo switched off. The document must not be
// null, which the callers have checked.
void TWaveMarkerListModel::MarkCommitted()
{
  m_document->NotifyStyleChanged(true);
  m_document->NotifyDataChanged();
  TWaveMarkerSequence& markers = m_document->GetWaveMarkers();
  markers.SetChanged(true);
  markers.UpdateModified(m_document);
}

bool TWaveMarkerListModel::SetName(TMarker* marker, QString const& name)
{
  // An unchanged name ends here, before a transaction exists, so it leaves no undo step.
  if (name == marker->GetName())
    return false;
  QString const step = MarkerText("Change marker name");
  bool const undoOn = m_document->IsUndoEnabledFor(step);
  TWaveUndoTransaction transaction(*m_document, kUndoMarkers, step);
  marker->SetName(name);
  // With undo off the result of Commit does not decide: the name has changed either way and has to
  // be announced.
  if (transaction.Commit() || !undoOn)
    MarkCommitted();
  return true;
}

bool TWaveMarkerListModel::SetTime(int row, TMarker* marker, QVariant const& value)
{
  bool isDouble = false;
  double const given = value.toDouble(&isDouble);
  // NaN would pass through clamp unchanged, and converting it to a frame number is undefined, so
  // values that are not finite are refused first.
  if (!isDouble || !std::isfinite(given))
    return false;
  // Values from outside the editor (remote control, pasted cells) keep to the editor's bounds.
  double const limit = double(m_document->GetLengthWithMargin());
  // The origin comes off before clamping, and a fraction is cut: with an origin of 1000, 400
  // becomes -600 and then 0, while 1700.9 becomes 700.
  frame_t const position = frame_t(std::clamp(given - double(TimeOrigin()), 0.0, limit));
  if (position == marker->GetPosition())
    return false;
  QString const step = MarkerText("Change marker position");
  bool const undoOn = m_document->IsUndoEnabledFor(step);
  TWaveUndoTransaction transaction(*m_document, kUndoMarkers, step);
  TWaveMarkerSequence& markers = m_document->GetWaveMarkers();
  marker->SetPosition(position);
  markers.Reposition(marker);
  // Copied after the marker has moved but before Normalize, so the comparison below reports only
  // what Normalize did to the sequence and not the move itself.
  TWaveMarkerSequence const before(markers);
  markers.Normalize(m_document, !IsEndType(marker->GetType()));
  bool const othersChanged = !markers.IsEqualTo(before);
  if (transaction.Commit() || !undoOn)
    MarkCommitted();
  if (othersChanged)
  {
    // Normalize may have altered other rows, so the whole table is refilled. Lowering the counter
    // lets this one Refresh through, and raising it again balances the decrement in setData. This
    // works only when called from setData with the counter at 1.
    --m_insideSetData;
    Refresh();
    ++m_insideSetData;
  }
  else
  {
    QModelIndex const cell = index(row, 3);
    emit dataChanged(cell, cell);
  }
  return true;
}

// Serves as the entry for cell edits and also for the table's commands, told apart by role. Only
// the edits raise m_insideSetData; a click is handled before that, so ChangeMarkerType and
// DeleteMarker can refresh the rows.
bool TWaveMarkerListModel::setData(QModelIndex const& index, QVariant const& value, int role)
{
  TMarker* const marker = m_document ? MarkerAt(index.row()) : nullptr;
  if (!marker)
    return false;
  if (role == kSelectRangeRole && index.column() == 4)
  {
    TMarker const* end = m_document->GetWaveMarkers().FindClosingMarker(*marker);
    if (!end)
      return false;
    // The frame of the closing marker is not part of the range: markers at 1000 and 5000 select
    // 1000 to 4999.
    m_document->SelectRange(marker->GetPosition(), end->GetPosition() - 1, m_document->GetChannelMask(), true,
                            true);
    return true;
  }
  if (role == kRemoveRowRole)
  {
    // The delete key of the table deletes the selected markers as the pane's command does.
    if (TWaveControl* const pane = FirstMainPane(m_document))
      pane->_ActDeleteSelectedMarkers(nullptr);
    // The marker fetched above may have been deleted by the pane, so the branch ends without
    // touching it.
    return false;
  }
  if (role == kClickRole)
    return Click(index.row(), index.column(), value);
  if (role != Qt::EditRole)
    return false;
  ++m_insideSetData;
  bool changed = false;
  if (index.column() == 2)
  {
    changed = SetName(marker, value.toString());
    if (changed)
      emit dataChanged(index, index);
  }
  else if (index.column() == 3)
    changed = SetTime(index.row(), marker, value);
  --m_insideSetData;
  return changed;
}

bool TWaveMarkerListModel::Click(int row, int column, QVariant const& value)
{
  TMarker* const marker = MarkerAt(row);
  if (!marker)
    return false;
  if (column == 0)
  {
    frame_t position = marker->GetPosition();
    // A click in the left part of the cell starts earlier by the pre-roll, but not before the
    // file: a marker at 1000 with a pre-roll of 4000 frames plays from 0.
    if (TClickItemDelegate::ClickedCellLogicalOffsetInLeftPart(value))
      position = std::max<frame_t>(0, position - GetPreRollFrames(m_document->m_sampleRate));
    SetLastPlayResult(InvokePlayOnFocusedViewText(EPlayRangeNone));
    if (auto const& play = GetPlayActionServices().play)
      play(m_document, 4, position);
    return true;
  }
  if (column == 1)
  {
    // A negative code means nothing was chosen, as does a missing menu function. Code 31 is the
    // delete entry and must be tested before the rest, which are taken as marker types; 0 is a
    // valid type.
    int const code = m_typeMenu ? m_typeMenu(m_control, QCursor::pos()) : -1;
    if (code == 31)
      return DeleteMarker(row);
    return code >= 0 && ChangeMarkerType(row, code);
  }
  if (column == 4)
  {
    TMarker const* const end = m_document->GetWaveMarkers().FindClosingMarker(*marker);
    TWaveControl* const pane = FirstMainPane(m_document);
    if (!end || !pane)
      return false;
    pane->ShowRange({marker->GetPosition(), end->GetPosition() - 1}, 20, false, true);
    return true;
  }
  return false;
}

bool TWaveMarkerListModel::ChangeMarkerType(int row, int type)
{
  TMarker* const marker = m_document ? MarkerAt(row) : nullptr;
  // Choosing the type the marker already has changes nothing and makes no undo step; codes outside
  // the type range are refused too.
  if (!marker || marker->GetType() == type || type < 0 || type >= EMarkerTypeCount)
    return false;
  QString const step = MarkerText("Change marker type");
  bool const undoOn = m_document->IsUndoEnabledFor(step);
  TWaveMarkerSequence& markers = m_document->GetWaveMarkers();
  {
    TWaveUndoTransaction transaction(*m_document, kUndoMarkers, step);
    marker->SetType(type);
    // GatherRows leaves out hidden types, so the new type's family is shown before the refresh;
    // otherwise the changed marker could drop out of the table.
    markers.ShowTypeFamily(type, false);
    markers.Normalize(m_document, !IsAnyEndType(type));
    if (transaction.Commit() || !undoOn)
      MarkCommitted();
  }
  // Runs after the block has closed the transaction. The marker may land in another row, so the
  // row number must not be used afterwards.
  Refresh();
  return true;
}

bool TWaveMarkerListModel::DeleteMarker(int row)
{
  TMarker* const marker = m_document ? MarkerAt(row) : nullptr;
  if (!marker)
    return false;
  QString const step = QCoreApplication::translate("Audio", "Delete marker");
  bool const undoOn = m_document->IsUndoEnabledFor(step);
  {
    TWaveUndoTransaction transaction(*m_document, kUndoMarkers, step);
    // Removes the partner of a range marker as well, so more than one row can disappear.
    m_document->GetWaveMarkers().DeleteWithPartner(m_document, marker);
    if (transaction.Commit() || !undoOn)
    {
      m_document->NotifyStyleChanged(true);
      m_document->GetWaveMarkers().UpdateModified(m_document);
    }
  }
  // m_rows still holds pointers to the removed markers until this refill.
  Refresh();
  return true;
}

QVariant TWaveMarkerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal)
    return TTableModel::headerData(section, orientation, role);
  if (role == Qt::DecorationRole && section == 0)
    return Icon(QStringLiteral("speaker_itemviewheader 16"));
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
    default:
      return {};
    }
  }
  if (role == Qt::TextAlignmentRole && section == 2)
    return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TWaveMarkerListModel::flags(QModelIndex const& index) const
{
  if (!m_document || !MarkerAt(index.row()))
    return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  // Only name and time are edited in place; the type is changed through the menu that Click opens.
  if (index.column() == 2 || index.column() == 3)
    result |= Qt::ItemIsEditable;
  return result;
}

void TWaveMarkerListModel::SortRows(int column, int order)
{
  // Stored even when there is nothing to sort, so that an empty table keeps its sorting for the
  // next rows. No signal is sent here: the caller must have begun a reset or layout change.
  m_sortColumn = column;
  m_sortOrder = order;
  if (m_rows.count < 2)
    return;
  // Serves every column without a comparison of its own, so sorting by Length also orders by
  // position.
  int (*compare)(TMarker const&, TMarker const&) = ComparePositions;
  if (column == 2)
    compare = CompareNames;
  else if (column == 1)
    compare = CompareTypes;
  // The second argument points at the last row itself, not past it.
  QuickSortMarkers(m_rows.begin(), m_rows.end() - 1, compare, false);
  if (order == Qt::DescendingOrder)
    m_rows.Reverse();
}

void TWaveMarkerListModel::sort(int column, Qt::SortOrder order)
{
  if (column == 0)
    return;
  // A negative column, Qt's request for no sorting, repeats the last sort instead.
  if (column < 0)
  {
    column = m_sortColumn;
    order = Qt::SortOrder(m_sortOrder);
  }
  emit layoutAboutToBeChanged();
  // From the list order each time: the quicksort is not stable, and a descending sort must be the
  // ascending result reversed, equal names included.
  GatherRows();
  SortRows(column, int(order));
  emit layoutChanged();
  // Sent when the new order is in place, so the marker control can select the rows again from the
  // markers' flags.
  emit SignalSorted(column);
}
