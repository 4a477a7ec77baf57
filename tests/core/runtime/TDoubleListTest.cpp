/*
 * Exercises the list whose members carry their own links, mostly through its typed wrapper, and
 * checks order, links, ownership and the context handed to comparisons and clones. The fixture
 * fills a list with counted items that remember their insertion position, and the tests read the
 * keys back after each operation. Shared counters record self-deletions, destructions and
 * contexts, so they are reset before each test. Two smaller parts cover the seeded shuffle of a
 * slot sequence and a buffer that can sit in such a list.
 */
#include "core/runtime/TDoubleList.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TListableBuffer.h"
#include "core/runtime/TSlotSequence.h"

#include "ContainerTestItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace
{
using TItemList = TFlexList<TCountedItem>;

std::vector<int> Descending(int n)
{
  std::vector<int> keys;
  for (int i = n; i > 0; --i)
    keys.push_back(i);
  return keys;
}

class TDoubleListTest : public testing::Test
{
protected:
  void SetUp() override { TItemCounters::Reset(); }

  // The position becomes the item's order, which lets later checks tell equal keys apart. The
  // returned pointers follow insertion order, not the current order of the list.
  static std::vector<TCountedItem*> Fill(TItemList& list, std::vector<int> const& keys)
  {
    std::vector<TCountedItem*> items;
    for (size_t i = 0; i < keys.size(); ++i)
      items.push_back(list.Append(new TCountedItem(keys[i], static_cast<int>(i))));
    return items;
  }
  static std::vector<int> Keys(TItemList const& list)
  {
    std::vector<int> keys;
    for (TCountedItem* e : list)
      keys.push_back(e->key);
    return keys;
  }
  static std::vector<std::pair<int, int>> KeysAndOrder(TItemList const& list)
  {
    std::vector<std::pair<int, int>> result;
    for (TCountedItem* e : list)
      result.emplace_back(e->key, e->order);
    return result;
  }
  // Links both ways, the ends and the count agree.
  static void ExpectConsistent(TDoubleList const& list)
  {
    int n = 0;
    TListElement const* previous = nullptr;
    for (TListElement const* e = list.head; e; e = e->next, ++n)
    {
      ASSERT_EQ(previous, e->previous);
      previous = e;
    }
    EXPECT_EQ(previous, list.tail);
    EXPECT_EQ(n, list.count);
  }
};

TEST_F(TDoubleListTest, InsertAtBothEnds)
{
  TItemList list(EAutoDeleteItems);
  auto items = Fill(list, {1, 2, 3});
  list.InsertAfter(new TCountedItem(0), nullptr);
  list.InsertBefore(new TCountedItem(4), nullptr);
  list.InsertAfter(new TCountedItem(15), items[0]);
  list.InsertBefore(new TCountedItem(25), items[2]);
  list.Prepend(new TCountedItem(-1));
  EXPECT_EQ((std::vector<int>{-1, 0, 1, 15, 2, 25, 3, 4}), Keys(list));
  ExpectConsistent(list.GetList());
  EXPECT_EQ(15, list[3]->key);
  // An index out of range falls back to the first member, here -1.
  EXPECT_EQ(-1, list[-2]->key);
}

TEST_F(TDoubleListTest, OwningListDeletesThroughDeleteSelf)
{
  TCountedItem key(4);
  {
    TItemList list(EAutoDeleteItems);
    auto items = Fill(list, {1, 2, 3, 4, 5});
    list.Delete(items[1]);
    // Deleting by index does not fall back to the first member as operator[] does, so neither call
    // may remove anything.
    list.Delete(7); // beyond the end: nothing
    list.Delete(-1);
    EXPECT_EQ(1, TItemCounters::Get().selfDeletions);
    EXPECT_TRUE(list.DeleteEqual(key));
    EXPECT_FALSE(list.DeleteEqual(key));
    EXPECT_EQ(2, TItemCounters::Get().selfDeletions);
    list.Replace(items[0], new TCountedItem(10), true);
    EXPECT_EQ((std::vector<int>{10, 3, 5}), Keys(list));
    EXPECT_EQ(3, TItemCounters::Get().selfDeletions);
  }
  // Three items were deleted one by one and the remaining 10, 3 and 5 go with the list. The key
  // lives outside the block, so it is not yet among the destructions.
  EXPECT_EQ(6, TItemCounters::Get().selfDeletions);
  EXPECT_EQ(6, TItemCounters::Get().destructions);
}

TEST_F(TDoubleListTest, NonOwningListForgets)
{
  std::vector<TCountedItem> items(4);
  {
    TItemList list(ENoAutoDelete);
    for (TCountedItem& item : items)
      list.Append(&item);
    list.Clear();
    // Clear has to reset the links of members it does not delete, since the same items are
    // appended again below.
    EXPECT_EQ(nullptr, items[1].next);
    for (TCountedItem& item : items)
      list.Append(&item);
    EXPECT_EQ(&items[2], list.Detach(&items[2]));
    EXPECT_EQ(nullptr, list.Detach(nullptr));
    TCountedItem key(0);
    EXPECT_TRUE(list.DetachEqual(key));
  }
  EXPECT_EQ(0, TItemCounters::Get().selfDeletions);

  // Delete deletes whatever the ownership.
  TItemList list(ENoAutoDelete);
  auto owned = Fill(list, {1, 2});
  // Two items are lost to explicit calls although the list does not own them; ownership decides
  // what happens when the list itself clears or ends.
  list.Delete(owned[0]);
  list.DeleteAll();
  EXPECT_EQ(2, TItemCounters::Get().selfDeletions);
}

TEST_F(TDoubleListTest, SortIsStable)
{
  struct Case
  {
    char const* name;
    std::vector<int> keys;
  } const cases[] = {
      {"empty", {}},
      {"single", {1}},
      {"all equal", {5, 5, 5, 5, 5, 5, 5}},
      {"reversed", {9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {"equal runs", {2, 1, 2, 1, 2, 1, 3, 1, 3, 2}},
      {"odd length", {3, 3, 1, 2, 2, 1, 3}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TItemList list(EAutoDeleteItems);
    Fill(list, c.keys);
    list.Sort();
    std::vector<std::pair<int, int>> expected;
    for (size_t i = 0; i < c.keys.size(); ++i)
      expected.emplace_back(c.keys[i], static_cast<int>(i));
    // The standard stable sort on the key alone serves as the reference, so equal keys must keep
    // their insertion order.
    std::stable_sort(expected.begin(), expected.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    EXPECT_EQ(expected, KeysAndOrder(list));
    ExpectConsistent(list.GetList());
    // The flag is set even for the empty and the single-member list, where nothing had to move.
    EXPECT_TRUE(list.GetList().flags & TCollection::kSortedBit);
  }

  // Many equal keys over lists short and long (long ones are sorted through an array).
  std::mt19937 random(7);
  // Covers both sides of the length at which sorting switches to an array, and one list far beyond
  // it.
  for (int n : {TDoubleList::kArraySortMinimum - 1, TDoubleList::kArraySortMinimum, 5000})
  {
    SCOPED_TRACE(n);
    std::vector<int> keys(static_cast<size_t>(n));
    // Sixteen possible keys force many ties in the longer lists. The fixed seed makes each run use
    // the same keys.
    for (int& k : keys)
      k = static_cast<int>(random() % 16);
    TItemList list(EAutoDeleteItems);
    Fill(list, keys);
    list.Sort();
    auto sorted = KeysAndOrder(list);
    ASSERT_EQ(keys.size(), sorted.size());
    // Neighbours must rise by key or, for equal keys, by insertion position; two equal pairs would
    // mean a member listed twice.
    for (size_t i = 1; i < sorted.size(); ++i)
      ASSERT_TRUE(sorted[i - 1].first < sorted[i].first ||
                  (sorted[i - 1].first == sorted[i].first && sorted[i - 1].second < sorted[i].second));
    ExpectConsistent(list.GetList());
  }
}

TEST_F(TDoubleListTest, SortFollowsTheRememberedMember)
{
  // Sort takes the index of a member and returns where that member ended up. In {2, 1, 3, 0} index
  // 0 holds key 2, which lands at 2. An index out of range, such as 7 or -1, comes back unchanged,
  // and among equal keys the member keeps its place.
  struct Case
  {
    std::vector<int> keys;
    int index;
    int expected;
  } const cases[] = {
      {{3, 2, 1}, 2, 0},   {{3, 2, 1}, 7, 7}, {Descending(100), 99, 0}, {Descending(100), 0, 99},
      {{3, 2, 1}, -1, -1}, {{1, 1, 1}, 1, 1}, {{2, 1, 3, 0}, 0, 2},     {{5}, 0, 0},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.index);
    TItemList list(EAutoDeleteItems);
    Fill(list, c.keys);
    EXPECT_EQ(c.expected, list.Sort(c.index));
  }
}

TEST_F(TDoubleListTest, ContextReachesEveryComparison)
{
  TItemList list(EAutoDeleteItems);
  // Set before anything is compared, since the loop at the end accepts no other value.
  list.SetCompareContext(-77);
  Fill(list, {4, 2, 9, 2, 7});
  list.Sort();
  TCountedItem key(7);
  list.FindEqual(key);
  list.FindClosestSmaller(key);
  list.InsertInSortedList(new TCountedItem(3));
  list.AddUnique(new TCountedItem(3));
  list.DeleteDuplicates();
  list.IsSorted();
  // Without this check the loop below would pass even if no comparison had been recorded.
  ASSERT_FALSE(TItemCounters::Get().contexts.empty());
  for (long c : TItemCounters::Get().contexts)
    ASSERT_EQ(-77, c);
}

TEST_F(TDoubleListTest, InsertInSortedListAndAddUnique)
{
  TItemList list(EAutoDeleteItems);
  Fill(list, {1, 2, 2, 4});
  TCountedItem* e = list.InsertInSortedList(new TCountedItem(2, 99));
  // The new 2 goes behind the two equal members, at index 3, just before 4.
  EXPECT_EQ(3, list.FindIndexOfElement(*e));
  bool existed = false;
  // An equal member exists, so the new item is deleted and the old one is returned. The caller
  // must go on with the returned pointer, not with the one passed in.
  TCountedItem* kept = list.AddUnique(new TCountedItem(4), &existed);
  EXPECT_TRUE(existed);
  EXPECT_EQ(list.GetTail(), kept);
  EXPECT_EQ(1, TItemCounters::Get().selfDeletions);
  EXPECT_EQ(kept, list.AddUnique(kept, &existed)); // already held: it survives
  EXPECT_EQ(1, TItemCounters::Get().selfDeletions);
  // A new key is appended at the end: 0 lands behind 4, so AddUnique does not keep the list
  // sorted.
  TCountedItem* fresh = list.AddUnique(new TCountedItem(0), &existed);
  EXPECT_FALSE(existed);
  EXPECT_EQ(list.GetTail(), fresh);
}

TEST_F(TDoubleListTest, MovesAndSwaps)
{
  TItemList list(EAutoDeleteItems);
  auto e = Fill(list, {0, 1, 2, 3, 4});
  // The side depends on where the moved member comes from. Moving forwards puts it after the
  // target, moving backwards puts it before, and a null target means the front.
  list.MoveAt(e[1], e[3]); // before: lands right after the target
  EXPECT_EQ((std::vector<int>{0, 2, 3, 1, 4}), Keys(list));
  list.MoveAt(e[4], e[2]); // after: lands right before it
  EXPECT_EQ((std::vector<int>{0, 4, 2, 3, 1}), Keys(list));
  list.MoveAt(e[3], nullptr);
  EXPECT_EQ((std::vector<int>{3, 0, 4, 2, 1}), Keys(list));

  // Neighbours need their own cases because each is the other's link; a plain exchange of links
  // would make a member point to itself.
  list.Swap(e[0], e[4]); // neighbours
  EXPECT_EQ((std::vector<int>{3, 4, 0, 2, 1}), Keys(list));
  list.Swap(e[0], e[4]); // neighbours, the other way round
  EXPECT_EQ((std::vector<int>{3, 0, 4, 2, 1}), Keys(list));
  list.Swap(e[3], e[1]); // the two ends
  EXPECT_EQ((std::vector<int>{1, 0, 4, 2, 3}), Keys(list));
  // Swapping a member with itself must leave the links intact, which the check below confirms.
  list.Swap(e[2], e[2]);
  ExpectConsistent(list.GetList());

  // The result is the member that held that end before, not the one moved: e[1] was the head here.
  // The next call returns the old tail e[3], and repeating it returns e[1], which by then is the
  // tail itself.
  EXPECT_EQ(e[1], list.MoveToFront(e[4]));
  EXPECT_EQ(e[3], list.MoveToEnd(e[1]));
  EXPECT_EQ(e[1], list.MoveToEnd(e[1]));
  EXPECT_EQ((std::vector<int>{4, 0, 2, 3, 1}), Keys(list));
  // Returns e[4], the old head, which is now the tail.
  EXPECT_EQ(e[4], list.Reverse());
  EXPECT_EQ((std::vector<int>{1, 3, 2, 0, 4}), Keys(list));
  ExpectConsistent(list.GetList());

  TItemList other(EAutoDeleteItems);
  auto o = Fill(other, {10, 11, 12});
  // Each member takes the other's place in the other list, so 11 stands where 2 was and the counts
  // stay as they were.
  TDoubleList::ExchangeElements(list.GetList(), *e[2], other.GetList(), *o[1]);
  EXPECT_EQ((std::vector<int>{1, 3, 11, 0, 4}), Keys(list));
  EXPECT_EQ((std::vector<int>{10, 2, 12}), Keys(other));
  ExpectConsistent(other.GetList());
}

TEST_F(TDoubleListTest, DeleteDuplicatesKeepsTheLast)
{
  TItemList list(ENoAutoDelete);
  Fill(list, {1, 2, 1, 3, 2, 1});
  list.DeleteDuplicates();
  EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 3}, {2, 4}, {1, 5}}), KeysAndOrder(list));
  // The three earlier duplicates are deleted although the list owns nothing.
  EXPECT_EQ(3, TItemCounters::Get().selfDeletions);
  // The survivors must be deleted explicitly, because this list would leave them behind.
  list.DeleteAll();
}

TEST_F(TDoubleListTest, AbsorbSplitAndMerge)
{
  TItemList a(EAutoDeleteItems), b(EAutoDeleteItems);
  auto ea = Fill(a, {1, 2, 3});
  Fill(b, {7, 8});
  // The members of b move over without cloning and land before ea[1]; b is left empty.
  a.Absorb(b, ea[1]);
  EXPECT_EQ((std::vector<int>{1, 7, 8, 2, 3}), Keys(a));
  EXPECT_EQ(0, b.GetCount());
  EXPECT_EQ(nullptr, b.GetHead());

  TItemList rest(EAutoDeleteItems);
  Fill(rest, {99});
  // Everything from ea[1] on moves to rest, whose old member 99 is deleted first. The returned 3
  // equals the number of members that stay in a.
  EXPECT_EQ(3, a.Split(rest, *ea[1]));
  EXPECT_EQ(1, TItemCounters::Get().selfDeletions);
  EXPECT_EQ((std::vector<int>{1, 7, 8}), Keys(a));
  EXPECT_EQ((std::vector<int>{2, 3}), Keys(rest));
  ExpectConsistent(a.GetList());
  ExpectConsistent(rest.GetList());

  // Both sorted: a merge where this list's equal members stay first.
  TItemList x(EAutoDeleteItems), y(EAutoDeleteItems);
  Fill(x, {1, 3, 3, 5});
  Fill(y, {0, 3, 6, 7});
  // Sorting sets the sorted flag on both lists even though the keys are already in order, and the
  // merge depends on that flag.
  x.Sort();
  y.Sort();
  // Marks the members of y, so the result shows that 3 with order 101 follows both 3s of x.
  for (TCountedItem* e : y)
    e->order += 100;
  x.AbsorbAndSort(y);
  EXPECT_EQ((std::vector<std::pair<int, int>>{
                {0, 100}, {1, 0}, {3, 1}, {3, 2}, {3, 101}, {5, 3}, {6, 102}, {7, 103}}),
            KeysAndOrder(x));
  EXPECT_EQ(0, y.GetCount());
  ExpectConsistent(x.GetList());

  // Not flagged as sorted: each member is inserted after its equals.
  TItemList p(EAutoDeleteItems), q(EAutoDeleteItems);
  Fill(p, {5, 1, 3});
  Fill(q, {3, 9, 0});
  // The result fits placing each member before the first greater one: 3 goes before 5, 9 goes to
  // the end and 0 to the front. The list as a whole stays unsorted.
  p.AbsorbAndSort(q);
  EXPECT_EQ((std::vector<int>{0, 3, 5, 1, 3, 9}), Keys(p));
}

TEST_F(TDoubleListTest, CopiesCloneWithTheGivenContext)
{
  TItemList source(EAutoDeleteItems);
  Fill(source, {3, 1, 2});
  source.SetCompareContext(5);
  int marker = 0;
  // The marker's address is handed to each clone operation and recorded there; its value does not
  // matter.
  TItemList copy(source, &marker);
  EXPECT_EQ((std::vector<int>{3, 1, 2}), Keys(copy));
  EXPECT_EQ(5, copy.GetCompareContext());
  EXPECT_TRUE(TItemList::AreEqual(source, copy, 0));
  EXPECT_NE(source.GetHead(), copy.GetHead());

  TItemList target(EAutoDeleteItems);
  Fill(target, {8});
  target.Assign(source, &marker);
  EXPECT_EQ(1, TItemCounters::Get().selfDeletions);
  // Assign copies the members but not the compare context, whereas operator= below takes that as
  // well.
  EXPECT_EQ(0, target.GetCompareContext());
  target = source;
  EXPECT_EQ(5, target.GetCompareContext());
  // One deletion came from the old 8 and three from the clones that this second assignment
  // replaced.
  EXPECT_EQ(4, TItemCounters::Get().selfDeletions);
  // Three clones for the copy constructor and three for Assign carry the marker, while the three
  // from operator= carry null.
  EXPECT_EQ(
      (std::vector<void*>{&marker, &marker, &marker, &marker, &marker, &marker, nullptr, nullptr, nullptr}),
      TItemCounters::Get().cloneContexts);

  target.Assign(target, nullptr); // assigning to itself keeps the members
  EXPECT_EQ(3, target.GetCount());
  // Inserting the list into itself clones its three original members before index 1, which gives
  // 3, then 3, 1, 2, then 1, 2.
  target.Insert(target, target[1], nullptr);
  EXPECT_EQ((std::vector<int>{3, 3, 1, 2, 1, 2}), Keys(target));
  target.Add(source, nullptr);
  EXPECT_EQ(9, target.GetCount());
}

TEST_F(TDoubleListTest, Queries)
{
  TItemList list(EAutoDeleteItems);
  auto e = Fill(list, {30, 10, 20, 10, 40});
  // None of these keys is a member, so the searches must go by value; HasElement below goes by
  // identity.
  TCountedItem k10(10), k25(25), k5(5);
  EXPECT_EQ(e[1], list.FindEqual(k10));
  EXPECT_EQ(1, list.FindIndexOfEqual(k10));
  EXPECT_EQ(-1, list.FindIndexOfEqual(k25));
  EXPECT_EQ(e[1], list.FindSmallest());
  EXPECT_EQ(e[4], list.FindGreatest());
  // The list is not sorted, so the whole of it has to be searched: 20 is the nearest key below 25
  // and 30 the nearest above.
  EXPECT_EQ(e[2], list.FindClosestSmaller(k25));
  EXPECT_EQ(e[0], list.FindClosestGreater(k25));
  EXPECT_EQ(e[1], list.FindEqualOrGreater(k10));
  EXPECT_EQ(nullptr, list.FindClosestSmaller(k5));
  EXPECT_EQ(e[1], list.FindEqualOrSmaller(k10));
  EXPECT_TRUE(list.HasElement(e[3]));
  TCountedItem stranger;
  EXPECT_FALSE(list.HasElement(&stranger));
  EXPECT_FALSE(list.HasElement(nullptr));
  auto isTen = [](TObject const& o, void const*) { return static_cast<TCountedItem const&>(o).key == 10; };
  EXPECT_EQ(e[1], list.FindFirstThat(isTen, nullptr));
  EXPECT_EQ(e[3], list.FindLastThat(isTen, nullptr));
  EXPECT_FALSE(list.IsSorted());
  EXPECT_FALSE(list.IsSortedBackwards());

  // ForEach may delete the member it is handed.
  list.ForEach(
      [](TObject& o, void* user)
      {
        auto& item = static_cast<TCountedItem&>(o);
        if (item.key == 10)
          static_cast<TItemList*>(user)->Delete(&item);
      },
      &list);
  EXPECT_EQ((std::vector<int>{30, 20, 40}), Keys(list));
}

TEST_F(TDoubleListTest, ShuffleIsSeeded)
{
  std::vector<int> keys;
  for (int i = 0; i < 30; ++i)
    keys.push_back(i);
  TItemList a(EAutoDeleteItems), b(EAutoDeleteItems);
  Fill(a, keys);
  Fill(b, keys);
  a.Shuffle(5);
  b.Shuffle(5);
  EXPECT_EQ(Keys(a), Keys(b));
  // Guards against a shuffle that does nothing, which would also satisfy the comparison above.
  EXPECT_NE(keys, Keys(a));
  ExpectConsistent(a.GetList());
  a.Sort();
  EXPECT_EQ(keys, Keys(a));

  TSlotSequence s(4, 20, 20, ENoAutoDelete, nullptr), t(4, 20, 20, ENoAutoDelete, nullptr);
  for (int i = 0; i < 30; ++i)
  {
    // Each call passes the address of the same loop variable, so the sequence must copy the value;
    // stored pointers could not give 0 to 29 below.
    s.InsertSlot(&i, i);
    t.InsertSlot(&i, i);
  }
  s.Shuffle(9);
  t.Shuffle(9);
  EXPECT_TRUE(s == t);
  s.Sort([](void const* x, void const* y)
         { return *static_cast<int const*>(x) - *static_cast<int const*>(y); });
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(i, *static_cast<int*>(s.GetSlot(i)));
}

TEST_F(TDoubleListTest, SwapWithExchangesEverything)
{
  TItemList a(EAutoDeleteItems), b(ENoAutoDelete);
  Fill(a, {1, 2});
  a.SetCompareContext(3);
  a.SwapWith(b);
  EXPECT_EQ(0, a.GetCount());
  EXPECT_EQ(nullptr, a.GetHead());
  EXPECT_EQ((std::vector<int>{1, 2}), Keys(b));
  EXPECT_EQ(3, b.GetCompareContext());
  // Ownership moves along with the members, so b now deletes the items that were added to a.
  EXPECT_TRUE(b.GetList().IsAutoDelete());
  EXPECT_FALSE(a.GetList().IsAutoDelete());
}
TEST(TListableBufferTest, SitsInAnOwningList)
{
  TListableBuffer empty;
  EXPECT_EQ(nullptr, empty.data);
  EXPECT_EQ(1, empty.owns);
  TListableBuffer* sized = new TListableBuffer(64);
  ASSERT_NE(nullptr, sized->data);
  EXPECT_EQ(64, sized->size);
  std::memset(sized->data, 'x', 64);
  TFlexList<TListableBuffer> list(EAutoDeleteItems);
  list.Append(sized);
  // The copy must get its own data block, because the list deletes both buffers and each frees
  // what it owns.
  list.Append(new TListableBuffer(*sized));
  TListableBuffer* copy = list.GetTail();
  EXPECT_NE(sized->data, copy->data);
  // The last of the 64 bytes shows that the whole block was copied.
  EXPECT_EQ('x', copy->data[63]);
  EXPECT_EQ(2, list.GetCount());
  // The copy of a listed buffer is in no list.
  TListableBuffer loose(*copy);
  // The source sits behind sized and has a previous link, so a copied link would not be null here.
  EXPECT_EQ(nullptr, loose.previous);
} // the list deletes both buffers; ASan reports any leak or double free
} // namespace
