/*
 * Checks the sample storage from the bottom up: a single guarded, aligned buffer, then an array of
 * them with its parallel table of channel pointers, then the element block and the ring buffer
 * built on that array. ExpectFramed verifies one buffer's memory layout, and ExpectArrayConsistent
 * applies it across an array and compares the pointer table with the buffers. The tests call these
 * helpers again after operations that may move or drop a block, because a stale pointer or
 * misplaced guard would show up there first. FillRamp writes recognisable values beforehand, so
 * that kept, zeroed and overwritten samples can be told apart by index.
 */
#include "AllocationHooks.h"

#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TFloatBuffer.h"
#include "source/AudioEngine/TFloatBufferArray.h"
#include "source/AudioEngine/TSampleFifo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
std::string WordAt(float const* p)
{
  // The guard shares the float storage, so its four bytes are copied out rather than read through
  // a pointer of another type. The array has no terminator, hence the explicit length of 4.
  char word[4];
  std::memcpy(word, p, 4);
  return std::string(word, 4);
}

// Alignment, the block layout and both guards; under ASan a guard outside the block fails here.
void ExpectFramed(TFloatBuffer const& b)
{
  ASSERT_NE(b.block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.data) % 32, 0u);
  // The data starts at the first multiple of 32 that leaves at least 4 bytes after the block's
  // start for the front guard. A block at 64 gives (64 + 35) & ~31 = 96, with the guard at 92; a
  // block at 92 also gives 96, with the guard exactly at the block's start.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.data),
            (reinterpret_cast<uintptr_t>(b.block) + 35) & ~uintptr_t(31));
  EXPECT_EQ(WordAt(b.data - 1), "DOG[");
  EXPECT_EQ(WordAt(b.data + b.frames), "]DOG");
}

// The pointer table must mirror the buffers one to one. A channel without a block is still
// compared, but its framing is skipped because there are no guards to read.
void ExpectArrayConsistent(TFloatBufferArray const& a)
{
  // A fatal assertion, since the loop below indexes channels by the size of buffers.
  ASSERT_EQ(a.buffers.size(), a.channels.size());
  for (size_t i = 0; i < a.buffers.size(); ++i)
  {
    EXPECT_EQ(a.channels[i], a.buffers[i].data) << "channel " << i;
    if (a.buffers[i].block)
      ExpectFramed(a.buffers[i]);
  }
}

// The values used are whole numbers small enough for a float to hold exactly, so the tests can
// compare them with EXPECT_EQ.
void FillRamp(float* p, int n, float start)
{
  for (int i = 0; i < n; ++i)
    p[i] = start + static_cast<float>(i);
}
} // namespace

TEST(FloatBufferTest, AllocateZeroesFramesAndKeepsAnUnchangedBuffer)
{
  TFloatBuffer b;
  float* p = b.Allocate(100);
  ExpectFramed(b);
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(p[i], 0.0f);
  FillRamp(p, 100, 1.0f);
  // Asking for the count already held returns the same pointer and leaves the ramp alone: p[99] is
  // still 1 + 99 = 100.
  EXPECT_EQ(b.Allocate(100), p);
  EXPECT_EQ(p[99], 100.0f);
  // A different count discards the contents even when it is smaller, so data[0] goes from 1 to 0.
  // Resize is the call that keeps samples.
  b.Allocate(50);
  ExpectFramed(b);
  EXPECT_EQ(b.frames, 50);
  EXPECT_EQ(b.data[0], 0.0f);
}

TEST(FloatBufferTest, ShrinkKeepsTheBlockAndGrowingBackZeroesTheTail)
{
  TFloatBuffer b;
  float* p = b.Resize(100);
  FillRamp(p, 100, 1.0f);
  void* const block = b.block;
  EXPECT_EQ(b.Resize(60), p);
  EXPECT_EQ(b.block, block);
  EXPECT_EQ(b.frames, 60);
  // The rear guard follows the frame count, not the block size, so shrinking writes it over the
  // sample at index 60.
  EXPECT_EQ(WordAt(p + 60), "]DOG");
  ExpectFramed(b);

  p = b.Resize(100);
  ExpectFramed(b);
  for (int i = 0; i < 60; ++i)
    ASSERT_EQ(p[i], static_cast<float>(i + 1)) << i;
  // Index 60 held the guard and 61 to 99 still held old ramp values, so growing within the block
  // has to clear the whole regained range.
  for (int i = 60; i < 100; ++i)
    ASSERT_EQ(p[i], 0.0f) << i;

  // Growing far enough to move the block keeps the samples in order at the new data.
  p = b.Resize(100000);
  ExpectFramed(b);
  EXPECT_EQ(p[59], 60.0f);
  EXPECT_EQ(p[99999], 0.0f);
}

TEST(FloatBufferTest, CopiesOwnTheirBlocksAndReleaseEmpties)
{
  TFloatBuffer a;
  FillRamp(a.Allocate(10), 10, 5.0f);
  TFloatBuffer b(a);
  ExpectFramed(b);
  EXPECT_NE(b.block, a.block);
  EXPECT_EQ(b.data[9], 14.0f);
  TFloatBuffer c;
  c = a;
  EXPECT_NE(c.block, a.block);
  EXPECT_EQ(c.data[0], 5.0f);
  a.Release();
  EXPECT_EQ(a.block, nullptr);
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(a.frames, 0);
  // Assigning from an empty buffer must drop the block that c already owns, not merely skip the
  // copy.
  c = a;
  EXPECT_EQ(c.block, nullptr);
}

// Every way a buffer gives up its block zeroes the samples first, so no audio lingers in freed
// memory. Seen through the sanitizer's free hook, which runs while the block is still readable.
TEST(FloatBufferTest, SamplesAreZeroedBeforeTheBlockIsFreed)
{
  if (!MallocHooksAvailable())
    GTEST_SKIP() << "needs the sanitizer's free hook";
  struct TCase
  {
    char const* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*release)(TFloatBufferArray&);
  };
  TCase const cases[] = {
      {"dropped channel", [](TFloatBufferArray& a) { a.Resize(1, 16, false); }},
      {"set channel count", [](TFloatBufferArray& a) { a.SetChannelCount(1); }},
      {"allocate to another count", [](TFloatBufferArray& a) { a.buffers[1].Allocate(8); }},
      {"clear", [](TFloatBufferArray& a) { a.Clear(); }},
  };
  for (TCase const& c : cases)
  {
    TFloatBufferArray a;
    a.Resize(2, 16, false);
    FillRamp(a.channels[1], 16, 1.0f);
    // Registered before the release, while buffers[1] still exists to supply its addresses. The
    // watched range is the 16 samples, 64 bytes, without the guards.
    WatchFreeOf(a.buffers[1].block, a.buffers[1].data, 16 * sizeof(float));
    c.release(a);
    // Read while the array is still in scope, so a free done by its destructor cannot satisfy the
    // check.
    EXPECT_EQ(WatchedFreeResult(), 1) << c.name;
  }
}

TEST(FloatBufferArrayTest, FirstResizeIsZeroedWhateverTheFlagAndLaterOnesKeepSamples)
{
  TFloatBufferArray a;
  a.Resize(3, 64, false);
  EXPECT_EQ(a.GetChannelCount(), 3);
  ExpectArrayConsistent(a);
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 64; ++i)
      ASSERT_EQ(a.channels[c][i], 0.0f);
  for (int c = 0; c < 3; ++c)
    FillRamp(a.channels[c], 64, static_cast<float>(100 * c));

  a.Resize(4, 80, false);
  ExpectArrayConsistent(a);
  // Channel 2 was filled from 200, so its last old frame is 200 + 63 = 263. Frame 64 and the whole
  // of channel 3 are new and start at zero.
  EXPECT_EQ(a.channels[2][63], 263.0f);
  EXPECT_EQ(a.channels[2][64], 0.0f);
  EXPECT_EQ(a.channels[3][0], 0.0f);
  EXPECT_EQ(a.buffers[3].frames, 80);

  // With the flag set, surviving channels are zeroed too: channel 1 held 105 at frame 5.
  a.Resize(2, 80, true);
  ExpectArrayConsistent(a);
  EXPECT_EQ(a.GetChannelCount(), 2);
  EXPECT_EQ(a.channels[1][5], 0.0f);
}

TEST(FloatBufferArrayTest, ResizeFramesAndSetChannelCountKeepTheInvariant)
{
  TFloatBufferArray a;
  a.SetChannelCount(2);
  // Nothing held before: the new channels stay empty.
  ExpectArrayConsistent(a);
  EXPECT_EQ(a.buffers[0].block, nullptr);
  a.ResizeFrames(32, false);
  ExpectArrayConsistent(a);
  EXPECT_EQ(a.buffers[1].frames, 32);
  FillRamp(a.channels[0], 32, 1.0f);

  // Added channels take the frame count the array already holds, here 32, and start zeroed, while
  // channel 0 keeps its ramp.
  a.SetChannelCount(5);
  ExpectArrayConsistent(a);
  EXPECT_EQ(a.buffers[4].frames, 32);
  EXPECT_EQ(a.channels[4][31], 0.0f);
  EXPECT_EQ(a.channels[0][31], 32.0f);

  a.ResizeFrames(16, false);
  ExpectArrayConsistent(a);
  a.SetChannelCount(1);
  ExpectArrayConsistent(a);
  EXPECT_EQ(a.channels[0][15], 16.0f);
  a.Clear();
  // A cleared array hands out a null table, not a pointer to an empty one.
  EXPECT_EQ(a.GetChannels(), nullptr);
}

TEST(ElementBuffersTest, ConstructionCountsFactorsAndPointers)
{
  TElementBuffers block(48000, 1024, 8, TElementBuffers::EInPlace);
  EXPECT_EQ(block.sampleRate, 48000);
  EXPECT_EQ(block.frames, 1024);
  EXPECT_EQ(block.inFrames, 1024);
  EXPECT_EQ(block.frameCapacity, 1024);
  EXPECT_EQ(block.inChannels, 8);
  EXPECT_EQ(block.outChannels, 8);
  for (float f : block.channelFactors)
    EXPECT_EQ(f, 1.0f);
  // inPtrs is a borrowed view of the array's table, so it has to equal what GetChannels returns
  // now. Without separate output, outPtrs stays null.
  EXPECT_EQ(block.inPtrs, block.inBuffers.GetChannels());
  EXPECT_EQ(block.outPtrs, nullptr);
  ExpectArrayConsistent(block.inBuffers);
  EXPECT_EQ(block.inPtrs[7][1023], 0.0f);

  TElementBuffers separate(44100, 16, 2, TElementBuffers::ESeparateOutput);
  EXPECT_EQ(separate.outPtrs, separate.outBuffers.GetChannels());
  EXPECT_EQ(separate.outBuffers.GetChannelCount(), 2);

  TElementBuffers none(44100, 16, 2, TElementBuffers::ENoBuffers);
  EXPECT_EQ(none.inPtrs, nullptr);
  // With no buffers to grow, Resize reports failure and leaves the capacity at 16.
  EXPECT_FALSE(none.Resize(32, 2));
  EXPECT_EQ(none.frameCapacity, 16);
}

TEST(ElementBuffersTest, SetFrameCountStopsAtTheCapacity)
{
  TElementBuffers block(44100, 2048, 2, TElementBuffers::EInPlace);
  EXPECT_TRUE(block.SetFrameCount(2048));
  EXPECT_EQ(block.frames, 2048);
  // One frame over the capacity is refused outright, not clamped, and the earlier count stays in
  // force.
  EXPECT_FALSE(block.SetFrameCount(2049));
  EXPECT_EQ(block.frames, 2048);
  EXPECT_TRUE(block.SetFrameCount(100));
  EXPECT_EQ(block.frames, 100);
  EXPECT_EQ(block.inFrames, 100);
}

TEST(ElementBuffersTest, ResizeNeverLowersTheChannelCount)
{
  TElementBuffers block(44100, 64, 4, TElementBuffers::EInPlace);
  FillRamp(block.inPtrs[0], 64, 1.0f);
  // The two arguments act independently: capacity grows to 128 while the request for 2 channels
  // leaves all 4 in place. The current frame count stays 64, since Resize raises room, not
  // content.
  EXPECT_TRUE(block.Resize(128, 2));
  EXPECT_EQ(block.inChannels, 4);
  EXPECT_EQ(block.outChannels, 4);
  EXPECT_EQ(block.frameCapacity, 128);
  EXPECT_EQ(block.frames, 64);
  // Resizing may move the table, so a cached inPtrs would dangle unless it is fetched again.
  EXPECT_EQ(block.inPtrs, block.inBuffers.GetChannels());
  ExpectArrayConsistent(block.inBuffers);
  EXPECT_EQ(block.inBuffers.buffers[3].frames, 128);
  EXPECT_EQ(block.inPtrs[0][63], 64.0f);
  EXPECT_EQ(block.inPtrs[0][64], 0.0f);

  EXPECT_TRUE(block.Resize(128, 6));
  EXPECT_EQ(block.inChannels, 6);
  ExpectArrayConsistent(block.inBuffers);
  EXPECT_EQ(block.inBuffers.buffers[5].frames, 128);
}

TEST(SampleFifoTest, RingBufferCopyWrapsAndOverwrites)
{
  TSampleFifo ring;
  ring.channelCount = 2;
  ring.capacity = 1024;
  ring.storage.Resize(2, 1024, true);
  // The ring borrows its channel table from storage, so this must follow the Resize.
  ring.channels = ring.storage.GetChannels();

  TFloatBufferArray source;
  source.Resize(2, 1500, true);
  FillRamp(source.channels[0], 1500, 0.0f);
  FillRamp(source.channels[1], 1500, 10000.0f);

  // first counts the frames held and stops at 1024; second is the next write slot, 1500 - 1024 =
  // 476.
  EXPECT_EQ(RingBufferCopy(ring, source.GetChannels(), 0, 1500, true), 1500);
  EXPECT_EQ(ring.first, 1024);
  EXPECT_EQ(ring.second, 1500 - 1024);
  // The newest frame sits just before the write position, the oldest at it.
  EXPECT_EQ(ring.channels[0][ring.second - 1], 1499.0f);
  EXPECT_EQ(ring.channels[0][ring.second], 1500.0f - 1024.0f);
  // Slot 0 was written twice, last by source frame 1024, which is 10000 + 1024 in channel 1.
  EXPECT_EQ(ring.channels[1][0], 11024.0f);

  // Without overwrite a full ring takes nothing; a partly filled one only its free room.
  EXPECT_EQ(RingBufferCopy(ring, source.GetChannels(), 0, 10, false), 0);
  // Pretending 1000 frames are held leaves room for 24 of the 50 offered. The copy starts at
  // source frame 100 and at the unchanged write slot 476.
  ring.first = 1000;
  EXPECT_EQ(RingBufferCopy(ring, source.GetChannels(), 100, 50, false), 24);
  EXPECT_EQ(ring.first, 1024);
  EXPECT_EQ(ring.channels[0][476], 100.0f);
}
