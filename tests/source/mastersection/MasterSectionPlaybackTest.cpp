// Playback through the Master Section's queue to the null device: with "MSPlay" on, a file source
// passes reader, post-reader, resampler (off), master level, dither (inactive), pre-playback and
// writer, and the device plays it sample for sample; with "MSPlay" off the own loop plays it.
#include "../devices/DeviceEngineFixture.h"

#include "source/AudioEngine/TAudioEngine.h"
#include "source/PlugIns/PluginErrors.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/mastersection/TMasterSection.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
float Source(int64_t frame, int channel)
{
  return 0.125f + 0.0625f * float(channel) + float(frame % 65536) / 65536.0f;
}

class TSignalReader : public TPlaybackSourceReader
{
public:
  explicit TSignalReader(int64_t frames) : m_frames(frames) {}
  int Read(float* const* buffers, int frames) override
  {
    int const n = int(std::min<int64_t>(frames, m_frames - m_position));
    for (int c = 0; c < 2; ++c)
    {
      for (int k = 0; k < n; ++k)
        buffers[c][k] = Source(m_position + k, c);
    }
    m_position += n;
    return n;
  }
  TSamplePattern GetSamplePattern() const override { return TSamplePattern(EFormatFloat32, 2, true, 44100); }

private:
  int64_t m_frames;
  int64_t m_position = 0;
};

class MasterSectionPlaybackTest : public DeviceEngineFixture
{
protected:
  void SetUp() override
  {
    Start("pacing = pump\nblock = 512\ncapture = " + FilePath("played.raw").toStdString() + "\n");
    g_audioStreamingConfig->shortFades = false;
    g_audioStreamingConfig->bufferNumber = 4;
    m_engine = new TPlaybackEngine;
    TPlaybackEngine::SetProcessEngine(m_engine);
    CreatePlaybackCommandThread();
    ASSERT_TRUE(EnsureAudioDevice(nullptr));
    StartPlaybackThreads();
    if (!g_audioEngine)
      g_audioEngine = new TAudioEngine();
    CreateMasterSection();
    ASSERT_NE(nullptr, g_masterSection);
    ASSERT_NE(nullptr, g_masterSection->GetPlaybackQueue());
  }
  void TearDown() override
  {
    EndPlaybackCommandThread();
    // Kills the playback queue and deletes the Master Section once the queue has gone.
    EXPECT_TRUE(g_audioEngine->ReleaseMasterSection());
    delete m_engine;
    g_playThroughMasterSection = true;
    DeviceEngineFixture::TearDown();
  }
  void PumpWhenDue()
  {
    if (!m_engine->IsPlaybackActive() || GetStreamingState() > 0)
      Pump(1);
    else
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  bool PlayOut()
  {
    for (int i = 0; i < 200000; ++i)
    {
      if (!m_engine->IsStartPending() && m_engine->GetInputFinishedEvent().IsSet() &&
          m_engine->GetOutputFinishedEvent().IsSet() && !m_engine->IsPlaybackActive())
        return true;
      PumpWhenDue();
    }
    return false;
  }
  // One channel of the capture from its first sound on; whole silent device blocks are left out (a
  // busy streaming mutex gives one rather than wait).
  std::vector<float> Captured(int channel)
  {
    int constexpr kBlock = 512;
    QFile file(FilePath("played.raw"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    file.seek(m_captureStart);
    QByteArray const bytes = file.readAll();
    std::vector<float> all(size_t(bytes.size()) / sizeof(float));
    std::memcpy(all.data(), bytes.constData(), all.size() * sizeof(float));
    std::vector<float> one;
    for (size_t block = 0; block * 2 * kBlock < all.size(); ++block)
    {
      size_t const first = block * 2 * kBlock;
      size_t const last = std::min(all.size(), first + 2 * kBlock);
      bool const silent =
          std::all_of(all.begin() + long(first), all.begin() + long(last), [](float s) { return s == 0.0f; });
      if (silent)
        continue;
      for (size_t k = first + size_t(channel); k < last; k += 2)
        one.push_back(all[k]);
    }
    auto const start = std::find_if(one.begin(), one.end(), [](float s) { return s != 0.0f; });
    return std::vector<float>(start, one.end());
  }

  // Plays a source of the length to its end.
  bool Play(int64_t frames)
  {
    TPlaybackRequest request;
    request.playKind = EPlayKindFile;
    request.samplePattern = TSamplePattern(EFormatFloat32, 2, true, 44100);
    request.useMasterSection = true;
    m_engine->SetFileSource(new TSignalReader(frames));
    // The queue opens the device while it starts: the device is pumped meanwhile.
    std::atomic<int> started{-1};
    std::thread starter([&] { started.store(StartPlayback(request) ? 1 : 0); });
    while (started.load() < 0)
      PumpWhenDue();
    starter.join();
    return started.load() == 1 && PlayOut();
  }

  TPlaybackEngine* m_engine = nullptr;
  qint64 m_captureStart = 0;
};

TEST_F(MasterSectionPlaybackTest, PlaysThroughTheQueueWithMSPlayOnAndTheOwnLoopWithItOff)
{
  struct
  {
    bool msPlay;
  } const cases[] = {{true}, {false}};
  int64_t constexpr kFrames = 30000;
  // A first playback brings the device up; captures are compared from what follows it.
  ASSERT_TRUE(Play(0));
  for (int i = 0; i < 64; ++i)
    PumpWhenDue();
  for (auto const& c : cases)
  {
    g_playThroughMasterSection = c.msPlay;
    m_captureStart = QFile(FilePath("played.raw")).size();
    ASSERT_TRUE(Play(kFrames));
    EXPECT_EQ(c.msPlay, m_engine->IsQueuePlayback());
    for (int channel = 0; channel < 2; ++channel)
    {
      std::vector<float> const played = Captured(channel);
      ASSERT_GE(played.size(), size_t(kFrames)) << c.msPlay;
      for (int64_t k = 0; k < kFrames; ++k)
        ASSERT_EQ(Source(k, channel), played[size_t(k)]) << "frame " << k << " channel " << channel;
    }
  }
}
} // namespace
