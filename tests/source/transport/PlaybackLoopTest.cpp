#include "PlaybackTestSupport.h"

#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/codecs/flac/FlacModule.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/WavePlayRequests.h"
#include "source/transport/PlayAudioFile.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "support/ProcessUntil.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
// A known signal, never zero, different per channel.
float Source(int64_t frame, int channel)
{
  return 0.125f + 0.0625f * float(channel) + float(frame % 65536) / 65536.0f;
}

// A file preview's reader over the known signal.
class TSignalReader : public TPlaybackSourceReader
{
public:
  TSignalReader(int64_t frames, int channels) : m_frames(frames), m_channels(channels) {}
  int Read(float* const* buffers, int frames) override
  {
    int const n = int(std::min<int64_t>(frames, m_frames - m_position));
    for (int c = 0; c < std::min(2, m_channels); ++c)
      for (int k = 0; k < n; ++k)
        buffers[c][k] = Source(m_position + k, c);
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

struct TMaskAgent : TSampleReadAgent
{
  TMaskAgent(uint64_t mask_, int channels) : TSampleReadAgent(channels), mask(mask_) {}
  uint64_t mask;
};

// A document's samples in memory, the known signal of each channel.
class TMemorySource : public TSampleReadSource
{
public:
  TMemorySource(uint64_t mask, int64_t frames) : m_mask(mask), m_frames(frames) {}
  std::recursive_mutex& GetReadMutex() override { return m_mutex; }
  uint64_t GetChannelMask() const override { return m_mask; }
  TSampleReadAgent* CreateReadAgent(uint64_t mask, int channelCount, TSampleReadOptions const&) override
  {
    return new TMaskAgent(mask, channelCount);
  }
  // Buffer i gets the signal of the document channel of the mask's i-th bit.
  int ReadThroughAgent(TSampleReadAgent* agent, float** buffers, int offset, int64_t position, int frames,
                       bool, TSampleReadOptions const&, bool, int, bool) override
  {
    uint64_t mask = static_cast<TMaskAgent*>(agent)->mask;
    int channel = 0;
    for (int c = 0; c < agent->GetChannelCount(); ++c)
    {
      while (mask != 0 && (mask & 1) == 0)
      {
        mask >>= 1;
        ++channel;
      }
      for (int k = 0; k < frames; ++k)
        buffers[c][offset + k] = position + k < m_frames ? Source(position + k, channel) : 0.0f;
      mask &= ~uint64_t(1);
    }
    return frames;
  }

private:
  std::recursive_mutex m_mutex;
  uint64_t m_mask;
  int64_t m_frames;
};

// Builds a collector over the memory source for the explicit range of the region, else from the start
// position to the end.
class TMemoryAgent : public TPlaybackAgent
{
public:
  explicit TMemoryAgent(TMemorySource* source) : TPlaybackAgent(0), m_source(source) {}
  TObject* CreateClone(void*) const override { return new TMemoryAgent(m_source); }
  TSampleCollector* CreateCollector(TAudioObject*, uint64_t mask, uint32_t, TPlayRegion const& region,
                                    frame_t, frame_t start, int64_t*, bool, void*, int32_t) override
  {
    auto* collector = new TSampleCollector(false, m_source, EFormatFloat32, mask, TSampleReadOptions());
    if (region.end > region.start)
      collector->SetRange(region.start, region.end, false, false, 0);
    else
      collector->SetRange(start, 44100, false, false, 0);
    return collector;
  }

private:
  TMemorySource* m_source;
};

// A document that records what the end of its playback told it.
class TPlayedDocument : public TAudioObject
{
public:
  explicit TPlayedDocument(int channels)
      : TAudioObject(TSamplePattern(EFormatFloat32, channels, true, 44100), nullptr, nullptr, QString())
  {
  }
  void DoAfterStopCommand(frame_t start, frame_t stop, bool restart, bool, bool endReached, bool) override
  {
    stops.push_back({start, stop, restart, endReached});
  }
  struct TStop
  {
    frame_t returnPosition;
    frame_t lastPosition;
    bool restart;
    bool endReached;
  };
  std::vector<TStop> stops;
};

class PlaybackLoopTest : public PlaybackEngineFixture
{
protected:
  void Open(int block = 512)
  {
    m_engine = StartPumpedPlayback(block);
    CreatePlaybackCommandThread();
    ASSERT_TRUE(EnsureAudioDevice(nullptr));
    StartPlaybackThreads();
    ASSERT_TRUE(m_engine->isRunning());
    EXPECT_EQ(QThread::HighestPriority, m_engine->priority());
  }
  // A first playback brings the device up; the capture is compared from what follows it.
  void WarmUp()
  {
    m_engine->SetFileSource(new TSignalReader(0, 2));
    ASSERT_TRUE(StartPlayback(FileRequest(2, 0, false)));
    PlayOut();
    for (int i = 0; i < 64; ++i)
      PumpWhenDue();
    m_captureStart = QFile(FilePath("played.raw")).size();
  }
  void TearDown() override
  {
    EndPlaybackCommandThread();
    delete m_engine;
    // Stop messages still queued for documents that are gone now: they find none and are freed.
    g_mainThreadVitalMessageManager.ExecuteAll();
    DeviceEngineFixture::TearDown();
  }
  void PumpWhenDue() { PumpPlaybackWhenDue(*m_engine); }
  // Pumps the device until the engine is back to idle.
  void PlayOut()
  {
    if (!PumpUntil([this] { return IsPlaybackIdle(*m_engine); }))
      FAIL() << "playback did not end";
  }
  std::vector<float> Captured(int channel)
  {
    return CapturedChannel(FilePath("played.raw"), m_captureStart, channel);
  }
  static TPlaybackRequest FileRequest(int channels, uint32_t muted, bool fadeIn)
  {
    TPlaybackRequest request;
    request.playKind = EPlayKindFile;
    request.samplePattern = TSamplePattern(EFormatFloat32, channels, true, 44100);
    request.mutedLeadIn = muted;
    request.fadeIn = fadeIn;
    return request;
  }

  static TPlaybackRequest DocumentRequest(TPlayedDocument& document, TMemorySource& source, frame_t start)
  {
    TPlaybackRequest request(new TMemoryAgent(&source));
    request.document = &document;
    request.samplePattern = document;
    request.startPosition = start;
    return request;
  }
  // Pumps until the condition holds.
  template<typename F> bool PumpUntil(F condition) { return PumpPlaybackUntil(*m_engine, condition); }

  TPlaybackEngine* m_engine = nullptr;
  qint64 m_captureStart = 0;
};

// Where the played signal starts in a capture: the first frame that is not silence, less the frames
// known to be silent before it.
size_t StartOf(std::vector<float> const& captured, size_t silentFrames)
{
  size_t first = 0;
  while (first < captured.size() && captured[first] == 0.0f)
    ++first;
  return first >= silentFrames ? first - silentFrames : 0;
}
} // namespace

struct TLoopCase
{
  char const* name;
  int channels;
  uint32_t muted;
  bool fadeIn;
};

class PlaybackLoopCases : public PlaybackLoopTest, public testing::WithParamInterface<TLoopCase>
{
};

TEST_P(PlaybackLoopCases, TheDevicePlaysTheLeadInTheRampAndThenTheSourceExactly)
{
  TLoopCase const c = GetParam();
  int64_t constexpr kFrames = 44100;
  Open();
  WarmUp();
  m_engine->SetFileSource(new TSignalReader(kFrames, c.channels));
  ASSERT_TRUE(StartPlayback(FileRequest(c.channels, c.muted, c.fadeIn)));
  PlayOut();
  EXPECT_TRUE(m_engine->IsEndReached());
  EXPECT_EQ(2, m_engine->GetPlaybackNumber()) << "one stream for the warm-up, one for this";

  int const ramp = c.fadeIn ? 441 : 0;
  for (int channel = 0; channel < 2; ++channel)
  {
    int const source = c.channels == 1 ? 0 : channel;
    std::vector<float> const played = Captured(channel);
    // Silent: the muted lead-in, then the first ramp frame (gain 0).
    size_t const start = StartOf(played, c.muted + (ramp > 0 ? 1 : 0));
    ASSERT_GE(played.size(), start + size_t(kFrames));
    for (uint32_t k = 0; k < c.muted; ++k)
      ASSERT_EQ(0.0f, played[start + k]) << "lead-in frame " << k;
    float gain = 0;
    for (int k = 0; k < ramp; ++k)
    {
      ASSERT_EQ(Source(c.muted + k, source) * gain, played[start + c.muted + size_t(k)])
          << "ramp frame " << k;
      gain += 1.0f / 441.0f;
    }
    for (int64_t k = c.muted + ramp; k < kFrames; ++k)
      ASSERT_EQ(Source(k, source), played[start + size_t(k)]) << "frame " << k << " of channel " << channel;
    // The rest of the last buffer is silence.
    for (size_t k = start + size_t(kFrames); k < played.size(); ++k)
      ASSERT_EQ(0.0f, played[k]);
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, PlaybackLoopCases,
                         testing::Values(TLoopCase{"StereoWithFadeAndLeadIn", 2, 1000, true},
                                         TLoopCase{"StereoPlain", 2, 0, false},
                                         TLoopCase{"MonoOnBothChannels", 1, 300, true},
                                         TLoopCase{"SixChannelsFirstTwo", 6, 0, true}),
                         [](testing::TestParamInfo<TLoopCase> const& info) { return info.param.name; });

TEST_F(PlaybackLoopTest, AFlushWhileTheProducerWaitsForTheDeviceLetsPlaybackGoOn)
{
  // Device blocks of 128 frames: the first source block fills every buffer and has more left.
  Open(128);
  WarmUp();
  m_engine->SetFileSource(new TSignalReader(20000, 2));
  ASSERT_TRUE(StartPlayback(FileRequest(2, 0, false)));
  // Once the stream is open nothing is pumped: the producer queues every buffer and waits for a free
  // one, holding the rest of its block.
  // Until then the preparation holds the streaming engine and waits for a block.
  auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until)
  {
    if (!m_engine->IsPlaybackActive())
      Pump(1);
    else if (GetStreamingState() == 4)
      break;
    else
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(4, GetStreamingState());
  // What a move does first. The given-back buffers must not take the old rest of the block, or the
  // producer waits again for the device, holding the lock the flush needs, and its write fails.
  m_engine->GetOutputStream().Flush(true, false);
  PlayOut();
  EXPECT_TRUE(m_engine->IsEndReached()) << "the write did not fail";
}

TEST_F(PlaybackLoopTest, APendingOffsetInsertsThatMuchSilence)
{
  int64_t constexpr kFrames = 30000;
  // Shorter than a device block, so that it is never taken for one the callback left silent.
  int constexpr kInserted = 300;
  Open();
  WarmUp();
  m_engine->SetFileSource(new TSignalReader(kFrames, 2));
  ASSERT_TRUE(StartPlayback(FileRequest(2, 0, false)));
  // Once the device plays, the offset is the nudge's: the silence goes in where the stream is.
  ASSERT_TRUE(PumpUntil([&] { return m_engine->GetOutputStream().GetPlayedFrames() > 0; }));
  g_playbackOffsetPending.store(kInserted);
  PlayOut();
  EXPECT_EQ(0, g_playbackOffsetPending.load());
  EXPECT_EQ(kInserted, g_playbackOffsetApplied.load());
  std::vector<float> const played = Captured(0);
  size_t const start = StartOf(played, 0);
  size_t at = 0;
  while (at < size_t(kFrames) && played[start + at] == Source(int64_t(at), 0))
    ++at;
  ASSERT_LT(at, size_t(kFrames)) << "no silence was inserted";
  for (int k = 0; k < kInserted; ++k)
    ASSERT_EQ(0.0f, played[start + at + size_t(k)]);
  for (size_t k = at; k < size_t(kFrames); ++k)
    ASSERT_EQ(Source(int64_t(k), 0), played[start + kInserted + k]) << "frame " << k;
}

TEST_F(PlaybackLoopTest, StopFromTheMainThreadAndAWorkerEndsPlaybackAndPositionsStayNonBlocking)
{
  Open();
  for (bool worker : {false, true})
  {
    m_engine->SetFileSource(new TSignalReader(10 * 44100, 2));
    ASSERT_TRUE(StartPlayback(FileRequest(2, 0, false)));
    ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaybackActive(); }));
    ASSERT_TRUE(IsPlaybackActive());
    EXPECT_EQ(0, m_engine->GetPlaybackPosition()) << "a file preview has no document position";
    {
      // A position query while another thread holds the engine mutex answers at once.
      std::atomic<bool> held{false};
      std::atomic<bool> release{false};
      std::thread holder(
          [&]
          {
            TScopedCriticalSection const lock(m_engine->GetMutex());
            held = true;
            while (!release)
              std::this_thread::yield();
          });
      while (!held)
        std::this_thread::yield();
      auto const before = std::chrono::steady_clock::now();
      GetPlaybackPosition();
      EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
      release = true;
      holder.join();
    }
    if (worker)
    {
      // The stop without waiting answers whether playback ran.
      bool was = false;
      m_engine->Stop(&was);
      EXPECT_TRUE(was);
    }
    bool stopped = false;
    std::thread stopper;
    if (worker)
      stopper = std::thread([&] { stopped = StopPlayback(); });
    else
      stopped = StopPlayback();
    if (stopper.joinable())
      stopper.join();
    EXPECT_TRUE(stopped);
    PlayOut();
    EXPECT_FALSE(IsPlaybackActive());
    EXPECT_FALSE(m_engine->IsEndReached());
  }
}

TEST_F(PlaybackLoopTest, AStartOnTheMainThreadWithoutTheCommandThreadAsksForAReset)
{
  m_engine = StartPumpedPlayback();
  ASSERT_TRUE(EnsureAudioDevice(nullptr));
  int resets = 0;
  QObject::connect(m_engine, &TPlaybackEngine::SignalProblemMaybeDoReset, [&resets] { ++resets; });
  uint64_t const before = g_playbackProblemTimeStamp.load();
  m_engine->SetFileSource(new TSignalReader(0, 2));
  EXPECT_FALSE(StartPlayback(FileRequest(2, 0, false)));
  EXPECT_EQ(1, resets);
  EXPECT_GT(g_playbackProblemTimeStamp.load(), before);
  EXPECT_FALSE(m_engine->IsStartPending());
}

TEST_F(PlaybackLoopTest, PrepareOnlyOpensAndClosesWithoutPlaying)
{
  Open();
  int changes = 0;
  QObject::connect(
      m_engine, &TPlaybackEngine::SignalPlayStopChange, m_engine, [&](bool) { ++changes; },
      Qt::DirectConnection);
  m_engine->SetFileSource(new TSignalReader(44100, 2));
  TPlaybackRequest request = FileRequest(2, 0, false);
  request.prepareOnly = true;
  ASSERT_TRUE(StartPlayback(request));
  PlayOut();
  EXPECT_EQ(2, changes);
  for (float sample : Captured(0))
    ASSERT_EQ(0.0f, sample);
}

TEST_F(PlaybackLoopTest, AfterTheFinalStopAStartIsTakenAndNothingPlays)
{
  Open();
  // The final stop as the command thread runs it.
  EXPECT_EQ(1, TMainCommandThread().OnCommand(kPlaybackCommandMessage, EPlaybackCommandFinalStop, 0));
  m_engine->SetFileSource(new TSignalReader(44100, 2));
  EXPECT_TRUE(StartPlayback(FileRequest(2, 0, false)));
  for (int i = 0; i < 50; ++i)
    PumpWhenDue();
  EXPECT_FALSE(IsPlaybackActive());
  EXPECT_EQ(0, m_engine->GetPlaybackNumber());
}

TEST_F(PlaybackLoopTest, ADocumentPlaysToItsEndAndTheDocumentHearsWhereItEnded)
{
  Open();
  WarmUp();
  TMemorySource source(0x3, 44100);
  TPlayedDocument document(2);
  ASSERT_TRUE(StartPlayback(DocumentRequest(document, source, 30000)));
  ASSERT_TRUE(PumpUntil([&] { return document.IsBeingPlayed(); }));
  PlayOut();
  g_mainThreadVitalMessageManager.ExecuteAll();
  ASSERT_EQ(1u, document.stops.size());
  EXPECT_EQ(30000, document.stops[0].returnPosition);
  EXPECT_EQ(44100, document.stops[0].lastPosition) << "the end is the last frame played, not the padding";
  EXPECT_TRUE(document.stops[0].endReached);
  EXPECT_FALSE(document.IsBeingPlayed());
  EXPECT_EQ(44100, m_engine->GetPlaybackPosition()) << "the end stays where the source ran out";
  std::vector<float> const played = Captured(1);
  size_t const start = StartOf(played, 0);
  for (int64_t k = 30000; k < 44100; ++k)
    ASSERT_EQ(Source(k, 1), played[start + size_t(k - 30000)]) << "frame " << k;
}

TEST_F(PlaybackLoopTest, ASixChannelDocumentPlaysTheFirstTwoChannelsOfItsMask)
{
  Open();
  WarmUp();
  TMemorySource source(0x3F, 20000);
  TPlayedDocument document(6);
  TPlaybackRequest request = DocumentRequest(document, source, 0);
  request.channelMask = 0x3C;
  ASSERT_TRUE(StartPlayback(request));
  PlayOut();
  // Channels 2 and 3, the lowest two of the mask's four, reach the device.
  for (int channel = 0; channel < 2; ++channel)
  {
    std::vector<float> const played = Captured(channel);
    size_t const start = StartOf(played, 0);
    ASSERT_GE(played.size(), start + 20000);
    for (int64_t k = 0; k < 20000; ++k)
      ASSERT_EQ(Source(k, channel + 2), played[start + size_t(k)])
          << "frame " << k << " of channel " << channel;
  }
}

TEST_F(PlaybackLoopTest, MoveRegionAndReplanChangeWhatPlaysFromAnyThread)
{
  Open();
  WarmUp();
  TMemorySource source(0x3, 44100);
  TPlayedDocument document(2);
  for (bool worker : {false, true})
  {
    document.stops.clear();
    auto onThread = [worker](auto body)
    {
      if (!worker)
        return body();
      bool result = false;
      std::thread thread([&] { result = body(); });
      thread.join();
      return result;
    };
    ASSERT_TRUE(StartPlayback(DocumentRequest(document, source, 0)));
    ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaybackActive() && GetPlaybackPosition() > 100; }));
    frame_t const before = GetPlaybackPosition();
    EXPECT_GE(before, 0);
    EXPECT_LT(before, 44100);
    EXPECT_TRUE(onThread([] { return MovePlaybackTo(20000); }));
    ASSERT_TRUE(PumpUntil([&] { return GetPlaybackPosition() >= 20000; }));
    // A re-plan re-reads from the played position without a flush. It comes before the region: after
    // it, the producer may already have taken the short region and would take it once more.
    m_engine->OnDocumentEdited(&document, 0, false, true);
    // The region ends the pass early.
    TPlayRegion region;
    region.start = 25000;
    region.end = 26000;
    EXPECT_TRUE(onThread(
        [&]
        {
          m_engine->SetPlayRegion(&region);
          return true;
        }));
    PlayOut();
    g_mainThreadVitalMessageManager.ExecuteAll();
    ASSERT_EQ(1u, document.stops.size());
    EXPECT_TRUE(document.stops[0].endReached);
    EXPECT_EQ(26000, document.stops[0].lastPosition);
  }
}

TEST_F(PlaybackLoopTest, ARestartWhileTheDocumentPlaysKeepsTheCursor)
{
  Open();
  WarmUp();
  TMemorySource source(0x3, 44100);
  TPlayedDocument document(2);
  EXPECT_FALSE(document.UpdatePlayingRegion()) << "nothing plays";
  ASSERT_TRUE(StartPlayback(DocumentRequest(document, source, 0)));
  ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaybackActive(); }));
  // The document's region changed while it plays: the same playback starts again with it.
  EXPECT_TRUE(document.UpdatePlayingRegion());
  PlayOut();
  g_mainThreadVitalMessageManager.ExecuteAll();
  ASSERT_EQ(2u, document.stops.size());
  EXPECT_TRUE(document.stops[0].restart);
  EXPECT_FALSE(document.stops[0].endReached);
  EXPECT_FALSE(document.stops[1].restart);
  EXPECT_TRUE(document.stops[1].endReached);
}

namespace
{
// Writes frames of the known signal as a 16-bit Wave file; false when libsndfile cannot.
bool WriteWave(QString const& path, int channels, int64_t frames)
{
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
  if (!file)
    return false;
  std::vector<short> samples(size_t(frames) * size_t(channels));
  for (int64_t k = 0; k < frames; ++k)
    for (int c = 0; c < channels; ++c)
      samples[size_t(k) * size_t(channels) + size_t(c)] = short(((k * (c + 1) * 37) % 60000) - 30000);
  sf_writef_short(file, samples.data(), frames);
  return sf_close(file) == 0;
}

// The file's frames as libsndfile reads them in float.
std::vector<float> ReadWave(QString const& path, int* channels)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
  std::vector<float> samples;
  if (!file)
    return samples;
  samples.resize(size_t(info.frames) * size_t(info.channels));
  sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  *channels = info.channels;
  return samples;
}

bool WriteFloatWave(QString const& path, std::vector<float> const& interleaved, int channels)
{
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
  if (!file)
    return false;
  sf_writef_float(file, interleaved.data(), sf_count_t(interleaved.size() / size_t(channels)));
  return sf_close(file) == 0;
}
} // namespace

class PlaybackWaveTest : public PlaybackLoopTest, public testing::WithParamInterface<int>
{
};

TEST_P(PlaybackWaveTest, AWaveFilePlaysExactlyAsLibsndfileAndSoxReadIt)
{
  int const channels = GetParam();
  {
    Open();
    WarmUp();
    int64_t constexpr kFrames = 30000;
    QString const wave = FilePath("source.wav");
    ASSERT_TRUE(WriteWave(wave, channels, kFrames));
    // The stream opens while the device is pumped: start from a worker, as the file browser does.
    bool started = false;
    std::thread starter([&] { started = PlayAudioFile(TFileName(wave)); });
    ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaybackActive(); }));
    starter.join();
    EXPECT_TRUE(started);
    PlayOut();
    int read = 0;
    std::vector<float> const reference = ReadWave(wave, &read);
    ASSERT_EQ(channels, read);
    std::vector<float> const left = Captured(0);
    std::vector<float> const right = Captured(1);
    size_t const start = StartOf(left, 0);
    // The generated signal's first sample is -30000: not silent.
    ASSERT_GE(left.size(), start + size_t(kFrames));
    std::vector<float> trimmed;
    for (int64_t k = 0; k < kFrames; ++k)
    {
      float const l = reference[size_t(k) * size_t(channels)];
      float const r = reference[size_t(k) * size_t(channels) + size_t(channels - 1)];
      ASSERT_EQ(l, left[start + size_t(k)]) << "frame " << k;
      ASSERT_EQ(r, right[start + size_t(k)]) << "frame " << k;
      trimmed.push_back(left[start + size_t(k)]);
      if (channels == 2)
        trimmed.push_back(right[start + size_t(k)]);
    }
    // sox judges too: the captured file minus the source is silence.
    QString const captured = FilePath("captured.wav");
    ASSERT_TRUE(WriteFloatWave(captured, trimmed, channels));
    QProcess sox;
    sox.setProcessChannelMode(QProcess::MergedChannels);
    sox.start(QStringLiteral("sox"), {QStringLiteral("-m"), wave, QStringLiteral("-v"), QStringLiteral("-1"),
                                      captured, QStringLiteral("-n"), QStringLiteral("stats")});
    ASSERT_TRUE(sox.waitForFinished(60000));
    QString const stats = QString::fromUtf8(sox.readAll());
    EXPECT_TRUE(stats.contains(QRegularExpression(QStringLiteral("Pk lev dB\\s+-inf"))))
        << stats.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, PlaybackWaveTest, testing::Values(2, 1));

TEST_F(PlaybackLoopTest, APreviewDocumentPlaysItsRangeAndClosesAfterwards)
{
  Open();
  WarmUp();
  TDocManager manager;
  SetApplicationDocManager(&manager);
  QString const wave = FilePath("preview.wav");
  ASSERT_TRUE(WriteWave(wave, 2, 20000));
  TFrameRange const range{3000, 6999};
  ASSERT_TRUE(PlayAudioFile(TFileName(wave), 1, &range, 1, nullptr));
  ASSERT_EQ(1, manager.GetDocuments().size());
  QPointer<TDocument> const preview = manager.GetDocuments().first();
  EXPECT_TRUE(preview->HasLimitedLife());
  PlayOut();
  ASSERT_TRUE(ProcessUntil([&] { return preview.isNull(); }));
  EXPECT_TRUE(manager.GetDocuments().isEmpty());

  int channels = 0;
  std::vector<float> const reference = ReadWave(wave, &channels);
  std::vector<float> const left = Captured(0);
  size_t const start = StartOf(left, 0);
  ASSERT_GE(left.size(), start + 4000);
  for (size_t k = 0; k < 4000; ++k)
    ASSERT_EQ(reference[(3000 + k) * 2], left[start + k]) << "frame " << k;
  for (size_t k = start + 4000; k < left.size(); ++k)
    ASSERT_EQ(0.0f, left[k]) << "after the range, frame " << k;
  SetApplicationDocManager(nullptr);
  DeleteCondemnedAudioFiles();
}

// A file its codec module cannot read in place is previewed through the module's decoder: the preview
// reaches the decoder through the hook the transport installs at start-up, opens no document, and the
// device plays the frames libsndfile decodes from the file.
TEST_F(PlaybackLoopTest, AnEncodedFilePreviewPlaysThroughItsDecoderWithoutADocument)
{
  // The FLAC module as the program registers it at start-up, for the length of the test.
  struct TFlacModule
  {
    TFlacModule() { RegisterFlacPlugin(); }
    ~TFlacModule() { DestroyFioPlugins(); }
  } const flac;
  Open();
  WarmUp();
  TDocManager manager;
  SetApplicationDocManager(&manager);
  int64_t constexpr kFrames = 20000;
  QString const wave = FilePath("source.wav");
  QString const encoded = FilePath("preview.flac");
  ASSERT_TRUE(WriteWave(wave, 2, kFrames));
  ASSERT_EQ(0, QProcess::execute(QStringLiteral("sox"), {wave, encoded}));
  // The preview waits for playback to run: the device is pumped beside it until it answers, at about
  // a block every two milliseconds. Pumped at full speed the 40 blocks would be played out between two
  // of the preview's looks at the engine, and the preview would find nothing playing.
  std::atomic<bool> answered{false};
  bool started = false;
  std::thread starter(
      [&]
      {
        started = PlayAudioFile(TFileName(encoded), 1, nullptr, 0, nullptr);
        answered = true;
      });
  bool const pumped = PumpUntil(
      [&]
      {
        if (!answered)
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return answered.load();
      });
  starter.join();
  ASSERT_TRUE(pumped);
  ASSERT_TRUE(started);
  EXPECT_TRUE(manager.GetDocuments().isEmpty());
  PlayOut();

  int channels = 0;
  std::vector<float> const reference = ReadWave(encoded, &channels);
  ASSERT_EQ(2, channels);
  ASSERT_EQ(size_t(kFrames) * 2, reference.size());
  std::vector<float> const left = Captured(0);
  std::vector<float> const right = Captured(1);
  size_t const start = StartOf(left, 0);
  ASSERT_GE(left.size(), start + size_t(kFrames));
  for (size_t k = 0; k < size_t(kFrames); ++k)
  {
    ASSERT_EQ(reference[k * 2], left[start + k]) << "frame " << k;
    ASSERT_EQ(reference[k * 2 + 1], right[start + k]) << "frame " << k;
  }
  EXPECT_TRUE(manager.GetDocuments().isEmpty());
  SetApplicationDocManager(nullptr);
}

namespace
{
QStringList s_warnings;
} // namespace

TEST_F(PlaybackLoopTest, ARateTheDeviceRefusesIsReportedOnTheMainThreadAndNothingPlays)
{
  Open();
  SetPlaybackWarningHandler([](QString const& text) { s_warnings << text; });
  s_warnings.clear();
  // Below 100 Hz there is no fade-in to work out: the open fails on the rate alone.
  for (int rate : {50, 7000})
  {
    m_engine->SetFileSource(new TSignalReader(44100, 2));
    TPlaybackRequest request = FileRequest(2, 0, true);
    request.samplePattern.SetSampleRate(rate);
    ASSERT_TRUE(StartPlayback(request));
    PlayOut();
    EXPECT_FALSE(IsPlaybackActive());
    EXPECT_EQ(0, m_engine->GetPlaybackNumber());
    ASSERT_TRUE(ProcessUntil(
        [&]
        {
          g_mainThreadVitalMessageManager.ExecuteAll();
          return !s_warnings.isEmpty();
        }));
    EXPECT_EQ(GetDeviceStreamingErrorText(1, rate), s_warnings.takeFirst());
  }
  // A silent request says nothing.
  m_engine->SetFileSource(new TSignalReader(44100, 2));
  TPlaybackRequest request = FileRequest(2, 0, false);
  request.samplePattern.SetSampleRate(50);
  request.silent = true;
  ASSERT_TRUE(StartPlayback(request));
  PlayOut();
  g_mainThreadVitalMessageManager.ExecuteAll();
  QCoreApplication::processEvents();
  EXPECT_TRUE(s_warnings.isEmpty());
  SetPlaybackWarningHandler(nullptr);
}

TEST_F(PlaybackLoopTest, ACdTrackPlaysFromItsReaderAndHasNoDocumentPosition)
{
  Open();
  WarmUp();
  TSignalReader track(20000, 2);
  m_engine->SetCdSource(&track);
  TPlaybackRequest request = FileRequest(2, 0, false);
  request.playKind = EPlayKindCdTrack;
  ASSERT_TRUE(StartPlayback(request));
  ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaybackActive(); }));
  EXPECT_EQ(0, GetPlaybackPosition());
  PlayOut();
  EXPECT_TRUE(m_engine->IsEndReached());
  std::vector<float> const played = Captured(0);
  size_t const start = StartOf(played, 0);
  for (int64_t k = 0; k < 20000; ++k)
    ASSERT_EQ(Source(k, 0), played[start + size_t(k)]) << "frame " << k;
  m_engine->SetCdSource(nullptr);
}

TEST_F(PlaybackLoopTest, ARequestsOutputFileGetsThePlayedBlocksAndIsEndedOnTheMainThread)
{
  int64_t constexpr kFrames = 10000;
  Open();
  WarmUp();
  TAudioFileFormatConfig format;
  format.m_fileType = format.m_formatKind = EFileTypeWave;
  format.m_resolution = -32;
  format.m_metaDataMode = 0;
  struct TCase
  {
    char const* name;
    bool written;
  };
  // A file that cannot be made (under the capture file) leaves playback alone.
  for (TCase const c : {TCase{"out.wav", true}, TCase{"played.raw/out.wav", false}})
  {
    QString const path = FilePath(c.name);
    m_engine->SetFileSource(new TSignalReader(kFrames, 2));
    TPlaybackRequest request = FileRequest(2, 0, false);
    request.silent = true;
    request.outputFileName = std::make_unique<TFileName>(path);
    request.outputFileFormat = std::make_unique<TAudioFileFormatConfig>(format);
    ASSERT_TRUE(StartPlayback(request));
    PlayOut();
    EXPECT_TRUE(m_engine->IsEndReached()) << c.name;
    QCoreApplication::processEvents();
    SF_INFO info{};
    SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
    ASSERT_EQ(c.written, file != nullptr) << c.name;
    if (!file)
      continue;
    ASSERT_EQ(kFrames, info.frames);
    ASSERT_EQ(2, info.channels);
    std::vector<float> samples(size_t(kFrames) * 2);
    ASSERT_EQ(kFrames, sf_readf_float(file, samples.data(), kFrames));
    sf_close(file);
    for (int64_t k = 0; k < kFrames; ++k)
      for (int channel = 0; channel < 2; ++channel)
        ASSERT_EQ(Source(k, channel), samples[size_t(k) * 2 + size_t(channel)]) << k;
  }
}
