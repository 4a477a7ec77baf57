/*
 * Checks what the base file system answers on its own, how its iterator counts references, and how
 * copying and counting behave on a disk kept in memory. That disk is a map from full path to
 * bytes, so a test seeds entries, runs an operation and reads the map back. Copies report through
 * an indicator that also decides when to cancel, which lets a test stop a copy at a known byte.
 * The last test works on a real temporary folder through the native file system, where source and
 * destination are one file.
 */
#include "source/framework/filesystem/FFileSystem.h"

#include "source/framework/filesystem/FNFileSystem.h"
#include "source/framework/objects/CmTime.h"

#include "tests/source/framework/filesystem/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Tolvarine
{
namespace
{
FPath PathOf(char const* text, int16 kind = FPath::kFile)
{
  return FPath(String(text), kind);
}

// Records what a copy shows and cancels once a number of bytes went through.
class Progress : public FCopyProgress
{
public:
  // Values reach the indicator in units of 1024 bytes, so a source of 200 * 1024 bytes is shown as
  // the range 0 to 200.
  uint32 unit() const override { return 1024; }
  bool* cancelFlag() const override { return flag; }
  void setCancelFlag(bool* cancel) override
  {
    flag = cancel;
    // Attaching and detaching both count, so a copy that lends its own flag and takes it back
    // leaves two changes.
    ++flagChanges;
  }
  void begin() override { ++begun; }
  void setRange(int64 minimum, int64 maximum) override
  {
    rangeMinimum = minimum;
    rangeMaximum = maximum;
  }
  void setValue(int64 value) override { lastValue = value; }
  void setText(String const& shown) override { text = Narrow(shown); }
  // Turns the last shown value back into bytes: with cancelAfter at 65536, a value of 63 gives
  // 64512 and goes on, 64 gives 65536 and cancels. A negative cancelAfter switches cancelling off,
  // and the initial lastValue of -1 cannot trigger it.
  bool isCancelled() override { return cancelAfter >= 0 && lastValue * 1024 >= cancelAfter; }
  void end() override { ++ended; }

  bool* flag = nullptr;
  int flagChanges = 0;
  int begun = 0;
  int ended = 0;
  int64 rangeMinimum = -1;
  int64 rangeMaximum = -1;
  int64 lastValue = -1;
  int64 cancelAfter = -1;
  std::string text;
};

TEST(FFileSystemTest, BaseAnswersThoseOfAFileSystemThatCanDoNothing)
{
  FRemovableFileSystem base;
  FPath const path = PathOf("/a/b.txt");
  String text(u"x");
  CmTime modified;
  CmTime created;
  EXPECT_EQ(base.openForWrite(path, 2, nullptr), nullptr);
  EXPECT_EQ(base.openForRead(path, 5, nullptr), nullptr);
  EXPECT_FALSE(base.closeStream(nullptr));
  EXPECT_FALSE(base.removeFile(path));
  EXPECT_FALSE(base.exists(path));
  EXPECT_FALSE(base.rename(path, text));
  EXPECT_FALSE(base.moveFile(path, path, 0));
  EXPECT_EQ(base.copyFile(path, PathOf("/c"), nullptr, nullptr), nullptr) << "the source does not exist";
  EXPECT_FALSE(base.createFolder(path));
  EXPECT_FALSE(base.setCurrentFolder(path));
  EXPECT_FALSE(base.getVolumeName(path, text));
  EXPECT_FALSE(base.removeFolder(path, true));
  // Not every default is a refusal: asking for times, legalizing a name and both write-permission
  // calls answer true even here.
  EXPECT_TRUE(base.getFileTimes(path, modified, created));
  EXPECT_EQ(base.getFileSize(path), 0);
  EXPECT_EQ(base.getStreamFileSize(nullptr), 0);
  EXPECT_EQ(base.reservedSlot(), 0);
  EXPECT_FALSE(base.isVirtual(path));
  EXPECT_TRUE(base.legalizeName(text, '_', true));
  EXPECT_TRUE(base.isWritable(path));
  EXPECT_TRUE(base.setWritable(path, false));
  EXPECT_EQ(base.newIterator(path, true), nullptr);
  EXPECT_EQ(base.countFiles(path, true, true, nullptr), 0) << "a folder that cannot be iterated";

  // Identity: the removable kind answers its chain; its copy is a new, empty one.
  EXPECT_STREQ(base.className(), "FRemovableFileSystem");
  for (char const* name : {"FRemovableFileSystem", "FFileSystem", "CmObject", "FObject"})
    EXPECT_TRUE(base.isTypeOf(name, true)) << name;
  EXPECT_FALSE(base.isTypeOf("FFileSystem", false));
  // The metaclass is the one of FFileSystem, although className answers the derived name.
  EXPECT_EQ(base.GetMetaClass(), &FFileSystem::metaClass);
  EXPECT_STREQ(FFileSystem::metaClass.className, "FFileSystem");
  FRemovableFileSystem* copy = base.Clone();
  EXPECT_STREQ(copy->className(), "FRemovableFileSystem");
  copy->release();
}

TEST(FFileSystemTest, IteratorBaseHoldsItsFolderAndItsCopyHoldsItAgain)
{
  auto* folder = new FPath(String("/a"), FPath::kFolder);
  auto* iterator = new FFileIterator(folder);
  // One reference belongs to the test and one to the iterator; the copy adds a third, and each
  // release gives one back until the test's own is left.
  EXPECT_EQ(folder->getRefCount(), 2);
  EXPECT_EQ(iterator->current(), nullptr);
  EXPECT_EQ(iterator->next(), nullptr);
  iterator->reset();
  FFileIterator* copy = iterator->Clone();
  EXPECT_EQ(copy->folder(), folder);
  EXPECT_EQ(folder->getRefCount(), 3);
  EXPECT_STREQ(copy->className(), "FFileIterator");
  copy->release();
  iterator->release();
  EXPECT_EQ(folder->getRefCount(), 1);
  folder->release();
}

TEST(FFileSystemTest, CopyNeverReplacesUnlessAskedAndOverwriteReplaces)
{
  MemoryFs::FileSystem disk;
  disk.files["/src.bin"] = "source bytes";
  disk.files["/dst.bin"] = "keep me";
  FPath const source = PathOf("/src.bin");
  FPath const destination = PathOf("/dst.bin");

  EXPECT_EQ(disk.copyFile(source, destination, nullptr, nullptr), nullptr);
  EXPECT_EQ(disk.files["/dst.bin"], "keep me");

  // On success the returned pointer is the destination argument itself, not a new path, so there
  // is nothing to release.
  EXPECT_EQ(disk.copyAcross(source, &disk, destination, nullptr, true, nullptr), &destination);
  EXPECT_EQ(disk.files["/dst.bin"], "source bytes");

  // Onto another file system, which only had to be asked about the destination.
  MemoryFs::FileSystem other;
  FPath const fresh = PathOf("/new/copy.bin");
  EXPECT_EQ(disk.copyFile(source, fresh, nullptr, nullptr), &fresh);
  EXPECT_EQ(disk.copyAcross(source, &other, fresh, nullptr, false, nullptr), &fresh);
  EXPECT_EQ(other.files["/new/copy.bin"], "source bytes");
  EXPECT_TRUE(other.pending.empty()) << "both streams were closed";
  EXPECT_EQ(disk.copyAcross(PathOf("/missing"), &other, PathOf("/x"), nullptr, false, nullptr), nullptr);
  // Uses count because indexing the map would insert the key and create the entry being tested
  // for.
  EXPECT_EQ(other.files.count("/x"), 0u);
}

TEST(FFileSystemTest, CancelledOrShortCopyLeavesNoDestination)
{
  MemoryFs::FileSystem disk;
  disk.files["/big.bin"] = std::string(200 * 1024, 'z');
  FPath const source = PathOf("/big.bin");
  FPath const destination = PathOf("/partial.bin");

  Progress progress;
  progress.cancelAfter = 65536;
  EXPECT_EQ(disk.copyFile(source, destination, &progress, nullptr), nullptr);
  EXPECT_EQ(disk.files.count("/partial.bin"), 0u) << "the partly written destination is removed";
  EXPECT_EQ(progress.begun, 1);
  EXPECT_EQ(progress.ended, 1);
  EXPECT_EQ(progress.rangeMinimum, 0);
  EXPECT_EQ(progress.rangeMaximum, 200);
  EXPECT_EQ(progress.lastValue, 64) << "cancelled after the first 64 KiB";
  EXPECT_EQ(progress.text, "Copying File: big.bin");
  EXPECT_EQ(progress.flag, nullptr) << "the copy's own cancel flag is detached again";
  EXPECT_EQ(progress.flagChanges, 2);

  // An indicator with its own flag keeps it.
  bool own = false;
  Progress watched;
  watched.flag = &own;
  EXPECT_EQ(disk.copyFile(source, destination, &watched, nullptr), &destination);
  EXPECT_EQ(watched.flag, &own);
  EXPECT_EQ(watched.flagChanges, 0);
  EXPECT_EQ(watched.lastValue, 200);
  EXPECT_EQ(disk.files["/partial.bin"].size(), 200u * 1024u);

  // A write that moves fewer bytes than were read ends the copy as an error.
  disk.writeLimit = 100000;
  EXPECT_EQ(disk.copyFile(source, PathOf("/short.bin"), nullptr, nullptr), nullptr);
  EXPECT_EQ(disk.files.count("/short.bin"), 0u);

  // An empty source drops the indicator and still copies.
  disk.writeLimit = -1;
  disk.files["/empty"] = "";
  Progress unused;
  EXPECT_NE(disk.copyFile(PathOf("/empty"), PathOf("/empty2"), &unused, nullptr), nullptr);
  EXPECT_EQ(unused.begun, 0);
  EXPECT_EQ(disk.files.count("/empty2"), 1u);
}

TEST(FFileSystemTest, CountsFilesAndFoldersFlatAndRecursive)
{
  MemoryFs::FileSystem disk;
  disk.files["/top/a.txt"] = "aa";
  disk.files["/top/b.txt"] = "bbb";
  disk.files["/top/sub/c.txt"] = "c";
  disk.files["/top/sub/d.txt"] = "dddd";
  disk.files["/top/sub/e.txt"] = "eeeee";
  FPath const top = PathOf("/top", FPath::kFolder);

  // The two files in top hold 2 + 3 = 5 bytes and the three in sub 1 + 4 + 5 = 10, which makes 15
  // when recursive. Including folders adds sub to the count, not top itself, and adds no bytes: 2
  // becomes 3 and 5 becomes 6.
  struct Case
  {
    bool includeFolders;
    bool recursive;
    int32 count;
    int64 total;
  } const cases[] = {{false, false, 2, 5}, {true, false, 3, 5}, {false, true, 5, 15}, {true, true, 6, 15}};
  for (Case const& c : cases)
  {
    int64 total = 0;
    EXPECT_EQ(disk.countFiles(top, c.includeFolders, c.recursive, &total), c.count)
        << c.includeFolders << c.recursive;
    EXPECT_EQ(total, c.total) << c.includeFolders << c.recursive;
    // The total is optional; a null pointer must leave the count unchanged.
    EXPECT_EQ(disk.countFiles(top, c.includeFolders, c.recursive, nullptr), c.count);
  }
  EXPECT_EQ(disk.countFiles(PathOf("/none", FPath::kFolder), true, true, nullptr), 0);
}

TEST(FFileSystemTest, CopyOntoItselfKeepsTheFile)
{
  // mkdtemp writes the final name into this array, so it has to be a writable buffer and not a
  // pointer to a literal.
  char folderTemplate[] = "/tmp/varnelo-copy-XXXXXX";
  ASSERT_NE(mkdtemp(folderTemplate), nullptr);
  std::string const file = std::string(folderTemplate) + "/take.wav";
  {
    // The inner block closes the stream, so the bytes are on disk before the copy starts.
    std::ofstream out(file, std::ios::binary);
    out << "the only copy";
  }
  FNFileSystem* disk = FNFileSystem::instance();
  FNPath const source(String(file.c_str()));
  // A second object with the same text, so comparing the addresses of the two paths cannot reveal
  // that they name one file.
  FNPath const same(String(file.c_str()));
  // Opening the destination for writing would empty the source before a byte is read.
  EXPECT_EQ(disk->copyAcross(source, disk, same, nullptr, true, nullptr), nullptr);
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), "the only copy");
  std::remove(file.c_str());
  std::remove(folderTemplate);
}
} // namespace
} // namespace Tolvarine
