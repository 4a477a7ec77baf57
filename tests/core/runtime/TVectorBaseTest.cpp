/*
 * Exercises TVectorBase, a growing array of TObject pointers that may or may not own its items.
 * The items are TCountedItem objects, which carry a key and report deletions, clonings and
 * comparison contexts to shared counters that the fixture resets before each test. The tests fill
 * a vector from a list of keys, run an operation, then compare the remaining keys, the returned
 * index or pointer, and the counters. Ownership is chosen per vector in its constructor and
 * decides whether removed items are deleted.
 */
#include "core/runtime/TVectorBase.h"

#include "ContainerTestItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Item factory handed to a vector that has to create elements itself. It ignores its arguments;
// the key 42 marks items made this way.
TObject* MakeItem(long, int, char const*)
{
  return new TCountedItem(42);
}

class TVectorBaseTest : public testing::Test
{
protected:
  // The counters are shared by all tests, so each one must start from zero to expect absolute
  // numbers.
  void SetUp() override { TItemCounters::Reset(); }

  // Creates the items on the heap, which suits an owning vector; with a non-owning one the test
  // has to see to their deletion. The position is passed as the second constructor argument.
  static void Fill(TVectorBase& v, std::vector<int> const& keys)
  {
    for (size_t i = 0; i < keys.size(); ++i)
      v.Append(new TCountedItem(keys[i], static_cast<int>(i)));
  }
  static std::vector<int> Keys(TVectorBase const& v)
  {
    std::vector<int> keys;
    for (int i = 0; i < v.count; ++i)
      keys.push_back(static_cast<TCountedItem*>(v[i])->key);
    return keys;
  }
  static int KeyOf(TObject const* obj) { return static_cast<TCountedItem const*>(obj)->key; }
};

TEST_F(TVectorBaseTest, OwningVectorDeletesThroughDeleteSelf)
{
  {
    TVectorBase v(20, 20, EAutoDeleteItems);
    Fill(v, {1, 2, 3, 4});
    v.CutRange(1, 1, true);
    // Four items went in and one was cut, giving 1 deletion; replacing another gives 2. The three
    // left, with keys 9, 3 and 4, die with the vector, which makes 5. Equal numbers of
    // self-deletions and destructions show that no item was destroyed by another route.
    EXPECT_EQ(1, TItemCounters::Get().selfDeletions);
    v.Replace(new TCountedItem(9), 0, true);
    EXPECT_EQ(2, TItemCounters::Get().selfDeletions);
  }
  EXPECT_EQ(5, TItemCounters::Get().selfDeletions);
  EXPECT_EQ(5, TItemCounters::Get().destructions);
}

TEST_F(TVectorBaseTest, NonOwningVectorOnlyForgets)
{
  // These items belong to the std::vector, so deleting one through TVectorBase would destroy it
  // twice.
  std::vector<TCountedItem> items(3);
  {
    TVectorBase v(20, 20, ENoAutoDelete);
    for (TCountedItem& item : items)
      v.Append(&item);
    // Clear is followed by a refill, so the destructor is also tested on a vector that still holds
    // items.
    v.Clear();
    EXPECT_EQ(0, v.count);
    for (TCountedItem& item : items)
      v.Append(&item);
  }
  EXPECT_EQ(0, TItemCounters::Get().selfDeletions);

  TVectorBase v(20, 20, ENoAutoDelete);
  Fill(v, {1, 2});
  v.DeleteAll(true); // deletes whatever the ownership
  EXPECT_EQ(2, TItemCounters::Get().selfDeletions);
  EXPECT_EQ(nullptr, v.buffer);
}

TEST_F(TVectorBaseTest, AssignClonesWithContextAndDeletesOwnItems)
{
  TVectorBase source(20, 20, EAutoDeleteItems);
  Fill(source, {3, 1, 2});
  source.context = 77;
  TVectorBase target(20, 20, EAutoDeleteItems);
  Fill(target, {8, 9});
  // Only its address matters: it is passed as clone context and must reach each of the three clone
  // calls unchanged.
  int marker = 0;
  target.Assign(source, &marker);
  // The two deletions are the target's old items 8 and 9; none of the source's items is touched.
  EXPECT_EQ(2, TItemCounters::Get().selfDeletions);
  EXPECT_EQ((std::vector<int>{3, 1, 2}), Keys(target));
  EXPECT_EQ((std::vector<void*>{&marker, &marker, &marker}), TItemCounters::Get().cloneContexts);
  // Same key but a different object. Both vectors own their items, so a shared pointer would be
  // deleted twice.
  EXPECT_NE(source[0], target[0]);

  TVectorBase copy(source, &marker);
  EXPECT_EQ(77, copy.context);
  EXPECT_TRUE(TVectorBase::AreEqual(source, copy, 0));
  // Assignment deletes the old items and clones the source, so assigning a vector to itself must
  // be recognised before anything is deleted.
  target = target; // nothing happens
  EXPECT_EQ(3, target.count);
}

TEST_F(TVectorBaseTest, ContextReachesEveryComparison)
{
  TVectorBase v(20, 20, EAutoDeleteItems);
  Fill(v, {5, 3, 8, 1, 9, 2});
  v.context = 1234;
  // Has to come before the binary search and the sorted insertion, both of which rely on ascending
  // order.
  v.Sort();
  TCountedItem key(8);
  v.BinaryFindEqual(key);
  v.LinearFindClosestSmaller(key);
  v.InsertInSortedArray(new TCountedItem(4));
  // An item with key 4 is already held, so this call has to compare in order to find it.
  v.AddUnique(new TCountedItem(4));
  EXPECT_TRUE(v.IsSorted());
  // Without a recorded comparison the loop below would pass without checking anything.
  ASSERT_FALSE(TItemCounters::Get().contexts.empty());
  for (long c : TItemCounters::Get().contexts)
    EXPECT_EQ(1234, c);
}

TEST_F(TVectorBaseTest, SortOrdersAnyInput)
{
  std::vector<std::vector<int>> const inputs = {
      {}, {1}, {2, 1}, {1, 1, 1}, {5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}, {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5}};
  for (auto const& input : inputs)
  {
    TVectorBase v(20, 20, EAutoDeleteItems);
    Fill(v, input);
    v.Sort();
    std::vector<int> expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Keys(v));
  }
  TVectorBase big(20, 20, EAutoDeleteItems);
  // Since 7919 and 1000 have no common factor, 2000 steps produce each key from 0 to 999 exactly
  // twice, in scattered order: 0, 919, 838 and so on.
  for (int i = 0; i < 2000; ++i)
    big.Append(new TCountedItem((i * 7919) % 1000));
  big.Sort();
  EXPECT_TRUE(big.IsSorted());
  EXPECT_FALSE(big.IsSortedBackwards());
}

TEST_F(TVectorBaseTest, SortedSearches)
{
  // The doubled 20 is the point of this data: a search for an equal key may land on index 1 or 2,
  // while closest greater must get past both to 3 and closest smaller must stop at 0.
  TVectorBase v(20, 20, EAutoDeleteItems);
  Fill(v, {10, 20, 20, 30});
  struct Case
  {
    char const* name;
    // Pointer to member function, so that one loop can run all the search methods, which share
    // this signature.
    TObject* (TVectorBase::*find)(TObject const&, int*) const;
    int key;
    std::vector<int> acceptedIndexes; // empty: nothing found
  } const cases[] = {
      {"equal 20", &TVectorBase::BinaryFindEqual, 20, {1, 2}},
      {"equal 25", &TVectorBase::BinaryFindEqual, 25, {}},
      {"closest greater 20", &TVectorBase::BinaryFindClosestGreater, 20, {3}},
      {"closest greater 5", &TVectorBase::BinaryFindClosestGreater, 5, {0}},
      {"closest greater 30", &TVectorBase::BinaryFindClosestGreater, 30, {}},
      {"equal or greater 25", &TVectorBase::BinaryFindEqualOrGreater, 25, {3}},
      {"equal or greater 20", &TVectorBase::BinaryFindEqualOrGreater, 20, {1, 2}},
      {"closest smaller 20", &TVectorBase::BinaryFindClosestSmaller, 20, {0}},
      {"closest smaller 10", &TVectorBase::BinaryFindClosestSmaller, 10, {}},
      {"closest smaller 99", &TVectorBase::BinaryFindClosestSmaller, 99, {3}},
      {"equal or smaller 25", &TVectorBase::BinaryFindEqualOrSmaller, 25, {1, 2}},
      {"equal or smaller 5", &TVectorBase::BinaryFindEqualOrSmaller, 5, {}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TCountedItem key(c.key);
    // Neither a valid index nor -1, so it shows whether the search wrote its result.
    int index = 99;
    TObject* found = (v.*c.find)(key, &index);
    if (c.acceptedIndexes.empty())
    {
      EXPECT_EQ(nullptr, found);
      EXPECT_EQ(-1, index);
    }
    else
    {
      EXPECT_NE(std::find(c.acceptedIndexes.begin(), c.acceptedIndexes.end(), index),
                c.acceptedIndexes.end());
      // Clamping to 0 keeps the access in range if the search wrongly reports -1; the test then
      // fails instead of reading before the buffer.
      EXPECT_EQ(v[std::max(index, 0)], found);
    }
  }
}

// On unsorted data a linear search has to look at all items to find the closest key and, among
// equal ones, return the first. Closest smaller than 30 is 20, found at indexes 2 and 4, so 2 is
// expected.
TEST_F(TVectorBaseTest, LinearSearchesTakeTheEarliest)
{
  TVectorBase v(20, 20, EAutoDeleteItems);
  Fill(v, {30, 10, 20, 10, 20, 40});
  struct Case
  {
    char const* name;
    TObject* (TVectorBase::*find)(TObject const&, int*) const;
    int key;
    int expectedIndex;
  } const cases[] = {
      {"equal 20", &TVectorBase::LinearFindEqual, 20, 2},
      {"equal 25", &TVectorBase::LinearFindEqual, 25, -1},
      {"closest smaller 30", &TVectorBase::LinearFindClosestSmaller, 30, 2},
      {"closest smaller 10", &TVectorBase::LinearFindClosestSmaller, 10, -1},
      {"equal or smaller 10", &TVectorBase::LinearFindEqualOrSmaller, 10, 1},
      {"equal or smaller 15", &TVectorBase::LinearFindEqualOrSmaller, 15, 1},
      {"closest greater 10", &TVectorBase::LinearFindClosestGreater, 10, 2},
      {"closest greater 40", &TVectorBase::LinearFindClosestGreater, 40, -1},
      {"equal or greater 35", &TVectorBase::LinearFindEqualOrGreater, 35, 5},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TCountedItem key(c.key);
    int index = 99;
    (v.*c.find)(key, &index);
    EXPECT_EQ(c.expectedIndex, index);
  }
  int index = 99;
  v.LinearFindSmallest(&index);
  EXPECT_EQ(1, index);
  v.LinearFindGreatest(&index);
  EXPECT_EQ(5, index);
  TVectorBase empty;
  // The index still holds 5 from the call before, so the -1 proves that an empty vector writes it
  // too.
  EXPECT_EQ(nullptr, empty.LinearFindSmallest(&index));
  EXPECT_EQ(-1, index);
}

TEST_F(TVectorBaseTest, InsertInSortedArrayGoesAfterEquals)
{
  TVectorBase v(20, 20, EAutoDeleteItems);
  Fill(v, {1, 2, 2, 3});
  TCountedItem* item = new TCountedItem(2, 100);
  // Only reports where the item would go. The real insertion right after gives the same 3, behind
  // both existing 2s.
  EXPECT_EQ(3, v.SimulInsertInSortedArray(item));
  EXPECT_EQ(3, v.InsertInSortedArray(item));
  EXPECT_EQ(item, v[3]);
  EXPECT_EQ(0, v.InsertInSortedArray(new TCountedItem(0)));
  // The vector has grown from four to six items by now, so 6 is the position at its end.
  EXPECT_EQ(6, v.InsertInSortedArray(new TCountedItem(9)));
}

TEST_F(TVectorBaseTest, AddUnique)
{
  // The expectations are the same with and without the sorted bit: even without it, the new 4 must
  // land at index 2, between 3 and 5.
  for (bool keepSorted : {false, true})
  {
    SCOPED_TRACE(keepSorted);
    TItemCounters::Reset();
    TVectorBase v(20, 20, EAutoDeleteItems);
    if (keepSorted)
      v.flags |= TCollection::kKeepSortedBit;
    Fill(v, {1, 3, 5});
    bool existed = false;
    TObject* kept = v.AddUnique(new TCountedItem(3), &existed);
    EXPECT_TRUE(existed);
    EXPECT_EQ(v[1], kept);
    // The vector owns its items, so it deletes the rejected duplicate and returns the one it
    // already holds. The caller must go on with the returned pointer, not with the one passed in.
    EXPECT_EQ(1, TItemCounters::Get().selfDeletions);
    TCountedItem* fresh = new TCountedItem(4);
    EXPECT_EQ(fresh, v.AddUnique(fresh, &existed));
    EXPECT_FALSE(existed);
    EXPECT_EQ(fresh, v[2]);
    // Adding an item that is already held keeps it alive.
    EXPECT_EQ(fresh, v.AddUnique(fresh, &existed));
    EXPECT_TRUE(existed);
    EXPECT_EQ(1, TItemCounters::Get().selfDeletions);
  }
  TItemCounters::Reset();
  TVectorBase notOwning(20, 20, ENoAutoDelete);
  TCountedItem a(1), b(1);
  notOwning.Append(&a);
  // A non-owning vector also returns the held item but must leave the duplicate alone; b is a
  // local variable here.
  EXPECT_EQ(&a, notOwning.AddUnique(&b));
  EXPECT_EQ(0, TItemCounters::Get().selfDeletions);
}

TEST_F(TVectorBaseTest, MoveInsertAndEnsure)
{
  TVectorBase v(20, 20, EAutoDeleteItems, &MakeItem);
  Fill(v, {0, 1, 2, 3, 4});
  // The destination is the index the item has after the move: taking 0 out and putting it at 3
  // gives 1, 2, 3, 0, 4.
  v.MoveAt(0, 3);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 0, 4}), Keys(v));
  v.MoveAt(4, 1);
  EXPECT_EQ((std::vector<int>{1, 4, 2, 3, 0}), Keys(v));

  // Source and destination are the same vector, so the five items must be taken as they were
  // before the insertion. The added ones have to be clones, or the owning vector would delete each
  // item twice.
  v.Insert(v, 1, nullptr);
  EXPECT_EQ((std::vector<int>{1, 1, 4, 2, 3, 0, 4, 2, 3, 0}), Keys(v));
  EXPECT_EQ(4, v.FindElementIndex(v[4]));
  TCountedItem stranger;
  EXPECT_FALSE(v.HasElement(&stranger));

  TVectorBase w(20, 20, EAutoDeleteItems, &MakeItem);
  TCountedItem prototype(7);
  // The first call clones the prototype twice, the second has none and lets the factory add one
  // item with key 42, and the third asks for fewer than are there and changes nothing.
  w.EnsureNumElements(2, &prototype);
  w.EnsureNumElements(3, nullptr);
  w.EnsureNumElements(1, nullptr);
  EXPECT_EQ((std::vector<int>{7, 7, 42}), Keys(w));
}

TEST_F(TVectorBaseTest, PredicatesAndForEach)
{
  TVectorBase v(20, 20, EAutoDeleteItems);
  Fill(v, {4, 7, 2, 7});
  auto isSeven = [](TObject const& o, void const*) { return static_cast<TCountedItem const&>(o).key == 7; };
  int index = -5;
  EXPECT_EQ(v[1], v.FindFirstThat(isSeven, nullptr, &index));
  EXPECT_EQ(1, index);
  EXPECT_EQ(v[3], v.FindLastThat(isSeven, nullptr, &index));
  EXPECT_EQ(3, index);
  int sum = 0;
  // The lambda captures nothing, so it can be passed as a plain function pointer; the sum travels
  // through the user pointer. 4 + 7 + 2 + 7 is 20.
  v.ForEach([](TObject& o, void* user) { *static_cast<int*>(user) += static_cast<TCountedItem&>(o).key; },
            &sum);
  EXPECT_EQ(20, sum);
}
} // namespace
