/*
 * Checks how a source file's name, size and write time are read into a record, how a builder turns
 * that record into a cache file name, and how TFile opens a file under that name. Make writes a
 * source into the test's own temporary directory, and Cache names a folder beside it. The record
 * is read once and then handed to the builder, whose result is compared as text or used to open a
 * real file.
 */
#include "core/files/TFileCacheInfo.h"

#include "core/files/TFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
class TFileCacheInfoTest : public testing::Test
{
protected:
  // A fatal failure in SetUp makes googletest skip the test body, so no test builds paths from an
  // invalid directory.
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  // The QFile is closed by its destructor on return, so the bytes are on disk before the caller
  // reads the size or time.
  TFileName Make(QString const& title, QByteArray const& bytes)
  {
    QFile file(m_dir.path() + "/" + title);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return TFileName(file.fileName());
  }
  // Only builds the path and creates nothing; the test that opens a cache file calls EnsurePath
  // first.
  TFileName Cache() const { return TFileName(m_dir.path() + "/cache"); }

  QTemporaryDir m_dir;
};
} // namespace

TEST_F(TFileCacheInfoTest, ReadsAnExistingSourceOnlyWhenAsked)
{
  TFileName const source = Make("song.wav", "12345");
  TFileCacheInfo const read(source, true);
  EXPECT_EQ(read.name.qString(), source.qString());
  EXPECT_EQ(read.size, 5);
  _FILETIME modified;
  // ASSERT stops the test here because modified has no initial value and must not be compared
  // after a failed call.
  ASSERT_TRUE(TFile::GetDateTime(source, nullptr, nullptr, &modified));
  EXPECT_EQ(read.lastWriteTime.dwLowDateTime, modified.dwLowDateTime);
  EXPECT_EQ(read.lastWriteTime.dwHighDateTime, modified.dwHighDateTime);

  // Four ways to an empty record: reading switched off, a missing file, a folder instead of a
  // file, and a null source pointer. The cast selects the pointer constructor.
  for (TFileCacheInfo const& empty :
       {TFileCacheInfo(source, false), TFileCacheInfo(TFileName(m_dir.path() + "/missing.wav"), true),
        TFileCacheInfo(TFileName(m_dir.path()), true),
        TFileCacheInfo(static_cast<TFileCacheInfo const*>(nullptr))})
  {
    EXPECT_TRUE(empty.name.IsEmpty());
    EXPECT_EQ(empty.size, 0);
    EXPECT_EQ(empty.lastWriteTime.dwLowDateTime | empty.lastWriteTime.dwHighDateTime, 0u);
  }
  EXPECT_EQ(TFileCacheInfo(&read).size, 5);
}

TEST_F(TFileCacheInfoTest, NamesTheCacheFileFromTheSourceKey)
{
  TFileName const source = Make("song.wav", "12345");
  TFileCacheInfo const info(source, true);
  TFileName const named = TFileCacheBuilder(Cache(), true, "gpk", false, false).GetEncodedFileName(info);
  // The folder path is escaped since it can hold characters with a meaning in a pattern, such as a
  // dot.
  QRegularExpression const form("^" + QRegularExpression::escape(Cache().qString()) +
                                "/song\\.wav-[0-9a-f]{32}\\.gpk$");
  EXPECT_TRUE(form.match(named.qString()).hasMatch()) << named.qString().toStdString();
  EXPECT_EQ(named.qString(), Cache().qString() + "/song.wav-" + source.GetUniqueHexKey() + ".gpk");

  // Without the title and with a null extension only the key is left, with neither dash nor dot.
  TFileName const bare = TFileCacheBuilder(Cache(), false, nullptr, false, false).GetEncodedFileName(info);
  EXPECT_EQ(bare.qString(), Cache().qString() + "/" + source.GetUniqueHexKey());
  EXPECT_TRUE(
      TFileCacheBuilder(Cache(), true, "gpk", true, true).GetEncodedFileName(TFileCacheInfo()).IsEmpty());

  // The key follows the date and the size only when the builder asks for them.
  TFileCacheInfo changed(info);
  // The name stays the same, so a different key can come only from the size or the time.
  changed.size += 1;
  changed.lastWriteTime.dwLowDateTime += 1;
  struct
  {
    bool byDate;
    bool bySize;
    bool differs;
  } const cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.byDate << c.bySize);
    TFileCacheBuilder const builder(Cache(), false, "gpk", c.byDate, c.bySize);
    EXPECT_EQ(builder.GetEncodedFileName(info).qString() != builder.GetEncodedFileName(changed).qString(),
              c.differs);
    // Changing the size alone separates the two flags: with byDate only, changed gets a new name
    // but onlySize keeps the old one.
    TFileCacheInfo onlySize(info);
    onlySize.size += 1;
    EXPECT_EQ(builder.GetEncodedFileName(info).qString() != builder.GetEncodedFileName(onlySize).qString(),
              c.bySize);
  }
}

TEST_F(TFileCacheInfoTest, ExtensionBytesWidenOneToOne)
{
  TFileCacheBuilder builder(Cache(), false, nullptr, false, false);
  // The byte 0xE9 must become the single unit U+00E9. It is not decoded as UTF-8, where it could
  // not stand alone.
  builder.SetFileExtension("pk\xE9");
  ASSERT_EQ(builder.extension.GetLength(), 3);
  EXPECT_EQ(builder.extension[2], u'\u00E9');
  TFileCacheBuilder const copy(&builder);
  EXPECT_EQ(copy.extension.qString(), builder.extension.qString());
  EXPECT_TRUE(TFileCacheBuilder(static_cast<TFileCacheBuilder const*>(nullptr)).cacheFolder.IsEmpty());
}

TEST_F(TFileCacheInfoTest, FilesOpenUnderTheCacheNameAndOutliveTheirClose)
{
  ASSERT_TRUE(TFile::EnsurePath(Cache(), ECanThrow));
  TFileCacheInfo const info(Make("song.wav", "12345"), true);
  TFileCacheBuilder const builder(Cache(), true, "gpk", true, true);
  // info is a snapshot of the source, so creating and reopening both lead to this one name.
  TFileName const expected = builder.GetEncodedFileName(info);
  {
    // The delete-on-close and temporary-name bits do not apply to cache files.
    TFile file(info, builder,
               TFile::kCreate | TFile::kDeleteOnClose | TFile::kDeleteOnCloseAlways | TFile::kTempName);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetName().qString(), expected.qString());
    EXPECT_FALSE(file.ShouldBeDeletedOnClose());
    // The end of this block destroys the TFile, so the size check below sees a closed file that is
    // still there.
    file.Write("peaks", 5);
  }
  EXPECT_EQ(TFile::GetSize(expected, ENoException), 5);

  TFile reopened;
  EXPECT_TRUE(reopened.Open(info, builder, TFile::kReadOnly));
  char bytes[5];
  EXPECT_TRUE(reopened.ReadSecure(bytes, 5, ECanThrow));
  EXPECT_EQ(QByteArray(bytes, 5), "peaks");

  TFile missing;
  // An empty record gives an empty cache name, and Open answers that with false instead of an
  // exception.
  EXPECT_FALSE(missing.Open(TFileCacheInfo(), builder, TFile::kReadOnly | TFile::kQuiet));
}
