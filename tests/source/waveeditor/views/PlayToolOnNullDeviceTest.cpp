// The play tool through the real playback path to the pumped null device, on a file with a sine on
// the left and a square on the right: the top quarter of the first channel plays the sine alone, the
// bottom quarter of the second channel the square alone (one channel reaches both device channels, as
// the output stream duplicates a mono source), and the release stops playback.
#include "source/transport/PlaybackTestSupport.h"

#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/TMouseObserver.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/waveeditor/TWaveSceneHit.h"
#include "support/ShownWaveView.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
class PlayToolOnNullDeviceTest : public PlaybackEngineFixture
{
protected:
  void SetUp() override
  {
    m_engine = StartPumpedPlayback();
    CreatePlaybackCommandThread();
    ASSERT_TRUE(EnsureAudioDevice(nullptr));
    StartPlaybackThreads();
    ASSERT_TRUE(RunTool("sox", {"-D", "-n", "-r", "44100", "-b", "16", "-c", "2", FilePath("w.wav"), "synth",
                                "2", "sine", "441", "square", "441"})
                    .Ok());
    CreateWaveColumnSpares();
    m_document = OpenDocument(FilePath("w.wav"));
    ASSERT_TRUE(m_document);
    m_document->SetUseMasterSection(false);
    m_view = ShowWaveView(*m_document, 100);
    ASSERT_TRUE(m_view);
  }
  void TearDown() override
  {
    if (m_engine)
      StopPlayback();
    m_view.reset();
    m_document.reset();
    DeleteCondemnedAudioFiles();
    EndPlaybackCommandThread();
    delete m_engine;
    g_mainThreadVitalMessageManager.ExecuteAll();
    ReleaseWaveColumnSpares();
    EndPeakFileSystem();
    DeviceEngineFixture::TearDown();
  }

  TPlaybackEngine* m_engine = nullptr;
  std::unique_ptr<TWave> m_document;
  std::unique_ptr<TWaveView> m_view;
};
} // namespace

TEST_F(PlayToolOnNullDeviceTest, EachOuterQuarterPlaysItsChannelUntilTheRelease)
{
  m_view->SetTool(EWaveToolPlay);
  TWaveScene* const scene = m_view->GetMainScene();
  TWaveSceneLayout const& layout = scene->GetLayout();
  struct TCase
  {
    int y;
    uint32_t flags;
    bool square;
  } const cases[] = {
      {layout.m_channelTop[0] + 2, EWaveHitChannel1 | EWaveHitAboveCentre, false},
      {layout.m_channelBottom[1] - 2, EWaveHitChannel2 | EWaveHitBelowCentre, true},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.y);
    ASSERT_EQ(scene->HitTest(QPoint(100, c.y), Qt::NoModifier).flags, c.flags);
    qint64 const captureStart = QFile(FilePath("played.raw")).size();
    SendMouse(scene, QEvent::MouseButtonPress, 100, c.y, Qt::NoModifier);
    ASSERT_TRUE(PumpPlaybackUntil(*m_engine, [&] { return m_engine->IsPlaying(m_document.get()); }));
    // The button is held until the device has played 8192 frames of sound.
    int pumps = 0;
    ASSERT_TRUE(PumpPlaybackUntil(*m_engine,
                                  [&]
                                  {
                                    if (++pumps % 8 != 0)
                                      return false;
                                    std::vector<float> const played =
                                        CapturedChannel(FilePath("played.raw"), captureStart, 0);
                                    auto const first = std::find_if(played.begin(), played.end(),
                                                                    [](float v) { return v != 0.0f; });
                                    return played.end() - first >= 8192;
                                  }));
    SendMouse(scene, QEvent::MouseButtonRelease, 100, c.y, Qt::NoModifier);
    ASSERT_TRUE(PumpPlaybackUntil(*m_engine, [&] { return IsPlaybackIdle(*m_engine); }));
    g_mainThreadVitalMessageManager.ExecuteAll();
    EXPECT_EQ(m_document->GetCursorPosition(), 100 * 100);

    std::vector<float> const left = CapturedChannel(FilePath("played.raw"), captureStart, 0);
    std::vector<float> const right = CapturedChannel(FilePath("played.raw"), captureStart, 1);
    EXPECT_EQ(left, right);
    // The device's silence before the sound and after it does not count.
    auto const first = std::find_if(left.begin(), left.end(), [](float v) { return v != 0.0f; });
    auto const last = std::find_if(left.rbegin(), left.rend(), [](float v) { return v != 0.0f; }).base();
    ASSERT_GE(last - first, 8192);
    // Whatever the gain: a square's mean level lies near its peak (its ripple aside), a sine's is 2 / pi
    // of it.
    float peak = 0.0f;
    double sum = 0.0;
    // Away from the fades at both ends.
    std::vector<float> const steady(first + 1024, last - 1024);
    for (float v : steady)
    {
      peak = std::max(peak, std::abs(v));
      sum += std::abs(v);
    }
    ASSERT_GT(peak, 0.1f);
    double const ratio = sum / double(steady.size()) / double(peak);
    if (c.square)
    {
      EXPECT_GT(ratio, 0.75);
    }
    else
    {
      EXPECT_NEAR(ratio, 2.0 / M_PI, 0.05);
    }
  }
}
