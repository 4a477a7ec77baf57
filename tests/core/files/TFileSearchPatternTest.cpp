/*
 * Checks how a one-line search text is split into folder, flags, date and name lists, how such
 * patterns are copied and merged, and how names match wildcards. The fixture gives each test its
 * own temporary folder, which Parse passes as the default folder, so relative names resolve below
 * it and files made there decide between a single file and a folder. Results are turned into
 * std::string before they are compared, so a failure prints readable text. Later tests split a
 * text at bars, and build a text from its parts and parse it back.
 */
#include "core/files/TFileSearchPattern.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace
{
std::string U8(TString<char16_t> const& s)
{
  return s.qString().toStdString();
}

// Keeps the order of the list, so the comparisons also check the order in which the patterns were
// collected.
std::vector<std::string> U8(TVector<TString<char16_t>> const& v)
{
  std::vector<std::string> out;
  for (TString<char16_t> const& s : v)
    out.push_back(U8(s));
  return out;
}

// Callers use c_str() of the returned temporary, which is valid only until the end of the full
// expression; do not store that pointer.
TString<char16_t> W(std::string const& utf8)
{
  return TString<char16_t>(utf8.c_str());
}

using Strings = std::vector<std::string>;

class TFileSearchPatternTest : public ::testing::Test
{
protected:
  // A fatal failure here keeps the test body from running, so no test builds paths on a folder
  // that could not be made.
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  std::string Root() const { return m_dir.path().toStdString(); }
  // The file is closed when the function returns, so a pattern parsed afterwards finds it on disk.
  // EXPECT is used because ASSERT cannot return from a function with a result.
  std::string MakeFile(char const* title)
  {
    std::string const path = Root() + "/" + title;
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    return path;
  }
  TFileSearchPattern Parse(std::string const& text) const
  {
    return TFileSearchPattern(W(text).c_str(), W(Root()).c_str());
  }

  QTemporaryDir m_dir;
};
} // namespace

TEST_F(TFileSearchPatternTest, ParsesFolderFlagsAndThePatternLists)
{
  struct Case
  {
    std::string text;
    std::string folder; // below the root
    bool recursive;
    Strings include;
    Strings exclude;
    Strings excludeFolders;
  };
  // In the first text "<!>" sets recursive, Music is the path, names before "<->" are included,
  // names after it are excluded, and ">Backup<" goes to the excluded folders. In the second the
  // last path part holds a wildcard, so it is cut off as the first name pattern and "/Music" is
  // left.
  std::vector<Case> const cases = {
      {"<!> Music *.wav *.aif <-> *_old.wav >Backup<",
       "/Music",
       true,
       {"*.wav", "*.aif"},
       {"*_old.wav"},
       {"Backup"}},
      {"Music/*.mp3", "/Music", false, {"*.mp3"}, {}, {}},
      {"Music/take?.wav other", "/Music", false, {"take?.wav", "other"}, {}, {}},
      // Only exclusions: every name is included.
      {"Music <-> *.tmp", "/Music", false, {"*.*"}, {"*.tmp"}, {}},
      // A second switch is no pattern; ">" and "<" alone add nothing.
      {"Music <-> a <-> >< >>x<< b", "/Music", false, {"*.*"}, {"a", "b"}, {"x"}},
      // Quotes keep blanks inside a token and are removed.
      {"\"My Music\" \"*.w v\"", "/My Music", false, {"*.w v"}, {}, {}},
      // Blanks and tabs separate tokens.
      {"Music\t*.wav   *.aif", "/Music", false, {"*.wav", "*.aif"}, {}, {}},
      // A date token after "<!>" is the path; one further on is a name pattern.
      {"<!> <date=1/2/2020> x", "/<date=1/2/2020>", true, {"x"}, {}, {}},
      {"Music <date=1/2/2020>", "/Music", false, {"<date=1/2/2020>"}, {}, {}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.text);
    TFileSearchPattern const p = Parse(c.text);
    EXPECT_EQ(U8(p.folder), Root() + c.folder);
    EXPECT_EQ(p.recursive, c.recursive);
    EXPECT_FALSE(p.singleFile);
    // No text in the table changes this flag; callers set it on the parsed pattern.
    EXPECT_TRUE(p.includeTagFile);
    EXPECT_EQ(U8(p.includePatterns), c.include);
    EXPECT_EQ(U8(p.excludePatterns), c.exclude);
    EXPECT_EQ(U8(p.excludeFolderPatterns), c.excludeFolders);
  }
}

TEST_F(TFileSearchPatternTest, EmptyTextOrOnlyFlagsGivesNoFolderAndNoPattern)
{
  // None of these texts names a path. The folder must then stay empty instead of becoming the
  // default folder, and the "*.*" that a bare folder gets is not added.
  for (char const* text : {"", "   ", "<date=1/2/2020>", "<!>", "<date=1/2/2020> <!>"})
  {
    SCOPED_TRACE(text);
    TFileSearchPattern const p = Parse(text);
    EXPECT_TRUE(p.folder.IsEmpty());
    EXPECT_EQ(p.includePatterns.GetCount(), 0);
  }
  TFileSearchPattern const null(nullptr, nullptr);
  EXPECT_TRUE(null.folder.IsEmpty());
  EXPECT_EQ(null.includePatterns.GetCount(), 0);
}

TEST_F(TFileSearchPatternTest, DateTokenSetsTheStartOfThatLocalDayOnlyWithThreeNumbers)
{
  // The token is day/month/year, so 5/3/2021 is 5 March at midnight. It may stand before "<!>",
  // and the path still follows.
  TFileSearchPattern const dated = Parse("<date=5/3/2021> <!> Music");
  EXPECT_TRUE(dated.recursive);
  EXPECT_EQ(U8(dated.folder), Root() + "/Music");
  EXPECT_EQ(dated.newerThan.Get64(), TFileTime(TTime(2021, 3, 5, 0, 0, 0, -1)).Get64());
  EXPECT_NE(dated.newerThan.Get64(), 0u);

  // Two, four or no numbers leave newerThan at 0, but the token is still used up: Music after it
  // is the folder.
  for (char const* text : {"<date=5/3> Music", "<date=1/2/3/4> Music", "<date=> Music"})
  {
    SCOPED_TRACE(text);
    TFileSearchPattern const p = Parse(text);
    EXPECT_EQ(p.newerThan.Get64(), 0u);
    EXPECT_EQ(U8(p.folder), Root() + "/Music");
  }
}

TEST_F(TFileSearchPatternTest, ExistingFileGivesSingleFilePatternAndIgnoresTheRest)
{
  // The file has to exist before the parse, because the parser looks at the disk to tell a file
  // from a folder.
  std::string const file = MakeFile("take.wav");
  TFileSearchPattern const p = Parse("<!> take.wav *.aif <-> *.tmp");
  EXPECT_TRUE(p.singleFile);
  EXPECT_TRUE(p.recursive);
  // For a single file this field holds the full path of the file, not that of its folder.
  EXPECT_EQ(U8(p.folder), file);
  EXPECT_EQ(p.includePatterns.GetCount(), 0);
  EXPECT_EQ(p.excludePatterns.GetCount(), 0);

  // A folder or a missing name is taken as a folder.
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub"));
  for (char const* text : {"sub", "missing.wav"})
  {
    SCOPED_TRACE(text);
    TFileSearchPattern const folder = Parse(text);
    EXPECT_FALSE(folder.singleFile);
    EXPECT_EQ(U8(folder.includePatterns), Strings{"*.*"});
  }
}

TEST_F(TFileSearchPatternTest, RelativePathsResolveAgainstTheCurrentFolderWithoutDefault)
{
  TFileSearchPattern const p(u"Music/*.wav", nullptr);
  EXPECT_EQ(U8(p.folder), QDir::currentPath().toStdString() + "/Music");
  // An absolute path ignores the default folder, and ".." is resolved in the text alone, as
  // neither a nor b exists.
  TFileSearchPattern const absolute(W(Root() + "/a/../b").c_str(), u"/elsewhere");
  EXPECT_EQ(U8(absolute.folder), Root() + "/b");
}

TEST_F(TFileSearchPatternTest, CopiesMergeAndFolderCopies)
{
  TFileSearchPattern a = Parse("<!> A *.wav <-> x >B<");
  TFileSearchPattern const b = Parse("C *.aif <-> y >D<");
  TFileName sub(W(Root() + "/A/sub"));
  // A value other than the default shows that the name is taken over whole, not just its text.
  sub.m_value = 42;
  TFileSearchPattern const forSub(a, sub);
  EXPECT_EQ(U8(forSub.folder), Root() + "/A/sub");
  EXPECT_EQ(forSub.folder.m_value, 42);
  EXPECT_TRUE(forSub.recursive);
  EXPECT_EQ(U8(forSub.includePatterns), Strings{"*.wav"});

  // The lists are appended in order, while folder and recursive stay those of a, although b is not
  // recursive.
  a.MergeWith(b);
  EXPECT_EQ(U8(a.folder), Root() + "/A");
  EXPECT_TRUE(a.recursive);
  EXPECT_EQ(U8(a.includePatterns), (Strings{"*.wav", "*.aif"}));
  EXPECT_EQ(U8(a.excludePatterns), (Strings{"x", "y"}));
  EXPECT_EQ(U8(a.excludeFolderPatterns), (Strings{"B", "D"}));

  // Merging with itself doubles the list once: a loop that ran to the growing end of the list
  // would never finish.
  a.MergeWith(a);
  EXPECT_EQ(U8(a.includePatterns), (Strings{"*.wav", "*.aif", "*.wav", "*.aif"}));

  TFileSearchPattern c;
  c = b;
  // Self-assignment must not clear the lists before they are copied.
  c = c;
  EXPECT_EQ(U8(c.folder), Root() + "/C");
  EXPECT_EQ(U8(c.excludeFolderPatterns), Strings{"D"});
}

TEST_F(TFileSearchPatternTest, MultiPatternSplitsAtBarsAndDropsEmptyPieces)
{
  // The bars give five pieces, of which the second is blank and the fourth empty, so three
  // patterns are left.
  std::string const text = " A *.wav | | <!> B  ||C/*.aif ";
  TMultiFileSearchPattern multi(W(text).c_str(), W(Root()).c_str());
  ASSERT_EQ(multi.GetCount(), 3);
  EXPECT_EQ(U8(multi[0].folder), Root() + "/A");
  EXPECT_TRUE(multi[1].recursive);
  EXPECT_EQ(U8(multi[1].folder), Root() + "/B");
  EXPECT_EQ(U8(multi[2].includePatterns), Strings{"*.aif"});

  multi.ForceIncludeTagFile(false);
  for (TFileSearchPattern const& p : multi)
    EXPECT_FALSE(p.includeTagFile);
  TMultiFileSearchPattern const copy(multi);
  ASSERT_EQ(copy.GetCount(), 3);
  EXPECT_FALSE(copy[2].includeTagFile);

  EXPECT_EQ(TMultiFileSearchPattern(u"a||b", u"/x").GetCount(), 2);
  EXPECT_EQ(TMultiFileSearchPattern(nullptr, nullptr).GetCount(), 0);
}

TEST_F(TFileSearchPatternTest, BuiltTextParsesBackToTheSameFolderFlagsAndDay)
{
  TFileName const folder(W(Root() + "/My Music"));
  // The time of day is there to be lost: only the day is written, so the text parses back to
  // midnight.
  TTime const when(2022, 11, 7, 15, 30, 12, -1);
  TString<char16_t> const text = BuildFileSearchPatternAsString(folder, true, u"*.wav", u"*.*", when);
  EXPECT_EQ(U8(text), "<date=7/11/2022> <!> \"" + Root() + "/My Music\" *.wav <-> *.*");

  TFileSearchPattern const back(text.c_str(), nullptr);
  EXPECT_EQ(U8(back.folder), Root() + "/My Music");
  EXPECT_TRUE(back.recursive);
  EXPECT_EQ(back.newerThan.Get64(), TFileTime(TTime(2022, 11, 7, 0, 0, 0, -1)).Get64());
  EXPECT_EQ(U8(back.includePatterns), Strings{"*.wav"});
  EXPECT_EQ(U8(back.excludePatterns), Strings{"*.*"});

  TTime none(2000, 1, 1, 0, 0, 0, -1);
  // A time of 0 means no date, so no date token is written.
  none.m_time = 0;
  EXPECT_EQ(U8(BuildFileSearchPatternAsString(folder, false, nullptr, nullptr, none)),
            "\"" + Root() + "/My Music\"");
  // An empty folder still gets its quotes, which keep the place of the path in the text.
  EXPECT_EQ(U8(BuildFileSearchPatternAsString(TFileName(), false, nullptr, u"*.*", none)), "\"\" <-> *.*");
  EXPECT_EQ(U8(BuildFileSearchPatternAsString(TFileName(u"/f"), false, u"a ", u"b", none)), "\"/f\" a <-> b");
}

TEST(MatchFileName, WildcardsIgnoreCaseAndStarDotStarMatchesEverything)
{
  struct Case
  {
    char16_t const* pattern;
    char16_t const* name;
    bool match;
  };
  // "*.*" also matches names without a dot and the empty name. "?" needs exactly one character, so
  // take.wav fails, and a pattern without wildcards must cover the whole name, so Backup does not
  // match Backups.
  Case const cases[] = {
      {u"*.*", u"README", true},          {u"*", u"README", true},
      {u"*.WAV", u"a.wav", true},         {u"*.wav", u"a.aif", false},
      {u"take?.wav", u"take1.wav", true}, {u"take?.wav", u"take.wav", false},
      {u"*_old*", u"x_OLD.wav", true},    {u"Backup", u"backup", true},
      {u"Backup", u"Backups", false},     {u"*.*", u"", true},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(QString::fromUtf16(c.pattern).toStdString() + " / " +
                 QString::fromUtf16(c.name).toStdString());
    EXPECT_EQ(MatchFileName(c.pattern, c.name), c.match);
  }
}
