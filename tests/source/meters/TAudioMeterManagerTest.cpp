/*
 * Tests how the meter manager cuts fed audio into blocks, which stream and channels it meters, and
 * how restarts, freezing and busy moments affect the meters. TRecordingMeter notes each block it
 * gets, and TRamp supplies samples whose value tells their channel and frame, so a test can see
 * exactly which frames arrived. The fixture starts a recording stream of two channels at 44100 Hz,
 * where a block is 2208 frames. Audio then goes through FeedSamples, with a start frame in the
 * rows, a count, a channel mask and a stream position; a call with null rows ends the feed.
 */
#include "source/meters/TAudioMeterManager.h"
#include "source/meters/TAbstractAudioMeter.h"

#include <gtest/gtest.h>

#include <QSemaphore>

#include <thread>
#include <vector>

namespace
{
TSamplePattern Float(int channels, int rate)
{
  return TSamplePattern(EFormatFloat32, channels, true, rate);
}

struct TCall
{
  // True for the call without channels that marks the end of the feed.
  bool end;
  int count;
  int64_t position;
  // The first sample of up to two channels, copied during the call so that no pointer to the block
  // is kept.
  float first[2];
};

// Records every block it is handed.
class TRecordingMeter : public TAbstractAudioMeter
{
public:
  explicit TRecordingMeter(TAudioMeterManager& manager) : TAbstractAudioMeter(manager, true, nullptr) {}
  void Reset(bool) override
  {
    // Takes over the manager's format, which AnalyseBlock relies on for the number of channels it
    // may read.
    AdoptManagerFormat();
    ++resets;
  }
  void AnalyseBlock(float const* const* channels, int count, int64_t position) override
  {
    TCall call{channels == nullptr, count, position, {0, 0}};
    // The end of the feed comes with null channels and must not be read.
    if (channels && count > 0)
      for (int c = 0; c < std::min(2, GetFormat().m_channelCount); ++c)
        call.first[c] = channels[c][0];
    calls.push_back(call);
  }
  void TakeSnapshot() override { ++snapshots; }
  double Animate(int) override { return 0; }
  void ClearPendingFrames() override {}

  std::vector<TCall> calls;
  int resets = 0;
  int snapshots = 0;
};

// Two channels of a ramp: channel c, frame i holds c * 100000 + i.
struct TRamp
{
  // The largest value used, 100000 + 4999, is far below 2^24, so a float holds each one exactly.
  explicit TRamp(int frames) : data(2, std::vector<float>(size_t(frames)))
  {
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < frames; ++i)
        data[size_t(c)][size_t(i)] = float(c * 100000 + i);
    // The rows point into data. A copied TRamp would still point into the original's samples, so
    // the object is used in place.
    rows = {data[0].data(), data[1].data()};
  }
  std::vector<std::vector<float>> data;
  std::vector<float const*> rows;
};

class MeterManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The stream is chosen before feeding starts, because StartFeeding has no effect for a stream
    // that is not metered.
    m_manager.SetMeteredStream(TAudioMeterManager::EStreamRecording, true);
    m_manager.AddMeter(&m_meter);
    TSamplePattern const format = Float(2, 44100);
    m_manager.StartFeeding(&format, TAudioMeterManager::EStreamRecording, true, 0);
    // Drops whatever the set-up may have delivered, so each test counts from zero.
    m_meter.calls.clear();
  }
  void TearDown() override { m_manager.RemoveMeter(&m_meter); }

  // Declared before the meter, which takes it in its constructor; it is therefore also destroyed
  // after the meter.
  TAudioMeterManager m_manager{1};
  TRecordingMeter m_meter{m_manager};
};
} // namespace

TEST(MeterManager, TheBlockIsATwentiethRoundedUpTo16Frames)
{
  struct Case
  {
    int rate, frames;
  };
  // At 44100 Hz a twentieth is 2205 frames, rounded up to 138 * 16 = 2208. At 22050 Hz it is
  // 1102.5, which gives 69 * 16 = 1104. The other rates divide evenly.
  for (Case const c :
       {Case{44100, 2208}, Case{48000, 2400}, Case{96000, 4800}, Case{22050, 1104}, Case{8000, 400}})
    EXPECT_EQ(TAudioMeterManager::DerivedBlockLength(c.rate), c.frames) << c.rate;
}

TEST_F(MeterManagerTest, OneCallCutsWholeBlocksAndKeepsTheRestForTheEnd)
{
  TRamp const ramp(5000);
  // 5000 frames hold two blocks of 2208 and a rest of 584, which stays in the manager.
  m_manager.FeedSamples(ramp.rows.data(), 0, 5000, 3, 700);
  ASSERT_EQ(m_meter.calls.size(), 2u);
  EXPECT_EQ(m_meter.calls[0].position, 700);
  EXPECT_EQ(m_meter.calls[1].position, 700 + 2208);
  EXPECT_EQ(m_meter.calls[1].count, 2208);
  EXPECT_FLOAT_EQ(m_meter.calls[1].first[0], 2208.0f);
  EXPECT_FLOAT_EQ(m_meter.calls[1].first[1], 102208.0f);
  // The end first delivers the rest, starting at frame 2 * 2208 = 4416, and then the call that
  // marks the end.
  m_manager.FeedSamples(nullptr, 0, 0, 3, 0);
  ASSERT_EQ(m_meter.calls.size(), 4u);
  EXPECT_EQ(m_meter.calls[2].count, 584);
  EXPECT_FLOAT_EQ(m_meter.calls[2].first[0], 4416.0f);
  EXPECT_TRUE(m_meter.calls[3].end);
  EXPECT_EQ(m_manager.GetFramesDelivered(), 5000);
}

TEST_F(MeterManagerTest, ABlockSpansCallsAndTheNextTakesTheSecondCallsPosition)
{
  TRamp const ramp(2500);
  m_manager.FeedSamples(ramp.rows.data(), 0, 1000, 3, 0);
  EXPECT_TRUE(m_meter.calls.empty());
  // The second call completes the block with 1208 of its 1500 frames and leaves 292. The second
  // argument is the start within the rows, the last one the position in the stream.
  m_manager.FeedSamples(ramp.rows.data(), 1000, 1500, 3, 1000);
  ASSERT_EQ(m_meter.calls.size(), 1u);
  EXPECT_EQ(m_meter.calls[0].position, 0);
  m_manager.FeedSamples(nullptr, 0, 0, 3, 0);
  ASSERT_EQ(m_meter.calls.size(), 3u);
  EXPECT_EQ(m_meter.calls[1].count, 292);
  // The rest carries the position its call was given, 1000, although its first frame is 1000 +
  // 1208 = 2208 of the ramp.
  EXPECT_EQ(m_meter.calls[1].position, 1000);
  EXPECT_FLOAT_EQ(m_meter.calls[1].first[0], 2208.0f) << "the frames follow on without a gap";
}

TEST_F(MeterManagerTest, TheMaskChoosesTheChannelsAndTheLastOneFillsTheRest)
{
  struct Case
  {
    uint64_t mask;
    float left, right;
  };
  TRamp const ramp(2208);
  // Bit 0 of the mask stands for the first channel, bit 1 for the second. With one bit set, that
  // channel is delivered on both sides: mask 2 gives 100000 left and right.
  for (Case const c : {Case{3, 0, 100000}, Case{2, 100000, 100000}, Case{1, 0, 0}})
  {
    m_meter.calls.clear();
    m_manager.FeedSamples(ramp.rows.data(), 0, 2208, c.mask, 0);
    ASSERT_EQ(m_meter.calls.size(), 1u) << c.mask;
    EXPECT_FLOAT_EQ(m_meter.calls[0].first[0], c.left) << c.mask;
    EXPECT_FLOAT_EQ(m_meter.calls[0].first[1], c.right) << c.mask;
  }
  m_meter.calls.clear();
  m_manager.FeedSamples(ramp.rows.data(), 0, 2208, 0, 0);
  EXPECT_TRUE(m_meter.calls.empty()) << "no channel chosen, nothing metered";
}

TEST_F(MeterManagerTest, ARestartOfTheMeteredStreamEmptiesTheBlockAndResetsTheMeters)
{
  TRamp const ramp(2400);
  m_manager.FeedSamples(ramp.rows.data(), 0, 1000, 3, 0);
  int const resets = m_meter.resets;
  TSamplePattern const mono = Float(1, 48000);
  // A start for playback while recording is metered: the 1000 waiting frames, the format and the
  // meters must all stay as they are.
  m_manager.StartFeeding(&mono, TAudioMeterManager::EStreamPlayback, true, 0);
  EXPECT_EQ(m_meter.resets, resets) << "another stream changes nothing";
  EXPECT_EQ(m_manager.GetFormat().m_channelCount, 2);
  // 1000 + 1208 is exactly one block, which keeps the position of its first frame.
  m_manager.FeedSamples(ramp.rows.data(), 0, 1208, 3, 1000);
  ASSERT_EQ(m_meter.calls.size(), 1u) << "the 1000 frames fed before are kept";
  EXPECT_EQ(m_meter.calls[0].count, 2208);
  EXPECT_EQ(m_meter.calls[0].position, 0);

  // Leaves 1000 frames waiting, for the restart to discard.
  m_manager.FeedSamples(ramp.rows.data(), 0, 1000, 3, 0);
  TSamplePattern const same = Float(2, 44100);
  m_manager.StartFeeding(&same, TAudioMeterManager::EStreamRecording, true, 0);
  // The meters are reset even if the format is the same; only the changed flag tells the two cases
  // apart.
  EXPECT_EQ(m_meter.resets, resets + 1);
  EXPECT_FALSE(m_meter.IsFormatChanged()) << "an equal format";
  m_meter.calls.clear();
  m_manager.FeedSamples(nullptr, 0, 0, 3, 0);
  ASSERT_EQ(m_meter.calls.size(), 1u) << "the block was emptied: only the end";
  EXPECT_TRUE(m_meter.calls[0].end);

  // A block is the derived length for the new rate, or the explicit one.
  m_manager.StartFeeding(&mono, TAudioMeterManager::EStreamRecording, true, 0);
  EXPECT_TRUE(m_meter.IsFormatChanged());
  ASSERT_EQ(m_manager.GetChannelList().size(), 1u);
  EXPECT_EQ(m_manager.GetChannelList()[0].name, QStringLiteral("M"));
  m_meter.calls.clear();
  // One frame short of the 2400 that make a block at 48000 Hz; the next call brings the missing
  // one.
  m_manager.FeedSamples(ramp.rows.data(), 0, 2399, 1, 0);
  EXPECT_TRUE(m_meter.calls.empty());
  m_manager.FeedSamples(ramp.rows.data(), 2399, 1, 1, 2399);
  ASSERT_EQ(m_meter.calls.size(), 1u);
  EXPECT_EQ(m_meter.calls[0].count, 2400);
  // A length other than 0 is used as it stands: 1024 frames give two blocks of 512, the second at
  // position 512.
  m_manager.StartFeeding(nullptr, TAudioMeterManager::EStreamRecording, true, 512);
  EXPECT_EQ(m_manager.GetFormat().m_sampleRate, 48000) << "no pattern keeps the format";
  m_meter.calls.clear();
  m_manager.FeedSamples(ramp.rows.data(), 0, 1024, 1, 0);
  ASSERT_EQ(m_meter.calls.size(), 2u) << "an explicit length";
  EXPECT_EQ(m_meter.calls[1].count, 512);
  EXPECT_EQ(m_meter.calls[1].position, 512);
}

TEST(MeterManager, KindTwoTakesTheRecordWindowsFormatAndLeavingItClosesAHiddenWindow)
{
  TMeterTransportHooks& hooks = MeterTransportHooks();
  // The hooks are shared by the whole process, and one of them refers to the local counter, so
  // they are put back before the test ends. The inner block destroys the manager while the test's
  // hooks are still in place.
  TMeterTransportHooks const saved = hooks;
  int closed = 0;
  hooks.recordFormat = [](TSamplePattern* p)
  {
    *p = Float(1, 96000);
    return true;
  };
  hooks.closeHiddenRecordWindow = [&closed] { ++closed; };
  {
    TAudioMeterManager manager(1);
    TRecordingMeter meter(manager);
    manager.AddMeter(&meter);
    EXPECT_EQ(manager.GetActiveStream(), 0);
    EXPECT_EQ(manager.GetDelayBlocks(), 1);
    // Choosing the recording source asks the hook for the format, here one channel at 96000 Hz, so
    // a block becomes 96000 / 20 = 4800 frames.
    manager.SetSource(TAudioMeterManager::ESourceRecording);
    EXPECT_EQ(manager.GetActiveStream(), 2);
    EXPECT_EQ(manager.GetFormat().m_sampleRate, 96000);
    TRamp const ramp(4800);
    manager.FeedSamples(ramp.rows.data(), 0, 4800, 1, 0);
    ASSERT_EQ(meter.calls.size(), 1u);
    EXPECT_EQ(meter.calls[0].count, 4800) << "a twentieth of the record window's rate";
    EXPECT_EQ(manager.GetDelayBlocks(), 2);
    EXPECT_EQ(meter.GetMeteredStream(), 2) << "reset with the new stream";
    EXPECT_EQ(closed, 0);
    // Freezing has a stream number of its own, 16, takes one snapshot of each meter and brings the
    // delay back from 2 blocks to 1.
    manager.Freeze();
    EXPECT_EQ(manager.GetActiveStream(), 16);
    EXPECT_EQ(meter.snapshots, 1);
    EXPECT_EQ(manager.GetDelayBlocks(), 1);
    manager.Freeze();
    EXPECT_EQ(meter.snapshots, 1) << "already frozen";
    manager.SetSource(TAudioMeterManager::ESourceRecording);
    manager.SetSource(TAudioMeterManager::ESourcePlayback);
    EXPECT_EQ(manager.GetActiveStream(), 1);
    // One call in all for the freeze, the return to recording and the change to playback.
    EXPECT_EQ(closed, 1);
    manager.RemoveMeter(&meter);
    // Removing a meter that is no longer there must do no harm.
    manager.RemoveMeter(&meter);
  }
  hooks = saved;
}

TEST(MeterManager, RawMetersSeeEveryFedBlockAsItComes)
{
  TAudioMeterManager manager(1);
  manager.SetMeteredStream(TAudioMeterManager::EStreamRecording, true);
  TRecordingMeter raw(manager);
  manager.AddRawMeter(&raw);
  TRamp const ramp(300);
  // 200 frames from frame 100 with only the second channel chosen. They arrive as one call with
  // the fed count and position, not gathered into blocks.
  manager.FeedSamples(ramp.rows.data(), 100, 200, 2, 55);
  ASSERT_EQ(raw.calls.size(), 1u);
  EXPECT_EQ(raw.calls[0].count, 200);
  EXPECT_EQ(raw.calls[0].position, 55);
  EXPECT_FLOAT_EQ(raw.calls[0].first[0], 100100.0f) << "channel 1 from frame 100";
  manager.FeedSamples(ramp.rows.data(), 0, 100, 0, 0);
  EXPECT_EQ(raw.calls.size(), 1u) << "no channel chosen";
  manager.RemoveRawMeter(&raw);
  manager.FeedSamples(ramp.rows.data(), 0, 100, 3, 0);
  EXPECT_EQ(raw.calls.size(), 1u);
}

TEST(MeterManager, FeedingNeverWaitsForAManagerThatIsBusyElsewhere)
{
  // A meter whose reset parks until released: StartFeeding on another thread holds the manager.
  class TSlowMeter : public TRecordingMeter
  {
  public:
    using TRecordingMeter::TRecordingMeter;
    void Reset(bool repaint) override
    {
      // The base class counts the reset before the thread parks.
      TRecordingMeter::Reset(repaint);
      if (park)
      {
        // Tells the test that the reset is under way, then waits. StartFeeding cannot return until
        // the test releases it.
        inside.release();
        release.acquire();
      }
    }
    bool park = false;
    QSemaphore inside, release;
  };
  TAudioMeterManager manager(1);
  manager.SetMeteredStream(TAudioMeterManager::EStreamRecording, true);
  TSlowMeter meter(manager);
  manager.AddMeter(&meter);
  // Set only after the meter was added, so that a reset during adding would not park the test's
  // own thread.
  meter.park = true;
  std::thread restart([&] { manager.StartFeeding(nullptr, TAudioMeterManager::EStreamRecording, true, 0); });
  // Waits up to 20 seconds for the other thread to be inside the reset; from then on the manager
  // is known to be busy.
  ASSERT_TRUE(meter.inside.tryAcquire(1, 20000));
  TRamp const ramp(2208);
  // This must return at once with the audio dropped. If it waited for the manager, the test would
  // hang, because the release comes later on this same thread.
  manager.FeedSamples(ramp.rows.data(), 0, 2208, 3, 0);
  EXPECT_TRUE(meter.calls.empty()) << "the feed was skipped";
  // Cleared before the release. The other thread read the flag before it signalled, so the two do
  // not touch it at the same time.
  meter.park = false;
  meter.release.release();
  restart.join();
  manager.FeedSamples(ramp.rows.data(), 0, 2208, 3, 0);
  // One block, not two: the skipped frames were not kept for later.
  EXPECT_EQ(meter.calls.size(), 1u);
  manager.RemoveMeter(&meter);
}

TEST(MeterChannelList, TheLayoutNamesAndPairsTheShownChannels)
{
  struct TEntry
  {
    // A single channel has the pair number -1; the two halves of a pair share a number and differ
    // in position.
    int32_t group, pairNumber, position;
    bool isPair;
    char const* name;
  };
  struct TCase
  {
    char const* what;
    TChannelSet channels;
    std::vector<TEntry> expected;
  };
  // With three channels of the stereo type, and with six, just the first pair is listed. Mask 0x3E
  // is 0x3F without bit 0: the first channel is missing, so the second stands alone, at position 1
  // and without a pair.
  TCase const cases[] = {
      {"stereo", TChannelSet(2, 0, 0, 0), {{0, 0, 0, true, "L"}, {0, 0, 1, true, "R"}}},
      {"mono", TChannelSet(1, 0, 0, 0), {{0, -1, 0, false, "M"}}},
      {"stereo type, three channels", TChannelSet(3, 0, 1, 1), {{0, 0, 0, true, "L"}, {0, 0, 1, true, "R"}}},
      {"six channels", TChannelSet(6, 0x3F, 1, 10000), {{0, 0, 0, true, "#1"}, {0, 0, 1, true, "#2"}}},
      {"six channels without the first", TChannelSet(5, 0x3E, 1, 10000), {{0, -1, 1, false, "#2"}}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TMeterChannelList list;
    BuildChannelDisplayList(list, TSamplePattern(EFormatFloat32, c.channels, true, 44100));
    // An ASSERT, because the loop below uses the list's size to index the expected entries.
    ASSERT_EQ(list.size(), c.expected.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
      EXPECT_EQ(list[i].group, c.expected[i].group);
      EXPECT_EQ(list[i].pairNumber, c.expected[i].pairNumber);
      EXPECT_EQ(list[i].position, c.expected[i].position);
      EXPECT_EQ(list[i].isPair, c.expected[i].isPair);
      EXPECT_EQ(list[i].name, QString::fromLatin1(c.expected[i].name));
    }
    EXPECT_EQ(GroupCount(list), 1);
  }
  // Even an empty list counts as one group.
  EXPECT_EQ(GroupCount(TMeterChannelList()), 1);
}
