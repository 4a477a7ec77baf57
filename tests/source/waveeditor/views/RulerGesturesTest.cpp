// The ruler's gestures on an audio file pane, offscreen with the click clock set: zoom by the
// vertical distance, scrubbing running playback at most once per delay and never twice to a frame,
// the release's stop or restart, the play tool's channels and its stop; playback seen through the
// documents' transport calls.
#include "source/waveeditor/views/RulerGestures.h"
#include "core/runtime/TOperation.h"
#include "platform/ambrel/TMouseObserver.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/documents/WavePlayRequests.h"
#include "source/preferences/TWavePref.h"
#include "source/waveeditor/TWaveSceneHit.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "support/ShownWaveView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
struct TTestClock : TOperationClock
{
  int64_t now = 7000000;
  int64_t GetMilliseconds() const override { return now; }
};

// What the gestures asked of playback; playback "runs" from a start to a stop.
struct TPlaybackLog
{
  struct TStart
  {
    TAudioObject* document;
    frame_t start;
    uint64_t channels;
  };
  std::vector<TStart> starts;
  std::vector<frame_t> moves;
  int stops = 0;
  TAudioObject* playing = nullptr;
  bool active = false;
};
TPlaybackLog* s_log = nullptr;

class RulerGesturesTest : public TShownWaveSuite
{
protected:
  static void SetUpTestSuite() { SetUpWave("4"); }
  void SetUp() override
  {
    TMouseObserver::SetClock(&clock);
    savedHooks = DocumentTransportHooks();
    savedPref = g_wavePref;
    s_log = &log;
    TDocumentTransportHooks& hooks = DocumentTransportHooks();
    hooks.startPlayback = [](TPlaybackRequest const& request)
    {
      s_log->starts.push_back({request.document, request.startPosition, request.channelMask});
      s_log->playing = request.document;
      s_log->active = true;
      return true;
    };
    hooks.stopPlayback = []
    {
      ++s_log->stops;
      s_log->active = false;
      s_log->playing = nullptr;
      return true;
    };
    hooks.movePlaybackTo = [](frame_t frame)
    {
      s_log->moves.push_back(frame);
      return true;
    };
    hooks.isPlaybackActive = [] { return s_log->active; };
    hooks.isPlaying = [](TAudioObject const* document)
    { return s_log->active && s_log->playing == document; };
    hooks.playingDocument = [] { return s_log->playing; };
    OpenShown(fpp);
    ASSERT_EQ(scene->GetRulerMode(), 2);
    scale = TimeScaleRect(scene->GetLayout()).center().y();
  }
  void TearDown() override
  {
    other.reset();
    TShownWaveSuite::TearDown();
    DocumentTransportHooks() = savedHooks;
    g_wavePref = savedPref;
    s_log = nullptr;
    TMouseObserver::SetClock(nullptr);
  }
  void Send(QEvent::Type type, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    SendMouse(scene, type, x, y, modifiers);
  }
  TMouseAction* Live() const { return TMouseObserver::Of(scene)->GetAction(); }
  void Tick(int64_t ms)
  {
    clock.now += ms;
    ASSERT_TRUE(Live());
    Live()->OnTimer();
  }
  // A document of its own, "playing" before the gesture.
  void PlayOther()
  {
    other = OpenDocument(s_path);
    ASSERT_TRUE(other);
    log.playing = other.get();
    log.active = true;
  }

  frame_t const fpp = 20;
  TTestClock clock;
  TPlaybackLog log;
  TDocumentTransportHooks savedHooks;
  TWavePref savedPref;
  std::unique_ptr<TWave> other;
  int scale = 0;
};

} // namespace

TEST(RulerDragZoom, GrowsAboveTheScaleAndShrinksBelowTheRuler)
{
  struct TCase
  {
    int y;
    double zoom;
  } const cases[] = {
      {19, 10.0}, {-1, 20.0}, {20, 10.0}, {35, 10.0}, {40, 10.0}, {41, 10.0}, {61, 5.0}, {81, 2.5},
  };
  for (TCase const& c : cases)
    EXPECT_DOUBLE_EQ(RulerDragZoom(10.0, c.y, 20, 40), c.zoom) << c.y;
}

TEST(PlayToolChannels, TheQuarterOfTheChannelChoosesIt)
{
  struct TCase
  {
    uint32_t flags;
    int channels;
    uint64_t played;
  } const cases[] = {
      {EWaveHitChannel1 | EWaveHitAboveCentre, 2, 1},
      {EWaveHitChannel2 | EWaveHitBelowCentre, 2, 2},
      {EWaveHitChannel1 | EWaveHitBelowCentre, 2, 3},
      {EWaveHitChannel2 | EWaveHitAboveCentre, 2, 3},
      {EWaveHitChannel1 | EWaveHitAboveCentre | EWaveHitInSelection, 2, 3},
      {EWaveHitChannel1 | EWaveHitBelowCentre, 1, 1},
      {0, 2, 3},
  };
  for (TCase const& c : cases)
    EXPECT_EQ(PlayToolChannels(c.flags, c.channels), c.played) << c.flags;
}

TEST_F(RulerGesturesTest, ADragAboveTheScaleZoomsOutAndTheCursorFollows)
{
  int const t = TimeScaleRect(scene->GetLayout()).top();
  // Room on the left, so that the zoom can keep the cursor's column.
  view->GetMainControl()->SetFirstVisibleFrame(20000, false);
  ASSERT_EQ(scene->GetFirstVisibleFrame(), 20000);
  Send(QEvent::MouseButtonPress, 300, scale);
  EXPECT_EQ(document->GetCursorPosition(), 20000 + 300 * fpp);
  // On the time scale nothing zooms; the cursor follows the mouse.
  Send(QEvent::MouseMove, 320, scale);
  EXPECT_EQ(scene->GetZoom().m_factor, double(fpp));
  EXPECT_EQ(document->GetCursorPosition(), 20000 + 320 * fpp);
  // One row above: unchanged; 21 rows above: twice the frames per pixel, the cursor kept at its column.
  Send(QEvent::MouseMove, 320, t - 1);
  EXPECT_EQ(scene->GetZoom().m_factor, double(fpp));
  frame_t const cursor = document->GetCursorPosition();
  int const column = scene->FrameToPixel(cursor, 2);
  Send(QEvent::MouseMove, 320, t - 21, Qt::ShiftModifier);
  EXPECT_EQ(scene->GetZoom().m_factor, 2.0 * fpp);
  EXPECT_EQ(document->GetCursorPosition(), cursor) << "Shift leaves the cursor";
  EXPECT_NEAR(scene->FrameToPixel(cursor, 2), column, 1);
  Send(QEvent::MouseButtonRelease, 320, t - 21);
  EXPECT_FALSE(Live()) << "a drag ends off the time scale";
  EXPECT_TRUE(log.starts.empty());
}

TEST_F(RulerGesturesTest, ScrubbingMovesPlaybackAtMostOncePerDelayToNewFramesOnly)
{
  struct TCase
  {
    bool stopAfterScrub;
    int stops;
    size_t starts;
    frame_t cursor;
  } const cases[] = {
      // Released away from the last scrubbed frame: playback restarts there.
      {false, 0, 2, 360 * fpp},
      // Stopped, the cursor left at the last scrubbed frame.
      {true, 1, 1, 340 * fpp},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.stopAfterScrub);
    log = TPlaybackLog();
    g_wavePref.StopAfterPlaybackScrub = c.stopAfterScrub;
    ASSERT_TRUE(document->PlayDocument(0, 0));
    ASSERT_EQ(log.starts.size(), 1u);
    clock.now += 10000;
    Send(QEvent::MouseButtonPress, 300, scale);
    Tick(0);
    EXPECT_EQ(log.moves, (std::vector<frame_t>{300 * fpp}));
    Send(QEvent::MouseMove, 320, scale);
    Tick(100);
    Send(QEvent::MouseMove, 340, scale);
    Tick(100);
    EXPECT_EQ(log.moves.size(), 1u) << "within the delay";
    Tick(100);
    EXPECT_EQ(log.moves, (std::vector<frame_t>{300 * fpp, 340 * fpp}));
    // Back and forth to the same column: no second move there.
    Send(QEvent::MouseMove, 350, scale);
    Send(QEvent::MouseMove, 340, scale);
    Tick(400);
    Tick(400);
    EXPECT_EQ(log.moves.size(), 2u);
    Send(QEvent::MouseMove, 360, scale);
    Send(QEvent::MouseButtonRelease, 360, scale);
    EXPECT_EQ(log.stops, c.stops);
    ASSERT_EQ(log.starts.size(), c.starts);
    if (c.starts > 1)
    {
      EXPECT_EQ(log.starts.back().start, 360 * fpp);
    }
    EXPECT_EQ(document->GetCursorPosition(), c.cursor);
    log.active = false;
  }
}

TEST_F(RulerGesturesTest, ClicksSwitchOrStartPlayback)
{
  // Another document plays: a click plays this one from the click.
  PlayOther();
  clock.now += 10000;
  Send(QEvent::MouseButtonPress, 200, scale);
  Send(QEvent::MouseButtonRelease, 200, scale);
  ASSERT_EQ(log.starts.size(), 1u);
  EXPECT_EQ(log.starts[0].document, document.get());
  EXPECT_EQ(log.starts[0].start, 200 * fpp);

  // Nothing plays: a click sets the cursor, a double click plays from it.
  log = TPlaybackLog();
  clock.now += 10000;
  Send(QEvent::MouseButtonPress, 400, scale);
  Send(QEvent::MouseButtonRelease, 400, scale);
  EXPECT_EQ(document->GetCursorPosition(), 400 * fpp);
  EXPECT_TRUE(log.starts.empty());
  clock.now += 50;
  Send(QEvent::MouseButtonPress, 400, scale);
  ASSERT_EQ(log.starts.size(), 1u);
  EXPECT_EQ(log.starts[0].start, 400 * fpp);
  EXPECT_FALSE(Live());
  Send(QEvent::MouseButtonRelease, 400, scale);
}

TEST_F(RulerGesturesTest, SlidingTheMarkerLineMovesTheContentWithTheMouse)
{
  int const line = MarkerLineRect(scene->GetLayout()).center().y();
  view->GetMainControl()->SetFirstVisibleFrame(5000, false);
  frame_t const first = scene->GetFirstVisibleFrame();
  clock.now += 10000;
  Send(QEvent::MouseButtonPress, 500, line);
  Send(QEvent::MouseMove, 400, line);
  EXPECT_EQ(scene->GetFirstVisibleFrame(), first + 100 * fpp);
  // Far to the right: stops at the start of the file.
  Send(QEvent::MouseMove, 999, line);
  EXPECT_EQ(scene->GetFirstVisibleFrame(), 0);
  Send(QEvent::MouseButtonRelease, 999, line);
}

TEST_F(RulerGesturesTest, ThePlayToolPlaysWhileHeldAndTheCursorReturns)
{
  view->SetTool(EWaveToolPlay);
  TWaveSceneLayout const& layout = scene->GetLayout();
  struct TCase
  {
    int y;
    uint64_t channels;
  } const cases[] = {
      {layout.m_channelTop[0] + 2, 1},
      {layout.m_channelBottom[1] - 2, 2},
      {layout.m_centreLine[0] + 2, 3},
  };
  int const saved = UserScrollOnPlay();
  SetUserScrollOnPlay(3);
  for (TCase const& c : cases)
  {
    log = TPlaybackLog();
    clock.now += 10000;
    Send(QEvent::MouseButtonPress, 250, c.y);
    ASSERT_EQ(log.starts.size(), 1u);
    EXPECT_EQ(log.starts[0].channels, c.channels) << c.y;
    EXPECT_EQ(log.starts[0].start, 250 * fpp);
    EXPECT_EQ(g_waveDocumentOptions.scrollOnPlay, 0);
    Send(QEvent::MouseMove, 500, c.y);
    Send(QEvent::MouseButtonRelease, 500, c.y);
    EXPECT_EQ(log.stops, 1);
    EXPECT_EQ(document->GetCursorPosition(), 250 * fpp);
    EXPECT_EQ(g_waveDocumentOptions.scrollOnPlay, 3);
  }
  // A gesture that goes without its release still stops its playback.
  log = TPlaybackLog();
  Send(QEvent::MouseButtonPress, 250, cases[0].y);
  TMouseObserver::Of(scene)->CancelAction();
  EXPECT_EQ(log.stops, 1);
  SetUserScrollOnPlay(saved);
}
