/*
 * Shows the active audio file's process range as a waveform with an envelope on top, and lets the
 * user edit that envelope. Each paint works out the layout, fits the envelopes to the range and
 * has the waveform painter refill the cache of handle positions; hit tests read that cache, so the
 * mouse depends on the last paint. Toolbar edits run through one function that takes a memento,
 * changes each envelope, marks the drawing stale and emits a signal, on which the buttons are
 * updated. The ruler beside the scene gets its middle row from the scene's paint.
 */
#include "source/markers/ui/TWaveEnvelopeControl.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TTimeMetrics.h"
#include "core/text/LevelFormatting.h"
#include "core/text/TimeFormatting.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TMouseObserver.h"
#include "source/documents/TWave.h"
#include "source/markers/ui/EnvelopeControlActions.h"
#include "source/montage/PaintedClipEnvelopes.h"
#include "source/preferences/WaveStylePresets.h"
#include "source/waveeditor/TWaveStyle.h"
#include "source/waveeditor/TWaveSurfaceBuffer.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/ui/TWaveBaseDialog.h"
#include "source/waveeditor/views/TWaveSignaler.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>

namespace
{
// Serves both as translation context and as the control's object name, so changing it detaches the
// existing translations.
char const kContext[] = "WaveEnvelopeControl";

QString Tr(char const* text)
{
  return QCoreApplication::translate(kContext, text);
}

// Only the waveform, in the colours of a disabled widget.
TWaveStyle const& DisabledWaveStyle()
{
  // Built at the first call and kept for the program's life, so PaintPicture can hand the painter
  // a pointer to it.
  static TWaveStyle const style = []
  {
    TWaveStyle disabled = WaveStyleEntry(0).main;
    QColor const grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    for (TWaveChannelStyle& channel : disabled.m_channels)
      channel.m_wave.m_normal = channel.m_waveOutline.m_normal = grey;
    return disabled;
  }();
  return style;
}

// The shown frame range of the active file: its process range, or none.
bool ActiveRange(TWave*& document, frame_t& start, frame_t& end)
{
  document = TWaveBaseDialog::GetActiveWave();
  if (!document)
    return false;
  std::tie(start, end) = GetProcessRange(*document, nullptr);
  // Both ends are inclusive: a range of one frame has end equal to start, and only an end before
  // the start means no range.
  return end >= start;
}
} // namespace

TEnvelopeMemento::TEnvelopeMemento(TEnvelopeList const& list)
    : TUndoMemento(QString(), QTime::currentTime(), 0, false, false), m_list(list)
{
  // The curves are derived data. An undo step goes without them, and RestoreMemento has them
  // rebuilt through MarkEnvelopeChanged.
  m_list.FreeCurves();
}

bool TEnvelopeMemento::IsSameState(TUndoMemento const& other) const
{
  // A memento of another kind counts as a different state.
  auto const* that = dynamic_cast<TEnvelopeMemento const*>(&other);
  return that && m_list.IsEqual(that->m_list);
}

// Sets one of two scales, depending on whether frames or pixels are scarcer. 100 frames on 650
// pixels give 650 / 100 = 6 pixels per frame; 65000 frames give 65000 / 650 + 1 = 101 frames per
// pixel. The added 1 makes the whole range fit even when the division leaves a remainder. An empty
// range or width returns the zoom untouched.
TEnvelopeZoom EnvelopeZoomForRange(int64_t length, int width)
{
  TEnvelopeZoom zoom;
  if (length <= 0 || width <= 0)
    return zoom;
  if (length < width)
    zoom.pixelsPerFrame = int32_t(width / length);
  else
    zoom.framesPerPixel = length / width + 1;
  return zoom;
}

// Position counts from the start of the range, not of the file. At 101 frames per pixel, position
// 1010 is 10 columns right of the left edge; at 6 pixels per frame, position 2 is 12 columns right
// of it.
int TEnvelopeLayout::Column(double position) const
{
  return left +
         int(zoom.framesPerPixel ? position / double(zoom.framesPerPixel) : position * zoom.pixelsPerFrame);
}

// Value 2 lies on the top row, 1 a unit below and 0 two units below. With top 17 and unit 100,
// value 1.5 gives 17 + 200 - 150 = 67.
int TEnvelopeLayout::Row(float value) const
{
  // As the waveform painter places the handles: down from the value-0 row.
  return top + int(2 * unit) - int(double(value) * unit);
}

// Reverses Row: with top 17 and unit 100, row 67 gives 2 - 50 / 100 = 1.5. Rows above or below the
// drawing are held to 2 and 0.
float TEnvelopeLayout::ValueAt(int row) const
{
  return std::clamp(float(2.0 - double(row - top) / unit), 0.0f, 2.0f);
}

// Gives the first frame of a column, counted from the start of the range. At 6 pixels per frame,
// 13 columns in is frame 2. Columns left of the drawing count as 0, but nothing limits the right
// side, so a column past the end yields a frame past the range.
int64_t TEnvelopeLayout::FrameAt(int column) const
{
  int64_t const pixels = std::max(0, column - left);
  return zoom.pixelsPerFrame ? pixels / zoom.pixelsPerFrame : pixels * zoom.framesPerPixel;
}

// Turns a signed distance in columns into frames. When a frame is several pixels wide the result
// is rounded up, so that the smallest move still counts: at 6 pixels per frame, 1 column gives 1
// frame, 7 give 2 and -7 give -2.
int64_t TEnvelopeLayout::FramesOf(int columns) const
{
  int64_t const pixels = std::abs(columns);
  int64_t const frames = zoom.pixelsPerFrame ? (pixels + zoom.pixelsPerFrame - 1) / zoom.pixelsPerFrame
                                             : pixels * zoom.framesPerPixel;
  return columns < 0 ? -frames : frames;
}

// TWaveEnvelopeScene

TWaveEnvelopeScene::TWaveEnvelopeScene(QWidget* parent)
    : QFrame(parent), TUndoable(INT_MAX), m_picture(new TWaveSurfaceBuffer),
      m_columns(new TWaveColumnCache(-1, true))
{
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  // Not kept in a member; the destructor finds it again through TMouseObserver::Of.
  new TMouseObserver(this);
}

// Divides the widget into frame, title band and lanes. A 702 by 220 widget with a frame of 1 gets
// left 1, top 17, width 700 and height 202. One lane then has unit (202 - 2) / 2 = 100; two lanes
// of 101 rows have unit 101 - 1 = 100. EnvelopeWaveLayout must stay in step with these numbers, or
// the envelope and the waveform's lines drift apart.
TEnvelopeLayout EnvelopeLayoutForSize(int width, int height, int frameWidth, int lanes, int64_t length)
{
  TEnvelopeLayout layout;
  layout.ready = true;
  layout.left = frameWidth;
  // The 16 rows above the drawing hold the file title that PaintPicture writes.
  layout.top = frameWidth + 16;
  layout.width = std::max(1, width - 2 * frameWidth);
  // Four rows are the least that keep the unit at 1: (4 - 2) / 2 for one lane, 2 - 1 for two.
  // ValueAt divides by the unit.
  layout.height = std::max(4, height - frameWidth - layout.top);
  layout.lanes = lanes == 2 ? 2 : 1;
  int const lane = layout.height / layout.lanes;
  // Two lanes: 0 at the lower lane's bottom, 1 on the separator, 2 at the top; one lane: half its
  // inner height per unit.
  layout.unit = layout.lanes == 2 ? lane - 1 : (lane - 2) / 2;
  layout.length = length;
  layout.zoom = EnvelopeZoomForRange(length, layout.width);
  return layout;
}

// Gives the waveform painter the same geometry in its own terms. With top 17 and height 202, value
// 1 lies on row 117 in both: the centre line of a single lane, 17 + 100, or the separator of two
// lanes, 17 + 101 - 1.
TWaveSceneLayout EnvelopeWaveLayout(TEnvelopeLayout const& layout)
{
  TWaveSceneLayout l;
  l.m_left = layout.left;
  l.m_top = layout.top;
  l.m_right = layout.left + layout.width;
  l.m_bottom = layout.top + layout.height;
  int const lane = layout.height / layout.lanes;
  l.m_channelHeight = lane - 2;
  l.m_halfChannelHeight = l.m_channelHeight / 2;
  for (int n = 0; n < 2; ++n)
  {
    if (n >= layout.lanes)
    {
      // A row of -1 marks a channel that has no lane.
      l.m_channelTop[n] = l.m_quarterLine[n] = l.m_centreLine[n] = l.m_threeQuarterLine[n] =
          l.m_channelBottom[n] = -1;
      continue;
    }
    l.m_channelTop[n] = layout.top + n * lane;
    // For one lane, twice the rounded half height puts the bottom on the row of value 0 even when
    // the lane's height is odd.
    l.m_channelBottom[n] = l.m_channelTop[n] + (layout.lanes == 2 ? lane - 2 : 2 * l.m_halfChannelHeight);
    l.m_centreLine[n] = l.m_channelTop[n] + l.m_halfChannelHeight;
    l.m_quarterLine[n] = l.m_centreLine[n] - l.m_halfChannelHeight / 2;
    l.m_threeQuarterLine[n] = l.m_centreLine[n] + l.m_halfChannelHeight / 2;
  }
  l.m_separatorY = layout.lanes == 2 ? layout.top + lane - 1 : -1;
  return l;
}

// Finds what lies under the mouse from the positions cached by the last paint, and so reports
// nothing while those are stale. Envelopes are tried in list order, and within each the handles
// come before the line, so a handle can be grabbed although the line runs through it.
TEnvelopeHit TWaveEnvelopeScene::HitTest(QPoint const& mouse) const
{
  TEnvelopeHit hit;
  if (!m_layout.ready || m_cachesStale || !m_list)
    return hit;
  for (int e = 0; e < m_list->Count() && e < m_cache.entries.size(); ++e)
  {
    TClipEnvelope const& envelope = (*m_list)[e];
    if (!(envelope.m_flags & 1))
      continue;
    TEnvelopePointCache::TEntry const& entry = m_cache.entries[e];
    // Handles exist only for visible points: handle h belongs to envelope point first + h.
    int const first = std::max(0, entry.firstVisibleEditPoint);
    // Handles left to right; a hit left of a handle's centre wins at once, else the last one hit.
    for (int h = 0; h < entry.handles.size() && first + h < envelope.PointCount(); ++h)
    {
      QPoint const at = entry.handles[h];
      // Since the handles are in column order, the search skips those well to the left and ends at
      // the first one well to the right.
      if (at.x() + 7 < mouse.x())
        continue;
      if (at.x() - 7 >= mouse.x())
        break;
      // The handle's target is a square of 7 by 7 pixels, the same one HandlesTouching uses.
      if (std::abs(mouse.x() - at.x()) <= 3 && std::abs(mouse.y() - at.y()) <= 3 &&
          envelope.IsPointEditable(envelope.Point(first + h)))
      {
        // With overlapping handles at columns 100 and 102, the mouse at 99 takes the first at
        // once, while 101 and 103 take the second.
        hit = {TEnvelopeHit::EPoint, e, first + h, QPoint()};
        if (mouse.x() < at.x())
          return hit;
      }
    }
    if (hit.kind != TEnvelopeHit::ENone)
      return hit;
    // The first segment of the drawn line whose right end is at or right of the mouse column, and only
    // that one; it stands for the envelope point at or before its left end.
    bool const curve = entry.curve.size() >= 2;
    QVector<QPoint> const& line = curve ? entry.curve : entry.handles;
    for (int k = 0; k + 1 < line.size(); ++k)
    {
      QPointF const a(line[k]);
      QPointF const b(line[k + 1]);
      if (b.x() < mouse.x())
        continue;
      QPointF const d = b - a;
      double const length2 = d.x() * d.x() + d.y() * d.y();
      // Clamping keeps the nearest point on the segment itself. A segment of zero length uses its
      // start, which avoids a division by zero.
      double const t =
          length2 > 0 ? std::clamp(QPointF::dotProduct(QPointF(mouse) - a, d) / length2, 0.0, 1.0) : 0;
      QPointF const projected = a + t * d;
      QPointF const off = QPointF(mouse) - projected;
      // 16 is the square of the allowed distance, 4 pixels.
      bool const near = off.x() * off.x() + off.y() * off.y() <= 16;
      bool const rows = mouse.y() >= std::min(a.y(), b.y()) - 4 && mouse.y() <= std::max(a.y(), b.y()) + 4;
      if (!near || !rows)
        break;
      // Between plain handles, segment k starts at point first + k. A curve has many short pieces
      // between two points, so the owner is searched for: the last handle at or left of the
      // piece's start. The final handle is left out, as no segment starts there.
      int point = curve ? -1 : first + k;
      if (curve)
        for (int h = 0; h + 1 < entry.handles.size() && first + h + 1 < envelope.PointCount(); ++h)
          if (entry.handles[h].x() <= line[k].x())
            point = first + h;
      // The piece begins left of every handle considered, so there is no point to name as its
      // start.
      if (point < 0)
        break;
      return {TEnvelopeHit::ESegment, e, point, projected.toPoint()};
    }
  }
  return hit;
}

// The outer list is indexed by envelope, the inner ones hold envelope point indices, not handle
// indices. Without a list or with stale positions the outer list itself is empty, so its size has
// to be checked before indexing.
std::vector<std::vector<int>> TWaveEnvelopeScene::HandlesTouching(QRect const& band) const
{
  std::vector<std::vector<int>> touched;
  if (!m_list || m_cachesStale)
    return touched;
  touched.resize(size_t(m_list->Count()));
  for (int e = 0; e < m_list->Count() && e < m_cache.entries.size(); ++e)
  {
    TEnvelopePointCache::TEntry const& entry = m_cache.entries[e];
    int const first = std::max(0, entry.firstVisibleEditPoint);
    for (int h = 0; h < entry.handles.size() && first + h < (*m_list)[e].PointCount(); ++h)
      if (QRect(entry.handles[h] - QPoint(3, 3), QSize(7, 7)).intersects(band))
        touched[size_t(e)].push_back(first + h);
  }
  return touched;
}

// Sets the cursor for what a drag would do here and writes time and level under the mouse to the
// info label. On a segment Shift is tested before Ctrl, so holding both shows the horizontal
// cursor, in line with the help text.
void TWaveEnvelopeScene::UpdateHover(QPoint const& mouse, Qt::KeyboardModifiers modifiers)
{
  TEnvelopeLayout const layout = Layout();
  TEnvelopeHit const hit = HitTest(mouse);
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (hit.kind == TEnvelopeHit::EPoint)
  {
    TClipEnvelope const& envelope = (*m_list)[hit.envelope];
    // The first and last point offer vertical movement only; paintEvent keeps the last one on the
    // range's final frame.
    bool const end = hit.point == 0 || hit.point == envelope.PointCount() - 1;
    shape = end ? Qt::SizeVerCursor : Qt::SizeAllCursor;
  }
  else if (hit.kind == TEnvelopeHit::ESegment)
    shape = modifiers & Qt::ShiftModifier     ? Qt::SizeHorCursor
            : modifiers & Qt::ControlModifier ? Qt::SizeVerCursor
                                              : Qt::SplitVCursor;
  setCursor(shape);
  if (!m_info || !m_info->isEnabled())
    return;
  TWave* document = TWaveBaseDialog::GetActiveWave();
  if (!layout.ready || !document)
  {
    m_info->clear();
    return;
  }
  // The time runs from the start of the shown range, because FrameAt does.
  QString const time =
      QString::fromUtf8(AStringFromTime(static_cast<long long>(layout.FrameAt(mouse.x())), ETimeDefaultClock,
                                        TTimeMetrics(int(document->m_sampleRate)), 0)
                            .c_str());
  QString const level =
      QString::fromUtf8(AStringFromAudioLevel(double(layout.ValueAt(mouse.y())), 1, 513, nullptr).c_str());
  m_info->setText(QStringLiteral(" %1 / %2").arg(time, level));
}

void TWaveEnvelopeScene::mouseMoveEvent(QMouseEvent* event)
{
  UpdateHover(event->pos(), event->modifiers());
  QFrame::mouseMoveEvent(event);
}

void TWaveEnvelopeScene::leaveEvent(QEvent* event)
{
  if (m_info && m_info->isEnabled())
    m_info->clear();
  QFrame::leaveEvent(event);
}

// Records an edit made outside Change. The caller must have copied the list before editing it; if
// both states are equal there is no step to record.
void TWaveEnvelopeScene::RecordChange(TEnvelopeList const& before)
{
  if (!m_list)
    return;
  AdoptMementoIfDifference(new TEnvelopeMemento(before), TEnvelopeMemento(*m_list));
}

bool TWaveEnvelopeScene::event(QEvent* event)
{
  if (event->type() != TMouseActionChanceEvent::Type())
    return QFrame::event(event);
  auto* chance = static_cast<TMouseActionChanceEvent*>(event);
  // The drawing may still show a file that is no longer the active one: the mouse waits for its paint.
  if (chance->m_kind != 0 || !m_layout.ready || TWaveBaseDialog::GetActiveWave() != m_shown)
    return true;
  TEnvelopeHit const hit = HitTest(chance->m_point);
  if (hit.kind != TEnvelopeHit::ENone)
  {
    chance->m_action = std::make_unique<TCurveControlAction>(this, hit);
    return true;
  }
  // A press on empty ground drops the selection before the rubber band starts. This clearing
  // records no undo step, unlike _DeselectPoints, which goes through Change.
  for (TClipEnvelope& envelope : m_list->m_envelopes)
    envelope.SelectAllPoints(false);
  RepaintSelection();
  emit SignalEnvelopeChange();
  chance->m_action = std::make_unique<TEnvelopeControlRubberAction>(this);
  return true;
}

TWaveEnvelopeScene::~TWaveEnvelopeScene()
{
  // A kept gesture ends while this is still a scene, telling no one: the listeners may be going too.
  blockSignals(true);
  if (TMouseObserver* observer = TMouseObserver::Of(this))
    observer->CancelAction();
}

// For edits that can move points. The curves are rebuilt at once, but the handle positions only in
// the next paint; until then HitTest and HandlesTouching find nothing rather than use old
// positions.
void TWaveEnvelopeScene::MarkEnvelopeChanged()
{
  if (m_list)
    m_list->UpdateCurves();
  m_envelopeChanged = true;
  m_cachesStale = true;
  update();
}

// For changes of selection only: the picture is redrawn, but the handles have not moved, so their
// cached positions stay usable for the gesture that follows.
void TWaveEnvelopeScene::RepaintSelection()
{
  m_envelopeChanged = true;
  update();
}

// The common path of the toolbar edits: copy, edit each envelope, record the step, then announce
// it. The signal comes last because _EnableButtons reads the undo and redo counts, which must
// already include this step. It is emitted even when the edit changed nothing.
template<class TEdit> void TWaveEnvelopeScene::Change(TEdit edit)
{
  if (!m_list)
    return;
  auto* before = new TEnvelopeMemento(*m_list);
  for (TClipEnvelope& envelope : m_list->m_envelopes)
    edit(envelope);
  AdoptMementoIfDifference(before, TEnvelopeMemento(*m_list));
  MarkEnvelopeChanged();
  emit SignalEnvelopeChange();
}

// Swaps the given state in and returns the replaced one as a new memento, so the step can be taken
// in the other direction. Null means nothing was restored. No signal is sent from here; _Undo and
// _Redo send it afterwards.
TUndoMemento* TWaveEnvelopeScene::RestoreMemento(TUndoMemento* memento, bool)
{
  auto const* state = dynamic_cast<TEnvelopeMemento const*>(memento);
  if (!state || !m_list)
    return nullptr;
  // Must be copied before the assignment below overwrites the list.
  auto* replaced = new TEnvelopeMemento(*m_list);
  *m_list = state->m_list;
  MarkEnvelopeChanged();
  return replaced;
}

void TWaveEnvelopeScene::_Undo()
{
  UndoCurrentState();
  // Sent after the undo is complete, so the buttons see the final counts of both lists.
  emit SignalEnvelopeChange();
}

void TWaveEnvelopeScene::_Redo()
{
  RedoLastUndoneState();
  emit SignalEnvelopeChange();
}

void TWaveEnvelopeScene::_DeselectPoints()
{
  Change([](TClipEnvelope& envelope) { envelope.SelectAllPoints(false); });
}

void TWaveEnvelopeScene::_DeleteSelectedPoints()
{
  Change([](TClipEnvelope& envelope) { envelope.DeleteSelectedPoints(); });
}

void TWaveEnvelopeScene::_ResetSelectedPoints()
{
  Change([](TClipEnvelope& envelope) { envelope.ResetSelectedPoints(); });
}

void TWaveEnvelopeScene::_ResetWholeEnvelope()
{
  // Smoothing is read before the reset and put back on each envelope afterwards, so resetting
  // keeps the smoothing mode. The first point of the first envelope speaks for the whole list.
  bool const smooth = m_list && m_list->Count() > 0 && (*m_list)[0].PointCount() > 0 &&
                      ((*m_list)[0].Point(0).flags & EnvPointSmooth);
  Change(
      [smooth](TClipEnvelope& envelope)
      {
        // Whatever length this leaves, the next paint stretches the envelope to the shown range.
        envelope.ResetToNeutral(1000, nullptr);
        if (smooth)
          envelope.SetSmoothing(0, nullptr, true, true);
      });
}

void TWaveEnvelopeScene::_FlipVertically()
{
  Change([](TClipEnvelope& envelope) { envelope.FlipVertically(); });
}

void TWaveEnvelopeScene::_FlipHorizontally()
{
  Change([](TClipEnvelope& envelope) { envelope.FlipHorizontally(); });
}

void TWaveEnvelopeScene::_SmoothEnvelope()
{
  bool switchedOn = false;
  Change([&switchedOn](TClipEnvelope& envelope)
         { switchedOn |= envelope.ToggleSmoothing(0, nullptr, true); });
  // With two points or fewer there is no inner point for the curve to bend at, so the user is told
  // why nothing seems to change.
  if (switchedOn && m_list && m_list->Count() > 0 && (*m_list)[0].PointCount() <= 2)
    MessOk(Tr("The smoothing mode has been activated, but you should create at least one additional point "
              "for this mode to become effective."),
           QString());
}

// The samples may have changed while file, range and channels are the same, which UpdateShownRange
// cannot notice. Marking the picture stale makes the next paint discard the cached waveform
// columns.
void TWaveEnvelopeScene::_NewWave()
{
  m_pictureStale = true;
  m_cachesStale = true;
  update();
  emit SignalEnvelopeChange();
}

void TWaveEnvelopeScene::resizeEvent(QResizeEvent* event)
{
  QFrame::resizeEvent(event);
  // The cached handle positions belong to the old size, so hits wait for the next paint.
  m_cachesStale = true;
  update();
}

// Compares the active file, range and edit channels with those last drawn and marks the picture
// stale on any difference. Returns false, and forgets the file, when there is no range to show.
bool TWaveEnvelopeScene::UpdateShownRange()
{
  TWave* document = nullptr;
  frame_t start = 0;
  frame_t end = -1;
  if (!ActiveRange(document, start, end))
  {
    m_shown = nullptr;
    return false;
  }
  uint64_t const channels = document->GetEditChannels();
  if (m_shown != document || m_range[0] != start || m_range[1] != end || m_channels != channels)
  {
    m_shown = document;
    m_range[0] = start;
    m_range[1] = end;
    m_channels = channels;
    m_pictureStale = true;
  }
  return true;
}

void TWaveEnvelopeScene::PaintPicture(TWave& document)
{
  std::unique_ptr<QPainter> painter(m_picture->NewPainter());
  if (!painter)
    return;
  painter->fillRect(rect(), palette().window());
  painter->setPen(palette().windowText().color());
  painter->setFont(font());
  // Written in the band that EnvelopeLayoutForSize keeps free above the lanes.
  painter->drawText(QRect(m_layout.left, frameWidth(), m_layout.width, 16), Qt::AlignCenter,
                    document.GetTitle(0));
  TPaintedClipEnvelopes const painted(*m_list);
  TWavePaintParams p;
  p.m_painter = painter.get();
  p.m_image = m_picture->ImageOrNull();
  p.m_context = 1;
  p.m_updateRect = rect();
  p.m_layout = &m_waveLayout;
  p.m_style = isEnabled() ? &WaveStyleEntry(0).main : &DisabledWaveStyle();
  p.m_columns = m_columns.get();
  p.m_document = &document;
  p.m_range[0] = m_range[0];
  // The end follows from the drawing's width, not from the range's own end. ValidateForWave is
  // given the same value, so the two expressions must be changed together.
  p.m_range[1] = m_range[0] + m_zoom.PixelToFrameRange(m_layout.width - 1);
  p.m_channelMask = int64_t(m_channels);
  p.m_zoom = &m_zoom;
  // Disabled, only the waveform is drawn.
  p.m_envelopes = isEnabled() ? &painted : nullptr;
  // Envelope positions count from the first shown frame, so position 0 lies at the start of the
  // range.
  p.m_envelopeOrigin = m_range[0];
  p.m_envelopeCache = &m_cache;
  p.m_activeEnvelope = 0;
  // Asks for fresh handle positions along with the picture; HitTest works on what the painter
  // leaves in this cache.
  m_cache.rebuild = true;
  PaintWaveform(p);
  // While disabled no envelope is passed to the painter, so the positions stay stale and the mouse
  // finds no handles.
  m_cachesStale = !isEnabled();
}

// The order matters: the shown range gives the layout, the layout gives the zoom, and envelopes
// are fitted to the range before the picture is drawn and their handles cached. The finished
// picture is kept and only copied to the screen when nothing has changed.
void TWaveEnvelopeScene::paintEvent(QPaintEvent* event)
{
  QPainter painter(this);
  if (!m_list || !UpdateShownRange())
  {
    // A layout that is not ready makes event() ignore presses and UpdateHover clear the info text.
    m_layout = TEnvelopeLayout();
    m_cachesStale = true;
    painter.fillRect(rect(), palette().base());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, Tr("Please select a range in the Audio File window."));
    // The frame is painted by the base class with a painter of its own, and a widget can have only
    // one active at a time.
    painter.end();
    if (m_ruler)
      m_ruler->SetMiddleRow(-1, frameWidth());
    QFrame::paintEvent(event);
    return;
  }
  TWave& document = *static_cast<TWave*>(m_shown.data());
  int64_t const length = m_range[1] - m_range[0] + 1;
  // Two lanes appear only when both low bits of the channel mask are set; any other mask is drawn
  // in one.
  m_layout = EnvelopeLayoutForSize(width(), height(), frameWidth(), m_channels == 3 ? 2 : 1, length);
  m_waveLayout = EnvelopeWaveLayout(m_layout);
  // One pixel per frame is one frame per pixel to the painter.
  if (m_layout.zoom.pixelsPerFrame == 1)
    m_zoom.SetRatio(1, 0);
  else
    m_zoom.SetRatio(m_layout.zoom.framesPerPixel, m_layout.zoom.pixelsPerFrame);
  for (TClipEnvelope& envelope : m_list->m_envelopes)
  {
    int const last = envelope.PointCount() - 1;
    // The last point belongs on the last frame. When the range grows from 1000 to 2000 frames, a
    // last point at 999 no longer matches 1999 and the envelope is stretched. This changes the
    // list without recording an undo step. Envelopes with fewer than two points are left alone.
    if (last > 0 && envelope.Point(last).position != double(length - 1))
    {
      envelope.StretchToLength(length);
      m_envelopeChanged = true;
    }
  }
  // The ruler's middle is the row of value 1: the separator between two lanes, or the centre line
  // of one.
  if (m_ruler)
    m_ruler->SetMiddleRow(m_layout.lanes == 2 ? m_waveLayout.m_separatorY : m_waveLayout.m_centreLine[0],
                          frameWidth());
  // Only a change of waveform, range or channels discards the columns; envelope edits reuse them,
  // which keeps dragging cheap.
  if (m_pictureStale)
    m_columns->Reset();
  bool redraw = false;
  // Besides the stale flags, the picture is identified by size, range and channels. Bit 16 sets
  // the disabled look apart, so switching between enabled and disabled does not reuse the wrong
  // picture.
  bool const drawable = m_picture->ValidateForWave(
      m_pictureStale || m_envelopeChanged || m_cachesStale, QImage::Format_ARGB32_Premultiplied, size(),
      m_range[0], m_range[0] + m_zoom.PixelToFrameRange(m_layout.width - 1), 0, -1, 1.0, 0.0, 0,
      int(m_channels) | (isEnabled() ? 0 : 16), &redraw);
  if (drawable && redraw)
    PaintPicture(document);
  // The flag for handle positions is not cleared here: only PaintPicture knows whether they were
  // really rebuilt.
  m_pictureStale = false;
  m_envelopeChanged = false;
  if (drawable)
    m_picture->DrawTo(painter);
  painter.end();
  QFrame::paintEvent(event);
}

// TVerticalRulerControl

TVerticalRulerControl::TVerticalRulerControl(QWidget* parent) : QFrame(parent)
{
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void TVerticalRulerControl::SetMiddleRow(int row, int sceneFrameWidth)
{
  // The scene calls this in each of its paints, so the ruler repaints only when something moved.
  if (row != m_middleRow || sceneFrameWidth != m_sceneFrameWidth)
  {
    m_middleRow = row;
    m_sceneFrameWidth = sceneFrameWidth;
    update();
  }
}

// Spreads the gain marks evenly around the middle, at least 24 rows apart. For height 220, frame
// width 1 and middle 117, usable is 202, half 101, n 4 and the spacing 25.25. The first mark above
// is then on row 92 with gain 1.25 and its half mark on 105; the fourth has gain 2. Below, the
// gains fall from 0.75 to 0.
std::vector<TVerticalRulerControl::TGraduation> TVerticalRulerControl::Graduations() const
{
  std::vector<TGraduation> graduations;
  int const f = m_sceneFrameWidth;
  int const usable = std::max(0, height() - 2 * f - 16);
  // Without a row from the scene, as when no range is shown, the ruler uses the middle of its own
  // height below the title band.
  int const middle = m_middleRow >= 0 ? m_middleRow : usable / 2 + f + 16;
  int const half = usable / 2;
  int const n = half / 24;
  // The middle has no half mark of its own, which -1 tells the painter.
  graduations.push_back({middle, -1, 1.0});
  // Under 24 rows per half there is room for the middle only, and the division below would be by
  // zero.
  if (n <= 0)
    return graduations;
  double const spacing = double(half) / n;
  // Above the middle the gains grow from 1, below they fall; the middle is labelled once.
  for (int side : {-1, 1})
    for (int i = 1; i <= n; ++i)
      graduations.push_back({middle + side * int(i * spacing), middle + side * int((i - 0.5) * spacing),
                             1.0 - side * double(i) / n});
  return graduations;
}

void TVerticalRulerControl::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  ModernStyleData const& theme = GetModernStyleData();
  painter.fillRect(rect(), theme.Color(EStyleRulerBackground));
  painter.setPen(theme.Color(EStyleRulerText));
  QFont const font = TCommonFontSet::Font(0);
  painter.setFont(font);
  int const textHeight = QFontMetrics(font).height();
  int const right = width() - 1;
  int const lastRow = height() - 1;
  for (TGraduation const& g : Graduations())
  {
    painter.drawLine(right - 5, g.row, right, g.row);
    if (g.halfRow >= 0)
      painter.drawLine(right - 2, g.halfRow, right, g.halfRow);
    QString const label = QString::fromUtf8(AStringFromAudioLevel(g.gain, 1, 513, nullptr).c_str());
    // Centres the label on its mark but keeps it inside the widget: with height 220 and text 14
    // high, a mark on row 218 gets its label at 206, not 211.
    int const top = std::min(g.row - textHeight / 2, lastRow - textHeight + 1);
    painter.drawText(QRect(0, top, right - 7, textHeight), Qt::AlignRight | Qt::AlignVCenter, label);
  }
}

// TWaveEnvelopeControl

TWaveEnvelopeControl::TWaveEnvelopeControl(QWidget* parent) : QWidget(parent)
{
  setObjectName(kContext);
  resize(700, 353);
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(4);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  // Each call appends to the row, so the order of the calls below is the order on screen.
  auto button = [&](QToolButton*& target, char const* name, char const* icon, char const* tip)
  {
    target = new QToolButton(this);
    target->setObjectName(name);
    target->setAutoRaise(true);
    target->setIcon(LazyFileIcon(QString(":/icons/%1 16.png").arg(icon)));
    target->setToolTip(Tr(tip));
    target->setWhatsThis(target->toolTip());
    row->addWidget(target);
  };
  auto separator = [&](char const* name)
  {
    auto* line = new QFrame(this);
    line->setObjectName(name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(10);
    line->setMaximumHeight(16);
    row->addWidget(line);
  };
  button(m_undo, "m_undo", "undo", "Undo the Last Operation");
  button(m_redo, "m_redo", "redo", "Redo the Last Undone Operation");
  separator("line");
  button(m_deselectPoints, "m_deselectPoints", "deselect_points", "Deselect the Envelope Points");
  button(m_deleteSelectedPoints, "m_deleteSelectedPoints", "delete_sel_points",
         "Delete the Selected Envelope Points");
  button(m_resetSelectedPoints, "m_resetSelectedPoints", "reset", "Reset the Selected Envelope Points");
  button(m_resetWholeEnvelope, "m_resetWholeEnvelope", "reset_all_points", "Reset the Whole Envelope");
  separator("line_2");
  button(m_flipVertically, "m_flipVertically", "switch_vertical",
         "Flip the Envelope Around the Horizontal Axis");
  button(m_flipHorizontally, "m_flipHorizontally", "switch_horizontal", "Reverse the Envelope Time Sequence");
  separator("line_3");
  button(m_smoothEnvelope, "m_smoothEnvelope", "smooth_env", "Toggle the Envelope Smoothing");
  // A click toggles the check mark by itself; _EnableButtons then sets it from the envelope, which
  // has the final word. setChecked does not emit clicked, so this causes no second toggle.
  m_smoothEnvelope->setCheckable(true);
  separator("line_4");
  m_infoText = new QLabel(this);
  m_infoText->setObjectName("m_infoText");
  // An explicit minimum overrides the one derived from the text, so a long time and level cannot
  // force the window wider.
  m_infoText->setMinimumWidth(5);
  row->addWidget(m_infoText);
  row->addStretch();
  grid->addLayout(row, 0, 0);

  auto* frame = new QFrame(this);
  frame->setObjectName("frame");
  frame->setFrameShape(QFrame::StyledPanel);
  auto* inner = new QHBoxLayout(frame);
  inner->setSpacing(0);
  inner->setContentsMargins(0, 0, 0, 0);
  m_verticalRuler = new TVerticalRulerControl(frame);
  m_verticalRuler->setObjectName("m_verticalRuler");
  m_verticalRuler->setMinimumSize(40, 100);
  m_envelopeScene = new TWaveEnvelopeScene(frame);
  m_envelopeScene->setObjectName("m_envelopeScene");
  m_envelopeScene->setMinimumSize(100, 100);
  // Without tracking, Qt sends move events only while a button is held, and neither cursor nor
  // info text would follow the mouse.
  m_envelopeScene->setMouseTracking(true);
  m_envelopeScene->setWhatsThis(Tr(
      "<ul><li>Create and erase points by <b>double-clicking</b>.</li>\n<li>Select points by clicking on "
      "them. "
      "By pressing the $CtrlKey$ when clicking, you can select more than one point and later move them "
      "together. Selected points don't have to be contiguous.\nYou can also click and drag anywhere in the "
      "panel to create a selection rectangle around the desired envelope points.\n<li>You can drag any "
      "segment to move the whole envelope curve up and down.\n<li>You can drag a single segment "
      "<b>vertically</b> by pressing the $CtrlKey$ and moving the segment up and down.\n<li>You can drag a "
      "single segment <b>horizontally</b> by pressing both the $CtrlKey$ and $ShiftKey$ and moving the "
      "segment left and right.</ul>"));
  inner->addWidget(m_verticalRuler);
  inner->addWidget(m_envelopeScene, 1);
  grid->addWidget(frame, 1, 0);
  // The tool row keeps its height; the drawing takes the rest.
  grid->setRowStretch(1, 1);
  m_envelopeScene->SetRuler(m_verticalRuler);
  m_envelopeScene->SetInfoLabel(m_infoText);

  TWaveEnvelopeScene* scene = m_envelopeScene;
  connect(m_undo, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_Undo);
  connect(m_redo, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_Redo);
  connect(m_deselectPoints, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_DeselectPoints);
  connect(m_deleteSelectedPoints, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_DeleteSelectedPoints);
  connect(m_resetSelectedPoints, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_ResetSelectedPoints);
  connect(m_resetWholeEnvelope, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_ResetWholeEnvelope);
  connect(m_flipVertically, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_FlipVertically);
  connect(m_flipHorizontally, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_FlipHorizontally);
  connect(m_smoothEnvelope, &QToolButton::clicked, scene, &TWaveEnvelopeScene::_SmoothEnvelope);
  // Connected before the first call below, which sets the buttons for the state without an edit.
  connect(scene, &TWaveEnvelopeScene::SignalEnvelopeChange, this, &TWaveEnvelopeControl::_EnableButtons);
  _EnableButtons();
}

TWaveEnvelopeControl::~TWaveEnvelopeControl() = default;

// Gives the scene the list it edits and ties it to the wave signals, so changes of samples,
// selection or peak file redraw it. Each call adds a further set of connections.
void TWaveEnvelopeControl::SetEnvelope(TEnvelopeList* list)
{
  TWaveEnvelopeScene* scene = m_envelopeScene;
  connect(&g_waveSignaler, &TWaveSignaler::SignalUpdatedWave, scene, &TWaveEnvelopeScene::_NewWave);
  connect(&g_waveSignaler, &TWaveSignaler::SignalWaveSelectionChanged, scene, &TWaveEnvelopeScene::_NewWave);
  connect(&g_waveSignaler, &TWaveSignaler::SignalUpdatedPeakFile, scene, &TWaveEnvelopeScene::_NewWave);
  scene->SetEnvelope(list);
  _EnableButtons();
}

// For a list that was changed from outside the control: it redraws and updates the buttons, but
// records no undo step and emits no signal.
void TWaveEnvelopeControl::Refresh()
{
  m_envelopeScene->MarkEnvelopeChanged();
  _EnableButtons();
}

// Derives every button's state afresh from the list and the undo lists, so it can be called at any
// time. Without a list, the point and envelope buttons are disabled.
void TWaveEnvelopeControl::_EnableButtons()
{
  TEnvelopeList const* list = m_envelopeScene->GetEnvelope();
  bool selected = false;
  bool deletable = false;
  bool changed = false;
  if (list)
    for (TClipEnvelope const& envelope : list->m_envelopes)
    {
      selected |= envelope.HasSelectedPoints(false);
      // Deleting is asked about separately from selecting: a selection may be resettable and yet
      // hold nothing that can be deleted.
      deletable |= envelope.HasSelectedPoints(true);
      // One envelope that is not neutral is enough to enable resetting and flipping.
      changed |= !envelope.IsNeutral();
    }
  m_deselectPoints->setEnabled(selected);
  m_resetSelectedPoints->setEnabled(selected);
  m_deleteSelectedPoints->setEnabled(deletable);
  m_resetWholeEnvelope->setEnabled(changed);
  m_flipVertically->setEnabled(changed);
  m_flipHorizontally->setEnabled(changed);
  // Reads the same point as _ResetWholeEnvelope, the first of the first envelope, so the check
  // mark and the mode kept on reset agree.
  m_smoothEnvelope->setChecked(list && list->Count() > 0 && (*list)[0].PointCount() > 0 &&
                               ((*list)[0].Point(0).flags & EnvPointSmooth));
  m_undo->setEnabled(m_envelopeScene->GetUndoList().GetCount() > 0);
  m_redo->setEnabled(m_envelopeScene->GetRedoList().GetCount() > 0);
}
