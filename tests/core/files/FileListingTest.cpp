/*
 * Builds a small folder tree in a temporary directory and checks what GetFileList collects from it
 * as text lines, as file records and as a hash map. The fixture writes the tree anew for each
 * test, and Text() wraps the text form so that a test states just flags, filter and time limit.
 * The expected lists also pin down the order of the walk: files of a subfolder come before those
 * of the folder that holds it, and A.wav comes before b.wav.
 */
#include "core/files/FileListing.h"

#include "core/files/TFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

// root: a description for the section Music (wave and AIFF files), b.wav, A.wav, x.mp3;
// root/sub: its own description (MP3 files), c.mp3, d.wav; root/other: no description, e.wav.
class FileListingTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("root/sub"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("root/other"));
    Write("root/desc.txt", "[Music]\n*.wav\n*.aif\n");
    // b.wav is written before A.wav, so a listing in order of creation would not match the
    // expected one. The three bytes of content are the size that the text and map tests look for.
    for (char const* name :
         {"root/b.wav", "root/A.wav", "root/x.mp3", "root/sub/c.mp3", "root/sub/d.wav", "root/other/e.wav"})
      Write(name, "123");
    Write("root/sub/desc.txt", "[Music]\n*.mp3\n");
  }

  // A failed ASSERT_TRUE leaves just this function, so SetUp would go on with the next file. The
  // file is closed when the local QFile is destroyed, so its bytes are written out before any
  // listing starts.
  void Write(QString const& name, QByteArray const& bytes)
  {
    QFile file(m_dir.path() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  TFileName Root() const { return TFileName(m_dir.path() + "/root"); }
  std::string Full(char const* name) const { return (m_dir.path() + "/root/" + name).toStdString(); }

  Lines Text(int flags, TFoundFileCallback filter = nullptr, TTime limit = None())
  {
    TVector<TString<char16_t>> lines;
    GetFileList(Root(), &m_info, flags, limit, lines, filter, nullptr, nullptr);
    Lines out;
    for (TString<char16_t> const& line : lines)
      out.push_back(line.qString().toStdString());
    return out;
  }
  // A time of zero means no limit, so files of any age are listed.
  static TTime None()
  {
    TTime none;
    none.m_time = 0;
    return none;
  }

  QTemporaryDir m_dir;
  // The walk looks for this file name and this section in each folder. Both must match what SetUp
  // writes, or no file would be listed.
  TBackupInfoFile m_info{TString<char16_t>(u"desc.txt"), TString<char16_t>(u"Music"), TFileName()};
};

// The filter is called for folders as well as files. EFoundStop drops the entry in question but
// does not end the listing: A.wav still appears after sub was refused.
EFoundFileResult RefuseFoldersAndB(TFileName const& name, EFoundFileType type, QFileInfo const&, void*)
{
  if (type != EFoundFile || name.GetTitle(BWithExtension).qString() == "b.wav")
    return EFoundStop;
  return EFoundContinue;
}
} // namespace

TEST_F(FileListingTest, TextListsEachDescribedFolderAfterItsSubfolders)
{
  // Each folder follows its own description: d.wav is missing because the one in sub names just
  // *.mp3, and x.mp3 because the one in root does not. The folder other has no description, so
  // neither it nor e.wav shows up.
  EXPECT_EQ(Text(EFileListRecursive | EFileListRelativeToFolder),
            (Lines{"sub", "\tc.mp3", ".", "\tA.wav", "\tb.wav"}));
  EXPECT_EQ(Text(EFileListRelativeToFolder), (Lines{".", "\tA.wav", "\tb.wav"}));
  // The flat form has no folder lines and no tabs, so each file needs its full name.
  EXPECT_EQ(Text(EFileListRecursive | EFileListFlat),
            (Lines{Full("sub/c.mp3"), Full("A.wav"), Full("b.wav")}));
  std::string const title = Root().GetTitle(BWithExtension).qString().toStdString();
  EXPECT_EQ(Text(EFileListRecursive | EFileListRelativeToParent),
            (Lines{title + "/sub", "\tc.mp3", title, "\tA.wav", "\tb.wav"}));
  // Without a base, folder lines keep their full names.
  EXPECT_EQ(Text(EFileListRecursive).front(), Full("sub"));
  // The description file matches none of its own patterns; the flag alone brings it in.
  EXPECT_EQ(Text(EFileListTagFiles | EFileListRelativeToFolder),
            (Lines{".", "\tA.wav", "\tb.wav", "\tdesc.txt"}));
  // Index 1 skips the folder line ".". The size is padded on the left so that names line up.
  EXPECT_EQ(Text(EFileListWithSize | EFileListRelativeToFolder)[1], "\t         3 A.wav");
}

TEST_F(FileListingTest, FiltersAndTimeLimitsLeaveFilesOut)
{
  // A filter refusing folders does not keep them from being walked.
  EXPECT_EQ(Text(EFileListRecursive | EFileListRelativeToFolder, &RefuseFoldersAndB),
            (Lines{"sub", "\tc.mp3", ".", "\tA.wav"}));

  // A.wav is dated 2001, before the 2010 limit, and drops out; b.wav keeps the time at which SetUp
  // wrote it.
  QDateTime const old(QDate(2001, 1, 1), QTime(12, 0));
  ASSERT_TRUE(TFile::SetDateTime(TFileName(Full("A.wav").c_str()), nullptr, &old, &old));
  EXPECT_EQ(Text(EFileListRelativeToFolder, nullptr, TTime(2010, 1, 1, 0, 0, 0, -1)),
            (Lines{".", "\tb.wav"}));

  TVector<TString<char16_t>> lines;
  // Without a description to look for, nothing is listed, even with the recursive flag.
  GetFileList(Root(), nullptr, EFileListRecursive, None(), lines, nullptr, nullptr, nullptr);
  EXPECT_EQ(lines.GetCount(), 0);
}

TEST_F(FileListingTest, RecordsAndHashMapsGetCopiesOfTheListedFiles)
{
  TFlexList<TFileInfo> records(EAutoDeleteItems);
  GetFileList(Root(), &m_info, EFileListRecursive | EFileListFolderRecords, None(), records, nullptr, nullptr,
              nullptr);
  Lines files;
  Lines folders;
  for (TFileInfo const* record : records)
    (record->IsFolder() ? folders : files).push_back(record->name.qString().toStdString());
  EXPECT_EQ(files, (Lines{Full("sub/c.mp3"), Full("A.wav"), Full("b.wav")}));
  // Files are compared in walk order, folders after sorting, so the order of the two subfolders
  // does not matter here. The folder other gets a record although none of its files is listed.
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (Lines{Root().qString().toStdString(), Full("other"), Full("sub")}));
  EXPECT_EQ(records.GetHead()->name.qString(), Root().qString()); // recorded as it is entered

  TFlexHashMap<TFileInfo> map(0, EAutoDeleteItems);
  GetFileList(Root(), &m_info, EFileListRecursive, None(), map, nullptr, nullptr, nullptr);
  EXPECT_EQ(map.GetCount(), 3);
  // The key is spelled a.WAV while the file is A.wav: lookup in the map ignores case.
  TFileInfo const key(TFileName(Full("a.WAV").c_str()), true, false);
  ASSERT_NE(map.FindEqual(key), nullptr);
  EXPECT_EQ(map.FindEqual(key)->size, 3);
}
