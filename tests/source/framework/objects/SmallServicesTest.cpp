/*
 * Exercises the framework's small shared services: the host list, the comparer, the memory
 * allocator, the factory records for lists and the update handler, and the bit set. Reference
 * handling is judged through PlainUnknown objects on the stack, whose public counter shows what
 * the code under test has taken or given back. Services reached through the factory are compared
 * with their shared instance. RecordingBitSet overrides a hook so that a test can see which
 * positions a shrink reports.
 */
#include "source/framework/objects/SmallServices.h"
#include "source/framework/objects/BitSet.h"
#include "source/framework/objects/CmString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Tolvarine
{
namespace
{
// Counts the references it is given and answers no Cm object.
class PlainUnknown : public FUnknown
{
public:
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (FUnknown::iid.Equals(iid))
    {
      addRef();
      *object = this;
      return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return uint32(++count); }
  // Counts down without deleting, since the tests keep these objects on the stack.
  uint32 release() override { return uint32(--count); }
  // The starting 1 stands for the test's own reference, so a final count of 1 means that the code
  // under test gave back what it took.
  int count = 1;
};

TEST(UHostListTest, AddsRemovesAndReleasesItsReferences)
{
  PlainUnknown one;
  PlainUnknown two;
  PlainUnknown stranger;
  {
    UHostList list;
    list.add(&one);
    list.add(nullptr);
    list.add(&two);
    // A second add of the same object is a separate entry with its own reference, so one.count
    // becomes 1 + 2 = 3. The null added above takes no slot, which leaves three entries after four
    // calls.
    list.add(&one);
    EXPECT_EQ(list.getCount(), 3);
    EXPECT_EQ(one.count, 3);
    EXPECT_EQ(list.at(1), &two);
    EXPECT_EQ(list.at(3), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
    list.remove(&stranger);
    EXPECT_EQ(stranger.count, 1);
    EXPECT_EQ(list.getCount(), 3);
    // Takes out the first match alone: one, two, one becomes two, one, and a single reference is
    // given back.
    list.remove(&one);
    EXPECT_EQ(one.count, 2);
    EXPECT_EQ(list.at(0), &two);
    // The clone takes references of its own: two.count is 1 for the test, 1 for the list and 1 for
    // the clone.
    UHostList* clone = list.Clone();
    EXPECT_EQ(clone->getCount(), 2);
    EXPECT_EQ(two.count, 3);
    clone->release();
    EXPECT_EQ(two.count, 2);
  }
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(two.count, 1);
}

TEST(UHostListTest, ComparesElementByElement)
{
  CmString a("a");
  CmString b("b");
  PlainUnknown plain;
  UHostList shortList;
  // CmString reaches FUnknown through several bases, so the cast picks one and keeps the
  // conversion unambiguous.
  shortList.add(static_cast<CmObject*>(&a));
  UHostList longList;
  longList.add(static_cast<CmObject*>(&a));
  longList.add(static_cast<CmObject*>(&b));
  // The receiver's length decides: one element matches the first of two and gives 0, while the
  // longer list finds no partner for its second element and gives 1.
  EXPECT_EQ(shortList.Compare(&longList), 0);
  EXPECT_EQ(longList.Compare(&shortList), 1);
  EXPECT_EQ(shortList.Compare(&a), 1);
  EXPECT_EQ(shortList.Compare(nullptr), 1);

  UHostList other;
  other.add(static_cast<CmObject*>(&b));
  EXPECT_LT(shortList.Compare(&other), 0);
  EXPECT_GT(other.Compare(&shortList), 0);
  UHostList withPlain;
  withPlain.add(&plain);
  EXPECT_EQ(withPlain.Compare(&shortList), -1);
  EXPECT_EQ(shortList.Compare(&withPlain), 1);
}

TEST(UComparerTest, JudgesIdentityThroughAnyInterfaceAndOrdersCmObjects)
{
  ClassFactory* factory = ClassFactory::Instance(false);
  FUnknown* made = factory->createInstance(IComparer::iid);
  ASSERT_EQ(made, static_cast<FUnknown*>(UComparer::shared()));
  IComparer* comparer = UComparer::shared();

  CmString text("x");
  CmString other("y");
  FUnknown* asString = static_cast<IString*>(&text);
  FUnknown* asResult = static_cast<IStringResult*>(&text);
  ASSERT_NE(static_cast<void*>(asString), static_cast<void*>(asResult));
  // The two pointers differ in address but belong to one object. An answer of 0 means equal, 1
  // different.
  EXPECT_EQ(comparer->isEqual(asString, asResult), 0);
  EXPECT_EQ(comparer->isEqual(asString, static_cast<CmObject*>(&other)), 1);
  PlainUnknown plain;
  EXPECT_EQ(comparer->isEqual(&plain, &plain), 0);
  EXPECT_EQ(comparer->isEqual(&plain, nullptr), 1);
  EXPECT_EQ(plain.count, 1);

  // Starts positive, so the later check for a negative order passes only if compare has written
  // it.
  int32 order = 5;
  EXPECT_EQ(comparer->compare(asString, static_cast<CmObject*>(&other), &order), 0);
  EXPECT_LT(order, 0);
  EXPECT_EQ(comparer->compare(asString, asString, nullptr), 2);
  EXPECT_EQ(comparer->compare(asString, &plain, &order), 2);
  EXPECT_EQ(comparer->addRef(), 1u);
  EXPECT_EQ(comparer->release(), 1u);
}

TEST(FMemoryAllocatorTest, IsSharedAndKeepsContentsWhenResizing)
{
  FUnknown* made = ClassFactory::Instance(false)->createInstance(IMemoryAllocator::iid);
  ASSERT_EQ(made, static_cast<FUnknown*>(FMemoryAllocatorImp::shared()));
  IMemoryAllocator* allocator = FMemoryAllocatorImp::shared();
  auto* block = static_cast<char*>(allocator->allocate(4));
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "abcd", 4);
  block = static_cast<char*>(allocator->reallocate(block, 4096));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
  allocator->free(block);
  allocator->free(nullptr);
}

TEST(ServiceRecordsTest, ListAndUpdateHandlerRecords)
{
  ClassFactory* factory = ClassFactory::Instance(false);
  FUnknown* list = factory->createInstance(IList::iid);
  ASSERT_NE(list, nullptr);
  IList* asList = nullptr;
  ASSERT_EQ(list->queryInterface(IList::iid.data, reinterpret_cast<void**>(&asList)), kResultOk);
  EXPECT_EQ(asList->getCount(), 0);
  // One release answers the query, the next one the creation.
  asList->release();
  list->release();
  FUnknown* named = factory->createInstance("UHostList");
  ASSERT_NE(named, nullptr);
  named->release();

  FUnknown* handler = factory->createInstance(IUpdateHandler::iid);
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(AsFObject(handler), static_cast<FObject*>(UpdateHandler::instance()));
  handler->release();
}

class RecordingBitSet : public BitSet
{
public:
  std::vector<uint32> cleared;

protected:
  void bitCleared(uint32 bit) override { cleared.push_back(bit); }
};

TEST(BitSetTest, ShrinksWithinItsWordsAndGrowsKeepingBits)
{
  RecordingBitSet bits;
  bits.setSize(128);
  EXPECT_EQ(bits.wordCount(), 4u);
  for (uint32 bit : {0u, 31u, 99u, 100u, 127u})
    bits.set(bit);
  bits.setSize(100);
  EXPECT_EQ(bits.wordCount(), 4u);
  EXPECT_EQ(bits.size(), 100u);
  // The hook hears of each dropped position, set or not: 100 to 127 makes 28 calls, though just
  // 100 and 127 were set.
  ASSERT_EQ(bits.cleared.size(), 28u);
  EXPECT_EQ(bits.cleared.front(), 100u);
  EXPECT_EQ(bits.cleared.back(), 127u);
  EXPECT_EQ(bits.words()[3], 1u << 3); // bit 99 stays, 100 and 127 are gone
  bits.setSize(128);
  bits.set(127);
  // Bit 128 needs a fifth word of 32 bits, so the earlier words must be carried over.
  bits.setSize(129);
  EXPECT_EQ(bits.wordCount(), 5u);
  EXPECT_TRUE(bits.isSet(0));
  EXPECT_TRUE(bits.isSet(31));
  EXPECT_TRUE(bits.isSet(99));
  EXPECT_TRUE(bits.isSet(127));
  EXPECT_FALSE(bits.isSet(128));
  EXPECT_FALSE(bits.isSet(100));
  bits.setSize(0);
  EXPECT_EQ(bits.wordCount(), 0u);
  EXPECT_EQ(bits.words(), nullptr);

  IDSet const ids(1000, 128);
  EXPECT_EQ(ids.firstID(), 1000u);
  EXPECT_EQ(ids.initialSize(), 128u);
  EXPECT_EQ(ids.wordCount(), 4u);
  EXPECT_EQ(ids.size(), 128u);
}
} // namespace
} // namespace Tolvarine
