/*
 * Checks a hash map whose members form one doubly linked list, grouped by bucket, with a table
 * that points at the first member of each group. A structural check walks list and table after
 * operations that change them, since a lookup alone could miss a damaged link or a split group.
 * Tests set the hash of an item by hand to force collisions, and read shared counters to learn
 * whether the map deleted its members or left them alone. The counters are reset before every
 * test.
 */
#include "core/runtime/TFlexHashMap.h"

#include "ContainerTestItems.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using TItemMap = TFlexHashMap<TCountedItem>;

class TFlexHashMapTest : public testing::Test
{
protected:
  void SetUp() override { TItemCounters::Reset(); }

  // Every member carries its bucket, each bucket's members stand together and the table
  // points at the first of them.
  static void ExpectWellFiled(TFlexHashMapImp const& map)
  {
    // Holds the buckets whose group has already begun. Meeting a bucket again after another one
    // has come between means its group is split. The start value -1 matches no bucket, so the
    // first member always opens a group. The fatal checks return from this helper alone; the
    // calling test goes on.
    std::set<int> seen;
    int previousBucket = -1;
    int n = 0;
    TListElement const* previous = nullptr;
    for (TListElement const* e = map.head; e; e = e->next, ++n)
    {
      ASSERT_EQ(previous, e->previous);
      previous = e;
      auto const* h = static_cast<THashableElement const*>(e);
      // The modulo is unsigned, so a large hash cannot give a negative index. With 13 buckets a
      // hash of 18 belongs in bucket 5.
      ASSERT_EQ(static_cast<int>(h->GetHashedValue() % uint32_t(map.bucketCount)), h->bucketIndex);
      if (h->bucketIndex != previousBucket)
      {
        ASSERT_TRUE(seen.insert(h->bucketIndex).second) << "bucket " << h->bucketIndex << " is split";
        ASSERT_EQ(e, map.buckets[h->bucketIndex]);
        previousBucket = h->bucketIndex;
      }
    }
    EXPECT_EQ(n, map.count);
    EXPECT_EQ(previous, map.tail);
    // A bucket without members must hold null, otherwise a lookup would start from a stale entry.
    for (int b = 0; b < map.bucketCount; ++b)
      if (!seen.count(b))
      {
        EXPECT_EQ(nullptr, map.buckets[b]);
      }
  }
};

// The bucket count is the next size strictly above the hint: 2 gives 3, but 3 gives 7, and 1021
// gives 2017. A hint of zero or less gives no table at all.
TEST_F(TFlexHashMapTest, BucketCountFromSizeHint)
{
  struct Case
  {
    int hint, expected;
  } const cases[] = {
      {0, 0},
      {-4, 0},
      {1, 3},
      {2, 3},
      {3, 7},
      {7, 13},
      {8, 13},
      {20, 31},
      {1020, 1021},
      {1021, 2017},
      {1073741788, 1073741789},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.hint);
    // For the huge hint just the size is computed; building the map would call for a table of over
    // a thousand million entries.
    if (c.hint > 100000)
    {
      EXPECT_EQ(c.expected, TFlexHashMapImp::NextBucketCount(c.hint));
    }
    else
    {
      EXPECT_EQ(c.expected, TItemMap(c.hint).GetBucketCount());
    }
  }
}

// An addition that finds as many members as buckets enlarges the table first. Three members fit in
// 3 buckets, the fourth moves the map to 7, the eighth to 13. Growth files every member anew, so
// the structure is checked after each step and all 1022 keys are looked up at the end.
TEST_F(TFlexHashMapTest, GrowsWhenTheCountReachesTheBuckets)
{
  // (members after the addition, bucket count then)
  struct Step
  {
    int members, buckets;
  } const steps[] = {{1, 3},   {3, 3},    {4, 7},     {7, 7},     {8, 13},     {14, 31},
                     {32, 61}, {62, 127}, {128, 251}, {252, 509}, {510, 1021}, {1022, 2017}};
  TItemMap map(0, EAutoDeleteItems);
  EXPECT_EQ(0, map.GetBucketCount());
  int added = 0;
  for (Step const& s : steps)
  {
    while (added < s.members)
      map.Add(new TCountedItem(added++));
    SCOPED_TRACE(s.members);
    EXPECT_EQ(s.buckets, map.GetBucketCount());
    ExpectWellFiled(map.GetImp());
  }
  for (int k = 0; k < added; ++k)
  {
    TCountedItem key(k);
    ASSERT_NE(nullptr, map.FindEqual(key)) << k;
  }
  TCountedItem missing(added);
  EXPECT_EQ(nullptr, map.FindEqual(missing));
}

TEST_F(TFlexHashMapTest, CollidingMembersStayTogether)
{
  TItemMap map(10, EAutoDeleteItems); // 13 buckets
  for (int i = 0; i < 12; ++i)
  {
    auto* e = new TCountedItem(i);
    // The hash has to be set before Add, which files by it. 18 % 13 is 5, so different hashes
    // share the bucket. The bucket count must stay at 13 for this to hold, and twelve members do
    // not make the table grow.
    e->hash = i % 2 == 0 ? 5 : 18; // both fall in bucket 5
    // One member of another bucket arrives midway; those that follow must still join the group of
    // bucket 5.
    if (i == 6)
      e->hash = 1;
    map.Add(e);
  }
  ExpectWellFiled(map.GetImp());
  EXPECT_EQ(13, map.GetBucketCount());
  TCountedItem key(4);
  key.hash = 5;
  EXPECT_EQ(4, map.FindEqual(key)->key);
  key.hash = 6; // another bucket: not found although an equal member exists
  EXPECT_EQ(nullptr, map.FindEqual(key));
}

TEST_F(TFlexHashMapTest, DetachingTheFirstOfABucket)
{
  TItemMap map(10, EAutoDeleteItems);
  std::vector<TCountedItem*> sameBucket;
  for (int i = 0; i < 3; ++i)
  {
    auto* e = new TCountedItem(i);
    e->hash = 4;
    sameBucket.push_back(map.Add(e));
  }
  // This item has to fall outside bucket 4, or the entry could not be null at the end.
  map.Add(new TCountedItem(100));
  // Asks the table which of the three stands first, so the test does not depend on where Add puts
  // a new member in its group.
  TCountedItem* first = static_cast<TCountedItem*>(map.GetImp().buckets[4]);
  // The table entry must move on to the next member of the group, or the other two could no longer
  // be found.
  map.Detach(first);
  ExpectWellFiled(map.GetImp());
  for (TCountedItem* e : sameBucket)
    if (e != first)
    {
      TCountedItem key(e->key);
      key.hash = 4;
      EXPECT_EQ(e, map.FindEqual(key));
    }
  EXPECT_EQ(0, TItemCounters::Get().selfDeletions);
  // Detach hands ownership back to the caller. A plain delete is not counted as a self-deletion,
  // which is why two are expected below, not three.
  delete first;

  // Emptying a bucket through Delete clears its entry.
  for (TCountedItem* e : sameBucket)
    if (e != first)
      map.Delete(e);
  EXPECT_EQ(2, TItemCounters::Get().selfDeletions);
  EXPECT_EQ(nullptr, map.GetImp().buckets[4]);
  ExpectWellFiled(map.GetImp());
}

TEST_F(TFlexHashMapTest, AddUniqueAndEqualRuns)
{
  TItemMap map(0, EAutoDeleteItems);
  map.Add(new TCountedItem(1));
  map.Add(new TCountedItem(2));
  bool existed = false;
  // The map already has an equal member, so the new item is deleted and the existing one returned.
  TCountedItem* kept = map.AddUnique(new TCountedItem(2), &existed);
  EXPECT_TRUE(existed);
  EXPECT_EQ(2, kept->key);
  EXPECT_EQ(1, TItemCounters::Get().selfDeletions);
  // Offering a member that is already filed returns it and must not delete it as a duplicate of
  // itself.
  EXPECT_EQ(kept, map.AddUnique(kept, &existed));
  EXPECT_EQ(1, TItemCounters::Get().selfDeletions);
  map.AddUnique(new TCountedItem(3), &existed);
  EXPECT_FALSE(existed);
  EXPECT_EQ(3, map.GetCount());

  // Add, unlike AddUnique, accepts equal members, so key 2 now occurs three times among five
  // members. Deleting that run leaves two.
  map.Add(new TCountedItem(2));
  map.Add(new TCountedItem(2));
  TCountedItem key(2);
  EXPECT_EQ(3, map.FindNumEqual(key));
  int calls = 0;
  EXPECT_EQ(3, map.ForEachEqual(
                   key, [](TObject&, void* user) { ++*static_cast<int*>(user); }, &calls));
  EXPECT_EQ(3, calls);
  EXPECT_EQ(3, map.DeleteAllEqual(key));
  EXPECT_EQ(0, map.FindNumEqual(key));
  EXPECT_EQ(2, map.GetCount());
  ExpectWellFiled(map.GetImp());

  // The key lives on the stack, so the map must create a member of its own instead of filing the
  // key.
  TCountedItem* created = map.FindEqualOrCreate(key);
  EXPECT_NE(&key, created);
  EXPECT_EQ(created, map.FindEqualOrCreate(key));
  EXPECT_EQ(3, map.GetCount());
}

TEST_F(TFlexHashMapTest, NotifyReHashedRefilesTheMember)
{
  TItemMap map(0, EAutoDeleteItems);
  for (int i = 0; i < 6; ++i)
    map.Add(new TCountedItem(i));
  TCountedItem* e = TItemMap::GetNext(map.GetHead());
  int const key = e->key;
  // The hash changes while the member is still filed under the old one, so the map has to move it.
  // Six members use 7 buckets, and 1000003 % 7 puts it in bucket 4.
  e->hash = 1000003;
  EXPECT_EQ(e, map.NotifyReHashed(e));
  EXPECT_EQ(6, map.GetCount());
  ExpectWellFiled(map.GetImp());
  TCountedItem probe(key);
  probe.hash = 1000003;
  EXPECT_EQ(e, map.FindEqual(probe));

  // An item that is not a member yet is simply added, and null is passed back.
  auto* outsider = new TCountedItem(50);
  EXPECT_EQ(outsider, map.NotifyReHashed(outsider));
  EXPECT_EQ(7, map.GetCount());
  EXPECT_EQ(nullptr, map.NotifyReHashed(nullptr));
}

TEST_F(TFlexHashMapTest, CopiesAndMovesBetweenMaps)
{
  TItemMap source(0, EAutoDeleteItems);
  for (int i = 0; i < 40; ++i)
    source.Add(new TCountedItem(i));
  TItemMap copy(source);
  EXPECT_EQ(40, copy.GetCount());
  ExpectWellFiled(copy.GetImp());
  for (int i = 0; i < 40; ++i)
  {
    TCountedItem key(i);
    ASSERT_NE(nullptr, copy.FindEqual(key));
    ASSERT_NE(source.FindEqual(key), copy.FindEqual(key));
  }

  TItemMap assigned(5, EAutoDeleteItems);
  assigned.Add(new TCountedItem(-1));
  assigned = source;
  // The one deletion is the member with key -1 that assigned held before.
  EXPECT_EQ(1, TItemCounters::Get().selfDeletions);
  EXPECT_EQ(40, assigned.GetCount());
  ExpectWellFiled(assigned.GetImp());

  TItemMap target(0, EAutoDeleteItems);
  // Absorb moves the members and empties its source, whereas adding a map, as below, copies them.
  target.Absorb(copy);
  EXPECT_EQ(0, copy.GetCount());
  EXPECT_EQ(40, target.GetCount());
  ExpectWellFiled(target.GetImp());
  target.Add(source);
  EXPECT_EQ(80, target.GetCount());
  // Adding a map to itself must stop after the members it had at the start. Each key was present
  // twice, once absorbed and once copied, and is now present four times.
  target.Add(target);
  EXPECT_EQ(160, target.GetCount());
  ExpectWellFiled(target.GetImp());
  TCountedItem key(7);
  EXPECT_EQ(4, target.FindNumEqual(key));
}

TEST_F(TFlexHashMapTest, RemapAndRelease)
{
  TItemMap map(0, EAutoDeleteItems);
  for (int i = 0; i < 10; ++i)
    map.Add(new TCountedItem(i));
  EXPECT_EQ(13, map.GetBucketCount());
  map.Remap(100, true);
  EXPECT_EQ(127, map.GetBucketCount());
  map.Remap(5, true); // only growing: stays
  EXPECT_EQ(127, map.GetBucketCount());
  map.Remap(0, false); // the member count
  EXPECT_EQ(13, map.GetBucketCount());
  ExpectWellFiled(map.GetImp());

  // The members are noted first, because after DetachAll the map no longer leads to them and the
  // test has to free them.
  std::vector<TCountedItem*> members;
  for (TCountedItem* e : map)
    members.push_back(e);
  map.DetachAll();
  EXPECT_EQ(0, map.GetBucketCount());
  EXPECT_EQ(0, TItemCounters::Get().selfDeletions);
  // With no table left, lookups must answer before they take a hash modulo zero.
  TCountedItem key(3);
  EXPECT_EQ(nullptr, map.FindEqual(key));
  EXPECT_EQ(0, map.FindNumEqual(key));
  EXPECT_EQ(0, map.DeleteAllEqual(key));
  for (TCountedItem* e : members)
    EXPECT_EQ(nullptr, e->next);
  for (TCountedItem* e : members)
    e->DeleteSelf();
}

TEST_F(TFlexHashMapTest, OwningAndNonOwningMaps)
{
  {
    TItemMap owning(0, EAutoDeleteItems);
    for (int i = 0; i < 5; ++i)
      owning.Add(new TCountedItem(i));
  }
  EXPECT_EQ(5, TItemCounters::Get().selfDeletions);
  EXPECT_EQ(5, TItemCounters::Get().destructions);

  TItemCounters::Reset();
  std::vector<TCountedItem> items(5);
  {
    // The inner scope ends the map before the items it borrows. Clear must also leave the items
    // fit to be added a second time.
    TItemMap borrowing(0, ENoAutoDelete);
    for (TCountedItem& item : items)
      borrowing.Add(&item);
    borrowing.Clear();
    EXPECT_EQ(0, borrowing.GetBucketCount());
    for (TCountedItem& item : items)
      borrowing.Add(&item);
  }
  EXPECT_EQ(0, TItemCounters::Get().selfDeletions);
}

TEST_F(TFlexHashMapTest, ContextReachesEveryEquality)
{
  TItemMap map(0, EAutoDeleteItems);
  map.SetCompareContext(31);
  for (int i = 0; i < 20; ++i)
    map.Add(new TCountedItem(i % 7));
  TCountedItem key(3);
  map.FindEqual(key);
  map.FindNumEqual(key);
  map.AddUnique(new TCountedItem(3));
  map.DeleteAllEqual(key);
  // Without this check the loop below would pass even if no comparison had been recorded.
  ASSERT_FALSE(TItemCounters::Get().contexts.empty());
  for (long c : TItemCounters::Get().contexts)
    ASSERT_EQ(31, c);
}
} // namespace
