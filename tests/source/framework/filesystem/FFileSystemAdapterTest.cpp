/*
 * Mounts small containers from an in-memory disk through a test plug-in and checks the adapter
 * that presents the plug-in's file system as one of the framework's. A mount picks the plug-in by
 * the container's file type, initializes it and opens the container, and each failure on the way
 * ends in null. The disk records the open modes it was asked for, and the plug-in's counters
 * record how often it was initialized, terminated and asked for a file system. Open streams hold
 * the adapter, so its reference count and its number of open streams move together.
 */
#include "source/framework/filesystem/FFileSystemAdapter.h"

#include "source/framework/files/FStreamProxy.h"
#include "source/framework/objects/CmTime.h"

#include "tests/source/framework/filesystem/MemoryFileSystem.h"
#include "tests/source/framework/filesystem/TestVirtualFileSystem.h"

#include <gtest/gtest.h>

namespace Tolvarine
{
namespace
{
// Each test gets a new disk, but the counters live outside the fixture. SetUp resets them so that
// counts and the canWrite answer of one test do not reach the next.
class FFileSystemAdapterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TestVfs::Install();
    TestVfs::counters() = TestVfs::Counters();
    disk.files["/lib/pack.tvfs"] = TestVfs::MakeContainer({{"/Presets/a.txt", "alpha"},
                                                           {"/Presets/b.txt", "bravo!"},
                                                           {"/Presets/Deep/c.txt", "c"},
                                                           {"/top.txt", "t"}});
  }

  static FPath PathOf(char const* text, int16 kind = FPath::kFile) { return FPath(String(text), kind); }

  // Reads until a call returns 0 or less, so short reads are fine: "bravo!" arrives as 6 bytes and
  // the next call ends the loop.
  static std::string ReadAll(FStream* stream)
  {
    std::string bytes;
    char chunk[16];
    int64 got = 0;
    while ((got = stream->readRaw(chunk, sizeof chunk)) > 0)
      bytes.append(chunk, size_t(got));
    return bytes;
  }

  MemoryFs::FileSystem disk;
  FPath container = PathOf("/lib/pack.tvfs");
};

TEST_F(FFileSystemAdapterTest, MountsTheMatchingPluginAndReadsThroughPluginStreamProxies)
{
  FFileSystemAdapter* adapter = FFileSystemAdapter::mount(container, disk);
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(TestVfs::counters().initialized, 1);
  EXPECT_EQ(TestVfs::counters().fileSystems, 1);
  EXPECT_EQ(disk.modesAsked, (std::vector<int32>{kOpenForRead})) << "a plug-in that cannot write: mode 5";
  EXPECT_EQ(adapter->capabilities(), uint32(FFileSystemAdapter::kCanRead | FFileSystemAdapter::kCanIterate));
  EXPECT_STREQ(adapter->className(), "FRemovableFileSystem");
  EXPECT_TRUE(adapter->isTypeOf("FFileSystem", true));

  FStream* stream = adapter->openForRead(PathOf("/Presets/b.txt"), 0x35, nullptr);
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(stream->isTypeOf("FPluginStreamProxy", true));
  EXPECT_EQ(static_cast<FPluginStreamProxy*>(stream)->adapter(), adapter);
  EXPECT_EQ(adapter->openStreams(), 1);
  // One reference belongs to the test and one to the stream, so the adapter cannot go away beneath
  // an open stream.
  EXPECT_EQ(adapter->getRefCount(), 2) << "the open stream holds the adapter";
  EXPECT_EQ(ReadAll(stream), "bravo!");
  FStream* clone = stream->Clone();
  EXPECT_EQ(adapter->openStreams(), 2) << "a copy of the proxy is an open stream of the adapter too";
  EXPECT_EQ(adapter->getRefCount(), 3);
  // Releasing a proxy signs it off from the adapter just as closeStream does below; the number of
  // open streams and the reference count both fall by one.
  clone->release();
  EXPECT_EQ(adapter->openStreams(), 1);
  EXPECT_TRUE(adapter->closeStream(stream));
  EXPECT_EQ(adapter->openStreams(), 0);
  EXPECT_EQ(adapter->getRefCount(), 1);
  // A failed open must not leave a stream counted, or the adapter would seem to be in use for
  // good.
  EXPECT_EQ(adapter->openForRead(PathOf("/Presets/none.txt"), 5, nullptr), nullptr);
  EXPECT_EQ(adapter->openStreams(), 0);

  EXPECT_TRUE(adapter->exists(PathOf("/Presets/a.txt")));
  EXPECT_TRUE(adapter->exists(PathOf("/Presets", FPath::kFolder))) << "the plug-in answers 3 for a folder";
  EXPECT_FALSE(adapter->exists(PathOf("/Nothing")));
  EXPECT_EQ(adapter->getFileSize(PathOf("/Presets/b.txt")), 6);
  // A missing file also has size 0, so exists has to be asked to tell it from an empty one.
  EXPECT_EQ(adapter->getFileSize(PathOf("/Nothing")), 0);

  // What the adapter does not forward.
  FPath const any = PathOf("/top.txt");
  String name(u"x");
  CmTime modified;
  CmTime created;
  // Each operation refuses in its own way: null for streams and iterators of work, false for
  // changes, and -1 for sizes and counts.
  EXPECT_EQ(adapter->openForWrite(any, 2, nullptr), nullptr);
  EXPECT_FALSE(adapter->removeFile(any));
  EXPECT_FALSE(adapter->rename(any, name));
  EXPECT_FALSE(adapter->moveFile(any, PathOf("/moved.txt"), 0));
  EXPECT_FALSE(adapter->createFolder(PathOf("/New", FPath::kFolder)));
  EXPECT_EQ(adapter->copyFile(any, PathOf("/copy.txt"), nullptr, nullptr), nullptr);
  EXPECT_FALSE(adapter->setCurrentFolder(any));
  EXPECT_FALSE(adapter->getVolumeName(any, name));
  EXPECT_FALSE(adapter->removeFolder(any, true));
  EXPECT_FALSE(adapter->getFileTimes(any, modified, created));
  EXPECT_FALSE(adapter->legalizeName(name, '_', true));
  EXPECT_EQ(adapter->getStreamFileSize(nullptr), -1);
  EXPECT_EQ(adapter->countFiles(PathOf("/Presets", FPath::kFolder), true, true, nullptr), -1);
  EXPECT_TRUE(adapter->isVirtual(any));
  // isWritable and setWritable answer true although this adapter lacks kCanWrite; the capabilities
  // are what tells whether writing is possible.
  EXPECT_TRUE(adapter->isWritable(any));
  EXPECT_TRUE(adapter->setWritable(any, false));

  // Terminates the plug-in while the adapter object itself still exists; the release afterwards
  // gives up the test's reference.
  adapter->shutDown();
  EXPECT_EQ(TestVfs::counters().terminated, 1);
  adapter->release();
}

TEST_F(FFileSystemAdapterTest, IteratorAdapterStandsOnThePluginsFirstEntryAfterReset)
{
  FFileSystemAdapter* adapter = FFileSystemAdapter::mount(container, disk);
  ASSERT_NE(adapter, nullptr);
  FFileIterator* iterator = adapter->newIterator(PathOf("/Presets", FPath::kFolder), true);
  ASSERT_NE(iterator, nullptr);
  EXPECT_STREQ(iterator->className(), "FFileIterator");
  EXPECT_EQ(iterator->folder(), nullptr);
  // A new iterator stands before the first entry, so nothing is current until next is called.
  EXPECT_EQ(iterator->current(), nullptr);

  auto fullText = [](FPath* path)
  {
    String text;
    path->getFullPath(text);
    return Narrow(text);
  };
  std::vector<std::string> listed;
  // Only direct children are listed: the folder Deep appears, but the file c.txt inside it does
  // not.
  while (FPath* entry = iterator->next())
    listed.push_back(fullText(entry) + (entry->isFolder() ? " (folder)" : ""));
  EXPECT_EQ(listed, (std::vector<std::string>{"/Presets/Deep (folder)", "/Presets/a.txt", "/Presets/b.txt"}));
  EXPECT_EQ(iterator->current(), nullptr) << "the end drops the current entry";

  // After reset the first entry is already current, and next moves on to the second. A loop that
  // only takes the results of next would therefore miss /Presets/Deep after a reset, though not
  // with a new iterator.
  iterator->reset();
  ASSERT_NE(iterator->current(), nullptr);
  EXPECT_EQ(fullText(iterator->current()), "/Presets/Deep");
  FPath* second = iterator->next();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(fullText(second), "/Presets/a.txt");
  EXPECT_EQ(iterator->current(), second);
  iterator->release();

  EXPECT_EQ(adapter->newIterator(PathOf("/top.txt"), true), nullptr) << "a file is no folder";
  adapter->release();
}

TEST_F(FFileSystemAdapterTest, PluginThatCanWriteOverAReadOnlyContainerRefusesEveryWrite)
{
  // Has to be set before mounting, since the plug-in's answer decides which mode the container is
  // opened with.
  TestVfs::counters().canWrite = kResultOk;
  disk.refuseWriting = true;
  FFileSystemAdapter* adapter = FFileSystemAdapter::mount(container, disk);
  ASSERT_NE(adapter, nullptr);
  // The read-write attempt comes first; when the disk refuses it, the mount tries again for
  // reading only and drops kCanWrite instead of failing.
  EXPECT_EQ(disk.modesAsked, (std::vector<int32>{kOpenForReadWrite, kOpenForRead}));
  EXPECT_EQ(adapter->capabilities() & FFileSystemAdapter::kCanWrite, 0u);
  EXPECT_EQ(adapter->openForWrite(PathOf("/new.txt"), 2, nullptr), nullptr);
  EXPECT_FALSE(adapter->createFolder(PathOf("/New", FPath::kFolder)));
  adapter->release();

  // Over a writable container the write capability stays.
  disk.refuseWriting = false;
  // The disk appends each mode it is asked for, so the two from the first mount must go before the
  // next comparison.
  disk.modesAsked.clear();
  adapter = FFileSystemAdapter::mount(container, disk);
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(disk.modesAsked, (std::vector<int32>{kOpenForReadWrite}));
  EXPECT_NE(adapter->capabilities() & FFileSystemAdapter::kCanWrite, 0u);
  adapter->release();
}

TEST_F(FFileSystemAdapterTest, FailedMountsLeaveNothingBehind)
{
  // No plug-in serves the type; an unknown type is not even looked for.
  disk.files["/lib/other.bin"] = "x";
  FPath other = PathOf("/lib/other.bin");
  EXPECT_EQ(FFileSystemAdapter::mount(other, disk), nullptr);
  // Neither mount got as far as initializing a plug-in, so there is nothing to terminate.
  EXPECT_EQ(TestVfs::counters().initialized, 0);
  FPath untyped = PathOf("/lib/noextension");
  EXPECT_EQ(FFileSystemAdapter::mount(untyped, disk), nullptr);

  // The plug-in matches but the container is missing or damaged.
  FPath missing = PathOf("/lib/missing.tvfs");
  EXPECT_EQ(FFileSystemAdapter::mount(missing, disk), nullptr);
  // Keeping only the first 12 bytes leaves a container that exists and can be opened but is cut
  // short.
  disk.files["/lib/damaged.tvfs"] = TestVfs::MakeContainer({{"/a", "aaaa"}}).substr(0, 12);
  FPath damaged = PathOf("/lib/damaged.tvfs");
  EXPECT_EQ(FFileSystemAdapter::mount(damaged, disk), nullptr);
  // The missing and the damaged container each initialized the plug-in once, which gives 2, and
  // each of those needs its matching termination.
  EXPECT_EQ(TestVfs::counters().initialized, 2);
  EXPECT_EQ(TestVfs::counters().terminated, 2) << "a plug-in that did not mount is terminated again";
  EXPECT_EQ(TestVfs::counters().fileSystems, 0);
}
} // namespace
} // namespace Tolvarine
