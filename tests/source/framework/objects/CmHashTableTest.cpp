/*
 * Checks a hash table whose buckets hold chains of items, with the position of each item given by
 * its own hash or by an installed function. Iteration runs through the buckets in order and
 * through each chain in the order of addition, so the expected value lists show directly where the
 * items were placed. GetSize gives the number of buckets and GetCount the number of items, and the
 * tests keep the two apart. Rehashing moves the items into a new set of buckets, which is also
 * needed after the hash function changes.
 */
#include "source/framework/objects/CmHashTable.h"
#include "source/framework/CountedItem.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tolvarine
{
namespace
{
// Holds one reference to each item for the test. It is declared before the table, so the table is
// destroyed first and the items outlive it.
struct TItems
{
  explicit TItems(std::vector<int32> const& values)
  {
    for (int32 value : values)
      items.push_back(new TCountedItem(value));
  }
  ~TItems()
  {
    for (TCountedItem* item : items)
      item->release();
  }
  TCountedItem* operator[](size_t i) const { return items[i]; }
  std::vector<TCountedItem*> items;
};

// Half open: from is included, to is not, and the result is empty when from is not below to.
std::vector<int32> Range(int32 from, int32 to)
{
  std::vector<int32> values;
  for (int32 v = from; v < to; ++v)
    values.push_back(v);
  return values;
}

TEST(CmHashTableTest, IdentityHashFindsOnlyTheVeryObject)
{
  CmObject* added = new CmObject;
  CmObject* other = new CmObject;
  CmHashTable table;
  table.Add(added);
  EXPECT_EQ(table.Find(added), added);
  EXPECT_EQ(table.Find(other), nullptr);
  EXPECT_TRUE(table.ContainsInstance(added));
  EXPECT_FALSE(table.ContainsInstance(other));
  // The table is emptied before the objects are released, so that it never lists a destroyed one.
  table.RemoveAll();
  added->release();
  other->release();
}

TEST(CmHashTableTest, ValueHashFindsTheStoredItemForAnEqualKey)
{
  TItems items{{4, 14, 24, 5}};
  CmHashTable table;
  for (TCountedItem* item : items.items)
    table.Add(item);
  // The key is a separate object with an equal value. It hashes to bucket 4 like the stored item,
  // and the search along the chain returns the stored one.
  TCountedItem key(14);
  EXPECT_EQ(table.Find(&key), items[1]);
  EXPECT_TRUE(table.Contains(&key));
  EXPECT_FALSE(table.ContainsInstance(&key));
  // Bucket 4 holds its chain in the order of addition, bucket 5 follows.
  EXPECT_EQ(ItemValues(table), (std::vector<int32>{4, 14, 24, 5}));
}

TEST(CmHashTableTest, RemovalsLowerTheCountAndClearingKeepsTheBuckets)
{
  // With four buckets the order is 0, 4, 1, 5, 2, 3. Removing 3, then the iterator's first item 0,
  // leaves 4, 1, 5, 2, so position 3 is the item 2.
  TItems items{Range(0, 6)};
  CmHashTable table(4);
  table.SetOwnership(CmContainer::kShared);
  for (TCountedItem* item : items.items)
    table.Add(item);
  EXPECT_EQ(table.GetSize(), 4);
  EXPECT_EQ(table.GetCount(), 6);
  TCountedItem three(3);
  // Remove goes by equality here, so a key object is enough to remove the stored item and drop the
  // table's reference to it.
  EXPECT_TRUE(table.Remove(&three));
  EXPECT_EQ(items[3]->getRefCount(), 1);
  EXPECT_EQ(table.GetCount(), 5);
  std::unique_ptr<CmIterator> it(table.NewIterator());
  EXPECT_TRUE(table.RemoveCurrent(it.get()));
  EXPECT_EQ(table.GetCount(), 4);
  EXPECT_TRUE(table.RemoveAt(3));
  EXPECT_EQ(table.GetCount(), 3);
  table.RemoveAll();
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(table.GetSize(), 4);
  for (TCountedItem* item : items.items)
    EXPECT_EQ(item->getRefCount(), 1);
}

TEST(CmHashTableTest, RehashToOneBucketKeepsTheIterationOrder)
{
  TItems items{{3, 11, 7, 1, 10, 13}};
  CmHashTable table(5);
  table.SetOwnership(CmContainer::kShared);
  for (TCountedItem* item : items.items)
    table.Add(item);
  std::vector<int32> const before = ItemValues(table);
  // Modulo 5 the buckets are 10, then 11 and 1, then 7, then 3 and 13.
  EXPECT_EQ(before, (std::vector<int32>{10, 11, 1, 7, 3, 13}));
  // A request for no buckets is raised to one. The items move over in iteration order, so a single
  // chain repeats the old sequence.
  EXPECT_TRUE(table.Rehash(0));
  EXPECT_EQ(table.GetSize(), 1);
  EXPECT_EQ(table.GetCount(), 6);
  EXPECT_EQ(ItemValues(table), before);
  for (TCountedItem* item : items.items)
    EXPECT_EQ(item->getRefCount(), 2) << "rehashing releases nothing";
  EXPECT_TRUE(table.Rehash(3));
  // Modulo 3, bucket 0 gets 3, bucket 1 gets 10, 1, 7 and 13, and bucket 2 gets 11. Within a chain
  // the order of the previous walk is kept.
  EXPECT_EQ(ItemValues(table), (std::vector<int32>{3, 10, 1, 7, 13, 11}));
  TCountedItem key(7);
  EXPECT_EQ(table.Find(&key), items[2]);
}

TEST(CmHashTableTest, AtCountsItemsNotBuckets)
{
  // Ten buckets, 25 items: positions run up to the item count in iteration order.
  TItems items{Range(0, 25)};
  CmHashTable table(10);
  for (TCountedItem* item : items.items)
    table.Add(item);
  std::vector<int32> const order = ItemValues(table);
  ASSERT_EQ(order.size(), 25u);
  // Position 12 lies beyond the ten buckets, so it is reached only if items are counted.
  CmObject* twelfth = table.At(12);
  ASSERT_NE(twelfth, nullptr);
  EXPECT_EQ(TCountedItem::AsItem(twelfth)->value(), order[12]);
  EXPECT_EQ(TCountedItem::AsItem(table.At(24))->value(), order[24]);
  EXPECT_EQ(table.At(25), nullptr);
  EXPECT_TRUE(table.RemoveAt(24));
  // The values start at 0 without gaps, so a value is also the index of its item.
  EXPECT_FALSE(table.ContainsInstance(items[size_t(order[24])]));
  EXPECT_EQ(table.GetCount(), 24);
}

TEST(CmHashTableTest, ATableWithoutBucketsHoldsNothing)
{
  for (int32 buckets : {0, -3})
  {
    SCOPED_TRACE(buckets);
    int32 const live = TCountedItem::Live();
    CmHashTable table(buckets);
    table.SetOwnership(CmContainer::kOwning);
    EXPECT_EQ(table.GetSize(), 0);
    auto* item = new TCountedItem(1);
    // The refusal must not take over the reference, even in owning mode, or the caller could not
    // add the item again below.
    EXPECT_FALSE(table.Add(item));
    EXPECT_EQ(item->getRefCount(), 1) << "the refused item is still the caller's";
    EXPECT_EQ(table.Find(item), nullptr);
    EXPECT_FALSE(table.Contains(item));
    EXPECT_FALSE(table.ContainsInstance(item));
    EXPECT_FALSE(table.Remove(item));
    EXPECT_EQ(table.At(0), nullptr);
    std::unique_ptr<CmIterator> it(table.NewIterator());
    EXPECT_TRUE(it->IsDone());
    it->Last();
    EXPECT_TRUE(it->IsDone());

    EXPECT_TRUE(table.Rehash(2));
    // With buckets in place the table takes the test's reference, and RemoveAll destroys the item.
    // That is why the test never releases it.
    EXPECT_TRUE(table.Add(item));
    EXPECT_EQ(table.Find(item), item);
    table.RemoveAll();
    EXPECT_EQ(TCountedItem::Live(), live);
  }
}

TEST(CmHashTableTest, IteratorWalksBackAcrossEmptyBuckets)
{
  // The items lie in buckets 1, 6 and 8, the last with a chain of two. Walking back has to take
  // the chain from its end and step over the empty buckets between.
  TItems items{{1, 6, 8, 18}};
  CmHashTable table(10);
  for (TCountedItem* item : items.items)
    table.Add(item);
  std::unique_ptr<CmIterator> it(table.NewIterator());
  it->Last();
  std::vector<int32> backwards;
  while (!it->IsDone())
    backwards.push_back(TCountedItem::AsItem(it->Previous())->value());
  EXPECT_EQ(backwards, (std::vector<int32>{18, 8, 6, 1}));
  it->First();
  EXPECT_EQ(it->Previous(), items[0]);
  EXPECT_TRUE(it->IsDone()) << "before the first item of the table";
}

// Places items by their tens: with four buckets 3 goes to 0, 15 to 1, and both 21 and 27 to 2.
uint32 ByTens(CmObject const* object, uint32 bucketCount)
{
  return uint32(TCountedItem::AsItem(object)->value() / 10) % bucketCount;
}

TEST(CmHashTableTest, AnInstalledHashFunctionPlacesTheItems)
{
  TItems items{{21, 3, 15, 27}};
  CmHashTable table(4);
  table.SetHashFunction(&ByTens);
  for (TCountedItem* item : items.items)
    table.Add(item);
  EXPECT_EQ(ItemValues(table), (std::vector<int32>{3, 15, 21, 27}));
  TCountedItem key(27);
  EXPECT_EQ(table.Find(&key), items[3]);

  // Back to the items' own hash: what is there is found again only after a rehash.
  table.SetHashFunction(nullptr);
  // The item still lies in bucket 2, but its own hash now gives 27 % 4 = 3, so the search looks in
  // the wrong chain.
  EXPECT_EQ(table.Find(&key), nullptr);
  table.Rehash(4);
  EXPECT_EQ(table.Find(&key), items[3]);
  EXPECT_EQ(ItemValues(table), (std::vector<int32>{21, 3, 15, 27}));

  CmHashTable* copy = table.Clone();
  EXPECT_EQ(copy->GetSize(), 4);
  EXPECT_EQ(ItemValues(*copy), ItemValues(table));
  copy->release();
}

// Returns an index outside the table on purpose. For four buckets it is 6, which wraps to 6 % 4 =
// 2.
uint32 PastTheEnd(CmObject const*, uint32 bucketCount)
{
  return bucketCount + 2;
}

TEST(CmHashTableTest, ABucketPastTheEndWrapsAround)
{
  TItems items{{1, 2}};
  CmHashTable table(4);
  table.SetHashFunction(&PastTheEnd);
  for (TCountedItem* item : items.items)
    EXPECT_TRUE(table.Add(item));
  EXPECT_EQ(table.Find(items[1]), items[1]);
  std::unique_ptr<CmIterator> it(table.NewIterator());
  EXPECT_EQ(it->Next(), items[0]) << "both in bucket 2";
  table.RemoveAll();
}

TEST(CmHashTableTest, RecordCreatesTenBuckets)
{
  MetaClass* record = ClassFactory::Instance(false)->findClass("CmHashTable");
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->parentClass->className, "CmContainer");
  auto* table =
      static_cast<CmHashTable*>(AsFObject(ClassFactory::Instance(false)->createInstance("CmHashTable")));
  ASSERT_NE(table, nullptr);
  // A table created by name gets no bucket count from the caller, so this is the default.
  EXPECT_EQ(table->GetSize(), 10);
  EXPECT_EQ(table->GetMetaClass(), record);
  table->release();
}
} // namespace
} // namespace Tolvarine
