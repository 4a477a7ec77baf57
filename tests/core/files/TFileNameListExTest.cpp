/*
 * Checks a cache that keeps lists of file names under a text key, and the entry type it stores.
 * The entry test covers comparison, hashing and copying; the others store, fetch and mark lists as
 * dirty through free functions that share one global cache. That cache exists between a load and a
 * save of its setting, so the fixture loads it before a test and saves it afterwards, and each
 * test starts with nothing stored.
 */
#include "core/files/TFileNameListEx.h"

#include "core/files/TAutoSetting.h"

#include <gtest/gtest.h>

namespace
{
TFileNameList ListOf(QStringList const& names)
{
  TFileNameList list;
  // The false keeps names of files that do not exist, so the tests can use made-up paths.
  StringListToFileNameList(names, list, false);
  return list;
}

QStringList Names(TFileNameList const& list)
{
  return list.ToQStringList();
}

TString<char16_t> Key(char const* utf8)
{
  return TString<char16_t>(utf8);
}

// The cache lives from the registry's load of its global objects to their save; here through the
// registry by name, as the library's start and quit do for every setting.
class CachedFileListTest : public testing::Test
{
protected:
  void SetUp() override { TAutoSetting::Load("AA_FileNameListCache"); }
  void TearDown() override { TAutoSetting::Save("AA_FileNameListCache", false); }
};
} // namespace

TEST(TFileNameListExTest, EntriesAreOneSlotByExactKey)
{
  TFileNameListEx const a(TString<char>("Key"), ListOf({"/a/x.wav"}));
  // This entry has a key but no list, and still equals the first one: the list takes no part in
  // comparison or hashing.
  TFileNameListEx const same(TString<char>("Key"));
  TFileNameListEx const other(TString<char>("key"));
  // A new entry starts out dirty.
  EXPECT_TRUE(a.dirty);
  EXPECT_EQ(a.Compare(same, 0), 0);
  EXPECT_EQ(a.Compare(same, 1), 0);
  EXPECT_TRUE(a.IsEqual(same, 0));
  // Case counts, and "K" (0x4B) sorts before "k" (0x6B).
  EXPECT_LT(a.Compare(other, 0), 0);
  EXPECT_EQ(a.GetHashedValue(), same.GetHashedValue());

  TFileNameListEx copy(a);
  // The flag is moved away from its starting value, so the later check on assigned shows that it
  // is copied too.
  copy.dirty = false;
  EXPECT_EQ(Names(copy.list), QStringList{"/a/x.wav"});
  TFileNameListEx assigned(TString<char>("z"), ListOf({"/1", "/2"}));
  assigned = copy;
  EXPECT_EQ(Names(assigned.list), QStringList{"/a/x.wav"});
  EXPECT_STREQ(assigned.key.c_str(), "Key");
  EXPECT_FALSE(assigned.dirty);
  TFileNameListEx& self = assigned;
  assigned = self;
  EXPECT_EQ(Names(assigned.list), QStringList{"/a/x.wav"});
}

TEST_F(CachedFileListTest, StoresCopiesAndHandsOutCopies)
{
  TFileNameList stored = ListOf({"/m/a.wav", "/m/b.wav"});
  stored.GetHead()->m_value = 12;
  SetCachedFileList(Key("/m"), stored);
  // The cache must hold its own copy; otherwise this third name would turn up in the result below.
  stored.Append(new TFileName(u"/m/late.wav"));

  TFileNameList got = ListOf({"/old"});
  ASSERT_TRUE(GetCachedFileList(Key("/m"), got));
  EXPECT_EQ(Names(got), (QStringList{"/m/a.wav", "/m/b.wav"}));
  EXPECT_EQ(got.GetHead()->m_value, 12);

  // Emptying the list that was handed out must not touch the cached one.
  got.DeleteAll();
  TFileNameList again;
  ASSERT_TRUE(GetCachedFileList(Key("/m"), again));
  EXPECT_EQ(again.GetCount(), 2);

  // Storing under a known key replaces the list.
  SetCachedFileList(Key("/m"), ListOf({"/m/c.wav"}));
  ASSERT_TRUE(GetCachedFileList(Key("/m"), again));
  EXPECT_EQ(Names(again), QStringList{"/m/c.wav"});
  SetCachedFileList(Key("/m"), TFileNameList());
  ASSERT_TRUE(GetCachedFileList(Key("/m"), again));
  EXPECT_TRUE(again.IsEmpty()) << "an empty list is a valid cached answer";
}

TEST_F(CachedFileListTest, DirtyEntriesAreNotHandedOutUntilStoredAgain)
{
  SetCachedFileList(Key("/d"), ListOf({"/d/1.wav"}));
  SetDirtyFileList(Key("/d"));
  // The caller's list is filled beforehand to show that a miss leaves it unchanged.
  TFileNameList got = ListOf({"/caller"});
  EXPECT_FALSE(GetCachedFileList(Key("/d"), got));
  EXPECT_EQ(Names(got), QStringList{"/caller"});

  SetCachedFileList(Key("/d"), ListOf({"/d/2.wav"}));
  ASSERT_TRUE(GetCachedFileList(Key("/d"), got));
  EXPECT_EQ(Names(got), QStringList{"/d/2.wav"});

  // A key never stored: marking it changes nothing, and storing it later gives a clean entry.
  SetDirtyFileList(Key("/never"));
  EXPECT_FALSE(GetCachedFileList(Key("/never"), got));
  SetCachedFileList(Key("/never"), ListOf({"/n.wav"}));
  ASSERT_TRUE(GetCachedFileList(Key("/never"), got));
  EXPECT_EQ(Names(got), QStringList{"/n.wav"});
}

TEST_F(CachedFileListTest, KeysAreExactAndNeverEmpty)
{
  SetCachedFileList(Key("/Caf\xc3\xa9"), ListOf({"/upper"}));
  SetCachedFileList(Key("/caf\xc3\xa9"), ListOf({"/lower"}));
  TFileNameList got;
  ASSERT_TRUE(GetCachedFileList(Key("/Caf\xc3\xa9"), got));
  EXPECT_EQ(Names(got), QStringList{"/upper"});
  ASSERT_TRUE(GetCachedFileList(Key("/caf\xc3\xa9"), got));
  EXPECT_EQ(Names(got), QStringList{"/lower"});
  // C3 A9 is "é" and C3 89 is "É" in UTF-8. Neither ASCII nor accented letters are folded, so this
  // third spelling is a key of its own.
  EXPECT_FALSE(GetCachedFileList(Key("/CAF\xc3\x89"), got));
  SetDirtyFileList(Key("/CAF\xc3\xa9"));
  // Marking another spelling as dirty must not reach this entry.
  EXPECT_TRUE(GetCachedFileList(Key("/caf\xc3\xa9"), got));

  // A list stored under an empty key is dropped, and the fetch below misses.
  SetCachedFileList(TString<char16_t>(), ListOf({"/empty"}));
  got = ListOf({"/mine"});
  EXPECT_FALSE(GetCachedFileList(TString<char16_t>(), got));
  EXPECT_EQ(Names(got), QStringList{"/mine"});
}

TEST_F(CachedFileListTest, NothingOutlivesTheGlobalObjects)
{
  SetCachedFileList(Key("/kept"), ListOf({"/kept/a.wav"}));
  TAutoSetting::Save("AA_FileNameListCache", false);

  // Between the save and the next load there is no cache: nothing is stored or found.
  TFileNameList got = ListOf({"/mine"});
  SetCachedFileList(Key("/between"), ListOf({"/b.wav"}));
  EXPECT_FALSE(GetCachedFileList(Key("/between"), got));
  SetDirtyFileList(Key("/between"));
  EXPECT_EQ(Names(got), QStringList{"/mine"});

  // The new load starts with an empty cache. It also restores the state that the fixture's closing
  // save expects.
  TAutoSetting::Load("AA_FileNameListCache");
  EXPECT_FALSE(GetCachedFileList(Key("/kept"), got));
  EXPECT_FALSE(GetCachedFileList(Key("/between"), got));
}
