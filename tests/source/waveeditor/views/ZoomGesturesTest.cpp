// The zoom mode of an audio file window, offscreen, with explicit mouse events and the click clock
// set: a band swept with the zoom tool zooms the main pane to it, a click in the overview scrolls
// the main pane there, and the overview's range box moves or resizes the main pane's view at once.
#include "core/runtime/TOperation.h"
#include "platform/ambrel/TMouseObserver.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/ShownWaveView.h"

#include <gtest/gtest.h>

namespace
{
struct TTestClock : TOperationClock
{
  int64_t now = 9000000;
  int64_t GetMilliseconds() const override { return now; }
};

class ZoomGesturesTest : public TShownWaveSuite
{
protected:
  static void SetUpTestSuite() { SetUpWave("4"); }
  void SetUp() override
  {
    TMouseObserver::SetClock(&clock);
    OpenShown(fpp);
    overview = view->GetOverviewScene();
    ASSERT_TRUE(overview);
    view->SetSyncViews(false, nullptr);
  }
  void TearDown() override
  {
    TShownWaveSuite::TearDown();
    TMouseObserver::SetClock(nullptr);
  }
  void Drag(QWidget* widget, int from, int to, int y, int64_t pause = 10000)
  {
    clock.now += pause;
    SendMouse(widget, QEvent::MouseButtonPress, from, y, Qt::NoModifier);
    for (int x = from; x != to;)
    {
      x += to > x ? std::min(10, to - x) : -std::min(10, x - to);
      SendMouse(widget, QEvent::MouseMove, x, y, Qt::NoModifier);
    }
    SendMouse(widget, QEvent::MouseButtonRelease, to, y, Qt::NoModifier);
  }
  std::pair<frame_t, frame_t> MainRange() const
  {
    return {scene->GetFirstVisibleFrame(), scene->GetLastVisibleFrame()};
  }
  int BoxY() const { return TimeScaleRect(overview->GetLayout()).top() + 1; }

  frame_t const fpp = 100;
  TTestClock clock;
  TWaveScene* overview = nullptr;
};
} // namespace

TEST_F(ZoomGesturesTest, TheZoomToolZoomsToTheBandAndAClickDoesNot)
{
  view->SetTool(2);
  int const y = scene->GetLayout().m_channelTop[0] + 5;
  std::pair<frame_t, frame_t> const before = MainRange();
  // A click without a sweep changes nothing.
  Drag(scene, 200, 200, y);
  EXPECT_EQ(MainRange(), before);
  Drag(scene, 200, 400, y);
  EXPECT_EQ(scene->GetFirstVisibleFrame(), 200 * fpp);
  EXPECT_NEAR(double(scene->GetLastVisibleFrame()), double(400 * fpp - 1), double(fpp));
  // The gesture's tool was the view's only while it lived.
  EXPECT_EQ(view->GetTool(), 2);
  view->SetTool(0);
}

TEST_F(ZoomGesturesTest, AnOverviewClickScrollsTheMainPaneThere)
{
  int const y = overview->GetLayout().m_channelTop[0] + 5;
  int const x = overview->width() / 5;
  Drag(overview, x, x, y);
  EXPECT_EQ(scene->GetFirstVisibleFrame(), overview->PixelToFrame(x));
  EXPECT_EQ(overview->GetSnapIndicatorMask(), 3u);
  // The indicator goes with the gesture.
  TMouseObserver::Of(overview)->CancelAction();
  EXPECT_EQ(overview->GetSnapIndicatorMask(), 0u);
}

TEST_F(ZoomGesturesTest, TheRangeBoxMovesOrResizesTheMainView)
{
  std::pair<frame_t, frame_t> const start = MainRange();
  int const left = overview->FrameToPixel(start.first, 2);
  int const right = overview->FrameToPixelEnd(start.second, 2);
  ASSERT_GT(right - left, 30);
  frame_t const perPixel = overview->PixelToFrame(100) - overview->PixelToFrame(99);
  struct
  {
    int from, to;
    char const* what;
  } const cases[] = {
      {(left + right) / 2, (left + right) / 2 + 20, "inside: moved, same length"},
      {left + 1, left + 11, "left edge: the end stays"},
      {right - 1, right + 9, "right edge: the start stays"},
  };
  for (auto const& c : cases)
  {
    scene->GetPane()->ShowRange(start, 0, false, false);
    ASSERT_EQ(MainRange(), start);
    Drag(overview, c.from, c.to, BoxY());
    std::pair<frame_t, frame_t> const now = MainRange();
    if (c.from > left + 4 && c.from < right - 4)
    {
      EXPECT_NEAR(double(now.first - start.first), double(20 * perPixel), double(perPixel)) << c.what;
      EXPECT_NEAR(double(now.second - now.first), double(start.second - start.first), double(fpp)) << c.what;
    }
    else if (c.from <= left + 4)
    {
      EXPECT_NEAR(double(now.first - start.first), double(10 * perPixel), double(perPixel)) << c.what;
      EXPECT_NEAR(double(now.second), double(start.second), double(fpp)) << c.what;
    }
    else
    {
      EXPECT_EQ(now.first, start.first) << c.what;
      EXPECT_NEAR(double(now.second - start.second), double(10 * perPixel), double(perPixel)) << c.what;
    }
    EXPECT_EQ(TMouseObserver::Of(overview)->GetAction(), nullptr) << c.what;
  }
}

TEST_F(ZoomGesturesTest, ANarrowOverviewSweepRightAfterAClickIsNoZoom)
{
  int const y = overview->GetLayout().m_channelTop[0] + 5;
  int const x = overview->width() / 4;
  Drag(overview, x, x, y);
  std::pair<frame_t, frame_t> const clicked = MainRange();
  // The second press 150 ms later, swept 8 pixels: still the click's view.
  Drag(overview, x, x + 8, y, 150);
  EXPECT_EQ(MainRange(), clicked);
  // Later, the same sweep zooms.
  Drag(overview, x, x + 8, y);
  EXPECT_NE(MainRange(), clicked);
}
