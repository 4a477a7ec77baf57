// The CD playback buffer between a reading task and the playback loop: reads give what is there and
// silence when nothing comes within a block, cancellation and the natural end reach the reader, a
// writer waiting for room finishes once playback made room, and a track played through the null
// device comes out as its samples / 32768 (judged by numpy), even when no writer ever comes the stop
// still ends playback.
#include "PlaybackTestSupport.h"

#include "source/devices/KestroEngine.h"
#include "source/devices/StreamingServices.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/transport/CdPlaybackBuffer.h"
#include "source/transport/Playback.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace
{
// Never zero, different per channel.
std::vector<int16_t> Track(int frames)
{
  std::vector<int16_t> samples(size_t(frames) * 2);
  for (int k = 0; k < frames; ++k)
  {
    samples[size_t(k) * 2] = int16_t(1000 + k % 20000);
    samples[size_t(k) * 2 + 1] = int16_t(-1000 - k % 30000);
  }
  return samples;
}

bool Active()
{
  return true;
}
bool Inactive()
{
  return false;
}

class TEmptyReader : public TPlaybackSourceReader
{
public:
  int Read(float* const*, int) override { return 0; }
  TSamplePattern GetSamplePattern() const override { return TSamplePattern(EFormatFloat32, 2, true, 44100); }
};

struct TBlock
{
  std::vector<float> left = std::vector<float>(20000, -9.0f);
  std::vector<float> right = std::vector<float>(20000, -9.0f);
  float* channels[2] = {left.data(), right.data()};
};

// Runs the read on another thread so that a read that never returns fails instead of hanging.
int ReadWithin(TCdPlaybackBuffer& buffer, TBlock& block, int frames, int seconds = 10)
{
  auto read =
      std::async(std::launch::async, [&]() { return ReadCdPlaybackBuffer(buffer, block.channels, frames); });
  if (read.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready)
  {
    ADD_FAILURE() << "the read did not return";
    std::lock_guard<QMutex> const lock(buffer.mutex);
    buffer.synchronizer.NotifyCancelledProcess();
  }
  return read.get();
}
} // namespace

TEST(CdPlaybackBuffer, ReadsGiveWhatIsThereAsFloat)
{
  TCdPlaybackBuffer buffer;
  EXPECT_EQ(441000, buffer.ring.GetCapacity());
  EXPECT_EQ(882000, buffer.ring.GetSampleCount());
  std::vector<int16_t> const track = Track(100);
  ASSERT_TRUE(WriteCdPlaybackBuffer(buffer, track.data(), 100));
  EXPECT_FALSE(buffer.synchronizer.EmptyEvent().IsSet());
  TBlock block;
  ASSERT_EQ(100, ReadWithin(buffer, block, 512));
  for (int k = 0; k < 100; ++k)
  {
    ASSERT_EQ(float(track[size_t(k) * 2]) / 32768.0f, block.left[size_t(k)]) << k;
    ASSERT_EQ(float(track[size_t(k) * 2 + 1]) / 32768.0f, block.right[size_t(k)]) << k;
  }
  EXPECT_EQ(-9.0f, block.left[100]) << "nothing written past what was delivered";
  EXPECT_TRUE(buffer.synchronizer.EmptyEvent().IsSet());
  EXPECT_FALSE(buffer.synchronizer.CanReadEvent().IsSet());
  // The ring's guard words around its samples: nothing was written past either end.
  int16_t const* data = buffer.ring.GetData();
  EXPECT_EQ(0, std::memcmp(reinterpret_cast<char const*>(data) - 4, "DOG[", 4));
  EXPECT_EQ(0, std::memcmp(data + buffer.ring.GetSampleCount(), "]DOG", 4));
}

TEST(CdPlaybackBuffer, AnEmptyBufferGivesSilenceWithinABlockUntilItEnds)
{
  TCdPlaybackBuffer buffer;
  TBlock block;
  auto const before = std::chrono::steady_clock::now();
  ASSERT_EQ(512, ReadWithin(buffer, block, 512));
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  for (int k = 0; k < 512; ++k)
    ASSERT_EQ(0.0f, block.left[size_t(k)]);
  // A long request waits no more than 200 ms before its silence.
  ASSERT_EQ(20000, ReadWithin(buffer, block, 20000));
  {
    QMutexLocker const lock(&buffer.mutex);
    buffer.synchronizer.NotifyNaturalEnd();
  }
  EXPECT_EQ(0, ReadWithin(buffer, block, 512));
  {
    QMutexLocker const lock(&buffer.mutex);
    buffer.synchronizer.NotifyCancelledProcess();
  }
  EXPECT_EQ(-1, ReadWithin(buffer, block, 512));
}

TEST(CdPlaybackBuffer, AWaitingWriterFinishesOnceReadAndTheCancelReachesTheReader)
{
  TCdPlaybackBuffer buffer;
  buffer.isPlaybackActive = &Active;
  std::vector<int16_t> const full = Track(441000);
  ASSERT_TRUE(WriteCdPlaybackBuffer(buffer, full.data(), 441000));
  EXPECT_FALSE(buffer.synchronizer.CanWriteEvent().IsSet());

  std::vector<int16_t> const block = Track(15876);
  auto writer =
      std::async(std::launch::async, [&]() { return WriteCdPlaybackBuffer(buffer, block.data(), 15876); });
  EXPECT_EQ(std::future_status::timeout, writer.wait_for(std::chrono::milliseconds(50)));
  TBlock read;
  ASSERT_EQ(20000, ReadWithin(buffer, read, 20000));
  ASSERT_EQ(std::future_status::ready, writer.wait_for(std::chrono::seconds(10)));
  EXPECT_TRUE(writer.get());
  EXPECT_EQ(441000 - 20000 + 15876, buffer.ring.GetFill());

  // Stop: the reader gets -1 although frames remain.
  {
    QMutexLocker const lock(&buffer.mutex);
    buffer.synchronizer.NotifyCancelledProcess();
  }
  EXPECT_EQ(-1, ReadWithin(buffer, read, 512));
}

TEST(CdPlaybackBuffer, AWriterWithoutRoomFailsWhenNoPlaybackRuns)
{
  TCdPlaybackBuffer buffer;
  buffer.isPlaybackActive = &Inactive;
  std::vector<int16_t> const full = Track(441000);
  ASSERT_TRUE(WriteCdPlaybackBuffer(buffer, full.data(), 441000));
  EXPECT_FALSE(WriteCdPlaybackBuffer(buffer, full.data(), 1));
  EXPECT_EQ(441000, buffer.ring.GetFill());
}

class CdPlaybackEngineTest : public PlaybackEngineFixture
{
protected:
  void Open()
  {
    m_engine = StartPumpedPlayback(512);
    CreatePlaybackCommandThread();
    ASSERT_TRUE(EnsureAudioDevice(nullptr));
    StartPlaybackThreads();
    ASSERT_TRUE(m_engine->isRunning());
    // A first, empty playback brings the device up; the capture is compared from what follows it.
    m_engine->SetFileSource(new TEmptyReader);
    TPlaybackRequest request;
    request.playKind = EPlayKindFile;
    request.samplePattern = TSamplePattern(EFormatFloat32, 2, true, 44100);
    ASSERT_TRUE(StartPlayback(request));
    ASSERT_TRUE(PumpUntil([&] { return IsPlaybackIdle(*m_engine); }));
    for (int i = 0; i < 64; ++i)
      PumpPlaybackWhenDue(*m_engine);
  }
  void TearDown() override
  {
    SetCdPlaybackSource(nullptr);
    EndPlaybackCommandThread();
    delete m_engine;
    g_mainThreadVitalMessageManager.ExecuteAll();
    PlaybackEngineFixture::TearDown();
  }
  TPlaybackRequest CdRequest(TCdPlaybackBuffer const& buffer)
  {
    TPlaybackRequest request;
    request.playKind = EPlayKindCdTrack;
    request.samplePattern = buffer.GetSamplePattern();
    request.streamingBitDepth = GetStreamingBitDepth(16);
    request.useMasterSection = false;
    return request;
  }
  template<typename F> bool PumpUntil(F condition) { return PumpPlaybackUntil(*m_engine, condition); }

  TPlaybackEngine* m_engine = nullptr;
};

TEST_F(CdPlaybackEngineTest, ATrackPlaysAsItsSamplesOver32768)
{
  if (!QFile::exists(QStringLiteral("/usr/bin/python3")) ||
      QProcess::execute(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-c"), QStringLiteral("import numpy")}) != 0)
    GTEST_SKIP() << "skipped: package python3-numpy missing";
  int constexpr kFrames = 30000;
  Open();
  qint64 const captureStart = QFile(FilePath("played.raw")).size();
  std::vector<int16_t> const track = Track(kFrames);
  TCdPlaybackBuffer buffer;
  ASSERT_TRUE(WriteCdPlaybackBuffer(buffer, track.data(), kFrames));
  SetCdPlaybackSource(&buffer);
  ASSERT_TRUE(StartPlayback(CdRequest(buffer)));
  // The closing side: once playback took every frame, the natural end.
  std::thread closer(
      [&]()
      {
        while (!buffer.synchronizer.EmptyEvent().WaitForIt(200))
        {
        }
        QMutexLocker const lock(&buffer.mutex);
        buffer.synchronizer.NotifyNaturalEnd();
      });
  ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaybackActive(); }));
  bool const ended = PumpUntil([&] { return IsPlaybackIdle(*m_engine); });
  closer.join();
  ASSERT_TRUE(ended) << "playback did not end";
  EXPECT_TRUE(m_engine->IsEndReached());
  SetCdPlaybackSource(nullptr);

  QString const trackPath = FilePath("track.raw");
  {
    QFile file(trackPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<char const*>(track.data()), qint64(track.size() * 2));
  }
  // The capture is raw float pairs; whole silent 512-frame blocks after the start are blocks the
  // callback played while another thread held the streaming lock, not part of the track.
  QString const judge = QStringLiteral(
      "import numpy, sys\n"
      "cap = numpy.fromfile(sys.argv[1], dtype='<f4', offset=int(sys.argv[3])).reshape(-1, 2)\n"
      "src = numpy.fromfile(sys.argv[2], dtype='<i2').reshape(-1, 2).astype(numpy.float32) / 32768\n"
      "blocks = [cap[i:i + 512] for i in range(0, len(cap), 512)]\n"
      "start = next(i for i, b in enumerate(blocks) if b.any())\n"
      "kept = numpy.concatenate([b for b in blocks[start:] if b.any()])\n"
      "first = int(numpy.flatnonzero(kept[:, 0])[0])\n"
      "played = kept[first:first + len(src)]\n"
      "sys.exit(0 if len(played) == len(src) and numpy.array_equal(played, src) else 1)\n");
  int const verdict = QProcess::execute(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"), judge, FilePath("played.raw"), trackPath, QString::number(captureStart)});
  EXPECT_EQ(0, verdict) << "the played frames differ from the track's samples / 32768";
}

TEST_F(CdPlaybackEngineTest, StopEndsPlaybackWhenNoWriterEverComes)
{
  Open();
  TCdPlaybackBuffer buffer;
  SetCdPlaybackSource(&buffer);
  ASSERT_TRUE(StartPlayback(CdRequest(buffer)));
  ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaybackActive(); }));
  for (int i = 0; i < 20; ++i)
    PumpPlaybackWhenDue(*m_engine);
  auto stop = std::async(std::launch::async, []() { return StopPlayback(); });
  ASSERT_TRUE(PumpUntil([&] { return stop.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  stop.get();
  EXPECT_TRUE(PumpUntil([&] { return IsPlaybackIdle(*m_engine); })) << "playback froze in the read";
  SetCdPlaybackSource(nullptr);
}
