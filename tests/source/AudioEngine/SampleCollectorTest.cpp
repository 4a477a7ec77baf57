// The sample collector on a test document whose every sample is its own position: what a walk of the
// play list delivers shows exactly which frames were read.
#include "source/AudioEngine/TSampleCollector.h"
#include "source/documents/base/TPlayRegion.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace
{
// Checks a sample collector's walk over ranges, loops and stop points by giving it a document in
// which each frame's value is its own position, so the delivered samples spell out the route
// taken. A test edits the collector's range list or lets SetRange or BuildRanges fill it, then
// reads block after block through TReader and compares the result with a list of expected
// positions. After direct edits of the list a Seek comes before the reading; SetRange and
// BuildRanges leave the walk ready to read.
class TPositionDocument : public TSampleReadSource
{
public:
  std::recursive_mutex& GetReadMutex() override { return mutex; }
  uint64_t GetChannelMask() const override { return 3; }
  int64_t GetPlayableLength() override { return playableLength; }
  TSampleReadAgent* CreateReadAgent(uint64_t, int count, TSampleReadOptions const&) override
  {
    return new TSampleReadAgent(count);
  }
  // Each channel gets the same ramp, and the values compare exactly because a float holds the
  // small integers used here without rounding. The full count comes back even beyond
  // playableLength, so a walk that ends does so because of the range list and not because of a
  // short read here.
  int ReadThroughAgent(TSampleReadAgent* agent, float** buffers, int offset, int64_t position, int frames,
                       bool, TSampleReadOptions const&, bool, int, bool) override
  {
    if (throwOnRead)
      throw std::runtime_error("read failure");
    ++reads;
    for (int c = 0; c < agent->GetChannelCount(); ++c)
    {
      for (int i = 0; i < frames; ++i)
        buffers[c][offset + i] = float(position + i);
    }
    return frames;
  }

  std::recursive_mutex mutex;
  int reads = 0;
  bool throwOnRead = false;
  // -1 means the length is unknown, which BuildRanges answers with an open-ended slot.
  int64_t playableLength = -1;
};

struct TReader
{
  TReader() : collector(false, &document, 262417, 3, {}) {}

  // One block of n frames: the frames read and the first channel's samples (the zeros included).
  int Read(int n, std::vector<float>* samples, TReadPositionHistory* history = nullptr)
  {
    // -1 is no position that the tests read, so a 0 found later was written during the read and is
    // not left over from the setup.
    std::vector<float> left(size_t(n), -1.0f), right(size_t(n), -1.0f);
    float* channels[2] = {left.data(), right.data()};
    int const read = collector.ReadSamples(channels, 0, n, history, false, false, 0, false, nullptr);
    if (samples)
      *samples = left;
    return read;
  }

  // Everything the walk delivers, in blocks of n.
  std::vector<float> ReadAll(int n)
  {
    std::vector<float> all;
    // The limit of 1000 blocks keeps a walk that never ends from hanging the test.
    for (int guard = 0; guard < 1000; ++guard)
    {
      std::vector<float> block;
      int const read = Read(n, &block);
      all.insert(all.end(), block.begin(), block.begin() + read);
      // A short block marks the end of the walk. When the length is a multiple of n, one further
      // block is needed that gives 0: 40 frames in blocks of 8 take five full blocks and an empty
      // one.
      if (read < n)
        break;
    }
    return all;
  }

  TSampleRangeList& List() { return collector.GetRangeList(); }

  // The collector is built with the document's address, so the document must stay declared first:
  // it is then constructed before the collector and destroyed after it.
  TPositionDocument document;
  TSampleCollector collector;
};

// Ranges are half-open and are joined in the given order, overlaps included: {{0, 10}, {5, 10}}
// gives 0 to 9 and then 5 to 9.
std::vector<float> Frames(std::initializer_list<std::pair<int, int>> ranges)
{
  std::vector<float> v;
  for (auto const& r : ranges)
  {
    for (int i = r.first; i < r.second; ++i)
      v.push_back(float(i));
  }
  return v;
}
} // namespace

TEST(SampleCollector, OneRangeInBlocksOf64EndsWithSilence)
{
  TReader r;
  r.List().Append(0, 100);
  r.List().Seek(0, true, true);
  std::vector<float> block;
  EXPECT_EQ(64, r.Read(64, &block));
  EXPECT_EQ(63.0f, block[63]);
  EXPECT_EQ(36, r.Read(64, &block));
  EXPECT_EQ(99.0f, block[35]);
  for (int i = 36; i < 64; ++i)
    ASSERT_EQ(0.0f, block[size_t(i)]);
  // A walk that has ended stays ended: the next block counts 0 frames and is still filled with
  // zeros over its whole length.
  EXPECT_EQ(0, r.Read(64, &block));
  EXPECT_EQ(std::vector<float>(64, 0.0f), block);
}

TEST(SampleCollector, LoopEntryRepeatsItsRangeCountTimesAndSeekWithResetPlaysItAgain)
{
  TReader r;
  r.List().Append(0, 10);
  r.List().Append(20, 30);
  // The arguments are the target, the loop point and the number of repetitions. On reaching 10 the
  // walk goes back to 5 twice, so 5 to 9 is heard three times in all, and the loop takes a slot of
  // its own between the two ranges.
  ASSERT_TRUE(r.List().InsertLoop(5, 10, 2));
  ASSERT_EQ(3u, r.List().GetSlots().size());
  r.List().Seek(0, true, true);
  std::vector<float> const expected = Frames({{0, 10}, {5, 10}, {5, 10}, {20, 30}});
  EXPECT_EQ(expected, r.ReadAll(7));
  // The first walk has used up both repetitions; this seek has to restore them, or the second walk
  // would give 20 frames and not 30. Blocks of 7 split the ranges and jumps, while one block of 64
  // takes them all at once.
  r.List().Seek(0, true, true);
  EXPECT_EQ(expected, r.ReadAll(64));
}

TEST(SampleCollector, StopPointEndsTheWalkEvenWithSlotsAfterIt)
{
  TReader r;
  r.List().Append(0, 10);
  r.List().Append(20, 30);
  // The stop point lies inside the first range, so 6 frames are left, read as 4 and then 2.
  r.List().EndAt(6);
  r.List().Seek(0, true, true);
  EXPECT_EQ(Frames({{0, 6}}), r.ReadAll(4));
}

TEST(SampleCollector, SeekBetweenRanges)
{
  TReader r;
  r.List().Append(0, 10);
  r.List().Append(20, 30);
  // Position 15 lies in the gap between the ranges. With the second argument true the seek falls
  // back to the start of the range before it, with false it goes on to the start of the next one;
  // a position inside a range, such as 25, is kept.
  EXPECT_EQ(0, r.List().Seek(15, true, false));
  EXPECT_EQ(20, r.List().Seek(15, false, false));
  EXPECT_EQ(25, r.List().Seek(25, true, false));
}

TEST(SampleCollector, SetRangeWithoutFlagsReadsFromItsStart)
{
  TReader r;
  // The result is the length of the range, 300 - 100 = 200. The same range gives -1 once the last
  // argument is down to 100, the range's own start.
  EXPECT_EQ(200, r.collector.SetRange(100, 300, false, false, 1000));
  EXPECT_EQ(Frames({{100, 300}}), r.ReadAll(64));
  TReader looped;
  EXPECT_EQ(200, looped.collector.SetRange(100, 300, true, false, 1000));
  EXPECT_EQ(-1, looped.collector.SetRange(100, 300, true, false, 100));
}

TEST(SampleCollector, InsertLoopOutsideEveryRange)
{
  TReader r;
  r.List().Append(0, 10);
  r.List().Append(20, 30);
  // The loop point lies in no range and the target is at the end of the range before it.
  EXPECT_FALSE(r.List().InsertLoop(10, 15, 1));
  EXPECT_EQ(2u, r.List().GetSlots().size());
  // At the end of the last range, back to the start of the first: the whole list once more.
  EXPECT_TRUE(r.List().InsertLoop(0, 30, 1));
  r.List().Seek(0, true, true);
  EXPECT_EQ(Frames({{0, 10}, {20, 30}, {0, 10}, {20, 30}}), r.ReadAll(8));
}

TEST(SampleCollector, CropKeepsOnlyTheGivenPart)
{
  TReader r;
  r.List().Append(0, 10);
  r.List().Append(20, 30);
  // The crop cuts the head of the first range and the tail of the second but leaves the gap
  // between them, so 5 + 5 frames remain.
  r.List().Crop(5, 25);
  r.List().Seek(5, true, true);
  EXPECT_EQ(Frames({{5, 10}, {20, 25}}), r.ReadAll(16));
}

TEST(SampleCollector, HistoryRecordsOnlyJumps)
{
  TReader r;
  r.List().Append(0, 100);
  r.List().Append(500, 600);
  r.List().Seek(0, true, true);
  TReadPositionHistory history(8);
  // Eight blocks of 25 cover both ranges exactly. Blocks that continue where the last one stopped
  // add no entry; the second entry comes with the jump from 100 to 500, and its total is the 100
  // frames delivered before it.
  for (int i = 0; i < 8; ++i)
    r.Read(25, nullptr, &history);
  ASSERT_EQ(2, history.filled);
  EXPECT_EQ(0, history.entries[0].position);
  EXPECT_EQ(0, history.entries[0].total);
  EXPECT_EQ(500, history.entries[1].position);
  EXPECT_EQ(100, history.entries[1].total);
}

TEST(SampleCollector, ReadFailureGivesMinusOneAndOpenEndReadsOn)
{
  TReader r;
  r.List().Append(0, 10);
  // The last slot loses its end at 10, which is why the first block below is full with 64 frames.
  r.List().OpenEnd();
  EXPECT_EQ(TSampleRangeList::kOpenEnd, r.List().GetSlots().back().end);
  r.List().Seek(0, true, true);
  EXPECT_EQ(64, r.Read(64, nullptr));
  r.document.throwOnRead = true;
  // The document's exception must not leave ReadSamples: it arrives here as the return value -1,
  // distinct from the 0 of a finished walk.
  EXPECT_EQ(-1, r.Read(64, nullptr));
}

TEST(SampleCollector, BuildRangesPlaysARegionWithoutAnEndOnToTheDocumentsEnd)
{
  struct Case
  {
    char const* name;
    int mode;
    int subMode;
    int64_t start;
    int64_t end;
    int64_t length;
    int64_t first; // of the frames played; -1 none
    int64_t last;  // exclusive
    // Endless is the default, yet the rows with sub-modes 0, 1 and 3 still play once: there the
    // loop count has no effect.
    int32_t loops = TPlayRangeRequest::kEndlessLoops;
  };
  // The position handed to the builder is 1000.
  Case const cases[] = {
      {"from the position", 1, 1, 300, 0, 1500, 1000, 1500},
      {"from the region's start", 0, 1, 1200, 0, 1500, 1200, 1500},
      {"from the document's start", 2, 1, 1200, 0, 1500, 0, 1500},
      {"an explicit range", 0, 0, 200, 300, 1500, 200, 300},
      {"an explicit range with flags 1 plays the same", 0, 1, 200, 300, 1500, 200, 300},
      {"a start past the end", 0, 1, 2000, 0, 1500, 0, 1500},
      {"a whole-document loop without repetitions plays once", 0, 5, 1200, 0, 1500, 1200, 1500, 0},
      {"an empty document", 1, 1, 0, 0, 0, -1, -1},
      {"without a selection the position and the end stay", 3, 3, 0, 0, 1500, 1000, 1500},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TReader r;
    r.document.playableLength = c.length;
    TPlayRangeRequest region;
    region.mode = c.mode;
    region.subMode = c.subMode;
    region.start = c.start;
    region.end = c.end;
    region.loopCount = c.loops;
    int64_t const position =
        TSampleCollector::BuildRanges(&r.collector, region, 1000, -1, -1, false, 0, true, true);
    // With nothing to play the list must stay empty, and the returned position is not checked.
    if (c.first < 0)
    {
      EXPECT_TRUE(r.List().GetSlots().empty());
      EXPECT_TRUE(r.ReadAll(64).empty());
      continue;
    }
    EXPECT_EQ(c.first, position);
    EXPECT_EQ(Frames({{int(c.first), int(c.last)}}), r.ReadAll(64));
    EXPECT_EQ(0, r.Read(64, nullptr)) << "the walk ends at the end";
  }

  // Sub-mode 8 loops the explicit range: the loop count is the repetitions after the first pass.
  struct LoopCase
  {
    char const* name;
    int64_t start;
    int64_t end;
    int32_t loopCount;
    int passes; // -1: endless
  };
  LoopCase const loops[] = {
      {"three passes", 200, 300, 2, 3},
      {"one repetition from the document's start", 0, 150, 1, 2},
      {"no repetition", 200, 300, 0, 1},
      {"endless", 1400, 1500, TPlayRangeRequest::kEndlessLoops, -1},
  };
  for (LoopCase const& c : loops)
  {
    SCOPED_TRACE(c.name);
    TReader r;
    r.document.playableLength = 1500;
    TPlayRangeRequest region;
    region.mode = 0;
    region.subMode = 8;
    region.start = c.start;
    region.end = c.end;
    region.loopCount = c.loopCount;
    EXPECT_EQ(c.start,
              TSampleCollector::BuildRanges(&r.collector, region, 1000, -1, -1, false, 0, true, true));
    int const length = int(c.end - c.start);
    if (c.passes < 0)
    {
      // Blocks that do not divide the range: each pass still starts exactly at the range's start.
      std::vector<float> played;
      // 40 blocks of 37 make 1480 frames, so the range of 100 is entered anew 14 times, each time
      // in the middle of a block.
      for (int block = 0; block < 40; ++block)
      {
        std::vector<float> samples;
        ASSERT_EQ(37, r.Read(37, &samples));
        played.insert(played.end(), samples.begin(), samples.end());
      }
      for (size_t k = 0; k < played.size(); ++k)
        ASSERT_EQ(float(c.start + int64_t(k) % length), played[k]) << "frame " << k;
      continue;
    }
    std::vector<float> expected;
    for (int pass = 0; pass < c.passes; ++pass)
      for (int64_t f = c.start; f < c.end; ++f)
        expected.push_back(float(f));
    EXPECT_EQ(expected, r.ReadAll(37));
    EXPECT_EQ(0, r.Read(64, nullptr)) << "the walk ends after the last pass";
  }

  // A source that cannot tell its length plays on until stopped.
  TReader r;
  TPlayRangeRequest region;
  region.mode = 1;
  // playableLength is still -1 here. Only the slot is checked, since reading this walk to its end
  // would never finish by itself.
  EXPECT_EQ(1000, TSampleCollector::BuildRanges(&r.collector, region, 1000, -1, -1, false, 0, true, true));
  ASSERT_EQ(1u, r.List().GetSlots().size());
  EXPECT_EQ(TSampleRangeList::kOpenEnd, r.List().GetSlots()[0].end);
}
