// The reader's playing consumer on the null device: a track handed over sector block by sector block
// is played as its samples / 32768 and ends at its natural end; a Stop while the writer waits for
// room lets that write finish once playback made room, and the cancelled close ends playback
// without reaching the end.
#include "../transport/PlaybackTestSupport.h"

#include "source/cdgrabber/CdTrackPlayback.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/StreamingServices.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/transport/Playback.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

namespace
{
// Sectors of 16-bit stereo frames, never zero, different per channel.
std::vector<uint8_t> Sectors(int count)
{
  std::vector<uint8_t> bytes(size_t(count) * kCdSectorBytes);
  int const frames = count * kCdSectorFrames;
  for (int k = 0; k < frames; ++k)
  {
    int16_t const pair[2] = {int16_t(500 + k % 25000), int16_t(-700 - k % 20000)};
    std::memcpy(&bytes[size_t(k) * 4], pair, 4);
  }
  return bytes;
}

float Expected(std::vector<uint8_t> const& bytes, size_t frame, int channel)
{
  int16_t sample = 0;
  std::memcpy(&sample, &bytes[frame * 4 + size_t(channel) * 2], 2);
  return float(sample) / 32768.0f;
}

class TEmptyReader : public TPlaybackSourceReader
{
public:
  int Read(float* const*, int) override { return 0; }
  TSamplePattern GetSamplePattern() const override { return TSamplePattern(EFormatFloat32, 2, true, 44100); }
};

// The reader's part: the blocks of 27 sectors in order, then the close; stops after the block
// during which the cancel came, closing as failed.
struct TPlayingReader
{
  std::vector<uint8_t> const& sectors;
  std::atomic<bool> cancel{false};
  std::atomic<int> blocksWritten{0};
  int lastWrite = -1;
  int Run()
  {
    TCdTrackTable table;
    TCdReadContext context;
    void* handle = OpenTrackForPlayback(&table, &context, 0);
    if (!handle)
      return 17;
    int const count = int(sectors.size() / kCdSectorBytes);
    bool cancelled = false;
    for (int first = 0; first < count; first += kCdBlockSectors)
    {
      int const n = std::min(kCdBlockSectors, count - first);
      lastWrite = WriteSectorsToPlayback(&table, handle, &sectors[size_t(first) * kCdSectorBytes], n);
      if (lastWrite == 0)
        break;
      ++blocksWritten;
      if (cancel.load())
      {
        cancelled = true;
        break;
      }
    }
    CloseTrackForPlayback(&table, &context, handle, 1, cancelled || lastWrite == 0);
    return cancelled ? 17 : 0;
  }
};
} // namespace

class CdTrackPlaybackTest : public PlaybackEngineFixture
{
protected:
  void SetUp() override
  {
    m_engine = StartPumpedPlayback(512);
    CreatePlaybackCommandThread();
    ASSERT_TRUE(EnsureAudioDevice(nullptr));
    StartPlaybackThreads();
    // A first, empty playback brings the device up; the capture is compared from what follows it.
    m_engine->SetFileSource(new TEmptyReader);
    TPlaybackRequest request;
    request.playKind = EPlayKindFile;
    request.samplePattern = TSamplePattern(EFormatFloat32, 2, true, 44100);
    ASSERT_TRUE(StartPlayback(request));
    ASSERT_TRUE(PumpUntil([&] { return IsPlaybackIdle(*m_engine); }));
    for (int i = 0; i < 64; ++i)
      PumpPlaybackWhenDue(*m_engine);
    m_captureStart = QFile(FilePath("played.raw")).size();
  }
  void TearDown() override
  {
    EndPlaybackCommandThread();
    delete m_engine;
    g_mainThreadVitalMessageManager.ExecuteAll();
    PlaybackEngineFixture::TearDown();
  }
  template<typename F> bool PumpUntil(F condition) { return PumpPlaybackUntil(*m_engine, condition); }

  TPlaybackEngine* m_engine = nullptr;
  qint64 m_captureStart = 0;
};

TEST_F(CdTrackPlaybackTest, ATrackPlaysAsItsSamplesAndEndsNaturally)
{
  std::vector<uint8_t> const sectors = Sectors(100);
  TPlayingReader reader{sectors};
  auto run = std::async(std::launch::async, [&]() { return reader.Run(); });
  ASSERT_TRUE(PumpUntil([&] { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(0, run.get());
  EXPECT_EQ(4, reader.blocksWritten.load());
  ASSERT_TRUE(PumpUntil([&] { return IsPlaybackIdle(*m_engine); }));
  EXPECT_TRUE(m_engine->IsEndReached());
  size_t const frames = sectors.size() / 4;
  for (int channel = 0; channel < 2; ++channel)
  {
    std::vector<float> const played = CapturedChannel(FilePath("played.raw"), m_captureStart, channel);
    size_t start = 0;
    while (start < played.size() && played[start] == 0.0f)
      ++start;
    ASSERT_GE(played.size(), start + frames);
    for (size_t k = 0; k < frames; ++k)
      ASSERT_EQ(Expected(sectors, k, channel), played[start + k]) << "frame " << k << " channel " << channel;
  }
}

TEST_F(CdTrackPlaybackTest, StopWhileTheWriterWaitsFinishesItsWriteAndEndsPlayback)
{
  // Longer than the ten-second ring: the writer has to wait for room.
  std::vector<uint8_t> const sectors = Sectors(900);
  TPlayingReader reader{sectors};
  auto run = std::async(std::launch::async, [&]() { return reader.Run(); });
  // The ring holds 750 sectors: 27 blocks go in before the writer waits.
  ASSERT_TRUE(PumpUntil(
      [&]
      {
        return reader.blocksWritten.load() >= 27 ||
               run.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
      }));
  reader.cancel.store(true);
  ASSERT_TRUE(PumpUntil([&] { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(17, run.get());
  EXPECT_EQ(27 * kCdSectorFrames, reader.lastWrite) << "the waiting write completed";
  EXPECT_LT(reader.blocksWritten.load(), 900 / 27);
  ASSERT_TRUE(PumpUntil([&] { return IsPlaybackIdle(*m_engine); }));
  EXPECT_FALSE(m_engine->IsEndReached());
}
