/*
 * Checks the linked list and the stack and queue derived from it. The tests add and remove at both
 * ends and then read the list by iterator, because a wrong head or tail link shows up only in a
 * later addition or walk. Reference counts show whether a removal releases an item or hands it to
 * the caller. The last tests cover the class records and cloning.
 */
#include "source/framework/objects/CmLinkedList.h"
#include "source/framework/CountedItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace Tolvarine
{
namespace
{
// Items the test owns for the length of a test.
struct TItems
{
  // Each new item starts with one reference, which this struct keeps until its destructor releases
  // it. Lists that merely refer to the items therefore must not release them.
  explicit TItems(std::initializer_list<int32> values)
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

// Gives -1 for an object that is not a counted item, a value no test item has, so the comparison
// fails instead of reading through null.
int32 ValueOf(CmObject const* object)
{
  auto const* item = TCountedItem::AsItem(object);
  return item ? item->value() : -1;
}

TEST(CmLinkedListTest, StackIsLastInFirstOutAndQueueFirstInFirstOut)
{
  TItems abc{1, 2, 3};
  CmStack stack;
  CmQueue queue;
  for (TCountedItem* item : abc.items)
  {
    EXPECT_TRUE(stack.Push(item));
    EXPECT_TRUE(queue.Enqueue(item));
  }
  EXPECT_EQ(ValueOf(stack.Top()), 3);
  EXPECT_EQ(stack.GetCount(), 3) << "Top leaves the item";
  std::vector<int32> popped, dequeued;
  // Pop and RemoveHead return null once nothing is left, which ends both loops.
  while (CmObject* item = stack.Pop())
    popped.push_back(ValueOf(item));
  while (CmObject* item = queue.RemoveHead())
    dequeued.push_back(ValueOf(item));
  EXPECT_EQ(popped, (std::vector<int32>{3, 2, 1}));
  EXPECT_EQ(dequeued, (std::vector<int32>{1, 2, 3}));
  EXPECT_EQ(stack.Top(), nullptr);
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_TRUE(stack.IsEmpty());
}

TEST(CmLinkedListTest, RemoveHeadHandsTheOwnedReferenceToTheCaller)
{
  int32 const live = TCountedItem::Live();
  CmLinkedList list;
  list.SetOwnership(CmContainer::kOwning);
  list.AddTail(new TCountedItem(1));
  list.AddTail(new TCountedItem(2));
  // RemoveHead unlinks the item without releasing it, so the reference the list owned now belongs
  // to the caller, who has to release it. The second item stays with the list and goes when the
  // list is destroyed.
  CmObject* head = list.RemoveHead();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->getRefCount(), 1);
  EXPECT_EQ(TCountedItem::Live(), live + 2) << "the list did not release it";
  EXPECT_EQ(ItemValues(list), std::vector<int32>{2});
  head->release();
  EXPECT_EQ(TCountedItem::Live(), live + 1);
}

TEST(CmLinkedListTest, RemovingKeepsHeadAndTailRight)
{
  TItems items{1, 2, 3, 4};
  CmLinkedList list;
  list.AddTail(items[0]);
  EXPECT_TRUE(list.RemoveObject(items[0]));
  std::unique_ptr<CmIterator> it(list.NewIterator());
  EXPECT_TRUE(it->IsDone());
  // Last reads the tail, which must be null again after the only item was removed.
  it->Last();
  EXPECT_TRUE(it->IsDone()) << "no tail is left";
  EXPECT_FALSE(list.RemoveObject(items[0]));
  EXPECT_FALSE(list.Remove(items[0])) << "an empty list";

  // After the only item went, both ends are new.
  list.AddTail(items[1]);
  list.AddHead(items[0]);
  EXPECT_EQ(ItemValues(list), (std::vector<int32>{1, 2}));

  list.AddTail(items[2]);
  // Removing the tail has to move it back to the item before. Otherwise the next AddTail would
  // link after a removed node and the new item would be missing from the walk.
  EXPECT_TRUE(list.RemoveObject(items[2]));
  list.AddTail(items[3]);
  EXPECT_EQ(ItemValues(list), (std::vector<int32>{1, 2, 4})) << "linked after the former predecessor";
  // The iterator was made while the list was empty; Last places it anew from the list's present
  // tail.
  it->Last();
  EXPECT_EQ(it->Current(), items[3]);

  EXPECT_TRUE(list.RemoveObject(items[0]));
  list.AddHead(items[2]);
  EXPECT_EQ(ItemValues(list), (std::vector<int32>{3, 2, 4}));
}

TEST(CmLinkedListTest, TheSameObjectTwice)
{
  TItems items{7, 8};
  CmLinkedList list;
  list.SetOwnership(CmContainer::kShared);
  list.Add(items[0]);
  list.Add(items[1]);
  list.Add(items[0]);
  // One reference from the test and one for each of the two entries.
  EXPECT_EQ(items[0]->getRefCount(), 3);
  EXPECT_EQ(list.CountEqual(items[0]), 2u);
  // Whatever the index, the first occurrence goes.
  EXPECT_TRUE(list.RemoveAt(2));
  // Index 2 names the object 7, and the removal then takes its first entry, so 7, 8, 7 becomes 8,
  // 7. Only one reference is dropped, from 3 to 2.
  EXPECT_EQ(ItemValues(list), (std::vector<int32>{8, 7}));
  EXPECT_EQ(items[0]->getRefCount(), 2);
  EXPECT_EQ(list.IndexOf(items[0]), 1);
}

TEST(CmLinkedListTest, PreviousOnTheHeadEndsTheIteration)
{
  TItems items{1, 2};
  CmLinkedList list;
  list.Add(items[0]);
  list.Add(items[1]);
  std::unique_ptr<CmIterator> it(list.NewIterator());
  it->Last();
  // Previous returns the current item and then steps back, so on the head it still returns an item
  // while ending the iteration. The next call gives null.
  EXPECT_EQ(it->Previous(), items[1]);
  EXPECT_EQ(it->Current(), items[0]);
  EXPECT_EQ(it->Previous(), items[0]);
  EXPECT_TRUE(it->IsDone());
  EXPECT_EQ(it->Previous(), nullptr);
}

TEST(CmLinkedListTest, RecordsAreInTheFactoryWithTheirParents)
{
  struct Row
  {
    char const* name;
    char const* parent;
  };
  for (Row row :
       {Row{"CmLinkedList", "CmContainer"}, Row{"CmQueue", "CmLinkedList"}, Row{"CmStack", "CmLinkedList"}})
  {
    SCOPED_TRACE(row.name);
    MetaClass* record = ClassFactory::Instance(false)->findClass(row.name);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->parentClass, nullptr);
    EXPECT_STREQ(record->parentClass->className, row.parent);
    FUnknown* made = ClassFactory::Instance(false)->createInstance(row.name);
    ASSERT_NE(made, nullptr);
    // The cast fits all three rows, since each class is the linked list or derives from it.
    auto* list = static_cast<CmLinkedList*>(AsFObject(made));
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->className(), row.name);
    EXPECT_TRUE(list->isTypeOf("CmContainer", true));
    EXPECT_EQ(list->GetMetaClass(), record);
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_EQ(list->GetOwnership(), 0);
    list->release();
  }
}

TEST(CmLinkedListTest, ClonesKeepTheirClass)
{
  TItems items{1, 2};
  CmStack stack;
  stack.Push(items[0]);
  stack.Push(items[1]);
  CmStack* copy = stack.Clone();
  EXPECT_STREQ(copy->className(), "CmStack");
  // A copy adds in iteration order at its tail.
  EXPECT_EQ(ItemValues(*copy), (std::vector<int32>{2, 1}));
  copy->release();
}
} // namespace
} // namespace Tolvarine
