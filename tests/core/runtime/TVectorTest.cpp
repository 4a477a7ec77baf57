/*
 * Checks TVector, which stores values in its slots, and TPointerArray, which stores pointers
 * without owning them. One element type counts its live objects, and strings expose sharing or a
 * reference count, so each step can be checked for slots constructed or destroyed too often or too
 * rarely. The counts are compared after growing, cutting, copying, moving and self-insertion, and
 * again once the containers are gone.
 */
#include "core/runtime/TVector.h"
#include "core/runtime/TPointerArray.h"
#include "core/text/TString.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>

namespace
{
// Counts live values, so that leaked or doubly destroyed slots show up.
struct TLiveValue
{
  static int& Live()
  {
    static int live = 0;
    return live;
  }
  TLiveValue(int v = 0) : value(v) { ++Live(); }
  TLiveValue(TLiveValue const& other) : value(other.value) { ++Live(); }
  // Assignment overwrites an existing object and creates none, so the counter stays as it is.
  TLiveValue& operator=(TLiveValue const&) = default;
  ~TLiveValue() { --Live(); }
  bool operator==(TLiveValue const& other) const { return value == other.value; }
  int value;
};

TEST(TVectorTest, ValuesAreCopiedAndDestroyedWithTheirOwnOperations)
{
  int const before = TLiveValue::Live();
  {
    TVector<TLiveValue> v;
    for (int i = 0; i < 45; ++i)
      v.Append(TLiveValue(i));
    // Capacity is 60 but only 45 values live, so the spare slots hold raw memory and not
    // default-constructed objects.
    EXPECT_EQ(45, TLiveValue::Live() - before);
    EXPECT_EQ(60, v.capacity);
    v.Insert(TLiveValue(-1), 0);
    // After the insertion slot i holds i - 1. Cutting slots 10 to 14 removes the values 9 to 13,
    // so slot 10 then holds 14 and 46 values become 41.
    v.CutSlots(10, 5);
    EXPECT_EQ(41, v.GetCount());
    EXPECT_EQ(41, TLiveValue::Live() - before);
    EXPECT_EQ(-1, v[0].value);
    EXPECT_EQ(14, v[10].value);

    TVector<TLiveValue> copy(v);
    EXPECT_TRUE(copy == v);
    EXPECT_EQ(82, TLiveValue::Live() - before);
    // Shrinking destroys the surplus: 41 in v and 3 here make 44. Growing to 5 afterwards must
    // construct new values, so slot 4 reads 0 and not its former content.
    copy.AllocateBusySlots(3);
    EXPECT_EQ(44, TLiveValue::Live() - before);
    copy.AllocateBusySlots(5);
    EXPECT_EQ(0, copy[4].value);
    copy.Assign(v);
    EXPECT_EQ(82, TLiveValue::Live() - before);
    v.Append(v[0]); // the source lies in the buffer that may move
    EXPECT_EQ(-1, v[v.GetCount() - 1].value);

    TVector<TLiveValue> moved(std::move(copy));
    EXPECT_EQ(0, copy.GetCount());
    EXPECT_EQ(41, moved.GetCount());
    // Takes over the 41 values and leaves moved empty: 42 + 41 = 83. Inserting v into itself then
    // doubles that to 166.
    v.Absorb(moved, 0);
    EXPECT_EQ(0, moved.GetCount());
    EXPECT_EQ(83, v.GetCount());
    v.Insert(v, 83);
    EXPECT_EQ(166, v.GetCount());
    EXPECT_EQ(166, TLiveValue::Live() - before);
  }
  EXPECT_EQ(0, TLiveValue::Live() - before);
}

TEST(TVectorTest, QStringsShareTheirData)
{
  TVector<QString> v;
  QString text = QStringLiteral("shared");
  v.Append(text);
  v.Append(QStringLiteral("two"));
  TVector<QString> copy(v);
  EXPECT_TRUE(copy[0].isSharedWith(text));
  // Writing detaches this copy from the shared data, so v keeps the original text.
  copy[0] += "!";
  EXPECT_EQ(QStringLiteral("shared"), v[0]);
  v.FreeMemory();
  EXPECT_EQ(0, v.GetCount());
  EXPECT_EQ(1, copy.FindIndex(QStringLiteral("two")));
}

TEST(TVectorTest, StringSlotsHoldOneReferenceEach)
{
  TString<char> text("counted text");
  TStringRef* const ref = text.GetStringRef();
  ASSERT_EQ(1, ref->GetRefCount());
  {
    TVector<TString<char>> v;
    for (int i = 0; i < 25; ++i) // past one growth step: slots move as bytes
      v.Append(text);
    // One reference for the variable and one for each of the 25 slots. Growing must not change
    // that number, nor may a cut slot keep its reference.
    EXPECT_EQ(26, ref->GetRefCount());
    v.CutSlots(0, 5);
    EXPECT_EQ(21, ref->GetRefCount());
    TVector<TString<char>> copy;
    copy.Append(TString<char>("other"));
    copy.Assign(v);
    // The 21 references plus 20 copied slots. Shrinking the copy to 2 then releases 18, which
    // leaves 23.
    EXPECT_EQ(41, ref->GetRefCount());
    EXPECT_EQ(ref, copy[3].GetStringRef());
    copy.AllocateBusySlots(2);
    EXPECT_EQ(23, ref->GetRefCount());
    EXPECT_EQ(std::string("counted text"), copy[1].c_str());

    TVector<TString<char16_t>> wide;
    // A null source asks for an empty value in the new slot.
    wide.InsertSlot(nullptr, 0);
    EXPECT_EQ(0, wide[0].GetLength());
  }
  EXPECT_EQ(1, ref->GetRefCount());
}

TEST(TVectorTest, QStringListConversions)
{
  QStringList const list = {"a", "b", "c"};
  TVector<QString> v;
  v.Append("old");
  QStringListToTVector(list, v);
  ASSERT_EQ(3, v.GetCount());
  EXPECT_EQ(QStringLiteral("c"), v[2]);
  EXPECT_EQ(list, QStringListFromTVector(v));

  QStringList resized = {"x", "y"};
  // Growing pads with empty strings; shrinking cuts from the end.
  Resize(resized, 4);
  EXPECT_EQ((QStringList{"x", "y", "", ""}), resized);
  Resize(resized, 1);
  EXPECT_EQ(QStringList{"x"}, resized);
  Resize(resized, 0);
  EXPECT_TRUE(resized.isEmpty());
}

TEST(TPointerArrayTest, HoldsPointersWithoutDeleting)
{
  int const before = TLiveValue::Live();
  TLiveValue a(1), b(2);
  {
    TPointerArray<TLiveValue> array(17, 17);
    array.Append(&a);
    array.Insert(&b, 0);
    EXPECT_EQ(&b, array[0]);
    EXPECT_EQ(1, array.FindIndex(&a));
    EXPECT_TRUE(array.Remove(&b));
    EXPECT_FALSE(array.HasElement(&b));
    EXPECT_EQ(17, array.capacity);
  }
  // Both objects are local variables and must still be alive after the array, including b, which
  // was removed from it.
  EXPECT_EQ(2, TLiveValue::Live() - before);
}
} // namespace
