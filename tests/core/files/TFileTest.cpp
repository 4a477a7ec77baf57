/*
 * Runs the file class against real files in a temporary folder and checks what lands on disk, what
 * reads and seeks return, and which texts and codes the exceptions carry. Many tests make a file,
 * work on it through TFile inside a block and read the bytes back after the block has closed it.
 * That order matters, because cached writes, restored modes and deletion on close are complete
 * only then. The operation hook and the close notification are static registrations, so the test
 * that sets them also removes them.
 */
#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

namespace
{
class TFileTest : public testing::Test
{
protected:
  TFileName Name(char const* title) const { return TFileName(QString(m_dir.path() + "/" + title)); }
  // Opening for writing truncates, so a test may call this again with the same title to start from
  // known bytes.
  TFileName Make(char const* title, QByteArray const& bytes) const
  {
    QFile f(m_dir.path() + "/" + title);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return Name(title);
  }
  static QByteArray Bytes(TFileName const& name) { return ReadAllOrMissing(name.qString()); }
  // Keeps only the permission bits. A failed stat gives -1, which no mode can equal.
  static int Mode(TFileName const& name)
  {
    struct stat info;
    return ::stat(name.ToUtf8().constData(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
  }
  static QString Message(TException const& e) { return QString::fromUtf16(e.GetMessage()); }

  QTemporaryDir m_dir;
};

TEST_F(TFileTest, OpenAddsTheDefaultsAndReadOnlyWinsOverWriteOnly)
{
  TFileName const name = Make("a.bin", "abcd");
  {
    // Flags of 0 stand for reading and writing with default sharing; the mask limits the
    // comparison to the low byte.
    TFile file(name, 0);
    EXPECT_EQ(file.GetFlags() & 0xff, TFile::kReadWrite | TFile::kShareDefault);
    // Opening does not truncate and starts at the beginning, so without this seek "e" would
    // overwrite "a".
    file.Seek(0, TFile::ESeekEnd, ECanThrow);
    file.Write("e", 1);
  }
  EXPECT_EQ(Bytes(name), QByteArray("abcde"));
  TFile file(name, TFile::kReadOnly | TFile::kWriteOnly);
  EXPECT_THROW(file.Write("x", 1), TException);
  // In the QIODevice mode bits 0x21 is Unbuffered with ReadOnly, and 0x2b is Unbuffered, Truncate
  // and ReadWrite.
  EXPECT_EQ(TFile::TranslateToQtFlags(TFile::kReadOnly | TFile::kWriteOnly), 0x21);
  EXPECT_EQ(TFile::TranslateToQtFlags(TFile::kCreate), 0x2b);
}

TEST_F(TFileTest, MissingFileThrowsTheOpenTextOrStaysClosedWhenQuiet)
{
  TFileName const name = Name("missing.wav");
  try
  {
    TFile file(name, TFile::kReadOnly);
    FAIL() << "no exception";
  }
  catch (TException const& e)
  {
    EXPECT_EQ(Message(e), name.qString() + "\nAn error occurred. This file could not be opened.");
    EXPECT_EQ(e.GetCode(), static_cast<unsigned>(ENOENT));
  }
  TFile quiet;
  // A failed quiet open must leave the object closed and without the mutex that kOwnMutex asked
  // for.
  EXPECT_FALSE(quiet.Open(name, TFile::kReadOnly | TFile::kQuiet | TFile::kOwnMutex));
  EXPECT_FALSE(quiet.IsOpen());
  EXPECT_EQ(quiet.GetMutex(), nullptr);
  try
  {
    // The parent folder does not exist, so creating fails too, and the text says "created" instead
    // of "opened".
    TFile file(Name("no/such/folder.wav"), TFile::kCreate);
    FAIL() << "no exception";
  }
  catch (TException const& e)
  {
    EXPECT_TRUE(Message(e).endsWith("This file could not be created."));
  }
}

TEST_F(TFileTest, AReadOnlyOpenOfANamedPipeDoesNotWaitForAWriter)
{
  TFileName const name = Name("pipe.wav");
  // On POSIX a plain open of a pipe for reading blocks until a writer comes, so a mistake here
  // shows as a hanging test, not as a failed check.
  ASSERT_EQ(::mkfifo(name.ToUtf8().constData(), 0600), 0);
  TFile file(name, TFile::kReadOnly);
  EXPECT_TRUE(file.IsOpen());
}

TEST_F(TFileTest, ReadsAtTheEndAndSeeks)
{
  TFileName const name = Make("r.bin", "0123456789");
  TFile file(name, TFile::kReadOnly);
  char buffer[16] = {};
  // Four bytes are left from position 6. ReadSecure asks for 10 and fails, while ReadData succeeds
  // with the same count and reports 4.
  file.Seek(6, TFile::ESeekBegin, ECanThrow);
  EXPECT_FALSE(file.ReadSecure(buffer, 10, ENoException));
  file.Seek(6, TFile::ESeekBegin, ECanThrow);
  int got = 0;
  EXPECT_TRUE(file.ReadData(buffer, 10, ENoException, &got));
  EXPECT_EQ(got, 4);
  // Reads the last three bytes of the file, wherever the position was.
  EXPECT_TRUE(file.ReadEndSecure(buffer, 3, ECanThrow));
  EXPECT_EQ(QByteArray(buffer, 3), QByteArray("789"));
  // A target before the start is clamped to 0; -2 from the end of 10 bytes gives 8.
  EXPECT_EQ(file.Seek(-100, TFile::ESeekEnd, ECanThrow), 0);
  EXPECT_EQ(file.Seek(-2, TFile::ESeekEnd, ECanThrow), 8);

  TMemoryBlock block{buffer, 16};
  // A count of 0 succeeds, reads nothing and leaves the position at 8. A negative count is an
  // error.
  EXPECT_TRUE(file.ReadLowLevel(block, 0, ECanThrow, &got, TFile::ENoCache, false, 0, false, 0, 0));
  EXPECT_EQ(got, 0);
  EXPECT_EQ(file.GetPosition(), 8);
  try
  {
    file.ReadLowLevel(block, -1, ECanThrow, &got, TFile::ENoCache, false, 0, false, 0, 0);
    FAIL() << "no exception";
  }
  catch (TException const& e)
  {
    EXPECT_EQ(Message(e),
              "The program was unable to read " + name.qString() +
                  " properly. If this problem persists, please check the integrity of the disk; it "
                  "might be damaged.");
  }
}

TEST_F(TFileTest, ReadLineEndsAtLfCrLfCrAndNul)
{
  // A line end is consumed whole but only once: after CR LF the next byte is "c", while after two
  // LFs the second one is still there. The NUL case gives its length of 5, since a plain literal
  // would stop at the NUL.
  struct
  {
    QByteArray bytes;
    char const* first;
    char next; // the byte at the position after the first line, 0 at the end
  } const cases[] = {
      {"ab\r\ncd", "ab", 'c'},
      {"ab\rcd", "ab", 'c'},
      {"ab", "ab", 0},
      {"ab\n\ncd", "ab", '\n'},
      {QByteArray("ab\0cd", 5), "ab", 'c'},
      {"ab\r", "ab", 0},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.bytes.toHex().constData());
    TFile file(Make("line.txt", c.bytes), TFile::kReadOnly);
    EXPECT_STREQ(file.ReadLine().c_str(), c.first);
    // At the end of the file nothing is read and this 0 stays, which the table uses as its mark
    // for the end.
    char next = 0;
    int got = 0;
    file.ReadData(&next, 1, ECanThrow, &got);
    EXPECT_EQ(next, c.next);
  }
}

TEST_F(TFileTest, WriteLineAndWriteStringCountTheirBytes)
{
  TFileName const name = Name("w.txt");
  {
    TFile file(name, TFile::kCreate);
    file.WriteLine("ab", '\r', '\n');
    // 0xFF as second character means that there is none, so the line ends in LF alone.
    file.WriteLine("cd", '\n', static_cast<char>(0xFF));
    // With true the closing NUL is written too. The four calls give 4 + 3 + 3 + 2 = 12 bytes.
    file.WriteString("ef", true);
    file.WriteString("gh", false);
  }
  EXPECT_EQ(Bytes(name), QByteArray("ab\r\ncd\nef\0gh", 12));
}

// Nothing gathered writes nothing; the whole block is asked for by name, and no count reaches past it.
TEST_F(TFileTest, WriteExWritesTheCountOrTheRestOfTheBlockByName)
{
  // The offset counts in the block and in the file alike: offset 2 with 3 bytes puts "cde" at file
  // position 2. Offset 6 with 100 is cut to the two bytes left, "gh", and a negative count writes
  // nothing.
  char block[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  struct TCase
  {
    int offset;
    int n;
    QByteArray expected;
  } const cases[] = {
      {2, 0, QByteArray("0123456789")},      {2, 3, QByteArray("01cde56789")},
      {2, TFile::kWholeBlock, "01cdefgh89"}, {0, TFile::kWholeBlock, "abcdefgh89"},
      {6, 100, QByteArray("012345gh89")},    {2, -7, QByteArray("0123456789")},
  };
  for (TCase const& c : cases)
  {
    TFileName const name = Make("ex.bin", "0123456789");
    {
      TFile file(name, 0);
      file.WriteEx(0, block, sizeof block, c.offset, c.n, true, false);
    }
    EXPECT_EQ(Bytes(name), c.expected) << c.offset << " " << c.n;
  }
}

TEST_F(TFileTest, CopiesARangeOfAnotherFile)
{
  // The odd 17 bytes keep the size off any round chunk, and the values repeat only every 256
  // bytes, so a displaced or short piece is noticed.
  QByteArray source(3 * 0x100000 + 17, 0);
  for (int i = 0; i < source.size(); ++i)
    source[i] = static_cast<char>(i * 7);
  TFile src(Make("src.bin", source), TFile::kReadOnly);
  TFileName const name = Name("dst.bin");
  {
    TFile dst(name, TFile::kCreate);
    dst.Write(src, 5, source.size() - 10);
  }
  EXPECT_EQ(Bytes(name), source.mid(5, source.size() - 10));
}

TEST_F(TFileTest, DeleteOnCloseAndItsUnsetting)
{
  TFileName const a = Make("a.tmp", "data");
  TFile(a, TFile::kDeleteOnCloseAlways).Close();
  EXPECT_FALSE(TFile::Exist(a));

  TFileName const b = Make("b.tmp", "data");
  {
    TFile file(b, 0);
    // Deletion asked for this way can be taken back; with kDeleteOnCloseAlways the unsetting
    // returns false and the file still goes.
    file.SetDeleteOnClose();
    EXPECT_TRUE(file.ShouldBeDeletedOnClose());
    EXPECT_TRUE(file.UnsetDeleteOnClose());
  }
  EXPECT_EQ(Bytes(b), QByteArray("data"));

  TFile file(b, TFile::kDeleteOnCloseAlways);
  EXPECT_FALSE(file.UnsetDeleteOnClose());
  file.Close();
  EXPECT_FALSE(TFile::Exist(b));
}

TEST_F(TFileTest, TemporaryNameIsCreatedExclusivelyInTheFolder)
{
  TFileName const folder = Name("");
  // With kTempName the given name is the folder; the file name is chosen by the open and read back
  // with GetName.
  TFile file(TFileName(m_dir.path()), TFile::kTempName);
  EXPECT_TRUE(file.GetFlags() & TFile::kCreate);
  EXPECT_TRUE(file.GetName().qString().startsWith(m_dir.path() + "/"));
  EXPECT_TRUE(file.GetName().qString().endsWith(".$$$"));
  EXPECT_TRUE(TFile::Exist(file.GetName()));
  EXPECT_EQ(Mode(file.GetName()), 0600);
}

TEST_F(TFileTest, KeepReadOnlyRestoresTheModeAfterClose)
{
  TFileName const name = Make("ro.wav", "x");
  ASSERT_EQ(::chmod(name.ToUtf8().constData(), 0444), 0);
  {
    TFile file(name, TFile::kKeepReadOnly | TFile::kWriteOnly);
    // While the file is open its owner may write: 0444 has become 0644.
    EXPECT_EQ(Mode(name), 0644);
    file.Write("y", 1);
  }
  EXPECT_EQ(Mode(name), 0444);
  EXPECT_TRUE(TFile::IsReadOnly(name));

  TFileName const writable = Make("rw.wav", "x");
  ::chmod(writable.ToUtf8().constData(), 0640);
  TFile(writable, TFile::kKeepReadOnly | TFile::kWriteOnly).Close();
  // A file that was writable already keeps its mode; 0640 would expose a fixed 0644 written at
  // close.
  EXPECT_EQ(Mode(writable), 0640);
}

TEST_F(TFileTest, AdjustSizeReopensWithoutTruncatingOrLeavesClosed)
{
  TFileName const name = Name("adjust.bin");
  TFile file(name, TFile::kCreate);
  file.Write("0123456789", 10);
  // The file was opened with kCreate, which truncates. A reopen with the same flags would empty
  // it, so the size of 6 shows that they were changed.
  EXPECT_TRUE(file.AdjustSizeOfFile(6, 0, BForceCloseReopenYes));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.GetSize(), 6);
  // With -1 as second argument the file is cut to 4 bytes and stays closed.
  EXPECT_TRUE(file.AdjustSizeOfFile(4, -1, BForceCloseReopenYes));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(Bytes(name), QByteArray("0123"));
}

TEST_F(TFileTest, BufferedWritesWithoutWriteBehindReachTheFileAtClose)
{
  TFileName const name = Name("buffered.bin");
  // The data is 1000 bytes longer than the write buffer, and no flush is called: the end of the
  // block has to bring the rest to disk.
  QByteArray data(TFile::kWriteBufferSize + 1000, 'q');
  {
    TFile file(name, TFile::kCreate);
    file.WriteInCache(data.constData(), data.size());
  }
  EXPECT_EQ(Bytes(name), data);
}

TEST_F(TFileTest, FullDiskGivesTheDiskSpaceText)
{
  TFile file;
  // On Linux each write to this device fails with ENOSPC; where it cannot be opened the test is
  // skipped.
  if (!file.Open(TFileName("/dev/full"), TFile::kWriteOnly | TFile::kQuiet | TFile::kNoHook))
    GTEST_SKIP() << "/dev/full cannot be opened here";
  try
  {
    file.Write("abc", 3);
    FAIL() << "no exception";
  }
  catch (TException const& e)
  {
    EXPECT_EQ(Message(e), "There is not enough disk space on partition \"/dev\".");
    // The system's code, for a caller that adds the system's words for it.
    EXPECT_EQ(e.GetCode(), unsigned(ENOSPC));
  }
}

struct THookRecord
{
  QStringList events;
};
// Global because the hook gets no user pointer through which it could reach the test's own data.
THookRecord g_hookRecord;

void RecordHook(TFileName const& name, TFile::EOperation operation, int)
{
  g_hookRecord.events << QString("%1 %2").arg(operation).arg(name.GetTitleQ(BWithExtension));
}

// Only event 0 is kept. The user pointer leads to the test's local variable, and the value is the
// address of the closing object.
void RecordClose(int event, long value, double, void*, void* user, TEventPublisher*, int)
{
  if (event == 0)
    *static_cast<long*>(user) = value;
}

TEST_F(TFileTest, HookAndCloseNotificationSeeOpenCloseDeleteAndRename)
{
  g_hookRecord = {};
  long closed = 0;
  TFile::SetFileOperationHook(RecordHook);
  TFile::SubscribeToFileCloseEvent(RecordClose, &closed);
  TFileName const a = Name("a.wav");
  TFileName const b = Name("b.wav");
  TFile* file = new TFile(a, TFile::kCreate);
  // Taken before the delete, for comparison with what the notification passes.
  long const address = reinterpret_cast<long>(file);
  delete file;
  EXPECT_EQ(closed, address);
  // Neither this open with kNoHook nor the next one, made while the thread skips the hook, may
  // leave an event.
  TFile(a, TFile::kNoHook).Close();
  SkipThreadFileHook(true);
  TFile(a, 0).Close();
  SkipThreadFileHook(false);
  TFile::Rename(a, b, true, ECanThrow);
  TFile::Delete(b, ECanThrow, TFile::EKeepReadOnly);
  // The file is gone already: this neither throws nor adds an event.
  TFile::Delete(b, ECanThrow, TFile::EKeepReadOnly);
  TFile::SetFileOperationHook(nullptr);
  // The subscription holds a pointer to a local variable, so it has to end before the test
  // returns.
  TFile::UnsubscribeToFileCloseEvent(RecordClose, &closed);
  // The numbers are 0 for open, 1 for close, 3 for rename, told with the new name, and 2 for
  // delete.
  EXPECT_EQ(g_hookRecord.events, QStringList({"0 a.wav", "1 a.wav", "3 b.wav", "2 b.wav"}));
}

TEST_F(TFileTest, DeleteAndReplaceOpensTheReplacementUnderTheName)
{
  TFileName const name = Make("main.wav", "old");
  TFileName const replacement = Make("new.wav", "replacement");
  TFile file(name, TFile::kCreate);
  EXPECT_TRUE(file.DeleteAndReplaceUnderlyingFile(replacement));
  EXPECT_TRUE(file.IsOpen());
  // These are the 11 bytes of "replacement", so the reopen did not truncate although the file was
  // first opened with kCreate.
  EXPECT_EQ(file.GetSize(), 11);
  EXPECT_FALSE(TFile::Exist(replacement));
}

TEST_F(TFileTest, ReadCacheServesFromTheSectorBufferAndBeforeAShortLastFill)
{
  QByteArray data(100000, 0);
  for (int i = 0; i < data.size(); ++i)
    data[i] = static_cast<char>(i % 251);
  TFile file(Make("cache.bin", data), TFile::kReadOnly | TFile::kSectorBuffer);
  file.SetCacheUnitSize(0x4000);
  // The order matters. The first read leaves the short last part of the file in the buffer, and
  // the next goes back before it and spans three units of 0x4000 bytes. A read at the end succeeds
  // with 0 bytes.
  struct
  {
    long long pos;
    int n;
    int expected;
  } const reads[] = {{99990, 100, 10}, {5, 40000, 40000}, {99000, 1000, 1000}, {0, 10, 10}, {100000, 5, 0}};
  for (auto const& r : reads)
  {
    SCOPED_TRACE(r.pos);
    QByteArray out(r.n, 0);
    // Starts at -1 so that a count left unset is noticed.
    int got = -1;
    EXPECT_TRUE(file.ReadCache(r.pos, out.data(), r.n, ECanThrow, &got, 0));
    EXPECT_EQ(got, r.expected);
    EXPECT_EQ(out.left(got), data.mid(static_cast<int>(r.pos), got));
  }
}
} // namespace
