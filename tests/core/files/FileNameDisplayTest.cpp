/*
 * Checks how file names are turned into text for display and into related forms: shortened names,
 * titles followed by folders, debug output, suffixes, URLs and library names, and also how titles
 * are ordered. Most tests loop over a table of cases, and SCOPED_TRACE adds the input to a failure
 * message, since the line number alone would not tell which case failed. The small helpers convert
 * between names and UTF-8 strings, which keeps the tables in plain literals.
 */
#include "core/files/FileNameDisplay.h"

#include <QDebug>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string U8(TString<char16_t> const& s)
{
  return s.qString().toStdString();
}

TFileName Name(char const* utf8)
{
  return TFileName(utf8);
}

// Reduces a comparison result to -1, 0 or 1, so the tables depend on its direction and not on its
// size.
int Sign(int v)
{
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}
} // namespace

TEST(FileNameDisplay, ElidedTextKeepsBothEnds)
{
  // The limit counts kept characters without the dots: 60 characters stay whole, while 61 become
  // 30 + "..." + 30, which is 63 long.
  std::string const sixty(60, 'a');
  EXPECT_EQ(U8(Name(sixty.c_str()).ElidedText(60)), sixty);
  std::string const long61 = std::string(30, 'a') + "M" + std::string(30, 'z');
  EXPECT_EQ(U8(Name(long61.c_str()).ElidedText(60)), std::string(30, 'a') + "..." + std::string(30, 'z'));
  TFileName valued(u"/abcdef");
  // Shortening keeps m_value. With a limit of 4, "/abcdef" keeps two characters at each end; a
  // negative limit leaves just the dots.
  valued.m_value = 3;
  EXPECT_EQ(valued.ElidedText(4).m_value, 3);
  EXPECT_EQ(U8(valued.ElidedText(4)), "/a...ef");
  EXPECT_EQ(U8(valued.ElidedText(-1)), "...");
}

TEST(FileNameDisplay, TitleThenFolder)
{
  // The folder has 1 + 40 + 1 + 40 = 82 characters, so it is cut to 30 at each end, while the
  // title stays whole.
  std::string const longFolder = "/" + std::string(40, 'f') + "/" + std::string(40, 'g');
  std::string const longName = longFolder + "/take.wav";
  // The tab replaces the blank after the title, and the marker adds "*" before the folder. Names
  // joined by "|" give all their titles but just the folder of the first, which is empty for
  // "x.wav|y.wav". A name without a title, or with an empty last part, comes back unchanged.
  struct Case
  {
    std::string name;
    BIncludeExtension include;
    bool tab;
    bool marker;
    std::string expected;
  } const cases[] = {
      {"/Users/me/Music/take.wav", BWithExtension, false, false, "take.wav (/Users/me/Music)"},
      {"/Users/me/Music/take.wav", BWithoutExtension, true, true, "take\t* (/Users/me/Music)"},
      {"/Users/me/Music/take.wav", BWithExtension, false, true, "take.wav * (/Users/me/Music)"},
      {"take.wav", BWithExtension, false, false, "take.wav"},
      {"/Users/me/", BWithExtension, false, false, "/Users/me/"},
      {"/a/x.wav | /b/y.wav", BWithExtension, false, false, "x.wav | y.wav (/a)"},
      {"x.wav|y.wav", BWithoutExtension, false, false, "x | y ()"},
      {"/a/x.wav|", BWithExtension, false, false, "/a/x.wav|"},
      {longName, BWithExtension, false, false,
       "take.wav (" + longFolder.substr(0, 30) + "..." + longFolder.substr(longFolder.size() - 30) + ")"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Name(c.name.c_str()).GetAsTitleExThenPath(nullptr, c.include, c.tab, c.marker).toStdString(),
              c.expected);
  }

  // When a folder pointer is passed, the folder goes there and the text is the title alone,
  // without the marker. A name without a folder does not write to the string, so a caller who
  // reuses it still sees the old value.
  QString folder = QStringLiteral("untouched");
  EXPECT_EQ(Name("take.wav").GetAsTitleExThenPath(&folder, BWithExtension, false, true),
            QStringLiteral("take.wav"));
  EXPECT_EQ(folder, QStringLiteral("untouched"));
  EXPECT_EQ(Name("/a/b/take.wav").GetAsTitleExThenPath(&folder, BWithExtension, false, true),
            QStringLiteral("take.wav"));
  EXPECT_EQ(folder, QStringLiteral("/a/b"));

  EXPECT_EQ(Name("/a/x.wav").GetTitleExQ(), QStringLiteral("x.wav"));
  EXPECT_EQ(Name("/a/x.wav|/b/y.wav").GetTitleExQ(), QStringLiteral("x.wav | y.wav"));
}

TEST(FileNameDisplay, DebugStreamWritesNoTrailingBlank)
{
  QString text;
  // The temporary QDebug is destroyed at the end of this statement, which completes the text
  // before it is compared. The blanks after "z" and 1 come from QDebug's automatic spacing; a file
  // name adds none.
  QDebug(&text) << Name("/a/x.wav") << "z" << Name("/a/b/") << 1;
  EXPECT_EQ(text, QStringLiteral("x.wav (/a)z /a/b/1 "));
}

TEST(FileNameDisplay, Suffix)
{
  // A suffix that is already there is not added again, and case does not matter: "take_X.wav" with
  // "_x" stays as it is. The dot in "/d.x/take" belongs to the folder, so the suffix goes to the
  // very end.
  struct Case
  {
    char const* name;
    char const* suffix;
    bool beforeExtension;
    char const* expected;
  } const cases[] = {
      {"take.wav", "_2", true, "take_2.wav"},   {"take_2.wav", "_2", true, "take_2.wav"},
      {"take.wav", "_2", false, "take.wav_2"},  {"take_X.wav", "_x", true, "take_X.wav"},
      {"/d.x/take", "_2", true, "/d.x/take_2"}, {"take.wav", "", true, "take.wav"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // SetSuffix changes the name it is called on, so each overload gets a fresh one.
    EXPECT_EQ(U8(Name(c.name).SetSuffix(TString<char16_t>(c.suffix), c.beforeExtension)), c.expected);
    EXPECT_EQ(U8(Name(c.name).SetSuffix(QString::fromUtf8(c.suffix), c.beforeExtension)), c.expected);
  }
  TFileName twice = Name("take.wav");
  twice.SetSuffix(QStringLiteral("_2"), true).SetSuffix(QStringLiteral("_2"), true);
  EXPECT_EQ(U8(twice), "take_2.wav");
}

TEST(FileNameDisplay, UrlAndPortableForms)
{
  TFileName const fromUrl(QUrl::fromLocalFile(QString::fromUtf8("/a b/c\xC3\xA9")));
  EXPECT_EQ(fromUrl.qString(), QString::fromUtf8("/a b/c\xC3\xA9"));
  EXPECT_EQ(fromUrl.m_value, 0);
  // The readable form keeps the blank; the encoded form turns it into %20.
  EXPECT_EQ(Name("/a b/c").ToUrl().toString(), QStringLiteral("file:///a b/c"));
  EXPECT_EQ(Name("/a b/c").ToUrl().toEncoded(), QByteArray("file:///a%20b/c"));
  EXPECT_EQ(Name("/a/b").qStringPort(), QStringLiteral("/a/b"));
}

TEST(FileNameDisplay, SmartOrderOfTitles)
{
  // Runs of digits compare by value, so 2 comes before 10, and in "a10b3" the second run decides
  // because the first is equal. Folders and case do not count. The 17-digit number is beyond a
  // 32-bit int and must still rank above 2. "007" and "7" have the same value, yet they do not
  // compare as equal.
  struct Case
  {
    char const* a;
    char const* b;
    int sign;
  } const cases[] = {
      {"Take 2", "Take 10", -1},
      {"2 Intro", "10 Intro", -1},
      {"take 2", "TAKE 2", 0},
      {"/x/b.wav", "/y/a.wav", 1},
      {"/x/Take 2.wav", "/y/Take 10.aif", -1},
      {"a10b3", "a10b20", -1},
      {"12345678901234567", "2", 1},
      {"007", "7", -1},
      {"abc", "abd", -1},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(Sign(TFileName::SmartCompareFileTitles(Name(c.a), Name(c.b), TFileName::ESmartCompareDefault)),
              c.sign);
  }
  EXPECT_LT(TFileName::SmartCompareFileTitles(QStringLiteral("Take 2"), QStringLiteral("Take 10"),
                                              TFileName::ESmartCompareDefault),
            0);
  EXPECT_EQ(TFileName::SmartCompareFileTitles(QStringLiteral("Take 2"), QStringLiteral("take 2"),
                                              TFileName::ESmartCompareDefault),
            0);
}

TEST(FileNameDisplay, LibraryNames)
{
  EXPECT_STREQ(SystemLibraryRelPath("Flac").c_str(), "System/Flac");
  // A known library ending is replaced, while an unknown one such as ".b" is kept and ".so" added.
  // The debug mark goes before the ending: "x.dll" becomes "x_d.so".
  struct Case
  {
    char const* name;
    BDebugVersion debug;
    BPrependLibFolder folder;
    char const* expected;
  } const cases[] = {
      {"System/Ogg", BReleaseVersion, BNoLibFolder, "System/Ogg.so"},
      {"x.dll", BDebugVersionYes, BNoLibFolder, "x_d.so"},
      {"x.dylib", BReleaseVersion, BWithLibFolder, "lib64/x.so"},
      {"x.so", BReleaseVersion, BNoLibFolder, "x.so"},
      {"a.b", BReleaseVersion, BNoLibFolder, "a.b.so"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U8(OsLibraryFileName(c.name, c.debug, c.folder)), c.expected);
  }
  // With true the result is a wildcard pattern, with false the bare ending without a dot.
  EXPECT_STREQ(OsLibraryExtA(true).c_str(), "*.so");
  EXPECT_STREQ(OsLibraryExtA(false).c_str(), "so");
  EXPECT_EQ(U8(OsLibraryExt(true)), "*.so");
  EXPECT_EQ(U8(GetProgramFilesPath(false)), "/Applications");
}
