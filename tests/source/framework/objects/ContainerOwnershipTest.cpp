// The container protocol over every concrete container class: the ownership modes as seen through the
// items' reference counts and the live instances, the lookups at their edges and the iterators at
// both ends.
#include "source/framework/CountedItem.h"
#include "source/framework/objects/CmArray.h"
#include "source/framework/objects/CmBTree.h"
#include "source/framework/objects/CmHashTable.h"
#include "source/framework/objects/CmLinkedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Tolvarine
{
namespace
{
// Runs each test once per container class. The number of live items is noted before the test and
// compared after it, so a reference too many shows up as an item left over.
template<typename Container> class ContainerOwnershipTest : public ::testing::Test
{
protected:
  void SetUp() override { m_liveBefore = TCountedItem::Live(); }
  void TearDown() override
  {
    // Gives back the one reference each item got from new. Containers must be gone or hold no
    // claim of their own by now, or the live count below will not match.
    for (TCountedItem* item : m_items)
      item->release();
    EXPECT_EQ(TCountedItem::Live(), m_liveBefore) << "every item and copy is gone";
  }

  // Items the test holds one reference to, whatever the containers do.
  std::vector<TCountedItem*> MakeItems(std::vector<int32> const& values)
  {
    std::vector<TCountedItem*> made;
    for (int32 value : values)
    {
      made.push_back(new TCountedItem(value));
      m_items.push_back(made.back());
    }
    return made;
  }

  // An owning container takes over a reference: hand it one of its own.
  static bool AddHanded(CmContainer& container, TCountedItem* item)
  {
    if (container.GetOwnership() == CmContainer::kOwning)
      item->addRef();
    return container.Add(item);
  }

  // Snapshots the reference counts in the order the items were made, whatever order the container
  // keeps.
  static std::vector<int32> Counts(std::vector<TCountedItem*> const& items)
  {
    std::vector<int32> counts;
    for (TCountedItem* item : items)
      counts.push_back(item->getRefCount());
    return counts;
  }

  std::vector<TCountedItem*> m_items;
  int32 m_liveBefore = 0;
};

using ContainerTypes =
    ::testing::Types<CmArray, CmOrderedArray, CmLinkedList, CmQueue, CmStack, CmHashTable, CmBTree>;
TYPED_TEST_SUITE(ContainerOwnershipTest, ContainerTypes);

TYPED_TEST(ContainerOwnershipTest, ModesGovernAddRemoveClearAndDestruction)
{
  // Mode 1 owns a reference handed to it, mode 2 takes one of its own, and mode 0 just keeps the
  // pointer. 7 is none of these and is expected to behave like 0.
  for (uint16 mode : {uint16(0), uint16(1), uint16(2), uint16(7)})
  {
    SCOPED_TRACE(mode);
    // While held: the test's reference, plus the container's in modes 1 and 2.
    int32 const held = mode == 1 || mode == 2 ? 2 : 1;
    auto items = this->MakeItems({4, 1, 3, 2});
    {
      TypeParam container;
      container.SetOwnership(mode);
      for (TCountedItem* item : items)
        ASSERT_TRUE(this->AddHanded(container, item));
      // Null is refused and must not count as an item; the count stays at 4.
      EXPECT_FALSE(container.Add(nullptr));
      EXPECT_EQ(container.GetCount(), 4);
      EXPECT_EQ(this->Counts(items), std::vector<int32>(4, held));

      // The values are all different, so this can match only the first item. Its count must fall
      // back to 1 in each mode: modes 1 and 2 give up their reference, the others have none to
      // give.
      EXPECT_TRUE(container.Remove(items[0]));
      EXPECT_EQ(items[0]->getRefCount(), 1);
      EXPECT_EQ(container.GetCount(), 3);

      std::unique_ptr<CmIterator> it(container.NewIterator());
      // Fetched before the removal, because the test needs the pointer afterwards. It stays
      // usable, since the test still holds its own reference.
      auto* current = static_cast<TCountedItem*>(it->Current());
      EXPECT_TRUE(container.RemoveCurrent(it.get()));
      EXPECT_EQ(current->getRefCount(), 1);

      // Two items are left, so position 1 is the last one. Which item that is depends on the
      // container's order, and the test asks instead of assuming.
      auto* at = static_cast<TCountedItem*>(container.At(1));
      ASSERT_NE(at, nullptr);
      EXPECT_TRUE(container.RemoveAt(1));
      EXPECT_EQ(at->getRefCount(), 1);
      EXPECT_EQ(container.GetCount(), 1);

      container.RemoveAll();
      EXPECT_EQ(container.GetCount(), 0);
      EXPECT_TRUE(container.IsEmpty());
      EXPECT_EQ(this->Counts(items), std::vector<int32>(4, 1));

      // Destruction treats what is left as removal does.
      for (TCountedItem* item : items)
        ASSERT_TRUE(this->AddHanded(container, item));
    }
    // The container has just been destroyed with all four items inside, and only the test's
    // references may remain.
    EXPECT_EQ(this->Counts(items), std::vector<int32>(4, 1));
  }
}

TYPED_TEST(ContainerOwnershipTest, OwningContainerDestroysWhatOnlyItHolds)
{
  // These items are never entered in the fixture's list: the reference from new passes to the
  // container, which becomes the sole holder. Removing one must destroy it at once, and the other
  // two go with the container.
  int32 const live = TCountedItem::Live();
  {
    TypeParam container;
    container.SetOwnership(CmContainer::kOwning);
    for (int32 value : {1, 2, 3})
      container.Add(new TCountedItem(value));
    EXPECT_EQ(TCountedItem::Live(), live + 3);
    EXPECT_TRUE(container.RemoveAt(0));
    EXPECT_EQ(TCountedItem::Live(), live + 2);
  }
  EXPECT_EQ(TCountedItem::Live(), live);
}

TYPED_TEST(ContainerOwnershipTest, CopyFromAndAddAllFollowTheModes)
{
  for (uint16 mode : {uint16(0), uint16(1), uint16(2)})
  {
    SCOPED_TRACE(mode);
    auto items = this->MakeItems({5, 6, 7});
    // The test's own reference, plus the source's in modes 1 and 2.
    int32 const held = mode == 0 ? 1 : 2;
    TypeParam source;
    source.SetOwnership(mode);
    for (TCountedItem* item : items)
      this->AddHanded(source, item);
    // Taken after the source is filled, so any increase from here on comes from copies made by the
    // containers.
    int32 const live = TCountedItem::Live();
    {
      TypeParam copy;
      copy.CopyFrom(source);
      EXPECT_EQ(copy.GetOwnership(), mode);
      EXPECT_EQ(ItemValues(copy), ItemValues(source));
      if (mode == 1)
      {
        EXPECT_EQ(TCountedItem::Live(), live + 3) << "an owning copy holds clones";
        // The copy holds an equal item but not the same one. Changing the clone to 50 must
        // therefore leave the original at 5.
        EXPECT_FALSE(copy.ContainsInstance(items[0]));
        static_cast<TCountedItem*>(copy.Find(items[0]))->setValue(50);
        EXPECT_EQ(items[0]->value(), 5);
      }
      else
      {
        EXPECT_TRUE(copy.ContainsInstance(items[0]));
        // In mode 2 the test, the source and the copy each hold one reference, giving 3. In mode 0
        // no container holds any, so the count stays 1.
        EXPECT_EQ(this->Counts(items), std::vector<int32>(3, mode == 2 ? held + 1 : held));
      }

      // Clone returns a container with one reference, which the release below drops; the items it
      // holds must go with it, as the live count after the block confirms.
      CmContainer* clone = source.Clone();
      EXPECT_EQ(clone->getRefCount(), 1);
      EXPECT_EQ(clone->GetOwnership(), mode);
      EXPECT_EQ(ItemValues(*clone), ItemValues(source));
      clone->release();
    }
    EXPECT_EQ(TCountedItem::Live(), live);
    EXPECT_EQ(this->Counts(items), std::vector<int32>(3, held));

    // AddAll keeps the target's mode, whatever the source's.
    for (uint16 targetMode : {uint16(0), uint16(1), uint16(2)})
    {
      TypeParam target;
      target.SetOwnership(targetMode);
      EXPECT_TRUE(target.AddAll(source));
      EXPECT_EQ(target.GetOwnership(), targetMode);
      EXPECT_EQ(target.GetCount(), 3);
      // An owning target clones what it adds, so three more items are alive and the originals'
      // counts do not move. A target in mode 2 shares the originals and adds one reference to
      // each.
      EXPECT_EQ(TCountedItem::Live(), live + (targetMode == 1 ? 3 : 0));
      EXPECT_EQ(this->Counts(items), std::vector<int32>(3, targetMode == 2 ? held + 1 : held));
    }
    EXPECT_EQ(TCountedItem::Live(), live);
    source.RemoveAll();
  }
}

TYPED_TEST(ContainerOwnershipTest, LookupsAtTheirEdges)
{
  TypeParam container;
  EXPECT_EQ(container.At(0), nullptr);
  EXPECT_EQ(container.At(-1), nullptr);
  // Two items share the value 8, so a lookup by equality can be told from one by instance. They
  // are added directly, without an extra reference, which is right only while a new container does
  // not start out owning.
  auto items = this->MakeItems({8, 3, 8});
  for (TCountedItem* item : items)
    container.Add(item);
  // These equal the stored items in value but are never added themselves. Lookups by equality must
  // accept them as a pattern, and ContainsInstance must not.
  TCountedItem eight(8), three(3), nine(9);

  EXPECT_EQ(container.At(-1), nullptr);
  EXPECT_EQ(container.At(container.GetCount()), nullptr);
  EXPECT_NE(container.At(container.GetCount() - 1), nullptr);
  EXPECT_EQ(container.Find(nullptr), nullptr);
  EXPECT_FALSE(container.Contains(nullptr));
  EXPECT_FALSE(container.ContainsInstance(nullptr));
  EXPECT_EQ(container.CountEqual(nullptr), 0u);
  EXPECT_EQ(container.IndexOf(nullptr), -1);

  EXPECT_EQ(container.CountEqual(&eight), 2u);
  auto* found = static_cast<TCountedItem*>(container.Find(&eight));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->value(), 8);
  EXPECT_TRUE(container.Contains(&three));
  EXPECT_FALSE(container.ContainsInstance(&three)) << "an equal object is not the item";
  EXPECT_TRUE(container.ContainsInstance(items[1]));
  EXPECT_EQ(container.Find(&nine), nullptr);
  EXPECT_EQ(container.IndexOf(&nine), -1);

  // The containers keep their items in different orders, so the expected positions come from
  // walking the container, not from the order of adding.
  std::vector<int32> const order = ItemValues(container);
  for (int32 i = 0; i < container.GetCount(); ++i)
    EXPECT_EQ(static_cast<TCountedItem*>(container.At(i))->value(), order[size_t(i)]);
  int32 const firstThree = int32(std::find(order.begin(), order.end(), 3) - order.begin());
  EXPECT_EQ(container.IndexOf(&three), firstThree);
  EXPECT_FALSE(container.Remove(&nine));
  EXPECT_FALSE(container.Remove(nullptr));
  EXPECT_FALSE(container.RemoveAt(-1));
  // With three items the valid positions are 0 to 2, and 3 is the first one refused. A refused
  // removal leaves the count alone, as the last check shows.
  EXPECT_FALSE(container.RemoveAt(3));
  EXPECT_EQ(container.GetCount(), 3);
}

TYPED_TEST(ContainerOwnershipTest, IteratorsAtBothEnds)
{
  TypeParam container;
  {
    std::unique_ptr<CmIterator> it(container.NewIterator());
    // An iterator over nothing is done from the start, gives null in both directions and stays
    // done after Last().
    EXPECT_TRUE(it->IsDone());
    EXPECT_EQ(it->Next(), nullptr);
    EXPECT_EQ(it->Previous(), nullptr);
    it->Last();
    EXPECT_TRUE(it->IsDone());
  }
  auto items = this->MakeItems({2, 9, 4, 7});
  for (TCountedItem* item : items)
    container.Add(item);
  std::vector<int32> const order = ItemValues(container);
  ASSERT_EQ(order.size(), 4u);

  std::unique_ptr<CmIterator> it(container.NewIterator());
  EXPECT_EQ(TCountedItem::AsItem(it->Current())->value(), order.front());
  // Previous() returns the item the iterator stands on and then steps back. From the first item it
  // therefore still returns that item and leaves the iterator done.
  EXPECT_EQ(TCountedItem::AsItem(it->Previous())->value(), order.front());
  EXPECT_TRUE(it->IsDone()) << "before the first item";

  it->Last();
  EXPECT_EQ(TCountedItem::AsItem(it->Current())->value(), order.back());
  std::vector<int32> backwards;
  // Because the step comes after the item is returned, the loop collects the first item too before
  // IsDone() turns true, and the result is the exact reverse of the forward order.
  while (!it->IsDone())
    backwards.push_back(TCountedItem::AsItem(it->Previous())->value());
  EXPECT_EQ(backwards, std::vector<int32>(order.rbegin(), order.rend()));

  it->Last();
  // Next() works the same way at the other end: it returns the last item and then moves past it.
  EXPECT_EQ(TCountedItem::AsItem(it->Next())->value(), order.back());
  EXPECT_TRUE(it->IsDone()) << "past the last item";

  TCountedItem stranger(9);
  // The container holds another item with the value 9, yet the iterator ends up done, so SeekTo
  // looks for the instance and not for an equal item. It returns true in both cases; IsDone() or
  // Current() tells whether the item was found.
  EXPECT_TRUE(it->SeekTo(&stranger));
  EXPECT_TRUE(it->IsDone());
  EXPECT_TRUE(it->SeekTo(items[2]));
  EXPECT_EQ(it->Current(), items[2]);
}
TEST(ContainerClassChainTest, EachClassAnswersItsNameAndItsParentsUpToFObject)
{
  // The chain starts with the class's own name and ends with FObject.
  struct Row
  {
    CmObject* object;
    std::vector<char const*> chain;
  };
  // Each object is created with one reference, which the loop gives back at the end of its round.
  Row const rows[] = {
      {new CmLinkedList, {"CmLinkedList", "CmContainer", "CmObject", "FObject"}},
      {new CmQueue, {"CmQueue", "CmLinkedList", "CmContainer", "CmObject", "FObject"}},
      {new CmStack, {"CmStack", "CmLinkedList", "CmContainer", "CmObject", "FObject"}},
      {new CmHashTable, {"CmHashTable", "CmContainer", "CmObject", "FObject"}},
      {new CmBTree, {"CmBTree", "CmContainer", "CmObject", "FObject"}},
      {new CmBTreeDictionary, {"CmBTreeDictionary", "CmBTree", "CmContainer", "CmObject", "FObject"}},
      {new CmAssociation, {"CmAssociation", "CmObject", "FObject"}},
  };
  for (Row const& row : rows)
  {
    SCOPED_TRACE(row.chain.front());
    EXPECT_STREQ(row.object->className(), row.chain.front());
    EXPECT_STREQ(row.object->GetMetaClass()->className, row.chain.front());
    EXPECT_TRUE(row.object->isA(row.chain.front()));
    for (char const* name : row.chain)
      EXPECT_TRUE(row.object->isTypeOf(name, true)) << name;
    EXPECT_FALSE(row.object->isTypeOf(row.chain[1], false)) << "without bases only its own name";
    EXPECT_FALSE(row.object->isTypeOf("CmArray", true));
    // The record's parents name the same chain.
    MetaClass const* record = row.object->GetMetaClass();
    // Stops one name short of the chain's end, because FObject does not appear among the records'
    // parents. For CmHashTable three records are visited, and the parent of CmObject's record must
    // then be null.
    for (size_t i = 0; i + 1 < row.chain.size(); ++i, record = record->parentClass)
    {
      ASSERT_NE(record, nullptr);
      EXPECT_STREQ(record->className, row.chain[i]);
    }
    EXPECT_EQ(record, nullptr) << "CmObject is the root";
    row.object->release();
  }
}
} // namespace
} // namespace Tolvarine
