/*
 * Checks a memory buffer tied to a file: it is filled from the file or left for the caller to
 * fill, and written back by Save or, if asked for, at destruction. The data size, not the
 * capacity, decides how many bytes are written. A save replaces the whole file or leaves the old
 * one as it was; Save reports failure by an exception, the destructor through the warn-user
 * callback, which the fixture resets after each test.
 */
#include "core/files/TScopedFile.h"
#include "support/FileBytes.h"

#include "core/files/TFile.h"
#include "core/runtime/TException.h"

#include "core/files/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Global because the warn-user callback is a plain function and can carry no state; SetUp empties
// it for each test.
std::vector<std::string> g_reports;

void RecordReport(TException const& e, bool)
{
  g_reports.push_back(QString::fromUtf16(e.GetMessage()).toStdString());
}

class TScopedFileTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    g_reports.clear();
  }
  void TearDown() override { SetWarnUserCallback(nullptr); }

  TFileName Name(char const* title) const { return TFileName(m_dir.filePath(title)); }
  TFileName MakeFile(char const* title, std::string const& bytes) const
  {
    QFile file(m_dir.filePath(title));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return Name(title);
  }
  static std::string Bytes(TFileName const& name) { return ReadAllOrMissing(name.qString()).toStdString(); }
  // Sets the data size as well as the bytes, since a buffer made with capacity 100 would otherwise
  // count as 100 bytes of data.
  static void Fill(TScopedFile& buffer, std::string const& bytes)
  {
    ASSERT_GE(buffer.GetCapacity(), static_cast<int>(bytes.size()));
    std::memcpy(buffer.GetData(), bytes.data(), bytes.size());
    buffer.SetDataSize(static_cast<int>(bytes.size()));
  }
  QStringList Entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::System); }

  QTemporaryDir m_dir;
};
} // namespace

TEST_F(TScopedFileTest, LoadTakesTheLargerOfFileAndSizeAndKeepsAPositiveSize)
{
  TFileName const name = MakeFile("ten.bin", "0123456789");
  struct Case
  {
    int size;
    int capacity;
    int dataSize;
  };
  // The file has 10 bytes. Size 4 gives capacity 10 and data size 4; sizes 0 and -3 mean the
  // file's own size; size 20 enlarges both to 20.
  for (Case const c : {Case{4, 10, 4}, Case{0, 10, 10}, Case{-3, 10, 10}, Case{20, 20, 20}})
  {
    SCOPED_TRACE(c.size);
    TScopedFile const byName(name, c.size, true, false);
    EXPECT_EQ(byName.GetCapacity(), c.capacity);
    EXPECT_EQ(byName.GetDataSize(), c.dataSize);
    EXPECT_EQ(std::string(byName.GetData(), 10), "0123456789");

    TFile file(name, TFile::kReadOnly);
    // Starting at 7 shows that the load begins at the start of the file and not at the current
    // position; it leaves the position at 10.
    file.Seek(7, TFile::ESeekBegin, ECanThrow);
    TScopedFile const open(file, c.size, true, true);
    EXPECT_EQ(open.GetCapacity(), c.capacity);
    EXPECT_EQ(open.GetDataSize(), c.dataSize);
    EXPECT_EQ(std::string(open.GetData(), 10), "0123456789");
    EXPECT_EQ(file.GetPosition(), 10);
    EXPECT_TRUE(open.GetName().IsEmpty());
  }
  EXPECT_THROW(TScopedFile(Name("missing.bin"), 0, true, false), TException);
  TScopedFile const fresh(Name("missing.bin"), 16, false, false);
  EXPECT_EQ(fresh.GetCapacity(), 16);
  EXPECT_EQ(fresh.GetDataSize(), 16);
}

TEST_F(TScopedFileTest, SaveOnCloseWritesTheDataSizeAsTheWholeFile)
{
  TFileName const name = Name("sub/dir/new.txt");
  {
    // The folders sub/dir do not exist yet, so saving has to create them.
    TScopedFile buffer(name, 100, false, true);
    Fill(buffer, "hello");
  }
  EXPECT_EQ(Bytes(name), "hello");
  {
    TScopedFile buffer(name, 0, true, true);
    ASSERT_EQ(buffer.GetDataSize(), 5);
    buffer.GetData()[0] = 'j';
  }
  EXPECT_EQ(Bytes(name), "jello");
  {
    // Without save on close the change to the buffer is dropped, and the file still reads jello.
    TScopedFile buffer(name, 0, true, false);
    buffer.GetData()[0] = 'x';
  }
  EXPECT_EQ(Bytes(name), "jello");
}

TEST_F(TScopedFileTest, ReplacingKeepsModeAndFollowsLinks)
{
  TFileName const name = MakeFile("mode.txt", "old");
  ASSERT_EQ(::chmod(name.ToUtf8().constData(), 0640), 0);
  TFileName const link = Name("link.txt");
  ASSERT_TRUE(QFile::link(name.qString(), link.qString()));
  {
    // Saving goes through the link: the target gets the new bytes and keeps its mode, and the link
    // stays a link.
    TScopedFile buffer(link, 3, false, false);
    Fill(buffer, "new");
    buffer.Save();
  }
  EXPECT_EQ(Bytes(name), "new");
  EXPECT_TRUE(QFileInfo(link.qString()).isSymLink());
  struct stat info;
  ASSERT_EQ(::stat(name.ToUtf8().constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // Nothing but the two known names may remain, so a save leaves no temporary file behind.
  EXPECT_EQ(Entries(), (QStringList{"link.txt", "mode.txt"}));
}

TEST_F(TScopedFileTest, FailedSaveKeepsTheOldFileAndIsReported)
{
  SetWarnUserCallback(RecordReport);
  TFileName const name = MakeFile("keep.txt", "old content");
  std::string const big(10000, 'b');
  bool threw = false;
  {
    // Declared before the buffers and so destroyed after them: the limit of 4096 bytes still holds
    // when onClose tries to save its 10000 bytes in its destructor.
    TFileSizeLimit const limit(4096);
    ASSERT_TRUE(limit.IsActive());
    TScopedFile buffer(name, static_cast<int>(big.size()), false, false);
    std::memcpy(buffer.GetData(), big.data(), big.size());
    try
    {
      buffer.Save();
    }
    catch (TException const&)
    {
      threw = true;
    }
    // The failure at destruction cannot throw: the user is told instead.
    TScopedFile onClose(name, static_cast<int>(big.size()), false, true);
    std::memcpy(onClose.GetData(), big.data(), big.size());
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(Bytes(name), "old content");
  // One report only: buffer does not save at destruction, and its failed Save threw instead of
  // warning.
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_NE(g_reports[0].find("unable to write"), std::string::npos) << g_reports[0];
  EXPECT_EQ(Entries(), QStringList{"keep.txt"});
}
