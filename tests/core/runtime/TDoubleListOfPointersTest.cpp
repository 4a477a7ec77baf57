/*
 * Exercises the list that keeps foreign pointers in nodes of its own and reaches the items through
 * compare, delete and clone callbacks. The fixture installs those callbacks, fills lists with
 * records that remember their insertion position, and reads them back while checking the links. A
 * static counter of record destructions shows who deleted what. The last test uses the typed list
 * instead, which needs no callbacks.
 */
#include "core/runtime/TDoubleListOfPointers.h"
#include "core/runtime/TListOfPointers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
struct TRecord
{
  // One counter shared by all records and tests, which is why SetUp resets it. It counts every
  // destruction, including those of stack records and temporaries.
  static int& Deleted()
  {
    static int deleted = 0;
    return deleted;
  }
  TRecord(int k, int o = 0) : key(k), order(o) {}
  virtual ~TRecord() { ++Deleted(); }
  int key;
  int order;
};

int CompareRecords(void const* a, void const* b)
{
  // Compares the key alone, so records that differ in order count as equal and a stable sort
  // becomes visible. The difference of two keys must fit an int.
  return static_cast<TRecord const*>(a)->key - static_cast<TRecord const*>(b)->key;
}

void DeleteRecord(void* item)
{
  delete static_cast<TRecord*>(item);
}

void* CloneRecord(void const* item, void const*)
{
  // Copies key and order alike, so a clone can be matched with its source; the context argument is
  // ignored.
  return new TRecord(*static_cast<TRecord const*>(item));
}

class TDoubleListOfPointersTest : public testing::Test
{
protected:
  void SetUp() override { TRecord::Deleted() = 0; }

  static void Prepare(TDoubleListOfPointers& list)
  {
    list.compareCallback = &CompareRecords;
    list.deleteCallback = &DeleteRecord;
    list.cloneCallback = &CloneRecord;
  }
  // Gives each record its position as order and returns the pointers in insertion order. A pointer
  // is usable until the list deletes that record.
  static std::vector<TRecord*> Fill(TDoubleListOfPointers& list, std::vector<int> const& keys)
  {
    std::vector<TRecord*> records;
    for (size_t i = 0; i < keys.size(); ++i)
      records.push_back(static_cast<TRecord*>(list.Append(new TRecord(keys[i], static_cast<int>(i)))));
    return records;
  }
  // Returns key and order from head to tail and on the way checks each back link, the tail and the
  // count. For an empty list the tail must be null.
  static std::vector<std::pair<int, int>> Items(TDoubleListOfPointers const& list)
  {
    std::vector<std::pair<int, int>> result;
    TListNode const* previous = nullptr;
    int n = 0;
    for (TListNode const* node = list.head; node; node = node->next, ++n)
    {
      EXPECT_EQ(previous, node->previous);
      previous = node;
      auto const* r = static_cast<TRecord const*>(node->item);
      result.emplace_back(r->key, r->order);
    }
    EXPECT_EQ(previous, list.tail);
    EXPECT_EQ(n, list.count);
    return result;
  }
};

TEST_F(TDoubleListOfPointersTest, OwningListDeletesThroughTheCallback)
{
  {
    TDoubleListOfPointers list(EAutoDeleteItems);
    Prepare(list);
    auto r = Fill(list, {1, 2, 3, 4});
    list.Delete(r[0]);
    EXPECT_EQ(1, TRecord::Deleted());
    TRecord stray(9);
    EXPECT_EQ(&stray, list.Detach(&stray)); // not in the list: handed back
    TRecord key(3);
    EXPECT_TRUE(list.DeleteEqual(&key));
    EXPECT_EQ(2, TRecord::Deleted());
  }
  // Records 1 and 3 went earlier, 2 and 4 go with the list, and stray and key are destroyed at the
  // end of the block: six in all.
  EXPECT_EQ(6, TRecord::Deleted()); // the two left, plus the two stack records

  TRecord::Deleted() = 0;
  std::vector<TRecord> records = {TRecord(1), TRecord(2)};
  // Building the vector from a braced list copies the records and destroys the temporaries, which
  // counts as deletions, so the counter starts again here.
  TRecord::Deleted() = 0;
  {
    TDoubleListOfPointers list(ENoAutoDelete);
    Prepare(list);
    for (TRecord& r : records)
      list.Append(&r);
  }
  EXPECT_EQ(0, TRecord::Deleted());
}

TEST_F(TDoubleListOfPointersTest, SortIsStableAndMovesAppend)
{
  TDoubleListOfPointers list(EAutoDeleteItems);
  Prepare(list);
  Fill(list, {2, 1, 2, 0, 1, 2});
  list.Sort();
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 3}, {1, 1}, {1, 4}, {2, 0}, {2, 2}, {2, 5}}), Items(list));

  // A long list is sorted through an array, with the same stable order.
  TDoubleListOfPointers longList(EAutoDeleteItems);
  Prepare(longList);
  std::vector<int> keys;
  for (int i = 0; i < 300; ++i)
    keys.push_back((i * 37) % 5);
  Fill(longList, keys);
  longList.Sort();
  auto sorted = Items(longList);
  // A strict comparison of key and order proves stability too: among equal keys the insertion
  // position must rise.
  for (size_t i = 1; i < sorted.size(); ++i)
    ASSERT_TRUE(sorted[i - 1] < sorted[i]);

  auto* outsider = new TRecord(7, 9);
  // An item the list does not hold is appended, so six members become seven; the MoveToFront below
  // then finds it and the count stays.
  TListNode* node = list.MoveToEnd(outsider);
  EXPECT_EQ(outsider, node->item);
  EXPECT_EQ(7, list.GetCount());
  list.MoveToFront(outsider);
  EXPECT_EQ(outsider, list.GetHead());
  EXPECT_EQ(7, list.GetCount());
  EXPECT_EQ(list[1], list.GetNext(outsider));
  EXPECT_EQ(nullptr, list.GetPrev(outsider));
}

TEST_F(TDoubleListOfPointersTest, EditingByIdentity)
{
  TDoubleListOfPointers list(EAutoDeleteItems);
  Prepare(list);
  auto r = Fill(list, {0, 1, 2, 3});
  list.InsertAfter(new TRecord(15), r[1]);
  list.InsertBefore(new TRecord(-1), r[0]);
  // A null target means an end of the list: InsertAfter puts the item first, InsertBefore puts it
  // last.
  list.InsertAfter(new TRecord(-2), nullptr);
  list.InsertBefore(new TRecord(4), nullptr);
  std::vector<int> keys;
  for (auto const& item : Items(list))
    keys.push_back(item.first);
  EXPECT_EQ((std::vector<int>{-2, -1, 0, 1, 15, 2, 3, 4}), keys);

  // The keys now run -2, -1, 3, 1, 15, 2, 0, 4, with r[3] at index 2 and r[0] at index 6.
  list.Swap(r[0], r[3]);
  EXPECT_EQ(r[3], list[2]);
  EXPECT_EQ(r[0], list[6]);
  // The last argument asks for the old record to be deleted, so r[1] must not be used after this.
  list.Replace(r[1], new TRecord(10), true);
  EXPECT_EQ(1, TRecord::Deleted());
  list.MoveAt(r[3], r[2]); // before the target: lands right after it
  EXPECT_EQ(r[3], list.GetNext(r[2]));
  EXPECT_EQ(5, list.FindIndexOfElement(r[3]));
  // All keys differ at this point, so nothing is deleted and the count below rises by the rejected
  // record alone.
  list.DeleteDuplicates();
  bool existed = false;
  TRecord dup(2);
  EXPECT_EQ(r[2], list.AddUnique(new TRecord(2), &existed));
  EXPECT_TRUE(existed);
  EXPECT_EQ(2, TRecord::Deleted());
  (void)dup;
}

TEST_F(TDoubleListOfPointersTest, CopiesCloneThroughTheCallback)
{
  TDoubleListOfPointers list(EAutoDeleteItems);
  Prepare(list);
  Fill(list, {5, 6});
  TDoubleListOfPointers copy(list);
  EXPECT_TRUE(TDoubleListOfPointers::AreEqual(list, copy));
  EXPECT_NE(list.GetHead(), copy.GetHead());
  EXPECT_EQ(&CompareRecords, copy.compareCallback);

  TDoubleListOfPointers other(EAutoDeleteItems);
  Prepare(other);
  Fill(other, {1});
  other = list;
  EXPECT_EQ(1, TRecord::Deleted());
  // The list is inserted into itself before its second member. Two clones are added to two
  // members, giving 5, 5, 6, 6; the clones are not cloned again.
  other.Insert(other, other[1], nullptr);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{5, 0}, {5, 0}, {6, 1}, {6, 1}}), Items(other));
}

TEST_F(TDoubleListOfPointersTest, ShuffleIsSeeded)
{
  TDoubleListOfPointers a(EAutoDeleteItems), b(EAutoDeleteItems), c(EAutoDeleteItems);
  std::vector<int> keys;
  for (int i = 0; i < 40; ++i)
    keys.push_back(i);
  for (TDoubleListOfPointers* list : {&a, &b, &c})
  {
    Prepare(*list);
    Fill(*list, keys);
  }
  a.Shuffle(17);
  b.Shuffle(17);
  c.Shuffle(18);
  auto const order = Items(a);
  EXPECT_EQ(order, Items(b));
  EXPECT_NE(order, Items(c));
  auto sorted = order;
  std::sort(sorted.begin(), sorted.end());
  c.Sort();
  EXPECT_EQ(sorted, Items(c));
}

TEST_F(TDoubleListOfPointersTest, TypedListDeletesThroughTheVirtualDestructor)
{
  {
    // No delete callback is installed here: the element type is known, so the records go through
    // their own destructor.
    TListOfPointers<TRecord> list(EAutoDeleteItems);
    list.Append(new TRecord(1));
    list.Append(new TRecord(2));
    int sum = 0;
    for (TRecord* r : list)
      sum += r->key;
    EXPECT_EQ(3, sum);
  }
  EXPECT_EQ(2, TRecord::Deleted());
}
} // namespace
