// The montage track area without its window: pixel and position conversions at several zooms, the
// visible range and zoom, scrolling, the scroll-on-play modes against a scripted play cursor, the
// wheel's modifier table, the repaint rectangles of the redraw calls and of the montage's
// notifications, the snapping kinds' texts and the shared column buffer.
#include "source/montage/views/TTrackArea.h"

#include "core/runtime/TSlotSequence.h"
#include "platform/ambrel/MessageBoxes.h"
#include "source/montage/MagnetArray.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "tests/source/montage/views/TrackAreaTestSupport.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
using track_area_test::TTrackAreaFixture;

// Adds row geometry to the shared fixture, so that the expected repaint regions are read from the
// live layout instead of being fixed numbers. The tests follow one pattern: drain the pending
// repaint or clear a flag, make one call, then compare what the area and the fake window recorded.
class TTrackAreaTest : public TTrackAreaFixture
{
protected:
  QRect RowRect(int index) const { return m_layout.RowAt(index).GetRect(); }
  QRegion AllRows() const
  {
    // A null rectangle united with a row gives that row, so the loop needs no special first case.
    // The result is one bounding rectangle, which equals the sum of the rows as long as they
    // adjoin without gaps.
    QRect all;
    for (TTrackRow const& row : m_layout.GetRows())
      all |= row.GetRect();
    return all;
  }
};

TEST_F(TTrackAreaTest, InitSetsTheBandsAndTheLayoutTop)
{
  EXPECT_GT(m_area.GetMarkerBandHeight(), 0);
  EXPECT_GT(m_area.GetRulerHeight(), 0);
  EXPECT_EQ(m_layout.GetTop(), m_area.GetMarkerBandHeight() + m_area.GetRulerHeight());
  EXPECT_EQ(m_window.cornerHeight, m_layout.GetTop());
  EXPECT_EQ(m_layout.GetTrackArea(), &m_area);
  EXPECT_EQ(m_area.GetMarkerBandRect(), QRect(0, 0, 1000, m_area.GetMarkerBandHeight()));
  EXPECT_EQ(m_area.GetZoom().m_factor, 1.0);
  // What is left below the bands is laid out into rows reaching the bottom.
  ASSERT_EQ(m_layout.GetRowCount(), 4);
  EXPECT_EQ(m_layout.GetRows().back().bottom, 400);
  EXPECT_EQ(m_layout.RowAt(0).right, 1000);
  // isVisibleTo asks whether the cursor would show if the area were shown. Plain isVisible would
  // be false for any child of a hidden area and would prove nothing here.
  for (QObject* child : m_area.children())
    if (auto* cursor = qobject_cast<TAudioCursor*>(child))
    {
      EXPECT_FALSE(cursor->isVisibleTo(&m_area));
    }
}

TEST_F(TTrackAreaTest, OneTrackAloneTakesTheWholeHeight)
{
  // An index outside the tracks is pulled to the nearest one: 9 shows the last track, 3, and -1
  // shows track 0.
  for (auto [index, shown] : {std::pair{2, 2}, {9, 3}, {-1, 0}})
  {
    m_area.ShowSingleTrack(index);
    ASSERT_EQ(m_layout.GetRowCount(), 1) << index;
    EXPECT_EQ(m_layout.RowAt(0).track, shown) << index;
    EXPECT_EQ(m_layout.RowAt(0).top, m_layout.GetTop()) << index;
    EXPECT_EQ(m_layout.RowAt(0).bottom, 400) << index;
  }
}

TEST_F(TTrackAreaTest, PixelsAndPositionsRoundTripAtEveryZoom)
{
  // Factors above 1 are frames per pixel, factors below 1 are pixels per frame: 0.25 is four
  // pixels for each frame. 0.3 has no whole number of pixels per frame, so the limits below are
  // read from the zoom that was really set.
  double const factors[] = {1, 7, 1024, 0.25, 1.0 / 32, 0.3};
  for (double factor : factors)
  {
    SCOPED_TRACE(factor);
    // The range comes first because a zoom without an anchor keeps the visible start. The pixel
    // checks below count on a start of 5000 at each factor.
    m_area.SetRange({5000, 5999}, false, false);
    m_area.SetZoom(-1, 0, false, false, factor, false);
    TZoomFactor const& zoom = m_area.GetZoom();
    // Keeps the tolerance framesPerPixel - 1 from falling below zero when the zoom counts in
    // pixels per frame.
    frame_t const framesPerPixel = std::max<frame_t>(1, zoom.m_framesPerPixel);
    for (int x : {0, 1, 5, 333, 999})
    {
      frame_t const position = m_area.PixelToPosition(x);
      int const back = m_area.PositionToPixel(position);
      // A pixel inside a wide frame comes back as the frame's first pixel. At four pixels a frame,
      // pixel 5 lies in frame 5001, which starts at pixel 4, so the difference of 1 is within the
      // limit of 3. With at most one pixel per frame the round trip must be exact.
      EXPECT_LE(x - back, std::max(0, zoom.m_pixelsPerFrame - 1));
      EXPECT_GE(x - back, 0);
      EXPECT_GE(m_area.PixelToPositionEnd(x), position);
      EXPECT_LE(m_area.PixelToPositionEnd(x) - position, framesPerPixel - 1);
    }
    for (frame_t position : {frame_t(5000), frame_t(5001), frame_t(5777), frame_t(12345)})
    {
      int const x = m_area.PositionToPixel(position);
      EXPECT_LE(std::abs(m_area.PixelToPosition(x) - position), framesPerPixel - 1);
      EXPECT_LE(std::abs(m_area.PositionToPixelEnd(position) - x), std::max(0, zoom.m_pixelsPerFrame - 1));
    }
    EXPECT_EQ(m_area.GetScrollPixel(), zoom.FramesToPixels(5000));
    EXPECT_EQ(m_area.LengthToPixels(0), 0);
    EXPECT_GE(m_area.PixelsToLength(-10), 0);
    // Positions left of the montage start are held at 0. At factor 1 the sum is 5000 - 100000, so
    // 0 is expected; at 1/32 the pixels are worth 3125 frames and the result is 1875, untouched by
    // the limit.
    EXPECT_EQ(m_area.PixelToPosition(-100000), std::max<frame_t>(0, 5000 + zoom.PixelsToFrames(-100000)));
  }
}

TEST_F(TTrackAreaTest, ClampedPixelsKeepTheirModesLimits)
{
  m_area.SetRange({100000, 100999}, false, false);
  struct TCase
  {
    frame_t position;
    int mode, expected;
  };
  // The view starts at 100000 with one frame per pixel. Mode 1 holds the result to the visible
  // pixels 0 to 999, mode 2 to 20000 on either side, and mode 0 sets no limit: position 0 gives
  // -100000.
  TCase const cases[] = {
      {100500, 1, 500}, {0, 1, 0}, {900000, 1, 999}, {0, 2, -20000}, {900000, 2, 20000}, {0, 0, -100000},
  };
  for (TCase const& c : cases)
    EXPECT_EQ(m_area.PositionToPixelClamped(c.position, c.mode), c.expected)
        << c.position << " mode " << c.mode;
}

TEST_F(TTrackAreaTest, AZoomOfZeroOrBelowIsOneFramePerPixel)
{
  for (double factor : {0.0, -5.0})
  {
    // Starting each round from 4 makes the fall back to 1 a real change, which is why the call
    // below has to return true.
    m_area.SetZoom(-1, 0, false, false, 4, false);
    ASSERT_EQ(m_area.GetZoom().m_factor, 4);
    EXPECT_TRUE(m_area.SetZoom(-1, 0, false, false, factor, false));
    EXPECT_EQ(m_area.GetZoom().m_factor, 1) << factor;
  }
  // The same zoom without an anchor changes nothing.
  QSignalSpy zoomed(&m_area, &TTrackArea::SignalSceneZoomingX);
  EXPECT_FALSE(m_area.SetZoom(-1, 0, false, false, 1, false));
  EXPECT_EQ(zoomed.count(), 0);
}

TEST_F(TTrackAreaTest, ZoomingAroundAnAnchorKeepsItUnderItsPixel)
{
  m_area.SetRange({10000, 10999}, false, false);
  QSignalSpy zoomed(&m_area, &TTrackArea::SignalSceneZoomingX);
  QSignalSpy range(&m_area, &TTrackArea::SignalNewVisibleRange);
  // Earlier calls may already have reset the wheel, so the test measures the difference and not
  // the total.
  int const resets = m_window.zoomWheelResets;
  // Frame 10500 stays at pixel 500. With four frames per pixel the start becomes 10500 - 500 * 4 =
  // 8500 and the end 8500 + 4000 - 1 = 12499.
  EXPECT_TRUE(m_area.SetZoom(10500, 500, false, true, 4, false));
  EXPECT_EQ(m_area.PositionToPixel(10500), 500);
  EXPECT_EQ(m_area.GetVisibleEnd(), m_area.GetVisibleStart() + 4 * 1000 - 1);
  EXPECT_EQ(zoomed.count(), 1);
  EXPECT_EQ(range.count(), 1);
  EXPECT_EQ(m_window.zoomWheelResets, resets + 1);
  EXPECT_EQ(m_window.lastStartPixel, m_area.GetScrollPixel());
  EXPECT_TRUE(m_area.IsDirty());
  EXPECT_TRUE(m_area.GetCache().IsDirty());

  // Zooming far out near the start keeps the start at 0.
  m_area.SetZoom(100, 500, false, false, 1024, false);
  EXPECT_EQ(m_area.GetVisibleStart(), 0);

  // The range never ends past the montage length with margin: it moves back, the zoom follows.
  frame_t const length = m_montage.GetLengthWithMargin();
  // The anchor alone would put the start at length - 650, and 64000 frames from there run well
  // past the end.
  m_area.SetZoom(length - 10, 10, false, false, 64, false);
  EXPECT_EQ(m_area.GetVisibleEnd(), length - 1);
  EXPECT_GE(m_area.GetVisibleStart(), 0);
}

TEST_F(TTrackAreaTest, AVisibleRangeOfTenFramesOnAThousandPixelsTakesThirtyTwoPixelsAFrame)
{
  int const steps = m_window.navigationSteps;
  // Ten frames on 1000 pixels would allow 100 pixels a frame, but the zoom stops at 32. The range
  // therefore fills just part of the width, and its start still stands at the left edge.
  m_area.SetVisibleRange({100, 109}, 0, false);
  EXPECT_EQ(m_area.GetZoom().m_pixelsPerFrame, 32);
  EXPECT_EQ(m_area.GetVisibleStart(), 100);
  EXPECT_GT(m_window.navigationSteps, steps);
  // A depth of zero shows that each navigation step that was opened has been closed again.
  EXPECT_EQ(m_window.navigationDepth, 0);

  struct TCase
  {
    TFrameRange range;
    int margin;
    frame_t expectedStart;
    double expectedFactor;
  };
  // The factor is rounded up so that the whole range fits: 0 to 2000 is 2001 frames and needs 3
  // frames per pixel, not 2. The margin is a percentage added on both sides: 1000 to 1999 with 10
  // starts at 900 and spans 1200 frames, which takes factor 2. A margin reaching below zero is cut
  // at 0.
  TCase const cases[] = {
      {{0, 999}, 0, 0, 1},        {{0, 1999}, 0, 0, 2},       {{0, 2000}, 0, 0, 3},
      {{500, 749}, 0, 500, 0.25}, {{1000, 1999}, 10, 900, 2}, {{50, 1049}, 10, 0, 2},
  };
  for (TCase const& c : cases)
  {
    m_area.SetVisibleRange(c.range, c.margin, false);
    EXPECT_EQ(m_area.GetVisibleStart(), c.expectedStart) << c.range.first << ".." << c.range.last;
    EXPECT_EQ(m_area.GetZoom().m_factor, c.expectedFactor) << c.range.first << ".." << c.range.last;
  }

  // Only when outside: a range inside the visible one changes nothing.
  m_area.SetVisibleRange({0, 1999}, 0, false);
  m_area.SetVisibleRange({100, 200}, 0, true);
  EXPECT_EQ(m_area.GetVisibleStart(), 0);
  EXPECT_EQ(m_area.GetVisibleEnd(), 1999);
}

TEST_F(TTrackAreaTest, ScrollingBelowZeroShowsZeroAndMovesTheEndAlike)
{
  m_area.SetRange({1000, 1999}, false, false);
  QSignalSpy range(&m_area, &TTrackArea::SignalNewVisibleRange);
  // The return value is the start really reached, not the one asked for. The length is kept: 1000
  // to 1999 becomes 0 to 999, so the zoom does not change.
  EXPECT_EQ(m_area.ScrollTo(-500, false), 0);
  EXPECT_EQ(m_area.GetVisibleStart(), 0);
  EXPECT_EQ(m_area.GetVisibleEnd(), 999);
  EXPECT_EQ(range.count(), 1);
  EXPECT_EQ(m_window.lastStartPixel, 0);

  // As a view change the scroll is one navigation step.
  int const steps = m_window.navigationSteps;
  m_area.ScrollTo(300, true);
  EXPECT_EQ(m_window.navigationSteps, steps + 1);
  EXPECT_EQ(m_window.navigationDepth, 0);
  EXPECT_EQ(m_area.GetVisibleEnd(), 1299);

  // Less than a pixel: the range moves, nothing is redrawn.
  m_area.SetZoom(-1, 0, false, false, 8, false);
  m_area.ScrollTo(0, false);
  // Taking the requested repaint also empties it. Without this the repaint left by the zoom and
  // the scroll to 0 would be mistaken for one caused by the next scroll.
  m_area.TakeRequestedRepaint();
  // At eight frames per pixel, frames 0 and 3 fall on the same start pixel, so the picture would
  // look the same.
  m_area.ScrollTo(3, false);
  EXPECT_TRUE(m_area.TakeRequestedRepaint().isEmpty());

  // Ensuring a position visible centres it when it is outside.
  m_area.SetRange({0, 999}, true, false);
  m_area.EnsureVisible(50000, false);
  EXPECT_EQ(m_area.GetVisibleStart(), 50000 - 500);
  // The view now runs from 49500 to 50499. Position 50100 lies inside it at pixel 600, so nothing
  // moves although it is off the middle.
  m_area.EnsureVisible(50100, false);
  EXPECT_EQ(m_area.GetVisibleStart(), 50000 - 500);
}

// One step of the play cursor. A previous position of -1 means there was none, and the view is put
// back to 0 to 999 before each case, so an expected start of 0 also means that nothing scrolled.
struct TPlayCase
{
  char const* name;
  int mode;
  frame_t position, previous;
  bool follow;
  frame_t expectedStart;
};

TEST_F(TTrackAreaTest, ThePlayCursorScrollsTheViewByTheScrollOnPlayMode)
{
  // The view shows 0 .. 999 at one frame per pixel.
  std::vector<TPlayCase> const cases = {
      {"3 recentres on a changed start pixel", 3, 600, 590, true, 100},
      {"3 never scrolls before 0", 3, 400, 390, true, 0},
      {"3 jumps a far cursor to the middle", 3, 5000, 300, true, 4500},
      {"2 waits left of the last 40 pixels", 2, 600, 590, true, 0},
      {"2 pages in the last 40 pixels", 2, 980, 970, true, 480},
      {"2 recentres a first position", 2, 600, -1, true, 100},
      {"2 stays for a cursor left of the middle", 2, 300, -1, true, 0},
      {"2 jumps a far cursor to one twentieth", 2, 5000, 300, true, 5000 - 50},
      {"1 jumps to a far cursor", 1, 5000, 300, true, 5000},
      {"1 stays for a cursor inside", 1, 600, 590, true, 0},
      {"0 never scrolls", 0, 5000, 300, true, 0},
      {"without follow nothing scrolls", 3, 600, 590, false, 0},
  };
  for (TPlayCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_area.SetRange({0, 999}, false, false);
    // The mode lives in the shared preferences and not in the area, so it has to be set before the
    // cursor is updated.
    MontagePreferences().scrollOnPlay = c.mode;
    bool const scrolled = m_area.UpdateCursor(c.position, c.previous, 1, c.follow);
    EXPECT_EQ(m_area.GetVisibleStart(), c.expectedStart);
    EXPECT_EQ(scrolled, c.expectedStart != 0);
  }
}

TEST_F(TTrackAreaTest, AScriptedPlayCursorPagesOrScrollsTheView)
{
  struct TScript
  {
    int mode;
    std::vector<frame_t> expectedStarts;
  };
  // The cursor walks 0, 20, .. 2980 as notification 57 brings it; the first starts the view takes.
  // Mode 2 pages once the cursor leaves the view from its last 40 pixels, centring it; mode 3 keeps
  // it centred from the middle on.
  TScript const scripts[] = {
      {2, {0, 500, 1000, 1500}},
      {3, {0, 20, 40, 60}},
  };
  for (TScript const& script : scripts)
  {
    SCOPED_TRACE(script.mode);
    m_area.SetRange({0, 999}, false, false);
    MontagePreferences().scrollOnPlay = script.mode;
    std::vector<frame_t> starts{m_area.GetVisibleStart()};
    frame_t previous = -1;
    for (frame_t position = 0; position < 3000; position += 20)
    {
      // The notification carries the new position as its value and the previous one as its number,
      // so the first step arrives with -1 as its previous position.
      m_montage.SendNotification(57, static_cast<long>(position), static_cast<double>(previous));
      previous = position;
      if (m_area.GetVisibleStart() != starts.back())
        starts.push_back(m_area.GetVisibleStart());
    }
    // Compares the leading starts alone. The smaller size is taken because resizing to a longer
    // list would append zeros and hide that the view moved too few times.
    starts.resize(std::min(starts.size(), script.expectedStarts.size()));
    EXPECT_EQ(starts, script.expectedStarts);
  }
}

TEST_F(TTrackAreaTest, TheEditCursorOutsideTheViewIsHidden)
{
  m_area.UpdateCursor(500, -1, 0, false);
  EXPECT_FALSE(m_area.TakeRequestedRepaint().isEmpty());
  m_area.UpdateCursor(500, -1, 0, false);
  EXPECT_TRUE(m_area.TakeRequestedRepaint().isEmpty());
  // Position 5000 is out of sight, yet a repaint is due: the line drawn at 500 has to be wiped.
  m_area.UpdateCursor(5000, -1, 0, false);
  EXPECT_FALSE(m_area.TakeRequestedRepaint().isEmpty());
  // A cursor move repaints without marking the cached picture.
  m_area.GetCache().SetDirty(false);
  m_area.UpdateCursor(700, -1, 0, false);
  EXPECT_FALSE(m_area.GetCache().IsDirty());
}

// One wheel notch with its modifier keys. The expected text is what the fake window records for a
// single step, with the direction as the number after the colon.
struct TWheelCase
{
  char const* name;
  Qt::KeyboardModifiers modifiers;
  int delta;
  char const* expected;
};

TEST_F(TTrackAreaTest, TheWheelActsByItsModifierKeys)
{
  std::vector<TWheelCase> const cases = {
      {"Alt and Shift towards: track zoom in", Qt::AltModifier | Qt::ShiftModifier, 120, "trackzoom:1"},
      {"Alt and Shift back: track zoom out", Qt::AltModifier | Qt::ShiftModifier, -120, "trackzoom:0"},
      {"Alt back: track bar adds", Qt::AltModifier, -120, "vscroll:1"},
      {"Alt towards: track bar subtracts", Qt::AltModifier, 120, "vscroll:0"},
      {"Shift towards: vertical zoom adds", Qt::ShiftModifier, 120, "vzoom:1"},
      {"Shift back: vertical zoom subtracts", Qt::ShiftModifier, -120, "vzoom:0"},
      {"Control towards: zoom in page", Qt::ControlModifier, 120, "hzoom:1:1"},
      {"Control back: zoom out page", Qt::ControlModifier, -120, "hzoom:0:2"},
      {"no key back: bar adds", Qt::NoModifier, -120, "hscroll:1"},
      {"no key towards: bar subtracts", Qt::NoModifier, 120, "hscroll:0"},
  };
  for (TWheelCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_window.calls.clear();
    frame_t const start = m_area.GetVisibleStart();
    QWheelEvent event(QPointF(500, 200), QPointF(500, 200), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                      c.modifiers, Qt::NoScrollPhase, false);
    // sendEvent delivers at once and leaves the event with its caller, so the recorded calls and
    // the accepted flag can be read on the next lines.
    QCoreApplication::sendEvent(&m_area, &event);
    EXPECT_TRUE(event.isAccepted());
    // A notch of 120 is four steps of 30.
    EXPECT_EQ(m_window.calls, QStringList({c.expected, c.expected, c.expected, c.expected}));
    // The area hands the step on to the window and does not scroll by itself. The fake window
    // merely records it, so the start must stay put.
    EXPECT_EQ(m_area.GetVisibleStart(), start);
  }
  // Deltas below a step add up.
  m_window.calls.clear();
  // Three deltas of 20 make 60, which is two steps of 30. Each delta taken alone would be too
  // small and give none. Notches of 120 divide evenly by 30, so the table above leaves no
  // remainder behind.
  for (int i = 0; i < 3; ++i)
  {
    QWheelEvent event(QPointF(500, 200), QPointF(500, 200), QPoint(), QPoint(0, 20), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&m_area, &event);
  }
  EXPECT_EQ(m_window.calls, QStringList({"hscroll:0", "hscroll:0"}));
}

TEST_F(TTrackAreaTest, AMovedEditCursorIsShownOrHidden)
{
  // Goes through the montage instead of calling UpdateCursor, so this also covers the path from
  // the montage's cursor to the area.
  m_montage.SetCursor(400, BProgramAction);
  EXPECT_FALSE(m_area.TakeRequestedRepaint().isEmpty());
  m_montage.SetCursor(50000, BProgramAction);
  EXPECT_FALSE(m_area.TakeRequestedRepaint().isEmpty()) << "the old line goes";
}

TEST_F(TTrackAreaTest, AutoScrollReachesEightyPixelsBeyondBothEdges)
{
  m_area.EnableAutoScroll();
  // Built from two corner points, which QRect counts as inside: the right edge is 1080, 80 beyond
  // the width of 1000. The vertical reach is the area's own height.
  EXPECT_EQ(m_window.autoScroll, QRect(QPoint(-80, 0), QPoint(1080, 400)));
  m_area.DisableAutoScroll();
  EXPECT_TRUE(m_window.autoScroll.isNull());
}

TEST_F(TTrackAreaTest, RedrawCallsRepaintTheirRectangles)
{
  ASSERT_EQ(m_layout.GetRowCount(), 4);
  m_area.RedrawTrackRow(7);
  EXPECT_TRUE(m_area.TakeRequestedRepaint().isEmpty()) << "a track without a row";
  // Here -1 stands for all tracks, unlike 7, which names a track without a row and asks for
  // nothing.
  m_area.RedrawTrackRow(-1);
  EXPECT_EQ(m_area.TakeRequestedRepaint(), AllRows());
  m_area.GetCache().SetDirty(false);
  m_area.RedrawTrackRow(2);
  EXPECT_EQ(m_area.TakeRequestedRepaint(), QRegion(RowRect(2)));
  EXPECT_TRUE(m_area.GetCache().IsDirty());
  m_area.RedrawHeaderBand();
  EXPECT_EQ(m_area.TakeRequestedRepaint(), QRegion(QRect(0, 0, 1000, m_layout.GetTop())));

  // Nothing is repainted while the backstage covers the window, but the picture is marked.
  m_window.covered = true;
  // Cleared so that the mark checked below must come from the calls made while the window is
  // covered.
  m_area.GetCache().SetDirty(false);
  m_area.Redraw(true);
  m_area.RedrawTrackRows();
  EXPECT_TRUE(m_area.TakeRequestedRepaint().isEmpty());
  EXPECT_TRUE(m_area.GetCache().IsDirty());
}

TEST_F(TTrackAreaTest, TheMontagesNotificationsRepaintWhatChanged)
{
  montage_test::TEventCounter others;
  // Event 2 is what tells other views of a change. Counting it shows which notifications the area
  // passes on to them.
  m_montage.Subscribe(nullptr, 2, others, true);
  TClip* clip = montage_test::AddAudioClip(m_montage, nullptr, 1, 100, 0, 199);
  m_area.UpdateClipViews();
  ASSERT_FALSE(m_area.IsDirty());
  // Setting up the clip has asked for repaints of its own. They are drained here so that the first
  // case starts empty.
  m_area.TakeRequestedRepaint();

  struct TCase
  {
    char const* name;
    int event;
    long value;
    double number;
    bool dirty;
    int viewsTold;
    QRegion repaint;
  };
  QRect const markerBand(0, 0, 1000, m_area.GetMarkerBandHeight());
  QRect const clipRect = m_area.FindClipView(clip)->GetRect();
  std::vector<TCase> const cases = {
      {"5: the views built again at once, the other views told, rows", 5, 0, 0, false, 1, AllRows()},
      {"2: dirty only", 2, 0, 0, true, 0, QRegion()},
      {"18: the marker band", 18, 0, 0, false, 0, markerBand},
      {"34: the clip's row", 34, reinterpret_cast<long>(clip), 0, false, 0, RowRect(1)},
      {"28: the clip's view", 28, reinterpret_cast<long>(clip), 0, false, 0, clipRect},
      {"47: every row", 47, 0, 0, false, 0, AllRows()},
      {"53: nothing", 53, 0, 0, false, 0, QRegion()},
      {"54: nothing", 54, 0, 0, false, 0, QRegion()},
      {"1: everything", 1, 0, 0, false, 0, QRect(0, 0, 1000, 400)},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Clears the dirty mark that case 2 leaves behind. It asks for no repaint itself, or the cases
    // that expect an empty region would fail.
    m_area.UpdateClipViews();
    others.Clear();
    m_montage.SendNotification(c.event, c.value, c.number);
    EXPECT_EQ(m_area.IsDirty(), c.dirty);
    // In case 2 the counter also hears the notification the test itself sends, so that one is
    // subtracted.
    EXPECT_EQ(others.Count(2) - (c.event == 2 ? 1 : 0), c.viewsTold);
    EXPECT_EQ(m_area.TakeRequestedRepaint(), c.repaint);
  }

  // A plug-in change of a clip marks the area; of another carrier the montage passes it on as 91.
  montage_test::TEventCounter carriers;
  m_montage.Subscribe(nullptr, 91, carriers, true);
  m_area.UpdateClipViews();
  m_montage.SendNotification(65, reinterpret_cast<long>(clip));
  EXPECT_TRUE(m_area.IsDirty());
  EXPECT_EQ(carriers.Count(91), 0);
  m_montage.SendNotification(65, reinterpret_cast<long>(m_montage.GetTrack(0)));
  EXPECT_EQ(carriers.Count(91), 1);
  m_montage.Unsubscribe(91, carriers);

  // A notification of the audio object's own publisher is not the montage's.
  TEventPublisher audioObject("AudioObject");
  m_area.UpdateClipViews();
  m_area.OnNotification(5, 0, 0, nullptr, &audioObject, 0);
  EXPECT_FALSE(m_area.IsDirty());

  // 97 fits the whole montage.
  m_montage.SendNotification(97);
  EXPECT_EQ(m_area.GetVisibleStart(), 0);
  EXPECT_EQ(m_area.GetVisibleEnd(), m_montage.GetLengthWithMargin() - 1);
  // The counter is a local and the montage belongs to the fixture, so it must be unsubscribed
  // before it goes out of scope.
  m_montage.Unsubscribe(2, others);
}

TEST_F(TTrackAreaTest, ASelectionChangeRepaintsOnlyTheColumnsThatChanged)
{
  // A value other than zero makes the track hold the time selection. Tracks 1 and 3 are left out
  // and so must not appear in the expected region.
  m_montage.GetTrack(0)->m_timeSelectionChannels = 3;
  m_montage.GetTrack(2)->m_timeSelectionChannels = 3;
  m_montage.SetSelection(300, 499);
  // The old selection 100 .. 399 overlaps: 100 .. 299 and 400 .. 499 changed, on the tracks that hold it.
  m_montage.SendNotification(25, 100, 399);
  QRegion expected;
  for (int row : {0, 2})
  {
    expected += QRect(QPoint(100, RowRect(row).top()), QPoint(299, RowRect(row).bottom()));
    expected += QRect(QPoint(400, RowRect(row).top()), QPoint(499, RowRect(row).bottom()));
  }
  EXPECT_EQ(m_area.TakeRequestedRepaint(), expected);

  // Cleared (26): the old range on every row.
  m_montage.SetSelection(1, 0);
  m_montage.SendNotification(26, 300, 499);
  QRegion cleared;
  for (int row = 0; row < 4; ++row)
    cleared += QRect(QPoint(300, RowRect(row).top()), QPoint(499, RowRect(row).bottom()));
  EXPECT_EQ(m_area.TakeRequestedRepaint(), cleared);
}

TEST_F(TTrackAreaTest, TheActiveClipRepaintsTheOldAndTheNewView)
{
  TClip* first = montage_test::AddAudioClip(m_montage, nullptr, 0, 100, 0, 99);
  TClip* second = montage_test::AddAudioClip(m_montage, nullptr, 1, 300, 0, 99);
  m_area.UpdateClipViews();
  m_area.SetActiveClip(first);
  // Drains the repaint of the first activation, so that the region compared below belongs to the
  // switch alone.
  m_area.TakeRequestedRepaint();
  m_area.SetActiveClip(second);
  EXPECT_EQ(m_area.GetActiveClipId(), second->m_uid);
  EXPECT_EQ(m_area.TakeRequestedRepaint(),
            QRegion(m_area.FindClipView(first)->GetRect()) + m_area.FindClipView(second)->GetRect());
  m_area.SetActiveClip(nullptr);
  EXPECT_EQ(m_area.GetActiveClipId(), -1);
}

TEST_F(TTrackAreaTest, RowLookupsFindTheRowUnderAPoint)
{
  ASSERT_EQ(m_layout.GetRowCount(), 4);
  QRect const second = RowRect(1);
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int above = -1;
  EXPECT_EQ(m_area.TrackIndexAt(QPoint(10, second.top()), &above, false), 1);
  EXPECT_EQ(above, 0);
  EXPECT_EQ(m_area.TrackIndexAt(QPoint(10, 2), &above, true), -1) << "in the bands";
  EXPECT_EQ(above, 0);
  TTrackArea::THitRow hit;
  ASSERT_TRUE(m_area.HitTrackRow(QPoint(250, second.top() + 1), hit));
  EXPECT_EQ(hit.track, 1);
  EXPECT_EQ(hit.channels, 2);
  EXPECT_EQ(hit.position, 250);
  EXPECT_FALSE(m_area.HitTrackRow(QPoint(250, 1), hit));
}

TEST_F(TTrackAreaTest, ShowingAClipScrollsOrZoomsItIntoView)
{
  TClip* shortClip = montage_test::AddAudioClip(m_montage, nullptr, 0, 20000, 0, 199);
  // The clip is 200 frames long and fits the view as it is, so the view scrolls and the zoom stays
  // at 1.
  m_area.ShowClip(shortClip);
  // Centred: (20000 + 20199) / 2 - 500.
  EXPECT_EQ(m_area.GetVisibleStart(), 19599);
  EXPECT_EQ(m_area.GetZoom().m_factor, 1);
  TClip* longClip = montage_test::AddAudioClip(m_montage, nullptr, 1, 40000, 0, 2999);
  // With 3000 frames on 1000 pixels scrolling is not enough, so the zoom has to grow as well. The
  // start leaves at least 900 frames free ahead of the clip.
  m_area.ShowClip(longClip);
  EXPECT_LE(m_area.GetVisibleStart(), 40000 - 900);
  EXPECT_GT(m_area.GetZoom().m_factor, 1);
  EXPECT_EQ(m_window.navigationDepth, 0);
  // A clip in sight leaves the view.
  frame_t const start = m_area.GetVisibleStart();
  m_area.ShowClip(longClip);
  EXPECT_EQ(m_area.GetVisibleStart(), start);
}

TEST_F(TTrackAreaTest, ARangeReachingTheEndOfTheMontageIsMovedBackAndFitted)
{
  frame_t const length = m_montage.GetLengthWithMargin();
  QSignalSpy range(&m_area, &TTrackArea::SignalNewVisibleRange);
  // The range runs 500 frames past the last one, so both ends move back by 500 and the length of
  // 1000 is kept. Listeners hear of the corrected range once. Setting the same range again returns
  // 0.
  EXPECT_EQ(m_area.SetRange({length - 500, length + 499}, false, false), 6);
  EXPECT_EQ(m_area.GetVisibleEnd(), length - 1);
  EXPECT_EQ(m_area.GetVisibleStart(), length - 1000);
  EXPECT_EQ(range.count(), 1);
  EXPECT_EQ(m_area.SetRange({length - 1000, length - 1}, false, false), 0);
  // Keeping the width takes the end from the start and the zoom.
  m_area.SetRange({0, 10}, false, true);
  EXPECT_EQ(m_area.GetVisibleEnd(), 999);
}

TEST_F(TTrackAreaTest, CentringOnTheCursorZoomsAroundIt)
{
  m_montage.SetCursor(600, BProgramAction);
  // No anchor is given; the flag takes the cursor and puts it in the middle. Half the width is 500
  // pixels, or 250 frames at two pixels a frame, so the start is 350.
  EXPECT_TRUE(m_area.SetZoom(-1, 0, true, false, 0.5, false));
  EXPECT_EQ(m_area.GetZoom().m_pixelsPerFrame, 2);
  EXPECT_EQ(m_area.GetVisibleStart(), 600 - 250);
  EXPECT_EQ(m_area.PositionToPixel(600), 500);
}

TEST_F(TTrackAreaTest, MouseMovesTellThePositionUnderTheMouse)
{
  // The signal spy looks the argument type up by its name when it is made, so frame_t has to be
  // registered before that.
  qRegisterMetaType<frame_t>("frame_t");
  QSignalSpy moves(&m_area, &TTrackArea::SignalMouseFramePosition);
  QMouseEvent move(QEvent::MouseMove, QPointF(250, 120), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&m_area, &move);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&m_area, &leave);
  ASSERT_EQ(moves.count(), 2);
  EXPECT_EQ(moves.at(0).at(1).value<frame_t>(), 250);
  EXPECT_EQ(moves.at(0).at(2).toInt(), 120);
  // Leaving the area reports -1, which tells listeners that there is no position under the mouse.
  EXPECT_EQ(moves.at(1).at(1).value<frame_t>(), -1);
}

namespace
{
// Eight tracks in an area 800 by 500 whose window remembers count tracks from first.
struct TEightTracks
{
  // The remembered tracks are set before anything is laid out, because the first layout reads
  // them. The montage gets its eight tracks before Init for the same reason.
  TEightTracks(int first, int count)
  {
    window.rememberedFirst = first;
    window.rememberedCount = count;
    montage_test::EnsureTracks(montage, 8);
    area.resize(800, 500);
    area.Init(&window, &layout, &montage);
    // The first show lays the rows out.
    area.show();
  }

  // The row metrics come first: the area is made with them.
  bool const fixedMetrics = (track_area_test::UseFixedRowMetrics(), true);
  // Members are made in the order they are declared and destroyed in reverse. The layout takes
  // pointers to the montage and the window, so both must stand above it, and the area comes last
  // so that it goes first.
  track_area_test::TFakeTrackAreaWindow window;
  TMontage montage{TSamplePattern(0x8105, 2, true, 44100), 0, "M"};
  TTrackLayout layout{&montage, &window};
  TTrackArea area;
};
} // namespace

TEST(TTrackAreaFirstLayoutTest, TheFirstLayoutTakesTheRememberedTracks)
{
  // Tracks 3 and 4 are the remembered ones.
  TEightTracks tracks(3, 2);
  TTrackLayout& layout = tracks.layout;
  TTrackArea& area = tracks.area;
  EXPECT_EQ(layout.GetFirstTrack(), 3);
  EXPECT_EQ(layout.GetRowCount(), 2);
  // Later layouts keep the layout's own window.
  area.resize(800, 600);
  EXPECT_EQ(layout.GetFirstTrack(), 3);
  EXPECT_EQ(layout.GetRowCount(), 2);
  EXPECT_EQ(layout.GetRows().back().bottom, 600);
}

TEST_F(TTrackAreaTest, AResizeLaysOutAgainAndTellsTheBarOnlyOfANewWidth)
{
  // Qt holds back the resize event of a hidden widget until it is shown. Shown first, the area
  // handles each resize at once, and the count taken next leaves out any update from showing it.
  m_area.show();
  int const updates = m_window.scrollBarUpdates;
  m_area.resize(1000, 500);
  EXPECT_EQ(m_layout.GetRows().back().bottom, 500);
  EXPECT_EQ(m_window.scrollBarUpdates, updates) << "same width";
  m_area.resize(700, 500);
  EXPECT_EQ(m_window.scrollBarUpdates, updates + 1);
  EXPECT_EQ(m_window.lastWidth, 700);
  EXPECT_EQ(m_layout.RowAt(0).right, 700);
  m_area.hide();
}

TEST_F(TTrackAreaTest, MediaAndClipNotificationsMarkTheViews)
{
  TClip* clip = montage_test::AddAudioClip(m_montage, nullptr, 0, 100, 0, 199);
  // A made-up address that serves as an identity to compare with. Nothing may follow it, and the
  // clip lets go of it at the end of the test.
  auto* media = reinterpret_cast<TAbstractMedia*>(0x10);
  clip->m_media = media;
  m_area.UpdateClipViews();
  TClipView* view = m_area.FindClipView(clip);
  // Building the view may have set both flags, so they are cleared to show what the notification
  // does.
  view->m_refill = view->m_refresh = false;
  // 24 with a length: the media's views refill their peaks, the whole area repaints.
  m_montage.SendNotification(24, 0, 1000, media);
  EXPECT_TRUE(view->m_refill);
  EXPECT_EQ(m_area.TakeRequestedRepaint(), QRegion(QRect(0, 0, 1000, 400)));
  EXPECT_TRUE(m_window.calls.contains("action:ActEditClipSource"));
  // 24 with a value (the media's peaks were written): the same, so that no clip keeps its notice.
  view->m_refill = view->m_refresh = false;
  m_montage.SendNotification(24, 1, 0, media);
  EXPECT_TRUE(view->m_refill);
  EXPECT_EQ(m_area.TakeRequestedRepaint(), QRegion(QRect(0, 0, 1000, 400)));
  // 37 (the active clip): the view is refreshed and repainted.
  view->m_refresh = false;
  m_montage.SendNotification(37, reinterpret_cast<long>(clip));
  EXPECT_TRUE(view->m_refresh);
  EXPECT_EQ(m_area.TakeRequestedRepaint(), QRegion(view->GetRect()));
  clip->m_media = nullptr;
}

TEST(TTrackAreaColumnBufferTest, IsMadeAndFreedWithItsSetting)
{
  // The buffer is shared by the whole process and may be left from earlier use. Deleting it when
  // there is none is allowed.
  DeleteTrackAreaColumnBuffer();
  EXPECT_EQ(TrackAreaColumnBuffer(), nullptr);
  CreateTrackAreaColumnBuffer();
  TSlotSequence* buffer = TrackAreaColumnBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->GetSlotSize(), 1);
  EXPECT_EQ(buffer->GetCapacity(), 800);
  EXPECT_EQ(buffer->growthStep, 200);
  // A second creation keeps the existing buffer, so pointers already handed out stay valid.
  CreateTrackAreaColumnBuffer();
  EXPECT_EQ(TrackAreaColumnBuffer(), buffer);
  DeleteTrackAreaColumnBuffer();
  EXPECT_EQ(TrackAreaColumnBuffer(), nullptr);
}

TEST(TTrackAreaScrollOnPlayTest, SuspendingSavesTheModeAndRestoringPutsItBack)
{
  int const before = MontagePreferences().scrollOnPlay;
  MontagePreferences().scrollOnPlay = 3;
  // Starts at a value that is no mode, so that the 3 checked below must have been written by the
  // suspension.
  int saved = -1;
  SuspendScrollOnPlay(saved);
  EXPECT_EQ(saved, 3);
  EXPECT_EQ(MontagePreferences().scrollOnPlay, 0);
  RestoreScrollOnPlay(saved);
  EXPECT_EQ(MontagePreferences().scrollOnPlay, 3);
  MontagePreferences().scrollOnPlay = before;
}
} // namespace

TEST_F(TTrackAreaTest, RebuiltClipViewsPutEachClipsEdgesAndCuePointOnceIntoTheMagnets)
{
  montage_test::TFakeMedia media(nullptr, 100000);
  TClip* const first = montage_test::AddAudioClip(m_montage, &media, 0, 100, 0, 199);
  TClip* const second = montage_test::AddAudioClip(m_montage, &media, 1, 400, 0, 299);
  first->m_cuePoint = 50;
  // Matches kind and owner together, so a magnet entered twice for the same clip counts as 2 and
  // fails the checks.
  auto count = [&](int kind, TClip const* owner)
  {
    TMagnetArray const& magnets = *m_area.GetMagnets();
    int n = 0;
    for (int i = 0; i < magnets.GetCount(); ++i)
      n += magnets[i].kind == kind && magnets[i].owner == owner ? 1 : 0;
    return n;
  };
  // The second pass starts with the magnets the first one left. If they were not replaced, each
  // count would rise to 2.
  for (int pass = 0; pass < 2; ++pass)
  {
    m_area.SetDirty(false);
    m_area.UpdateClipViews();
    EXPECT_EQ(count(kMagnetLeftClipEdge, first), 1) << pass;
    EXPECT_EQ(count(kMagnetRightClipEdge, first), 1) << pass;
    EXPECT_EQ(count(kMagnetCue, first), 1) << pass;
    EXPECT_EQ(count(kMagnetLeftClipEdge, second), 1) << pass;
    EXPECT_EQ(count(kMagnetRightClipEdge, second), 1) << pass;
    EXPECT_EQ(count(kMagnetCue, second), 0) << pass;
  }
  // One clip's cue point again: its own replaced, the other clip's magnets kept.
  first->m_cuePoint = 60;
  m_area.UpdateClipViews();
  EXPECT_EQ(count(kMagnetCue, first), 1);
  EXPECT_EQ(count(kMagnetLeftClipEdge, second), 1);
}

TEST_F(TTrackAreaTest, AClipTakenOutAndDeletedLeavesNoViewOrMagnetPointingAtIt)
{
  montage_test::TFakeMedia media(nullptr, 100000);
  TClip* const clip = montage_test::AddAudioClip(m_montage, &media, 0, 100, 0, 199);
  m_area.UpdateClipViews();
  ASSERT_NE(m_area.FindClipView(clip), nullptr);
  // Taken out as an undone insertion takes it, then deleted as the history drops it.
  std::unique_ptr<TClip> removed = m_montage.RemoveClip(clip, false, false);
  ASSERT_TRUE(removed);
  m_montage.SendNotification(5);
  removed.reset();
  EXPECT_TRUE(track_area_test::ClipViewsOf(m_area).empty());
  // From here on the clip's address is merely compared with the owners and never followed, since
  // the clip is gone.
  TMagnetArray const& magnets = *m_area.GetMagnets();
  for (int i = 0; i < magnets.GetCount(); ++i)
    EXPECT_NE(magnets[i].owner, static_cast<void const*>(clip)) << i;
  // A change of the media the clip used walks the views (under AddressSanitizer a stale one shows).
  m_montage.SendNotification(24, 0, 0, &media);
}

namespace
{
// The lock question: no question for an unlocked track or a track out of range; Yes unlocks and lets
// the caller go on, No keeps the lock and stops it.
TEST_F(TTrackAreaTest, ALockedTrackAsksAndOnlyYesUnlocksIt)
{
  // One question and its outcome: stops is the value returned to the caller, where true means it
  // must not go on, and questions counts the message boxes shown.
  struct TCase
  {
    int track;
    bool locked;
    int answer;
    bool stops;
    bool lockedAfter;
    int questions;
  };
  TCase const cases[] = {
      {0, false, EAnswerNo, false, false, 0},  {7, false, EAnswerNo, false, false, 0},
      {-1, false, EAnswerNo, false, false, 0}, {1, true, EAnswerYes, false, false, 1},
      {1, true, EAnswerNo, true, true, 1},
  };
  for (TCase const& c : cases)
  {
    // Tracks 7 and -1 do not exist in this montage, so there is no lock to set.
    if (c.track >= 0 && c.track < m_montage.GetTrackCount())
      m_montage.GetTrack(c.track)->SetLocked(c.locked);
    TMessageRecorder recorder(c.answer);
    EXPECT_EQ(TTrackArea::CheckTrackLock(&m_montage, c.track), c.stops) << c.track;
    // Asserted, not just expected, because reading the first text of an empty list below would be
    // undefined.
    ASSERT_EQ(recorder.texts.size(), c.questions) << c.track;
    if (c.questions)
    {
      EXPECT_EQ(recorder.texts.front(), "This track is locked. Do you want to remove the lock?");
    }
    if (c.track >= 0 && c.track < m_montage.GetTrackCount())
    {
      EXPECT_EQ(m_montage.GetTrack(c.track)->m_locked, c.lockedAfter) << c.track;
    }
  }
  // Without a montage there is nothing to lock, so the caller may go on.
  EXPECT_FALSE(TTrackArea::CheckTrackLock(nullptr, 0));
}
} // namespace

TEST(TTrackAreaFirstLayoutTest, ATrackOutsideTheShownOnesIsBroughtIntoView)
{
  TEightTracks tracks(0, 2);
  TTrackLayout& layout = tracks.layout;
  TTrackArea& area = tracks.area;
  ASSERT_EQ(layout.GetFirstTrack(), 0);
  ASSERT_EQ(layout.GetRowCount(), 2);

  struct TCase
  {
    int track;
    int first; // the first track shown afterwards
    int steps; // view steps taken so far
  };
  // The cases build on each other, with two rows shown throughout. Track 5 lies below 0 and 1, so
  // the first becomes 5 - 2 + 1 = 4; from there track 1 lies above and becomes the first itself.
  // The step count is a running total and stands still when nothing moves.
  TCase const cases[] = {
      {5, 4, 1}, // below: it becomes the last one shown
      {4, 4, 1}, // shown already: nothing moves
      {1, 1, 2}, // above: it becomes the first one shown
      {8, 1, 2}, // no such track
      {-1, 1, 2},
  };
  for (TCase const& c : cases)
  {
    area.EnsureTrackVisible(c.track);
    EXPECT_EQ(layout.GetFirstTrack(), c.first) << c.track;
    EXPECT_EQ(layout.GetRowCount(), 2) << c.track;
    EXPECT_EQ(tracks.window.navigationEnds, c.steps) << c.track;
  }
}
