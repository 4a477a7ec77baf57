// Changing a FIFO's capacity keeps its contents: from the start of storage, or the unread part of
// the ring in order (the newest or the oldest frames when it shrinks).
#include "source/AudioEngine/TSampleFifo.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A ring of capacity 8 holding 0 .. 11 written in order: the unread part is 4 .. 11.
TSampleFifo WrappedRing()
{
  TSampleFifo ring;
  ring.channelCount = 1;
  ring.capacity = 8;
  ring.storage.Resize(1, 8, true);
  ring.channels = ring.storage.GetChannels();
  std::vector<float> ramp(12);
  for (int k = 0; k < 12; ++k)
    ramp[static_cast<size_t>(k)] = static_cast<float>(k);
  float const* source[] = {ramp.data()};
  RingBufferCopy(ring, source, 0, 12, true);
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
