// Changing a FIFO's capacity keeps its contents: from the start of storage, or the unread part of
// the ring in order (the newest or the oldest frames when it shrinks). Reading the ring in order,
// peeking and clearing; the channel view over another owner's channels.
#include "source/AudioEngine/TSampleFifo.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A ring of capacity 8 holding 0 .. written - 1 in order: with 12 written the unread part is 4 .. 11.
TSampleFifo WrappedRing(int written = 12, int consumed = 0)
{
  TSampleFifo ring;
  ring.channelCount = 1;
  ring.capacity = 8;
  ring.storage.Resize(1, 8, true);
  ring.channels = ring.storage.GetChannels();
  std::vector<float> ramp(static_cast<size_t>(written));
  for (int k = 0; k < written; ++k)
    ramp[static_cast<size_t>(k)] = static_cast<float>(k);
  float const* source[] = {ramp.data()};
  RingBufferCopy(ring, source, 0, written, true);
  ring.first -= consumed;
  return ring;
}

std::vector<float> Frames(TSampleFifo const& fifo, int n)
{
  return std::vector<float>(fifo.channels[0], fifo.channels[0] + n);
}
} // namespace

TEST(SampleFifoTest, ResizeKeepsTheContents)
{
  struct Case
  {
    int capacity;
    int mode;
    std::vector<float> kept;
    int fill;
    int write;
  } const cases[] = {{16, 2, {4, 5, 6, 7, 8, 9, 10, 11}, 8, 8},
                     {3, 1, {9, 10, 11}, 3, 0},
                     {3, 2, {4, 5, 6}, 3, 0},
                     {12, 0, {8, 9, 10, 11, 4, 5, 6, 7, 0, 0, 0, 0}, 8, 4}};
  for (Case const& c : cases)
  {
    TSampleFifo ring = WrappedRing();
    ASSERT_TRUE(ring.Resize(c.capacity, c.mode));
    EXPECT_EQ(ring.capacity, c.capacity);
    EXPECT_EQ(Frames(ring, static_cast<int>(c.kept.size())), c.kept) << c.capacity << " " << c.mode;
    EXPECT_EQ(ring.first, c.fill);
    EXPECT_EQ(ring.second, c.write);
  }
  TSampleFifo ring = WrappedRing();
  EXPECT_FALSE(ring.Resize(-1, 0));
  EXPECT_FALSE(ring.Resize(8, 3));
  EXPECT_EQ(ring.capacity, 8);
}

TEST(SampleFifoTest, ResizeEdges)
{
  {
    // The same capacity keeps the storage and both counters, even in ring mode.
    TSampleFifo ring = WrappedRing();
    float const* before = ring.channels[0];
    ASSERT_TRUE(ring.Resize(8, 2));
    EXPECT_EQ(before, ring.channels[0]);
    EXPECT_EQ(8, ring.first);
    EXPECT_EQ(4, ring.second);
  }
  {
    // Three frames across the wrap point: 7 at the end of storage, 8 and 9 at its start.
    TSampleFifo wrapped = WrappedRing(10, 5);
    ASSERT_EQ(3, wrapped.first);
    ASSERT_EQ(2, wrapped.second);
    ASSERT_TRUE(wrapped.Resize(16, 2));
    EXPECT_EQ(Frames(wrapped, 3), (std::vector<float>{7, 8, 9}));
    EXPECT_EQ(3, wrapped.first);
    EXPECT_EQ(3, wrapped.second);
  }
  {
    // A capacity equal to the frames held fills it: the write position is 0.
    TSampleFifo ring = WrappedRing(10, 5);
    ASSERT_TRUE(ring.Resize(3, 2));
    EXPECT_EQ(Frames(ring, 3), (std::vector<float>{7, 8, 9}));
    EXPECT_EQ(3, ring.first);
    EXPECT_EQ(0, ring.second);
  }
}

TEST(SampleFifoTest, ReadsTheOldestFramesInOrder)
{
  struct Case
  {
    int wanted;
    bool clear, consume;
    std::vector<float> read;
    int fill, write;
  } const cases[] = {
      // Across the wrap point in two runs, into the destination's offset.
      {8, false, true, {4, 5, 6, 7, 8, 9, 10, 11}, 0, 0},
      {3, false, true, {4, 5, 6}, 5, 4},
      // A peek leaves both counters.
      {6, false, false, {4, 5, 6, 7, 8, 9}, 8, 4},
      {20, true, false, {4, 5, 6, 7, 8, 9, 10, 11}, 8, 4},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.wanted);
    TSampleFifo ring = WrappedRing();
    std::vector<float> out(12, -1.0f);
    float* destination[] = {out.data()};
    EXPECT_EQ(static_cast<int>(c.read.size()), ring.Read(destination, 2, c.wanted, c.clear, c.consume));
    EXPECT_EQ(std::vector<float>(out.begin() + 2, out.begin() + 2 + static_cast<long>(c.read.size())),
              c.read);
    EXPECT_EQ(-1.0f, out[1]);
    EXPECT_EQ(c.fill, ring.first);
    EXPECT_EQ(c.write, ring.second);
    if (c.clear)
    {
      EXPECT_EQ(Frames(ring, 8), std::vector<float>(8, 0.0f));
    }
  }
  // An empty ring gives nothing and copies nothing.
  TSampleFifo ring = WrappedRing(4, 4);
  std::vector<float> out(4, -1.0f);
  float* destination[] = {out.data()};
  EXPECT_EQ(0, ring.Read(destination, 0, 4, false, true));
  EXPECT_EQ(std::vector<float>(4, -1.0f), out);
  EXPECT_EQ(0, TSampleFifo().Read(destination, 0, 4, true, true));
}

TEST(ChannelView, PointsIntoTheSourceAtTheOffset)
{
  std::vector<float> left(10), right(10);
  float* source[] = {left.data(), right.data()};
  TChannelView const view(source, 3, 2, 7);
  EXPECT_EQ(2, view.channelCount);
  EXPECT_EQ(7, view.frameCount);
  EXPECT_EQ((std::vector<float*>{left.data() + 3, right.data() + 3}), view.channels);
  TChannelView const absent(nullptr, 3, 3, 5);
  EXPECT_EQ(std::vector<float*>(3, nullptr), absent.channels);
  EXPECT_TRUE(TChannelView().channels.empty());
}
