/*
 * Pins down the edge cases of the raw memory helpers: null pointers, zero and negative sizes, and
 * ownership. Each block goes back through the call that matches its origin: free_ex or FreeHL
 * after malloc_ex, FreePageAlignedMemory for aligned blocks, delete[] for slot blocks.
 */
#include "core/runtime/MemoryAllocation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(MemoryAllocation, ZeroSizesAllocateNothing)
{
  EXPECT_EQ(malloc_ex(0), nullptr);
  EXPECT_EQ(realloc_ex(nullptr, 0), nullptr);
  void* p = malloc_ex(16);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(realloc_ex(p, 0), nullptr); // frees p
}

TEST(MemoryAllocation, ReallocKeepsTheContent)
{
  char* p = static_cast<char*>(realloc_ex(nullptr, 4));
  // Four bytes include the terminator, so the string comparison after growing stays within copied
  // content.
  std::memcpy(p, "abc", 4);
  p = static_cast<char*>(realloc_ex(p, 4000));
  EXPECT_STREQ(p, "abc");
  free_ex(p);
  free_ex(nullptr);
}

TEST(MemoryAllocation, PageAlignedBlockRecordsTheMallocAddress)
{
  for (unsigned int n : {1u, 100u, 4096u, 65536u})
  {
    SCOPED_TRACE(n);
    char* p = static_cast<char*>(AllocPageAlignedMemory(n, ENoException));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4096, 0u);
    void* m;
    // The 8 bytes just before the aligned block hold the address malloc returned. With malloc at
    // 0x2010 the block starts at 0x3000; with malloc at 0x2000 it also starts at 0x3000, which
    // leaves room for that address.
    std::memcpy(&m, p - 8, sizeof m);
    // The block lies inside the malloc'ed n + 4096 bytes, at most one page above its start.
    EXPECT_GT(p, static_cast<char*>(m));
    EXPECT_LE(p, static_cast<char*>(m) + 4096);
    std::memset(p, 0xAB, n); // all n bytes usable (ASan checks)
    FreePageAlignedMemory(p);
  }
  FreePageAlignedMemory(nullptr);
}

TEST(MemoryAllocation, CopyHLReplacesTheTarget)
{
  void* target = malloc_ex(8);
  int size = -1;
  CopyHL("hello", 5, &target, &size);
  EXPECT_EQ(size, 5);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(std::memcmp(target, "hello", 5), 0);

  // A source inside the old block is copied before the block goes.
  CopyHL(static_cast<char*>(target) + 1, 3, &target, &size);
  EXPECT_EQ(std::memcmp(target, "ell", 3), 0);

  // A null source empties the target but still stores the given size.
  CopyHL(nullptr, 7, &target, &size);
  EXPECT_EQ(target, nullptr);
  EXPECT_EQ(size, 7);

  CopyHL("x", 1, nullptr, &size); // no target: only the size
  EXPECT_EQ(size, 1);

  FreeHL(&target);
  FreeHL(nullptr);
}

TEST(MemoryAllocation, FreeHLClearsThePointer)
{
  void* p = malloc_ex(3);
  FreeHL(&p);
  EXPECT_EQ(p, nullptr);
  FreeHL(&p);
}

// Two nulls are equal whatever their sizes, while one null never equals a real pointer, even at
// size 0. Otherwise sizes must match before bytes count: "abcd" and "abce" are equal over 3 bytes,
// not over 4.
TEST(MemoryAllocation, AreEqualHL)
{
  char const a[] = "abcd";
  char const b[] = "abcd";
  char const c[] = "abce";
  struct Case
  {
    void const* a;
    int na;
    void const* b;
    int nb;
    bool equal;
  } const cases[] = {
      {nullptr, 5, nullptr, 7, true},
      {a, 3, b, 4, false},
      {a, 3, nullptr, 3, false},
      {nullptr, 0, b, 0, false},
      {a, 4, b, 4, true},
      {a, 4, c, 4, false},
      {a, 3, c, 3, true},
      {a, 0, c, 0, true},
  };
  for (auto const& t : cases)
  {
    SCOPED_TRACE(testing::Message() << t.na << " " << t.nb);
    EXPECT_EQ(AreEqualHL(t.a, t.na, t.b, t.nb), t.equal);
  }
}

TEST(MemoryAllocation, QByteArrayFrom)
{
  EXPECT_EQ(QByteArrayFrom("abc", 2), QByteArray("ab"));
  EXPECT_TRUE(QByteArrayFrom(nullptr, 4).isEmpty());
  EXPECT_TRUE(QByteArrayFrom("abc", 0).isEmpty());
  // A negative length gives an empty array, whereas QByteArray's own constructor would read up to
  // the terminator.
  EXPECT_TRUE(QByteArrayFrom("abc", -1).isEmpty());
}

TEST(MemoryAllocation, GetSlotPtrTakesThenRefills)
{
  char* ready = new char[4];
  void* slots[3] = {nullptr, nullptr, ready};
  EXPECT_EQ(GetSlotPtr(4, slots, 3), ready);
  EXPECT_EQ(slots[2], nullptr);
  delete[] ready;

  // With all slots empty, the call returns a new block and refills slots 1 and 2, leaving slot 0
  // empty. The next call takes the first filled slot, and the caller owns what it receives.
  void* p = GetSlotPtr(16, slots, 3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(slots[0], nullptr);
  ASSERT_NE(slots[1], nullptr);
  ASSERT_NE(slots[2], nullptr);
  std::memset(p, 0, 16);
  void* const next = slots[1];
  EXPECT_EQ(GetSlotPtr(16, slots, 3), next);
  EXPECT_EQ(slots[1], nullptr);
  delete[] static_cast<char*>(p);
  delete[] static_cast<char*>(next);
  delete[] static_cast<char*>(slots[2]);
}

TEST(MemoryAllocation, IsZeroedMemory)
{
  unsigned char bytes[40] = {};
  EXPECT_TRUE(IsZeroedMemory(bytes, 40));
  EXPECT_TRUE(IsZeroedMemory(bytes, 0));
  EXPECT_TRUE(IsZeroedMemory(nullptr, -1));
  // Index 39 is the last byte, so a length of 40 sees it and 39 does not.
  bytes[39] = 1;
  EXPECT_FALSE(IsZeroedMemory(bytes, 40));
  EXPECT_TRUE(IsZeroedMemory(bytes, 39));
}

TEST(MemoryAllocation, SwapBinaryData)
{
  char a[] = "0123456789";
  char b[] = "abcdefghij";
  SwapBinaryData(a, b, 4);
  EXPECT_STREQ(a, "abcd456789");
  EXPECT_STREQ(b, "0123efghij");
  // Zero and negative lengths swap nothing.
  SwapBinaryData(a, b, 0);
  SwapBinaryData(a, b, -3);
  EXPECT_STREQ(a, "abcd456789");
}
