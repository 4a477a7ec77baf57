// Playback through the Master Section's queue to the null device: with "MSPlay" on, a file source
// passes reader, post-reader, resampler (off), master level, dither (inactive), pre-playback and
// writer, and the device plays it sample for sample; with "MSPlay" off the own loop plays it.
#include "../transport/PlaybackTestSupport.h"

#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/PlugIns/PluginErrors.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/TResamplerPlugin.h"
#include "source/transport/PlayAudioFile.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "support/RunTool.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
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
  explicit TSignalReader(int64_t frames, int channels = 2) : m_frames(frames), m_channels(channels) {}
  int Read(float* const* buffers, int frames) override
  {
    int const n = int(std::min<int64_t>(frames, m_frames - m_position));
    for (int c = 0; c < m_channels; ++c)
    {
      for (int k = 0; k < n; ++k)
        buffers[c][k] = Source(m_position + k, c);
    }
    m_position += n;
    return n;
  }
  TSamplePattern GetSamplePattern() const override
  {
    return TSamplePattern(EFormatFloat32, m_channels, true, 44100);
  }

private:
  int64_t m_frames;
  int m_channels;
  int64_t m_position = 0;
};

class MasterSectionPlaybackTest : public PlaybackEngineFixture
{
protected:
  void SetUp() override
  {
    m_engine = StartPumpedPlayback();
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
  void PumpWhenDue() { PumpPlaybackWhenDue(*m_engine); }
  bool PlayOut()
  {
    return PumpPlaybackUntil(*m_engine, [this] { return IsPlaybackIdle(*m_engine); });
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
  bool Play(int64_t frames) { return PlayReader(new TSignalReader(frames)); }
  // Plays the reader (the engine takes it) to its end.
  bool PlayReader(TPlaybackSourceReader* reader, bool hiddenPass = false)
  {
    TPlaybackRequest request;
    request.playKind = EPlayKindFile;
    request.samplePattern = reader->GetSamplePattern();
    request.useMasterSection = true;
    request.hiddenPass = hiddenPass;
    m_engine->SetFileSource(reader);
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

TEST_F(MasterSectionPlaybackTest, AHiddenPassIsReportedOnlyOnTheQueuePath)
{
  std::mutex mutex;
  std::vector<bool> reported;
  QObject::connect(m_engine, &TPlaybackEngine::SignalPlayStopChange,
                   [&](bool hidden)
                   {
                     std::lock_guard<std::mutex> const lock(mutex);
                     reported.push_back(hidden);
                   });
  for (bool const msPlay : {true, false})
  {
    g_playThroughMasterSection = msPlay;
    {
      std::lock_guard<std::mutex> const lock(mutex);
      reported.clear();
    }
    ASSERT_TRUE(PlayReader(new TSignalReader(3000), true)) << msPlay;
    std::lock_guard<std::mutex> const lock(mutex);
    // Once when the output opens, once when it closes.
    EXPECT_EQ(std::vector<bool>({msPlay, msPlay}), reported) << msPlay;
  }
}

TEST_F(MasterSectionPlaybackTest, TheSourcesChannelsDecideWhichFadersMoveTogether)
{
  // Up to two channels the source is left and right, so the right fader follows the left one; a
  // wider source names no speakers and its faders move alone. Each case changes the layout the
  // chain carried before it.
  struct
  {
    int channels;
    bool rightFollowsLeft;
  } const cases[] = {{2, true}, {6, false}, {2, true}};
  g_playThroughMasterSection = true;
  TMasterSection* section = g_masterSection;
  for (auto const& c : cases)
  {
    ASSERT_TRUE(PlayReader(new TSignalReader(3000, c.channels))) << c.channels;
    EXPECT_TRUE(m_engine->IsQueuePlayback());
    // The queue's news of the new format reaches the section on the main thread.
    QCoreApplication::processEvents();
    ASSERT_EQ(c.channels, section->GetChannelCount());
    section->SetGain(-1, 1.0f);
    section->SetLinkedGain(0, true, 0.5f);
    EXPECT_FLOAT_EQ(c.rightFollowsLeft ? 0.5f : 1.0f, section->GetGain(1)) << c.channels << " channels";
  }
}

// One channel of a file as floats; empty when it cannot be read.
std::vector<float> ReadChannel(QString const& path, int channel, int* rate)
{
  SF_INFO info{};
  SNDFILE* f = sf_open(path.toUtf8().constData(), SFM_READ, &info);
  if (!f)
    return {};
  std::vector<float> all(size_t(info.frames * info.channels));
  sf_readf_float(f, all.data(), info.frames);
  sf_close(f);
  *rate = info.samplerate;
  std::vector<float> one;
  for (size_t k = size_t(channel); k < all.size(); k += size_t(info.channels))
    one.push_back(all[k]);
  return one;
}

// The RMS of played - reference in 16-bit steps over the middle of the reference, at the best lag.
double RmsStepsAtBestLag(std::vector<float> const& played, std::vector<float> const& reference, int* bestLag)
{
  double best = 1e300;
  size_t const from = 4000;
  size_t const to = reference.size() - 4000;
  // Less than half a period of the sine either way.
  for (int lag = -8; lag <= 8; ++lag)
  {
    double sum = 0.0;
    for (size_t k = from; k < to; ++k)
    {
      long const at = long(k) + lag;
      double const p = at >= 0 && size_t(at) < played.size() ? played[size_t(at)] : 0.0;
      double const d = (p - double(reference[k])) * 32768.0;
      sum += d * d;
    }
    double const rms = std::sqrt(sum / double(to - from));
    if (rms < best)
    {
      best = rms;
      *bestLag = lag;
    }
  }
  return best;
}

TEST_F(MasterSectionPlaybackTest, WaveFilePassesSlotResamplerLevelAndDitherLikeSox)
{
  // A 1 kHz sine, 24-bit stereo at 44.1 kHz.
  int constexpr kFrames = 44100;
  QString const inPath = FilePath("in.wav");
  {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* f = sf_open(inPath.toUtf8().constData(), SFM_WRITE, &info);
    ASSERT_NE(nullptr, f);
    std::vector<float> samples(size_t(kFrames) * 2);
    for (int k = 0; k < kFrames; ++k)
    {
      double const v = 0.5 * std::sin(2.0 * M_PI * 1000.0 * k / 44100.0 + 0.3);
      samples[size_t(k) * 2] = float(v);
      samples[size_t(k) * 2 + 1] = float(-v);
    }
    sf_writef_float(f, samples.data(), kFrames);
    sf_close(f);
  }
  TMasterSection* section = g_masterSection;
  // Slot 0: the leveler at about -6 dB on both channels.
  TPlugin* leveler = section->InsertPluginByKey(0, LevelerPluginRef().GetKey());
  ASSERT_NE(nullptr, leveler);
  float constexpr kLevelerDb = -6.0f;
  TLevelerOpcodes levels;
  levels.SetParameter(0, kLevelerDb);
  levels.SetParameter(1, kLevelerDb);
  leveler->SetOpcodes(levels.GetRef(), TOpcodes::ETargetMarked);
  // The resampler at its best quality to 48 kHz, the master level at 0.5, the dither at 16 bits
  // without noise or shaping: what remains is the rounding to the 16-bit grid.
  TResamplerOpcodes quality;
  quality.SetParameter(1, 2);
  section->GetSlotPlugin(4)->SetOpcodes(quality.GetRef(), 1);
  section->SetResampling(EResamplingChosen, 48000);
  ASSERT_EQ(1, section->GetResamplerState());
  section->SetGain(-1, 0.5f);
  DitherOpcodes dither;
  dither.SetParameter(0, 16);
  dither.SetParameter(1, 0);
  dither.SetParameter(2, 0);
  dither.SetParameter(3, 1);
  section->GetPlaybackQueue()->FindByLocation(5)->SetOpcodes(dither.GetRef(), TOpcodes::ETargetMarked);

  ASSERT_TRUE(Play(0));
  for (int i = 0; i < 64; ++i)
    PumpWhenDue();
  g_playThroughMasterSection = true;
  m_captureStart = QFile(FilePath("played.raw")).size();
  ASSERT_TRUE(PlayReader(new TAudioFilePlaybackReader(TFileName(inPath))));
  EXPECT_TRUE(m_engine->IsQueuePlayback());

  double const gain = std::pow(10.0, double(kLevelerDb) / 20.0) * 0.5;
  QString const refPath = FilePath("ref.wav");
  RunTool("sox",
          {inPath, "-b", "16", "-D", refPath, "vol", QString::number(gain, 'f', 10), "rate", "-v", "48000"});
  int refRate = 0;
  for (int channel = 0; channel < 2; ++channel)
  {
    std::vector<float> const reference = ReadChannel(refPath, channel, &refRate);
    ASSERT_EQ(48000, refRate);
    ASSERT_GT(reference.size(), size_t(47000));
    std::vector<float> const played = Captured(channel);
    // 48000 frames for the second played, then the short ringing of the resampler's flush.
    auto const last = std::find_if(played.rbegin(), played.rend(), [](float v) { return v != 0.0f; });
    long const content = long(played.rend() - last);
    EXPECT_GE(content, 48000) << channel;
    EXPECT_LE(content, 48000 + 64) << channel;
    // Every sample lies on the 16-bit grid.
    size_t offGrid = 0;
    for (float v : played)
      offGrid += std::fabs(double(v) * 32768.0 - std::round(double(v) * 32768.0)) > 1e-3 ? 1 : 0;
    EXPECT_EQ(0u, offGrid) << channel;
    int lag = 0;
    double const rms = RmsStepsAtBestLag(played, reference, &lag);
    EXPECT_LT(rms, 1.0) << "channel " << channel << " lag " << lag;
    EXPECT_LE(std::abs(lag), 2) << channel;
  }

  // "MSPlay" off: the own loop plays the file as it is, past every element of the Master Section.
  g_playThroughMasterSection = false;
  // The device comes back to the file's rate first.
  ASSERT_TRUE(Play(0));
  for (int i = 0; i < 64; ++i)
    PumpWhenDue();
  m_captureStart = QFile(FilePath("played.raw")).size();
  ASSERT_TRUE(PlayReader(new TAudioFilePlaybackReader(TFileName(inPath))));
  EXPECT_FALSE(m_engine->IsQueuePlayback());
  int inRate = 0;
  std::vector<float> const original = ReadChannel(inPath, 0, &inRate);
  std::vector<float> const played = Captured(0);
  ASSERT_GE(played.size(), original.size());
  for (size_t k = 0; k < original.size(); ++k)
    ASSERT_EQ(original[k], played[k]) << "frame " << k;
}
} // namespace
