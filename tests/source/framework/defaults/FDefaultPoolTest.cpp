/*
 * These tests pin down a pool of named, versioned groups of default values: typed access,
 * replacement by version, reset, storing to and restoring from an attribute tree, and saving to
 * and loading from XML files. Most tests build a pool of their own, so they share no state. The
 * folder tests need the fixture, which points two folder slots of the application context at a
 * temporary directory before the body runs. Some of them work on the process-wide pool, which
 * outlives a test, so teardown resets its loading flag and groups along with the folder slots.
 */
#include "source/framework/defaults/FDefaultPool.h"

#include "source/framework/attributes/FAttributes.h"
#include "source/framework/attributes/FXmlArchive.h"
#include "source/framework/files/FFileStream.h"
#include "source/framework/filesystem/XmlAttributeFiles.h"
#include "source/framework/objects/ApplicationContext.h"
#include "source/framework/objects/CmString.h"
#include "tests/source/framework/NarrowText.h"
#include "tests/support/SmallTmpfs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace Tolvarine
{
namespace
{
std::string Digits(FUID const& id)
{
  // An id prints as 32 hexadecimal digits; the 33rd place is for the terminating zero.
  char text[33];
  id.toString(text);
  return text;
}

// Reads in binary so that lengths and comparisons are exact to the byte. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string Slurp(std::string const& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Uses lstat, so a symbolic link counts as existing even when its target does not.
bool Exists(std::string const& path)
{
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// A pool whose outside store answers every group with one value, counting the questions.
class StoredPool : public FDefaultPool
{
public:
  // The new group goes to the caller together with its one reference. It carries storedVersion, so
  // the pool accepts it only when that version is the one asked for.
  FDefaults* LoadDefaults(char8 const* groupName) override
  {
    // Counted on each call, including those whose group the pool then throws away.
    ++loads;
    auto* group = new FDefaults(groupName, storedVersion);
    group->SetInt("stored", 7);
    return group;
  }
  int loads = 0;
  int32 storedVersion = 0;
};

// A temporary folder as the application context's third and second folder paths, both put back.
class DefaultsFolderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A writable array is needed here, because mkdtemp replaces the six X characters in place.
    char folder[] = "/tmp/varnelo-defaults-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
    // Slots count from zero, so 2 is the third path and 1 the second. Neither directory is created
    // here; tests check when the pool makes the third, and create the second themselves.
    SetFolder(2, m_folder + "/third");
    SetFolder(1, m_folder + "/second");
  }
  void TearDown() override
  {
    GetApplicationContext().folders[2] = FNPath();
    GetApplicationContext().folders[1] = FNPath();
    // The process-wide pool lets go of the groups the test left in it.
    gDefaultPool->setLoadFromFiles(false);
    auto* empty = new FAttributes;
    // Restoring replaces the pool's groups, so a tree without entries leaves none behind.
    // Otherwise a group cached by one test would answer a lookup in the next without its file
    // being read.
    gDefaultPool->Restore(empty);
    empty->release();
    std::system(("rm -rf '" + m_folder + "'").c_str());
  }
  static void SetFolder(int slot, std::string const& path)
  {
    GetApplicationContext().folders[slot] = FNPath(String(path.c_str()));
  }
  // A group file as the global pool reads it: the group's tree under the root "Defaults".
  static bool WriteGroupFile(std::string const& path, FDefaults const& group, char8 const* root = "Defaults")
  {
    FILE* handle = std::fopen(path.c_str(), "wb");
    if (!handle)
      return false;
    auto* stream = new FFileStream(2);
    stream->setStdioHandle(handle);
    auto* tree = new FAttributes;
    bool written = group.Store(tree);
    FXmlArchive archive(stream);
    // When Store has failed no document is written, but the tree and the stream are still released
    // below. Callers read the file as soon as this returns.
    written = written && WriteDocument(&archive, root, tree);
    tree->release();
    stream->release();
    return written;
  }

  std::string m_folder;
};

// A failed getter must leave the caller's variable alone, so callers can preload it with their
// fallback: 42 and 1.5 are still there afterwards. The lookup itself creates the group, at version
// 0.
TEST(FDefaultPoolTest, AGetterOnAMissingGroupFailsAndLeavesAnEmptyGroup)
{
  FDefaultPool pool;
  int32 value = 42;
  EXPECT_FALSE(pool.GetInt("Main", "size", value));
  EXPECT_EQ(value, 42);
  ASSERT_EQ(pool.groups().count(), 1);
  // With create off this can only find a group that already exists, so it shows that GetInt above
  // made it.
  FDefaults* group = pool.GetDefaults("Main", 0, false);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetVersion(), 0);
  EXPECT_STREQ(group->GetGroupName(), "Main");
  // Values() gives the address of the group's tree pointer, and that pointer stays null until a
  // first value is set.
  EXPECT_EQ(*group->Values(), nullptr);
  EXPECT_EQ(pool.GetString8("Main", "name"), nullptr);
  EXPECT_EQ(pool.GetObject("Main", "object"), nullptr);
  double real = 1.5;
  EXPECT_FALSE(pool.GetFloat("Main", "gain", real));
  EXPECT_EQ(real, 1.5);
}

TEST(FDefaultPoolTest, ValuesGoInAndComeOutByType)
{
  FDefaultPool pool;
  EXPECT_TRUE(pool.SetInt("Main", "size", -5));
  EXPECT_TRUE(pool.SetFloat("Main", "gain", 0.25));
  EXPECT_TRUE(pool.SetString8("Main", "name", "left"));
  EXPECT_TRUE(pool.SetString16("Main", "wide", u"r\u00E9ght"));
  EXPECT_TRUE(pool.SetString("Other", "text", u"platform"));
  int32 size = 0;
  EXPECT_TRUE(pool.GetInt("Main", "size", size));
  EXPECT_EQ(size, -5);
  double gain = 0;
  EXPECT_TRUE(pool.GetFloat("Main", "gain", gain));
  EXPECT_EQ(gain, 0.25);
  EXPECT_STREQ(pool.GetString8("Main", "name"), "left");
  EXPECT_EQ(std::u16string(pool.GetString16("Main", "wide")), u"r\u00E9ght");
  EXPECT_EQ(std::u16string(pool.GetString("Other", "text")), u"platform");
  // GetIntValue has no way to report a missing key; it answers 0, which looks the same as a stored
  // 0.
  EXPECT_EQ(pool.GetDefaults("Main", 0, false)->GetIntValue("size"), -5);
  EXPECT_EQ(pool.GetDefaults("Main", 0, false)->GetIntValue("missing"), 0);

  // Setting again replaces, a 32-bit reading cuts.
  EXPECT_TRUE(pool.SetInt("Main", "size", 9));
  EXPECT_EQ(pool.GetDefaults("Main", 0, false)->GetIntValue("size"), 9);
  // Written through the tree pointer, because SetInt takes 32 bits. 0x100000003 is 2 to the power
  // 32 plus 3, so keeping the low 32 bits gives 3, and the read still reports success.
  SetIntAttribute(pool.GetDefaults("Main", 0, false)->Values(), "wide int", int64(0x100000003));
  EXPECT_TRUE(pool.GetInt("Main", "wide int", size));
  EXPECT_EQ(size, 3);
}

TEST(FDefaultPoolTest, NoGroupMeansEveryOperationFails)
{
  FDefaultPool pool;
  int32 value = 1;
  double real = 1;
  // A null name and an empty name are refused alike, even with create on.
  for (char8 const* name : {static_cast<char8 const*>(nullptr), ""})
  {
    EXPECT_EQ(pool.GetDefaults(name, 0, true), nullptr);
    EXPECT_FALSE(pool.SetInt(name, "k", 1));
    EXPECT_FALSE(pool.GetInt(name, "k", value));
    EXPECT_FALSE(pool.SetString8(name, "k", "v"));
  }
  // Disabling overrides everything: with a good name and create on, no group comes into being,
  // which the final count of 0 confirms.
  pool.setDisabled(true);
  EXPECT_EQ(pool.GetDefaults("Main", 0, true), nullptr);
  EXPECT_FALSE(pool.SetInt("Main", "k", 1));
  EXPECT_FALSE(pool.GetInt("Main", "k", value));
  EXPECT_FALSE(pool.SetFloat("Main", "k", 1));
  EXPECT_FALSE(pool.GetFloat("Main", "k", real));
  EXPECT_FALSE(pool.SetString8("Main", "k", "v"));
  EXPECT_EQ(pool.GetString8("Main", "k"), nullptr);
  EXPECT_FALSE(pool.SetString16("Main", "k", u"v"));
  EXPECT_EQ(pool.GetString16("Main", "k"), nullptr);
  EXPECT_FALSE(pool.SetString("Main", "k", u"v"));
  EXPECT_EQ(pool.GetString("Main", "k"), nullptr);
  EXPECT_EQ(pool.GetObject("Main", "k"), nullptr);
  auto* object = new CmString("kept by the caller");
  EXPECT_FALSE(pool.SetObject("Main", "k", static_cast<FObject*>(object)));
  // A refused object is neither kept nor released, so the caller still owns its single reference
  // and has to release it.
  EXPECT_EQ(object->getRefCount(), 1);
  object->release();
  EXPECT_EQ(pool.groups().count(), 0);
  EXPECT_EQ(value, 1);
}

TEST(FDefaultPoolTest, AnotherVersionReplacesTheCachedGroupWithAnEmptyOne)
{
  FDefaultPool pool;
  FDefaults* first = pool.GetDefaults("Main", 1, true);
  first->SetInt("size", 3);
  EXPECT_EQ(pool.GetDefaults("Main", 1, true), first);
  // Asking for version 2 drops the cached version 1 group from the pool. The pointer in first must
  // not be used from here on.
  FDefaults* second = pool.GetDefaults("Main", 2, true);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetVersion(), 2);
  int32 size = 0;
  EXPECT_FALSE(second->GetInt("size", size));
  // Still one group: the pool holds one version per name, not one entry for each name and version.
  EXPECT_EQ(pool.groups().count(), 1);
  // Without create a stale group is dropped and nothing takes its place.
  EXPECT_EQ(pool.GetDefaults("Main", 5, false), nullptr);
  EXPECT_EQ(pool.groups().count(), 0);
}

TEST(FDefaultPoolTest, LoadedGroupsAreTakenOnlyInTheirVersionAndNeverAfterAReset)
{
  StoredPool pool;
  // The store is asked even with create off; that flag only decides whether an empty group is made
  // when nothing suitable was found.
  FDefaults* loaded = pool.GetDefaults("Main", 0, false);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetIntValue("stored"), 7);
  EXPECT_EQ(pool.loads, 1);
  // The second lookup is answered from the cache, so the load count stays at 1.
  EXPECT_EQ(pool.GetDefaults("Main", 0, false), loaded);
  EXPECT_EQ(pool.loads, 1);

  // Each reset of a named group adds an entry, even for a name already listed, while empty and
  // null names add none. Four calls therefore leave two entries.
  pool.ResetGroup("Main");
  pool.ResetGroup("Main");
  pool.ResetGroup("");
  pool.ResetGroup(nullptr);
  EXPECT_EQ(pool.groups().count(), 0);
  ASSERT_EQ(pool.resetList().count(), 2);
  // The stored state is not asked; the name leaves the list once.
  EXPECT_EQ(pool.GetDefaults("Main", 0, false), nullptr);
  FDefaults* fresh = pool.GetDefaults("Main", 0, true);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetIntValue("stored"), 0);
  EXPECT_EQ(pool.loads, 1);
  // Of the two entries one is used up over the two lookups, and one remains. The load count is
  // still 1, so a listed name kept both lookups away from the store.
  EXPECT_EQ(pool.resetList().count(), 1);

  // A loaded group of another version is thrown away.
  pool.storedVersion = 4;
  FDefaults* other = pool.GetDefaults("Other", 0, true);
  // The store was asked and returned version 4, but version 0 was wanted, so the result is a new
  // empty group without the value 7.
  EXPECT_EQ(pool.loads, 2);
  EXPECT_EQ(other->GetIntValue("stored"), 0);
  // Here the versions agree at 4, so the loaded group is kept with its 7. This is the third load.
  EXPECT_NE(pool.GetDefaults("Third", 4, true)->GetIntValue("stored"), 0);

  // With loading off nothing is asked.
  pool.setNoLoading(true);
  EXPECT_EQ(pool.GetDefaults("Fourth", 4, false), nullptr);
  EXPECT_EQ(pool.loads, 3);
}

TEST(FDefaultPoolTest, StoringWritesOnlyGroupsWithValuesAndVersionsOtherThanZero)
{
  FDefaultPool pool;
  // Three groups exist but two are written: this one has no values and version 0, so there is
  // nothing to keep.
  pool.GetDefaults("Empty", 0, true);
  pool.SetInt("Main", "size", 3);
  pool.GetDefaults("Versioned", 6, true)->SetString8("name", "v");
  auto* tree = new FAttributes;
  EXPECT_TRUE(pool.Store(tree));
  EXPECT_EQ(tree->ListCount("Entries"), 2);
  EXPECT_EQ(tree->GetAttributes("AutoSavers"), nullptr);
  int found = 0;
  // NextAttributes takes only the list's name, so the reading position lives in the tree and is
  // rewound before the loop.
  tree->RewindList("Entries");
  while (FAttributes* entry = tree->NextAttributes("Entries"))
  {
    String name;
    ASSERT_TRUE(entry->GetString("Group", name));
    int32 version = -1;
    // A version of 0 is left out of the entry, so a missing Version has to be read as 0 when the
    // tree is restored.
    bool const hasVersion = entry->GetInt32("Version", version);
    ASSERT_NE(entry->GetAttributes("Values"), nullptr);
    if (std::string(name.text8()) == "Main")
    {
      EXPECT_FALSE(hasVersion);
      ++found;
    }
    else if (std::string(name.text8()) == "Versioned")
    {
      EXPECT_TRUE(hasVersion);
      EXPECT_EQ(version, 6);
      ++found;
    }
    // NextAttributes hands out a reference with each entry, unlike GetAttributes, whose result is
    // not released in these tests.
    entry->release();
  }
  EXPECT_EQ(found, 2);
  tree->release();
}

TEST(FDefaultPoolTest, RestoringKeepsTheLaterOfTwoEntriesOfOneName)
{
  auto* tree = new FAttributes;
  // Puts two entries named Main into the list, first with size 1 and then with 2. Restoring must
  // leave one group, with size 2.
  for (int32 size : {1, 2})
  {
    FDefaults group("Main");
    group.SetInt("size", size);
    // The group is a local that ends with each pass, so the tree has to take its contents and
    // cannot keep the pointer.
    tree->AppendMember("Entries", &group);
  }
  FDefaults other("Other", 3);
  other.SetString8("name", "x");
  tree->AppendMember("Entries", &other);
  auto* savers = new FAttributes;
  savers->SetInt("kept", 1);
  tree->SetAttributes("AutoSavers", savers, true);

  FDefaultPool pool;
  // This group is not in the tree. It must be gone afterwards, because restoring replaces the
  // pool's contents and does not merge into them.
  pool.SetInt("Gone", "size", 9);
  EXPECT_TRUE(pool.Restore(tree));
  EXPECT_EQ(pool.groups().count(), 2);
  EXPECT_EQ(pool.GetDefaults("Gone", 0, false), nullptr);
  EXPECT_EQ(pool.GetDefaults("Main", 0, false)->GetIntValue("size"), 2);
  EXPECT_STREQ(pool.GetDefaults("Other", 3, false)->GetString8("name"), "x");
  EXPECT_EQ(pool.storedAutoSavers(), savers);
  tree->release();
  // The pool holds its own reference to the tree.
  EXPECT_EQ(pool.storedAutoSavers()->AttributeCount(), 1);
}

// Saves its one number, or refuses to.
class Saver : public CmObject
{
public:
  explicit Saver(bool stores) : m_stores(stores) {}
  // The class name becomes the key in the tree, so the two names let one class play two savers.
  FClassID className() const override { return m_stores ? "Saver" : "Refuser"; }
  // The refusing saver returns before it touches the tree, so it has nothing to leave behind.
  bool Store(FAttributes* attributes) const override { return m_stores && attributes->SetInt("n", 5); }

private:
  bool m_stores;
};

TEST(FDefaultPoolTest, AutoSaversAreStoredUnderTheirClassNames)
{
  FDefaultPool pool;
  Saver saver(true);
  Saver refuser(false);
  pool.autoSavers().add(&saver);
  pool.autoSavers().add(&refuser);
  auto* tree = new FAttributes;
  // One saver refusing does not make the whole Store fail; its entry is simply absent, hence a
  // count of 1 below.
  ASSERT_TRUE(pool.Store(tree));
  FAttributes* savers = tree->GetAttributes("AutoSavers");
  ASSERT_NE(savers, nullptr);
  EXPECT_EQ(savers->AttributeCount(), 1);
  ASSERT_NE(savers->GetAttributes("Saver"), nullptr);
  int32 n = 0;
  EXPECT_TRUE(savers->GetAttributes("Saver")->GetInt32("n", n));
  EXPECT_EQ(n, 5);
  tree->release();
  // Not counted: the pool neither holds nor releases them.
  EXPECT_EQ(saver.getRefCount(), 1);
}

// The pool tells names apart by case, while IsEqual and Compare on the groups ignore it. Lookup
// therefore cannot be built on those two without merging Main and main.
TEST(FDefaultPoolTest, NamesDifferingInCaseAreTwoGroupsThatCompareEqual)
{
  FDefaultPool pool;
  FDefaults* upper = pool.GetDefaults("Main", 0, true);
  FDefaults* lower = pool.GetDefaults("main", 0, true);
  ASSERT_NE(upper, lower);
  EXPECT_EQ(pool.groups().count(), 2);
  EXPECT_TRUE(upper->IsEqual(lower));
  EXPECT_EQ(upper->Compare(lower), 0);
  FDefaults other("Mains");
  EXPECT_FALSE(upper->IsEqual(&other));
  // Main is a prefix of Mains, and the shorter name sorts first.
  EXPECT_LT(upper->Compare(&other), 0);
  EXPECT_TRUE(upper->isTypeOf("CmObject"));
  EXPECT_EQ(upper->GetMetaClass(), &CmObject::metaClass);
}

TEST(FDefaultPoolTest, ObjectsAreOwnedAndGivenBackAsFrameworkObjects)
{
  FDefaultPool pool;
  auto* text = new CmString("held");
  // The interface part of a framework object is kept as the object.
  ASSERT_TRUE(pool.SetObject("Main", "text", static_cast<IString*>(text)));
  // The count stays at 1 because the pool takes over the caller's reference and adds none of its
  // own. The caller must not release the object after a successful SetObject.
  EXPECT_EQ(text->getRefCount(), 1);
  FUnknown* back = pool.GetObject("Main", "text");
  EXPECT_EQ(AsFObject(back), static_cast<FObject*>(text));
  FStringIDAttribute* stored = pool.GetDefaults("Main", 0, false)->Find("text");
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->GetFlags() & FAttributeValue::kObject);
  // A null object removes the key and the pool lets its reference go.
  text->addRef();
  EXPECT_TRUE(pool.SetObject("Main", "text", nullptr));
  EXPECT_EQ(pool.GetObject("Main", "text"), nullptr);
  EXPECT_EQ(text->getRefCount(), 1);
  text->release();

  // A clone shares the groups.
  pool.SetInt("Main", "size", 2);
  FDefaultPool* clone = pool.Clone();
  // Both pools return the same group pointer, so a change made through one is seen through the
  // other. Releasing the clone must leave the groups alive for the original.
  EXPECT_EQ(clone->GetDefaults("Main", 0, false), pool.GetDefaults("Main", 0, false));
  clone->release();
  EXPECT_EQ(pool.GetDefaults("Main", 0, false)->GetIntValue("size"), 2);
  // Cloning a group, unlike cloning a pool, gives an object of its own with a name and values,
  // which is released separately.
  FDefaults* copy = pool.GetDefaults("Main", 0, false)->Clone();
  EXPECT_EQ(copy->GetIntValue("size"), 2);
  EXPECT_STREQ(copy->GetGroupName(), "Main");
  copy->release();
}

TEST(FDefaultPoolTest, InterfacesAnswerTheirIdentifiers)
{
  EXPECT_EQ(Digits(IDefaultPool::iid), "14960B00A15411D5BECC00A0C9A636BC");
  EXPECT_EQ(Digits(IDefaultPool2::iid), "6A534E7EFB5C424C8FA860356CAA9C13");
  EXPECT_EQ(Digits(IDefaultPool3::iid), "1464F3B408D64A65AFB8066A898649A4");
  EXPECT_EQ(Digits(IPlugDefaults::iid), "29B1D8E3917342F5B2D5ED9B77AB84DF");

  ClassFactory* factory = ClassFactory::Instance();
  ASSERT_NE(gDefaultPool, nullptr);
  for (FUID const* id : {&IDefaultPool::iid, &IDefaultPool2::iid, &IDefaultPool3::iid})
  {
    FUnknown* shared = factory->createInstance(*id);
    // The pool is cast to FUnknown by way of IDefaultPool3 because the comparison is between
    // addresses, and an object with several interfaces can have more than one FUnknown part.
    EXPECT_EQ(shared, static_cast<FUnknown*>(static_cast<IDefaultPool3*>(gDefaultPool)));
  }
  // The shared pool is not counted: addRef and release both answer 1, so a surplus release cannot
  // destroy it.
  EXPECT_EQ(gDefaultPool->addRef(), 1u);
  EXPECT_EQ(gDefaultPool->release(), 1u);
  EXPECT_TRUE(gDefaultPool->isTypeOf("FDefaultPool"));

  // This identifier gives a new pool that is counted, in contrast to the shared one above.
  FUnknown* made = factory->createInstance(IPlugDefaults::iid);
  ASSERT_NE(made, nullptr);
  auto* plug = static_cast<IPlugDefaults*>(made);
  IDefaultPool3* pool = nullptr;
  ASSERT_EQ(plug->queryInterface(IDefaultPool::iid.data, reinterpret_cast<void**>(&pool)), kResultOk);
  EXPECT_TRUE(pool->SetInt("Main", "size", 4));
  int32 size = 0;
  EXPECT_TRUE(pool->GetInt("Main", "size", size));
  EXPECT_EQ(size, 4);
  IPlugDefaults* again = nullptr;
  ASSERT_EQ(pool->queryInterface(IPlugDefaults::iid.data, reinterpret_cast<void**>(&again)), kResultOk);
  EXPECT_EQ(again, plug);
  FObject* object = AsFObject(made);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->isTypeOf("FDefaultPool"));
  again->release();
  pool->release();
  // Creation gave one reference and the two queryInterface calls one each. With again and pool
  // released, this is the last of three and the count reaches 0.
  EXPECT_EQ(plug->release(), 0u);
}

TEST_F(DefaultsFolderTest, TheGroupFileIsNamedByTheUpperCaseDigestOfTheName)
{
  // Saved files are found again only by this name, so a change to the digest or its letter case
  // would orphan the group files already on disk.
  EXPECT_EQ(FGlobalDefaultPool::GroupFileName("Main"), "A02C83A7DBD96295BEAEFB72C2BEE2DE.xml");
  EXPECT_EQ(FGlobalDefaultPool::GroupFileName(""), "D41D8CD98F00B204E9800998ECF8427E.xml");

  FDefaults stored("Main");
  stored.SetInt("size", 11);
  stored.SetString8("name", "from the file");
  std::string const folder = m_folder + "/third/Defaults/";
  // Without the flag the pool never looks, and makes no folder.
  FGlobalDefaultPool& pool = *gDefaultPool;
  EXPECT_EQ(pool.LoadDefaults("Main"), nullptr);
  EXPECT_FALSE(Exists(m_folder + "/third"));

  pool.setLoadFromFiles(true);
  // The folder is made on the first look.
  EXPECT_EQ(pool.LoadDefaults("Main"), nullptr);
  EXPECT_TRUE(Exists(folder));
  ASSERT_TRUE(WriteGroupFile(folder + "A02C83A7DBD96295BEAEFB72C2BEE2DE.xml", stored));
  FDefaults* loaded = pool.LoadDefaults("Main");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetIntValue("size"), 11);
  EXPECT_STREQ(loaded->GetString8("name"), "from the file");
  // A group fetched by calling LoadDefaults directly belongs to the caller. Groups obtained
  // through GetDefaults stay with the pool and are not released.
  loaded->release();

  // Through the pool: read from the file into the cache; the file's version 0 is not version 1.
  int32 size = 0;
  EXPECT_TRUE(pool.GetInt("Main", "size", size));
  EXPECT_EQ(size, 11);
  // Asking for version 1 drops the cached group, and the file offers only version 0, so there is
  // no result. The next line asks for version 0 and gets 11 from the file again.
  EXPECT_EQ(pool.GetDefaults("Main", 1, false), nullptr);
  EXPECT_EQ(pool.GetDefaults("Main", 0, false)->GetIntValue("size"), 11);
}

TEST_F(DefaultsFolderTest, ADamagedOrForeignGroupFileGivesNoGroup)
{
  FGlobalDefaultPool& pool = *gDefaultPool;
  pool.setLoadFromFiles(true);
  // This first look makes the Defaults folder, which must exist before WriteGroupFile, since fopen
  // creates no directories.
  ASSERT_EQ(pool.LoadDefaults("Cut"), nullptr);
  std::string const folder = m_folder + "/third/Defaults/";
  FDefaults group("Cut");
  group.SetInt("size", 3);
  std::string const cut = folder + FGlobalDefaultPool::GroupFileName("Cut");
  ASSERT_TRUE(WriteGroupFile(cut, group));
  std::string const whole = Slurp(cut);
  // The unnamed stream truncates the file, writes the first half and closes at the end of this
  // statement, so the next line already reads the damaged file.
  std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() / 2);
  EXPECT_EQ(pool.LoadDefaults("Cut"), nullptr);

  std::string const foreign = folder + FGlobalDefaultPool::GroupFileName("Foreign");
  // A complete document this time, but with Settings as its root where Defaults is expected.
  ASSERT_TRUE(WriteGroupFile(foreign, group, "Settings"));
  EXPECT_EQ(pool.LoadDefaults("Foreign"), nullptr);

  // With create the group is then made empty.
  FDefaults* made = pool.GetDefaults("Cut", 0, true);
  ASSERT_NE(made, nullptr);
  // The value is 0 and not 3: nothing from the readable half of the cut file may reach the new
  // group.
  EXPECT_EQ(made->GetIntValue("size"), 0);

  // Without a folder path nothing can be found.
  GetApplicationContext().folders[2] = FNPath();
  EXPECT_EQ(pool.LoadDefaults("Foreign"), nullptr);
}

std::string Shell(std::string const& command)
{
  return std::system(command.c_str()) == 0 ? "ok" : "failed";
}

TEST_F(DefaultsFolderTest, APlugPoolSavedToAFileReadsBackAndIsWellFormedXml)
{
  auto* pool = new FPlugDefaults;
  pool->SetInt("Main", "size", -12);
  pool->SetFloat("Main", "gain", 0.125);
  // These characters have a meaning in XML, so they come back unchanged only if they are escaped
  // on writing.
  pool->SetString8("Main", "name", "a <b> & \"c\"");
  pool->SetString16("Wide", "title", u"\u00E9t\u00E9 \u4E2D");
  pool->GetDefaults("Versioned", 3, true)->SetInt("n", 1);
  pool->GetDefaults("Empty", 0, true);
  std::string const path = m_folder + "/pool.xml";
  // Widens byte by byte, which is correct for ASCII only; the temporary path contains nothing
  // else.
  std::u16string const path16(path.begin(), path.end());
  ASSERT_TRUE(pool->SaveToFile(path16.c_str(), "ModuleManager"));
  EXPECT_FALSE(Exists(m_folder + "/pool.xml_old.xml"));
  // The external check is optional. When xmllint is absent the remaining checks still run, and the
  // test is marked as skipped only at its end.
  bool const judged = std::system("command -v xmllint >/dev/null") == 0;
  if (judged)
  {
    EXPECT_EQ(Shell("xmllint --noout '" + path + "'"), "ok");
  }

  auto* back = new FPlugDefaults;
  back->SetInt("Stale", "n", 1);
  ASSERT_TRUE(back->LoadFromFile(path16.c_str(), "ModuleManager"));
  // Main, Wide and Versioned come back. The empty group was not written, and the earlier Stale
  // group is replaced by the load.
  EXPECT_EQ(back->groups().count(), 3);
  EXPECT_EQ(back->GetDefaults("Stale", 0, false), nullptr);
  int32 size = 0;
  EXPECT_TRUE(back->GetInt("Main", "size", size));
  EXPECT_EQ(size, -12);
  double gain = 0;
  EXPECT_TRUE(back->GetFloat("Main", "gain", gain));
  EXPECT_EQ(gain, 0.125);
  EXPECT_STREQ(back->GetString8("Main", "name"), "a <b> & \"c\"");
  EXPECT_EQ(std::u16string(back->GetString16("Wide", "title")), u"\u00E9t\u00E9 \u4E2D");
  ASSERT_NE(back->GetDefaults("Versioned", 3, false), nullptr);
  EXPECT_EQ(back->GetDefaults("Versioned", 3, false)->GetIntValue("n"), 1);

  // Another root, a cut file and a missing file leave the pool as it was.
  EXPECT_FALSE(back->LoadFromFile(path16.c_str(), "Other"));
  std::string const whole = Slurp(path);
  // Taking off the last 20 bytes damages the end of the document, so most of it can be read before
  // the error appears. The pool must still keep all its old groups.
  std::ofstream(path, std::ios::binary) << whole.substr(0, whole.size() - 20);
  EXPECT_FALSE(back->LoadFromFile(path16.c_str(), "ModuleManager"));
  EXPECT_FALSE(back->LoadFromFile(u"/nonexistent/varnelo/pool.xml", "ModuleManager"));
  EXPECT_EQ(back->groups().count(), 3);
  back->release();
  pool->release();
  if (!judged)
    GTEST_SKIP() << "skipped: package libxml2-utils missing";
}

TEST_F(DefaultsFolderTest, ABareNameLivesInTheSpecialFolderAndGetsTheXmlExtension)
{
  auto* pool = new FPlugDefaults;
  pool->SetInt("Module", "cacheVersion", 1);
  // The third folder does not exist yet, so saving has to create it as well as the file.
  ASSERT_TRUE(pool->SaveToFile(u"Module Cache", "ModuleManager"));
  std::string const file = m_folder + "/third/Module Cache.xml";
  EXPECT_TRUE(Exists(file));
  std::string const first = Slurp(file);
  // Saving again replaces the file and keeps no backup.
  pool->SetInt("Module", "cacheVersion", 2);
  ASSERT_TRUE(pool->SaveToFile(u"Module Cache", "ModuleManager"));
  EXPECT_FALSE(Exists(m_folder + "/third/Module Cache_old.xml"));
  EXPECT_NE(Slurp(file), first);

  auto* back = new FPlugDefaults;
  ASSERT_TRUE(back->LoadFromFile(u"Module Cache", "ModuleManager"));
  EXPECT_EQ(back->GetDefaults("Module", 0, false)->GetIntValue("cacheVersion"), 2);
  back->release();

  // Loading looks in the second folder when the first has no such file.
  mkdir((m_folder + "/second").c_str(), 0700);
  // Moves the file out of the third folder, so the load can succeed only by falling back to the
  // second.
  ASSERT_EQ(rename(file.c_str(), (m_folder + "/second/Module Cache.xml").c_str()), 0);
  back = new FPlugDefaults;
  EXPECT_TRUE(back->LoadFromFile(u"Module Cache", "ModuleManager"));
  EXPECT_EQ(back->groups().count(), 1);
  back->release();

  // An existing extension is recognised in any letter case and left as it is; any other gets .xml
  // added. A long name is cut to make room: 1020 characters plus the 4 of .xml make 1024.
  for (auto const& [name, expected] : {std::pair<std::string, std::string>{"a.Xml", "a.Xml"},
                                       {"a.txt", "a.txt.xml"},
                                       {std::string(2000, 'n'), std::string(1020, 'n') + ".xml"}})
  {
    FNPath file;
    ASSERT_TRUE(XmlAttributeFilePath(String(name.c_str()), kXmlFilesFolder, String(), true, file));
    EXPECT_EQ(Narrow(file.getName()), expected);
  }
  EXPECT_FALSE(pool->SaveToFile(nullptr, "ModuleManager"));
  EXPECT_FALSE(pool->SaveToFile(u"", "ModuleManager"));
  EXPECT_FALSE(pool->SaveToFile(u"x", nullptr));
  GetApplicationContext().folders[2] = FNPath();
  // The same call succeeded earlier in this test. A bare name needs the folder path, and without
  // it there is nowhere to write.
  EXPECT_FALSE(pool->SaveToFile(u"Module Cache", "ModuleManager"));
  pool->release();
}

// A disk that fills up while the new file is written: the old file is back under its name, whole.
TEST_F(DefaultsFolderTest, AFailedSaveKeepsTheFileThatWasThere)
{
  TSmallTmpfs disk(QString::fromStdString(m_folder + "/disk"), QStringLiteral("64k"));
  // Mounting may not be permitted where the tests run, so a failed mount skips the test and does
  // not fail it.
  if (!disk.IsMounted())
    GTEST_SKIP() << "skipped: cannot mount a tmpfs: " << disk.GetError().toStdString();
  auto* pool = new FPlugDefaults;
  pool->SetInt("Main", "size", 1);
  std::string const path = m_folder + "/disk/pool.xml";
  std::u16string const path16(path.begin(), path.end());
  ASSERT_TRUE(pool->SaveToFile(path16.c_str(), "Pool"));
  std::string const before = Slurp(path);
  // Adds 2000 values of 100 characters, at least 200,000 bytes against the disk's 65,536, so the
  // second save must run out of space.
  for (int i = 0; i < 2000; ++i)
    pool->SetString8("Main", ("key " + std::to_string(i)).c_str(), std::string(100, 'x').c_str());
  EXPECT_FALSE(pool->SaveToFile(path16.c_str(), "Pool"));
  EXPECT_EQ(Slurp(path), before);
  EXPECT_FALSE(Exists(m_folder + "/disk/pool_old.xml"));
  pool->release();
}
} // namespace
} // namespace Tolvarine
