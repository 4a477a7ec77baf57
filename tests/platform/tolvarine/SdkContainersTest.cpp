/*
 * Checks the array, ordered array, linked list and hash dictionary templates, which share adding,
 * removing, indexed reads and counting. Entries with a tag beside the compared key show which of
 * several equal entries was found, removed or put first. Entries that are counted references show
 * when a container takes a reference and when it drops one. List and dictionary iterators are
 * walked in both directions, each walk ending when they report done.
 */
#include "platform/tolvarine/SdkContainers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tolvarine;

namespace
{
// A key with a tag that tells equal keys apart.
struct TKeyed
{
  int key = 0;
  int tag = 0;
  // Both comparisons ignore the tag, so a probe such as {3, 0} matches every entry with key 3.
  bool operator==(TKeyed const& other) const { return key == other.key; }
  bool operator<(TKeyed const& other) const { return key < other.key; }
};

std::vector<int> Tags(TArrayBase<TKeyed>& array)
{
  std::vector<int> tags;
  for (int32 i = 0; i < array.total(); ++i)
    tags.push_back(array.at(i).tag);
  return tags;
}

// Counts its references; the test owns the first.
class TCounted : public FUnknown
{
public:
  tresult queryInterface(TUID const, void** object) override
  {
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return uint32(++m_count); }
  // It does not delete itself at zero, because the tests keep these objects on the stack. A count
  // back at 1 shows that each reference taken was dropped.
  uint32 release() override { return uint32(--m_count); }
  int m_count = 1;
};
} // namespace

TEST(SdkContainersTest, OrderedArrayKeepsEqualKeysInTheOrderAdded)
{
  TOrderedArray<TKeyed> array;
  for (TKeyed entry : {TKeyed{5, 1}, TKeyed{3, 2}, TKeyed{1, 3}, TKeyed{3, 4}})
    EXPECT_TRUE(array.add(entry));
  EXPECT_EQ(Tags(array), (std::vector<int>{3, 2, 4, 1}));
  // The insertion place is behind the last equal key: among the keys 1, 3, 3, 5 a further 3 goes
  // to index 3.
  EXPECT_EQ(array.insertIndex(TKeyed{3, 0}), 3);
  EXPECT_TRUE(array.add(TKeyed{3, 5}));
  EXPECT_EQ(Tags(array), (std::vector<int>{3, 2, 4, 5, 1}));
  EXPECT_EQ(array.find(TKeyed{3, 0}), 1);
  EXPECT_EQ(array.find(TKeyed{4, 0}), -1);
  EXPECT_EQ(array.insertIndex(TKeyed{0, 0}), 0);
  EXPECT_EQ(array.insertIndex(TKeyed{9, 0}), 5);
  EXPECT_EQ(array.countOccurrences(TKeyed{3, 0}), 3);

  TOrderedArray<TKeyed> many;
  // 37 and 50 share no factor, so the first 50 rounds produce each key once in scattered order (0,
  // 37, 24, 11 and so on) and the next 50 repeat them. Every key thus occurs twice, and a search
  // that stops at just any match could land on the second.
  for (int i = 0; i < 100; ++i)
    many.add(TKeyed{(i * 37) % 50, i});
  for (int32 i = 1; i < many.total(); ++i)
    EXPECT_FALSE(many.at(i) < many.at(i - 1));
  for (int key = 0; key < 50; ++key)
  {
    int32 const found = many.find(TKeyed{key, 0});
    ASSERT_GE(found, 0) << key;
    EXPECT_EQ(many.at(found).key, key);
    EXPECT_TRUE(found == 0 || many.at(found - 1).key != key) << "the first of its key";
  }
}

TEST(SdkContainersTest, ArrayGrowthAndReadsOutOfRange)
{
  struct Case
  {
    int32 step;
    int32 slotsAfter;
    bool added;
  };
  // A positive step adds that many slots, so 10 becomes 15 with a step of 5. A step of -1 doubles
  // the slots, while 0 and -2 forbid growth and make the eleventh add fail.
  Case const cases[] = {{10, 20, true}, {-1, 20, true}, {0, 10, false}, {-2, 10, false}, {5, 15, true}};
  for (Case const& c : cases)
  {
    TArray<int> array(10, c.step);
    for (int i = 0; i < 10; ++i)
      ASSERT_TRUE(array.add(i));
    EXPECT_EQ(array.add(10), c.added) << c.step;
    EXPECT_EQ(array.capacity(), c.slotsAfter) << c.step;
  }
  // Doubling 0 slots would give 0 again, so the first add has to start the array at 10.
  TArray<int> doubling(0, -1);
  doubling.add(1);
  EXPECT_EQ(doubling.capacity(), 10);

  TArray<TKeyed> array;
  array.add(TKeyed{4, 4});
  array.add(TKeyed{2, 2});
  // An index on either side of the range answers a default entry with key 0.
  EXPECT_EQ(array.at(-1).key, 0);
  EXPECT_EQ(array.at(2).key, 0);
  array.at(2).key = 99; // a write to the default entry shows nowhere
  EXPECT_EQ(array.at(3).key, 0);
  EXPECT_EQ(array.lookup(TKeyed{2, 0}).tag, 2);
  EXPECT_FALSE(array.removeAt(2));
  EXPECT_TRUE(array.removeAt(0));
  EXPECT_EQ(array.at(0).key, 2);
  array.removeAll();
  EXPECT_EQ(array.total(), 0);
  EXPECT_EQ(array.capacity(), 10) << "the block stays";
  // The caller owns the new container, which starts empty.
  std::unique_ptr<TContainer<TKeyed>> other(array.newInstance());
  EXPECT_TRUE(other->isEmpty());
}

TEST(SdkContainersTest, ArraysOfCountedReferences)
{
  TCounted a, b;
  {
    TArray<IPtr<TCounted>> array(10, 100);
    array.add(IPtr<TCounted>(&a));
    array.add(IPtr<TCounted>(&b));
    array.add(IPtr<TCounted>(&a));
    // The test's own reference and two entries make 3; the temporaries passed to add have already
    // dropped theirs.
    EXPECT_EQ(a.m_count, 3);
    EXPECT_EQ(b.m_count, 2);
    EXPECT_TRUE(array.removeAt(0));
    EXPECT_EQ(a.m_count, 2);
    // After the removal slot 0 holds b, so this assignment releases b (2 to 1) and adds a
    // reference to a (2 to 3).
    array.at(0) = IPtr<TCounted>(&a);
    EXPECT_EQ(b.m_count, 1) << "overwriting releases";
    EXPECT_EQ(a.m_count, 3);
    // Shrinking to one slot must drop the reference in the slot cut off, a's second entry. The
    // last one goes with the array at the end of the block.
    array.resize(1);
    EXPECT_EQ(a.m_count, 2);
  }
  EXPECT_EQ(a.m_count, 1);
}

TEST(SdkContainersTest, LinkedLists)
{
  TLinkedList<int> list;
  list.add(1);
  list.add(2);
  // Removing the last entry must also move the list's end back to the 1; otherwise the next add
  // would link the 3 to an entry that is gone.
  EXPECT_TRUE(list.removeAt(1));
  EXPECT_EQ(list.getFirst(), 1);
  EXPECT_EQ(list.getLast(), 1) << "the first is also the last";
  list.add(3);
  EXPECT_EQ(list.getLast(), 3);
  list.add(3);
  EXPECT_EQ(list.countOccurrences(3), 2);
  EXPECT_TRUE(list.remove(3));
  EXPECT_EQ(list.total(), 2);
  EXPECT_EQ(list.at(5), 0);

  std::unique_ptr<TIterator<int>> iterator(list.newIterator());
  std::vector<int> seen;
  while (!iterator->done())
    seen.push_back(iterator->next());
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
  // The walk forward has run off the end, so last() puts the iterator on the 3 again. Each
  // previous() answers the entry and then steps back; past the 1 the iterator is done and
  // current() gives the default 0.
  iterator->last();
  EXPECT_EQ(iterator->previous(), 3);
  EXPECT_EQ(iterator->previous(), 1);
  EXPECT_TRUE(iterator->done());
  EXPECT_EQ(iterator->current(), 0);

  TCounted bus;
  {
    TLinkedList<IPtr<TCounted>> buses;
    EXPECT_EQ(buses.removeFirst().get(), nullptr);
    buses.add(IPtr<TCounted>(&bus));
    buses.add(IPtr<TCounted>(&bus));
    EXPECT_EQ(bus.m_count, 3);
    // The entry's reference passes to the local pointer, so the count stays at 3: the test's own,
    // this one and the remaining entry's.
    IPtr<TCounted> last = buses.removeLast();
    EXPECT_EQ(bus.m_count, 3) << "the caller owns the reference of the removed entry";
    EXPECT_EQ(buses.total(), 1);
  }
  EXPECT_EQ(bus.m_count, 1);
}

TEST(SdkContainersTest, HashDictionaries)
{
  THashDictionary<unsigned int, int> dictionary(10);
  dictionary.add(3, 30);
  dictionary.add(13, 130);
  dictionary.add(4, 40);
  EXPECT_EQ(dictionary.bucketOf({3, 0}), dictionary.bucketOf({13, 0}));
  EXPECT_EQ(dictionary.bucketTotal(3), 2);
  EXPECT_EQ(dictionary.lookupKey(13).value, 130);
  EXPECT_EQ(dictionary.lookupKey(23).value, 0);
  // Positions follow the buckets, not the order of adding: 3 and 13 share a bucket that comes
  // before the one of 4, so 13 is at index 1 and 4 at index 2.
  EXPECT_EQ(dictionary.at(1).key, 13u) << "counted across the buckets in order";
  EXPECT_EQ(dictionary.at(2).key, 4u);
  dictionary.add(3, 31);
  EXPECT_EQ(dictionary.lookupKey(3).value, 30) << "the first stays first";
  EXPECT_EQ(dictionary.countOccurrences({3, 0}), 2);

  std::unique_ptr<TIterator<TAssociation<unsigned int, int>>> iterator(dictionary.newIterator());
  std::vector<int> values;
  while (!iterator->done())
    values.push_back(iterator->next().value);
  EXPECT_EQ(values, (std::vector<int>{30, 130, 31, 40}));
  iterator->last();
  values.clear();
  while (!iterator->done())
    values.push_back(iterator->previous().value);
  EXPECT_EQ(values, (std::vector<int>{40, 31, 130, 30}));

  EXPECT_TRUE(dictionary.remove({3, 0}));
  EXPECT_EQ(dictionary.lookupKey(3).value, 31) << "the second 3 is found now";
  // With the first 3 gone the order is 13, 3, 4, so this removes 13 and leaves two entries.
  EXPECT_TRUE(dictionary.removeAt(0));
  EXPECT_FALSE(dictionary.removeAt(5));
  EXPECT_EQ(dictionary.total(), 2);

  // Without a hash function no bucket can be chosen, so adding is refused and a search finds
  // nothing.
  THashTable<int> unhashed(nullptr, 10);
  EXPECT_FALSE(unhashed.add(1));
  EXPECT_FALSE(unhashed.contains(1));
}
