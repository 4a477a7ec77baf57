/*
 * Drives the native file system on real temporary folders and reads the results back from the disk
 * by other means, mostly stat and the files' bytes. A typical test writes files, runs an operation
 * and checks the return value, the disk and the path object, which some calls change. Others cover
 * the trash, archives reached by URL, and the interface calls that wrap the same instance. That
 * instance is shared by the process, and so are the clock, the environment, the working folder and
 * the archive manager, so a test that changes one of them resets it at its end.
 */
#include "tests/source/framework/filesystem/FileSystemTestSupport.h"

#include "source/framework/files/FFileStream.h"
#include "source/framework/files/FUrl.h"
#include "source/framework/filesystem/FArchiveManager.h"
#include "source/framework/filesystem/FFileSystemAdapter.h"
#include "source/framework/objects/CmLinkedList.h"
#include "source/framework/objects/CmTime.h"
#include "source/framework/registry/OneTimeProcedures.h"

#include "tests/source/framework/filesystem/TestVirtualFileSystem.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Tolvarine
{
namespace
{
using FNFileSystemTest = FileSystemTestFolder;

// Opens path for writing, creating what is missing, and writes the bytes. The stream comes back
// still open, or null if the open failed, and the caller has to pass it to closeStream.
FStream* WriteThrough(FNFileSystem& fs, FNPath const& path, std::string const& bytes)
{
  FStream* stream = fs.openForWrite(path, 0x02, nullptr);
  if (stream)
    stream->writeRaw(bytes.data(), int64(bytes.size()));
  return stream;
}

TEST_F(FNFileSystemTest, EveryOperationAgreesWithTheDisk)
{
  // Creating a file in a missing folder makes the folder chain first.
  FNPath file = Path("one/two/take.txt");
  FStream* stream = WriteThrough(fs, file, "twelve bytes");
  ASSERT_NE(stream, nullptr);
  // Asked before the stream is closed, so the size has to include bytes just written.
  EXPECT_EQ(fs.getStreamFileSize(stream), 12);
  EXPECT_TRUE(fs.closeStream(stream));
  EXPECT_EQ(Read(File("one/two/take.txt")), "twelve bytes");

  struct stat info;
  ASSERT_EQ(stat(File("one/two/take.txt").c_str(), &info), 0);
  EXPECT_TRUE(fs.exists(file));
  EXPECT_FALSE(fs.exists(Path("one/two/none.txt")));
  EXPECT_EQ(fs.getFileSize(file), int64(info.st_size));
  EXPECT_EQ(fs.getFileSize(Path("one/two/none.txt")), 0);
  // Built as a file although a folder lies there. exists answers for the kind the path claims and
  // says no; folderExists looks at the disk, says yes and corrects the kind to folder. The order
  // matters, since the path is no longer a file after that call.
  FNPath folder = Path("one/two", FPath::kFile);
  EXPECT_FALSE(fs.exists(folder));
  EXPECT_TRUE(fs.folderExists(folder));
  EXPECT_TRUE(folder.isFolder());

  CmTime modified, created;
  ASSERT_TRUE(fs.getFileTimes(file, modified, created));
  std::tm local{};
  localtime_r(&info.st_mtime, &local);
  EXPECT_EQ(modified.Hour(), uint32(local.tm_hour));
  EXPECT_EQ(modified.Minute(), uint32(local.tm_min));
  EXPECT_EQ(modified.Second(), uint32(local.tm_sec));
  EXPECT_LE(created.Seconds(), modified.Seconds());
  EXPECT_FALSE(fs.getFileTimes(Path("none.txt"), modified, created));

  // The write bit as chmod leaves it.
  EXPECT_TRUE(fs.setWritable(file, false));
  ASSERT_EQ(stat(File("one/two/take.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & S_IWUSR, 0u);
  // The check above covers just the owner's bit. If group or others can still write, isWritable is
  // expected to say yes: mode 0444 gives no, 0464 gives yes.
  EXPECT_EQ(fs.isWritable(file), (info.st_mode & (S_IWGRP | S_IWOTH)) != 0);
  EXPECT_TRUE(fs.setWritable(file, true));
  ASSERT_EQ(stat(File("one/two/take.txt").c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IWUSR, 0u);
  EXPECT_TRUE(fs.isWritable(file));

  // Reading back what was written; a folder never opens as a file.
  stream = fs.openForRead(file, kOpenForRead, nullptr);
  ASSERT_NE(stream, nullptr);
  // Zeroed and longer than the file, so the 12 bytes read are followed by a terminator for the
  // string comparison.
  char bytes[32] = {};
  EXPECT_EQ(stream->readRaw(bytes, sizeof bytes), 12);
  EXPECT_STREQ(bytes, "twelve bytes");
  EXPECT_TRUE(fs.closeStream(stream));
  EXPECT_EQ(fs.openForRead(folder, kOpenForRead, nullptr), nullptr);
  int32 error = 0;
  EXPECT_EQ(fs.openForRead(Path("none.txt"), kOpenForRead, &error), nullptr);
  // The last argument receives the system's errno value, not a code of the class.
  EXPECT_EQ(error, ENOENT);

  // Unbuffered: a raw descriptor with the volume's block size.
  stream = fs.openForWrite(Path("raw.bin"), 0x20 | 0x02, nullptr);
  ASSERT_NE(stream, nullptr);
  EXPECT_GE(static_cast<FFileStream*>(stream)->fileDescriptor(), 0);
  // Three bytes are no whole block, yet the file must end up with exactly three and no padding.
  EXPECT_EQ(stream->writeRaw("raw", 3), 3);
  EXPECT_TRUE(fs.closeStream(stream));
  EXPECT_EQ(Read(File("raw.bin")), "raw");

  // A copy into a folder takes the source's name; a second copy replaces nothing.
  FNPath target = Path("copies", FPath::kFolder);
  EXPECT_TRUE(fs.createFolder(target));
  // The result is a new path object naming the copy, and the caller has to release it.
  FPath* copy = fs.copyFileWithInfo(file, target, nullptr, 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(FullText(static_cast<FNPath*>(copy)), File("copies/take.txt"));
  copy->release();
  EXPECT_TRUE(Same(File("one/two/take.txt"), File("copies/take.txt")));
  // Different bytes now lie at the destination, so a copy that replaced them would show.
  Write(File("copies/take.txt"), "kept");
  EXPECT_EQ(fs.copyFileWithInfo(file, target, nullptr, 0), nullptr);
  EXPECT_EQ(Read(File("copies/take.txt")), "kept");
  EXPECT_EQ(fs.copyFileWithInfo(folder, target, nullptr, 0), nullptr);

  // Paths and volumes.
  EXPECT_TRUE(fs.isAbsolutePath(file));
  EXPECT_FALSE(fs.isAbsolutePath(FNPath(String(u"relative/a.txt"))));
  EXPECT_TRUE(fs.isRootPath(u"/"));
  EXPECT_FALSE(fs.isRootPath(u"/tmp"));
  String volume;
  EXPECT_TRUE(fs.getVolumeName(Path("none/at/all.txt"), volume));
  EXPECT_FALSE(volume.isEmpty());
  EXPECT_TRUE(fs.isNativeFileSystem());

  // The working folder belongs to the whole process, so it is saved here and restored before the
  // test's folder is removed.
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  EXPECT_TRUE(fs.setCurrentFolder(Path("copies", FPath::kFolder)));
  char now[4096];
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  EXPECT_EQ(std::string(now), File("copies"));
  ASSERT_EQ(chdir(previous), 0);

  // Removal: a file, then a folder that is not empty only recursively.
  EXPECT_TRUE(fs.removeFile(Path("raw.bin")));
  EXPECT_FALSE(Entry(File("raw.bin")));
  EXPECT_FALSE(fs.removeFile(Path("raw.bin")));
  // Refused because one still holds two/take.txt; the check after it makes sure the refusal came
  // before that file was deleted.
  EXPECT_FALSE(fs.removeFolder(Path("one", FPath::kFolder), false));
  EXPECT_TRUE(Entry(File("one/two/take.txt")));
  EXPECT_TRUE(fs.removeFolder(Path("one", FPath::kFolder), true));
  EXPECT_FALSE(Entry(File("one")));

  // An empty native text fails everything.
  FNPath empty;
  EXPECT_FALSE(fs.exists(empty));
  EXPECT_FALSE(fs.createFolder(empty));
  EXPECT_EQ(fs.openForWrite(empty, 2, nullptr), nullptr);
}

TEST_F(FNFileSystemTest, SizeTextsShowWholeBytesAndThreeDecimalsAbove)
{
  // The unit goes up only when the size is above 1024 of the present one: 1024 stays in bytes,
  // 1025 becomes 1025 / 1024 = 1.001 KB, and 1048576 is still 1024.000 KB. largestUnit caps the
  // unit, with 1 for bytes, 2 for KB and 3 for MB, so 5368709120 bytes capped at 2 give
  // 5242880.000 KB. In these cases 0 and 9 do not hold the unit back.
  struct Case
  {
    int64 size;
    int32 largestUnit;
    char const* text;
  } const cases[] = {
      {512, 0, "512 Bytes"},
      {1024, 0, "1024 Bytes"},
      {1025, 0, "1.001 KB"},
      {1048576, 0, "1024.000 KB"},
      {1048577, 0, "1.000 MB"},
      {2048, 1, "2048 Bytes"},
      {5368709120LL, 2, "5242880.000 KB"},
      {5368709120LL, 9, "5.000 GB"},
      {3221225472LL, 3, "3072.000 MB"},
  };
  for (Case const& c : cases)
  {
    Write(File("sized"), "");
    // Sets the length without writing data, so a file of 5 GB costs hardly any space where the
    // file system supports holes. The file has to exist first, hence the empty write.
    ASSERT_EQ(truncate(File("sized").c_str(), c.size), 0);
    String text;
    EXPECT_TRUE(fs.getFileSizeText(Path("sized"), text, c.largestUnit)) << c.size;
    EXPECT_EQ(Narrow(text), c.text) << c.size << " " << c.largestUnit;
  }
  Write(File("empty"), "");
  String text;
  EXPECT_FALSE(fs.getFileSizeText(Path("empty"), text, 0));
  EXPECT_EQ(Narrow(String(FNFileSystem::sizeUnitText(FNFileSystem::kUnitGB))), "GB");
  EXPECT_EQ(Narrow(String(FNFileSystem::errorText(4))), "This disk is full.");
  // The count is one past the last valid index and must give null, not a read beyond the table.
  EXPECT_EQ(FNFileSystem::errorText(FNFileSystem::kErrorTextCount), nullptr);
}

TEST_F(FNFileSystemTest, LegalizedNamesReplaceSeparatorsAndWildcardsAndAreCut)
{
  String name(u"a/b*c?");
  // A replacement of 0 selects the underscore. The result tells whether the text was changed,
  // which is why plain.wav answers false.
  EXPECT_TRUE(fs.legalizeName(name, 0, false));
  EXPECT_EQ(Narrow(name), "a_b_c_");
  String plain(u"plain.wav");
  EXPECT_FALSE(fs.legalizeName(plain, 0, false));
  String padded(u"  x  ");
  // The third argument trims outer spaces, so they vanish and are not turned into the replacement
  // character.
  EXPECT_TRUE(fs.legalizeName(padded, u'-', true));
  EXPECT_EQ(Narrow(padded), "x");
  String longName(std::string(1030, 'n').c_str());
  EXPECT_TRUE(fs.legalizeName(longName, 0, false));
  EXPECT_EQ(longName.length(), 1024);
}

// The four ways an operation could lose a file that it was not asked to touch.
TEST_F(FNFileSystemTest, RenameNeverReplacesAnExistingItem)
{
  Write(File("a.txt"), "first");
  Write(File("b.txt"), "second");
  FNPath path = Path("a.txt");
  EXPECT_FALSE(fs.rename(path, String(u"b.txt")));
  // A refused rename must leave the path object alone too, or it would name b.txt, a different
  // file.
  EXPECT_EQ(Narrow(path.getName()), "a.txt");
  EXPECT_EQ(Read(File("a.txt")), "first");
  EXPECT_EQ(Read(File("b.txt")), "second");

  // A name that would leave the folder is no name.
  ASSERT_EQ(mkdir(File("sub").c_str(), 0777), 0);
  FNPath inner = Path("sub/c.txt");
  Write(File("sub/c.txt"), "third");
  for (char16 const* name : {u"../c.txt", u"..", u"x/y"})
  {
    EXPECT_FALSE(fs.rename(inner, String(name)));
    EXPECT_EQ(Narrow(inner.getName()), "c.txt");
  }
  EXPECT_EQ(Read(File("sub/c.txt")), "third");
  // Where ../c.txt would have landed, seen from sub.
  EXPECT_FALSE(Entry(File("c.txt")));

  EXPECT_TRUE(fs.rename(path, String(u"c.txt")));
  EXPECT_EQ(Narrow(path.getName()), "c.txt");
  EXPECT_EQ(Read(File("c.txt")), "first");
  EXPECT_FALSE(Entry(File("a.txt")));
}

TEST_F(FNFileSystemTest, MoveNeverReplacesADestinationItCannotRead)
{
  // Both destinations look absent to a simple test: opening the first for reading fails, and stat
  // on the second fails because it follows the link. The move has to notice the entry itself.
  struct Case
  {
    char const* what;
    bool link;
  } const cases[] = {{"an unreadable file", false}, {"a link to nothing", true}};
  for (Case const& c : cases)
  {
    Write(File("source.txt"), "source bytes");
    if (c.link)
      ASSERT_EQ(symlink(File("missing").c_str(), File("dest.txt").c_str()), 0);
    else
    {
      Write(File("dest.txt"), "dest bytes");
      ASSERT_EQ(chmod(File("dest.txt").c_str(), 0), 0);
    }
    FNPath source = Path("source.txt");
    EXPECT_FALSE(fs.moveFile(source, Path("dest.txt"), 1)) << c.what;
    EXPECT_EQ(Read(File("source.txt")), "source bytes") << c.what;
    EXPECT_EQ(FullText(&source), File("source.txt"));
    if (c.link)
    {
      char target[1024] = {};
      // readlink writes no terminator; the zeroed array and the size less one supply it.
      EXPECT_GT(readlink(File("dest.txt").c_str(), target, sizeof target - 1), 0) << c.what;
      EXPECT_EQ(std::string(target), File("missing"));
    }
    else
    {
      ASSERT_EQ(chmod(File("dest.txt").c_str(), 0600), 0);
      EXPECT_EQ(Read(File("dest.txt")), "dest bytes") << c.what;
    }
    unlink(File("dest.txt").c_str());
  }

  // A free destination: moved, and the source path follows when asked.
  FNPath source = Path("source.txt");
  EXPECT_TRUE(fs.moveFile(source, Path("moved.txt"), 1));
  EXPECT_EQ(FullText(&source), File("moved.txt"));
  EXPECT_EQ(Read(File("moved.txt")), "source bytes");
  EXPECT_FALSE(Entry(File("source.txt")));
  EXPECT_FALSE(fs.moveFile(Path("source.txt"), Path("again.txt"), 0));
}

TEST_F(FNFileSystemTest, RecursiveRemovalRemovesLinksAndNeverWhatTheyPointTo)
{
  ASSERT_EQ(mkdir(File("outside").c_str(), 0777), 0);
  Write(File("outside/keep.txt"), "keep me");
  ASSERT_EQ(mkdir(File("tree").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(File("tree/inner").c_str(), 0777), 0);
  Write(File("tree/inner/gone.txt"), "gone");
  ASSERT_EQ(symlink(File("outside").c_str(), File("tree/inner/to-outside").c_str()), 0);
  ASSERT_EQ(symlink(File("outside/keep.txt").c_str(), File("tree/to-file").c_str()), 0);
  // A link back to the folder being removed: a removal that followed links would enter it again
  // and again, and through to-outside it would delete keep.txt.
  ASSERT_EQ(symlink(File("tree").c_str(), File("tree/to-root").c_str()), 0);

  EXPECT_TRUE(fs.removeFolder(Path("tree", FPath::kFolder), true));
  EXPECT_FALSE(Entry(File("tree")));
  EXPECT_EQ(Read(File("outside/keep.txt")), "keep me");

  // A link given as the folder goes itself.
  ASSERT_EQ(symlink(File("outside").c_str(), File("alias").c_str()), 0);
  EXPECT_TRUE(fs.removeFolder(Path("alias", FPath::kFolder), true));
  EXPECT_FALSE(Entry(File("alias")));
  EXPECT_EQ(Read(File("outside/keep.txt")), "keep me");
}

TEST_F(FNFileSystemTest, MoveAcrossTwoFileSystemsCopiesThenRemovesTheSource)
{
  struct stat here, shm;
  // A plain rename works within one file system, so the copying path is reached only when the two
  // device numbers differ.
  if (stat("/dev/shm", &shm) != 0 || stat(m_folder.c_str(), &here) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "skipped: /dev/shm is missing or on the test folder's file system";
  char other[] = "/dev/shm/varnelo-nfs-XXXXXX";
  ASSERT_NE(mkdtemp(other), nullptr);
  std::string const destination = std::string(other) + "/moved.bin";
  std::string bytes(200000, '\0');
  // Bytes run 3, 10, 17 and so on and repeat after 256, so zeroed or cut stretches show in the
  // comparison.
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i * 7 + 3);
  Write(File("source.bin"), bytes);
  // A second copy of the bytes to compare with, since the source itself is gone after the move.
  Write(File("judge.bin"), bytes);
  Listen();
  FNPath target(FPath::kFile);
  target.setNativePath(destination.c_str());
  EXPECT_TRUE(fs.moveFile(Path("source.bin"), target, 0));
  EXPECT_TRUE(Same(File("judge.bin"), destination));
  EXPECT_FALSE(Entry(File("source.bin")));
  Deliver();
  ASSERT_EQ(recorder.changes.size(), 2u);
  EXPECT_EQ(recorder.changes[0].kind, kChangeCreated);
  EXPECT_EQ(recorder.changes[0].path, destination);
  EXPECT_EQ(recorder.changes[1].kind, kChangeRemoved);
  EXPECT_EQ(recorder.changes[1].path, File("source.bin"));

  // Onto an existing file on the other volume: refused, both kept.
  Write(File("second.bin"), "second");
  EXPECT_FALSE(fs.moveFile(Path("second.bin"), target, 0));
  EXPECT_EQ(Read(File("second.bin")), "second");
  EXPECT_TRUE(Same(File("judge.bin"), destination));
  std::system(("rm -rf '" + std::string(other) + "'").c_str());
}

// A fixed time makes the stamped name predictable: 14, 5 and 9 give Take 14-5-9.wav, without
// leading zeros.
void FakeClock(int32& hour, int32& minute, int32& second)
{
  hour = 14;
  minute = 5;
  second = 9;
}

TEST_F(FNFileSystemTest, TrashTakesTheItemAndStampsANameAlreadyThere)
{
  std::string const data = File("share");
  ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
  char const* previous = std::getenv("XDG_DATA_HOME");
  // Keeps the value as a string, because setenv may invalidate the pointer from getenv; afterwards
  // previous serves just to tell an unset variable from an empty one.
  std::string const kept = previous ? previous : "";
  // The home trash lies below XDG_DATA_HOME, so this redirects it into the test's folder and keeps
  // the user's own trash out of it.
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  FNFileSystem::setClock(&FakeClock);

  Write(File("Take.wav"), "first take");
  Listen();
  EXPECT_TRUE(fs.moveToTrash(Path("Take.wav")));
  EXPECT_FALSE(Entry(File("Take.wav")));
  EXPECT_EQ(Read(data + "/Trash/files/Take.wav"), "first take");
  std::string const info = Read(data + "/Trash/info/Take.wav.trashinfo");
  // rfind from position 0 tests for a prefix; the date that follows is left out of the comparison
  // because it varies.
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + File("Take.wav") + "\nDeletionDate=", 0), 0u) << info;

  Write(File("Take.wav"), "second take");
  EXPECT_TRUE(fs.moveToTrash(Path("Take.wav")));
  EXPECT_EQ(Read(data + "/Trash/files/Take.wav"), "first take");
  EXPECT_EQ(Read(data + "/Trash/files/Take 14-5-9.wav"), "second take");
  EXPECT_TRUE(Entry(data + "/Trash/info/Take 14-5-9.wav.trashinfo"));

  // The stamped name taken too: nothing moves, nothing is lost.
  Write(File("Take.wav"), "third take");
  EXPECT_FALSE(fs.moveToTrash(Path("Take.wav")));
  EXPECT_EQ(Read(File("Take.wav")), "third take");
  EXPECT_EQ(Read(data + "/Trash/files/Take 14-5-9.wav"), "second take");

  Deliver();
  // Two moves succeeded and the third was refused, so a third notice would be wrong.
  ASSERT_EQ(recorder.changes.size(), 2u);
  EXPECT_EQ(recorder.changes[1].kind, kChangeRemoved);
  EXPECT_EQ(recorder.changes[1].path, File("Take.wav"));

  // The clock is set for the whole class and would stay faked for later tests.
  FNFileSystem::setClock(nullptr);
  if (previous)
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST_F(FNFileSystemTest, AnItemOnAnotherVolumeGoesToThatVolumesTrash)
{
  struct stat here, shm;
  // Files on another mount go to a folder named after the user's number at the top of that mount,
  // as moving them home would need a copy.
  std::string const trash = "/dev/shm/.Trash-" + std::to_string(getuid());
  if (stat("/dev/shm", &shm) != 0 || stat(m_folder.c_str(), &here) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "skipped: /dev/shm is missing or on the test folder's file system";
  // The test ends by deleting this whole folder, so it must not run where one exists already.
  if (Entry(trash))
    GTEST_SKIP() << "skipped: " << trash << " exists already and is not the test's to empty";
  std::string const data = File("share");
  ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
  char const* previous = std::getenv("XDG_DATA_HOME");
  std::string const kept = previous ? previous : "";
  setenv("XDG_DATA_HOME", data.c_str(), 1);

  char other[] = "/dev/shm/varnelo-nfs-XXXXXX";
  ASSERT_NE(mkdtemp(other), nullptr);
  std::string const item = std::string(other) + "/clip.wav";
  Write(item, "on shm");
  FNPath path(FPath::kFile);
  path.setNativePath(item.c_str());
  EXPECT_TRUE(fs.moveToTrash(path));
  EXPECT_FALSE(Entry(item));
  EXPECT_EQ(Read(trash + "/files/clip.wav"), "on shm");
  EXPECT_TRUE(Entry(trash + "/info/clip.wav.trashinfo"));
  EXPECT_FALSE(Entry(data + "/Trash/files/clip.wav"));

  std::system(("rm -rf '" + trash + "' '" + std::string(other) + "'").c_str());
  if (previous)
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST_F(FNFileSystemTest, AnotherOwnersFileWithOnlyOwnerWriteIsNotWritable)
{
  if (geteuid() == 0)
    GTEST_SKIP() << "skipped: run as root, which may write every file; the rule needs a plain user";
  // /etc/passwd belongs to root with owner write only.
  EXPECT_FALSE(fs.isWritable(FNPath(String(u"/etc/passwd"))));
}

TEST_F(FNFileSystemTest, LinksResolveToExistingFilesAndDanglingOnesAreLinks)
{
  Write(File("target.txt"), "t");
  ASSERT_EQ(symlink("target.txt", File("relative").c_str()), 0);
  ASSERT_EQ(symlink(File("gone").c_str(), File("dangling").c_str()), 0);

  // The kind is left open so that determineKind has to find it on disk.
  FNPath link = Path("relative", FPath::kUnknownKind);
  EXPECT_TRUE(fs.isSymbolicLink(link));
  EXPECT_TRUE(fs.determineKind(link));
  EXPECT_EQ(link.kind(), FPath::kLink);
  String text;
  EXPECT_TRUE(fs.readLink(link, text));
  EXPECT_EQ(Narrow(text), "target.txt");
  // readLink gave the stored text; this call turns it into a full path and rewrites the object, so
  // link names target.txt from here on.
  EXPECT_TRUE(fs.resolveLink(link));
  EXPECT_EQ(FullText(&link), File("target.txt"));

  FNPath dangling = Path("dangling", FPath::kUnknownKind);
  EXPECT_TRUE(fs.determineKind(dangling));
  EXPECT_EQ(dangling.kind(), FPath::kLink);
  EXPECT_FALSE(fs.resolveLink(dangling));
  // The link itself counts as existing even though its target does not.
  EXPECT_TRUE(fs.exists(dangling));

  FNPath missing = Path("missing", FPath::kUnknownKind);
  EXPECT_FALSE(fs.determineKind(missing));
  EXPECT_FALSE(fs.isSymbolicLink(Path("target.txt")));

  FNPath hidden = Path(".hidden");
  // No such file was made: the answer comes from the leading dot. A null path counts as hidden
  // too.
  EXPECT_TRUE(fs.isHidden(&hidden));
  EXPECT_FALSE(fs.isHidden(&link));
  EXPECT_TRUE(fs.isHidden(nullptr));
}

TEST_F(FNFileSystemTest, ChangingTheTypeRenamesTheFileToItsExtension)
{
  Write(File("song.txt"), "bytes");
  FNPath path = Path("song.txt");
  FFileType wave(u"Wave File", u"WAVE", u"wav", u"wav", u"audio/wav", nullptr);
  // Swaps the extension for the one in the type, so song.txt becomes song.wav; the bytes are not
  // converted.
  EXPECT_TRUE(fs.changeFileType(path, wave));
  EXPECT_EQ(Narrow(path.getName()), "song.wav");
  EXPECT_EQ(Read(File("song.wav")), "bytes");
  EXPECT_FALSE(Entry(File("song.txt")));
}

TEST_F(FNFileSystemTest, TheInterfaceAnswersThreeIdentifiersWithOneUncountedInstance)
{
  for (FUID const& id : {IFileSystem3::kFileSystemID, IFileSystem3::kFileSystem2ID, IFileSystem3::iid})
  {
    FUnknown* made = ClassFactory::Instance()->createInstance(id);
    ASSERT_NE(made, nullptr);
    // The cast goes through IFileSystem3 because a class with several bases can have more than one
    // address, and the factory answers with that one.
    EXPECT_EQ(made, static_cast<FUnknown*>(static_cast<IFileSystem3*>(&fs)));
    void* asked = nullptr;
    EXPECT_EQ(fs.queryInterface(id.data, &asked), kResultOk);
    EXPECT_EQ(asked, static_cast<IFileSystem3*>(&fs));
  }
  // The shared instance ignores counting and keeps answering 1, so the references taken in the
  // loop need no release.
  EXPECT_EQ(fs.addRef(), 1u);
  EXPECT_EQ(fs.release(), 1u);
  EXPECT_EQ(fs.getCreatorCode(), FNFileSystem::kNoCreatorCode);

  // A copy keeps the creator code and is counted like other objects.
  fs.setCreatorCode(0x54455354);
  FNFileSystem* copy = fs.Clone();
  EXPECT_EQ(copy->getCreatorCode(), 0x54455354);
  EXPECT_EQ(copy->addRef(), 2u);
  EXPECT_EQ(copy->release(), 1u);
  copy->release();
  // The code was set on the shared instance and would otherwise be seen by later tests.
  fs.setCreatorCode(FNFileSystem::kNoCreatorCode);

  IFileSystem3& system = fs;
  FUnknown* created = nullptr;
  FNPath* made = new FNPath(Path("made/by/interface.txt"));
  ASSERT_EQ(system.createFile(static_cast<IPath2*>(made), 0x02, &created), kResultOk);
  ASSERT_NE(created, nullptr);
  auto* bytes = static_cast<IBStream*>(created);
  int32 written = 0;
  EXPECT_EQ(bytes->write(const_cast<char*>("via"), 3, &written), kResultOk);
  EXPECT_EQ(system.closeFileStream(created), kResultOk);
  EXPECT_EQ(Read(File("made/by/interface.txt")), "via");
  made->release();
  Write(File("a.txt"), "a");
  FNPath* path = new FNPath(Path("a.txt"));
  FUnknown* argument = static_cast<IPath2*>(path);
  TBool there = false;
  EXPECT_EQ(system.itemExists(argument, &there), kResultOk);
  EXPECT_TRUE(there);
  // The path behind argument follows the rename; the removal further down relies on it to reach
  // b.txt.
  EXPECT_EQ(system.renameItem(argument, u"b.txt"), kResultOk);
  EXPECT_EQ(Read(File("b.txt")), "a");
  int32 attributes = -1;
  EXPECT_EQ(system.getAttributes(argument, &attributes), kResultOk);
  EXPECT_EQ(attributes, 0);
  int32 format = -1;
  EXPECT_EQ(system.getVolumeFormat(argument, &format), kResultOk);
  EXPECT_NE(format, 0);
  CmTime time;
  EXPECT_EQ(system.getFileDate(argument, 1, static_cast<ITime*>(&time)), kResultOk);
  EXPECT_GT(time.Seconds(), 0);
  EXPECT_EQ(system.getFileDate(argument, 5, static_cast<ITime*>(&time)), kInvalidArgument);
  char16 name[kPathBufferLength] = u"x*y";
  EXPECT_EQ(system.legalizeNameText(name), kResultOk);
  EXPECT_EQ(Narrow(String(name)), "x_y");
  FUnknown* selected = nullptr;
  EXPECT_EQ(system.selectFolder(u"Choose", nullptr, &selected), kResultFalse);
  EXPECT_EQ(system.removeItem(argument), kResultOk);
  EXPECT_FALSE(Entry(File("b.txt")));
  // Absence is kResultFalse; kInvalidArgument is kept for something that is no path, such as the
  // time object and the null below.
  EXPECT_EQ(system.itemExists(argument, &there), kResultFalse);
  path->release();

  CmTime notAPath;
  EXPECT_EQ(system.itemExists(static_cast<ITime*>(&notAPath), &there), kInvalidArgument);
  EXPECT_EQ(system.removeItem(nullptr), kInvalidArgument);
}

TEST_F(FNFileSystemTest, FileUrlsAreNativePathsAndFoldersListThroughTheNativeIterator)
{
  Write(File("with space.txt"), "url bytes");
  Write(File("other.txt"), "x");
  FUrl url(String(("file://" + m_folder + "/with%20space.txt").c_str()));
  EXPECT_TRUE(fs.exists(url));
  EXPECT_EQ(fs.getFileSize(url), 9);
  FStream* stream = fs.openForRead(url, kOpenForRead, nullptr);
  ASSERT_NE(stream, nullptr);
  char bytes[16] = {};
  EXPECT_EQ(stream->readRaw(bytes, sizeof bytes), 9);
  EXPECT_TRUE(fs.closeStream(stream));
  Write(File("caf\xc3\xa9.txt"), "accent");
  // Percent escapes and raw UTF-8 bytes have to lead to the same file.
  for (char const* escaped : {"/caf%C3%A9.txt", "/caf\xc3\xa9.txt"})
  {
    FUrl accented(String(("file://" + m_folder + escaped).c_str()));
    EXPECT_TRUE(fs.exists(accented)) << escaped;
    EXPECT_EQ(fs.getFileSize(accented), 6) << escaped;
  }
  FUrl wide(String(u"file:///tmp/none-\u00e9.txt"));
  EXPECT_FALSE(fs.exists(wide));
  // A URL of another scheme has no native path, so the question is answered with no.
  FUrl web(String(u"http://example.invalid/a.txt"));
  EXPECT_FALSE(fs.exists(web));
  EXPECT_EQ(fs.openForRead(web, kOpenForRead, nullptr), nullptr);

  FFileIterator* iterator = fs.newIterator(Path("", FPath::kFolder), true);
  ASSERT_NE(iterator, nullptr);
  std::vector<std::string> names;
  while (FPath* entry = iterator->next())
    names.push_back(Narrow(entry->getName()));
  iterator->release();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"caf\xc3\xa9.txt", "other.txt", "with space.txt"}));
}

TEST_F(FNFileSystemTest, ArchivePathsGoToTheirContainersFileSystem)
{
  TestVfs::Install();
  Write(File("Library.tvfs"), TestVfs::MakeContainer({{"/Presets/Bass.preset", "bass settings"}}));
  // A single string names container and item: the native path of the container, a double slash,
  // then the path inside.
  std::string const root = "vfs://" + File("Library.tvfs");
  FPath bass(String((root + "//Presets/Bass.preset").c_str()), FPath::kFile);
  FPath missing(String((root + "//Presets/None.preset").c_str()), FPath::kFile);
  FPath presets(String((root + "//Presets").c_str()), FPath::kFolder);

  // A "vfs" URL is no archive URL of the table: only reading and listing ask the manager for it.
  EXPECT_FALSE(FArchiveManager::isArchiveUrl(bass));
  EXPECT_EQ(fs.openForRead(missing, kOpenForRead, nullptr), nullptr);
  FStream* stream = fs.openForRead(bass, kOpenForRead, nullptr);
  ASSERT_NE(stream, nullptr);
  char bytes[32] = {};
  EXPECT_EQ(stream->readRaw(bytes, sizeof bytes), 13);
  EXPECT_STREQ(bytes, "bass settings");
  EXPECT_TRUE(fs.closeStream(stream));
  // The unbuffered flag asks for a raw descriptor, which an item inside a container does not have.
  EXPECT_EQ(fs.openForRead(bass, 0x20 | kOpenForRead, nullptr), nullptr);

  // Mounted under an "archive" key, the container answers the table's questions.
  FNPath container = Path("Library.tvfs");
  FFileSystemAdapter* adapter = FFileSystemAdapter::mount(container, fs);
  ASSERT_NE(adapter, nullptr);
  ASSERT_TRUE(FArchiveManager::instance()->addEntry(adapter, String("archive"), String("LIB2")));
  // The manager holds the adapter from here on, so the test gives up its own reference.
  adapter->release();
  FPath item(String("archive://LIB2/Presets/Bass.preset"), FPath::kFile);
  EXPECT_TRUE(fs.exists(item));
  EXPECT_FALSE(fs.exists(FPath(String("archive://LIB2/Presets/None.preset"), FPath::kFile)));
  EXPECT_EQ(fs.getFileSize(item), 13);
  EXPECT_TRUE(fs.folderExists(FPath(String("archive://LIB2/Presets"), FPath::kFolder)));
  EXPECT_EQ(fs.getVolumeType(item), FNFileSystem::kArchiveVolume);
  EXPECT_TRUE(fs.isAbsolutePath(item));
  EXPECT_TRUE(fs.isRootPath(u"archive://LIB2/"));
  EXPECT_FALSE(fs.isRootPath(u"archive://LIB2/Presets"));
  EXPECT_FALSE(fs.isWritable(item));
  EXPECT_FALSE(fs.setWritable(item, true));
  // Starts at 1 so that the 0 expected below proves the call wrote it.
  uint64 free = 1;
  EXPECT_TRUE(fs.getVolumeSpace(item, free, nullptr));
  EXPECT_EQ(free, 0u);
  String volume;
  EXPECT_TRUE(fs.getVolumeName(item, volume));
  EXPECT_EQ(Narrow(volume), "archive://LIB2");

  FFileIterator* iterator = fs.newIterator(presets, true);
  ASSERT_NE(iterator, nullptr);
  int32 count = 0;
  while (iterator->next())
    ++count;
  iterator->release();
  EXPECT_EQ(count, 1);
  // The manager outlives the test unless released, and would keep an entry for a container file
  // that is about to be deleted.
  FArchiveManager::releaseInstance();
}

// A user's session on a fresh folder: every step through the file system, every result read back
// from the disk, and a bystander file that nothing was asked to touch.
TEST_F(FNFileSystemTest, ASessionOfFileWorkTouchesOnlyWhatItWasAskedTo)
{
  std::string const data = File("share");
  ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
  char const* previous = std::getenv("XDG_DATA_HOME");
  std::string const kept = previous ? previous : "";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  Write(File("bystander.txt"), "untouched");

  for (auto const& [name, bytes] :
       {std::make_pair("work/take.wav", "RIFF take"), std::make_pair("work/b/notes.txt", "notes")})
  {
    FStream* stream = WriteThrough(fs, Path(name), bytes);
    ASSERT_NE(stream, nullptr) << name;
    EXPECT_TRUE(fs.closeStream(stream));
    EXPECT_EQ(Read(File(name)), bytes);
  }
  FFileIterator* iterator = fs.newIterator(Path("work", FPath::kFolder), true);
  ASSERT_NE(iterator, nullptr);
  std::vector<std::string> listed;
  while (FPath* entry = iterator->next())
    listed.push_back(Narrow(entry->getName()) + (entry->isFolder() ? "/" : ""));
  iterator->release();
  std::sort(listed.begin(), listed.end());
  // The listing is one level deep: notes.txt inside b does not appear.
  EXPECT_EQ(listed, (std::vector<std::string>{"b/", "take.wav"}));

  ASSERT_TRUE(fs.createFolder(Path("copy", FPath::kFolder)));
  // Copies what is inside work, not work itself, so the file lands at copy/take.wav and not at
  // copy/work/take.wav.
  EXPECT_TRUE(fs.copyFolderContents(Path("work", FPath::kFolder), Path("copy", FPath::kFolder), -1, 0));
  EXPECT_TRUE(Same(File("work/take.wav"), File("copy/take.wav")));
  EXPECT_TRUE(Same(File("work/b/notes.txt"), File("copy/b/notes.txt")));

  FNPath take = Path("copy/take.wav");
  EXPECT_TRUE(fs.rename(take, String(u"take2.wav")));
  // With 1 as the last argument take follows the move, so the trash call after it gets moved.wav.
  EXPECT_TRUE(fs.moveFile(take, Path("moved.wav"), 1));
  EXPECT_EQ(Read(File("moved.wav")), "RIFF take");
  EXPECT_TRUE(fs.moveToTrash(take));
  EXPECT_EQ(Read(data + "/Trash/files/moved.wav"), "RIFF take");
  EXPECT_TRUE(fs.removeFolder(Path("copy", FPath::kFolder), true));

  std::string const left = [&]
  {
    std::string out;
    // Leaves out share, which holds the trash, and sorts the rest so that the whole tree can be
    // compared as one text.
    FILE* pipe =
        popen(("cd '" + m_folder + "' && find . -path ./share -prune -o -print | sort").c_str(), "r");
    char chunk[256];
    while (pipe && std::fgets(chunk, sizeof chunk, pipe))
      out += chunk;
    if (pipe)
      pclose(pipe);
    return out;
  }();
  EXPECT_EQ(left, ".\n./bystander.txt\n./work\n./work/b\n./work/b/notes.txt\n./work/take.wav\n");
  EXPECT_EQ(Read(File("bystander.txt")), "untouched");
  if (previous)
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST(FNFileSystemProcedures, TheInitProcedureIsRegisteredAtFifty)
{
  OneTimeProcedureList* list = OneTimeProcedures(true);
  ASSERT_NE(list, nullptr);
  OneTimeProcedure* found = nullptr;
  for (int32 i = 0; i < list->total(); ++i)
    if (std::strcmp(list->at(i).record->name, "FNFileSystem") == 0)
      found = list->at(i).record;
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->priority, 50u);
  // Runs the procedure directly, so it has to succeed even if it has run before in this process.
  EXPECT_TRUE(found->procedure());
}
} // namespace
} // namespace Tolvarine
