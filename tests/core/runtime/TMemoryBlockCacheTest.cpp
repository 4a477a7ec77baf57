/*
 * Pins how page-aligned blocks are rounded to size classes, kept after Free and handed out again,
 * first on local caches and then on the global one that threads share. The third argument of Alloc
 * steers the outcome: 0 falls back to fresh memory when no block is cached, while -1 gives a block
 * just when more than half of those counted in its class lie cached. The order of Alloc and Free
 * calls therefore decides what later calls return.
 */
#include "core/runtime/TMemoryBlockCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace
{
bool IsPageAligned(void const* p)
{
  // The mask keeps the low 12 bits: 0x2000 gives 0, 0x2010 gives 16 and fails.
  return (reinterpret_cast<uintptr_t>(p) & 4095) == 0;
}
} // namespace

TEST(TMemoryBlockCache, SizeClasses)
{
  struct Case
  {
    int request, size;
  };
  // Requests round up to a power of two between 4096 and 524288, so 300000 gives 524288. Past that
  // the size stays as asked: 524289 comes back unchanged.
  Case const cases[] = {{0, 4096},          {1, 4096},         {4096, 4096},     {4097, 8192},
                        {5000, 8192},       {32769, 65536},    {262144, 262144}, {300000, 524288},
                        {524288, 524288},   {524289, 524289},  {600000, 600000}, {4194303, 4194303},
                        {4194304, 4194304}, {4194305, 4194305}};
  TMemoryBlockCache cache;
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.request);
    TMemoryBlock block = cache.Alloc(c.request, ECanThrow, 0);
    ASSERT_NE(block.data, nullptr);
    EXPECT_EQ(block.size, c.size);
    EXPECT_TRUE(IsPageAligned(block.data));
    block.data[block.size - 1] = 1; // the whole size is usable
    cache.Free(block);
    EXPECT_EQ(block.data, nullptr);
    EXPECT_EQ(block.size, 0);
  }
}

TEST(TMemoryBlockCache, RecyclesLastFreedFirst)
{
  TMemoryBlockCache cache;
  TMemoryBlock a = cache.Alloc(5000, ECanThrow, 0);
  TMemoryBlock b = cache.Alloc(8000, ECanThrow, 0);
  // The addresses are saved now because Free clears the block it is given. 5000, 8000, 6000 and
  // 8192 bytes all round to 8192, so the four requests share one set of cached blocks.
  char* const addrA = a.data;
  char* const addrB = b.data;
  cache.Free(a);
  cache.Free(b);

  TMemoryBlock c = cache.Alloc(6000, ECanThrow, 0);
  EXPECT_EQ(c.data, addrB);
  TMemoryBlock d = cache.Alloc(8192, ECanThrow, 0);
  EXPECT_EQ(d.data, addrA);
  EXPECT_EQ(cache.Alloc(8192, ECanThrow, -1).data, nullptr); // both taken again: none cached
  cache.Free(c);
  cache.Free(d);
}

// Blocks between the two largest classes are counted in the last class but never cached;
// only an exact 4 MiB block is.
TEST(TMemoryBlockCache, LargeBlocks)
{
  TMemoryBlockCache cache;
  // Freeing this block does not uncount it, so together with the 4 MiB block the class counts 2.
  TMemoryBlock mid = cache.Alloc(600000, ECanThrow, 0);
  cache.Free(mid);
  EXPECT_EQ(cache.Alloc(600000, ECanThrow, -1).data, nullptr);

  TMemoryBlock four = cache.Alloc(4194304, ECanThrow, 0);
  char* const address = four.data;
  cache.Free(four);
  // 1 cached, not more than 2 / 2: the middle-sized block counted in the class.
  EXPECT_EQ(cache.Alloc(4194304, ECanThrow, -1).data, nullptr);
  TMemoryBlock again = cache.Alloc(4194304, ECanThrow, 0);
  EXPECT_EQ(again.data, address);
  cache.Free(again);

  TMemoryBlock huge = cache.Alloc(5000000, ECanThrow, 0);
  EXPECT_EQ(huge.size, 5000000);
  cache.Free(huge);
  // The huge block was not cached in its place: the 4 MiB one comes back.
  TMemoryBlock last = cache.Alloc(4194304, ECanThrow, 0);
  EXPECT_EQ(last.data, address);
  cache.Free(last);
}

TEST(TMemoryBlockCache, ModesThatOnlyLookInTheCache)
{
  TMemoryBlockCache cache;
  std::vector<TMemoryBlock> blocks;
  for (int i = 0; i < 4; ++i)
    blocks.push_back(cache.Alloc(4096, ECanThrow, 0));
  cache.Free(blocks[0]);
  cache.Free(blocks[1]);
  cache.Free(blocks[2]); // 3 cached of 4 fresh

  // With 3 of 4 cached, mode 1 gives nothing where mode -1 in the next call succeeds.
  EXPECT_EQ(cache.Alloc(4096, ECanThrow, 1).data, nullptr);

  TMemoryBlock taken = cache.Alloc(4096, ECanThrow, -1); // 3 > 4 / 2
  ASSERT_NE(taken.data, nullptr);
  EXPECT_EQ(taken.size, 4096);
  EXPECT_EQ(cache.Alloc(4096, ECanThrow, -1).data, nullptr); // 2 is not > 2
  EXPECT_EQ(cache.Alloc(4096, ECanThrow, -1).size, 0);
  EXPECT_EQ(cache.Alloc(600000, ECanThrow, -1).data, nullptr);
  cache.Free(taken);
  cache.Free(blocks[3]);
}

TEST(TMemoryBlockCache, FreeAndClear)
{
  TMemoryBlockCache cache;
  TMemoryBlock none;
  // A block with a size but no memory: Free accepts it and still zeroes the size.
  none.size = 1234;
  cache.Free(none);
  EXPECT_EQ(none.size, 0);
  EXPECT_EQ(none.data, nullptr);

  for (bool releaseSlots : {false, true})
  {
    SCOPED_TRACE(releaseSlots);
    TMemoryBlock a = cache.Alloc(20000, ECanThrow, 0);
    cache.Free(a);
    // Without this call the first pass would get its block back, since 1 cached is more than 1 / 2
    // = 0. The null below thus comes from clearing, not from the threshold.
    cache.Clear(releaseSlots);
    EXPECT_EQ(cache.Alloc(20000, ECanThrow, -1).data, nullptr); // nothing cached any more
    TMemoryBlock b = cache.Alloc(20000, ECanThrow, 0);
    ASSERT_NE(b.data, nullptr);
    cache.Free(b);
  }
}

// A size beyond the int range must not fall into the smallest class.
TEST(TMemoryBlockCache, OversizedRequestsFail)
{
  TMemoryBlockCache cache;
  EXPECT_EQ(cache.Alloc(-1, ENoException, 0).data, nullptr);
  EXPECT_THROW(cache.Alloc(-1, ECanThrow, 0), int);
  // 0x80000000 is one past the largest 32-bit int and turns negative when converted, so a signed
  // comparison with 4096 would take it for a small request.
  TMemoryBlock block = AllocCachedPageAlignedMemory(0x80000000u, ENoException);
  EXPECT_EQ(block.data, nullptr);
  EXPECT_EQ(block.size, 0);
  EXPECT_EQ(AllocExistingCachedPageAlignedMemory(0xFFFFFFFFu, -1).data, nullptr);
}

TEST(TMemoryBlockCache, GlobalCacheAcrossThreads)
{
  ClearAllCachedPageAlignedMemory(true);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back(
        [t]
        {
          for (int i = 0; i < 200; ++i)
          {
            // Sizes cycle through 1 to 8 pages and t shifts the cycle: at i = 0 the threads ask
            // for 1, 2, 3 and 4 pages, and later they compete for the same classes.
            TMemoryBlock block = AllocCachedPageAlignedMemory(unsigned(4096 * (1 + (i + t) % 8)), ECanThrow);
            block.data[0] = char(i);
            FreeCachedPageAlignedMemory(block);
          }
        });
  for (auto& thread : threads)
    thread.join();
  TMemoryBlock block = AllocExistingCachedPageAlignedMemory(4096, 0);
  EXPECT_NE(block.data, nullptr);
  FreeCachedPageAlignedMemory(block);
  EXPECT_EQ(&GetGlobalMemoryBlockCache(), &GetGlobalMemoryBlockCache());
  EXPECT_EQ(LargestReadCacheBuffer(), 262144);
  ClearAllCachedPageAlignedMemory(false);
  EXPECT_EQ(AllocExistingCachedPageAlignedMemory(4096, -1).data, nullptr);
}
