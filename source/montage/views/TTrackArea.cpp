/*
 * Keeps a montage's visible frame range and zoom, converts between frames and pixels, and turns
 * montage notifications, cursor moves, resizes and wheel steps into repaints. Init ties the area
 * to its window, layout and montage and may be called again. m_visibleStart, m_visibleEnd and
 * m_zoom belong together: after a change magnets, clip views and the scroll bar have to follow,
 * and SignalNewVisibleRange tells listeners. m_dirty stands for clip views to rebuild, the dirty
 * cache for a picture to draw anew, and RepaintRect collects the region asked for until
 * TakeRequestedRepaint fetches it.
 */
#include "source/montage/views/TTrackArea.h"

#include "core/files/TAutoSetting.h"
#include "core/runtime/TEventPublisher.h"
#include "core/runtime/TSlotSequence.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "source/montage/ClipColors.h"
#include "source/montage/MagnetArray.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/ITrackAreaWindow.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/preferences/TMontageStyle.h"
#include "source/waveeditor/TTimeRulerPainter.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace
{
// One buffer for all areas, null before it is created and after it is deleted.
TSlotSequence* g_columnBuffer = nullptr;

// The setting group carries no values: reading it at start makes the column buffer, writing it at
// quit frees it.
void ReadTrackAreaSetting(TTaggedInputStream& stream)
{
  (void)stream;
  CreateTrackAreaColumnBuffer();
}

void WriteTrackAreaSetting(TTaggedOutputStream& stream)
{
  (void)stream;
  DeleteTrackAreaColumnBuffer();
}

TAutoSetting s_trackAreaSetting("MonTrackArea", &ReadTrackAreaSetting, &WriteTrackAreaSetting);

// The montage notifications the area reacts to.
constexpr int kSubscribedEvents[] = {1,  2,  4,  5,  6,  10, 13, 14, 15, 16, 17, 18, 20, 21, 22,
                                     23, 24, 25, 26, 27, 28, 29, 30, 32, 34, 35, 36, 37, 38, 39,
                                     40, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 57,
                                     63, 65, 70, 71, 75, 76, 77, 78, 79, 80, 92, 97, 103};

// Another view of the montage marks itself dirty on it; the sender is the area that changed.
constexpr int kViewsDirty = 2;
// The pixels each side of a cursor bar that its painter lightens.
constexpr int kCursorBarHalo = 2;

// At a close zoom a distant frame can exceed an int. It saturates here, so 3000000000 becomes
// 2147483647 instead of wrapping to a negative column.
int ClampToInt(int64_t value)
{
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

bool IsQuitting()
{
  // With no application object, or one of another class, the answer is false.
  auto const* application = qobject_cast<TApplication const*>(QCoreApplication::instance());
  return application != nullptr && application->IsQuitting();
}

// A navigation step of the window around a change, when there is a window.
class TNavigationStep
{
public:
  // The destructor ends the step on every way out of the scope, early returns included. Copying is
  // deleted because a copy would end the same step twice.
  TNavigationStep(ITrackAreaWindow* window, bool flushFirst, bool immediate) : m_window(window)
  {
    if (m_window != nullptr)
      m_window->BeginNavigationStep(flushFirst, immediate);
  }
  ~TNavigationStep()
  {
    if (m_window != nullptr)
      m_window->EndNavigationStep();
  }
  TNavigationStep(TNavigationStep const&) = delete;
  TNavigationStep& operator=(TNavigationStep const&) = delete;

private:
  ITrackAreaWindow* m_window;
};
} // namespace

TSlotSequence* TrackAreaColumnBuffer()
{
  return g_columnBuffer;
}

void CreateTrackAreaColumnBuffer()
{
  // A second call keeps the existing buffer and its contents.
  if (g_columnBuffer != nullptr)
    return;
  g_columnBuffer = new TSlotSequence(1, 0, 200, ENoAutoDelete, nullptr);
  g_columnBuffer->ResizeSlotBuffer(800, false);
}

void DeleteTrackAreaColumnBuffer()
{
  if (g_columnBuffer == nullptr)
    return;
  g_columnBuffer->ClearAll();
  delete g_columnBuffer;
  g_columnBuffer = nullptr;
}

// The old value goes to the caller, who must hand it back to RestoreScrollOnPlay. Overlapping
// suspensions have to be undone in reverse order: the inner one saves 0, and only the outer one
// holds the user's setting.
void SuspendScrollOnPlay(int& saved)
{
  saved = MontagePreferences().scrollOnPlay;
  MontagePreferences().scrollOnPlay = 0;
}

void RestoreScrollOnPlay(int const& saved)
{
  MontagePreferences().scrollOnPlay = saved;
}

TAudioCursor::TAudioCursor(QWidget* parent, int kind) : QWidget(parent), m_kind(kind != 0 ? 1 : 0)
{
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Mouse events pass through the bar to the area below it, so a press on a cursor still starts
  // the area's gesture.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void TAudioCursor::paintEvent(QPaintEvent* event)
{
  (void)event;
  QPainter painter(this);
  painter.fillRect(rect(), QColor(255, 0, 255, 255));
}

TTrackArea::TTrackArea(QWidget* parent)
    : QWidget(parent), TEventSubscriber("TTrackArea"), m_cursorHandler(this)
{
  setProperty("_ambrel_DefaultFocus", true);
  setProperty("_ambrel_KeyModMouseMove", 1);
  setSizePolicy(
      QSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding, QSizePolicy::DefaultType));
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_MouseTracking);
  setAcceptDrops(true);
  setFocusPolicy(Qt::ClickFocus);
  // Presses reach the area's gestures through the observer (customEvent).
  new TMouseObserver(this);
}

TTrackArea::~TTrackArea()
{
  ReleaseSubscriptions();
  // The layout may meanwhile belong to another area, whose pointer must not be cleared.
  if (m_layout != nullptr && m_layout->GetTrackArea() == this)
    m_layout->SetTrackArea(nullptr);
}

// A repeated call first drops the subscriptions to the earlier montage, so no event arrives twice.
// The cursor widgets are made once and kept.
void TTrackArea::Init(ITrackAreaWindow* window, TTrackLayout* layout, TMontage* montage)
{
  ReleaseSubscriptions();
  m_subscriptions = std::make_unique<TSubscriptionGroup>();
  m_subscriptions->SetPublisher(montage != nullptr ? &montage->GetPublisher() : nullptr);
  m_montage = montage;
  m_montageGuard = montage;
  m_window = window;
  m_layout = layout;
  if (m_layout != nullptr)
    m_layout->SetTrackArea(this);

  CreateTimeRuler();
  m_zoom.Set(1);

  int const h2 = TCommonFontSet::Height(2, 0);
  int const h8 = TCommonFontSet::Height(8, 0);
  // The metrics are shared, so the first area computes them and later ones reuse them.
  if (!TrackMetrics().computed)
    TrackMetrics() = TTrackMetrics::FromFontHeights(h2, h8);

  // With h2 = 13 the marker band is 15 pixels high and the ruler (65 - 5) / 3 = 20, so the track
  // rows begin at 35.
  m_markerBandHeight = h2 + 2;
  m_rulerHeight = (5 * h2 - 5) / 3;
  if (m_layout != nullptr)
    m_layout->SetTop(m_markerBandHeight + m_rulerHeight);
  if (m_window != nullptr)
    m_window->SetCornerMinimumHeight(m_markerBandHeight + m_rulerHeight);

  // The area is the parent of both bars, so Qt deletes them with it.
  if (m_cursors[0] == nullptr)
  {
    m_cursors[1] = new TAudioCursor(this, 1);
    m_cursors[0] = new TAudioCursor(this, 0);
  }

  CreateMagnets();

  if (m_montage != nullptr)
    for (int event : kSubscribedEvents)
      m_montage->GetPublisher().Subscribe(m_subscriptions.get(), event, *this, true);
}

void TTrackArea::ReleaseSubscriptions()
{
  // A montage that went first deleted the subscriptions with its publisher.
  if (m_subscriptions && m_montageGuard)
    m_subscriptions->Unsubscribe();
  m_subscriptions.reset();
}

void TTrackArea::CreateTimeRuler()
{
  // A ruler built anew takes over the style of the one it replaces. It gets the address of m_zoom,
  // which must therefore outlive it.
  TTimeRulerStyle const style = m_timeRuler ? m_timeRuler->m_style : TTimeRulerStyle();
  m_timeRuler = std::make_unique<TTimeRulerPainter>(&m_zoom, style, QColor(Qt::transparent));
}

// ---- geometry ----

frame_t TTrackArea::PixelToPosition(int x) const
{
  // A column left of the area, as in a drag past its edge, can lead before the montage; such
  // positions become 0.
  return std::max<frame_t>(0, m_visibleStart + m_zoom.PixelsToFrames(x));
}

frame_t TTrackArea::PixelToPositionEnd(int x) const
{
  return std::max<frame_t>(0, m_visibleStart + m_zoom.PixelToFrameRange(x));
}

int TTrackArea::PositionToPixel(frame_t position) const
{
  // The subtraction comes before the conversion, so the column is relative to the left edge and is
  // negative for a frame before the visible start.
  return ClampToInt(m_zoom.FramesToPixels(position - m_visibleStart));
}

int TTrackArea::PositionToPixelEnd(frame_t position) const
{
  return ClampToInt(m_zoom.FramesToPixelsEnd(position - m_visibleStart));
}

// Mode 1 keeps the column inside the area, from 0 to width - 1, or at 0 when the area has no
// width. Mode 2 only stops at 20000 pixels either side, so a caller can still tell that a position
// is out of view. Other modes change nothing: column 900 in a width of 800 gives 799, 900 and 900.
int TTrackArea::PositionToPixelClamped(frame_t position, int mode) const
{
  int const x = PositionToPixel(position);
  if (mode == 2)
    return std::clamp(x, -20000, 20000);
  if (mode == 1)
    return x < 0 ? 0 : std::min(x, std::max(0, width() - 1));
  return x;
}

int TTrackArea::LengthToPixels(frame_t frames) const
{
  return ClampToInt(m_zoom.FramesToPixels(frames));
}

frame_t TTrackArea::PixelsToLength(int pixels) const
{
  return std::max<frame_t>(0, m_zoom.PixelsToFrames(pixels));
}

int64_t TTrackArea::GetScrollPixel() const
{
  // Measured from frame 0 and kept in 64 bits, since a long montage at a close zoom has more
  // pixels than an int can count.
  return m_zoom.FramesToPixels(m_visibleStart);
}

QRect TTrackArea::GetMarkerBandRect() const
{
  return QRect(0, 0, width(), m_markerBandHeight);
}

// ---- visible range, zoom and scrolling ----

void TTrackArea::EmitIfRangeChanged(frame_t oldStart, frame_t oldEnd)
{
  // The caller passes the range it read before its change, so a change that ends where it began
  // stays silent.
  if (oldStart != m_visibleStart || oldEnd != m_visibleEnd)
    emit SignalNewVisibleRange();
}

void TTrackArea::UpdateHorizontalScrollBar()
{
  if (m_window != nullptr)
    m_window->UpdateHorizontalScrollBar(GetScrollPixel(), width());
}

// An anchor frame is kept at anchorPixel: frame 50000 at column 200 with 100 frames per pixel
// starts the view at 30000. With anchor -1 the view is centred on the cursor if centreCursor is
// set, and otherwise keeps its start. False means that neither the zoom nor an anchor called for
// work, so no redraw was requested and the caller has to see to its own.
bool TTrackArea::SetZoom(frame_t anchor, int anchorPixel, bool centreCursor, bool updateSlider, double factor,
                         bool fromStart)
{
  frame_t const oldStart = m_visibleStart;
  frame_t const oldEnd = m_visibleEnd;
  // Moves the range to frame 0 at the same length, 1000..4999 to 0..3999, and rules out centring.
  if (fromStart)
  {
    m_visibleEnd -= m_visibleStart;
    m_visibleStart = 0;
    centreCursor = false;
  }
  bool const zoomChanged = m_zoom.Set(factor > 0 ? factor : 1.0);
  // With an unchanged factor, anchor -1 returns here even if centring was asked for. The range
  // signal still goes out, since fromStart may have moved the range.
  if (!zoomChanged && (anchor == -1 || anchor == m_visibleStart))
  {
    EmitIfRangeChanged(oldStart, oldEnd);
    return false;
  }

  int const w = width();
  frame_t const shown = m_zoom.PixelsToFramesCeil(w);
  bool startKept = false;
  frame_t start = m_visibleStart;
  if (anchor == -1)
  {
    if (centreCursor)
    {
      frame_t centre = m_montage != nullptr ? m_montage->GetCursorPosition() : 0;
      // A cursor out of sight would make the view jump, so the middle of the old range takes its
      // place.
      if (centre < oldStart || centre > oldEnd)
        centre = oldStart + (oldEnd - oldStart) / 2;
      start = centre - shown / 2;
    }
    else
      startKept = true;
  }
  else
    start = anchor - m_zoom.PixelsToFramesCeil(anchorPixel);
  m_visibleStart = std::max<frame_t>(start, 0);

  // When the start is kept, the end is kept too. SetVisibleRange relies on this: it sets both ends
  // itself and passes anchor -1 so that they survive the new zoom.
  if (!fromStart && !startKept)
  {
    // Without a width the range becomes empty, its end one frame before its start.
    if (w > 0)
      m_visibleEnd = std::max<frame_t>(0, m_visibleStart + m_zoom.PixelToFrameRange(w - 1));
    else
      m_visibleEnd = m_visibleStart - 1;
  }

  if (m_montage != nullptr)
  {
    TFrameRange range{m_visibleStart, m_visibleEnd};
    if (m_montage->ClampRange(range, 4))
    {
      m_visibleStart = range.first;
      m_visibleEnd = range.last;
      // Fitted, as a fitted range is: rounded to the nearest the limited range might not show whole,
      // and a view set back from a navigation step would come out narrower than the one it recorded.
      if (w > 0)
        m_zoom.SetToFit(m_visibleEnd - m_visibleStart + 1, w);
    }
  }

  if (updateSlider && m_window != nullptr && m_montage != nullptr)
    m_window->ResetHorizontalZoomWheel(m_zoom.m_factor, m_montage->GetLengthWithMargin());
  UpdateHorizontalScrollBar();

  RefreshMagnets(kMagnetAll);
  m_dirty = true;
  m_cache.SetDirty();
  RepaintAll();
  emit SignalSceneZoomingX(m_zoom.m_factor);
  EmitIfRangeChanged(oldStart, oldEnd);
  return true;
}

void TTrackArea::SetVisibleRange(TFrameRange range, int marginPercent, bool onlyIfOutside)
{
  int const w = width();
  if (w <= 0)
    return;
  frame_t const oldStart = m_visibleStart;
  frame_t const oldEnd = m_visibleEnd;
  {
    // The inner block closes the navigation step before the range signal below is sent.
    TNavigationStep const step(m_window, false, true);
    if (marginPercent != 0)
    {
      // The margin is a share of the length and is added on each side: 30 percent of 1000..1999 is
      // 300, giving 700..2299. The start stops at 0, the end is not limited here.
      frame_t const margin = marginPercent * (range.last - range.first + 1) / 100;
      range.first = std::max<frame_t>(0, range.first - margin);
      range.last += margin;
    }
    // With onlyIfOutside a range already wholly in view changes nothing, even when it fills only a
    // small part of the area.
    bool const apply = onlyIfOutside ? range.first < m_visibleStart || range.last > m_visibleEnd
                                     : range.first != m_visibleStart || range.last != m_visibleEnd;
    if (apply)
    {
      m_visibleStart = range.first;
      m_visibleEnd = range.last;
      frame_t const length = std::max<frame_t>(1, range.last - range.first + 1);
      // A range shorter than the width gets whole pixels per frame, at most 32: 300 frames in 1000
      // pixels give 3, a factor of 1/3. A longer one gets whole frames per pixel, rounded up so
      // that all of it fits: 2500 frames in 1000 pixels give 3.
      double factor;
      if (length < w)
        factor = 1.0 / static_cast<double>(std::clamp<frame_t>(w / length, 1, 32));
      else
        factor = static_cast<double>(std::max<frame_t>(1, (length + w - 1) / w));
      // An unchanged factor makes SetZoom return before its refresh, yet the range has moved, so
      // the same work is done here.
      if (!SetZoom(-1, 0, false, true, factor, false))
      {
        UpdateHorizontalScrollBar();
        RefreshMagnets(kMagnetAll);
        // Other clips may now be in sight.
        m_dirty = true;
        m_cache.SetDirty();
        RepaintAll();
      }
    }
  }
  // SetZoom started from the range already written above and could not see that change, so it is
  // compared with the original here.
  EmitIfRangeChanged(oldStart, oldEnd);
}

// Takes the range as given, without a navigation step, and returns 6 if the range changed and 0 if
// not. It marks the area dirty and notifies the montage's other views, but requests no repaint of
// its own.
int TTrackArea::SetRange(TFrameRange range, bool fitZoom, bool keepWidth)
{
  frame_t const oldStart = m_visibleStart;
  frame_t const oldEnd = m_visibleEnd;
  m_visibleStart = range.first;
  m_visibleEnd = range.last;
  if (m_montage != nullptr)
  {
    frame_t const length = m_montage->GetLengthWithMargin();
    if (m_visibleEnd >= length)
    {
      // A range past the montage's end slides back by the excess: 8000..11999 in a montage of
      // 10000 frames becomes 6000..9999. If the start stops at 0 the range has become shorter,
      // hence the fitted zoom.
      frame_t const shift = m_visibleEnd - (length - 1);
      m_visibleEnd = length - 1;
      m_visibleStart = std::max<frame_t>(0, m_visibleStart - shift);
      fitZoom = true;
    }
  }
  int const w = width();
  if (fitZoom && w > 0 && m_zoom.SetToFit(m_visibleEnd - m_visibleStart + 1, w))
    emit SignalSceneZoomingX(m_zoom.m_factor);
  // The end is worked out anew from the width, so that the range matches what the zoom really
  // shows.
  if (keepWidth && w > 0)
    m_visibleEnd = m_visibleStart + m_zoom.PixelToFrameRange(w - 1);
  RefreshMagnets(kMagnetAll);
  SetDirty(true);
  if (oldStart == m_visibleStart && oldEnd == m_visibleEnd)
    return 0;
  emit SignalNewVisibleRange();
  return 6;
}

frame_t TTrackArea::ScrollTo(frame_t start, bool asViewChange)
{
  frame_t const oldStart = m_visibleStart;
  frame_t const oldEnd = m_visibleEnd;
  {
    std::unique_ptr<TNavigationStep> step;
    if (asViewChange)
      step = std::make_unique<TNavigationStep>(m_window, false, true);
    int64_t const oldPixel = GetScrollPixel();
    start = std::max<frame_t>(start, 0);
    // Both ends move by the same amount, so the length and the zoom stay. This must precede the
    // new start, from which the shift is computed.
    m_visibleEnd += start - m_visibleStart;
    m_visibleStart = start;
    // A shift too small to reach another pixel needs no redraw, but the range has still changed
    // and is signalled below.
    if (GetScrollPixel() != oldPixel)
    {
      RefreshMagnets(kMagnetAll);
      SetDirty(true);
      Redraw(true);
      UpdateHorizontalScrollBar();
    }
  }
  EmitIfRangeChanged(oldStart, oldEnd);
  return m_visibleStart;
}

frame_t TTrackArea::EnsureVisible(frame_t position, bool force)
{
  // A position in view leaves the scroll alone unless forced; otherwise it is brought to the
  // middle, or as near to it as the montage's start allows.
  if (force || position < m_visibleStart || position > m_visibleEnd)
    ScrollTo(position - GetVisibleLength() / 2, true);
  return m_visibleStart;
}

void TTrackArea::EnsureTrackVisible(int track)
{
  if (!m_layout || !m_montage || track < 0 || track >= m_montage->GetTrackCount())
    return;
  // The rows show consecutive tracks: with first 3 and 4 rows, tracks 3 to 6 need no new layout.
  int const first = m_layout->GetFirstTrack();
  if (track >= first && track < first + m_layout->GetRowCount())
    return;
  if (m_window)
    m_window->BeginNavigationStep(false, false);
  m_layout->Layout(-1, -1, -1, m_montage->GetTrack(track), true);
  if (m_window)
  {
    // The scroll bar is set after Layout, which may have changed the first track, and before the
    // step ends.
    m_window->UpdateVerticalScrollBar(m_layout->GetFirstTrack(), m_layout->GetTrackCount(),
                                      m_montage->GetTrackCount());
    m_window->EndNavigationStep();
  }
}

void TTrackArea::EnsureCursorVisible()
{
  if (m_montage != nullptr)
    EnsureVisible(m_montage->GetCursorPosition(), false);
}

void TTrackArea::ShowClip(TClip* clip)
{
  if (clip == nullptr || m_layout == nullptr)
    return;
  // A clip whose track has no row goes to FocusClip, which lays the track out and zooms to the
  // clip.
  if (m_layout->GetRow(clip->m_track) == nullptr)
  {
    FocusClip(clip, true, false, false);
    return;
  }
  if (clip->m_start >= m_visibleStart && clip->m_end <= m_visibleEnd)
    return;
  TNavigationStep const step(m_window, false, true);
  frame_t const length = GetVisibleLength();
  // A clip longer than the view needs a wider zoom, with a margin of 30 percent; a shorter one is
  // centred at the present zoom. A clip already wholly in view returned above.
  if (clip->m_end - clip->m_start + 1 > length)
    SetVisibleRange({clip->m_start, clip->m_end}, 30, true);
  else if (width() > 0)
    ScrollTo(std::max<frame_t>(0, (clip->m_start + clip->m_end) / 2 - length / 2), true);
}

void TTrackArea::ShowSingleTrack(int index)
{
  if (m_layout == nullptr || m_montage == nullptr || m_montage->GetTrackCount() == 0)
    return;
  // An index out of range shows the nearest track; the empty montage was excluded above, so the
  // limits are valid.
  index = std::clamp(index, 0, m_montage->GetTrackCount() - 1);
  m_layout->Layout(index, index, 1, nullptr, true);
}

void TTrackArea::FocusClip(TClip* clip, bool zoomToClip, bool select, bool group)
{
  if (clip == nullptr || m_montage == nullptr)
    return;
  if (select)
    m_montage->SelectClip(clip, !group, false, false);
  // The track gets its row before it is focused and before the view moves to the clip.
  if (m_layout != nullptr && m_layout->GetRow(clip->m_track) == nullptr)
    m_layout->Layout(-1, -1, -1, m_montage->GetTrack(clip->m_track), true);
  m_montage->SetFocusedTrack(clip->m_track, true);
  // Without zooming, a clip that is even partly in view does not scroll. Otherwise its start comes
  // a tenth into the view: with 10000 frames visible, a clip at 50000 scrolls to 49000.
  if (zoomToClip)
    SetVisibleRange({clip->m_start, clip->m_end}, 10, false);
  else if (clip->m_end < m_visibleStart || clip->m_start > m_visibleEnd)
    ScrollTo(std::max<frame_t>(0, clip->m_start - GetVisibleLength() / 10), true);
}

void TTrackArea::ZoomToFit(bool horizontal, bool vertical)
{
  // This outer step encloses both fits, including the step that SetVisibleRange opens for itself.
  TNavigationStep const step(m_window, false, false);
  if (horizontal && m_montage != nullptr)
    SetVisibleRange({0, m_montage->GetLengthWithMargin() - 1}, 0, false);
  if (vertical && m_layout != nullptr && m_montage != nullptr)
    m_layout->Layout(0, -1, std::max(1, m_montage->GetTrackCount()), nullptr, true);
}

void TTrackArea::ZoomToRangeAndTracks(TFrameRange range, int const tracks[2], int marginPercent)
{
  TNavigationStep const step(m_window, true, false);
  // Both track numbers are inclusive, so 2 and 4 ask for 3 rows. Null tracks leave the rows as
  // they are.
  if (m_layout != nullptr && tracks != nullptr)
    m_layout->Layout(tracks[0], tracks[1], std::max(1, tracks[1] - tracks[0] + 1), nullptr, true);
  SetVisibleRange(range, marginPercent, false);
}

void TTrackArea::EnableAutoScroll()
{
  if (m_window != nullptr)
    m_window->EnableHorizontalAutoScroll(this, QRect(QPoint(-80, 0), QPoint(width() + 80, height())));
}

void TTrackArea::DisableAutoScroll()
{
  if (m_window != nullptr)
    m_window->DisableHorizontalAutoScroll();
}

// ---- cursors ----

bool TTrackArea::UpdateCursor(frame_t position, frame_t previous, int kind, bool follow)
{
  // Only the lowest bit counts: 0 is the edit cursor, 1 the play cursor. An edit cursor outside
  // the visible range is stored as -1, which hides it. The result is true when the view scrolled,
  // in which case the bars were not repainted separately.
  kind &= 1;
  int const w = width();
  if (kind == 0 && (position < m_visibleStart || position > m_visibleEnd))
    position = -1;
  TCursorSlot& slot = m_cursorSlots[kind];
  frame_t const oldPosition = slot.position;
  int const oldPixel = slot.pixel;
  int const rawPixel = position >= 0 ? PositionToPixel(position) : -1;
  int const pixel = position >= 0 && rawPixel >= 0 && rawPixel < w ? rawPixel : -1;
  // Stored before any scrolling, because the branches below return early and the redraw they cause
  // should find the new place.
  slot.position = position;
  slot.pixel = pixel;

  int const mode = MontagePreferences().scrollOnPlay;
  if (kind == 1 && follow && position >= 0 && w > 0)
  {
    // Mode 3 centres the play cursor at each update. Mode 2 waits until it is in the right half
    // and was before unknown, left of the view or within the last 40 pixels: with a width of 1000,
    // past column 960. A scroll that would start before frame 0 is skipped.
    if (mode == 2 || mode == 3)
    {
      int64_t const centred = m_zoom.FramesToPixels(position) - w / 2;
      int const previousPixel = previous >= 0 ? PositionToPixel(previous) : -1;
      if (centred != GetScrollPixel() && centred >= 0 && (rawPixel >= w / 2 || mode == 3) &&
          (mode == 3 || previous == -1 || previousPixel < 0 || previousPixel > w - 40))
      {
        // Following playback scrolls continually, so these moves are not made navigation steps.
        ScrollTo(m_zoom.PixelsToFrames(centred), false);
        return true;
      }
    }
    // In any mode but 0 a play cursor out of sight pulls the view along. Mode 3 puts it in the
    // middle, mode 2 a twentieth in and other modes at the left edge: with 20000 frames visible
    // and the cursor at 100000, the view starts at 90000, 99000 or 100000.
    if (mode != 0 && (rawPixel < 0 || rawPixel >= w))
    {
      frame_t const length = GetVisibleLength();
      frame_t target = position;
      if (mode == 3)
        target = position - length / 2;
      else if (mode == 2)
        target = position - length / 20;
      ScrollTo(std::max<frame_t>(0, target), true);
      return true;
    }
  }

  int const top = m_layout != nullptr ? m_layout->GetTop() : 0;
  int bottom = height();
  if (m_layout != nullptr && m_layout->GetRowCount() > 0)
    bottom = m_layout->GetRows().back().bottom;
  bool const inSight = (oldPixel >= -1 && oldPixel < w) || (pixel >= -1 && pixel < w);
  // The second test catches a cursor that appears or vanishes while its column is -1 both times.
  bool const changed = pixel != oldPixel || (oldPosition < 0) != (position < 0);
  if (bottom > top && inSight && changed)
  {
    if (kind == 0)
    {
      // Only the bar's columns change: the rest is copied from the cached picture again. The play
      // cursor is drawn where the montage plays at paint time, which may lie outside its slot's column.
      // A bar at x = width shows its halo only.
      int const barWidth = g_montageStyle ? std::max(1, g_montageStyle->m_schemes[0].m_cursorWidth) : 1;
      // The strip covers the bar and its halo: column 100 with a bar of 1 pixel repaints 5 pixels
      // from 98.
      auto const column = [&](int x)
      {
        if (x >= 0 && x <= w)
          RepaintRect(QRect(x - kCursorBarHalo, top, barWidth + 2 * kCursorBarHalo, bottom - top));
      };
      column(oldPixel);
      // The stored column may date from another scroll or zoom, so the old position is also
      // converted with the present one.
      if (oldPosition >= 0)
        column(PositionToPixel(oldPosition));
      if (position >= 0)
        column(rawPixel);
    }
    else
      RepaintAll();
  }
  return false;
}

// ---- redraw ----

bool TTrackArea::IsCovered() const
{
  return m_window != nullptr && m_window->IsCoveredByBackstage();
}

void TTrackArea::RepaintRect(QRect const& rect)
{
  // Nothing is requested while the window covers the area, so the collected region does not grow
  // either.
  if (IsCovered() || rect.isEmpty())
    return;
  m_requestedRepaint += rect;
  update(rect);
}

void TTrackArea::RepaintAll()
{
  RepaintRect(rect());
}

void TTrackArea::Redraw(bool markCache)
{
  // Without the mark the repaint can reuse the cached picture, which is enough when only something
  // drawn over it has changed.
  if (markCache)
    m_cache.SetDirty();
  RepaintAll();
}

void TTrackArea::SetDirty(bool notify)
{
  m_dirty = true;
  // The area passes itself as the sender. If the event comes back to this area, it only sets
  // m_dirty again, so there is no loop.
  if (notify && m_montage != nullptr)
    m_montage->SendNotification(kViewsDirty, 0, 0, this, this);
}

void TTrackArea::RedrawRect(QRect const& rect)
{
  // The cache is marked as a whole, although only the rectangle is repainted now.
  m_cache.SetDirty();
  RepaintRect(rect);
}

void TTrackArea::RedrawTrackRows()
{
  if (m_layout == nullptr || m_layout->GetRowCount() == 0)
    return;
  QRect all;
  for (TTrackRow const& row : m_layout->GetRows())
    all |= row.GetRect();
  RedrawRect(all);
}

void TTrackArea::RedrawTrackRow(int track)
{
  // Track -1 stands for all rows; a track without a row repaints nothing.
  if (track == -1)
  {
    RedrawTrackRows();
    return;
  }
  if (m_layout == nullptr)
    return;
  if (TTrackRow const* row = m_layout->GetRow(track))
    RedrawRect(row->GetRect());
}

void TTrackArea::RedrawHeaderBand()
{
  int const top = m_layout != nullptr && m_layout->GetRowCount() > 0
                      ? m_layout->RowAt(0).top
                      : (m_layout != nullptr ? m_layout->GetTop() : 0);
  // A QRect made of two points includes both, hence the - 1 to stop just above the first row.
  RedrawRect(QRect(QPoint(0, 0), QPoint(width() - 1, top - 1)));
}

void TTrackArea::RedrawMarkerBand()
{
  RedrawRect(QRect(QPoint(0, 0), QPoint(width() - 1, m_markerBandHeight - 1)));
}

void TTrackArea::RepaintClipView(TClip const* clip, bool refresh)
{
  TClipView* view = FindClipView(clip);
  if (view == nullptr)
    return;
  if (refresh)
    view->MarkForRefresh();
  RedrawRect(view->GetRect());
}

void TTrackArea::GetClipRect(TClip const* clip, bool refresh)
{
  RepaintClipView(clip, refresh);
}

void TTrackArea::MarkMediaViews(void const* media, bool refill)
{
  for (auto const& view : m_clipViews)
    if (view->m_clip != nullptr && view->m_clip->m_media == media)
    {
      // A refill means the view's data must be fetched again; a refresh follows in either case so
      // that it is drawn with it.
      if (refill)
        view->MarkForRefill();
      view->MarkForRefresh();
      RedrawRect(view->GetRect());
    }
}

void TTrackArea::RedrawVideoClipsAt(frame_t position)
{
  for (auto const& view : m_clipViews)
    if (view->m_clip != nullptr && view->m_clip->m_mediaType == 2 && position >= view->m_visibleStart &&
        position <= view->m_visibleEnd)
      RedrawRect(view->GetRect());
}

void TTrackArea::RepaintSelectionPart(TFrameRange part, int track)
{
  if (m_layout == nullptr || m_montage == nullptr)
    return;
  // Cut to the visible range first; a part wholly outside ends with last below first and is
  // dropped.
  part.first = std::max(part.first, m_visibleStart);
  part.last = std::min(part.last, m_visibleEnd);
  if (part.last < part.first)
    return;
  int const w = width();
  int const x0 = std::clamp(PositionToPixel(part.first), 0, std::max(0, w - 1));
  int const x1 = std::clamp(PositionToPixelEnd(part.last), 0, std::max(0, w - 1));
  for (TTrackRow const& row : m_layout->GetRows())
  {
    // With -1, rows whose track has no channel in the time selection are skipped. Another negative
    // value repaints each row.
    if (track == -1)
    {
      TAudioTrack const* audioTrack = m_montage->GetTrack(row.GetTrack());
      if (audioTrack == nullptr || audioTrack->m_timeSelectionChannels == 0)
        continue;
    }
    RedrawRect(QRect(QPoint(x0, row.top), QPoint(x1, row.bottom - 1)));
  }
}

void TTrackArea::RedrawTimeSelection(TFrameRange old, int track)
{
  if (m_montage == nullptr)
    return;
  TFrameRange const now{m_montage->GetSelectionStart(), m_montage->GetSelectionEnd()};
  if (now.last >= now.first)
  {
    RedrawVideoClipsAt(now.first);
    RedrawVideoClipsAt(now.last);
  }
  RefreshMagnets(kMagnetLeftSelection | kMagnetRightSelection);
  // With a track given, the old range is ignored and the whole visible selection is repainted in
  // that row alone.
  if (track >= 0)
  {
    if (m_layout == nullptr || now.last < now.first)
      return;
    TTrackRow const* row = m_layout->GetRow(track);
    if (row == nullptr)
      return;
    int const w = width();
    int const x0 = std::clamp(PositionToPixel(std::max(now.first, m_visibleStart)), 0, std::max(0, w - 1));
    int const x1 = std::clamp(PositionToPixelEnd(std::min(now.last, m_visibleEnd)), 0, std::max(0, w - 1));
    RedrawRect(QRect(QPoint(x0, row->top), QPoint(x1, row->bottom - 1)));
    return;
  }
  bool const oldEmpty = old.last < old.first;
  bool const nowEmpty = now.last < now.first;
  // Overlapping selections repaint only where they differ: 100..500 changed to 200..700 gives
  // 100..199 and 501..700, and the middle stays. Equal ranges give no part. Selections that do not
  // overlap are repainted whole.
  std::vector<TFrameRange> parts;
  if (!oldEmpty && !nowEmpty && old.first <= now.last && now.first <= old.last)
  {
    // The parts of the union outside the intersection, the first from the smaller start.
    TFrameRange const left{std::min(old.first, now.first), std::max(old.first, now.first) - 1};
    TFrameRange const right{std::min(old.last, now.last) + 1, std::max(old.last, now.last)};
    if (left.last >= left.first)
      parts.push_back(left);
    if (right.last >= right.first)
      parts.push_back(right);
  }
  else
  {
    if (!oldEmpty)
      parts.push_back(old);
    if (!nowEmpty)
      parts.push_back(now);
  }
  for (TFrameRange const& part : parts)
    RepaintSelectionPart(part, track);
}

void TTrackArea::SetActiveClip(TClip const* clip)
{
  // Null only forgets the active clip and repaints nothing; a caller that needs its look to change
  // has to ask for the repaint.
  if (clip == nullptr)
  {
    m_activeClipId = -1;
    return;
  }
  if (clip->m_uid == m_activeClipId)
    return;
  // The former clip is found by its id, not by a kept pointer, so one deleted meanwhile is simply
  // not found.
  if (m_montage != nullptr)
    RepaintClipView(m_montage->FindClipById(m_activeClipId), false);
  RepaintClipView(clip, false);
  m_activeClipId = clip->m_uid;
}

void TTrackArea::OnEndCuePointsChanged()
{
  RefreshMagnets(kMagnetEndCue);
  SetDirty(true);
  RedrawTrackRows();
}

void TTrackArea::RefreshAutomaticClipColors()
{
  if (m_montage == nullptr || g_montageStyle == nullptr)
    return;
  for (TClip* clip : m_montage->GetClips())
    clip->UpdateConditionalColour();
}

QRegion TTrackArea::TakeRequestedRepaint()
{
  // Handing the region over empties it, so the next call returns only requests made since this
  // one.
  QRegion region = m_requestedRepaint;
  m_requestedRepaint = QRegion();
  return region;
}

// ---- notifications ----

void TTrackArea::OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                                int extra)
{
  (void)extra;
  if (publisher != nullptr && publisher->GetName() == "AudioObject")
    return;
  if (m_montage == nullptr)
    return;
  // The object of a notification travels in its value, the number is its value proper.
  void* const object = reinterpret_cast<void*>(value);
  // This cast is meaningful only for events whose value is a clip. For others the value is a
  // number or another object, and the pointer must not be used.
  auto* const clip = static_cast<TClip*>(object);
  switch (event)
  {
  case 1:
    Redraw(true);
    break;
  case 2:
    m_dirty = true;
    break;
  case 4:
  case 6:
    RefreshAutomaticClipColors();
    [[fallthrough]];
  case 5:
  case 10:
  case 23:
  case 29:
  case 30:
  case 36:
  case 70:
  case 71:
  case 75:
    SetDirty(true);
    // Built again at once, not at the next paint: a clip taken out may be deleted before then, and
    // the views and clip magnets must not point at it meanwhile.
    UpdateClipViews();
    RedrawTrackRows();
    break;
  case 13:
  {
    frame_t const cursor = m_montage->GetCursorPosition();
    // A cursor that left the view is hidden, so that no line stays where it was.
    UpdateCursor(cursor, -1, 0, false);
    RefreshMagnets(kMagnetCursor);
    break;
  }
  case 14:
  case 15:
  case 16:
  case 17:
    Redraw(true);
    RefreshMagnets(kMagnetMarker);
    break;
  case 18:
  case 20:
  case 21:
  case 22:
  case 44:
    RedrawMarkerBand();
    break;
  case 24:
    RefreshAutomaticClipColors();
    // A non-zero number refills the views of this media and redraws all. Zero does the same if an
    // object is given; otherwise only the rectangles of the affected clips are redrawn.
    if (number != 0)
    {
      for (auto const& view : m_clipViews)
        if (view->m_clip != nullptr && view->m_clip->m_media == data)
          view->MarkForRefill();
      Redraw(true);
    }
    else if (object != nullptr)
    {
      // The media's peaks were written (or its data changed): its clips refill their columns from
      // them, and the whole area is drawn anew, since a clip laid out while they were being built
      // may stand elsewhere by now and a partial repaint would leave the notice in place.
      MarkMediaViews(data, true);
      Redraw(true);
    }
    else
      MarkMediaViews(data, true);
    if (m_window != nullptr)
      m_window->UpdateAction("ActEditClipSource");
    break;
  case 25:
  case 26:
    // The value and number are the selection before the change. Event 25 passes -1, limiting the
    // repaint to rows with selected channels; event 26 passes -2 and reaches each row.
    RedrawTimeSelection({static_cast<frame_t>(value), static_cast<frame_t>(number)}, event == 25 ? -1 : -2);
    break;
  case 27:
    // Here the old range equals the present one, so a negative track finds no difference and only
    // a real track number repaints a row.
    RedrawTimeSelection({m_montage->GetSelectionStart(), m_montage->GetSelectionEnd()},
                        static_cast<int>(value));
    break;
  case 28:
  case 42:
  case 45:
  case 46:
  case 49:
  case 50:
  case 51:
  case 79:
    RepaintClipView(clip, false);
    break;
  case 32:
    RefreshMagnets(kMagnetTime);
    Redraw(true);
    break;
  case 34:
    if (clip != nullptr)
      RedrawTrackRow(clip->m_track);
    break;
  case 35:
    SetDirty(true);
    RedrawTrackRows();
    break;
  case 37:
    RepaintClipView(clip, true);
    break;
  case 38:
    if (clip != nullptr)
      clip->UpdateCuePoint(false);
    break;
  case 40:
    if (clip != nullptr)
    {
      UpdateClipCueMagnets(static_cast<TClip const*>(clip));
      if (number == 0)
        RedrawTrackRow(clip->m_track);
    }
    break;
  case 47:
  case 48:
  case 52:
    RedrawTrackRows();
    break;
  case 57:
    // The value is the new play position and the number the one before it. Following is on, so
    // this may scroll the view.
    UpdateCursor(static_cast<frame_t>(value), static_cast<frame_t>(number), 1, true);
    break;
  case 63:
  case 65:
    // The object may be something other than a clip, so it is looked up among the montage's clips
    // before it is used as one. Event 65 about a foreign object is passed on as event 91.
    if (IsClipOfMontage(object))
    {
      m_dirty = true;
      RepaintClipView(clip, false);
    }
    else if (event == 65 && object != nullptr)
      m_montage->SendNotification(91, value);
    break;
  case 76:
    SetDirty(true);
    RefreshMagnets(kMagnetMarker);
    Redraw(true);
    break;
  case 77:
    RefreshAutomaticClipColors();
    SetDirty(true);
    RepaintClipView(clip, true);
    break;
  case 78:
    RefreshAutomaticClipColors();
    MarkMediaViews(data, true);
    RedrawTrackRows();
    break;
  case 92:
    // This event names its clip by id in the number, and an unknown id does nothing.
    if (TClip* target = m_montage->FindClipById(static_cast<int32_t>(number)))
    {
      target->m_envelopes.UpdateCurves();
      RepaintClipView(target, true);
    }
    break;
  case 97:
    ZoomToFit(true, true);
    break;
  case 103:
    RefreshSourceMarkerMagnets(object);
    SetDirty(true);
    RedrawTrackRows();
    break;
  default:
    break;
  }
}

bool TTrackArea::IsClipOfMontage(void const* object) const
{
  if (object == nullptr || m_montage == nullptr)
    return false;
  // Compares addresses only and never reads through the pointer, so it can be asked about an
  // object of another kind.
  for (TClip const* clip : m_montage->GetClips())
    if (clip == object)
      return true;
  return false;
}

// ---- rows ----

int TTrackArea::TrackIndexAt(QPoint const& point, int* above, bool asTrack) const
{
  int found = -1;
  int lastAbove = 0;
  if (m_layout != nullptr)
    for (int i = 0; i < m_layout->GetRowCount(); ++i)
    {
      // A row includes its top but not its bottom, so with rows 35..135 and 135..235, y = 135
      // belongs to the second alone. lastAbove becomes the last row that ends at or above the
      // point and stays 0 if none does.
      TTrackRow const& row = m_layout->RowAt(i);
      if (row.bottom <= point.y())
        lastAbove = i;
      if (found < 0 && row.top <= point.y() && point.y() < row.bottom)
        found = asTrack ? row.GetTrack() : i;
    }
  if (above != nullptr)
    *above = lastAbove;
  return found;
}

bool TTrackArea::HitTrackRow(QPoint const& point, THitRow& result) const
{
  if (m_layout == nullptr || m_montage == nullptr)
    return false;
  // The result is filled only when a row is hit; on false the caller's values are untouched.
  for (TTrackRow const& row : m_layout->GetRows())
    if (row.GetRect().contains(point))
    {
      result.track = row.GetTrack();
      TAudioTrack const* track = m_montage->GetTrack(result.track);
      result.channels = track != nullptr ? track->m_channelCount : 0;
      result.position = PixelToPosition(point.x());
      return true;
    }
  return false;
}

std::vector<TClipView*> const& TTrackArea::GetRowClipViews(int row) const
{
  // The function returns a reference, so a row out of range needs an empty list that outlives the
  // call.
  static std::vector<TClipView*> const none;
  if (row < 0 || row >= static_cast<int>(m_rowClipViews.size()))
    return none;
  return m_rowClipViews[static_cast<size_t>(row)];
}

TClipView* TTrackArea::FindClipView(TClip const* clip) const
{
  if (clip == nullptr)
    return nullptr;
  for (auto const& view : m_clipViews)
    if (view->m_clip == clip)
      return view.get();
  return nullptr;
}

void TTrackArea::SetSnapIndicator(int column, int row, int indicatorKind)
{
  // Called again with the same place and kind, it repaints nothing, which matters while the mouse
  // moves.
  if (column == m_snapColumn && row == m_snapRow && indicatorKind == m_snapKind)
    return;
  m_snapColumn = column;
  m_snapRow = row;
  m_snapKind = indicatorKind;
  RepaintAll();
}

// ---- size and events ----

void TTrackArea::_OnNewSize()
{
  OnNewSize(true, true);
}

void TTrackArea::OnNewSize(bool widthChanged, bool heightChanged)
{
  bool relaid = false;
  if (m_layout != nullptr)
  {
    // What is left below the header and above the bottom margin, but never less than the minimum
    // for rows, so a tiny or negative height still gives a usable layout.
    int const available = height() - m_layout->GetTop() - m_layout->GetBottomMargin();
    m_layout->SetAvailableHeight(std::max(available, TrackMetrics().minRowSpace));
    if (heightChanged)
    {
      int first = m_layout->GetFirstTrack();
      int count = m_layout->GetTrackCount();
      // The first layout takes the tracks the window remembers, each value only if valid. Later
      // ones keep as many rows as are shown now, so a resize changes their height rather than
      // their number.
      if (!m_laidOutOnce && m_window != nullptr)
      {
        int rememberedFirst = -1, rememberedCount = -1;
        m_window->GetRememberedTracks(rememberedFirst, rememberedCount);
        if (rememberedFirst >= 0)
          first = rememberedFirst;
        if (rememberedCount > 0)
          count = rememberedCount;
      }
      else
        count = m_layout->GetRowCount() > 0 ? m_layout->GetRowCount() : count;
      m_layout->Layout(first, -1, count, nullptr, false);
      relaid = true;
    }
  }
  if (widthChanged)
    UpdateHorizontalScrollBar();
  if (m_layout != nullptr)
    m_layout->SetRowsRight(width());
  // Marked here only when no new layout was made above.
  if (!relaid)
    SetDirty(true);
  m_laidOutOnce = true;
  m_shown = true;
}

bool TTrackArea::event(QEvent* event)
{
  switch (event->type())
  {
  case QEvent::StyleChange:
    CreateTimeRuler();
    break;
  case QEvent::MouseMove:
    // A factor of 0 means that no zoom has been set, so there is no position to report.
    if (m_zoom.m_factor != 0)
    {
      QPoint const point = static_cast<QMouseEvent*>(event)->pos();
      emit SignalMouseFramePosition(this, PixelToPosition(point.x()), point.y());
    }
    break;
  case QEvent::Leave:
    // The -1 values tell listeners that the mouse has left; a real position is never negative.
    if (m_zoom.m_factor != 0)
      emit SignalMouseFramePosition(this, -1, -1);
    break;
  default:
    break;
  }
  return QWidget::event(event);
}

void TTrackArea::WheelStep(Qt::KeyboardModifiers modifiers, bool forward)
{
  if (m_window == nullptr)
    return;
  bool const alt = modifiers & Qt::AltModifier;
  bool const shift = modifiers & Qt::ShiftModifier;
  bool const control = modifiers & Qt::ControlModifier;
  // The pair has to be tested before the single keys, or Alt with Shift would be taken for Alt
  // alone.
  if (alt && shift)
    m_window->ClickTrackZoomButton(forward);
  else if (control)
    m_window->PageStepHorizontalZoomWheel(forward, forward ? 1 : 2);
  else if (alt)
    m_window->StepVerticalScrollBar(!forward);
  else if (shift)
    m_window->StepVerticalZoomWheel(forward);
  else
    m_window->StepHorizontalScrollBar(!forward);
}

void TTrackArea::wheelEvent(QWheelEvent* event)
{
  // Above 0 for as long as wheel steps are being carried out, including whatever they trigger.
  ++m_wheelDepth;
  QPoint const delta = event->angleDelta();
  bool forward = false;
  // Some wheels and key combinations report only a horizontal delta, which then takes the place of
  // the vertical one.
  int const steps = m_wheelFilter.ProcessDelta(delta.y() != 0 ? delta.y() : delta.x(), 30, &forward);
  Qt::KeyboardModifiers modifiers = event->modifiers();
  // The application's Ctrl and Shift state is added to the event's own, so a key missing from the
  // event still counts.
  modifiers |= QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
  for (int i = 0; i < steps; ++i)
    WheelStep(modifiers, forward);
  --m_wheelDepth;
  event->accept();
}

void TTrackArea::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  // Sizes that arrive before the area is first shown, without a width or while quitting are
  // ignored; showEvent makes up for the first of these.
  if (!(m_shown || isVisible()) || width() <= 0 || m_zoom.m_factor == 0 || IsQuitting())
    return;
  QSize const old = event->oldSize();
  // The first resize has an invalid old size of -1, which counts as a change in both directions.
  bool const widthChanged = old.width() <= 0 || old.width() != width();
  bool const heightChanged = old.height() <= 0 || old.height() != height();
  OnNewSize(widthChanged, heightChanged);
}

void TTrackArea::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  // Only the first showing lays the area out in full, as OnNewSize sets m_shown; later changes
  // come through resizeEvent.
  if (!m_shown)
    _OnNewSize();
}
