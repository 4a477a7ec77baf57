/*
 * Checks how a file record is filled, ordered, printed and found in a hash map. Record builds
 * entries by hand for the ordering test, while Make writes real files whose records are compared
 * with what QFileInfo reports. The constructor's last flag decides whether the disk is read, so
 * records for paths that do not exist can be used freely in comparisons and lookups.
 */
#include "core/files/TFileInfo.h"

#include "core/runtime/TFlexHashMap.h"
#include "core/runtime/TTime.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class TFileInfoTest : public testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  TFileName Make(QString const& title, int bytes)
  {
    QFile file(m_dir.path() + "/" + title);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
    return TFileName(file.fileName());
  }
  // The second constructor argument means "is a file", hence the negated folder flag. The false
  // after it keeps the disk out, and size and time are then set by hand.
  static TFileInfo Record(char16_t const* name, bool folder, int64_t size, uint64_t time = 0)
  {
    TFileInfo info(TFileName(name), !folder, false);
    info.size = size;
    info.lastWriteTime = time;
    return info;
  }

  QTemporaryDir m_dir;
};
} // namespace

TEST_F(TFileInfoTest, FoldersSortFirstAndEqualKeysFallBackToTheName)
{
  // The folder has the later name, the larger size and the later time, so it can come first only
  // through the rule that folders precede files.
  TFileInfo const folder = Record(u"/z/zz", true, 900, 900);
  TFileInfo const file = Record(u"/a/a.wav", false, 1, 1);
  for (long key = 0; key <= 5; ++key)
  {
    SCOPED_TRACE(key);
    EXPECT_LT(folder.Compare(file, key), 0);
    EXPECT_GT(file.Compare(folder, key), 0);
  }

  // In each row first must sort before second, and the loop checks both directions. The other
  // fields often point the opposite way: size 10 precedes 200 although /z.wav follows /a.wav. In
  // the name row, /a precedes /B only when case is ignored, since 'B' has the lower character
  // code. The last time would be negative if it were read as signed, and would then sort before 5.
  struct
  {
    long key;
    TFileInfo first;
    TFileInfo second;
  } const cases[] = {
      // The title alone, whatever the folders.
      {TFileInfo::ESortByTitle, Record(u"/z/a.wav", false, 0), Record(u"/a/B.wav", false, 0)},
      {TFileInfo::ESortByName, Record(u"/a/z.wav", false, 0), Record(u"/B/a.wav", false, 0)},
      {TFileInfo::ESortBySize, Record(u"/z.wav", false, 10), Record(u"/a.wav", false, 200)},
      // Equal sizes: the full name without regard to case.
      {TFileInfo::ESortBySize, Record(u"/a.wav", false, 10), Record(u"/B.wav", false, 10)},
      // Times compare unsigned.
      {TFileInfo::ESortByDate, Record(u"/z.wav", false, 0, 5),
       Record(u"/a.wav", false, 0, 0x8000000000000000ull)},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE((c.first.name.qString() + " " + c.second.name.qString()).toStdString());
    EXPECT_LT(c.first.Compare(c.second, c.key), 0);
    EXPECT_GT(c.second.Compare(c.first, c.key), 0);
  }
  TFileInfo hidden = Record(u"/z.wav", false, 0);
  hidden.attributes = TFileInfo::kHidden;
  EXPECT_GT(hidden.Compare(Record(u"/a.wav", false, 0), TFileInfo::ESortByAttributes), 0);
}

TEST_F(TFileInfoTest, ReadsTheFileAndPrintsItsLine)
{
  // The leading dot is what makes the file hidden on Unix, so kHidden is expected as the only
  // attribute.
  TFileName const name = Make(".take.wav", 1234);
  QFileInfo const disk(name.qString());
  TFileInfo const info(name, disk);
  EXPECT_EQ(info.size, 1234);
  EXPECT_EQ(info.attributes, static_cast<uint32_t>(TFileInfo::kHidden));
  EXPECT_EQ(info.lastWriteTime, FileTimeFromQDateTime(disk.lastModified()));

  // The printed date is in local time and cut to whole seconds.
  QString const date = disk.lastModified().toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
  EXPECT_EQ(info.GetDateAsString().qString(), date);
  // The size is right-aligned in ten columns: 1234 takes four, so six spaces come before it. A tab
  // separates the attributes from the name.
  EXPECT_EQ(info.AsString(false, TFileName(), true, true, true, true).qString(),
            date + " " + "      1234" + " " + "h-\t" + ".take.wav");
  EXPECT_EQ(info.GetSizeAsString(0).qString(), "1234");
  // The argument is a minimum width: 6 puts two spaces before the four digits, while 0 adds none.
  EXPECT_EQ(info.GetSizeAsString(6).qString(), "  1234");

  TFileName const base(m_dir.path());
  // With the last four arguments false only the name is printed. The first argument decides
  // whether the base folder is cut off it.
  EXPECT_EQ(info.AsString(true, base, false, false, false, false).qString(), ".take.wav");
  EXPECT_EQ(info.AsString(false, base, false, false, false, false).qString(), name.qString());

  // Built from a folder and an 8-bit name, or by name and read now: the same record.
  TFileInfo const joined(base, ".take.wav", disk);
  EXPECT_EQ(joined.name.qString(), name.qString());
  TFileInfo const reread(name, true, true);
  EXPECT_EQ(reread.size, 1234);
  EXPECT_EQ(reread.lastWriteTime, info.lastWriteTime);
  EXPECT_EQ(reread.Compare(info, TFileInfo::ESortByName), 0);
}

TEST_F(TFileInfoTest, MissingFilesAndFoldersReadWithoutThrowing)
{
  TFileName const missing(m_dir.path() + "/missing.wav");
  TFileInfo const info(missing, true, true);
  EXPECT_EQ(info.size, 0);
  EXPECT_EQ(info.lastWriteTime, 0u);
  EXPECT_EQ(info.creationTime, 0u);
  EXPECT_EQ(info.attributes, 0u);

  // A write time other than zero shows that the folder was really read, as a record that could not
  // be read keeps zero.
  TFileInfo const folder(TFileName(m_dir.path()), false, true);
  EXPECT_TRUE(folder.IsFolder());
  EXPECT_NE(folder.lastWriteTime, 0u);
}

TEST_F(TFileInfoTest, HashMapsFindRecordsByNameIgnoringCase)
{
  // The map owns its records through EAutoDeleteItems, so the raw new below needs no delete.
  TFlexHashMap<TFileInfo> map(0, EAutoDeleteItems);
  map.Add(new TFileInfo(TFileName(u"/Music/Take.WAV"), true, false));
  TFileInfo const key(TFileName(u"/music/take.wav"), true, false);
  // This needs more than a comparison without case: both spellings must also hash alike, or the
  // search would look in the wrong place.
  EXPECT_NE(map.FindEqual(key), nullptr);
  // The clone belongs to the caller. It keeps the key's own lower-case spelling, since ignoring
  // case affects lookup and not the stored name.
  std::unique_ptr<TObject> clone(key.CreateClone(nullptr));
  EXPECT_EQ(static_cast<TFileInfo*>(clone.get())->name.qString(), "/music/take.wav");
}
