/*
 * Tests a growable array of fixed-size slots through its public fields, so that capacity, count
 * and buffer are checked along with the contents. The sequences hold ints equal to their index,
 * which makes a misplaced slot visible by its value. Growth and trimming come first, then
 * inserting, cutting and merging, and finally copying, reversing, sorting and swapping. A sequence
 * without slots storage has a null buffer, and several tests check the return to that state.
 */
#include "core/runtime/TSlotSequence.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Appends 0 to n - 1 by inserting at the current count. With n = 0 no storage is allocated;
// otherwise capacity grows in multiples of step.
TSlotSequence MakeInts(int n, int step = 20)
{
  TSlotSequence s(4, 20, step, ENoAutoDelete, nullptr);
  for (int i = 0; i < n; ++i)
    s.InsertSlot(&i, s.count);
  return s;
}

int IntAt(TSlotSequence const& s, int i)
{
  return *static_cast<int const*>(s.GetSlot(i));
}

TEST(TSlotSequenceTest, GrowsOneStepAtATime)
{
  TSlotSequence s(4, 20, 20, ENoAutoDelete, nullptr);
  EXPECT_EQ(nullptr, s.buffer);
  int v = 1;
  s.InsertSlot(&v, 0);
  EXPECT_EQ(20, s.capacity);
  for (int i = 1; i < 20; ++i)
    s.InsertSlot(&v, s.count);
  EXPECT_EQ(20, s.capacity);
  // The first 20 slots fill one growth step exactly; the 21st needs a second one, so capacity goes
  // to 40.
  s.InsertSlot(&v, s.count);
  EXPECT_EQ(40, s.capacity);
  EXPECT_EQ(21, s.count);
}

TEST(TSlotSequenceTest, ResizeSlotBuffer)
{
  // Here n is the wanted total, not an addition: 20 slots and n = 25 give 25, or 40 when rounded
  // up to the step of 20. An n below the existing count, as in the last case, loses no slots.
  struct Case
  {
    int existing, n;
    bool round;
    int expected;
  } const cases[] = {
      {0, 25, true, 40}, {0, 25, false, 25}, {20, 25, true, 40}, {20, 25, false, 25}, {20, 10, true, 20},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.existing << " slots, n " << c.n << " round " << c.round);
    TSlotSequence s = MakeInts(c.existing);
    int const before = s.count;
    s.ResizeSlotBuffer(c.n, c.round);
    EXPECT_EQ(c.expected, s.capacity);
    EXPECT_EQ(before, s.count);
  }
}

TEST(TSlotSequenceTest, InsertAndCutKeepOrder)
{
  TSlotSequence s = MakeInts(5); // 0 1 2 3 4
  int v = 99;
  s.InsertSlot(&v, 2);
  // A null source opens a slot without supplying its content, so the next statement writes it.
  s.InsertSlot(nullptr, 0);
  *static_cast<int*>(s.GetSlot(0)) = -1;
  int const expected[] = {-1, 0, 1, 99, 2, 3, 4};
  ASSERT_EQ(7, s.count);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(expected[i], IntAt(s, i));
  // The arguments are a start index and a number of slots: 0, 1 and 99 go, at indexes 1 to 3.
  s.CutSlots(1, 3);
  int const after[] = {-1, 2, 3, 4};
  ASSERT_EQ(4, s.count);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(after[i], IntAt(s, i));
}

TEST(TSlotSequenceTest, InsertSequence)
{
  TSlotSequence a = MakeInts(3), b = MakeInts(2);
  // Trimming the capacity to 3 first makes the growth exact: 3 + 2 = 5. With true as the last
  // argument Insert only makes room, so the count stays 3.
  a.OptimizeSize();
  a.Insert(b, 1, true);
  EXPECT_EQ(5, a.capacity);
  EXPECT_EQ(3, a.count);

  TSlotSequence c = MakeInts(3);
  c.Insert(b, 1, false); // 0 [0 1] 1 2
  int const expected[] = {0, 0, 1, 1, 2};
  ASSERT_EQ(5, c.count);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(expected[i], IntAt(c, i));

  // Source and target are one sequence here; the five slots read must be those from before the
  // insertion.
  c.Insert(c, 5, false);
  ASSERT_EQ(10, c.count);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(expected[i], IntAt(c, i + 5));

  TSlotSequence d = MakeInts(1);
  // Absorb takes the two slots over and leaves b empty, without a buffer, whereas Insert left b
  // unchanged.
  d.Absorb(b, 0);
  EXPECT_EQ(3, d.count);
  EXPECT_EQ(0, b.count);
  EXPECT_EQ(nullptr, b.buffer);
}

TEST(TSlotSequenceTest, AllocateBusySlotsAndOptimize)
{
  TSlotSequence s = MakeInts(3);
  s.AllocateBusySlots(0);
  EXPECT_EQ(3, s.count);
  // The argument is the new total, so 3 slots become 30, not 33, and the capacity is not rounded
  // up to 40.
  s.AllocateBusySlots(30);
  EXPECT_EQ(30, s.count);
  EXPECT_EQ(30, s.capacity);
  s.CutSlots(2, 28);
  s.OptimizeSize();
  EXPECT_EQ(2, s.capacity);
  s.CutSlots(0, 2);
  s.OptimizeSize();
  EXPECT_EQ(nullptr, s.buffer);
  EXPECT_EQ(0, s.capacity);
}

TEST(TSlotSequenceTest, AssignAndCopy)
{
  TSlotSequence a = MakeInts(7);
  // The different growth step shows that Assign takes over the settings as well as the slots.
  TSlotSequence b(4, 5, 3, ENoAutoDelete, nullptr);
  b.Assign(a, true);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.capacity, b.capacity);
  EXPECT_EQ(20, b.growthStep);
  EXPECT_NE(a.buffer, b.buffer);

  TSlotSequence empty(a, false);
  EXPECT_EQ(0, empty.count);
  EXPECT_EQ(nullptr, empty.buffer);
  EXPECT_EQ(4, empty.slotSize);

  b.Assign(a, false);
  EXPECT_EQ(0, b.count);
  EXPECT_EQ(nullptr, b.buffer);

  int v = 5;
  // The copy must own its storage: writing 105 into it may not change a.
  TSlotSequence c(a);
  *static_cast<int*>(c.GetSlot(3)) = v + 100;
  EXPECT_FALSE(a == c);
}

TEST(TSlotSequenceTest, ReverseBothWays)
{
  // Odd counts have a middle slot that stays put; 0 and 1 leave nothing to swap.
  for (int n : {0, 1, 2, 5, 6})
  {
    SCOPED_TRACE(n);
    TSlotSequence a = MakeInts(n), b = MakeInts(n);
    a.InverseOrder();
    b.Reverse();
    EXPECT_TRUE(a == b);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(n - 1 - i, IntAt(a, i));
  }
  // Other slot sizes take the general path.
  TSlotSequence s(3, 20, 20, ENoAutoDelete, nullptr);
  char const text[] = "abcdefghi";
  for (int i = 0; i < 3; ++i)
    s.InsertSlot(text + 3 * i, i);
  s.InverseOrder();
  EXPECT_EQ(0, std::memcmp(s.buffer, "ghidefabc", 9));
}

TEST(TSlotSequenceTest, SortSwapAndClear)
{
  TSlotSequence s(4, 20, 20, ENoAutoDelete, nullptr);
  for (int v : {5, 3, 9, 1})
    s.InsertSlot(&v, s.count);
  s.Sort([](void const* a, void const* b)
         { return *static_cast<int const*>(a) - *static_cast<int const*>(b); });
  EXPECT_EQ(1, IntAt(s, 0));
  EXPECT_EQ(9, IntAt(s, 3));

  // This sequence differs from s in every setting checked below, so a field missed by the swap
  // would show.
  TSlotSequence t(8, 7, 3, EAutoDeleteItems, nullptr);
  s.SwapWith(t);
  EXPECT_EQ(8, s.slotSize);
  EXPECT_EQ(3, s.growthStep);
  EXPECT_EQ(7, s.secondValue);
  EXPECT_TRUE(s.IsAutoDelete());
  EXPECT_EQ(0, s.count);
  EXPECT_EQ(4, t.count);

  // Clearing zeroes the contents of the slots but keeps the slots themselves.
  t.ClearAll();
  EXPECT_EQ(4, t.count);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(0, IntAt(t, i));
}
} // namespace
