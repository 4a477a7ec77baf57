// The crossfade region's drag in the track area, through the framework's mouse observer: Shift on
// the overlap of two clips makes their crossfade longer or shorter around its centre, live, and the
// release records one undo step; a click or a dropped gesture leaves the clips as they were.
#include "source/montage/MontagePreferences.h"
#include "source/montage/TClip.h"
#include "source/montage/views/TTrackArea.h"
#include "tests/source/montage/views/TrackAreaTestSupport.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace
{
using montage_test::Snapshot;
using montage_test::TMontageState;

// first 100..399 and second 300..599 on track 0: a crossfade of 100 frames around 350.
class TrackAreaCrossfadeTest : public track_area_test::TGestureFixture
{
public:
  TrackAreaCrossfadeTest()
  {
    for (TClip* clip : {first, second})
      clip->EnsureLevelEnvelope(false, false);
  }

  // Shift is held for the press, the moves and the release alike. sendEvent delivers
  // synchronously, so the clips can be checked right after each call.
  void Send(QEvent::Type type, QPoint const& point, Qt::MouseButton button, Qt::MouseButtons buttons)
  {
    QMouseEvent event(type, point, button, buttons, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&m_area, &event);
  }
  void Press(QPoint const& point) { Send(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton); }
  // Qt reports a move with no causing button and the held ones in the button state; a release
  // leaves its own button out of that state.
  void Move(QPoint const& point) { Send(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton); }
  void Release(QPoint const& point) { Send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton); }
  // 30 pixels into the second clip stays inside the 100 shared frames at both zooms used: frame
  // 330 at one frame a pixel, 360 at two.
  QPoint Overlap()
  {
    TClipView const* view = View(second);
    return QPoint(view->m_left + 30, view->m_levelReference - 3);
  }
  bool GestureRuns() { return TMouseObserver::Of(&m_area)->GetAction() != nullptr; }
};

// Both edges move by the dragged frames in opposite directions. 20 pixels at two frames a pixel
// are 40 frames: 399 + 40 = 439, 300 - 40 = 260, and the fade is 439 - 260 + 1 = 180.
TEST_F(TrackAreaCrossfadeTest, DraggingTheRegionChangesTheLengthByTwiceTheFramesMovedAsOneStep)
{
  struct
  {
    char const* name;
    frame_t visibleEnd; // on 1000 pixels
    int pixels;
    // In the last case -46 would leave 353 and 346, an overlap of 8 frames, so the clips meet at
    // the centre instead, 349 against 350.
    frame_t endA, startB, fade;
  } const cases[] = {
      {"one frame a pixel, longer", 999, 20, 419, 280, 140},
      {"two frames a pixel, longer", 1999, 20, 439, 260, 180},
      {"two frames a pixel, shorter", 1999, -10, 379, 320, 60},
      {"shorter than ten frames collapses", 999, -46, 349, 350, 0},
  };
  MontagePreferences().infoLine = true;
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_area.SetVisibleRange({0, c.visibleEnd}, 0, false);
    m_window.hints.clear();
    std::vector<TMontageState> states = {Snapshot(m_montage)};
    // Taken after the range is set, since the zoom moves the clip's left edge in pixels.
    QPoint const from = Overlap();
    QPoint const to = from + QPoint(c.pixels, 0);
    Press(from);
    // The halfway move shows that the length follows the distance from the press and does not add
    // up over moves.
    Move(from + QPoint(c.pixels / 2, 0));
    Move(to);
    EXPECT_EQ(first->m_end, c.endA) << "live while dragging";
    Release(to);
    EXPECT_EQ(first->m_end, c.endA);
    EXPECT_EQ(second->m_start, c.startB);
    // The source bounds shift with the edges, so the audio keeps its place in time: a start of 280
    // reads from 980.
    EXPECT_EQ(first->m_sourceEnd, first->m_end - 100);
    EXPECT_EQ(second->m_sourceStart, 1000 + c.startB - 300);
    EXPECT_EQ(first->GetFadeOutLength(), c.fade);
    EXPECT_EQ(second->GetFadeInLength(), c.fade);
    ASSERT_FALSE(m_window.hints.isEmpty());
    EXPECT_TRUE(m_window.hints.last().contains(QStringLiteral("Crossfade region")))
        << m_window.hints.last().toStdString();
    states.push_back(Snapshot(m_montage));
    EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetShortDescription().toStdString(),
              "Crossfade clips");
    EXPECT_TRUE(montage_test::WalksHistoryThrough(m_montage, states));
    // Undoing also gives the next case its 100-frame crossfade back.
    ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
    EXPECT_TRUE(Snapshot(m_montage) == states.front());
  }
}

TEST_F(TrackAreaCrossfadeTest, AClickOrADroppedDragLeavesTheClipsAsTheyWere)
{
  TMontageState const before = Snapshot(m_montage);
  QPoint const from = Overlap();
  Press(from);
  Release(from);
  EXPECT_TRUE(Snapshot(m_montage) == before);

  Press(from);
  Move(from + QPoint(10, 0));
  Move(from + QPoint(30, 0));
  // Proves that the drag had already changed the clip, so the comparison after the cancel means
  // something.
  EXPECT_NE(first->m_end, 399);
  TMouseObserver::Of(&m_area)->CancelAction();
  EXPECT_FALSE(GestureRuns());
  EXPECT_TRUE(Snapshot(m_montage) == before);
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
}
} // namespace
