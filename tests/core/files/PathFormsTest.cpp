/*
 * Checks path arithmetic on TFileName: removing dot steps, completing names, converting between
 * relative and absolute, finding common folders, and testing or repairing the format. The work is
 * done on text, so the paths in the tables need not exist. Throughout, the first part of a full
 * name acts as its drive: "/Users" in "/Users/me", or server and share together in an smb name.
 * Many edge cases follow from that, since steps up stop at the drive.
 */
#include "core/files/TFileName.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string U8(TString<char16_t> const& s)
{
  return s.qString().toStdString();
}

std::string U8(QString const& s)
{
  return s.toStdString();
}

TFileName Name(char const* utf8)
{
  return TFileName(utf8);
}
} // namespace

TEST(PathForms, ActualizeRemovesDotsWithoutClimbingAboveTheDrive)
{
  // "/Users/../x" gives "/Users/x" because the step up cannot remove the drive. A drive on its own
  // gains a trailing separator, while a longer name loses it. In a relative name, surplus steps
  // are dropped: "a/../../b" becomes "b".
  struct Case
  {
    char const* name;
    char const* expected;
  } const cases[] = {
      {"/Users/me/./x/../f", "/Users/me/f"},
      {"/Users/../x", "/Users/x"},
      {"/Users/..", "/Users/"},
      {"/Users", "/Users/"},
      {"/Users/me/", "/Users/me"},
      {"/Users//me", "/Users/me"},
      {"a/./b/../c", "a/c"},
      {"a/../../b", "b"},
      {"/", "/"},
      {"", ""},
      {"smb:/srv/share/a/../b", "smb:/srv/share/b"},
      {"smb:/srv/share/../..", "smb:/srv/share/"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U8(Name(c.name).Actualize()), c.expected);
  }
  // A leading "./" stands for the current folder, so this name becomes absolute, whereas
  // "a/./b/../c" stays relative.
  EXPECT_EQ(U8(Name("./a").Actualize()), U8(QDir::currentPath()) + "/a");
}

TEST(PathForms, ImposeFullFileName)
{
  // Both folders depend on where the test runs, so they are asked for and not written into the
  // table.
  std::string const current = U8(QDir::currentPath());
  std::string const application = U8(TFileName::GetApplicationPath());
  // Surrounding quotes are removed, and a name that is already full ignores the folder. An empty
  // name yields the folder exactly as given, so "/f/./g" keeps its dot. The folder argument counts
  // for EDefGivenFolder alone, as the "/ignored" case shows.
  struct Case
  {
    char const* name;
    EDefPath kind;
    char16_t const* folder;
    std::string expected;
  } const cases[] = {
      {"\"rel/x\"", EDefGivenFolder, u"/base/", "/base/rel/x"},
      {"a/../b", EDefGivenFolder, u"/base", "/base/b"},
      {"/abs/./x", EDefGivenFolder, u"/base", "/abs/x"},
      // A drive left alone keeps its separator.
      {"x", EDefGivenFolder, nullptr, "/x/"},
      {"", EDefGivenFolder, u"/f/./g", "/f/./g"},
      {"", EDefCurrentFolder, nullptr, current},
      {"", EDefApplicationFolder, nullptr, application},
      {"x", EDefCurrentFolder, nullptr, current + "/x"},
      {"x/y", EDefApplicationFolder, u"/ignored", application + "/x/y"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U8(Name(c.name).ImposeFullFileName(c.kind, c.folder)), c.expected);
  }
}

TEST(PathForms, RelativeNames)
{
  // From "/Users/me/Music" to "/Users/me/Docs/x.wav" the common part is "/Users/me"; one base
  // folder remains, hence one "..", followed by "Docs/x.wav". Flag 2 puts "./" in front of a name
  // inside the base. Flag 4 returns the full name when there is no base or the drives differ;
  // without it, the first case loses its drive and the second gives an empty text. Case is ignored
  // when comparing.
  struct Case
  {
    char const* base;
    char const* name;
    int flags;
    char const* expected;
    TFileName::ERelative relation;
  } const cases[] = {
      {"/Users/me/Music", "/Users/me/Music/a/b.wav", 0, "a/b.wav", TFileName::ERelativeInside},
      {"/Users/me/Music", "/Users/me/Music/b.wav", 0, "b.wav", TFileName::ERelativeInside},
      {"/Users/me/Music", "/Users/me/Docs/x.wav", 0, "../Docs/x.wav", TFileName::ERelativeUpward},
      {"/Users/me/Music", "/Users/me", 0, "../../me", TFileName::ERelativeUpward},
      {"/Users/me/Music/", "/users/ME/music/a", 2, "./a", TFileName::ERelativeInside},
      {"/Users/me/", "/users/ME", 0, ".", TFileName::ERelativeInside},
      {"", "/Users/me/x/", 4, "/Users/me/x", TFileName::ERelativeNoBase},
      {"", "/Users/me/x", 0, "me/x", TFileName::ERelativeNoBase},
      {"/Users/me", "/Volumes/x", 0, "", TFileName::ERelativeOtherDrive},
      {"/Users/me", "/Volumes/x/", 4, "/Volumes/x", TFileName::ERelativeOtherDrive},
      {"smb:/srv/share/a", "smb:/srv/share/b/c", 0, "../b/c", TFileName::ERelativeUpward},
      {"x/a", "y/b", 0, "../../y/b", TFileName::ERelativeUpward},
      {"x/a", "x/a/b", 0, "b", TFileName::ERelativeInside},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(std::string(c.base) + " -> " + c.name);
    TFileName::ERelative relation = TFileName::ERelativeOtherDrive;
    EXPECT_EQ(U8(TFileName::GetRelativeFileName(Name(c.base), Name(c.name), c.flags, &relation)), c.expected);
    EXPECT_EQ(relation, c.relation);
  }
  // MakeRelativeTo changes the name in place and must leave m_value alone.
  TFileName name = Name("/Users/me/Docs/x.wav");
  name.m_value = 4;
  name.MakeRelativeTo(Name("/Users/me/Music"));
  EXPECT_EQ(U8(name), "../Docs/x.wav");
  EXPECT_EQ(name.m_value, 4);
}

TEST(PathForms, AbsoluteNames)
{
  // Steps up at the start of the name remove folders from the end of the base: "../Docs/x.wav"
  // drops Music. They stop at the drive, so "/Users" with "../../x" gives "/Users/x". A relative
  // base gains a leading separator, while an empty base leaves the name as it is.
  struct Case
  {
    char const* base;
    char const* name;
    char const* expected;
  } const cases[] = {
      {"/Users/me/Music", "../Docs/x.wav", "/Users/me/Docs/x.wav"},
      {"/Users/me", "/abs/x", "/abs/x"},
      {"/Users/me", "a/b", "/Users/me/a/b"},
      {"/Users/me/", "a//b/", "/Users/me/a/b"},
      {"/Users", "../../x", "/Users/x"},
      {"rel/base", "x", "/rel/base/x"},
      {"smb:/srv/share/d", "x", "smb:/srv/share/d/x"},
      // A step up after a piece of the name undoes that piece, not a folder of the base.
      {"/Users/me", "a/../b", "/Users/me/b"},
      {"/", "a", "/a"},
      {"", "a", "a"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(std::string(c.base) + " + " + c.name);
    EXPECT_EQ(U8(TFileName::GetAbsoluteFileName(Name(c.base), Name(c.name))), c.expected);
  }
  // A name that is already full comes back together with its m_value.
  TFileName absolute(u"/abs");
  absolute.m_value = 9;
  EXPECT_EQ(TFileName::GetAbsoluteFileName(Name("/b"), absolute).m_value, 9);
}

TEST(PathForms, CommonFolders)
{
  // The result takes the spelling of the name the method is called on. If just the drive is
  // shared, it ends in a separator; if the drives differ, it is empty.
  EXPECT_EQ(U8(Name("/Users/me/a/b").FindCommonPathWith(Name("/users/ME/a/c"))), "/Users/me/a");
  EXPECT_EQ(U8(Name("/Users/a").FindCommonPathWith(Name("/Users/b"))), "/Users/");
  EXPECT_EQ(U8(Name("/Users/x").FindCommonPathWith(Name("/Volumes/x"))), "");

  // Whole components are compared, so "/a/bc" is not inside "/a/b" although the text begins the
  // same. An equal name counts as inside, and trailing separators and case make no difference.
  struct Case
  {
    char const* name;
    char const* folder;
    bool expected;
  } const inside[] = {
      {"/a/b/c", "/a/b", true}, {"/a/bc", "/a/b", false}, {"/A/B/", "/a/b", true},
      {"/a", "/a/b", false},    {"/a/b", "/", true},      {"/a/b", "/a/b/", true},
  };
  for (Case const& c : inside)
  {
    SCOPED_TRACE(std::string(c.name) + " in " + c.folder);
    EXPECT_EQ(Name(c.name).IsEqualOrInSubFolderOf(Name(c.folder)), c.expected);
  }

  // The old content shows that the result is overwritten in each case. When one name lies inside
  // the other, the outer one is returned in its own spelling, "/A/B" here; on failure the result
  // is emptied.
  TFileName common(u"stale");
  EXPECT_TRUE(Name("/a/b/c").ExistCommonPathWith(Name("/A/B"), &common));
  EXPECT_EQ(U8(common), "/A/B");
  EXPECT_TRUE(Name("/a").ExistCommonPathWith(Name("/a/b/c"), &common));
  EXPECT_EQ(U8(common), "/a");
  EXPECT_FALSE(Name("/x").ExistCommonPathWith(Name("/y"), &common));
  EXPECT_EQ(U8(common), "");
}

TEST(PathForms, FormatChecks)
{
  // The flag decides about the bare "/" alone. A component may not be empty, contain ":" or end in
  // a dot or blank, and an smb name needs a share after the server. One trailing separator is
  // accepted, two are not.
  struct Case
  {
    char const* name;
    bool rootIsGood;
    bool expected;
  } const cases[] = {
      {"/", true, true},
      {"/", false, false},
      {"/a//b", true, false},
      {"/a/b.", true, false},
      {"/a/..", true, false},
      {"/a/.", true, false},
      {"smb:/server", true, false},
      {"smb:/server/share", true, true},
      {"/a/b/", true, true},
      {"a b/c", true, true},
      {"", true, false},
      {"/a:b", true, false},
      {"/a/b ", true, false},
      {"smb:/", true, false},
      {"/a//", true, false},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Name(c.name).HasGoodFormat(c.rootIsGood), c.expected);
  }
  EXPECT_TRUE(TFileName::HasGoodElementFormat(TString<char16_t>(u"a b.c")));
  EXPECT_FALSE(TFileName::HasGoodElementFormat(TString<char16_t>(u"")));
  EXPECT_FALSE(TFileName::HasGoodElementFormat(TString<char16_t>(u"a.")));
  EXPECT_FALSE(TFileName::HasGoodElementFormat(TString<char16_t>(u"a:b")));
}

TEST(PathForms, CleaningOfComponents)
{
  // Separators and colons are replaced, or removed if the replacement is 0, and dots and blanks at
  // the end are cut: "a:b/c. " becomes "a-b-c". Trimming also removes leading blanks; without it,
  // tabs stay. If nothing remains, nonEmpty supplies "X"; otherwise the result is false.
  struct Case
  {
    char const* component;
    bool trim;
    bool nonEmpty;
    char replacement;
    char const* expected;
    bool result;
  } const cases[] = {
      {"a:b/c. ", false, false, '-', "a-b-c", true},
      {"", false, true, '-', "X", true},
      {"", false, false, '-', "", false},
      {"..", false, true, '-', "X", true},
      {" . ", false, false, '-', "", false},
      {"  a  ", true, false, '-', "a", true},
      {"\ta\t", false, false, '-', "\ta\t", true},
      {"a/b", false, false, 0, "ab", true},
      {"a:b", false, false, '_', "a_b", true},
      // A separator as the replacement cannot clean: the component is marked with a leading "-".
      {"a:b", false, false, ':', "-a:b", true},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.component);
    TString<char16_t> component(c.component);
    EXPECT_EQ(TFileName::ImposeGoodElementFormat(component, c.trim, c.nonEmpty, c.replacement), c.result);
    EXPECT_EQ(U8(component), c.expected);
  }
  // The QString and UTF-8 overloads follow the same rules, and the two-byte letter must come
  // through whole.
  QString q = QString::fromUtf8("caf\xC3\xA9:x.");
  EXPECT_TRUE(TFileName::ImposeGoodElementFormat(q, false, false, '-'));
  EXPECT_EQ(q, QString::fromUtf8("caf\xC3\xA9-x"));
  TString<char> utf8("caf\xC3\xA9/x");
  EXPECT_TRUE(TFileName::ImposeGoodElementFormat(utf8, false, false, '-'));
  EXPECT_STREQ(utf8.c_str(), "caf\xC3\xA9-x");
  // This variant returns the cleaned text and does not change its argument.
  EXPECT_EQ(TFileName::MakeGoodElementFormat(TString<char16_t>(u" a:b "), true, true, '-'),
            QStringLiteral("a-b"));
}

TEST(PathForms, CleaningOfNames)
{
  // Each component is cleaned by itself, while the separators and the colon of "smb:" stay. A ".."
  // is not followed as a step up; it is emptied and becomes "X".
  struct Case
  {
    char const* name;
    char const* expected;
  } const cases[] = {
      {"/Users/a:b/c./..", "/Users/a-b/c/X"},
      {"rel/x /y", "rel/x/y"},
      {"/", "/"},
      {"smb:/srv/share/a:b", "smb:/srv/share/a-b"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U8(Name(c.name).ImposeGoodFormat(true)), c.expected);
  }
  // Separators at both ends are dropped, so the result is relative.
  EXPECT_EQ(U8(TFileName::EnforceGoodRelativeFormat(QStringLiteral("/a:b/c./"))), "a-b/c");

  TString<char16_t> drive(u" C: ");
  EXPECT_TRUE(TFileName::ImposeGoodDriveFormat(drive));
  EXPECT_EQ(U8(drive), "C:");
  // Two parts without a prefix are taken as server and share and gain "smb:/". Three parts are no
  // drive, so the call fails and empties the text.
  drive = TString<char16_t>(u"srv/share");
  EXPECT_TRUE(TFileName::ImposeGoodDriveFormat(drive));
  EXPECT_EQ(U8(drive), "smb:/srv/share");
  drive = TString<char16_t>(u"a/b/c");
  EXPECT_FALSE(TFileName::ImposeGoodDriveFormat(drive));
  EXPECT_EQ(U8(drive), "");
}

TEST(PathForms, LongFileNames)
{
  // A component is short with up to eight characters before the dot and three after it: "abcdefgh"
  // passes, "abcdefghi" and "x.wavx" do not. A blank, or a dot in a folder as in "/a.b/c.d", also
  // makes the name long.
  struct Case
  {
    char const* name;
    bool expected;
  } const cases[] = {
      {"", false},         {"/abc/def.txt", false}, {"/abcdefgh/x.wav", false}, {"/abcdefghi/x", true},
      {"/a/x.wavx", true}, {"/a b/x", true},        {"/a.b/c.d", true},         {"/a/b.wav", false},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Name(c.name).IsLongFileName(), c.expected);
  }
}
