/*
 * Checks the text file readers and writers, the search for the first existing file and the file
 * format classes. The fixture gives the file tests a temporary folder: MakeFile puts exact bytes
 * there, and Bytes reads the result back raw, so encodings and line ends are compared without the
 * readers under test. The format tests at the end touch no files.
 */
#include "core/files/TextFiles.h"
#include "support/FileBytes.h"

#include "core/files/TFileFormat.h"

#include "core/files/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace
{
class TextFilesTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  TFileName Name(char const* title) const { return TFileName(m_dir.filePath(title)); }
  TFileName MakeFile(char const* title, std::string const& bytes) const
  {
    // The local QFile flushes and closes on leaving the function, so the bytes are on disk before
    // a caller uses the returned name.
    QFile file(m_dir.filePath(title));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return Name(title);
  }
  static std::string Bytes(TFileName const& name) { return ReadAllOrMissing(name.qString()).toStdString(); }

  QTemporaryDir m_dir;
};
} // namespace

TEST_F(TextFilesTest, ReadersSplitLinesAndDropTheirEnds)
{
  TFileName const crlf = MakeFile("crlf.txt", "one\r\ntwo\r\n\r\nthree");
  EXPECT_EQ(ReadTextFile(crlf), (QStringList{"one", "two", "", "three"}));
  EXPECT_EQ(ReadUtf8TextFile(crlf), (QStringList{"one", "two", "", "three"}));

  // The length 11 is passed because a plain literal would end at the NUL. The reader cuts that
  // line there, dropping "cd", yet still finds the next line.
  TFileName const nul = MakeFile("nul.txt", std::string("ab\0cd\nnext\n", 11));
  EXPECT_EQ(ReadTextFile(nul), (QStringList{"ab", "next"}));

  // The literal is split after the byte order mark: 'c', 'a' and 'f' are hex digits and would
  // otherwise be taken into the \xBF escape.
  TFileName const bom = MakeFile("bom.txt", "\xEF\xBB\xBF"
                                            "caf\xC3\xA9\nx\n");
  EXPECT_EQ(ReadUtf8TextFile(bom), (QStringList{QString::fromUtf8("caf\xC3\xA9"), "x"}));

  EXPECT_TRUE(ReadTextFile(Name("missing.txt")).isEmpty());
  EXPECT_TRUE(ReadUtf8TextFile(Name("missing.txt")).isEmpty());
}

TEST_F(TextFilesTest, WritersEncodeEveryLineWithALineFeed)
{
  TFileName const name = Name("out.txt");
  EXPECT_TRUE(WriteUtf8TextFile(name, QStringList{"a"}, true));
  EXPECT_EQ(Bytes(name), "\xEF\xBB\xBF"
                         "a\n");
  EXPECT_TRUE(WriteUtf8TextFile(name, QStringList{QString::fromUtf8("caf\xC3\xA9"), ""}, false));
  EXPECT_EQ(Bytes(name), "caf\xC3\xA9\n\n");
  // In Latin-1 the accented letter becomes the single byte E9, while the euro sign has no code
  // there and is written as '?'.
  EXPECT_TRUE(WriteLatin1TextFile(
      name, QStringList{QString::fromUtf8("caf\xC3\xA9"), QString::fromUtf8("\xE2\x82\xAC")}));
  EXPECT_EQ(Bytes(name), "caf\xE9\n?\n");
  // Starts filled, so the check below shows that a successful write clears the message.
  QString error = "stale";
  EXPECT_TRUE(WriteTextFile(name, QStringList{"x"}, &error));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(Bytes(name), "x\n");
  EXPECT_EQ(ReadUtf8TextFile(name), QStringList{"x"});
}

TEST_F(TextFilesTest, WriteIntoAMissingFolderFails)
{
  TFileName const name = Name("no/such/file.txt");
  QString error;
  EXPECT_FALSE(WriteTextFile(name, QStringList{"x"}, &error));
  EXPECT_EQ(error.toStdString(),
            "The following file cannot be created because the destination folder does not exist:\n" +
                name.qString().toStdString());
  EXPECT_FALSE(WriteTextFile(name, QStringList{"x"}, nullptr));
  EXPECT_FALSE(WriteUtf8TextFile(name, QStringList{"x"}, false));
  EXPECT_FALSE(QFile::exists(name.qString()));
}

TEST_F(TextFilesTest, FailedWriteKeepsTheOldFileAndItsMode)
{
  TFileName const name = MakeFile("keep.txt", "old\n");
  // An uncommon mode, so that a newly created file with default permissions would be noticed at
  // the end.
  ASSERT_EQ(::chmod(name.ToUtf8().constData(), 0604), 0);
  // 500 lines of 40 characters plus a line feed make 20500 bytes, well beyond the 4096 allowed
  // below.
  QStringList big;
  for (int i = 0; i < 500; ++i)
    big.append(QString(40, 'x'));
  bool written = true;
  {
    // The inner block confines the limit to this one write. Were it not active, the write could
    // succeed and the test would prove nothing.
    TFileSizeLimit const limit(4096);
    ASSERT_TRUE(limit.IsActive());
    written = WriteUtf8TextFile(name, big, false);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(Bytes(name), "old\n");
  // Listing the whole folder also catches a partial or temporary file left by the failed write.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"keep.txt"});

  EXPECT_TRUE(WriteUtf8TextFile(name, QStringList{"new"}, false));
  EXPECT_EQ(Bytes(name), "new\n");
  struct stat info;
  ASSERT_EQ(::stat(name.ToUtf8().constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
}

TEST_F(TextFilesTest, FindFirstExistingFileSkipsFoldersAndMissingNames)
{
  EXPECT_TRUE(FindFirstExistingFile({}).IsEmpty());
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
  TFileName const file = MakeFile("b.txt", "b");
  MakeFile("c.txt", "c");
  // "c.txt" exists too, but comes after "b.txt": order in the list decides. The empty name in the
  // middle is passed over.
  QList<TFileName> const names{Name("missing.txt"), Name("folder"), TFileName(), file, Name("c.txt")};
  EXPECT_EQ(FindFirstExistingFile(names).qString(), file.qString());
  EXPECT_TRUE(FindFirstExistingFile({Name("folder"), Name("missing.txt")}).IsEmpty());
}

TEST(TFileFormat, BaseIsEmptyXmlAnswersItsOwnAndCopiesShareTheName)
{
  TFileFormat const empty;
  EXPECT_TRUE(empty.GetName().IsEmpty());
  EXPECT_TRUE(empty.GetDefExtension().IsEmpty());
  EXPECT_TRUE(empty.GetFormatTitle().isEmpty());
  EXPECT_FALSE(empty.m_flag);

  TFileFormat named("wave");
  named.m_flag = true;
  TFileFormat const copy(named);
  // EXPECT_EQ on two char pointers compares addresses, so the copy must share the buffer and not
  // just hold equal text.
  EXPECT_EQ(copy.GetName().c_str(), named.GetName().c_str());
  EXPECT_TRUE(copy.m_flag);

  TXmlFileFormat const xml;
  TFileFormat const& base = xml;
  EXPECT_STREQ(base.GetName().c_str(), "xml");
  EXPECT_STREQ(base.GetDefExtension().c_str(), "xml");
  EXPECT_EQ(base.GetFormatTitle(), QString("XML"));
  TXmlFileFormat other;
  other = xml;
  EXPECT_STREQ(other.GetDefExtension().c_str(), "xml");
}
