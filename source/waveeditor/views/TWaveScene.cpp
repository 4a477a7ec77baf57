/*
 * Keeps the view state of a waveform pane (visible frames, zoom, vertical zoom) and turns it into
 * pixels. The setters store new state, ask for a repaint and emit a signal where other widgets
 * must follow. paintEvent hands that state to the surface buffer, runs PaintWaveform when the
 * buffer reports a difference, copies the buffer to the widget and lets DrawOverlays add cursors
 * and indicators. m_layout ties these steps together: UpdateLayout has to run after a change of
 * size, channel count or ruler style, because painting, level conversion and ruler repaints read
 * it.
 */
#include "source/waveeditor/views/TWaveScene.h"

#include "core/text/LevelFormatting.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TMouseObserver.h"
#include "platform/ambrel/TPopupArrow.h"
#include "source/documents/TWave.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/views/TWaveMagneticAction.h"
#include "source/preferences/TWavePref.h"
#include "source/waveeditor/TTimeRulerPainter.h"
#include "source/waveeditor/TWaveSceneMemento.h"
#include "source/waveeditor/TWaveStyle.h"
#include "source/waveeditor/TWaveSurfaceBuffer.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/WaveformPainter.h"
#include "source/waveeditor/views/TWaveControl.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace
{
// Beyond the columns of usual widgets, yet small enough that adding a few pixels or a width stays
// well inside int.
int64_t const kPixelLimit = 20000;

// Narrows a 64-bit column to int. A frame far from the view can lie at a column that int cannot
// hold, so a plain cast could wrap to a wrong place.
int LimitPixel(int64_t x, int mode, int width)
{
  // With a width of 800, column 50000 becomes 20000 and -3 stays -3, so the caller can still tell
  // that the point lies off screen.
  if (mode == 2)
    return int(std::clamp<int64_t>(x, -kPixelLimit, kPixelLimit));
  // With a width of 800, 50000 becomes 799 and -3 becomes 0. The inner max keeps the bounds of
  // clamp in order when the width is 0.
  if (mode == 1)
    return int(std::clamp<int64_t>(x, 0, std::max(0, width - 1)));
  return int(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

// Stands in when the scene has no pane. Style() hands out a reference, so the object has to
// outlive the call.
TWaveStyle const& FallbackStyle()
{
  static TWaveStyle const style;
  return style;
}

// "Bench.FirstWaveform": one line when the process first puts a waveform on the screen (the start-up
// benchmark waits for it).
QLoggingCategory const& BenchFirstWaveform()
{
  // The warning threshold keeps the info line below silent until logging rules enable the
  // category.
  static QLoggingCategory const category("Bench.FirstWaveform", QtWarningMsg);
  return category;
}

void NoteWaveformFrame()
{
  // One flag for the whole process, not one per scene, so a second scene does not log again.
  static bool noted = false;
  if (noted)
    return;
  noted = true;
  qCInfo(BenchFirstWaveform()) << "First waveform frame painted";
}
} // namespace

// The cast leaves m_pane null when the parent is not a TWaveControl, which is why the methods test
// it before use.
TWaveScene::TWaveScene(QWidget* parent)
    : QWidget(parent), m_pane(qobject_cast<TWaveControl*>(parent)), m_buffer(new TWaveSurfaceBuffer)
{
  setProperty("_ambrel_DefaultFocus", true);
  // With these two attributes Qt does not erase the widget before a paint, so paintEvent itself
  // has to fill the area.
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves arrive without a pressed button too; hover and the mouse position signal depend on that.
  setAttribute(Qt::WA_MouseTracking);
  setAcceptDrops(true);
  setProperty("_ambrel_KeyModMouseMove", true);
  setFocusPolicy(Qt::ClickFocus);
  // The scene holds the first use of the cache; the destructor gives it back and deletes the cache
  // when the count reaches 0.
  m_columns = new TWaveColumnCache(-1, false);
  m_columnsUseCount = 1;
  // Not kept in a member: EndGesture finds the observer again through TMouseObserver::Of.
  new TMouseObserver(this);
}

TWaveScene::~TWaveScene()
{
  // A live gesture is cancelled here, while the scene's members still exist. Child objects are
  // deleted later, by the base class destructor, when those members are gone.
  EndGesture();
  DeleteKeptMagnetHint();
  if (--m_columnsUseCount == 0)
    delete m_columns;
}

TWaveStyle const& TWaveScene::Style() const
{
  return m_pane ? m_pane->GetStyle() : FallbackStyle();
}

// Yields 2 for exactly two channels and 1 for anything else, no document included. The result is
// never 0, so callers divide by it without a test.
int TWaveScene::ChannelCount() const
{
  return m_document && m_document->m_channelCount == 2 ? 2 : 1;
}

// Replaces the shown document; null empties the scene. Without a memento the visible range and
// vertical zoom stay as they were, while the ruler format starts from its default.
void TWaveScene::SetDocument(TWave* document, bool overview, TWaveSceneMemento const* memento)
{
  // Otherwise changes of the previous document would keep triggering redraws of this scene.
  if (m_document)
    disconnect(m_document, nullptr, this, nullptr);
  m_document = document;
  m_overview = overview;
  if (document)
  {
    connect(document, &TAudioObject::SignalUpdatedChannels, this, qOverload<>(&TWaveScene::_ForceUpdate));
    connect(document, &TAudioObject::SignalUpdatedSampleRate, this, &TWaveScene::_UpdatedSampleRate);
  }
  m_rulerFormat = memento ? memento->rulerFormat : TTimeRulerFormat();
  if (document)
  {
    // A rate of 0 is passed over, so the ruler keeps the rate it got from the memento or the
    // default.
    if (document->m_sampleRate > 0)
      m_rulerFormat.metrics.m_sampleRate = document->m_sampleRate;
    // Two bytes per sample in two channels give 4 bytes per frame; the result is at least 1.
    m_rulerFormat.bytesPerFrame = std::max(1, document->GetBytesPerSample() * int(document->m_channelCount));
  }
  if (memento)
  {
    frame_t first = memento->first;
    frame_t last = memento->last;
    // An unusable stored range falls back to the current one, but the length check below still
    // applies to it.
    if (!TWaveSceneMemento::IsSoundRange(first, last))
    {
      first = m_first;
      last = m_last;
    }
    // A restored range never reaches beyond the file: a view of a file that shrank since shows its end.
    frame_t const length = document ? document->GetLengthWithMargin() : 0;
    // For a length of 1000 a stored range of 800 to 1199 has a span of 399 and becomes 600 to 999.
    // A span longer than the file starts at 0. Length 0 skips the check.
    if (length > 0 && last >= length)
    {
      frame_t const span = last - first;
      last = length - 1;
      first = std::max<frame_t>(0, last - span);
    }
    m_first = first;
    m_last = last;
    if (TWaveSceneMemento::IsSoundVerticalZoom(memento->verticalZoom))
      m_verticalZoom.zoom = memento->verticalZoom;
    update();
    emit SignalSceneZoomingY();
    SetDisplayIndex(memento->displayIndex);
    if (m_first != first || m_last != last)
      emit SignalNewVisibleRange();
  }
  // The new document can have another channel count, which the layout depends on, so this also
  // runs without a memento.
  UpdateLayout();
}

// Measures what the ruler mode needs and computes the geometry from it. Mode 0 leaves both heights
// at 0, and mode 2 is the one that adds a scale height.
void TWaveScene::UpdateLayout()
{
  TWaveStyle const& style = Style();
  int const mode = style.m_timeRuler.mode;
  int fontHeight = 0;
  int scaleHeight = 0;
  if (mode != 0)
  {
    fontHeight = TCommonFontSet::Height(style.m_timeRuler.font);
    if (mode == 2)
    {
      // This painter draws nothing; it exists to learn the height of the scale from SetFont.
      TTimeRulerPainter ruler(&m_zoom, style.m_timeRuler, QColor());
      scaleHeight = ruler.SetFont(style.m_timeRuler.font, 1, 0);
    }
  }
  m_layout = ComputeWaveSceneLayout(width(), height(), mode, fontHeight, scaleHeight, ChannelCount());
}

void TWaveScene::_ForceUpdate(EChange)
{
  _ForceUpdate();
}

void TWaveScene::_ForceUpdate()
{
  // Samples can change while size, range and zoom stay equal, and those are what paintEvent hands
  // over for comparison, so the buffer has to be marked by hand.
  m_buffer->MarkStale();
  UpdateLayout();
  update();
}

void TWaveScene::_UpdatedSampleRate()
{
  if (m_document && m_document->m_sampleRate > 0)
    m_rulerFormat.metrics.m_sampleRate = m_document->m_sampleRate;
  _ForceUpdate();
}

// Goes further than _ForceUpdate: the cached waveform columns are dropped as well, so the next
// paint cannot draw from them.
void TWaveScene::InvalidateImage()
{
  m_rebuildForced = true;
  m_columns->Reset();
  update();
}

void TWaveScene::InvalidateRuler()
{
  // Ruler and waveform share one buffer, so a changed ruler forces the whole buffer to be redrawn.
  // As the update below covers just the strip, paintEvent then asks for a second, full paint.
  m_rebuildForced = true;
  update(RulerStripRect(m_layout));
}

// Unlike InvalidateRuler this forces no redraw of the buffer: an unchanged buffer is copied to the
// strip again.
void TWaveScene::RepaintRuler()
{
  update(RulerStripRect(m_layout));
}

void TWaveScene::SetTransportRange(TPlaybackHints const& range, int partMask)
{
  m_transportRange.Copy(range, partMask);
  // The range marks hang 7 pixels below the strip.
  update(RulerStripRect(m_layout).adjusted(0, 0, 0, 7));
}

// An unsound factor is dropped without a repaint or a signal, so the last good zoom stays.
void TWaveScene::SetVerticalZoom(double factor)
{
  if (!TWaveSceneMemento::IsSoundVerticalZoom(factor))
    return;
  m_verticalZoom.zoom = factor;
  update();
  emit SignalSceneZoomingY();
}

void TWaveScene::SetVerticalOffset(double offset)
{
  if (!std::isfinite(offset))
    return;
  m_verticalZoom.offset = offset;
  update();
  emit SignalSceneZoomingY();
}

// Measures the scroll position from the middle of its range, as a percentage of the waveform
// height. A height of 400, position 75 and range 100 give 400 * 25 / 100 = 100 pixels. This is the
// total over all channels; callers divide it by ChannelCount(), so with two channels each moves by
// 50.
int TWaveScene::VerticalShift() const
{
  if (!m_pane)
    return 0;
  int64_t position = 0;
  int64_t range = 0;
  m_pane->GetVerticalScroll(&position, &range);
  double const s =
      double(m_layout.m_bottom - m_layout.m_top) * (double(position) - double(range / 2)) / 100.0;
  return int(std::lround(s));
}

bool TWaveScene::IsVerticalZoomReset() const
{
  if (m_verticalZoom.zoom != 1.0)
    return false;
  // The integer division matches the one used for painting: a shift of 1 pixel over two channels
  // moves nothing and counts as reset.
  return VerticalShift() / ChannelCount() == 0;
}

// Both ends of the range are inclusive. The start is honoured where the file allows it, but once a
// zoom is set the end is recomputed from zoom and width.
int TWaveScene::SetVisibleRange(std::pair<frame_t, frame_t> range, bool refit)
{
  frame_t const oldFirst = m_first;
  frame_t const oldLast = m_last;
  frame_t first = range.first;
  frame_t last = range.second;
  frame_t const length = m_document ? m_document->GetLengthWithMargin() : 0;
  // For a length of 1000 a request of 900 to 1099 becomes 800 to 999. The zoom is fitted again,
  // even if the caller did not ask, because the range may have become shorter at frame 0.
  if (length > 0 && last >= length)
  {
    last = length - 1;
    first = std::max<frame_t>(0, last - (range.second - range.first));
    refit = true;
  }
  first = std::max<frame_t>(0, first);
  if (refit && width() > 0)
  {
    if (m_zoom.SetToFit(std::max<frame_t>(1, last - first + 1), width()))
      emit SignalSceneZoomingX(m_zoom.m_factor);
  }
  // Makes the range agree with what the widget shows: if the width covers 4000 frames and the
  // first is 100, the last becomes 4099. It may therefore pass the end of the file.
  if (m_zoom.m_factor > 0)
    last = first + std::max<int64_t>(0, m_zoom.PixelsToFramesCeil(width())) - 1;
  m_first = first;
  m_last = last;
  if (m_first != oldFirst || m_last != oldLast)
  {
    update();
    emit SignalNewVisibleRange();
    return 6;
  }
  return 0;
}

// Takes both values as given, with no limit to the file and no fitting, so the caller has to pass
// a range and a zoom that belong together.
void TWaveScene::SetVisibleRangeAndZoom(std::pair<frame_t, frame_t> range, TZoomFactor const& zoom)
{
  bool const rangeChanged = range.first != m_first || range.second != m_last;
  bool const zoomChanged = zoom.m_factor != m_zoom.m_factor;
  m_first = range.first;
  m_last = range.second;
  m_zoom = zoom;
  update();
  // Signals go out after all three members are set, so a slot that reads the scene sees the new
  // range together with the new zoom.
  if (zoomChanged)
    emit SignalSceneZoomingX(m_zoom.m_factor);
  if (rangeChanged)
    emit SignalNewVisibleRange();
}

// Changes the zoom but leaves the visible range alone. The initial empty range, 0 to -1, counts as
// one frame.
void TWaveScene::FitZoomToVisibleRange(int width)
{
  if (width <= 0)
    return;
  if (m_zoom.SetToFit(std::max<frame_t>(1, m_last - m_first + 1), width))
    emit SignalSceneZoomingX(m_zoom.m_factor);
}

// Sets the zoom and picks the new first frame. A given frame is placed at column anchorX, or in
// the middle with centre. A negative frame with centre lets the method choose the middle; without
// centre the view goes to the start of the file.
int TWaveScene::SetZoom(frame_t first, int anchorX, bool centre, double factor)
{
  // The negated comparison also catches NaN, which would pass a test for factor <= 0.
  if (!(factor > 0) || !std::isfinite(factor))
    factor = 1.0;
  bool const changed = m_zoom.Set(factor);
  if (!changed && (first == -1 || first == m_first))
    return 0;
  // The frames the width covers at the new factor, so it has to be computed after Set.
  frame_t const d = std::max<int64_t>(0, m_zoom.PixelsToFramesCeil(width()));
  frame_t newFirst = 0;
  if (first < 0)
  {
    if (centre)
    {
      frame_t const cursor = m_document ? m_document->GetCursorPosition() : 0;
      // A cursor in view stays in the middle: cursor 5000 with 2000 frames across starts the view
      // at 4000. With the cursor out of view the middle of the old range is kept instead.
      if (cursor >= m_first && cursor <= m_last)
        newFirst = cursor - d / 2;
      else
        newFirst = m_first + (m_last - m_first) / 2 - d / 2;
    }
  }
  else if (centre)
    newFirst = first - d / 2;
  else
    newFirst = first - m_zoom.PixelsToFramesCeil(anchorX);
  newFirst = std::max<frame_t>(0, newFirst);
  // No refit is asked, so the factor just set stands, unless the range reaches the end of the file
  // and SetVisibleRange fits it again.
  SetVisibleRange({newFirst, newFirst + d - 1}, false);
  update();
  emit SignalSceneZoomingX(m_zoom.m_factor);
  return 6;
}

void TWaveScene::ApplyInitialZoom(int width)
{
  if (width <= 0 || !m_document)
    return;
  frame_t const overview = GetOverviewLength(m_document, true);
  int const seconds = std::max(1, g_wavePref.OpenWaveSec);
  int const rate = std::max(1, int(m_document->m_sampleRate));
  frame_t count = overview;
  // With 10 seconds at 44100 Hz, files up to 441000 frames are shown whole; a longer one opens on
  // its first 441000 frames unless the preference or the overview asks for all of it.
  bool const whole =
      g_wavePref.DisplayWholeWave || m_overview || m_document->GetLength() <= frame_t(seconds) * rate;
  if (!whole)
    count = std::min<frame_t>(overview, frame_t(seconds) * rate);
  if (m_zoom.SetToFit(std::max<frame_t>(1, count), width))
  {
    emit SignalSceneZoomingX(m_zoom.m_factor);
    SetVisibleRange({0, m_zoom.PixelToFrameRange(width - 1)}, true);
  }
}

// The column counts from the first visible frame, so earlier frames give negative columns before
// the limit of the mode applies.
int TWaveScene::FrameToPixel(frame_t frame, int mode) const
{
  return LimitPixel(m_zoom.FramesToPixels(frame - m_first), mode, width());
}

int TWaveScene::FrameToPixelEnd(frame_t frame, int mode) const
{
  return LimitPixel(m_zoom.FramesToPixelsEnd(frame - m_first), mode, width());
}

// The result is not below 0 but has no upper limit: a column right of the audio gives a frame past
// the end of the document.
frame_t TWaveScene::PixelToFrame(int x) const
{
  return std::max<frame_t>(0, m_zoom.PixelsToFrames(x) + m_first);
}

frame_t TWaveScene::PixelToFrameRange(int x) const
{
  return std::max<frame_t>(0, m_zoom.PixelToFrameRange(x) + m_first);
}

frame_t TWaveScene::FramesInPixels(int pixels) const
{
  return std::max<frame_t>(0, m_zoom.PixelsToFramesCeil(pixels));
}

// Counts from frame 0 of the file, not from the left edge of the widget; SetPlaybackPosition
// compares its scroll target with it.
int64_t TWaveScene::FirstVisiblePixel() const
{
  return m_zoom.FramesToPixels(m_first);
}

int64_t TWaveScene::ChannelMaskAtPoint(QPoint const& point, bool exact) const
{
  return ChannelMaskAt(m_layout, point, exact);
}

// A half height of 100 at zoom 2 gives a scale of 200, so a row 50 pixels above the centre line is
// level 0.25. A channel that does not exist is read as channel 0.
std::pair<double, double> TWaveScene::LevelAtY(int channel, int y) const
{
  channel = channel == 1 && ChannelCount() == 2 ? 1 : 0;
  double const scale = double(m_layout.m_halfChannelHeight) * m_verticalZoom.zoom;
  double const centre = double(m_layout.m_centreLine[channel]) - double(VerticalShift() / ChannelCount());
  // A layout without height would divide by zero; the scale of 0 tells the caller that there is no
  // level.
  if (!(scale > 0))
    return {0.0, 0.0};
  return {(centre - y) / scale, scale};
}

int TWaveScene::YAtLevel(int channel, double level) const
{
  channel = channel == 1 && ChannelCount() == 2 ? 1 : 0;
  double const scale = double(m_layout.m_halfChannelHeight) * m_verticalZoom.zoom;
  int const centre = m_layout.m_centreLine[channel] - VerticalShift() / ChannelCount();
  // Keeps the product in the range of int even for huge levels or zooms, so that the conversion
  // below cannot overflow.
  double const offset = std::clamp(level * scale, -1e9, 1e9);
  return centre - int(std::lround(offset));
}

// Gives an empty text outside the channels. The sign is dropped, so rows equally far above and
// below the centre line read the same.
QString TWaveScene::LevelTextAt(int y) const
{
  int const band = ChannelAt(m_layout, QPoint(0, y));
  if (band < 0)
    return QString();
  double const level = std::fabs(LevelAtY(band, y).first);
  return QStringFromAudioLevel(level, ELevelGainFactor, 513, nullptr);
}

frame_t TWaveScene::SnapFrameToMagnet(frame_t frame, int channel) const
{
  // Mode 2 keeps a frame outside the view at an off-screen column instead of pulling it to the
  // widget's edge, where it could catch a magnet.
  TWaveMagnet const* const magnet = m_magnets.FindNearest(EWaveMagnetKindCursor, FrameToPixel(frame, 2), 0, 0,
                                                          nullptr, channel, -1, nullptr);
  return magnet ? magnet->position : frame;
}

void TWaveScene::KeepMagnetHint(TPopupArrow* arrow)
{
  // Handing in the arrow that is already kept must not delete it.
  if (m_keptHint != arrow)
    DeleteKeptMagnetHint();
  m_keptHint = arrow;
}

void TWaveScene::DeleteKeptMagnetHint()
{
  TPopupArrow::Delete(m_keptHint);
}

frame_t TWaveScene::DocumentCursor() const
{
  return m_document ? m_document->GetCursorPosition() : -1;
}

IWaveMagnetSource::TSelection TWaveScene::DocumentSelection() const
{
  TSelection selection;
  if (m_document)
  {
    std::pair<frame_t, frame_t> const range = m_document->GetSelection();
    selection.start = range.first;
    selection.end = range.second;
    selection.channels = m_document->GetRawEditChannels();
  }
  return selection;
}

frame_t TWaveScene::DocumentLength() const
{
  return m_document ? m_document->GetLength() : 0;
}

bool TWaveScene::AcceptMagnet(TMagnet const&) const
{
  return true;
}

// Stores the position in one of two records, 1 for the playback line and 0 otherwise. It then
// either scrolls the pane and returns, or repaints the strips that the old and the new position
// cover.
bool TWaveScene::SetPlaybackPosition(frame_t frame, frame_t secondFrame, bool line, bool follow)
{
  int mode = g_waveDocumentOptions.scrollOnPlay;
  if (mode == 2)
    mode = 3;
  int const w = width();
  // The playback line keeps a frame that is out of view, since following needs to know where it
  // went; the other record drops it.
  if (!line && (frame < m_first || frame > m_last))
    frame = -1;
  TPlaybackLine& record = m_playbackLines[line ? 1 : 0];
  TPlaybackLine const old = record;
  record.frame = frame;
  int64_t const column = frame >= 0 ? m_zoom.FramesToPixels(frame - m_first) : -1;
  record.pixel = frame >= 0 && column >= 0 && column < w ? int(column) : -1;
  bool const offScreen = frame >= 0 && (frame < m_first || frame > m_last);
  if (line && follow && frame >= 0 && m_pane && w > 0 && (mode == 2 || mode == 3))
  {
    int64_t const target = m_zoom.FramesToPixels(frame) - w / 2;
    // With 800 columns and the frame at file column 5000 the target is 4600, which puts the line
    // at column 400. A negative target means the line is still in the first half width of the file
    // and moves without scrolling; an equal one means the view is already in place.
    if (target != FirstVisiblePixel() && target >= 0 && (mode == 3 || column >= w / 2))
    {
      bool scroll = mode == 3 || secondFrame < 0;
      if (!scroll)
      {
        int64_t const second = m_zoom.FramesToPixels(secondFrame - m_first);
        scroll = second < 0 || second > kPixelLimit || second > w - 40;
      }
      if (scroll)
      {
        m_pane->SetFirstVisiblePixel(target, false);
        return true;
      }
    }
  }
  // Reached when the step above did not scroll, for example after a jump back close to the start
  // of the file. The start is limited to frame 0.
  if (mode != 0 && follow && line && offScreen && m_pane)
  {
    frame_t const visible = m_last - m_first + 1;
    frame_t first = frame;
    if (mode == 3)
      first = frame - visible / 2;
    else if (mode == 2)
      first = frame - visible / 20;
    m_pane->SetFirstVisibleFrame(std::max<frame_t>(0, first), false);
    return true;
  }
  int const cursorWidth = std::max(1, Style().m_cursorWidth);
  bool const oldOn = old.frame >= 0 && old.pixel >= 0;
  bool const newOn = record.frame >= 0 && record.pixel >= 0;
  // A repeated report of the same position asks for no repaint and returns false.
  if ((oldOn || newOn) && (old.frame != record.frame || old.pixel != record.pixel))
  {
    // The bar's glow (DrawCursorBar) spreads two columns to each side; leaving them would pile the glow
    // up into a pale trail over the played range.
    if (oldOn)
      update(QRect(old.pixel - 2, 0, cursorWidth + 4, height()));
    // At column 100 with a cursor 1 pixel wide this covers columns 98 to 102.
    if (newOn)
      update(QRect(record.pixel - 2, 0, cursorWidth + 4, height()));
    return true;
  }
  return false;
}

// The counterpart of SetDocument, which reads these fields back. The horizontal zoom is not
// stored: FitZoomToVisibleRange can derive it from the range and the width.
void TWaveScene::GrabMemento(TWaveSceneMemento& memento) const
{
  memento.verticalZoom = m_verticalZoom.zoom;
  memento.rulerFormat = m_rulerFormat;
  memento.first = m_first;
  memento.last = m_last;
  memento.displayIndex = m_displayIndex;
}

void TWaveScene::SetRangeBoxVisible(bool visible)
{
  if (m_rangeBoxVisible == visible)
    return;
  m_rangeBoxVisible = visible;
  update();
}

// Bits 0 and 1 choose the channels that get the indicator. Any mask other than 0 also draws it on
// the time scale, and 0 hides it.
void TWaveScene::SetSnapIndicator(uint64_t mask, int x)
{
  m_snapMask = mask;
  m_snapX = x;
  update();
}

bool TWaveScene::event(QEvent* event)
{
  // Sent before normal dispatch and without consuming the event, so listeners get the position
  // whatever the handlers do. With a zoom of 0 a column has no frame.
  if (event->type() == QEvent::MouseMove && m_zoom.m_factor != 0)
  {
    auto* const move = static_cast<QMouseEvent*>(event);
    emit SignalMouseFramePosition(this, PixelToFrame(qRound(move->localPos().x())),
                                  qRound(move->localPos().y()));
  }
  else if (event->type() == QEvent::Leave)
    emit SignalMouseFramePosition(this, -1, -1);
  return QWidget::event(event);
}

void TWaveScene::mouseMoveEvent(QMouseEvent* event)
{
  // A scene without zoom ignores the mouse.
  if (m_zoom.m_factor != 0)
    UpdateHover(QPoint(qRound(event->localPos().x()), qRound(event->localPos().y())), event->modifiers());
  QWidget::mouseMoveEvent(event);
}

void TWaveScene::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  // An empty size keeps the last layout. The visible range and the zoom are not changed here.
  if (width() > 0 && height() > 0)
    UpdateLayout();
}

void TWaveScene::paintEvent(QPaintEvent* event)
{
  if (!m_document)
  {
    QPainter painter(this);
    painter.fillRect(rect(), palette().dark());
    return;
  }
  TWaveStyle const& style = Style();
  std::pair<frame_t, frame_t> const selection = m_document->GetSelection();
  uint64_t const channels = m_document->GetRawEditChannels();
  int const shift = VerticalShift();
  // A total shift of 100 gives -50 for each of two channels. LevelAtY and YAtLevel use the same
  // truncated quotient, so their conversions match the painted rows.
  int const paintedShift = -(shift / ChannelCount());
  bool redraw = false;
  // Passes on the state the buffered image depends on. The edit cursor is not among it, since
  // DrawOverlays adds it later; that is why a blink costs no waveform redraw.
  bool const drawable = m_buffer->ValidateForWave(
      m_rebuildForced, QImage::Format_ARGB32_Premultiplied, size(), m_first, m_last, selection.first,
      selection.second, m_verticalZoom.zoom, paintedShift, channels, m_displayIndex, &redraw);
  // Cleared before the redraw, because a partial paint sets it again below for the full paint that
  // follows.
  m_rebuildForced = false;
  if (!drawable)
    return;
  // The cursor and the selection move without a redraw of the buffer: their magnets follow every paint.
  m_magnets.Update(EWaveMagnetKindStart | EWaveMagnetKindCursor | EWaveMagnetKindLeftEdge |
                       EWaveMagnetKindRightEdge | EWaveMagnetKindEnd,
                   false, nullptr);
  if (redraw)
  {
    QRect const region = event->rect();
    if (region != rect())
    {
      // A partial update would leave half a buffer: draw it whole now and repaint all of it.
      m_rebuildForced = true;
      update();
    }
    std::unique_ptr<QPainter> painter(m_buffer->NewPainter());
    if (painter)
    {
      m_magnets.Update(-1, false, nullptr);
      painter->setRenderHint(QPainter::Antialiasing, false);
      int const w = width();
      // An end before the start stands for no selection.
      int32_t selectionPixels[2] = {0, -1};
      if (selection.second >= selection.first)
      {
        selectionPixels[0] = std::clamp(FrameToPixel(selection.first, 2), 0, std::max(0, w - 1));
        selectionPixels[1] = std::clamp(FrameToPixelEnd(selection.second, 2), 0, std::max(0, w - 1));
        // Clamping alone would turn a selection wholly left or right of the view into one selected
        // column at the edge, so it is emptied here.
        if (m_zoom.FramesToPixels(selection.second - m_first) < 0 ||
            m_zoom.FramesToPixels(selection.first - m_first) >= w)
        {
          selectionPixels[0] = 0;
          selectionPixels[1] = -1;
        }
      }
      TWavePaintParams p;
      p.m_painter = painter.get();
      p.m_image = m_buffer->ImageOrNull();
      // The whole widget, not the event's region, because the buffer is kept for later paints of
      // other parts.
      p.m_updateRect = rect();
      p.m_layout = &m_layout;
      p.m_verticalZoom = float(m_verticalZoom.zoom);
      p.m_style = &style;
      p.m_columns = m_columns;
      p.m_document = m_document;
      p.m_range[0] = m_first;
      p.m_range[1] = m_last;
      p.m_channelMask = int64_t(m_document->m_channelMask);
      p.m_selectionPixels[0] = selectionPixels[0];
      p.m_selectionPixels[1] = selectionPixels[1];
      p.m_selectedChannels = int64_t(channels);
      p.m_zoom = &m_zoom;
      p.m_verticalOffset = paintedShift;
      p.m_trail = &m_trail;
      p.m_rulerFormat = &m_rulerFormat;
      p.m_rulerStyle = &style.m_timeRuler;
      p.m_rulerBackground = palette().color(QPalette::Window);
      p.m_markers = m_document->GetMarkers();
      p.m_rulerNotCompact = style.m_timeRuler.mode != 1;
      p.m_markerLineColor = style.m_markerLineColor;
      p.m_magnets = &m_magnets;
      p.m_owner = this;
      p.m_endOfFileLine = true;
      PaintWaveform(p);
      ++m_bufferRedraws;
    }
  }
  QPainter painter(this);
  m_buffer->DrawTo(painter, event->rect());
  QRect const editCursor = DrawOverlays(painter);
  // A cursor left where this paint did not reach still shows there until a paint covers it.
  if (QRegion(m_shownEditCursor).subtracted(event->region()).isEmpty())
    m_shownEditCursor = editCursor;
  else
    m_shownEditCursor = m_shownEditCursor.united(editCursor);
  if (redraw)
    NoteWaveformFrame();
}

// The returned bar leaves out the glow; DrawCursor and RepaintEditCursor widen it by two columns
// on each side.
QRect TWaveScene::CursorRect(frame_t frame, uint64_t mask) const
{
  if (frame < m_first || frame > m_last)
    return QRect();
  int const x = FrameToPixel(frame, 2);
  if (x < 0 || x > width() - 1)
    return QRect();
  int top = 0;
  int bottom = 0;
  ChannelMaskExtent(m_layout, mask, &top, &bottom);
  // A mask that matches no channel of the layout leaves nothing to draw.
  if (bottom < top || top < 0)
    return QRect();
  int const cursorWidth = std::max(1, Style().m_cursorWidth);
  return QRect(QPoint(x, top), QPoint(x + cursorWidth - 1, bottom));
}

QRect TWaveScene::DrawCursor(QPainter& painter, frame_t frame, uint64_t mask, QColor const& color)
{
  // A transparent colour in the style turns the cursor off.
  if (color == QColor(Qt::transparent))
    return QRect();
  QRect const bar = CursorRect(frame, mask);
  if (bar.isEmpty())
    return QRect();
  DrawCursorBar(painter, bar, color);
  // The glow reaches two columns to each side.
  return bar.adjusted(-2, 0, 2, 0);
}

// Asks for the old place and the new one: the first removes a cursor that moved or blinked off,
// the second shows it where it is now.
void TWaveScene::RepaintEditCursor()
{
  if (!m_shownEditCursor.isEmpty())
    update(m_shownEditCursor);
  if (m_document)
  {
    QRect const now = CursorRect(m_document->GetCursorPosition(), m_document->GetEditChannels());
    if (!now.isEmpty())
      update(now.adjusted(-2, 0, 2, 0));
  }
}

// Runs after the buffer was copied, so the overlays lie on top and later ones cover earlier ones.
// The edit cursor's area is returned so that paintEvent can remember what to repaint.
QRect TWaveScene::DrawOverlays(QPainter& painter)
{
  QRect editCursor;
  TWaveStyle const& style = Style();
  int const w = width();
  // The main pane's visible range in the overview.
  if (m_overview && m_rangeBoxVisible && m_pane)
  {
    TWaveControl* const main = m_pane->GetOtherPane();
    TWaveScene* const mainScene = main ? main->GetScene() : nullptr;
    // True when the two frame ranges share at least one frame; without that, the clamping below
    // would draw a false box at the edge.
    if (mainScene && mainScene->m_first <= m_last && mainScene->m_last >= m_first)
    {
      QRect box = TimeScaleRect(m_layout);
      if (g_wavePref.rangeIndicatorOnWaveform)
        box = box.united(ChannelRect(m_layout, -1));
      int const left = std::clamp(FrameToPixel(mainScene->m_first, 2), 0, std::max(0, w - 1));
      int const right = std::clamp(FrameToPixelEnd(mainScene->m_last, 2), 0, std::max(0, w - 1));
      box.setLeft(left);
      box.setRight(right);
      painter.fillRect(box, QColor(255, 255, 255, 48));
      painter.setPen(QColor(255, 255, 255, 160));
      painter.drawLine(left, box.top(), left, box.bottom());
      painter.drawLine(right, box.top(), right, box.bottom());
    }
  }
  // The edit cursor, while the window's blink shows it.
  if (m_pane && m_pane->IsRedrawPending())
  {
    QWidget const* const focus = QApplication::focusWidget();
    TWaveControl* const other = m_pane->GetOtherPane();
    QWidget const* const otherScene = other ? other->GetScene() : nullptr;
    // Focus in either of the two panes counts, so the cursor keeps its focused colour while the
    // user works in the other one.
    bool const focused = focus && (focus == this || isAncestorOf(focus) ||
                                   (otherScene && (focus == otherScene || otherScene->isAncestorOf(focus))));
    editCursor = DrawCursor(painter, m_document->GetCursorPosition(), m_document->GetEditChannels(),
                            focused ? style.m_editCursorColor : style.m_editCursorNoFocusColor);
  }
  // The playback cursor at the position the document last reported.
  TPlaybackLine const& line = m_playbackLines[1];
  if (line.frame >= 0 && m_document->IsBeingPlayed())
    DrawCursor(painter, line.frame, m_document->m_channelMask, style.m_playCursorColor);
  if (m_snapMask != 0)
  {
    QRect const scale = TimeScaleRect(m_layout);
    DrawSnapIndicator(painter, m_snapX, scale.top(), scale.bottom());
    for (int band = 0; band < 2; ++band)
    {
      // Mask 1 marks the first channel, 2 the second and 3 both.
      if (m_snapMask & (uint64_t(1) << band))
        DrawSnapIndicator(painter, m_snapX, ChannelTop(m_layout, band), ChannelBottom(m_layout, band));
    }
  }
  return editCursor;
}

// Selection drags, zoom mode and context menus; ruler, scrub, play tool and marker gestures.

int TWaveScene::GetRulerMode() const
{
  return Style().m_timeRuler.mode;
}

TWaveControl* TWaveScene::GetPane() const
{
  return m_pane;
}

// Does nothing when the scene has no observer. The destructor calls it too, so it has to cope with
// being called again after the gesture has ended.
void TWaveScene::EndGesture()
{
  if (TMouseObserver* const observer = TMouseObserver::Of(this))
    observer->CancelAction();
}
