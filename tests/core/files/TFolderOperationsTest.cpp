/*
 * Checks the operations on whole folder trees, which are deleting, copying, syncing and walking,
 * on small trees built in a temporary folder. The fixture builds files, folders and links and
 * lists what remains as sorted relative names, so tests compare complete results. DeleteFolder,
 * CopyFolder and SyncFolders return true when something was left behind that the call should have
 * dealt with, whereas DeleteEmptyFolders returns true when the folder itself is gone, and a
 * traversal returns false when it was stopped. The traversal fixture builds on the first one and
 * records each callback as a line of text.
 */
#include "core/files/TFile.h"
#include "core/files/TFileNameList.h"
#include "core/files/TFileSearchPattern.h"
#include "core/runtime/TTime.h"
#include "support/FileBytes.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using Names = std::vector<std::string>;

class TFolderOperationsTest : public testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  QString Path(QString const& relative) const { return m_dir.path() + "/" + relative; }
  TFileName Name(QString const& relative) const { return TFileName(Path(relative)); }
  // Makes the parent folders too. A failing ASSERT leaves only this function, and the test goes
  // on.
  void Make(QString const& relative, QByteArray const& bytes = "x") const
  {
    QDir().mkpath(QFileInfo(Path(relative)).path());
    QFile file(Path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  void Folder(QString const& relative) const { ASSERT_TRUE(QDir().mkpath(Path(relative))); }
  // The target is stored as given and need not exist. The tests pass absolute paths, so a link
  // still names the same place after it is copied elsewhere.
  void Link(QString const& target, QString const& relative) const
  {
    ASSERT_EQ(::symlink(target.toUtf8().constData(), Path(relative).toUtf8().constData()), 0);
  }
  // On POSIX the permissions of the folder, not those of the file, decide whether a file can be
  // removed. A read-only file that survives was therefore kept by TFile, not by the system.
  static void ReadOnly(QString const& path) { ::chmod(path.toUtf8().constData(), 0444); }
  static QByteArray Bytes(QString const& path) { return ReadAllOrMissing(path); }
  // Every entry below the folder, links included, relative and sorted.
  Names Tree(QString const& relative) const
  {
    // Stays empty for a missing folder as well as for an empty one, so tests that must tell them
    // apart ask for existence separately.
    Names names;
    QString const root = Path(relative);
    // System includes links whose target is gone. FollowSymlinks is not set, so a link to a folder
    // is listed but not entered, and a link back up the tree does no harm here.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
      names.push_back(it.next().mid(root.length() + 1).toStdString());
    std::sort(names.begin(), names.end());
    return names;
  }

  QTemporaryDir m_dir;
};

// Leaves the info as it is, so the operation runs to its end.
void CountCalls(TFolderProcessInfo&, void* data)
{
  ++*static_cast<int*>(data);
}

// Cancels at the first file of the folder named "sub".
void CancelInSub(TFolderProcessInfo& info, void* data)
{
  // Counts before it decides, so the call that cancels is included in the number.
  ++*static_cast<int*>(data);
  if (info.currentName.GetPath().GetTitle(BWithExtension).qString() == "sub")
    info.cancel = true;
}
} // namespace

TEST_F(TFolderOperationsTest, DeletePatternsNameTheFilesToDelete)
{
  // Empty and null patterns delete nothing; deleting all takes an explicit "*". Semicolon and bar
  // both separate patterns, blanks around them do not count, and case is ignored, so "*.TMP|c.*"
  // leaves only b.bak.
  struct
  {
    char16_t const* patterns;
    Names left;
  } const cases[] = {
      {u"", {"a.tmp", "b.bak", "c.wav"}},
      {nullptr, {"a.tmp", "b.bak", "c.wav"}},
      {u"*", {}},
      {u"*.tmp; *.bak", {"c.wav"}},
      {u"*.TMP|c.*", {"b.bak"}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.patterns ? QString::fromUtf16(c.patterns).toStdString() : "null");
    // Made anew in each round, because the round before deleted some of them.
    for (char const* name : {"d/a.tmp", "d/b.bak", "d/c.wav"})
      Make(name);
    TFile::DeleteFolder(Name("d"), nullptr, false, true, c.patterns, TFile::EDeleteReadOnlyToo, true);
    EXPECT_EQ(Tree("d"), c.left);
  }
}

TEST_F(TFolderOperationsTest, DeletingATreeHonoursReadOnlyFiles)
{
  for (char const* name : {"t/a.wav", "t/x/b.wav", "t/x/y/c.wav", "t/z/d.wav"})
    Make(name);
  ReadOnly(Path("t/x/y/c.wav"));

  // Kept read-only files keep their folder and every folder above it.
  EXPECT_TRUE(TFile::DeleteFolder(Name("t"), nullptr, true, true, u"*", TFile::EKeepReadOnly, true));
  // The folder z went with its only file, and the writable files beside the kept branch are gone
  // too.
  EXPECT_EQ(Tree("t"), (Names{"x", "x/y", "x/y/c.wav"}));

  // A wildcard at the end of the name still means the folder t, which is removed as well.
  EXPECT_FALSE(TFile::DeleteFolder(Name("t/*"), nullptr, true, true, u"*", TFile::EDeleteReadOnlyToo, true));
  EXPECT_FALSE(QFileInfo::exists(Path("t")));
  // Deleting a folder that does not exist leaves nothing behind, so the result is false.
  EXPECT_FALSE(TFile::DeleteFolder(Name("t"), nullptr, true, true, u"*", TFile::EDeleteReadOnlyToo, true));
}

TEST_F(TFolderOperationsTest, DeletingFilesOnlyLeavesEveryFolder)
{
  for (char const* name : {"t/a.wav", "t/x/b.wav", "t/x/y/c.wav"})
    Make(name);
  int calls = 0;
  TFolderProcessInfo info(&CountCalls, &calls, ENoException);
  // The last argument keeps the folders. They were not to be deleted, so their staying does not
  // count as left behind.
  EXPECT_FALSE(TFile::DeleteFolder(Name("t"), &info, true, true, u"*", TFile::EDeleteReadOnlyToo, false));
  EXPECT_EQ(Tree("t"), (Names{"x", "x/y"}));
  // Counts files only, while the callback also runs for folders. There are three folders but two
  // folder calls: the top folder gets none.
  EXPECT_EQ(info.processedCount, 3);
  EXPECT_EQ(info.failedDeletionCount, 0);
  EXPECT_EQ(calls, 5); // three files and two folders
}

TEST_F(TFolderOperationsTest, DeleteEmptyFoldersRemovesOnlyFoldersWithoutFiles)
{
  // Here b is empty only once c is gone, and a only after b, so the removal has to work from the
  // bottom up.
  Folder("e/a/b/c");
  Folder("e/d");
  EXPECT_TRUE(TFile::DeleteEmptyFolders(Name("e"), nullptr, true));
  EXPECT_FALSE(QFileInfo::exists(Path("e")));

  Folder("e/a/b/c");
  Folder("e/d");
  Make("e/a/b/keep.txt");
  // One file holds b, a and e itself; c and d are still removed.
  EXPECT_FALSE(TFile::DeleteEmptyFolders(Name("e"), nullptr, true));
  EXPECT_EQ(Tree("e"), (Names{"a", "a/b", "a/b/keep.txt"}));
}

TEST_F(TFolderOperationsTest, CopyAndSyncCopyWhatIsMissingOrNewer)
{
  // Each file contains its own relative path, so the bytes of a copy tell which source it came
  // from.
  for (char const* name : {"src/a.wav", "src/b.txt", "src/sub/c.wav"})
    Make(name, name);
  EXPECT_FALSE(TFile::CopyFolder(Name("src"), nullptr, true, Name("dst"), true, u"*", false,
                                 TFile::EDeleteReadOnlyToo));
  // With true as third argument the source folder itself is made below the destination; with
  // false, as in the calls below, its contents go there directly.
  EXPECT_EQ(Tree("dst"), (Names{"src", "src/a.wav", "src/b.txt", "src/sub", "src/sub/c.wav"}));
  EXPECT_EQ(Bytes(Path("dst/src/sub/c.wav")), "src/sub/c.wav");

  // Excluding patterns leave the named files behind, which the result tells.
  EXPECT_TRUE(TFile::CopyFolder(Name("src/"), nullptr, false, Name("only"), true, u"*.txt", true,
                                TFile::EDeleteReadOnlyToo));
  // With the seventh argument true the pattern names what to leave out, so b.txt is missing here.
  EXPECT_EQ(Tree("only"), (Names{"a.wav", "sub", "sub/c.wav"}));

  // A destination at least as new is kept; a missing or older one is copied.
  Make("mirror/a.wav", "newer at the destination");
  // Written after the sources, so both mirror files start out at least as new as those; the next
  // lines then make this one old.
  Make("mirror/b.txt", "older at the destination");
  // Years in the past, so the comparison does not depend on how finely the file system keeps its
  // times.
  QDateTime const old(QDate(2001, 1, 1), QTime(12, 0));
  ASSERT_TRUE(TFile::SetDateTime(Name("mirror/b.txt"), nullptr, &old, &old));
  int calls = 0;
  TFolderProcessInfo info(&CountCalls, &calls, ENoException);
  EXPECT_FALSE(TFile::SyncFolders(Name("src"), &info, false, Name("mirror"), true, u"*", false,
                                  TFile::EDeleteReadOnlyToo));
  EXPECT_EQ(Bytes(Path("mirror/a.wav")), "newer at the destination");
  EXPECT_EQ(Bytes(Path("mirror/b.txt")), "src/b.txt");
  EXPECT_EQ(Bytes(Path("mirror/sub/c.wav")), "src/sub/c.wav");
  // Files looked at, not files copied: a.wav counts although it was kept.
  EXPECT_EQ(info.processedCount, 3);

  // A copy replaces the file by a new one: the same inodes show that nothing was copied again.
  auto inodes = [this]
  {
    std::vector<ino_t> numbers;
    for (char const* name : {"mirror/a.wav", "mirror/b.txt", "mirror/sub/c.wav"})
    {
      struct stat info;
      // The 0 stands for a file that is missing.
      numbers.push_back(::stat(Path(name).toUtf8().constData(), &info) == 0 ? info.st_ino : 0);
    }
    return numbers;
  };
  // Taken after the first sync, which made new files of b.txt and c.wav. The second sync must find
  // them no older than their sources.
  std::vector<ino_t> const before = inodes();
  EXPECT_FALSE(TFile::SyncFolders(Name("src"), nullptr, false, Name("mirror"), true, u"*", false,
                                  TFile::EDeleteReadOnlyToo));
  EXPECT_EQ(inodes(), before);
}

TEST_F(TFolderOperationsTest, LinksAreEntriesNeverFollowed)
{
  Make("outside/keep.wav", "outside");
  // Changing the mode through a link acts on its target. A deletion that made links writable first
  // would show in the modes of these two files.
  ReadOnly(Path("outside/keep.wav"));
  Make("outside-file.wav", "outside file");
  ReadOnly(Path("outside-file.wav"));
  Make("tree/own.wav");
  Folder("tree/sub");
  Link(Path("outside"), "tree/sub/folder-link");
  Link(Path("outside-file.wav"), "tree/file-link.wav");
  // A walk that followed this link would come back to the same folders again and again.
  Link(Path("tree"), "tree/sub/loop"); // back to the top of the tree

  // A copy makes links of links to folders and copies the files that links name.
  EXPECT_FALSE(TFile::CopyFolder(Name("tree"), nullptr, false, Name("copy"), true, u"*", false,
                                 TFile::EDeleteReadOnlyToo));
  EXPECT_EQ(Tree("copy"), (Names{"file-link.wav", "own.wav", "sub", "sub/folder-link", "sub/loop"}));
  EXPECT_TRUE(QFileInfo(Path("copy/sub/folder-link")).isSymLink());
  EXPECT_EQ(QFileInfo(Path("copy/sub/folder-link")).symLinkTarget(), Path("outside"));
  // The link to a file has become a file of its own, with the bytes of the target.
  EXPECT_FALSE(QFileInfo(Path("copy/file-link.wav")).isSymLink());
  EXPECT_EQ(Bytes(Path("copy/file-link.wav")), "outside file");
  // Copying again over the links it made changes nothing.
  EXPECT_FALSE(TFile::CopyFolder(Name("tree"), nullptr, false, Name("copy"), true, u"*", false,
                                 TFile::EDeleteReadOnlyToo));

  // Deleting removes the links, not what they name; read-only targets are not made writable.
  EXPECT_FALSE(TFile::DeleteFolder(Name("tree"), nullptr, true, true, u"*", TFile::EDeleteReadOnlyToo, true));
  EXPECT_FALSE(QFileInfo::exists(Path("tree")));
  EXPECT_EQ(Bytes(Path("outside/keep.wav")), "outside");
  EXPECT_EQ(Bytes(Path("outside-file.wav")), "outside file");
  EXPECT_TRUE(TFile::IsReadOnly(Name("outside/keep.wav")));
  EXPECT_TRUE(TFile::IsReadOnly(Name("outside-file.wav")));
  // The copied loop names the deleted tree now: a link to nothing goes with its folder too.
  EXPECT_FALSE(TFile::DeleteFolder(Name("copy"), nullptr, true, true, u"*", TFile::EDeleteReadOnlyToo, true));
  EXPECT_EQ(Tree("outside"), (Names{"keep.wav"}));
}

TEST_F(TFolderOperationsTest, FailuresCountAsLeftBehind)
{
  // A plain file where the destination needs a folder.
  for (char const* name : {"src/a.wav", "blocker"})
    Make(name);
  // The destination cannot be made below a file: the copy reports what it could not do.
  EXPECT_TRUE(TFile::CopyFolder(Name("src"), nullptr, false, Name("blocker/dst"), true, u"*", false,
                                TFile::EDeleteReadOnlyToo));

  // The superuser passes over the permission bits, so the locked folder below would not be locked.
  // The copy check above has already run by then.
  if (::geteuid() == 0)
    GTEST_SKIP() << "the superuser reads and empties folders without permission";
  Make("t/open.wav");
  Make("t/locked/inside.wav");
  ::chmod(Path("t/locked").toUtf8().constData(), 0);
  // The failure has to reach the result both with and without an info object. In the second round
  // open.wav is gone already, and locked alone makes the result true.
  struct
  {
    bool withInfo;
  } const cases[] = {{false}, {true}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.withInfo);
    int calls = 0;
    TFolderProcessInfo info(&CountCalls, &calls, ENoException);
    EXPECT_TRUE(TFile::DeleteFolder(Name("t"), c.withInfo ? &info : nullptr, true, true, u"*",
                                    TFile::EDeleteReadOnlyToo, true));
    EXPECT_TRUE(QFileInfo::exists(Path("t/locked")));
  }
  ::chmod(Path("t/locked").toUtf8().constData(), 0700);
  // The permission had to be given back first: without it neither this listing nor the removal of
  // the temporary folder could look inside.
  EXPECT_EQ(Tree("t"), (Names{"locked", "locked/inside.wav"}));
}

TEST_F(TFolderOperationsTest, CancelAndStopFoldersEndTheWalkEarly)
{
  for (char const* name : {"t/sub/a.wav", "t/sub/b.wav", "t/sub/c.wav"})
    Make(name);
  int calls = 0;
  TFolderProcessInfo info(&CancelInSub, &calls, ENoException);
  EXPECT_TRUE(TFile::DeleteFolder(Name("t"), &info, true, true, u"*", TFile::EDeleteReadOnlyToo, true));
  // The file whose callback cancelled is still deleted, so two of the three are left.
  EXPECT_EQ(info.processedCount, 1);
  EXPECT_EQ(calls, 2); // the folder, then its first file
  // The file system decides which file comes first, so only the number is compared.
  EXPECT_EQ(Tree("t/sub").size(), 2u);

  // Neither callback nor data is needed just to carry the stop folders.
  TFolderProcessInfo stop(nullptr, nullptr, ENoException);
  // Written in capitals on purpose: the stop folder is compared without regard to case.
  stop.AddStopFolder(Name("T/SUB"));
  EXPECT_TRUE(TFile::DeleteFolder(Name("t"), &stop, true, true, u"*", TFile::EDeleteReadOnlyToo, true));
  EXPECT_EQ(Tree("t/sub").size(), 2u);
  // The walk ended at the stop folder before any file was handled, and the files left make the
  // result true.
  EXPECT_EQ(stop.processedCount, 0);
}

// Traversal

namespace
{
// Carries the answers a test wants given and collects what was reported; it reaches the callback
// through the data pointer.
struct TReports
{
  Names events;
  // The answer to entering a folder of this title.
  std::string skip;
  EFoundFileResult skipAnswer = EFoundSkipFolder;
  std::string stopAt;
  QString root;
};

// The event is stored before the answer is chosen, so a folder that is skipped and a file that
// stops the walk still appear in the list.
EFoundFileResult Record(TFileName const& name, EFoundFileType type, QFileInfo const&, void* data)
{
  TReports& reports = *static_cast<TReports*>(data);
  std::string const shown = name.qString().mid(reports.root.length()).toStdString();
  // Indexed by the type, so the order of these words has to follow the values of EFoundFileType.
  char const* const kinds[] = {"file ", "enter ", "leave "};
  reports.events.push_back(kinds[type] + shown);
  std::string const title = name.GetTitle(BWithExtension).qString().toStdString();
  if (type == EFoundFolderEnter && title == reports.skip)
    return reports.skipAnswer;
  if (type == EFoundFile && title == reports.stopAt)
    return EFoundStop;
  return EFoundContinue;
}
} // namespace

class TFolderTraversalTest : public TFolderOperationsTest
{
protected:
  // The texts contain absolute paths, so no default folder is given. Description files are kept
  // out of the reports unless a test turns the flag on again.
  TFileSearchPattern Pattern(QString const& text) const
  {
    TFileSearchPattern pattern(reinterpret_cast<char16_t const*>(text.utf16()), nullptr);
    pattern.includeTagFile = false;
    return pattern;
  }
  // The reports are taken by value: each walk fills a copy of its own, and the caller's object
  // gets no events.
  Names Walk(TFileSearchPattern const& pattern, TBackupInfoFile* info = nullptr,
             TReports reports = TReports(), bool* result = nullptr, int* counter = nullptr)
  {
    reports.root = m_dir.path();
    bool const done =
        TFile::TraverseFolder(pattern, &Record, &reports, nullptr, info, TFileTime(), counter, nullptr);
    if (result)
      *result = done;
    // Within a folder the file system decides the order: compare sorted events.
    std::sort(reports.events.begin(), reports.events.end());
    return reports.events;
  }
};

TEST_F(TFolderTraversalTest, ReportsFilesAndFoldersThePatternDescribes)
{
  for (char const* name : {"m/a.wav", "m/b.mp3", "m/s/c.wav", "m/skip/d.wav", "m/Backup/e.wav"})
    Make(name);
  Link(Path("m"), "m/s/loop");
  int counter = 0;
  // The excluded Backup is not even entered, the link back to m is neither entered nor reported,
  // and b.mp3 fails the include pattern.
  EXPECT_EQ(
      Walk(Pattern("<!> \"" + Path("m") + "\" *.wav <-> >Backup<"), nullptr, TReports(), nullptr, &counter),
      (Names{"enter /m", "enter /m/s", "enter /m/skip", "file /m/a.wav", "file /m/s/c.wav",
             "file /m/skip/d.wav", "leave /m", "leave /m/s", "leave /m/skip"}));
  EXPECT_EQ(counter, 4);

  TReports skipping;
  // Skipping happens after entering: the enter event is there, but no file and no leave event
  // follow.
  skipping.skip = "skip";
  EXPECT_EQ(Walk(Pattern("<!> " + Path("m") + "/*.wav"), nullptr, skipping),
            (Names{"enter /m", "enter /m/Backup", "enter /m/s", "enter /m/skip", "file /m/Backup/e.wav",
                   "file /m/a.wav", "file /m/s/c.wav", "leave /m", "leave /m/Backup", "leave /m/s"}));
  TReports filesOnly;
  filesOnly.skip = "m";
  // At the top folder this answer still gives its files and the leave event, but none of its
  // subfolders.
  filesOnly.skipAnswer = EFoundNoSubFolders;
  EXPECT_EQ(Walk(Pattern("<!> " + Path("m") + "/*.wav"), nullptr, filesOnly),
            (Names{"enter /m", "file /m/a.wav", "leave /m"}));

  bool done = true;
  TReports stopping;
  // After a stop the entered folder is still reported as left, so enter and leave stay paired, and
  // the walk returns false.
  stopping.stopAt = "a.wav";
  Names const stopped = Walk(Pattern(Path("m") + "/*.wav"), nullptr, stopping, &done);
  EXPECT_FALSE(done);
  EXPECT_EQ(stopped, (Names{"enter /m", "file /m/a.wav", "leave /m"}));

  // A pattern for a single file gives that file without any folder events.
  EXPECT_EQ(Walk(Pattern(Path("m/a.wav"))), (Names{"file /m/a.wav"}));
}

TEST_F(TFolderTraversalTest, DescriptionFilesReplaceThePatternOfTheirFolder)
{
  for (char const* name :
       {"m/a.wav", "m/b.aif", "m/c.mp3", "m/s/d.wav", "m/s/e.mp3", "m/t/f.wav", "m/t/g.aif"})
    Make(name);
  // Only the first [Music] section counts: it takes a.wav and b.aif, and neither the later section
  // nor [Other] lets c.mp3 through. Blanks before a pattern and text after "//" are ignored.
  Make("m/info.txt", "// music only\n[Other]\n*.mp3\n[Music]\n*.wav // waves\n  *.aif\n\n[Music]\n*.mp3\n");
  Make("m/s/info.txt", "[Music]\n*.mp3\n");
  // Takes the name of the description file, the section to look for and the folder of the included
  // lists.
  TBackupInfoFile info(TString<char16_t>(u"info.txt"), TString<char16_t>(u"Music"), TFileName(Path("lists")));
  // Excludes every name, so a file that is reported got there through a description.
  TFileSearchPattern const all = Pattern("<!> " + Path("m") + " <-> *.*");
  // Each subfolder reads its own description; one without any keeps the pattern it was given.
  EXPECT_EQ(Walk(all, &info), (Names{"enter /m", "enter /m/s", "enter /m/t", "file /m/a.wav", "file /m/b.aif",
                                     "file /m/s/e.mp3", "leave /m", "leave /m/s", "leave /m/t"}));

  // "<!>" hands the section's patterns to the subfolders; an included list comes from the base folder.
  Make("m/info.txt", "[Mus*]\n<!>\n*.wav\n<extra>\n<missing>\n");
  // "<extra>" leads to this file, so the name is completed with ".txt". "<missing>" has no such
  // file and is passed over without stopping the walk.
  Make("lists/extra.txt", "*.aif // and AIFF\n\n");
  // Without its own description s now takes over the patterns handed down: d.wav is reported and
  // e.mp3 is not.
  QFile::remove(Path("m/s/info.txt"));
  EXPECT_EQ(Walk(all, &info), (Names{"enter /m", "enter /m/s", "enter /m/t", "file /m/a.wav", "file /m/b.aif",
                                     "file /m/s/d.wav", "file /m/t/f.wav", "file /m/t/g.aif", "leave /m",
                                     "leave /m/s", "leave /m/t"}));

  // A section that begins with its exclusions still applies to its own folder; the description
  // file itself is reported when the pattern asks for it.
  Make("m/info.txt", "[Music]\n<->\n*.mp3\n");
  TFileSearchPattern withTag = Pattern(Path("m") + " <-> *.*");
  withTag.includeTagFile = true;
  // With exclusions only, every other name is included, so only c.mp3 drops out. The subfolders
  // are missing because the pattern has no "<!>".
  EXPECT_EQ(Walk(withTag, &info),
            (Names{"enter /m", "file /m/a.wav", "file /m/b.aif", "file /m/info.txt", "leave /m"}));
}

TEST_F(TFolderTraversalTest, DatesAndFolderListsSelectWhatIsWalked)
{
  for (char const* name : {"a/old.wav", "a/new.wav", "b/x.wav"})
    Make(name);
  QDateTime const old(QDate(2001, 1, 1), QTime(12, 0));
  ASSERT_TRUE(TFile::SetDateTime(Name("a/old.wav"), nullptr, &old, &old));
  TReports reports;
  reports.root = m_dir.path();
  // Called directly because Walk passes no time limit. The limit drops old.wav from 2001 but does
  // not hold back the folder events.
  TFile::TraverseFolder(Pattern(Path("a")), &Record, &reports, nullptr, nullptr,
                        TFileTime(TTime(2010, 1, 1, 0, 0, 0, -1)), nullptr, nullptr);
  EXPECT_EQ(reports.events, (Names{"enter /a", "file /a/new.wav", "leave /a"}));

  TFileNameList folders;
  // Added with b before a, so a walk that sorted the list instead of keeping its order would fail.
  folders.Append(new TFileName(Name("b")));
  folders.Append(new TFileName(Name("a")));
  reports.events.clear();
  TFile::TraverseDirectories(folders, &Record, &reports, nullptr, nullptr, TFileTime(), nullptr, nullptr);
  // The first three events come from b, whose single file allows just one order. Only the events
  // of a are sorted, since its two files may come either way round.
  std::sort(reports.events.begin() + 3, reports.events.end());
  EXPECT_EQ(reports.events, (Names{"enter /b", "file /b/x.wav", "leave /b", "enter /a", "file /a/new.wav",
                                   "file /a/old.wav", "leave /a"}));
}
