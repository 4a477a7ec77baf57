/*
 * Checks that lists, vectors and hash maps write their items to a stream and make them again on
 * reading. An item reports its class by name, by number or not at all; the collection stores that
 * beside the item, and on reading hands it to the factory MakeStoredItem, which records the call
 * and returns a blank item that then restores its own key. Most checks run on both binary and XML
 * streams. Damaged counts and missing groups are covered as well.
 */
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TDoubleList.h"
#include "core/runtime/TFlexHashMap.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TVectorBase.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// How an item names its class: not at all, by name or by number.
enum EIdentity
{
  ENoIdentity,
  EByName,
  EById
};

// The stored element. Its key goes to the stream, while identity and persistent steer what the
// collection writes about it and whether it writes it at all.
class TStoredItem : public THashableElement
{
public:
  TStoredItem(int key_ = 0, EIdentity identity_ = ENoIdentity, bool persistent_ = true)
      : key(key_), identity(identity_), persistent(persistent_)
  {
  }
  // Takes part in FindEqual together with the hash, and both depend on the key alone. The small
  // keys used here keep the subtraction in range.
  int Compare(TObject const& other, long) const override
  {
    return key - static_cast<TStoredItem const&>(other).key;
  }
  uint32_t GetHashedValue() const override { return static_cast<uint32_t>(key); }
  // Fills in just the name or just the number and leaves the other untouched, so the tests can see
  // which default the reader hands to the factory for the missing one.
  bool GetClassId(int* id, char* name) const override
  {
    if (identity == EByName)
      std::strcpy(name, "TStoredItem");
    else if (identity == EById)
      *id = 7;
    return identity != ENoIdentity;
  }
  bool IsPersistent(long context) const override { return persistent && context != 99; }
  void WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const override
  {
    // The group number is saved because MoveDown changes it. Putting it back returns to the
    // parent, and ExitXmlSection then closes the element; without these steps the next item would
    // land inside this one.
    int const saved = stream.m_currentGroup;
    stream.MoveDown(tag, index);
    stream.SetValue(key, "key");
    stream.m_currentGroup = saved;
    stream.ExitXmlSection();
  }
  bool RestoreState(TTaggedInputStream& stream, long, char const* tag, int index) override
  {
    int const saved = stream.m_currentGroup;
    // Returning false here, before the key is touched, is how the collection learns that an item
    // is missing and stops reading.
    if (!stream.MoveDown(tag, index))
      return false;
    key = stream.GetValue(0, "key");
    stream.m_currentGroup = saved;
    return true;
  }

  int key;
  EIdentity identity;
  bool persistent;
};

struct TFactoryCall
{
  long context;
  int id;
  std::string name;
};
// Shared by all tests in this file. The fixture empties it in SetUp, so the counts and indexes
// checked below belong to the running test.
std::vector<TFactoryCall> g_factoryCalls;

// Derives the new item's identity from the arguments, so a restored item shows how it was named in
// the stream. Its key stays 0 until RestoreState fills it.
TObject* MakeStoredItem(long context, int id, char const* name)
{
  g_factoryCalls.push_back({context, id, name ? name : "(null)"});
  EIdentity identity = std::strcmp(name, "TStoredItem") == 0 ? EByName : (id == 7 ? EById : ENoIdentity);
  return new TStoredItem(0, identity);
}

class CollectionPersistenceTest : public testing::TestWithParam<EStreamMode>
{
protected:
  void SetUp() override { g_factoryCalls.clear(); }

  static QByteArray Close(TTaggedOutputStream& out) { return out.GetAsByteArray(); }
};

TEST_P(CollectionPersistenceTest, ListRoundTripSkipsItemsThatDoNotPersist)
{
  TFlexList<TStoredItem> list(EAutoDeleteItems, &MakeStoredItem);
  list.Append(new TStoredItem(10, EByName));
  list.Append(new TStoredItem(20, EById, false));
  list.Append(new TStoredItem(30, EById));
  list.Append(new TStoredItem(40, ENoIdentity));

  TTaggedOutputStream out(GetParam(), "Test", EAutoDeleteItems);
  // Values on both sides of the list show that writing it leaves the stream in the group where it
  // started.
  out.SetValue(1, "before");
  list.WriteState(out, 5, "lst", 0);
  out.SetValue(2, "after");
  QByteArray const bytes = Close(out);

  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TFlexList<TStoredItem> restored(EAutoDeleteItems, &MakeStoredItem);
  // An item already present shows that restoring appends: 1 stays in front of 10, 30 and 40.
  restored.Append(new TStoredItem(1));
  ASSERT_TRUE(restored.RestoreState(in, 5, "lst", 0));
  // The group is left again: values beside it are still found.
  EXPECT_EQ(2, in.GetValue(0, "after"));
  EXPECT_EQ(1, in.GetValue(0, "before"));

  std::vector<int> keys;
  std::vector<EIdentity> identities;
  for (TStoredItem* e : restored)
  {
    keys.push_back(e->key);
    identities.push_back(e->identity);
  }
  EXPECT_EQ((std::vector<int>{1, 10, 30, 40}), keys);
  EXPECT_EQ((std::vector<EIdentity>{ENoIdentity, EByName, EById, ENoIdentity}), identities);
  // Three calls for four items, since 20 does not persist and was never written.
  ASSERT_EQ(3u, g_factoryCalls.size());
  EXPECT_EQ(5, g_factoryCalls[0].context);
  EXPECT_EQ("TStoredItem", g_factoryCalls[0].name);
  // The part of the identity that was not stored arrives as -1 for the number or as an empty name.
  // The last item has neither and is still made.
  EXPECT_EQ(-1, g_factoryCalls[0].id);
  EXPECT_EQ("", g_factoryCalls[1].name);
  EXPECT_EQ(7, g_factoryCalls[1].id);
  EXPECT_EQ(-1, g_factoryCalls[2].id);
}

TEST_P(CollectionPersistenceTest, VectorWritesTheTagsOfTheLayout)
{
  TVectorBase vector(20, 20, EAutoDeleteItems, &MakeStoredItem);
  vector.Append(new TStoredItem(1, EById));
  vector.Append(new TStoredItem(2, EByName, false));
  vector.Append(new TStoredItem(3, EByName));
  vector.Append(new TStoredItem(4));

  TTaggedOutputStream out(GetParam(), "Test", EAutoDeleteItems);
  vector.WriteState(out, 0, "vec", 3);
  QByteArray const bytes = Close(out);

  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  ASSERT_TRUE(in.MoveDown("vec", 3));
  // Siz counts the written items, 3, not the 4 in the vector; a reader trusting a larger count
  // would look for an item that is not there.
  EXPECT_EQ(3, in.GetValue(0, "Siz"));
  // Item numbers run over the written items without a gap.
  EXPECT_TRUE(in.ExistKey("ID", 0, 0));
  EXPECT_FALSE(in.ExistKey("IDS", 0, 0));
  // Number and name use different tags, ID and IDS, and at most one of them is present for an
  // item. The second written item is the third appended, because the one with key 2 was left out.
  EXPECT_EQ(7, in.GetValue(0, "ID", 0));
  EXPECT_TRUE(in.ExistKey("IDS", 1, 0));
  EXPECT_FALSE(in.ExistKey("ID", 1, 0));
  EXPECT_EQ(std::string("TStoredItem"), in.GetValueA("", "IDS", 1).c_str());
  EXPECT_FALSE(in.ExistKey("IDS", 2, 0));
  EXPECT_FALSE(in.ExistKey("ID", 2, 0));
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(in.ExistKey("E", i, 0)) << i;
  EXPECT_FALSE(in.ExistKey("E", 3, 0));
  // Group E 2 holds the last appended item, key 4, which was written without ID or IDS.
  ASSERT_TRUE(in.MoveDown("E", 2));
  EXPECT_EQ(4, in.GetValue(0, "key"));
}

TEST_P(CollectionPersistenceTest, VectorRoundTripAppends)
{
  TVectorBase vector(20, 20, EAutoDeleteItems, &MakeStoredItem);
  for (int k : {5, 6, 7})
    vector.Append(new TStoredItem(k, EById));
  TTaggedOutputStream out(GetParam(), "Test", EAutoDeleteItems);
  vector.WriteState(out, 0, "vec", 0);
  QByteArray const bytes = Close(out);

  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TVectorBase restored(20, 20, EAutoDeleteItems, &MakeStoredItem);
  restored.Append(new TStoredItem(1));
  ASSERT_TRUE(restored.RestoreState(in, 0, "vec", 0));
  ASSERT_EQ(4, restored.count);
  EXPECT_EQ(7, static_cast<TStoredItem*>(restored[3])->key);
  // A missing group returns false and leaves the vector as it was, with its 4 items.
  EXPECT_FALSE(restored.RestoreState(in, 0, "missing", 0));
  EXPECT_EQ(4, restored.count);
}

TEST_P(CollectionPersistenceTest, HashMapRoundTripRebuildsItsTable)
{
  TFlexHashMap<TStoredItem> map(0, EAutoDeleteItems, &MakeStoredItem);
  for (int k = 0; k < 20; ++k)
    map.Add(new TStoredItem(k * 3));
  TTaggedOutputStream out(GetParam(), "Test", EAutoDeleteItems);
  map.WriteState(out, 0, "map", 0);
  QByteArray const bytes = Close(out);

  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TFlexHashMap<TStoredItem> restored(0, EAutoDeleteItems, &MakeStoredItem);
  // Unlike the list and the vector, the map drops its old content on restoring: 1000 must be gone,
  // and the count is 20, not 21.
  restored.Add(new TStoredItem(1000));
  ASSERT_TRUE(restored.RestoreState(in, 0, "map", 0));
  EXPECT_EQ(20, restored.GetCount());
  // The 20 items end up in 31 buckets although the map was created with size 0.
  EXPECT_EQ(31, restored.GetBucketCount());
  for (int k = 0; k < 20; ++k)
  {
    // A probe on the stack is enough, as the lookup needs just an equal hash and an equal key. The
    // keys run from 0 to 57 in steps of 3.
    TStoredItem key(k * 3);
    ASSERT_NE(nullptr, restored.FindEqual(key)) << k;
  }
  TStoredItem gone(1000);
  EXPECT_EQ(nullptr, restored.FindEqual(gone));

  // A failed restore also empties the map, where the vector above keeps its items.
  EXPECT_FALSE(restored.RestoreState(in, 0, "missing", 0));
  EXPECT_EQ(0, restored.GetCount());
}

TEST_P(CollectionPersistenceTest, EmptyAndDamagedGroups)
{
  TTaggedOutputStream out(GetParam(), "Test", EAutoDeleteItems);
  TDoubleList empty(EAutoDeleteItems, &MakeStoredItem);
  empty.WriteState(out, 0, "empty", 0);
  // A count larger than what follows: reading stops at the first missing item.
  int const saved = out.m_currentGroup;
  // The group is built by hand with the same steps as an item's WriteState, so that Siz can claim
  // a million items while one follows.
  out.MoveDown("short", 0);
  out.SetValue(1000000, "Siz", 0);
  TStoredItem(8).WriteState(out, 0, "E", 0);
  out.m_currentGroup = saved;
  out.ExitXmlSection();
  QByteArray const bytes = Close(out);

  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TDoubleList list(EAutoDeleteItems, &MakeStoredItem);
  // An empty collection still writes its group, so reading it back succeeds with no items.
  EXPECT_TRUE(list.RestoreState(in, 0, "empty", 0));
  EXPECT_EQ(0, list.count);
  // Running out of items is not reported as a failure: the result is true and the one good item is
  // kept.
  EXPECT_TRUE(list.RestoreState(in, 0, "short", 0));
  EXPECT_EQ(1, list.count);
  EXPECT_EQ(2u, g_factoryCalls.size()); // the second item was made, failed and deleted

  // With no factory no item can be made, so the list stays empty, and the restore still returns
  // true.
  TDoubleList noFactory(EAutoDeleteItems, nullptr);
  EXPECT_TRUE(noFactory.RestoreState(in, 0, "short", 0));
  EXPECT_EQ(0, noFactory.count);
}

// An untagged stream has no item to miss: a count beyond its bytes used to make and restore
// empty items up to the count (two billion of them for a damaged count; found by fuzzing).
TEST(CollectionPersistenceUntaggedTest, ACountBeyondTheStreamReadsNothingMore)
{
  TTaggedOutputStream out(EUntaggedMode, "Test", EAutoDeleteItems);
  // The largest int32 as count, with a single item behind it. No group is opened, and the name
  // "short" asked for below was never written: an untagged stream holds no names to compare.
  out.SetValue(2147483647, "Siz", 0);
  TStoredItem(8).WriteState(out, 0, "E", 0);
  QByteArray const bytes = out.GetAsByteArray();

  TTaggedInputStream in(EUntaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TDoubleList list(EAutoDeleteItems, &MakeStoredItem);
  EXPECT_TRUE(list.RestoreState(in, 0, "short", 0));
  // The stored item must arrive; one more, made when the bytes have run out, is tolerated.
  EXPECT_GE(list.count, 1);
  EXPECT_LE(list.count, 2);
}

// The untagged mode is left out, since these tests ask for missing groups and keys, which such a
// stream cannot report. The lambda gives the test names readable endings.
INSTANTIATE_TEST_SUITE_P(Modes, CollectionPersistenceTest, testing::Values(ETaggedMode, EXmlMode),
                         [](testing::TestParamInfo<EStreamMode> const& info)
                         { return info.param == ETaggedMode ? "Binary" : "Xml"; });

TEST(CollectionPersistenceXmlTest, WritesElementsForTheLayout)
{
  TVectorBase vector(20, 20, EAutoDeleteItems, &MakeStoredItem);
  vector.Append(new TStoredItem(4, EByName));
  TTaggedOutputStream out(EXmlMode, "Test", EAutoDeleteItems);
  vector.WriteState(out, 0, "vec", 0);
  QByteArray const text = out.GetAsByteArray();
  EXPECT_TRUE(text.contains("<vec>")) << text.constData();
  EXPECT_TRUE(text.contains("<Siz>1</Siz>")) << text.constData();
  EXPECT_TRUE(text.contains("<IDS>TStoredItem</IDS>")) << text.constData();
  EXPECT_TRUE(text.contains("</vec>")) << text.constData();
  // The item's element has to close before the vector's, which depends on the ExitXmlSection call
  // at the end of the item's WriteState.
  EXPECT_LT(text.indexOf("</E>"), text.indexOf("</vec>"));
}
} // namespace
