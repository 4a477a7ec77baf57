#include "source/framework/objects/CmArray.h"

#include "source/framework/CountedItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace Tolvarine
{
namespace
{
// Compares by value like any counted item but reports equal to nothing.
class TComparableOnly : public TCountedItem
{
public:
  using TCountedItem::TCountedItem;
  bool IsEqual(CmObject const*) const override { return false; }
};

TEST(CmArrayTest, RecordsCreateDefaultArrays)
{
  ClassFactory* factory = ClassFactory::Instance(false);
  ASSERT_NE(factory, nullptr);
  for (MetaClass* record : {&CmArray::metaClass, &CmOrderedArray::metaClass})
  {
    ASSERT_EQ(factory->findClass(record->className), record);
    EXPECT_EQ(record->parentClass, &CmContainer::metaClass);
    auto* made = static_cast<CmSlotArray*>(factory->createInstance(record->className));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->className(), record->className);
    EXPECT_EQ(made->GetMetaClass(), record);
    EXPECT_EQ(made->GetSize(), 0);
    EXPECT_EQ(made->getRefCount(), 1);
    made->release();
  }
  CmOrderedArray ordered;
  EXPECT_TRUE(ordered.isTypeOf("CmContainer", true));
  EXPECT_FALSE(ordered.isTypeOf("CmArray", true));
  EXPECT_TRUE(CmArray().isTypeOf("FObject", true));
}

// Slot counts after each addition, by the growth rule.
TEST(CmArrayTest, GrowsByItsRule)
{
  struct TCase
  {
    int32 initial;
    int32 growth;
    int32 items;              // additions tried
    int32 accepted;           // of those, taken
    std::vector<int32> sizes; // the size word after each accepted addition where it changes
  };
  TCase const cases[] = {
      {0, 0, 3, 0, {}},
      {2, 0, 3, 2, {2}},
      {0, 10, 21, 21, {10, 20, 30}},
      {0, -1, 41, 41, {10, 20, 40, 80}},
      {3, -1, 7, 7, {3, 6, 12}},
      {1, 2, 4, 4, {1, 3, 5}},
      {0, -7, 2, 0, {}}, // an unsupported rule grows nothing
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.initial << "/" << c.growth);
    for (bool ordered : {false, true})
    {
      CmSlotArray* array = ordered ? static_cast<CmSlotArray*>(new CmOrderedArray(c.initial, c.growth))
                                   : new CmArray(c.initial, c.growth);
      array->SetOwnership(CmContainer::kOwning);
      std::vector<int32> sizes;
      if (array->GetSize() > 0)
        sizes.push_back(array->GetSize());
      int32 accepted = 0;
      for (int32 i = 0; i < c.items; ++i)
      {
        auto* item = new TCountedItem(i);
        if (!array->Add(item))
        {
          // Refused: still the caller's alone.
          EXPECT_EQ(item->getRefCount(), 1);
          item->release();
          continue;
        }
        ++accepted;
        if (sizes.empty() || sizes.back() != array->GetSize())
          sizes.push_back(array->GetSize());
      }
      EXPECT_EQ(accepted, c.accepted);
      EXPECT_EQ(array->GetCount(), c.accepted);
      EXPECT_EQ(sizes, c.sizes);
      // Emptying keeps the slots.
      int32 const size = array->GetSize();
      array->RemoveAll();
      EXPECT_EQ(array->GetSize(), size);
      EXPECT_EQ(array->GetCount(), 0);
      array->release();
    }
  }
}

TEST(CmArrayTest, RemovesByIdentityAndFindsByEquality)
{
  TCountedItem a(1), b(2), twin(2);
  CmArray array;
  array.Add(&a);
  array.Add(&b);
  EXPECT_FALSE(array.Remove(&twin));
  EXPECT_EQ(array.GetCount(), 2);
  EXPECT_EQ(array.Find(&twin), &b);
  EXPECT_EQ(array.IndexOfEqual(&twin), 1);
  EXPECT_EQ(array.IndexOfEqual(nullptr), -1);
  EXPECT_EQ(CmArray().IndexOfEqual(&twin), -1);
  EXPECT_TRUE(array.Remove(&b));
  EXPECT_EQ(array.Find(&twin), nullptr);
  EXPECT_EQ(array.At(1), nullptr);
}

TEST(CmArrayTest, IteratorsOfBothArrays)
{
  TCountedItem items[3] = {TCountedItem(1), TCountedItem(2), TCountedItem(3)};
  CmArray array;
  CmOrderedArray ordered;
  for (TCountedItem& item : items)
  {
    array.Add(&item);
    ordered.Add(&item);
  }
  for (CmSlotArray* a : {static_cast<CmSlotArray*>(&array), static_cast<CmSlotArray*>(&ordered)})
  {
    std::unique_ptr<CmIterator> it(a->NewIterator());
    EXPECT_EQ(it->Previous(), &items[0]);
    EXPECT_TRUE(it->IsDone());
    EXPECT_EQ(it->Current(), nullptr);
    EXPECT_EQ(it->Next(), nullptr);
    EXPECT_EQ(it->Previous(), nullptr);
    it->First();
    EXPECT_EQ(it->SkipForward(2), &items[2]);
    EXPECT_EQ(it->SkipBack(1), &items[1]);
  }
  // The array's skips jump; the ordered array's step and stop once done.
  std::unique_ptr<CmIterator> jumping(array.NewIterator());
  EXPECT_EQ(jumping->SkipForward(5), nullptr);
  EXPECT_EQ(jumping->SkipBack(3), &items[2]);
  std::unique_ptr<CmIterator> stepping(ordered.NewIterator());
  EXPECT_EQ(stepping->SkipForward(5), nullptr);
  EXPECT_EQ(stepping->SkipBack(3), nullptr);
}

TEST(CmOrderedArrayTest, SortsAndPutsEqualItemsBehind)
{
  CmOrderedArray array;
  array.SetOwnership(CmContainer::kOwning);
  auto* firstB = new TCountedItem(2);
  array.Add(firstB);
  array.Add(new TCountedItem(1));
  array.Add(new TCountedItem(3));
  EXPECT_EQ(ItemValues(array), (std::vector<int32>{1, 2, 3}));
  auto* secondB = new TCountedItem(2);
  array.Add(secondB);
  EXPECT_EQ(ItemValues(array), (std::vector<int32>{1, 2, 2, 3}));
  EXPECT_EQ(array.At(1), firstB);
  EXPECT_EQ(array.At(2), secondB);
  TCountedItem key(2);
  EXPECT_EQ(array.Find(&key), firstB);
  EXPECT_EQ(array.FindIndex(&key), 1);
  EXPECT_EQ(array.FindInsertIndex(&key), 3);
  EXPECT_EQ(array.FindIndex(nullptr), -1);
  EXPECT_EQ(CmOrderedArray().FindIndex(&key), -1);
  EXPECT_TRUE(array.Remove(&key));
  EXPECT_EQ(array.At(1), secondB) << "the first of the equal run goes";
}

TEST(CmOrderedArrayTest, UpToTwoItemsByIsEqualMoreByCompare)
{
  TComparableOnly loose(2);
  TCountedItem three(3), one(1), key(2);
  CmOrderedArray array;
  array.Add(&loose);
  array.Add(&three);
  EXPECT_EQ(array.Find(&key), nullptr) << "two items: found by IsEqual only";
  EXPECT_EQ(array.FindIndex(&key), -1);
  EXPECT_FALSE(array.Contains(&key));
  array.Add(&one);
  EXPECT_EQ(array.Find(&key), &loose) << "three items: found by Compare";
  EXPECT_TRUE(array.Contains(&key));
  EXPECT_EQ(array.FindIndex(&key), 1);
  EXPECT_FALSE(array.Remove(&key)) << "removal still asks IsEqual";
  EXPECT_EQ(array.GetCount(), 3);
  EXPECT_EQ(array.CountEqual(&key), 0u);
  TCountedItem absent(9);
  EXPECT_FALSE(array.Remove(&absent));
  EXPECT_TRUE(array.Remove(&three));
  EXPECT_EQ(ItemValues(array), (std::vector<int32>{1, 2}));
}

TEST(CmOrderedArrayTest, FullFixedArrayRefuses)
{
  TCountedItem a(1), b(2), c(3);
  CmOrderedArray array(2, 0);
  array.SetOwnership(CmContainer::kShared);
  EXPECT_TRUE(array.Add(&b));
  EXPECT_TRUE(array.Add(&a));
  EXPECT_EQ(array.FindInsertIndex(&c), -1);
  EXPECT_FALSE(array.Add(&c));
  EXPECT_EQ(c.getRefCount(), 1) << "neither stored nor retained";
  EXPECT_EQ(ItemValues(array), (std::vector<int32>{1, 2}));
  EXPECT_EQ(array.FindInsertIndex(nullptr), -1);
  array.RemoveAll();
}

// Many insertions and removals with duplicates (a fixed seed) against a stable sort: the order holds
// and equal items stay in the order they came.
TEST(CmOrderedArrayTest, KeepsTheStableOrderOfAStableSort)
{
  std::mt19937 random(111);
  std::uniform_int_distribution<int32> values(0, 60);
  CmOrderedArray array(0, -1);
  std::vector<TCountedItem*> expected;
  std::vector<std::unique_ptr<TCountedItem>> items;
  for (int32 step = 0; step < 2000; ++step)
  {
    if (step % 3 == 2 && !expected.empty())
    {
      TCountedItem key(values(random));
      bool const removed = array.Remove(&key);
      auto first = std::find_if(expected.begin(), expected.end(),
                                [&](TCountedItem* e) { return e->value() == key.value(); });
      ASSERT_EQ(removed, first != expected.end()) << step;
      if (removed)
        expected.erase(first);
    }
    else
    {
      items.push_back(std::make_unique<TCountedItem>(values(random)));
      ASSERT_TRUE(array.Add(items.back().get()));
      auto place = std::upper_bound(expected.begin(), expected.end(), items.back().get(),
                                    [](TCountedItem* a, TCountedItem* b) { return a->value() < b->value(); });
      expected.insert(place, items.back().get());
    }
    ASSERT_EQ(array.GetCount(), int32(expected.size()));
  }
  for (int32 i = 0; i < array.GetCount(); ++i)
    ASSERT_EQ(array.At(i), expected[size_t(i)]) << i;
}
} // namespace
} // namespace Tolvarine
