/*
 * Runs the folder scanner over small real files in a temporary folder and checks which files it
 * reports. Most tests create files, construct a scanner with a folder and patterns, set its
 * options, call Run and compare the result lists as sorted paths relative to the temporary folder.
 * A recording subclass shows which hooks the scan calls and how their answers steer it. The free
 * functions FindFiles, ExistAnyFileInside and FindSubFolderNames are tested on the same kind of
 * tree.
 */
#include "core/files/TFolderScanner.h"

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
using Names = std::vector<std::string>;

class TFolderScannerTest : public testing::Test
{
protected:
  // A failed assertion here makes gtest skip the test body, so no test writes below an invalid
  // path.
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  QString Path(QString const& relative) const { return m_dir.path() + "/" + relative; }
  TFileName Name(QString const& relative) const { return TFileName(Path(relative)); }
  // Opening a file does not create its folders, so the parent path is made first. The content is
  // three bytes long, which the total size check further down relies on. A failed ASSERT leaves
  // this helper but not the calling test.
  void Make(QString const& relative) const
  {
    QDir().mkpath(QFileInfo(Path(relative)).path());
    QFile file(Path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
  }
  // Relative to the temporary folder, sorted: the file system decides the order within a folder.
  Names Relative(TFileNameList const& list) const
  {
    Names names;
    // The + 1 also drops the slash after the temporary path, so "<dir>/m/a.wav" becomes "m/a.wav".
    for (TFileName const* name : list)
      names.push_back(name->qString().mid(m_dir.path().length() + 1).toStdString());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The returned count must agree with the length of the filled list; a mismatch is reported, but
  // the names are still returned for the caller's own check.
  Names Find(QString const& folder, char16_t const* patterns, bool recursive = true) const
  {
    TFileNameList names;
    int const count = FindFiles(names, Name(folder), recursive, patterns);
    EXPECT_EQ(count, names.GetCount());
    return Relative(names);
  }

  QTemporaryDir m_dir;
};

// Records what a subclass is told; stops where asked.
class TRecordingScanner : public TFolderScanner
{
public:
  using TFolderScanner::TFolderScanner;

  // Answering false lets the scan go on; the counter shows how often the question is asked.
  bool ShouldStop() override
  {
    ++stopQuestions;
    return false;
  }
  // The size is compared after the push, so it is at least 1 and the default stopAfter of 0 stops
  // nothing. With stopAfter 1 the first file answers false, while the second makes the size 2 and
  // answers true again.
  bool OnFile(TFileName const& name, QFileInfo const*, unsigned index) override
  {
    files.push_back(name.GetTitle(BWithExtension).qString().toStdString());
    indexes.push_back(index);
    return files.size() != stopAfter;
  }
  // A file turned down here does not reach OnFile and uses up no index.
  bool AcceptFile(TFileName const& name, QFileInfo const*) override
  {
    return name.GetTitle(BWithExtension).qString() != refused;
  }
  void OnEnterFolder(TFileName const& name) override
  {
    folders.push_back(name.GetTitle(BWithExtension).qString().toStdString());
  }

  Names files;
  Names folders;
  std::vector<unsigned> indexes;
  size_t stopAfter = 0;
  QString refused;
  int stopQuestions = 0;
};
} // namespace

TEST_F(TFolderScannerTest, MatchesPatternsIgnoringCaseAndSkipsDotFolders)
{
  for (char const* name : {"m/a.AIF", "m/b.wav", "m/c.mp3", "m/.hidden.wav", "m/sub/d.wav", "m/.git/e.wav"})
    Make(name);
  // A dot file is matched like any other, but the dot folder .git is not entered. Commas and
  // semicolons both separate patterns, and *.aif finds a.AIF. Without recursion m/sub/d.wav drops
  // out.
  EXPECT_EQ(Find("m", u"*.wav, *.aif"), (Names{"m/.hidden.wav", "m/a.AIF", "m/b.wav", "m/sub/d.wav"}));
  EXPECT_EQ(Find("m", u"*.wav;*.aif", false), (Names{"m/.hidden.wav", "m/a.AIF", "m/b.wav"}));

  TFileNameList names;
  TFileNameList rejected;
  // The third constructor argument makes the scanner collect what it finds, the fourth makes it
  // enter subfolders; both are off here, so the results go to the two lists set below.
  TFolderScanner scanner(Name("m"), u"*.wav", false, false);
  scanner.SetFoundNameList(&names);
  scanner.SetRejectedNameList(&rejected);
  // A skipped hidden file appears in neither list: .hidden.wav is not reported as rejected
  // although it would have matched.
  scanner.SetSkipHidden(true);
  scanner.Run();
  EXPECT_EQ(Relative(names), (Names{"m/b.wav"}));
  EXPECT_EQ(Relative(rejected), (Names{"m/a.AIF", "m/c.mp3"}));
  EXPECT_EQ(scanner.GetAcceptedCount(), 1);
  // The three bytes are those of b.wav; the rejected files do not add to the size.
  EXPECT_EQ(scanner.GetTotalSize(), 3u);
  EXPECT_EQ(scanner.GetDepth(), 0);
}

// Links to folders are entered unless the scanner is told not to: then a loop back up the tree ends.
TEST_F(TFolderScannerTest, FolderLinksAreFollowedUnlessTurnedOff)
{
  Make("l/a.wav");
  Make("elsewhere/b.wav");
  ASSERT_TRUE(QFile::link(Path("elsewhere"), Path("l/linked")));
  // A file behind a link is reported under the link's path, not under the path of the link's
  // target.
  EXPECT_EQ(Find("l", u"*.wav"), (Names{"l/a.wav", "l/linked/b.wav"}));

  // The loop is made only after the search above, which follows links and would otherwise walk
  // l/loop/loop and so on. With following turned off, l/linked is left out as well as l/loop.
  ASSERT_TRUE(QFile::link(Path("l"), Path("l/loop")));
  TFileNameList names;
  TFolderScanner scanner(Name("l"), u"*.wav", false, true);
  scanner.SetFoundNameList(&names);
  scanner.SetFollowFolderLinks(false);
  scanner.Run();
  EXPECT_EQ(Relative(names), (Names{"l/a.wav"}));
}

TEST_F(TFolderScannerTest, AFolderEntryWithoutPatternsCarriesItsOwn)
{
  for (char const* name : {"x/a.wav", "x/b.aif", "x/c.mp3", "x/y/d.wav"})
    Make(name);
  // The part after the last slash serves as the first pattern, and more may follow after a comma.
  // A plain file name such as c.mp3 is a pattern too. "x/" leaves no pattern, which finds nothing
  // rather than everything.
  struct
  {
    QString entry;
    Names found;
  } const cases[] = {
      {Path("x/*.wav"), {"x/a.wav", "x/y/d.wav"}},
      {Path("x/*.wav") + ", *.aif", {"x/a.wav", "x/b.aif", "x/y/d.wav"}},
      {Path("x/c.mp3"), {"x/c.mp3"}},
      {Path("x/"), {}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.entry.toStdString());
    TFileNameList folders;
    folders.Append(new TFileName(c.entry));
    TFileNameList names;
    TFolderScanner scanner(folders, nullptr, false, true);
    scanner.SetFoundNameList(&names);
    scanner.Run();
    EXPECT_EQ(Relative(names), c.found);
    // Patterns taken from a folder entry do not become the scanner's own file types.
    EXPECT_TRUE(scanner.GetFileTypes().IsEmpty());
  }
}

TEST_F(TFolderScannerTest, SubclassesFollowVetoAndStopTheScan)
{
  for (char const* name : {"p/a.wav", "p/b.wav", "p/c.wav", "q/d.wav"})
    Make(name);
  TFileNameList folders;
  folders.Append(new TFileName(Name("p")));
  folders.Append(new TFileName(Name("q")));

  TRecordingScanner scanner(folders, u"*.wav", false, true);
  scanner.refused = "b.wav";
  scanner.Run();
  std::sort(scanner.files.begin(), scanner.files.end());
  EXPECT_EQ(scanner.files, (Names{"a.wav", "c.wav", "d.wav"}));
  // The index runs on from p to q and has no gap where b.wav was refused.
  EXPECT_EQ(scanner.indexes, (std::vector<unsigned>{0, 1, 2}));
  EXPECT_EQ(scanner.folders, (Names{"p", "q"}));
  EXPECT_EQ(scanner.stopQuestions, 5 + 3); // after every entry of p and q, "." and ".." included

  // A false answer ends the list folder at once; the next one is still scanned.
  TRecordingScanner stopping(folders, u"*.wav", false, true);
  // Whichever file of p comes first ends that folder, so the test checks the number of files and
  // the last one, but not the name of the first.
  stopping.stopAfter = 1;
  stopping.Run();
  ASSERT_EQ(stopping.files.size(), 2u);
  EXPECT_EQ(stopping.files.back(), "d.wav");

  // Collected files reach OnFile after the walk, counted on.
  TRecordingScanner collecting(Name("p"), u"*.wav", true, false);
  collecting.Run();
  EXPECT_EQ(collecting.files.size(), 3u);
  EXPECT_EQ(collecting.GetFoundFiles().GetCount(), 3);
  Names listed;
  // GetFirst starts the walk over the collected files and GetNext continues it; an empty name
  // marks the end. The names are full paths.
  for (TString<char> name = collecting.GetFirst(); name.HasStuff(); name = collecting.GetNext())
    listed.push_back(name.c_str());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (Names{Path("p/a.wav").toStdString(), Path("p/b.wav").toStdString(),
                           Path("p/c.wav").toStdString()}));
}

TEST_F(TFolderScannerTest, FolderListingMarksSubfoldersThatHaveTheirOwn)
{
  for (char const* name : {"l/a/deep/x.wav", "l/b/y.wav", "l/z.wav"})
    Make(name);
  // Folder a contains the folder deep and gets the "+"; b holds just a file and gets none.
  TFolderScanner scanner(Name("l"), u"*.wav", true, false);
  scanner.SetFolderListing(true);
  scanner.Run();
  Names entries;
  for (TFoundFile const* found : scanner.GetFoundFiles())
  {
    std::string const title = found->name.GetTitle(BWithExtension).qString().toStdString();
    entries.push_back(title + (found->hasSubfolders ? "+" : ""));
  }
  std::sort(entries.begin(), entries.end());
  // The files of the subfolders are not matched; nothing deeper is visited.
  EXPECT_EQ(entries, (Names{"a+", "b", "z.wav"}));

  TFoundFile const* folder = scanner.GetFoundFiles().FindFirstThat(
      [](TObject const& o, void const*) { return static_cast<TFoundFile const&>(o).info.isDir(); }, nullptr);
  TFoundFile const* file = scanner.GetFoundFiles().FindFirstThat(
      [](TObject const& o, void const*) { return !static_cast<TFoundFile const&>(o).info.isDir(); }, nullptr);
  ASSERT_TRUE(folder && file);
  // With 2 and with 0 as the second argument, a folder ranks before a file: negative when the
  // folder is asked, positive when the file is.
  EXPECT_LT(folder->Compare(*file, 2), 0);
  EXPECT_GT(file->Compare(*folder, 0), 0);
  EXPECT_FALSE(folder->IsDots());
}

TEST_F(TFolderScannerTest, FileInformationMapsAndDepthValues)
{
  for (char const* name : {"f/a.wav", "f/s/b.wav", "f/s/t/c.wav"})
    Make(name);
  TFlexHashMap<TFileInfo> infos(0, EAutoDeleteItems);
  TFileNameList rejected;
  // With the folders the scan descends even without recursion.
  EXPECT_EQ(FindFiles(infos, Name("f"), false, u"*.wav", true, &rejected), 5);
  // The five entries are a.wav, b.wav, c.wav and the folders s and t; the scanned folder f itself
  // is not among them.
  int folders = 0;
  for (TFileInfo const* info : infos)
    folders += info->IsFolder() ? 1 : 0;
  EXPECT_EQ(folders, 2);
  TFlexHashMap<TFileInfo> filesOnly(0, EAutoDeleteItems);
  EXPECT_EQ(FindFiles(filesOnly, Name("f"), false, u"*.wav", false, nullptr), 1);

  TFileNameList names;
  TFolderScanner scanner(Name("f"), u"*.wav", false, true);
  scanner.SetFoundNameList(&names);
  // The depth is stored in m_value of the found name. A file directly in the scanned folder gets
  // 1, so f/s/t/c.wav gets 3.
  scanner.SetDepthAsValue(true);
  scanner.Run();
  Names depths;
  for (TFileName const* name : names)
    depths.push_back(name->GetTitle(BWithExtension).qString().toStdString() + std::to_string(name->m_value));
  std::sort(depths.begin(), depths.end());
  EXPECT_EQ(depths, (Names{"a.wav1", "b.wav2", "c.wav3"}));
}

TEST_F(TFolderScannerTest, ExistenceAndSubfolderNames)
{
  Make("e/s/deep.aif");
  QDir().mkpath(Path("e/.hidden"));
  // The bar is a third pattern separator. The last argument allows the search to go down: deep.aif
  // lies in e/s, so the next call, which stays in e, does not find it.
  EXPECT_TRUE(ExistAnyFileInside(Name("e"), u"*.wav|*.aif", true));
  EXPECT_FALSE(ExistAnyFileInside(Name("e"), u"*.aif", false));
  EXPECT_FALSE(ExistAnyFileInside(Name("e/.hidden"), u"*", true));
  EXPECT_FALSE(ExistAnyFileInside(Name("missing"), u"*", true));
  // The dot folder is left out, and a missing folder gives an empty list, not an error.
  EXPECT_EQ(FindSubFolderNames(Name("e")), QStringList{"s"});
  EXPECT_TRUE(FindSubFolderNames(Name("missing")).isEmpty());
}
