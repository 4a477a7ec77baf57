// The container protocol, the same for every container class: ownership modes through the items'
// counts and the live instances, lookups at the edges, and iterators at both ends.
#include "source/framework/objects/CmArray.h"
#include "source/framework/objects/CmBTree.h"
#include "source/framework/objects/CmHashTable.h"
#include "source/framework/objects/CmLinkedList.h"

#include "source/framework/CountedItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Tolvarine
{
namespace
{
template<typename T> class ContainerProtocolTest : public ::testing::Test
{
protected:
  void SetUp() override { m_live = TCountedItem::Live(); }
  void TearDown() override { EXPECT_EQ(TCountedItem::Live(), m_live) << "an item leaked or went twice"; }

  // Items of the values, each handed to the container under its mode.
  static std::vector<TCountedItem*> Fill(T& container, std::vector<int32> const& values)
  {
    std::vector<TCountedItem*> items;
    for (int32 v : values)
    {
      items.push_back(new TCountedItem(v));
      EXPECT_TRUE(container.Add(items.back())) << v;
    }
    return items;
  }

private:
  int32 m_live = 0;
};

using ContainerTypes =
    ::testing::Types<CmArray, CmOrderedArray, CmLinkedList, CmQueue, CmStack, CmHashTable, CmBTree>;
TYPED_TEST_SUITE(ContainerProtocolTest, ContainerTypes);

// The count each item has after being added, removed or copied, the caller keeping one reference.
TYPED_TEST(ContainerProtocolTest, OwnershipModesHoldTheirReferences)
{
  struct TCase
  {
    uint16 mode;
    int32 held;    // an item's count while in the container, the caller holding one more
    int32 removed; // after its removal
  };
  TCase const cases[] = {{CmContainer::kReferencing, 1, 1},
                         {CmContainer::kOwning, 1, 0},
                         {CmContainer::kShared, 2, 1},
                         {5, 1, 1}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.mode);
    int32 const live = TCountedItem::Live();
    std::vector<TCountedItem*> items;
    {
      TypeParam container;
      container.SetOwnership(c.mode);
      for (int32 v : {1, 2, 3, 4})
      {
        items.push_back(new TCountedItem(v));
        items.back()->addRef(); // the watcher's
        ASSERT_TRUE(container.Add(items.back()));
      }
      EXPECT_FALSE(container.Add(nullptr));
      for (TCountedItem* item : items)
        EXPECT_EQ(item->getRefCount(), c.held + 1);

      EXPECT_TRUE(container.Remove(items[0]));
      EXPECT_EQ(items[0]->getRefCount(), c.removed + 1);
      EXPECT_FALSE(container.Remove(items[0]));
      EXPECT_FALSE(container.Remove(nullptr));

      std::unique_ptr<CmIterator> it(container.NewIterator());
      ASSERT_TRUE(it->SeekTo(items[1]));
      EXPECT_TRUE(container.RemoveCurrent(it.get()));
      EXPECT_EQ(items[1]->getRefCount(), c.removed + 1);
      EXPECT_FALSE(container.ContainsInstance(items[1]));

      // A copy: clones from an owning container, the same items otherwise (one more each, shared).
      {
        TypeParam copy;
        copy.CopyFrom(container);
        EXPECT_EQ(copy.GetOwnership(), c.mode);
        EXPECT_EQ(ItemValues(copy), ItemValues(container));
        EXPECT_EQ(copy.ContainsInstance(items[2]), c.mode != CmContainer::kOwning);
        EXPECT_EQ(items[2]->getRefCount(), c.held + 1 + (c.mode == CmContainer::kShared ? 1 : 0));
        CmContainer* clone = container.Clone();
        EXPECT_EQ(clone->GetOwnership(), c.mode);
        EXPECT_EQ(ItemValues(*clone), ItemValues(container));
        clone->release();
      }
      EXPECT_EQ(items[2]->getRefCount(), c.held + 1);

      // AddAll keeps the receiver's mode: a shared receiver adds one reference to each.
      {
        TypeParam gathered;
        gathered.SetOwnership(CmContainer::kShared);
        EXPECT_TRUE(gathered.AddAll(container));
        EXPECT_EQ(gathered.GetOwnership(), CmContainer::kShared);
        EXPECT_EQ(items[3]->getRefCount(), c.held + 2);
      }
      EXPECT_EQ(items[3]->getRefCount(), c.held + 1);
      {
        TypeParam owning;
        owning.SetOwnership(CmContainer::kOwning);
        int32 const before = TCountedItem::Live();
        owning.AddAll(container);
        EXPECT_EQ(TCountedItem::Live(), before + 2) << "an owning receiver adds clones";
      }

      if (c.mode == CmContainer::kShared || c.mode == CmContainer::kOwning)
      {
        // RemoveAll releases once per item; destruction (of an emptied container) nothing more.
        container.RemoveAll();
        EXPECT_TRUE(container.IsEmpty());
        EXPECT_EQ(items[2]->getRefCount(), c.removed + 1);
      }
    }
    for (TCountedItem* item : items)
    {
      EXPECT_EQ(item->getRefCount(), c.removed + 1);
      for (int32 n = item->getRefCount(); n > 0; --n)
        item->release();
    }
    EXPECT_EQ(TCountedItem::Live(), live);
  }
}

// Destruction releases each item once under the mode: an owning container destroys what nobody else
// holds, a shared one leaves the callers' references, a referencing one touches nothing.
TYPED_TEST(ContainerProtocolTest, DestructionReleasesUnderTheMode)
{
  struct TCase
  {
    uint16 mode;
    int32 left; // the count of an item the caller also held, after the container went
  };
  TCase const cases[] = {
      {CmContainer::kReferencing, 1}, {CmContainer::kOwning, 1}, {CmContainer::kShared, 1}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.mode);
    int32 const live = TCountedItem::Live();
    std::vector<TCountedItem*> items;
    auto* alsoHeld = new TCountedItem(7);
    {
      TypeParam container;
      container.SetOwnership(c.mode);
      items = this->Fill(container, {1, 2, 3});
      if (c.mode == CmContainer::kOwning)
        alsoHeld->addRef(); // the one handed over
      container.Add(alsoHeld);
    }
    EXPECT_EQ(alsoHeld->getRefCount(), c.left);
    alsoHeld->release();
    if (c.mode == CmContainer::kOwning)
      EXPECT_EQ(TCountedItem::Live(), live) << "an owning container destroys what it alone held";
    else
      for (TCountedItem* item : items)
      {
        EXPECT_EQ(item->getRefCount(), 1);
        item->release();
      }
    EXPECT_EQ(TCountedItem::Live(), live);
  }
}

TYPED_TEST(ContainerProtocolTest, LookupsAtTheEdges)
{
  TypeParam container;
  container.SetOwnership(CmContainer::kOwning);
  EXPECT_EQ(container.At(0), nullptr);
  EXPECT_EQ(container.At(-1), nullptr);
  EXPECT_TRUE(container.IsEmpty());

  this->Fill(container, {3, 1, 2, 2, 4});
  std::vector<int32> const order = ItemValues(container);
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(container.GetCount(), 5);
  for (int32 i = 0; i < 5; ++i)
    EXPECT_EQ(TCountedItem::AsItem(container.At(i))->value(), order[size_t(i)]) << i;
  EXPECT_EQ(container.At(-1), nullptr);
  EXPECT_EQ(container.At(5), nullptr);
  EXPECT_EQ(container.At(container.GetSize()), nullptr);

  TCountedItem two(2), nine(9);
  EXPECT_EQ(container.Find(nullptr), nullptr);
  EXPECT_FALSE(container.Contains(nullptr));
  EXPECT_EQ(container.CountEqual(nullptr), 0u);
  EXPECT_EQ(container.IndexOf(nullptr), -1);
  EXPECT_FALSE(container.ContainsInstance(nullptr));

  EXPECT_EQ(container.CountEqual(&two), 2u);
  EXPECT_EQ(container.CountEqual(&nine), 0u);
  int32 const firstTwo = int32(std::find(order.begin(), order.end(), 2) - order.begin());
  EXPECT_EQ(container.IndexOf(&two), firstTwo);
  EXPECT_EQ(container.Find(&two), container.At(firstTwo));
  EXPECT_TRUE(container.Contains(&two));
  EXPECT_FALSE(container.ContainsInstance(&two)) << "equal is not the same";
  EXPECT_EQ(container.Find(&nine), nullptr);
  EXPECT_EQ(container.IndexOf(&nine), -1);
  EXPECT_FALSE(container.RemoveAt(-1));
  EXPECT_FALSE(container.RemoveAt(5));
  EXPECT_TRUE(container.RemoveAt(4));
  EXPECT_EQ(container.GetCount(), 4);
}

TYPED_TEST(ContainerProtocolTest, IteratorsAtBothEnds)
{
  TypeParam container;
  container.SetOwnership(CmContainer::kOwning);
  {
    std::unique_ptr<CmIterator> it(container.NewIterator());
    EXPECT_TRUE(it->IsDone());
    EXPECT_EQ(it->Next(), nullptr);
    it->Last();
    EXPECT_TRUE(it->IsDone());
  }
  this->Fill(container, {1, 2, 3});
  std::vector<int32> const order = ItemValues(container);
  std::unique_ptr<CmIterator> it(container.NewIterator());
  EXPECT_EQ(TCountedItem::AsItem(it->Current())->value(), order[0]) << "a new iterator stands on the first";

  it->Last();
  EXPECT_EQ(TCountedItem::AsItem(it->Current())->value(), order[2]);
  std::vector<int32> backwards;
  while (!it->IsDone())
    backwards.push_back(TCountedItem::AsItem(it->Previous())->value());
  EXPECT_EQ(backwards, (std::vector<int32>{order[2], order[1], order[0]}));
  // Past the front: done, and nothing comes out any more.
  EXPECT_EQ(it->Current(), nullptr);
  EXPECT_EQ(it->Next(), nullptr);
  EXPECT_EQ(it->Previous(), nullptr);

  it->First();
  EXPECT_EQ(TCountedItem::AsItem(it->Current())->value(), order[0]);
  it->Last();
  EXPECT_NE(it->Next(), nullptr);
  EXPECT_TRUE(it->IsDone());
  EXPECT_EQ(it->Previous(), nullptr);

  CmObject* middle = container.At(1);
  EXPECT_TRUE(it->SeekTo(middle));
  EXPECT_EQ(it->Current(), middle);
  TCountedItem stranger(order[1]);
  EXPECT_TRUE(it->SeekTo(&stranger));
  EXPECT_TRUE(it->IsDone());
  EXPECT_EQ(it->Current(), nullptr);
}
} // namespace
} // namespace Tolvarine
