/*
 * Runs the operations of TFile on real files in a temporary folder and then checks the disk
 * itself: content, permission bits and the list of names left behind. Make and Name build the
 * inputs, while Bytes, Mode and Entries read the outcome without going through the operation under
 * test. Failures are provoked by objects that hold a condition while they are in scope: a
 * file-size limit, a folder closed to new files or a small mounted file system. Process-wide state
 * such as TMPDIR, the overwrite callback and the operation hook is put back by the test that
 * changes it. The last two tests run a shared table of destination kinds through Copy and
 * SaveFile.
 */
#include "core/files/FileSizeLimit.h"
#include "core/files/TFile.h"
#include "core/files/TFileNameList.h"
#include "core/runtime/MemoryAllocation.h"
#include "core/runtime/TException.h"
#include "support/FileBytes.h"
#include "support/ReplacedFiles.h"
#include "support/ShutFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// The test framework builds a new fixture for each test, so m_dir is a fresh, empty folder each
// time and is removed with the fixture. That is why tests can reuse names such as doc.mon without
// meeting each other's files.
class TFileOperationsTest : public testing::Test
{
protected:
  TFileName Name(QString const& title) const { return TFileName(QString(m_dir.path() + "/" + title)); }
  // An existing file of that title is truncated, and a parent folder in the title has to exist
  // already. The QFile is closed when the function returns, which flushes its buffer, so the bytes
  // are on disk before the caller uses the name. A failed open is an EXPECT because ASSERT cannot
  // be used in a function that returns a value.
  TFileName Make(QString const& title, QByteArray const& bytes) const
  {
    QFile f(m_dir.path() + "/" + title);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return Name(title);
  }
  static QByteArray Bytes(TFileName const& name) { return ReadAllOrMissing(name.qString()); }
  // Follows links and keeps only the nine permission bits. A name that cannot be read gives -1,
  // which equals no mode, so a check of the mode also proves that the file exists.
  static int Mode(TFileName const& name)
  {
    struct stat info;
    return ::stat(name.ToUtf8().constData(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
  }
  // Hidden names are listed too, so a leftover temporary whose name begins with a dot would show
  // up. QDir sorts by name by default, which lets two lists be compared with ==. Subfolders are
  // listed but not entered.
  QStringList Entries() const
  {
    return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  static QString Message(TException const& e) { return QString::fromUtf16(e.GetMessage()); }

  QTemporaryDir m_dir;
};

TEST_F(TFileOperationsTest, ExistAnswersByType)
{
  TFileName const file = Make("f.wav", "x");
  TFileName const folder = Name("d");
  QDir().mkdir(folder.qString());
  // The empty name is false even for the type that accepts files and folders alike. A plain file
  // also answers to ETypeFileOrBundle, while the folder d is refused as a file but accepted by the
  // two types that include folders.
  struct
  {
    TFileName name;
    TFile::EType type;
    bool expected;
  } const cases[] = {
      {TFileName(), TFile::ETypeFile, false},
      {TFileName(), TFile::ETypeFileOrFolder, false},
      {file, TFile::ETypeFile, true},
      {file, TFile::ETypeFolder, false},
      {file, TFile::ETypeFileOrBundle, true},
      {folder, TFile::ETypeFile, false},
      {folder, TFile::ETypeFolder, true},
      {folder, TFile::ETypeFileOrFolder, true},
      {Name("none"), TFile::ETypeFileOrFolder, false},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name.qString().toUtf8().constData());
    EXPECT_EQ(TFile::Exist(c.name, c.type), c.expected);
  }
}

TEST_F(TFileOperationsTest, DeleteKeepsReadOnlyFilesUnlessAsked)
{
  // Deleting a name that does not exist counts as success, and does not throw even with ECanThrow.
  EXPECT_TRUE(TFile::Delete(Name("missing"), ECanThrow, TFile::EKeepReadOnly));
  TFileName const folder = Name("folder");
  QDir().mkdir(folder.qString());
  // True does not mean that the name is gone: a folder is left in place and the call still returns
  // true.
  EXPECT_TRUE(TFile::Delete(folder, ECanThrow, TFile::EKeepReadOnly));
  EXPECT_TRUE(TFile::IsFolder(folder));

  // On Linux, unlinking needs write permission on the folder and not on the file, so the system
  // would let this 0444 file go. The refusal has to come from TFile itself, and EDeleteReadOnlyToo
  // lifts it.
  TFileName const locked = Make("locked.wav", "x");
  ::chmod(locked.ToUtf8().constData(), 0444);
  EXPECT_FALSE(TFile::Delete(locked, ENoException, TFile::EKeepReadOnly));
  EXPECT_THROW(TFile::Delete(locked, ECanThrow, TFile::EKeepReadOnly), TException);
  EXPECT_TRUE(TFile::Exist(locked));
  EXPECT_TRUE(TFile::Delete(locked, ENoException, TFile::EDeleteReadOnlyToo));
  EXPECT_FALSE(TFile::Exist(locked));
}

TEST_F(TFileOperationsTest, SetReadOnlyGivesWriteAccessToTheOwnerOnly)
{
  TFileName const name = Make("ro.wav", "x");
  ::chmod(name.ToUtf8().constData(), 0640);
  bool changed = false;
  // Taking write access from 0640 leaves 0440, and giving it back adds the owner's bit alone,
  // which is 0640 again. The group's missing write bit shows that the bit was not set for
  // everybody.
  EXPECT_TRUE(TFile::SetReadOnly(name, true, &changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(Mode(name), 0440);
  EXPECT_TRUE(TFile::IsReadOnly(name));
  // The return value says whether the wanted state holds, and changed says whether this call had
  // to alter anything. Asking twice for read-only therefore gives true with changed false.
  EXPECT_TRUE(TFile::SetReadOnly(name, true, &changed));
  EXPECT_FALSE(changed);
  EXPECT_TRUE(TFile::SetReadOnly(name, false, &changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(Mode(name), 0640); // not world-writable
  // changed is still true from the call before, so reading false afterwards proves that a failed
  // call resets it.
  EXPECT_FALSE(TFile::SetReadOnly(Name("none"), false, &changed));
  EXPECT_FALSE(changed);
}

TEST_F(TFileOperationsTest, CopyReplacesTheDestinationWholeAndKeepsItWhenTheCopyFails)
{
  // The size is three full blocks of 0x100000 bytes and five more, 3145733 in all, so a copy made
  // in blocks of a power of two ends on a partial one. The two modes below differ, 0640 against
  // 0604, to show which of them survives.
  TFileName const src = Make("src.wav", QByteArray(3 * 0x100000 + 5, 's'));
  TFileName const dst = Make("dst.wav", "old destination");
  ::chmod(src.ToUtf8().constData(), 0640);
  ::chmod(dst.ToUtf8().constData(), 0604);
  ASSERT_TRUE(TFile::Copy(src, dst, TFile::EKeepReadOnly, ECanThrow));
  EXPECT_EQ(Bytes(dst), Bytes(src));
  EXPECT_EQ(Mode(dst), 0604) << "the destination keeps its mode";
  // A new destination takes the source's.
  TFileName const fresh = Name("fresh.wav");
  ASSERT_TRUE(TFile::Copy(src, fresh, TFile::EKeepReadOnly, ECanThrow));
  EXPECT_EQ(Mode(fresh), 0640);
  // A write-protected destination is replaced only when the caller lets it go, and keeps its mode.
  TFileName const locked = Make("locked.wav", "old destination");
  ::chmod(locked.ToUtf8().constData(), 0444);
  EXPECT_FALSE(TFile::Copy(src, locked, TFile::EKeepReadOnly, ENoException));
  EXPECT_EQ(Bytes(locked), QByteArray("old destination"));
  ASSERT_TRUE(TFile::Copy(src, locked, TFile::EDeleteReadOnlyToo, ECanThrow));
  EXPECT_EQ(Bytes(locked), Bytes(src));
  EXPECT_EQ(Mode(locked), 0444);

  TFileName const keep = Make("keep.wav", "old destination");
  QDir().mkdir(Name("folder").qString());
  ::link(keep.ToUtf8().constData(), Name("hardlink.wav").ToUtf8().constData());
  ::symlink(keep.ToUtf8().constData(), Name("symlink.wav").ToUtf8().constData());
  // All of these must fail before the content of keep is lost. The hard link has another name but
  // the same inode, so comparing names would miss it, and opening it for writing with truncation
  // would empty the source as well.
  struct
  {
    TFileName src;
    TFileName dst;
  } const failing[] = {
      {Name("missing.wav"), keep},  // no source
      {Name("folder"), keep},       // a folder is no file
      {keep, keep},                 // onto itself
      {keep, Name("hardlink.wav")}, // onto itself under another name
      {Name("symlink.wav"), keep},  // through a link
      {src, Name("folder")},        // onto a folder
  };
  // Taken after the folder and both links were made, so any difference later is something a failed
  // copy left or removed.
  QStringList const before = Entries();
  for (auto const& c : failing)
  {
    SCOPED_TRACE(c.src.qString().toUtf8().constData());
    EXPECT_FALSE(TFile::Copy(c.src, c.dst, TFile::EDeleteReadOnlyToo, ENoException));
    EXPECT_EQ(Bytes(keep), QByteArray("old destination"));
    EXPECT_EQ(Entries(), before); // nothing left behind
  }
  try
  {
    // With ECanThrow the same refusal arrives as an exception. FAIL returns from the test, so the
    // message is compared only when the call did throw.
    TFile::Copy(keep, keep, TFile::EKeepReadOnly, ECanThrow);
    FAIL() << "no exception";
  }
  catch (TException const& e)
  {
    EXPECT_EQ(Message(e), "An error occurred. The file could not be copied.");
  }
}

TEST_F(TFileOperationsTest, CopyThatRunsOutOfSpaceLeavesTheOldDestination)
{
  TFileName const src = Make("big.wav", QByteArray(0x100000, 'b'));
  TFileName const dst = Make("dst.wav", "old destination");
  QStringList const before = Entries();
  {
    // The source has 1048576 bytes and the limit is 65536, so writing breaks off at a sixteenth of
    // the content. The block ends the limit before the destination is looked at.
    TFileSizeLimit limit(0x10000);
    EXPECT_FALSE(TFile::Copy(src, dst, TFile::EKeepReadOnly, ENoException));
  }
  EXPECT_EQ(Bytes(dst), QByteArray("old destination"));
  EXPECT_EQ(Entries(), before);
}

TEST_F(TFileOperationsTest, CopyIfNewerCopiesOnlyAnOlderDestination)
{
  TFileName const src = Make("a.wav", "new");
  TFileName const dst = Make("b.wav", "old");
  QDateTime const past = QDateTime::currentDateTime().addDays(-1);
  // The third time is the modification time. The source is now a day old and the destination was
  // written just now, so nothing is copied, and the call still returns true: being up to date is
  // no failure.
  ASSERT_TRUE(TFile::SetDateTime(src, nullptr, nullptr, &past));
  EXPECT_TRUE(TFile::CopyIfNewer(src, dst, ECanThrow));
  EXPECT_EQ(Bytes(dst), QByteArray("old"));
  // Two days back makes the destination older than the source, and now the content is taken over.
  // The last check shows that the source's own time was not disturbed by the copy.
  QDateTime const older = past.addDays(-1);
  ASSERT_TRUE(TFile::SetDateTime(dst, nullptr, nullptr, &older));
  EXPECT_TRUE(TFile::CopyIfNewer(src, dst, ECanThrow));
  EXPECT_EQ(Bytes(dst), QByteArray("new"));
  EXPECT_EQ(TFile::GetModifDateTime(src).toSecsSinceEpoch(), past.toSecsSinceEpoch());
}

// Times are set to the millisecond: a file touched now reads at least as new as one written a moment
// before, and a time copied from elsewhere reads back as it was.
TEST_F(TFileOperationsTest, SetTimesKeepTheirMilliseconds)
{
  TFileName const written = Make("written.wav", "w");
  TFileName const touched = Make("touched.wav", "t");
  // Touch returns the time it set, and that value has to equal what the file reads back, to the
  // millisecond. A caller can keep the returned time and compare it later without reading the file
  // again.
  QDateTime const now = TFile::Touch(touched);
  EXPECT_EQ(TFile::GetModifDateTime(touched), now);
  EXPECT_GE(TFile::GetModifDateTime(touched), TFile::GetModifDateTime(written));
  // Milliseconds of 123 and 999 would be lost if times were cut to whole seconds, and 999 would
  // move to the next second if they were rounded. UTC keeps the local time zone out of the
  // comparison.
  for (QDateTime const& time : {QDateTime(QDate(2020, 5, 17), QTime(10, 11, 12, 123), Qt::UTC),
                                QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0, 999), Qt::UTC)})
  {
    ASSERT_TRUE(TFile::SetDateTime(written, nullptr, nullptr, &time));
    EXPECT_EQ(TFile::GetModifDateTime(written).toMSecsSinceEpoch(), time.toMSecsSinceEpoch())
        << time.toString(Qt::ISODateWithMs).toStdString();
  }
}

TEST_F(TFileOperationsTest, RenameReportsEveryFailure)
{
  TFileName const a = Make("A.wav", "a");
  // Renaming a file to its own name succeeds and leaves it where it is, which the later rename of
  // A.wav to B.wav relies on.
  EXPECT_TRUE(TFile::Rename(a, a, true, ECanThrow));
  // Same title, folders equal but for case: a different, missing folder here.
  QDir().mkdir(Name("Sub").qString());
  TFileName const inSub = Make("Sub/x.wav", "x");
  EXPECT_FALSE(TFile::Rename(inSub, Name("sub/x.wav"), true, ENoException));
  EXPECT_TRUE(TFile::Exist(inSub));
  try
  {
    TFile::Rename(Name("missing.wav"), Name("other.wav"), false, ECanThrow);
    FAIL() << "no exception";
  }
  catch (TException const& e)
  {
    EXPECT_EQ(Message(e),
              "The file could not be renamed. Please make sure that the disk is not write-protected "
              "nor the file already opened.");
  }
  EXPECT_TRUE(TFile::Rename(a, Name("B.wav"), true, ECanThrow));
  EXPECT_EQ(Bytes(Name("B.wav")), QByteArray("a"));
}

TEST_F(TFileOperationsTest, RenameWithoutReplacingLeavesATakenNameAlone)
{
  TFileName const a = Make("a.wav", "a");
  TFileName const taken = Make("taken.wav", "taken");
  // Cleared first so that EEXIST can only come from the call below. The reason for a refusal is
  // handed over in errno, so it has to be read before another system call can overwrite it.
  errno = 0;
  EXPECT_FALSE(TFile::RenameWithoutReplacing(a, taken));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(Bytes(a), QByteArray("a"));
  EXPECT_EQ(Bytes(taken), QByteArray("taken"));
  // Names that differ only in case are two files here: the other one is never replaced.
  TFileName const upper = Make("A.wav", "upper");
  EXPECT_FALSE(TFile::RenameWithoutReplacing(a, upper));
  EXPECT_EQ(Bytes(upper), QByteArray("upper"));
  // A missing source changes the reason from EEXIST to ENOENT, so callers can tell a taken name
  // from a file that is gone.
  EXPECT_FALSE(TFile::RenameWithoutReplacing(Name("missing.wav"), Name("free.wav")));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(TFile::RenameWithoutReplacing(a, Name("free.wav")));
  EXPECT_EQ(Bytes(Name("free.wav")), QByteArray("a"));
  EXPECT_FALSE(TFile::Exist(a));
}

TEST_F(TFileOperationsTest, RenameToAnotherDeviceIsRefusedWithSameVolumeOnly)
{
  struct stat here;
  struct stat there;
  // The refusal can be provoked only when the two folders have different device numbers. If
  // /dev/shm is missing or lies on the same device, the test is skipped instead of passing without
  // having checked anything.
  if (::stat(m_dir.path().toUtf8().constData(), &here) != 0 || ::stat("/dev/shm", &there) != 0 ||
      here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second device to compare with";
  TFileName const a = Make("a.wav", "a");
  try
  {
    // Refused before anything is touched.
    TFile::Rename(a, TFileName("/dev/shm/varnelo-never-created.wav"), true, ECanThrow);
    FAIL() << "no exception";
  }
  catch (TException const& e)
  {
    EXPECT_EQ(Message(e), "The file could not be renamed because the new location is on a different volume.");
  }
  EXPECT_TRUE(TFile::Exist(a));
}

TEST_F(TFileOperationsTest, TemporaryNamesAndTheirPrivateFolder)
{
  // The shared temporary folder of this test is its own.
  QByteArray const previous = qgetenv("TMPDIR");
  qputenv("TMPDIR", m_dir.path().toUtf8());
  // The destructor restores TMPDIR even when an ASSERT leaves the test early. A variable that was
  // unset or empty before is unset again. It is declared before the temporary file further down,
  // so that file is closed while the changed folder still applies.
  struct TRestore
  {
    QByteArray value;
    ~TRestore() { value.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", value); }
  } restore{previous};
  TFileName const folder = FindAnyValidTempDirectory();
  EXPECT_TRUE(folder.qString().startsWith(m_dir.path() + "/varnelo-"));
  struct stat info;
  // lstat looks at the name itself and not at what it points to, so a link in place of the folder
  // would fail the directory check. Mode 0700 and the effective user as owner make the folder
  // private to this user.
  ASSERT_EQ(::lstat(folder.ToUtf8().constData(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, ::geteuid());

  // The parts are the program's key, the process id and the ending .$$$, joined by hyphens.
  // DeleteTempFilesOfEndedProcesses goes by the same parts to decide what may be removed, so the
  // two have to change together.
  TFileName const name = TFile::GetTempName(nullptr);
  EXPECT_TRUE(name.qString().startsWith(folder.qString() + "/" + TFileName::GetAppUniqueHexKey(false) + "-"));
  // Another process asking in the same millisecond gets another name.
  EXPECT_TRUE(name.qString().contains(QString("-%1-").arg(QCoreApplication::applicationPid())));
  EXPECT_TRUE(name.qString().endsWith(".$$$"));

  TFileName const here(m_dir.path());
  // With a folder and a title given, the plain name is used while it is free, and take-1.wav once
  // take.wav exists. An empty extension adds no dot, and take is still free because take.wav is a
  // different name.
  EXPECT_EQ(TFile::GetTempName(&here, u"take", u"wav").qString(), m_dir.path() + "/take.wav");
  Make("take.wav", "");
  EXPECT_EQ(TFile::GetTempName(&here, u"take", u"wav").qString(), m_dir.path() + "/take-1.wav");
  EXPECT_EQ(TFile::GetTempName(&here, "take", "").qString(), m_dir.path() + "/take");

  // Without a name of its own the file gets one in the private folder. It exists as soon as the
  // constructor returns: Mode would give -1 otherwise, and 0600 leaves it to the owner alone.
  TFile file(TFileName(), TFile::kTempName | TFile::kDeleteOnCloseAlways);
  EXPECT_TRUE(file.GetName().qString().startsWith(folder.qString() + "/"));
  EXPECT_EQ(Mode(file.GetName()), 0600);
}

TEST_F(TFileOperationsTest, OnlyTemporariesOfEndedProcessesAreDeleted)
{
  // A process that has ended and been waited for: its id runs nothing.
  pid_t const ended = ::fork();
  ASSERT_GE(ended, 0);
  // The child leaves through _exit, which runs no destructors or exit handlers, so it neither
  // deletes the fixture's folder nor prints buffered test output a second time.
  if (ended == 0)
    ::_exit(0);
  // Until it is waited for, an ended child still holds its process id and would look alive to a
  // check by id.
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  QString const hash = TFileName::GetAppUniqueHexKey(false);
  QString const own = QString::number(QCoreApplication::applicationPid());
  QString const gone = QString::number(ended);
  struct TCase
  {
    QString name;
    bool stays;
  };
  // A file goes only when all parts fit: a hexadecimal key, the id of an ended process and the
  // ending .$$$. The name beginning with take fails on the first part, since t and k are no
  // hexadecimal digits, the .wav file fails on the ending, and notes.$$$ carries no id at all.
  TCase const cases[] = {
      {hash + "-" + gone + "-1234.$$$", false},
      {hash + "-" + gone + "-1234-2.$$$", false},
      {"0123abcd-" + gone + "-7.$$$", false}, // another build of the program
      {hash + "-" + own + "-1234.$$$", true}, // a live process's
      {hash + "-" + gone + "-1234.wav", true},
      {"take-" + gone + "-1.$$$", true},
      {"notes.$$$", true},
  };
  for (TCase const& c : cases)
    Make(c.name, "x");
  TFile::DeleteTempFilesOfEndedProcesses(TFileName(m_dir.path()));
  for (TCase const& c : cases)
    EXPECT_EQ(QFile::exists(m_dir.path() + "/" + c.name), c.stays) << c.name.toStdString();
}

TEST_F(TFileOperationsTest, FreeNamesBesideExistingOnes)
{
  TFileName const a = Make("a.wav", "");
  // Only a name is worked out here and a.wav itself is not moved, so the same question gives
  // a-2.wav once a-1.wav exists. A name that is still free, like b.wav, comes back unchanged.
  EXPECT_EQ(TFile::RenameToPreventOverwriting(a).qString(), Name("a-1.wav").qString());
  Make("a-1.wav", "");
  EXPECT_EQ(TFile::RenameToPreventOverwriting(a).qString(), Name("a-2.wav").qString());
  EXPECT_EQ(TFile::RenameToPreventOverwriting(Name("b.wav")).qString(), Name("b.wav").qString());

  TFileName const here(m_dir.path());
  EXPECT_EQ(TFile::GetNonExistingName(here, u"take 3.wav", u" ", nullptr, nullptr, false).qString(),
            Name("take 3.wav").qString());
  Make("take 3.wav", "");
  Make("take 1.wav", "");
  TFileNameList taken;
  taken.Append(new TFileName(Name("take 2.wav")));
  // Takes 1 and 3 are on disk and take 2 is only in the list, so 4 is the first free number
  // whether counting starts at 1 or at 3. Ignoring the list could hand out take 2, a name promised
  // elsewhere but not yet written.
  EXPECT_EQ(TFile::GetNonExistingName(here, u"take 3.wav", u" ", nullptr, &taken, false).qString(),
            Name("take 4.wav").qString());
}

TEST_F(TFileOperationsTest, EnsurePathCreatesLevelsOrNamesTheFolder)
{
  TFileName const deep = Name("x/y/z");
  EXPECT_TRUE(TFile::EnsurePath(deep, ECanThrow));
  EXPECT_TRUE(TFile::IsFolder(deep));
  EXPECT_TRUE(TFile::EnsurePath(deep, ECanThrow));
  EXPECT_TRUE(TFile::IsWritablePath(deep));
  EXPECT_FALSE(TFile::IsWritablePath(Name("none")));
  Make("file", "");
  // The parent is a regular file, so no folder can be made under it by any user, the superuser
  // included.
  TFileName const blocked = Name("file/sub");
  EXPECT_FALSE(TFile::EnsurePath(blocked, ENoException));
  try
  {
    TFile::EnsurePath(blocked, ECanThrow);
    FAIL() << "no exception";
  }
  catch (TException const& e)
  {
    EXPECT_EQ(Message(e),
              "An error occurred. The directory could not be created.\n\n\"" + blocked.qString() + "\"");
  }
  TFileName found;
  // The search gives up missing levels from the end until a folder exists: deeper and none are
  // dropped and x/y remains.
  EXPECT_TRUE(TFile::FindBestExistingPath(Name("x/y/none/deeper").c_str(), found));
  EXPECT_EQ(found.qString(), Name("x/y").qString());
  bool ok = false;
  long long total = 0;
  // The file does not exist yet, only its folder x does, so the space has to be found for a name
  // that is still to be written.
  EXPECT_GT(TFile::GetDiskSpace(Name("x/new.wav").c_str(), &total, &ok), 0);
  EXPECT_TRUE(ok);
  EXPECT_GT(total, 0);
}

TEST_F(TFileOperationsTest, WholeFilesAndChecksums)
{
  // The length is given because the content holds a zero byte, at which a plain C string would end
  // after abc.
  TFileName const abc = Make("abc.txt", QByteArray("abc\0de", 6));
  unsigned size = 0;
  // With no memory passed in, LoadFile allocates it and the caller releases it with free_ex. Six
  // bytes and two extra zero bytes make the reported size 8, so the size includes the padding.
  char* data = TFile::LoadFile(abc, &size, nullptr, 2);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(QByteArray(data, 8), QByteArray("abc\0de\0\0", 8));
  free_ex(data);
  // Here the number is an upper limit on the bytes read, whereas in LoadFile it is the count of
  // zero bytes added.
  EXPECT_EQ(TFile::LoadFileBA(abc, 2), QByteArray("ab"));
  EXPECT_EQ(TFile::LoadFileBA(Name("none")), QByteArray());
  TString<char16_t> wide;
  TFile::LoadTextFile(abc, wide);
  // Six bytes make three units of 16 bits, and six of type char below, where the zero byte does
  // not end the text.
  EXPECT_EQ(wide.GetLength(), 3);
  TString<char> narrow;
  TFile::LoadTextFile(abc, narrow);
  EXPECT_EQ(narrow.GetLength(), 6);

  QString line = "keep";
  // An empty file yields an empty checksum and leaves the line alone, which the preset text
  // proves. For other content the line has the form md5sum writes in binary mode: the digest, a
  // space, an asterisk and the title.
  EXPECT_TRUE(TFile::ComputerMd5Checksum(Make("empty", ""), &line).isEmpty());
  EXPECT_EQ(line, "keep");
  line.clear();
  EXPECT_EQ(TFile::ComputerMd5Checksum(Make("md5.txt", "abc"), &line).toHex(),
            QByteArray("900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(line, "900150983cd24fb0d6963f7d28e17f72 *md5.txt");
  bool failed = false;
  // 0xCBF43926 is the standard check value of CRC-32 for these nine digits. Zero is returned both
  // for a missing file and for an empty one, so only the flag tells failure from a real result,
  // and it has to be cleared again on success.
  EXPECT_EQ(TFile::ComputerCrc32Checksum(Make("crc.txt", "123456789"), &failed), 0xCBF43926u);
  EXPECT_FALSE(failed);
  EXPECT_EQ(TFile::ComputerCrc32Checksum(Name("none"), &failed), 0u);
  EXPECT_TRUE(failed);
  EXPECT_EQ(TFile::ComputerCrc32Checksum(Name("empty"), &failed), 0u);
  EXPECT_FALSE(failed);
}

TEST_F(TFileOperationsTest, SaveFileCreatesTheFolderAndRestoresTheBackupOnFailure)
{
  TFileName const fresh = Name("new/folder/doc.mon");
  TFile::SaveFile(fresh, "content", 7, nullptr, false, true);
  EXPECT_EQ(Bytes(fresh), QByteArray("content"));

  TFileName const doc = Make("doc.mon", "earlier");
  QByteArray const big(0x100000, 'n');
  {
    TFileSizeLimit limit(0x10000);
    // One MiB against a limit of 64 KiB fails during the save although a backup was asked for. The
    // earlier content has to be back under doc.mon, and the next save then moves exactly that
    // content to doc.bak.
    EXPECT_THROW(TFile::SaveFile(doc, big.constData(), big.size(), "bak", false, false), TException);
  }
  EXPECT_EQ(Bytes(doc), QByteArray("earlier"));
  TFile::SaveFile(doc, "later", 5, "bak", false, false);
  EXPECT_EQ(Bytes(doc), QByteArray("later"));
  EXPECT_EQ(Bytes(Name("doc.bak")), QByteArray("earlier"));
}

// The caller hears of the temporary before it exists and again once it is gone, whether the copy or
// save succeeds or runs out of room: a record kept by that caller never misses a temporary file.
TEST_F(TFileOperationsTest, CopyAndSaveFileTellTheTemporaryBeforeItExistsAndOnceItIsGone)
{
  // 0x30000 is 196608 bytes: more than the tight limit of 65536 and far below the wide one of 16
  // MiB, so the limit alone decides whether a case fits.
  TFileName const src = Make("src.mon", QByteArray(0x30000, 's'));
  QByteArray const big(0x30000, 'n');
  struct
  {
    char const* what;
    bool fits;
    bool copy;
  } const cases[] = {
      {"copy", true, true}, {"copy, full", false, true}, {"save", true, false}, {"save, full", false, false}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TFileName const dst = Make("dst.mon", "old destination");
    QStringList const before = Entries();
    QStringList told;
    int wrong = 0;
    auto const notice = [&](TFileName const& temporary, bool inUse)
    {
      bool const exists = QFileInfo::exists(temporary.qString());
      // Before the create: not there yet; after: renamed or removed.
      wrong += exists ? 1 : 0;
      // The temporary lies in the destination's own folder, so the final rename stays within one
      // file system and can take the old file's place in a single step.
      EXPECT_EQ(temporary.GetPath().qString(), m_dir.path());
      told << QString("%1 %2").arg(inUse ? "+" : "-", temporary.GetTitleQ(BWithExtension));
    };
    {
      TFileSizeLimit limit(c.fits ? 0x1000000 : 0x10000);
      if (c.copy)
        EXPECT_EQ(TFile::Copy(src, dst, TFile::EDeleteReadOnlyToo, ENoException, notice), c.fits);
      else
      {
        // SaveFile reports failure by throwing, while Copy is called so that it returns false.
        // Both are reduced to one flag to be compared with fits.
        bool thrown = false;
        try
        {
          TFile::SaveFile(dst, big.constData(), big.size(), nullptr, false, false, notice);
        }
        catch (TException const&)
        {
          thrown = true;
        }
        EXPECT_EQ(thrown, !c.fits);
      }
    }
    ASSERT_EQ(told.size(), 2) << told.join(", ").toStdString();
    EXPECT_TRUE(told[0].startsWith("+ "));
    // Cutting the two characters of the sign from the first entry leaves the name, so both notices
    // must be about the same temporary, in this order.
    EXPECT_EQ(told[1], "- " + told[0].mid(2));
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(Bytes(dst), c.fits ? (c.copy ? Bytes(src) : big) : QByteArray("old destination"));
    QFile::remove(dst.qString());
  }
}

EOverwriteAction g_answer = EOverwriteActionOverwrite;
// The callback is given nothing that belongs to the test, so the reply is passed through g_answer,
// which has to be set before the CanWrite call that is meant to see it.
EOverwriteAction Answer(TFileName const&, EOverwriteQuery, EOverwritePriority)
{
  return g_answer;
}

TEST_F(TFileOperationsTest, CanWriteAsksAndMakesTheBackup)
{
  TFile::SetMessageOnOverwriteCallback(Answer);
  TFileName const doc = Make("doc.wav", "mine");
  EXPECT_TRUE(TFile::CanWrite(Name("none.wav"), true, TOverwritePolicy(), "bak", false));
  g_answer = EOverwriteActionCancel;
  EXPECT_FALSE(TFile::CanWrite(doc, true, TOverwritePolicy(), "bak", false));
  // The answer is still Cancel at this point, so true proves that this policy does not ask at all.
  TOverwritePolicy never;
  never.query = EOverwriteQueryNever;
  EXPECT_TRUE(TFile::CanWrite(doc, true, never, "bak", false));
  g_answer = EOverwriteActionBackupAndOverwrite;
  // The last argument decides what becomes of the original when a backup is made. With true it
  // stays beside doc.bak, and with false, further down, doc.wav is gone afterwards and its name is
  // free for the caller. An existing doc.bak does not stop the second call.
  EXPECT_TRUE(TFile::CanWrite(doc, true, TOverwritePolicy(), "bak", true));
  EXPECT_EQ(Bytes(Name("doc.bak")), QByteArray("mine"));
  EXPECT_TRUE(TFile::Exist(doc));
  EXPECT_TRUE(TFile::CanWrite(doc, true, TOverwritePolicy(), "bak", false));
  EXPECT_FALSE(TFile::Exist(doc));
  // The callback outlives the fixture, so it is removed here to keep later tests from being
  // answered by g_answer.
  TFile::SetMessageOnOverwriteCallback(nullptr);
}

QStringList g_saveEvents;
// Turns a call into text made of the operation's number, the title and the mark, so that the order
// of the calls can be compared as one list.
void RecordSaveHook(TFileName const& name, TFile::EOperation operation, int flags)
{
  g_saveEvents << QString("%1 %2%3")
                      .arg(operation)
                      .arg(name.GetTitleQ(BWithExtension))
                      .arg((flags & TFile::kSaveMark) ? " marked" : "");
}

TEST_F(TFileOperationsTest, SaveFileReplacesTheWholeFileAndKeepsModeAndLinks)
{
  TFileName const doc = Make("doc.mon", "old content");
  ASSERT_EQ(::chmod(doc.ToUtf8().constData(), 0640), 0);
  TFileName const link = Name("link.mon");
  ASSERT_TRUE(QFile::link(doc.qString(), link.qString()));
  // A reader of the old file keeps reading the old bytes: the file was replaced, not rewritten.
  QFile reader(doc.qString());
  ASSERT_TRUE(reader.open(QIODevice::ReadOnly));

  // Saving through the link has to reach doc.mon and leave the link in place. The reader opened
  // before holds the old file itself, which lives on without a name until it is closed.
  TFile::SaveFile(link, "new", 3, nullptr, false, false);
  EXPECT_EQ(Bytes(doc), QByteArray("new"));
  EXPECT_EQ(reader.readAll(), QByteArray("old content"));
  EXPECT_TRUE(QFileInfo(link.qString()).isSymLink());
  EXPECT_EQ(Mode(doc), 0640);
  EXPECT_EQ(Entries(), (QStringList{"doc.mon", "link.mon"}));

  // The mask can only be read by setting another one, so the old value is put back at once. With a
  // mask of 022 a new file gets 0666 without those bits, which is 0644.
  mode_t const mask = ::umask(022);
  ::umask(mask);
  TFileName const fresh = Name("fresh.mon");
  TFile::SaveFile(fresh, "", 0, nullptr, false, false);
  EXPECT_EQ(Bytes(fresh), QByteArray());
  EXPECT_EQ(Mode(fresh), static_cast<int>(0666 & ~mask));

  // A link to a file not made yet makes that file and stays a link.
  TFileName const dangling = Name("dangling.mon");
  ASSERT_TRUE(QFile::link(Name("later.mon").qString(), dangling.qString()));
  TFile::SaveFile(dangling, "first", 5, nullptr, false, false);
  EXPECT_TRUE(QFileInfo(dangling.qString()).isSymLink());
  EXPECT_EQ(Bytes(Name("later.mon")), QByteArray("first"));
}

TEST_F(TFileOperationsTest, SaveFileTellsTheHookOfTheFileAndItsBackupOnly)
{
  TFileName const doc = Make("doc.mon", "one");
  g_saveEvents.clear();
  TFile::SetFileOperationHook(RecordSaveHook);
  TFile::SaveFile(doc, "two", 3, "bak", true, false);
  TFile::SetFileOperationHook(nullptr);
  // The file is announced first, then its backup, then the file again. The temporary written in
  // between does not appear, so a hook that follows the user's files is not told of it.
  EXPECT_EQ(g_saveEvents, (QStringList{"0 doc.mon marked", "3 doc.bak", "1 doc.mon marked"}));
  EXPECT_EQ(Bytes(doc), QByteArray("two"));
  EXPECT_EQ(Bytes(Name("doc.bak")), QByteArray("one"));
  EXPECT_EQ(Entries(), (QStringList{"doc.bak", "doc.mon"}));
}

TEST_F(TFileOperationsTest, SaveFileWritesDirectlyWhatCannotBeReplaced)
{
  // A device is written into, never replaced by a file.
  if (QFileInfo::exists("/dev/full"))
  {
    try
    {
      TFile::SaveFile(TFileName(QString("/dev/full")), "x", 1, nullptr, false, false);
      ADD_FAILURE() << "a full device took the bytes";
    }
    catch (TException const& e)
    {
      EXPECT_TRUE(Message(e).startsWith("There is not enough disk space")) << Message(e).toStdString();
    }
    struct stat info;
    ASSERT_EQ(::stat("/dev/full", &info), 0);
    // The superuser could replace the node in /dev, so the test makes sure that it is still a
    // character device after the failed save.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }

  // Without ensurePath a missing folder is reported, not made.
  EXPECT_THROW(TFile::SaveFile(Name("none/doc.mon"), "x", 1, nullptr, false, false), TException);
  EXPECT_FALSE(QFileInfo::exists(Name("none").qString()));

  // A read-only file is refused as the open refuses it, and stays as it was.
  TFileName const locked = Make("locked.mon", "locked");
  ASSERT_EQ(::chmod(locked.ToUtf8().constData(), 0444), 0);
  // The system lets the superuser write whatever the permission bits say, so the refusal is
  // expected from other users only.
  if (::geteuid() != 0)
  {
    EXPECT_THROW(TFile::SaveFile(locked, "x", 1, nullptr, false, false), TException);
    EXPECT_EQ(Bytes(locked), QByteArray("locked"));
  }
  ::chmod(locked.ToUtf8().constData(), 0644);

  // A folder that takes no new file leaves only the direct write to a writable file in it.
  QDir().mkdir(Name("shut").qString());
  TFileName const inside = Make("shut/doc.mon", "old");
  {
    // The folder is shut only within this block and is opened again before the result is read and
    // the fixture removes it.
    TShutFolder const shut(Name("shut"));
    if (!shut.IsShut())
      GTEST_SKIP() << "no way to keep new files out of a folder here";
    TFile::SaveFile(inside, "newer", 5, nullptr, false, false);
  }
  EXPECT_EQ(Bytes(inside), QByteArray("newer"));
  EXPECT_EQ(QDir(Name("shut").qString()).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.mon"});
}

// A file system of its own, small enough to fill: a tmpfs mounted for the object's lifetime (the
// superuser only; IsMounted says whether it worked).
class TSmallFileSystem
{
public:
  // The conditions are tried in order: only the superuser gets as far as making the folder, and
  // only an existing folder is mounted on. Any failure leaves m_mounted false, so the destructor
  // unmounts nothing. A size of 2m gives the options size=2m,mode=0755.
  TSmallFileSystem(QString const& where, char const* size)
  {
    QByteArray const options = QByteArray("size=") + size + ",mode=0755";
    m_path = where.toUtf8();
    m_mounted = ::geteuid() == 0 && QDir().mkpath(where) &&
                ::mount("tmpfs", m_path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
  }
  // MNT_DETACH takes the mount out of the tree at once even if a file in it is still open. As a
  // local of the test the object goes before the fixture, so the temporary folder is removed after
  // the unmount.
  ~TSmallFileSystem()
  {
    if (m_mounted)
      ::umount2(m_path.constData(), MNT_DETACH);
  }
  // A copy would unmount the same path a second time.
  TSmallFileSystem(TSmallFileSystem const&) = delete;
  TSmallFileSystem& operator=(TSmallFileSystem const&) = delete;
  bool IsMounted() const { return m_mounted; }

  // Writes a file until the file system refuses more.
  void Fill(QString const& file) const
  {
    int const fd = ::open(file.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    std::vector<char> const block(0x10000, 'f');
    // A short write still counts as progress, so the loop ends only when the file system takes
    // nothing more, and no remainder smaller than a block stays free.
    while (::write(fd, block.data(), block.size()) > 0)
    {
    }
    ::close(fd);
  }

private:
  QByteArray m_path;
  bool m_mounted = false;
};

// On a full disk the old file survives every failed save, whether it is replaced by a new file or,
// in a folder that takes no new file, rewritten in place; the message names the mount point.
TEST_F(TFileOperationsTest, FailedSavesOnAFullDiskLeaveTheOldFileWhole)
{
  // The old file is tiny and the new content is 307200 bytes, which goes beyond the file-size
  // limit of 65536 used when nothing could be mounted.
  QByteArray const valid(68, 'v');
  QByteArray const large(300 * 1024, 'n');
  for (bool shut : {true, false})
  {
    SCOPED_TRACE(shut ? "in place" : "replaced");
    QString const mount = m_dir.path() + (shut ? "/fs-shut" : "/fs-open");
    TSmallFileSystem const small(mount, "2m");
    // Without a file system to fill, a file-size limit makes the same writes fail.
    std::unique_ptr<TFileSizeLimit> limit;
    QString const folder =
        small.IsMounted() ? mount + "/docs" : m_dir.path() + (shut ? "/docs-shut" : "/docs-open");
    ASSERT_TRUE(QDir().mkpath(folder));
    TFileName const doc(folder + "/doc.mon");
    {
      QFile f(doc.qString());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(valid);
    }
    // The disk is filled only after doc.mon was written, otherwise there would be no old file to
    // protect.
    if (small.IsMounted())
      small.Fill(mount + "/filler");
    else
      limit = std::make_unique<TFileSizeLimit>(0x10000);
    {
      // Lives in a block of its own so that the folder is open again for the save that has to
      // succeed at the end.
      std::unique_ptr<TShutFolder> closed;
      if (shut)
      {
        closed = std::make_unique<TShutFolder>(TFileName(folder));
        ASSERT_TRUE(closed->IsShut());
      }
      // The cast gives both entries the same type, without which the list could not be deduced.
      for (char const* backup : {static_cast<char const*>(nullptr), "bak"})
      {
        try
        {
          TFile::SaveFile(doc, large.constData(), static_cast<unsigned>(large.size()), backup, false, false);
          ADD_FAILURE() << "the save succeeded";
        }
        catch (TException const& e)
        {
          // With a backup in a shut folder the backup's rename is what fails.
          if (small.IsMounted() && !(shut && backup))
          {
            EXPECT_EQ(Message(e).toStdString(),
                      ("There is not enough disk space on partition \"" + mount + "\".").toStdString());
          }
        }
        EXPECT_EQ(Bytes(doc), valid);
        // One name left means that neither a temporary nor a doc.bak outlived the failed save.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.mon"});
      }
    }
    limit.reset();
    // Room again: the same save goes through.
    QFile::remove(mount + "/filler");
    TFile::SaveFile(doc, large.constData(), static_cast<unsigned>(large.size()), nullptr, false, false);
    EXPECT_EQ(Bytes(doc), large);
    QFile::remove(doc.qString());
  }
}

TEST_F(TFileOperationsTest, LoadFileNeverWritesPastTheCallersMemory)
{
  TFileName const name = Make("ten.bin", "0123456789");
  char memory[16];
  std::memset(memory, '#', sizeof memory);
  // Ten bytes and two zeros need exactly the twelve offered. The four # signs behind them show
  // that writing stopped there, and the returned pointer is the caller's own memory.
  unsigned size = 12;
  EXPECT_EQ(TFile::LoadFile(name, &size, memory, 2), memory);
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(QByteArray(memory, 16), QByteArray("0123456789\0\0####", 16));

  std::memset(memory, '#', sizeof memory);
  // One byte too few and none at all are both refused before anything is written. The memory is
  // filled once before the loop, because the first refusal has to leave it as it was.
  for (unsigned capacity : {11u, 0u})
  {
    SCOPED_TRACE(capacity);
    size = capacity;
    EXPECT_THROW(TFile::LoadFile(name, &size, memory, 2), TException);
    EXPECT_EQ(QByteArray(memory, 16), QByteArray(16, '#'));
  }
  // Without a size the memory cannot be checked.
  EXPECT_THROW(TFile::LoadFile(name, nullptr, memory, 0), TException);
  EXPECT_EQ(QByteArray(memory, 16), QByteArray(16, '#'));
}
} // namespace

// The same rows through a copy over the file: written beside it as a stream, so a shut folder refuses
// it; a write-protected file is kept unless the caller lets it go.
TEST_F(TFileOperationsTest, CopyOverAFileKeepsWhatTheFileWas)
{
  QString const freshPath = Name("fresh.wav").qString();
  // SoX makes two seconds at 48000 frames a second, 96000 frames of 24 bits, with a different tone
  // in each channel so that swapped channels would be noticed.
  ASSERT_EQ(0, RunSox({"-n", "-r", "48000", "-b", "24", "-c", "2", freshPath, "synth", "2", "sine", "440",
                       "sine", "661", "gain", "-3"}));
  std::vector<int32_t> const fresh = SndfileWords(freshPath);
  // An empty reference would make the later comparison meaningless, so the test stops here.
  ASSERT_FALSE(fresh.empty());
  // Some superusers cannot mount either, so the rows are given an empty path when there is no
  // second file system.
  TSmallFileSystem const disk(Name("other").qString(), "4m");
  for (TReplacedRow const& row : ReplacedRows())
  {
    SCOPED_TRACE(row.title);
    TReplacedFile replaced(row, Name("rows").qString(),
                           disk.IsMounted() ? Name("other").qString() : QString());
    if (!replaced.Skip().isEmpty())
    {
      // A row that cannot be set up is passed over on an ordinary machine. In a CI run as
      // superuser it is a failure, so that missing coverage does not go unnoticed there.
      ASSERT_FALSE(qgetenv("CI") == "true" && ::geteuid() == 0) << replaced.Skip().toStdString();
      continue;
    }
    QStringList messages;
    bool copied = false;
    try
    {
      // When the call throws, copied stays false and the message is kept, so Expect gets the
      // outcome and its reason together.
      copied = TFile::Copy(TFileName(freshPath), TFileName(replaced.Name()), TFile::EKeepReadOnly, ECanThrow);
    }
    catch (TException const& e)
    {
      messages << Message(e);
    }
    replaced.Expect(copied, messages, fresh);
  }
}

// The rows every replacement of a user's file meets, through SaveFile: mode, owner, group and link
// kept, a hard link's other name on the old file, a write-protected file refused with its message
// (root too); in a shut folder the whole content is rewritten in place.
TEST_F(TFileOperationsTest, SaveFileOverAFileKeepsWhatTheFileWas)
{
  QString const freshPath = Name("fresh.wav").qString();
  ASSERT_EQ(0, RunSox({"-n", "-r", "48000", "-b", "24", "-c", "2", freshPath, "synth", "2", "sine", "440",
                       "sine", "661", "gain", "-3"}));
  // The raw bytes are what SaveFile is given, and the words decoded from the same file are what
  // the result is compared with.
  QByteArray const bytes = ReadAll(freshPath);
  std::vector<int32_t> const fresh = SndfileWords(freshPath);
  ASSERT_FALSE(fresh.empty());
  TSmallFileSystem const disk(Name("other").qString(), "4m");
  for (TReplacedRow const& row : ReplacedRows())
  {
    SCOPED_TRACE(row.title);
    TReplacedFile replaced(row, Name("rows").qString(),
                           disk.IsMounted() ? Name("other").qString() : QString(), false);
    if (!replaced.Skip().isEmpty())
    {
      ASSERT_FALSE(qgetenv("CI") == "true" && ::geteuid() == 0) << replaced.Skip().toStdString();
      continue;
    }
    QStringList messages;
    bool saved = false;
    try
    {
      TFile::SaveFile(TFileName(replaced.Name()), bytes.constData(), unsigned(bytes.size()), nullptr, false,
                      false);
      // Reached only when SaveFile did not throw, which is how it signals success.
      saved = true;
    }
    catch (TException const& e)
    {
      messages << Message(e);
    }
    replaced.Expect(saved, messages, fresh);
  }
}
