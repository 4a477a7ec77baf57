/*
 * Checks how archive URLs are split and how the manager gets from such a URL to a mounted file
 * system. Static functions cut a path into scheme, archive path, root URL and inner path; the
 * manager keeps entries that can be found by archive path in any case and that hold a counted file
 * system. Entries are added by hand or, for "vfs" URLs, made on demand by mounting the container.
 * The tests go from tables of paths through entries and their counts to iterators and streams over
 * real contents. The plug-in counters are shared between tests, so exact counts need a reset
 * first.
 */
#include "source/framework/filesystem/FArchiveManager.h"

#include "source/framework/files/FUrl.h"
#include "source/framework/filesystem/FFileSystemAdapter.h"
#include "source/framework/objects/CmArray.h"

#include "tests/source/framework/filesystem/MemoryFileSystem.h"
#include "tests/source/framework/filesystem/TestVirtualFileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace Tolvarine
{
namespace
{
FPath PathOf(char const* text, int16 kind = FPath::kFile)
{
  return FPath(String(text), kind);
}

std::string FullText(FPath const& path)
{
  String text;
  path.getFullPath(text);
  return Narrow(text);
}

// What the grammar makes of one path; "-" where an answer is false or null.
struct GrammarCase
{
  char const* path;
  char const* scheme;
  char const* archivePath;
  char const* rootUrl;
  char const* innerPath;
  bool archiveUrl;
};

std::string Answer(bool ok, String const& text)
{
  return ok ? Narrow(text) : "-";
}

TEST(FArchiveManagerTest, ArchiveUrlGrammar)
{
  GrammarCase const cases[] = {
      {"vfs:///Lib/pack.bin//Presets/a.txt", "vfs", "/Lib/pack.bin", "vfs:///Lib/pack.bin",
       "vfs:///Lib/pack.bin//Presets/a.txt", false},
      {"archive://Lib1/Presets/a.txt", "archive", "LIB1", "archive://LIB1", "/Presets/a.txt", true},
      {"snd://Bank/Kick.wav", "snd", "BANK", "snd://BANK", "/Kick.wav", true},
      {"mxs://Take/clip.mxf", "mxs", "TAKE", "mxs://TAKE", "/clip.mxf", true},
      {"pkg://Suite/Contents/x", "pkg", "SUITE", "pkg://SUITE", "/Contents/x", true},
      {"abcdefghijkl://host/x", "abcdefghijkl", "HOST", "abcdefghijkl://HOST", "/x", false},
      {"averyveryverylongscheme://x/y", "-", "-", "-", "-", false},
      {"file://host/a/b", "file", "HOST", "file://", "host/a/b", false},
      {"/plain/folder/file.txt", "-", "-", "-", "-", false},
      {"://nohost/x", "-", "-", "-", "-", false},
      {"a/b://host/x", "a/b", "-", "-", "-", false},
      {"archive:///x", "archive", "-", "-", "-", true},
      {"vfs://nocontainer", "vfs", "-", "-", "vfs://nocontainer", false},
  };
  for (GrammarCase const& c : cases)
  {
    SCOPED_TRACE(c.path);
    FPath const path = PathOf(c.path);
    String scheme;
    String archivePath;
    String rootUrl;
    EXPECT_EQ(Answer(FArchiveManager::getScheme(path, scheme), scheme), c.scheme);
    EXPECT_EQ(Answer(FArchiveManager::getArchivePath(path, archivePath), archivePath), c.archivePath);
    EXPECT_EQ(Answer(FArchiveManager::getRootUrl(path, rootUrl), rootUrl), c.rootUrl);
    FPath* inner = FArchiveManager::getInnerPath(path);
    EXPECT_EQ(inner ? FullText(*inner) : std::string("-"), c.innerPath);
    // The inner path is a counted object that belongs to the caller, or null when there is none.
    if (inner)
      inner->release();
    EXPECT_EQ(FArchiveManager::isArchiveUrl(path), c.archiveUrl);
  }

  // A root URL of the whole path gets the root of the container as its inner path.
  FPath const rootPath(String(""), String("archive://LIB1"), FPath::kFolder);
  FPath* root = FArchiveManager::getInnerPath(rootPath);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(FullText(*root), "/");
  root->release();
  FPath folder = PathOf("archive://Lib1/Presets", FPath::kFolder);
  FPath* innerFolder = FArchiveManager::getInnerPath(folder);
  ASSERT_NE(innerFolder, nullptr);
  EXPECT_EQ(innerFolder->kind(), FPath::kFolder) << "the inner path keeps the kind";
  innerFolder->release();

  struct RootCase
  {
    char const* text;
    bool root;
  } const roots[] = {{"archive://lib1///", true}, {"archive://lib1", true}, {"archive://lib1/a", false},
                     {"archive://", false},       {"nothing here", false},  {"", false},
                     {"snd://Bank/", true},       {"x://k//y", false}};
  for (RootCase const& r : roots)
    EXPECT_EQ(FArchiveManager::isArchiveRoot(String(r.text)), r.root) << r.text;

  // The endings .aaf and .mxf make a plain path not ordinary. The comparison is case-sensitive, as
  // .AAF shows, and a "vfs" path is ordinary even with .mxf. A null path counts as ordinary too.
  struct OrdinaryCase
  {
    char const* path;
    bool ordinary;
  } const files[] = {{"/x/clip.aaf", false}, {"/x/clip.mxf", false},      {"/x/clip.AAF", true},
                     {"/x/clip.wav", true},  {"vfs://y//clip.mxf", true}, {"/x/noextension", true}};
  for (OrdinaryCase const& f : files)
  {
    FPath const path = PathOf(f.path);
    EXPECT_EQ(FArchiveManager::isOrdinaryFile(&path), f.ordinary) << f.path;
  }
  EXPECT_TRUE(FArchiveManager::isOrdinaryFile(nullptr));
  // For a bare text the prefix up to the colon is enough; no slashes are required.
  EXPECT_TRUE(FArchiveManager::isArchiveUrl(String("snd:x")));
  EXPECT_FALSE(FArchiveManager::isArchiveUrl(String("SND:x"))) << "prefixes compare case-sensitively";
  EXPECT_FALSE(FArchiveManager::isArchiveUrl(String("vfs:///a//b")));
}

TEST(FArchiveManagerTest, EntriesAreFoundInAnyCaseAndCountedOncePerArchive)
{
  auto* manager = new FArchiveManager;
  auto* fileSystem = new FRemovableFileSystem;
  // A null file system, an empty scheme and an empty archive path are each refused before anything
  // is stored.
  EXPECT_FALSE(manager->addEntry(nullptr, String("archive"), String("lib1")));
  EXPECT_FALSE(manager->addEntry(fileSystem, String(""), String("lib1")));
  EXPECT_FALSE(manager->addEntry(fileSystem, String("archive"), String("")));
  EXPECT_EQ(manager->countEntries(), 0);

  ASSERT_TRUE(manager->addEntry(fileSystem, String("archive"), String("Lib1")));
  ArchiveEntry* entry = manager->findEntry(String("lib1"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(Narrow(entry->archivePath()), "LIB1");
  EXPECT_EQ(entry->useCount(), 1);
  EXPECT_EQ(entry->fileSystem(), fileSystem);
  // One reference is the test's own, the other is held by the entry.
  EXPECT_EQ(fileSystem->getRefCount(), 2);
  // Lib1 and LIB1 are the same key, so this call raises the use count of the existing entry from 1
  // to 2 instead of adding one.
  EXPECT_TRUE(manager->addEntry(fileSystem, String("archive"), String("LIB1")));
  EXPECT_EQ(entry->useCount(), 2);
  EXPECT_EQ(fileSystem->getRefCount(), 2) << "the second entry was dropped";
  EXPECT_EQ(manager->countEntries(), 1);
  EXPECT_EQ(manager->findEntry(String("LIB2")), nullptr);
  EXPECT_STREQ(entry->className(), "ArchiveEntry");
  EXPECT_TRUE(manager->isTypeOf("CmObject", true));

  // Only "vfs" containers are mounted on demand; another scheme needs its entry.
  FPath url = PathOf("archive://Lib1/Presets/a.txt");
  EXPECT_EQ(manager->getFileSystem(&url), fileSystem);
  FPath unknown = PathOf("archive://Lib9/Presets/a.txt");
  EXPECT_EQ(manager->getFileSystem(&unknown), nullptr);
  EXPECT_EQ(manager->newIterator(&unknown), nullptr);
  EXPECT_FALSE(manager->isVirtual(&unknown));
  EXPECT_EQ(manager->getFileSystem(nullptr), nullptr);
  // A URL is taken by its unescaped text.
  FUrl escaped(String("archive://Lib%31/Presets/a%20b.txt"));
  EXPECT_EQ(manager->getFileSystem(&escaped), fileSystem);
  FPath* plain = FArchiveManager::toPlainPath(&escaped);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->isTypeOf("FUrl", true));
  EXPECT_EQ(FullText(*plain), "archive://Lib1/Presets/a b.txt");
  plain->release();
  // A path that is no URL comes back as itself with one more reference, so the caller releases the
  // result in either case. For url, which lives on the stack, that returns the count from 2 to 1.
  FPath* same = FArchiveManager::toPlainPath(&url);
  EXPECT_EQ(same, &url);
  EXPECT_EQ(url.getRefCount(), 2);
  same->release();
  EXPECT_EQ(FArchiveManager::toPlainPath(nullptr), nullptr);

  // Of these two, only the plain container path shows up in the list below, in upper case and
  // without a scheme. The path that is itself a "vfs" URL does not appear, and the "archive" entry
  // is listed by its root URL.
  manager->addEntry(fileSystem, String("vfs"), String("/lib/pack.tvfs"));
  manager->addEntry(fileSystem, String("vfs"), String("vfs:///odd"));
  auto* listed = new CmArray;
  listed->SetOwnership(CmContainer::kOwning);
  manager->listArchives(listed);
  std::vector<std::string> texts;
  for (int32 i = 0; i < listed->GetCount(); ++i)
    texts.push_back(FullText(*static_cast<FPath*>(listed->At(i))));
  // Sorting keeps the check independent of the order in which the manager holds its entries.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"/LIB/PACK.TVFS", "archive://LIB1"}));
  listed->release();

  manager->release();
  EXPECT_EQ(fileSystem->getRefCount(), 1) << "the manager released its entries";
  fileSystem->release();
}

TEST(FArchiveManagerTest, WrapperTurnsAnArchivesEntriesIntoArchiveUrls)
{
  TestVfs::Install();
  MemoryFs::FileSystem disk;
  disk.files["/lib/pack.tvfs"] =
      TestVfs::MakeContainer({{"/Presets/a.txt", "alpha"}, {"/Presets/b.txt", "bravo"}, {"/other.txt", "o"}});
  FPath container = PathOf("/lib/pack.tvfs");
  // Mounts from the in-memory disk, so this test needs no real file.
  FFileSystemAdapter* adapter = FFileSystemAdapter::mount(container, disk);
  ASSERT_NE(adapter, nullptr);

  auto* manager = new FArchiveManager;
  ASSERT_TRUE(manager->addEntry(adapter, String("archive"), String("Lib1")));
  // The entry holds the adapter from here on; the pointer stays usable until the manager is
  // released at the end of the test.
  adapter->release();
  FPath folder = PathOf("archive://Lib1/Presets", FPath::kFolder);
  FFileIterator* iterator = manager->newIterator(&folder);
  ASSERT_NE(iterator, nullptr);
  ASSERT_TRUE(iterator->isTypeOf("FFileIteratorUrlWrapper", true));
  EXPECT_EQ(Narrow(static_cast<FFileIteratorUrlWrapper*>(iterator)->prefix()), "archive://LIB1");
  ASSERT_NE(iterator->folder(), nullptr);
  EXPECT_EQ(FullText(*iterator->folder()), "/Presets");

  std::vector<std::string> listed;
  FPath* first = nullptr;
  while (FPath* entry = iterator->next())
  {
    if (!first)
      first = entry;
    // The same path object is rewritten for each entry, so a caller must copy the text before
    // calling next again, as the list does here. The pointer in first is only compared.
    EXPECT_EQ(entry, first) << "one result path, reused";
    listed.push_back(FullText(*entry));
    String extension;
    EXPECT_TRUE(entry->getExtension(extension));
  }
  EXPECT_EQ(listed,
            (std::vector<std::string>{"archive://LIB1/Presets/a.txt", "archive://LIB1/Presets/b.txt"}));
  EXPECT_EQ(iterator->current(), nullptr);
  iterator->release();

  // Every entry read through the archive's file system with its inner path.
  FPath item = PathOf("archive://LIB1/Presets/b.txt");
  // The file system is not released here: it belongs to the manager's entry, which keeps it alive.
  FFileSystem* fileSystem = manager->getFileSystem(&item);
  ASSERT_EQ(fileSystem, static_cast<FFileSystem*>(adapter));
  EXPECT_TRUE(manager->isVirtual(&item));
  FPath* inner = FArchiveManager::getInnerPath(item);
  ASSERT_NE(inner, nullptr);
  FStream* stream = fileSystem->openForRead(*inner, kOpenForRead, nullptr);
  inner->release();
  ASSERT_NE(stream, nullptr);
  // The buffer is zeroed and larger than the five bytes read, so the text is terminated for the
  // string comparison.
  char bytes[8] = {};
  EXPECT_EQ(stream->readRaw(bytes, 8), 5);
  EXPECT_STREQ(bytes, "bravo");
  fileSystem->closeStream(stream);

  // Without an entry the wrapper iterates nothing.
  FFileIteratorUrlWrapper empty(&folder, nullptr);
  EXPECT_EQ(empty.next(), nullptr);
  EXPECT_EQ(empty.current(), nullptr);
  manager->release();
}

TEST(FArchiveManagerTest, VfsContainerOnDiskIsMountedOnceForTwoItems)
{
  TestVfs::Install();
  // The counters outlive a single test, and the exact counts below hold only from a fresh start.
  TestVfs::counters() = TestVfs::Counters();
  // mkdtemp replaces the X characters in place, so this has to be a writable array.
  char folderTemplate[] = "/tmp/varnelo-archives-XXXXXX";
  ASSERT_NE(mkdtemp(folderTemplate), nullptr);
  std::string const folder(folderTemplate);
  std::string const containerPath = folder + "/Library.tvfs";
  {
    // The enclosing block closes the file, so the container is complete on disk before it is
    // mounted.
    std::ofstream file(containerPath, std::ios::binary);
    file << TestVfs::MakeContainer(
        {{"/Presets/Bass.preset", "bass settings"}, {"/Presets/Lead.preset", "lead"}});
  }

  FArchiveManager* manager = FArchiveManager::instance();
  EXPECT_EQ(FArchiveManager::instance(), manager);
  std::string const root = "vfs://" + containerPath;
  FPath bass = PathOf((root + "//Presets/Bass.preset").c_str());
  FPath lead = PathOf((root + "//Presets/Lead.preset").c_str());
  String archivePath;
  ASSERT_TRUE(FArchiveManager::getArchivePath(bass, archivePath));
  EXPECT_EQ(Narrow(archivePath), containerPath);

  FFileSystem* first = manager->getFileSystem(&bass);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager->getFileSystem(&lead), first) << "the second item finds the entry";
  EXPECT_EQ(TestVfs::counters().fileSystems, 1) << "mounted once";
  EXPECT_EQ(TestVfs::counters().initialized, 1);
  EXPECT_TRUE(manager->isVirtual(&lead));
  ArchiveEntry* entry = manager->findEntry(String(containerPath.c_str()));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(Narrow(entry->scheme()), "vfs");
  // Being found does not count as a use: after lookups for two items the count is still 1.
  EXPECT_EQ(entry->useCount(), 1);

  // Read through the plug-in stream proxy with the inner path.
  for (auto const& item :
       {std::make_pair(&bass, std::string("bass settings")), std::make_pair(&lead, std::string("lead"))})
  {
    FPath* inner = FArchiveManager::getInnerPath(*item.first);
    ASSERT_NE(inner, nullptr);
    // For "vfs" the inner path still contains the container part, and openForRead accepts the
    // whole URL.
    EXPECT_EQ(FullText(*inner), FullText(*item.first));
    FStream* stream = first->openForRead(*inner, kOpenForRead, nullptr);
    inner->release();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->isTypeOf("FPluginStreamProxy", true));
    char bytes[32] = {};
    EXPECT_EQ(stream->readRaw(bytes, sizeof bytes), int64(item.second.size()));
    EXPECT_EQ(std::string(bytes), item.second);
    first->closeStream(stream);
  }

  // The folder of a "vfs" URL is listed by the archive's own iterator.
  FPath presets = PathOf((root + "//Presets").c_str(), FPath::kFolder);
  FFileIterator* iterator = manager->newIterator(&presets);
  ASSERT_NE(iterator, nullptr);
  std::vector<std::string> listed;
  while (FPath* item = iterator->next())
    listed.push_back(FullText(*item));
  // These are paths inside the container, without the URL prefix that the wrapper adds for other
  // schemes.
  EXPECT_EQ(listed, (std::vector<std::string>{"/Presets/Bass.preset", "/Presets/Lead.preset"}));
  iterator->release();

  // Two threads asking a manager of their own at once still mount the container once.
  TestVfs::counters() = TestVfs::Counters();
  // The shared instance already has the entry, so only a new manager makes both threads reach the
  // mount.
  auto* racing = new FArchiveManager;
  FFileSystem* answers[2] = {nullptr, nullptr};
  // Each thread writes its own slot, and the slots are read only after both joins. Two separate
  // mounts would show as different answers and a count of 2.
  std::thread left([&] { answers[0] = racing->getFileSystem(&bass); });
  std::thread right([&] { answers[1] = racing->getFileSystem(&lead); });
  left.join();
  right.join();
  EXPECT_NE(answers[0], nullptr);
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_EQ(TestVfs::counters().fileSystems, 1);
  EXPECT_EQ(racing->countEntries(), 1);
  racing->release();

  // A container that is not there mounts nothing.
  FPath missing = PathOf(("vfs://" + folder + "/Missing.tvfs//a.txt").c_str());
  EXPECT_EQ(manager->getFileSystem(&missing), nullptr);
  // The 1 is still the mount by the two threads; the failed attempt added neither a file system
  // nor an entry.
  EXPECT_EQ(TestVfs::counters().fileSystems, 1);
  EXPECT_EQ(manager->countEntries(), 1);

  FArchiveManager::releaseInstance();
  EXPECT_NE(FArchiveManager::instance(), nullptr) << "made again on request";
  // The instance made by the line above is released as well, so no manager with entries is left
  // for other tests.
  FArchiveManager::releaseInstance();
  // The file goes first, because a folder can only be removed when it is empty.
  std::remove(containerPath.c_str());
  std::remove(folder.c_str());
}
} // namespace
} // namespace Tolvarine
