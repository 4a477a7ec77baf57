/*
 * Pins down the base behaviour that the containers build on: the neutral answers of the root
 * object, list links that stay out of copies, and the count, flag word, factory and callbacks of a
 * collection. The tests set public fields directly instead of filling a container, so a count here
 * stands for no real members. Construction, assignment and swapping each carry over a different
 * part of the state, and the later tests show where they part.
 */
#include "core/runtime/TCollection.h"
#include "core/runtime/TObject.h"

#include <gtest/gtest.h>

namespace
{
// Serves as a recognisable factory address: the tests compare the pointer and do not look at its
// result.
TObject* MakeNothing(long, int, char const*)
{
  return nullptr;
}

TEST(TObjectTest, RootOperationsAreNeutral)
{
  TObject a, b;
  EXPECT_EQ(-1, a.Compare(b, 0));
  EXPECT_FALSE(a.IsEqual(a, 0)); // the root Compare never gives 0
  EXPECT_EQ(nullptr, a.CreateClone(nullptr));
  EXPECT_EQ(nullptr, a.CreateNew());
  EXPECT_EQ(0u, a.GetHashedValue());
  int id = 7;
  char name[60] = "x";
  EXPECT_FALSE(a.GetClassId(&id, name));
  EXPECT_TRUE(a.IsPersistent(0));
}

TEST(TObjectTest, CopiedElementBelongsToNoList)
{
  TListElement a, b, c;
  a.next = &b;
  a.previous = &c;
  TListElement copy(a);
  EXPECT_EQ(nullptr, copy.next);
  EXPECT_EQ(nullptr, copy.previous);
  TListElement linked;
  linked.next = &b;
  linked = a; // the value moves, the links stay
  EXPECT_EQ(&b, linked.next);
  EXPECT_EQ(nullptr, linked.previous);
}

TEST(TCollectionTest, OnlyValueOneOwns)
{
  EXPECT_TRUE(TCollection(EAutoDeleteItems, nullptr).IsAutoDelete());
  EXPECT_FALSE(TCollection(ENoAutoDelete, nullptr).IsAutoDelete());
  // Ownership needs the exact value one; a plain test for nonzero would accept 2.
  EXPECT_FALSE(TCollection(static_cast<EAutoDelete>(2), nullptr).IsAutoDelete());
}

TEST(TCollectionTest, ValidateIndex)
{
  struct Case
  {
    // ValidateIndex takes the index by reference and corrects it: 5 in a collection of 3 becomes 0
    // with true, while an empty collection gives -1 with false.
    int count, index, expectedIndex;
    bool expectedResult;
  } const cases[] = {
      {3, 1, 1, true}, {3, 5, 0, true},   {3, -1, 0, true},
      {3, 3, 0, true}, {0, 0, -1, false}, {0, 4, -1, false},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " index " << c.index);
    TCollection collection(ENoAutoDelete, nullptr);
    collection.count = c.count;
    int index = c.index;
    EXPECT_EQ(c.expectedResult, collection.ValidateIndex(index));
    EXPECT_EQ(c.expectedIndex, index);
  }
}

TEST(TCollectionTest, CopyTakesFlagsAndFactoryButNoCount)
{
  TCollection source(EAutoDeleteItems, &MakeNothing);
  source.count = 5;
  // Sets bits 4 to 31, so an owner bit that leaked into a copy would show in the comparisons.
  source.flags |= 0xFFFFFFF0u;
  TCollection copy(source);
  EXPECT_EQ(0, copy.count);
  EXPECT_EQ(&MakeNothing, copy.factory);
  EXPECT_EQ(source.flags & 0x1FFFFu, copy.flags);

  TCollection target(ENoAutoDelete, nullptr);
  target.flags = 0xA0000000u; // bits 17-31 are the owner's and survive assignment
  target.count = 9;
  target = source;
  EXPECT_EQ(0, target.count);
  EXPECT_EQ(0xA0000000u | (source.flags & 0x1FFFFu), target.flags);
}

TEST(TCollectionTest, SwapKeepsOwnerBitsInPlace)
{
  TCollection a(EAutoDeleteItems, &MakeNothing), b(ENoAutoDelete, nullptr);
  // The bits from 3 up get a different pattern in each object, which shows that they stay put
  // while the low flags, count and factory change sides.
  a.flags |= TCollection::kSortedBit | (0x15u << 3);
  b.flags |= TCollection::kKeepSortedBit | (0x2Au << 3);
  a.count = 4;
  a.SwapWith(b);
  EXPECT_EQ(TCollection::kKeepSortedBit | (0x15u << 3), a.flags);
  EXPECT_EQ(TCollection::kAutoDeleteBit | TCollection::kSortedBit | (0x2Au << 3), b.flags);
  EXPECT_EQ(0, a.count);
  EXPECT_EQ(4, b.count);
  EXPECT_EQ(nullptr, a.factory);
  EXPECT_EQ(&MakeNothing, b.factory);
}

TEST(TCollectionTest, PointerCollectionCopiesCallbacksOnlyOnConstruction)
{
  TCollectionOfPointers a(EAutoDeleteItems);
  a.deleteCallback = [](void*) {};
  a.compareCallback = [](void const*, void const*) { return 0; };
  TCollectionOfPointers copy(a);
  EXPECT_EQ(a.deleteCallback, copy.deleteCallback);
  EXPECT_EQ(a.compareCallback, copy.compareCallback);
  EXPECT_TRUE(copy.IsAutoDelete());

  TCollectionOfPointers other(ENoAutoDelete);
  // Assignment brings over the ownership flag but leaves the callbacks alone, so deleteCallback is
  // still null.
  other = a;
  EXPECT_EQ(nullptr, other.deleteCallback);
  EXPECT_TRUE(other.IsAutoDelete());
}
} // namespace
