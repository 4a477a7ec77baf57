// The guarded 16-bit ring: allocation zeroes and guards, resizing keeps the samples and moves the end
// guard, writing never overwrites unread frames and wraps in two pieces, release clears everything.
#include "source/AudioEngine/TInt16Ring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
bool GuardAt(void const* place, char const* word)
{
  return std::memcmp(place, word, 4) == 0;
}

// Both guard words sit around the samples.
bool Guarded(TInt16Ring const& ring)
{
  int16_t const* data = ring.GetData();
  return GuardAt(reinterpret_cast<char const*>(data) - 4, "DOG[") &&
         GuardAt(data + ring.GetSampleCount(), "]DOG");
}

std::vector<int16_t> Frames(int count, int16_t first)
{
  std::vector<int16_t> frames(size_t(count) * 2);
  for (size_t k = 0; k < frames.size(); ++k)
    frames[k] = int16_t(first + int16_t(k));
  return frames;
}
} // namespace

TEST(Int16Ring, AllocateZeroesAlignsAndGuards)
{
  TInt16Ring ring;
  ASSERT_TRUE(ring.Allocate(1001));
  int16_t* const data = ring.GetData();
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(data) % 32);
  EXPECT_TRUE(GuardAt(reinterpret_cast<char*>(data) - 4, "DOG["));
  EXPECT_TRUE(GuardAt(data + 1001, "]DOG"));
  for (int k = 0; k < 1001; ++k)
    ASSERT_EQ(0, data[k]);
  // The same count keeps the block and what it holds.
  data[5] = 77;
  ASSERT_TRUE(ring.Allocate(1001));
  EXPECT_EQ(data, ring.GetData());
  EXPECT_EQ(77, ring.GetData()[5]);
  // Another count gives a fresh zeroed block.
  ASSERT_TRUE(ring.Allocate(64));
  EXPECT_EQ(0, ring.GetData()[5]);
  EXPECT_TRUE(Guarded(ring));
}

TEST(Int16Ring, ResizeKeepsTheSamplesAndMovesTheEndGuard)
{
  TInt16Ring ring;
  ASSERT_TRUE(ring.Resize(100)); // no block yet: allocates
  for (int k = 0; k < 100; ++k)
    ring.GetData()[k] = int16_t(k + 1);
  ASSERT_TRUE(ring.Resize(40));
  EXPECT_EQ(40, ring.GetSampleCount());
  EXPECT_TRUE(GuardAt(ring.GetData() + 40, "]DOG"));
  for (int k = 0; k < 40; ++k)
    ASSERT_EQ(k + 1, ring.GetData()[k]);
  ASSERT_TRUE(ring.Resize(100000));
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(ring.GetData()) % 32);
  EXPECT_TRUE(Guarded(ring));
  for (int k = 0; k < 40; ++k)
    ASSERT_EQ(k + 1, ring.GetData()[k]);
  // The samples past the shrunk end were given up: they come back as zeros.
  for (int k = 40; k < 100000; ++k)
    ASSERT_EQ(0, ring.GetData()[k]) << k;
}

TEST(Int16Ring, WriteFillsWithoutOverwritingAndWrapsInTwoPieces)
{
  int constexpr kCapacity = 441000;
  int constexpr kBlock = 15876;
  TInt16Ring ring;
  ASSERT_TRUE(ring.Setup(2, kCapacity));
  EXPECT_EQ(2 * kCapacity, ring.GetSampleCount());

  // Near the end: read nearly everything so that the write position sits 100 frames before the end.
  std::vector<int16_t> const filler = Frames(kCapacity - 100, 0);
  ASSERT_EQ(kCapacity - 100, ring.Write(filler.data(), kCapacity - 100));
  ring.Consume(kCapacity - 100);

  std::vector<int16_t> const block = Frames(kBlock, 1000);
  ASSERT_EQ(kBlock, ring.Write(block.data(), kBlock));
  EXPECT_EQ(kBlock, ring.GetFill());
  // The first piece fills the end, the second starts at frame 0.
  EXPECT_EQ(block[0], ring.GetData()[size_t(kCapacity - 100) * 2]);
  EXPECT_EQ(block[200], ring.GetData()[0]);
  int32_t run = 0;
  int16_t const* start = ring.ReadableRun(&run);
  EXPECT_EQ(100, run);
  EXPECT_EQ(block[0], start[0]);
  EXPECT_TRUE(Guarded(ring));

  // Full: only what fits is taken, and nothing once full.
  std::vector<int16_t> const more = Frames(kCapacity, 5);
  EXPECT_EQ(kCapacity - kBlock, ring.Write(more.data(), kCapacity));
  // The wrapped write went on right after the block's second piece.
  EXPECT_EQ(more[0], ring.GetData()[size_t(kBlock - 100) * 2]);
  EXPECT_EQ(block.back(), ring.GetData()[size_t(kBlock - 100) * 2 - 1]);
  EXPECT_EQ(kCapacity, ring.GetFill());
  EXPECT_EQ(0, ring.Write(more.data(), 10));
  EXPECT_EQ(block[0], ring.ReadableRun(&run)[0]) << "unread frames stay";
  EXPECT_TRUE(Guarded(ring));
}

TEST(Int16Ring, ReleaseClearsEverything)
{
  TInt16Ring ring;
  ASSERT_TRUE(ring.Setup(2, 1000));
  std::vector<int16_t> const frames = Frames(10, 1);
  ring.Write(frames.data(), 10);
  ring.Release();
  EXPECT_EQ(nullptr, ring.GetData());
  EXPECT_EQ(0, ring.GetChannels());
  EXPECT_EQ(0, ring.GetCapacity());
  EXPECT_EQ(0, ring.GetFill());
  EXPECT_EQ(0, ring.Write(frames.data(), 10));
  EXPECT_FALSE(ring.Setup(0, 10));
}
