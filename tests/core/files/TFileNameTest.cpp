/*
 * Pins down the text rules for names that are joined, split, edited, compared, hashed and
 * streamed, mostly with names that need not exist on disk. Many tests run a table of inputs
 * through one or two calls and turn the result into UTF-8 with U8, while SCOPED_TRACE tells which
 * row failed. The expected texts assume the forward slash as the only path separator. Some tests
 * touch state of the whole process: the folder callbacks, the current directory and a key that is
 * computed once. The first two are put back at the end of the test, and the key depends on which
 * call comes first.
 */
#include "core/files/TFileName.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TFlexHashMap.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TVector.h"
#include "core/text/TextSplitting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Goes through QString to turn UTF-16 into UTF-8, so that gtest can compare with plain literals
// and print a mismatch as readable text.
std::string U8(TString<char16_t> const& s)
{
  return s.qString().toStdString();
}

// Takes UTF-8, which is why the names with an accent below are spelt with byte escapes.
TFileName Name(char const* utf8)
{
  return TFileName(utf8);
}
} // namespace

// The join drops at most one separator on each side of the seam and then puts one in. So "a/" and
// "/b" give "a/b", while "a" and "//b" lose one of the two leading separators and give "a//b". An
// empty part adds no separator: "" with "/b" is "b", and "a" with "" is "a".
TEST(TFileName, JoinPutsExactlyOneSeparatorBetweenFolderAndName)
{
  struct Case
  {
    char const* folder;
    char const* name;
    char const* expected;
  } const cases[] = {
      {"a", "b", "a/b"},  {"a/", "/b", "a/b"}, {"", "/b", "b"}, {"a", "//b", "a//b"},
      {"a", "", "a"},     {"/", "x", "/x"},    {"", "", ""},    {"/Users/me/", "f.wav", "/Users/me/f.wav"},
      {"a/", "b", "a/b"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
    // Three ways to join, from UTF-8, from UTF-16 through Append and from a QString, must agree on
    // every row.
    EXPECT_EQ(U8(TFileName(Name(c.folder), c.name)), c.expected);
    EXPECT_EQ(U8(TFileName(Name(c.folder)).Append(TString<char16_t>(c.name).c_str())), c.expected);
    EXPECT_EQ(U8(TFileName(Name(c.folder), QString::fromUtf8(c.name))), c.expected);
  }
  EXPECT_EQ(U8(TFileName(Name("a"), QStringLiteral("b"), QStringLiteral("/c/"), QStringLiteral("d"))),
            "a/b/c/d");
}

// The number in m_value travels beside the text. Copies, clones and names built from a folder
// object take it over; a name made from plain text starts at 0.
TEST(TFileName, AttachedValueIsKeptOnlyByCopiesAndFolderForms)
{
  TFileName folder(u"/a");
  folder.m_value = 7;
  EXPECT_EQ(TFileName(folder).m_value, 7);
  EXPECT_EQ(TFileName(folder, u"b").m_value, 7);
  std::unique_ptr<TObject> clone(folder.CreateClone(nullptr));
  EXPECT_EQ(static_cast<TFileName&>(*clone).m_value, 7);
  EXPECT_EQ(TFileName(folder.qString()).m_value, 0);
  TFileName assigned = folder;
  // Assigning text replaces the whole state, so the 7 copied on the line before must not survive.
  assigned = QStringLiteral("/x");
  EXPECT_EQ(assigned.m_value, 0);
}

// The title starts after the last separator and the extension after the last dot of the title. So
// "/x/.hidden" has an empty title and the extension "hidden", and the dot in "/my.folder/file"
// does not count. When the title is asked for with its extension, the extension output comes back
// empty.
TEST(TFileName, TitleAndExtensionSplit)
{
  struct Case
  {
    char const* name;
    BIncludeExtension include;
    char const* title;
    char const* extension;
  } const cases[] = {
      {"a.b.c", BWithoutExtension, "a.b", "c"},
      {"/x/a.b.c", BWithoutExtension, "a.b", "c"},
      {"/x/.hidden", BWithoutExtension, "", "hidden"},
      {"/x/folder/", BWithoutExtension, "", ""},
      {"/x/file.", BWithoutExtension, "file", ""},
      {"a.b.c", BWithExtension, "a.b.c", ""},
      {"/my.folder/file", BWithoutExtension, "file", ""},
      {"", BWithoutExtension, "", ""},
      {"take", BWithExtension, "take", ""},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Starts with other text to show that GetTitle overwrites the output even when there is no
    // extension to report.
    TString<char16_t> extension(u"stale");
    EXPECT_EQ(U8(Name(c.name).GetTitle(c.include, &extension)), c.title);
    EXPECT_EQ(U8(extension), c.extension);
  }
  // The extension is cut off only when it is the one passed in; another one, or an empty one,
  // leaves "a.wav" whole.
  EXPECT_EQ(Name("/x/a.wav").GetTitleWithoutExtension(TString<char16_t>(u"wav")), QStringLiteral("a"));
  EXPECT_EQ(Name("/x/a.wav").GetTitleWithoutExtension(TString<char16_t>(u"mp3")), QStringLiteral("a.wav"));
  EXPECT_EQ(Name("/x/a.wav").GetTitleWithoutExtension(TString<char16_t>()), QStringLiteral("a.wav"));
}

// The extension argument is a list split at bars, compared without case; blanks around an entry
// and empty entries do no harm, as "wav| aif ||" shows. A null list accepts "/x/file". An empty
// one accepts a name without an extension or with just a final dot, but here a dot in a folder
// name makes it fail, as in "/my.folder/file".
TEST(TFileName, HasExtensionAndHasTitle)
{
  struct Case
  {
    char const* name;
    char const* extension;
    bool expected;
  } const cases[] = {
      {"/x/file", "", true},       {"/x/file.", "", true},     {"/my.folder/file", "", false},
      {"/x/file", nullptr, true},  {"x.WAV", "wav|aif", true}, {"xwav", "wav", false},
      {"x.wav", "WAV", true},      {"wav", "wav", false},      {"x.aif", "wav| aif ||", true},
      {"x.mp3", "wav|aif", false}, {"x", "wav|aif", false},    {"/a.wav/x", "wav|aif", false},
  };
  for (Case const& c : cases)
  {
    // A null pointer must not be added to a std::string, so the trace shows a word for that row.
    SCOPED_TRACE(std::string(c.name) + " / " + (c.extension ? c.extension : "null"));
    EXPECT_EQ(Name(c.name).HasExtension(c.extension), c.expected);
  }
  // The whole last component is compared without case. "ba.wav" is there to rule out a mere
  // comparison of endings.
  EXPECT_TRUE(Name("/x/a.wav").HasTitle(u"A.WAV"));
  EXPECT_TRUE(Name("a.wav").HasTitle(u"a.wav"));
  EXPECT_FALSE(Name("/x/ba.wav").HasTitle(u"a.wav"));
}

// A separator at the end is dropped before the last component is cut off, so "/Users/me/" gives
// "/Users". A top-level name and a bare server are their own folder: "/Users" and "smb:/server"
// come back unchanged. Doubled separators at the cut go together, so "a//b" gives "a".
TEST(TFileName, FolderOfName)
{
  struct Case
  {
    char const* name;
    char const* folder;
  } const cases[] = {
      {"/Users/me/f.wav", "/Users/me"},
      {"/Users/me/", "/Users"},
      {"/Users", "/Users"},
      {"a/b", "a"},
      {"f.wav", ""},
      {"/", ""},
      {"name", ""},
      {"smb:/server/share", "smb:/server"},
      {"smb:/server", "smb:/server"},
      {"smb:/server/share/x/", "smb:/server/share"},
      {"a//b", "a"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U8(Name(c.name).GetPath()), c.folder);
  }
}

// The first component of an absolute name plays the part of the drive. Network names need a
// lower-case "smb:/" or "afp:/" with a single slash and a server after it, and their drive
// includes that prefix. An index of -1 is returned both for network names and for names without a
// drive, so it cannot tell the two apart.
TEST(TFileName, AbsoluteNamesAndDrives)
{
  struct Case
  {
    char const* name;
    bool absolute;
    char const* drive;
    char const* driveWithSeparator;
    int index;
  } const cases[] = {
      {"/Users/me/x", true, "Users", "/Users/", -18},
      {"/Users", true, "Users", "/Users/", -18},
      {"smb:/server/share/x", true, "smb:/server", "smb:/server/", -1},
      {"afp:/srv", true, "afp:/srv", "afp:/srv/", -1},
      {"smb://server/x", false, "", "", -1},
      {"smb:/", false, "", "", -1},
      {"SMB:/server", false, "", "", -1},
      {"a/b", false, "", "", -1},
      {"", false, "", "", -1},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TFileName const name = Name(c.name);
    EXPECT_EQ(ContainsDrive(name), c.absolute);
    // No row expects 99, so an index that GetDrive leaves unwritten makes the test fail.
    int index = 99;
    EXPECT_EQ(U8(name.GetDrive(&index, false)), c.drive);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(U8(name.GetDrive(nullptr, true)), c.driveWithSeparator);
  }
  // This check looks at the prefix alone: "smb:/" passes without a server, although ContainsDrive
  // refuses the same name in the table above.
  EXPECT_TRUE(IsUncFileName(u"smb:/"));
  EXPECT_FALSE(IsUncFileName(u"smb:"));

  // Only a network server with nothing behind it counts, with or without a final separator.
  // "/Users" does not, even though GetDrive reports "Users" as its drive.
  EXPECT_TRUE(Name("smb:/srv/").IsOnlyDrive());
  EXPECT_TRUE(Name("smb:/srv").IsOnlyDrive());
  EXPECT_FALSE(Name("smb:/srv/x").IsOnlyDrive());
  EXPECT_FALSE(Name("/Users").IsOnlyDrive());
  EXPECT_FALSE(Name("").IsOnlyDrive());
}

TEST(TFileName, DriveEditing)
{
  // The new drive may come bare or wrapped in separators; either way one separator stands on each
  // side of it.
  EXPECT_EQ(U8(Name("/Users/me/f").SetDrive(TString<char16_t>(u"Volumes"))), "/Volumes/me/f");
  EXPECT_EQ(U8(Name("/Users/me/f").SetDrive(TString<char16_t>(u"/Vol/"))), "/Vol/me/f");
  // The flag decides whether the separator before the remaining path stays, and so whether the
  // result is still absolute.
  EXPECT_EQ(U8(Name("/Users/me/f").RemoveDrive(true)), "/me/f");
  EXPECT_EQ(U8(Name("/Users/me/f").RemoveDrive(false)), "me/f");
  EXPECT_EQ(U8(Name("/x").PrependVolumeName(TString<char16_t>(u"/Vol/"))), "/Vol/x");
  // Network names and the bare root stay as they are; a volume goes in front of other absolute
  // names only.
  EXPECT_EQ(U8(Name("smb:/s/x").PrependVolumeName(TString<char16_t>(u"Vol"))), "smb:/s/x");
  EXPECT_EQ(U8(Name("/").PrependVolumeName(TString<char16_t>(u"Vol"))), "/");
}

TEST(TFileName, Separators)
{
  // On an empty name the two calls differ: EnsureEndSeparator makes it the root "/", while
  // WithEndSeparator leaves it empty.
  EXPECT_EQ(U8(Name("").EnsureEndSeparator()), "/");
  EXPECT_EQ(U8(Name("a/").EnsureEndSeparator()), "a/");
  EXPECT_EQ(U8(TFileName::WithEndSeparator(Name(""))), "");
  EXPECT_EQ(U8(TFileName::WithEndSeparator(Name("a"))), "a/");
  EXPECT_FALSE(Name("").HasEndSeparator());
  EXPECT_TRUE(Name("a/").HasEndSeparator());
  // In these four calls 5 works on both ends and 4 on the end alone. Removing takes the whole run
  // of separators at an end, so "//a//" becomes "a" or "//a".
  EXPECT_EQ(U8(Name("a").ImposePathSeparator(5)), "/a/");
  EXPECT_EQ(U8(Name("a").ImposePathSeparator(4)), "a/");
  EXPECT_EQ(U8(Name("//a//").RemovePathSeparator(5)), "a");
  EXPECT_EQ(U8(Name("//a//").RemovePathSeparator(4)), "//a");
  EXPECT_EQ(U8(Name("a\\b\\c").ConvertWindowsSeparatorsAsPortable()), "a/b/c");
  // Runs of any length shrink to one separator here, unlike in the single pass below.
  EXPECT_EQ(U8(Name("a///b//c").RemovePathSeparatorDoubloons()), "a/b/c");
  // One pass over pairs: three separators leave two.
  EXPECT_EQ(U8(Name("a///b").RemoveSeparatorDoublons(false)), "a//b");
  // With true the leading pair survives and only the later one is merged; with false both are
  // merged.
  EXPECT_EQ(U8(Name("//a//b").RemoveSeparatorDoublons(true)), "//a/b");
  EXPECT_EQ(U8(Name("//a//b").RemoveSeparatorDoublons(false)), "/a/b");
  EXPECT_EQ(std::u16string(GetPathSeparators()), u"/");
  EXPECT_EQ(std::u16string(TFileName::GetForbiddenCharacters(EForbiddenSeparatorsOnly)), u":/");
  EXPECT_EQ(std::u16string(TFileName::GetForbiddenCharacters(EForbiddenNothing)), u"");
  // Characters 1 to 31 come first and the two separators follow, which makes 31 + 2 = 33. Position
  // 30 therefore holds 31, and the separators start at position 31.
  std::u16string const control = TFileName::GetForbiddenCharacters(EForbiddenControlAndSeparators);
  ASSERT_EQ(control.size(), 33u);
  EXPECT_EQ(control[0], 1);
  EXPECT_EQ(control[30], 31);
  EXPECT_EQ(control.substr(31), u":/");
}

// For network names the drive reported here reaches to the share, "afp:/srv/share", whereas
// GetDrive stops at the server. Empty components are dropped, so "/Users//me/" leaves just "me".
// The decorate flag adds the separators around the drive: "Users" becomes "/Users/".
TEST(TFileName, ExplodeIntoDriveAndComponents)
{
  struct Case
  {
    char const* name;
    bool decorate;
    char const* drive;
    std::vector<std::string> components;
  } const cases[] = {
      {"afp:/srv/share/a/b", true, "afp:/srv/share/", {"a", "b"}},
      {"afp:/srv/share/a/b", false, "afp:/srv/share", {"a", "b"}},
      {"/Users/me/x", false, "Users", {"me", "x"}},
      {"/Users//me/", true, "/Users/", {"me"}},
      {"a/b", true, "", {"a", "b"}},
      {"/", true, "", {}},
      {"", true, "", {}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Both outputs start with old content, because Explode has to clear them before it fills them,
    // even for an empty name.
    TString<char16_t> drive(u"stale");
    TFlexList<LString<char16_t>> list(EAutoDeleteItems);
    list.Append(new LString<char16_t>(TString<char16_t>(u"stale")));
    Name(c.name).Explode(&drive, &list, c.decorate);
    EXPECT_EQ(U8(drive), c.drive);
    std::vector<std::string> got;
    for (LString<char16_t>* e = list.GetHead(); e; e = list.GetNext(e))
      got.push_back(U8(e->m_string));
    EXPECT_EQ(got, c.components);
  }
  // The vector form has no separate drive output, so the drive is its first component and the
  // count is 3, not 2.
  TVector<TString<char16_t>> plain;
  Name("/Users//me/x").Explode(plain);
  ASSERT_EQ(plain.GetCount(), 3);
  EXPECT_EQ(U8(plain[0]), "Users");
  EXPECT_EQ(U8(plain[2]), "x");

  TString<char16_t> first;
  // Separators before and after the removed element go with it, so "//a//b/c" leaves "b/c" rather
  // than "/b/c".
  TFileName rest = Name("//a//b/c");
  rest.StripLeftPathElement(&first);
  EXPECT_EQ(U8(first), "a");
  EXPECT_EQ(U8(rest), "b/c");
  // Without a separator the whole name moves to the output and nothing remains.
  rest = Name("abc");
  rest.StripLeftPathElement(&first);
  EXPECT_EQ(U8(first), "abc");
  EXPECT_EQ(U8(rest), "");
}

TEST(TFileName, TitleEditing)
{
  // The old extension is lost unless the second argument asks to keep it. A third argument limits
  // this to one extension: "wav" is not "mp3", so the last call of this group gives "/x/b".
  EXPECT_EQ(U8(Name("/x/a.wav").SetTitle(u"b")), "/x/b");
  EXPECT_EQ(U8(Name("/x/a.wav").SetTitle(u"b", true)), "/x/b.wav");
  EXPECT_EQ(U8(Name("a.wav").SetTitle(u"b", true)), "b.wav");
  EXPECT_EQ(U8(Name("/x/a.wav").SetTitle(u"b", true, "mp3")), "/x/b");
  // The last component is removed only if it contains "*" or "?"; an ordinary title stays.
  EXPECT_EQ(U8(Name("/x/*.wav").RemoveWildCharTitle()), "/x");
  EXPECT_EQ(U8(Name("/x/a?.wav").RemoveWildCharTitle()), "/x");
  EXPECT_EQ(U8(Name("/x/a.wav").RemoveWildCharTitle()), "/x/a.wav");

  // A null, empty or "~" extension appends ".bak" to the full name, giving "a.wav.bak". Any other
  // one in the table replaces the old extension, giving "a.old". The dot in the folder "/d.x" must
  // not be taken for the start of an extension.
  struct Case
  {
    char const* name;
    char const* extension;
    char const* expected;
  } const backups[] = {
      {"a.wav", nullptr, "a.wav.bak"}, {"a.wav", "~", "a.wav.bak"},     {"a.wav", "", "a.wav.bak"},
      {"a.wav", "old", "a.old"},       {"/d.x/a", "old", "/d.x/a.old"},
  };
  for (Case const& c : backups)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U8(Name(c.name).SetBackupExtension(c.extension)), c.expected);
  }
}

TEST(TFileName, ComparisonIgnoresCaseAndThenTheValue)
{
  TFileName a(u"/A/b");
  TFileName b(u"/a/B");
  a.m_value = 1;
  b.m_value = 2;
  // The texts differ in case alone, so in mode 0 the values 1 and 2 decide the order. Mode 1
  // leaves the values out and finds the names equal.
  EXPECT_EQ(a.Compare(b, 0), -1);
  EXPECT_EQ(b.Compare(a, 0), 1);
  EXPECT_EQ(a.Compare(b, 1), 0);
  EXPECT_FALSE(a.IsEqual(b, 0));
  EXPECT_TRUE(a.IsEqual(b, 1));
  // Both case and value differ between a and b, so this line does not show which of them mode 2
  // looks at.
  EXPECT_FALSE(a.IsEqual(b, 2));
  EXPECT_LT(Name("/a").Compare(Name("/B"), 1), 0);
  // A separator at the end counts as text, so a folder written with and without it is two
  // different names.
  EXPECT_FALSE(Name("/a").IsEqual(Name("/a/"), 1));
  // Names that are equal in mode 1 must share a hash, or a hash map would look in the wrong
  // bucket. The attached values differ here and must not enter the hash.
  EXPECT_EQ(a.GetHashedValue(), b.GetHashedValue());

  // Folders play no part: "/y" does not make the first pair differ, and in the second pair "a"
  // comes before "b" although "/x" comes after "/a".
  EXPECT_EQ(Name("/x/A.wav").CompareTitles(Name("/y/a.WAV")), 0);
  EXPECT_LT(Name("/x/a").CompareTitles(Name("/a/b")), 0);

  // Titles are ignored, so "a" and "b" without extensions are equal. A missing extension sorts
  // before any present one, and case does not count.
  struct Case
  {
    char const* a;
    char const* b;
    int expected;
  } const extensions[] = {
      {"a", "b", 0},
      {"a.x", "b", 1},
      {"a", "b.x", -1},
      {"a.WAV", "b.wav", 0},
  };
  for (Case const& c : extensions)
  {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(Name(c.a).CompareExtensions(Name(c.b)), c.expected);
  }
}

// The lookup succeeds only if the hash and the comparison both ignore case. The second probe makes
// sure that a different title is not found.
TEST(TFileName, HashMapFindsANameWrittenInAnotherCase)
{
  TFlexHashMap<TFileName> map(20, EAutoDeleteItems);
  map.Add(new TFileName(u"/Music/Take.wav"));
  TFileName const probe(u"/MUSIC/take.WAV");
  EXPECT_NE(map.FindEqual(probe), nullptr);
  EXPECT_EQ(map.FindEqual(TFileName(u"/Music/Take2.wav")), nullptr);
}

TEST(TFileName, UniqueHexKeys)
{
  // MD5 test vectors of RFC 1321.
  EXPECT_EQ(Name("abc").GetUniqueHexKey(), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
  // The argument is appended to the name before hashing, so this is the MD5 digest of "abcdef".
  EXPECT_EQ(Name("abc").GetUniqueHexKey("def"), QStringLiteral("e80b5017098950fc58aad83c8c14978e"));
  // Unlike the hash used for maps, this key tells upper from lower case.
  EXPECT_NE(Name("ABC").GetUniqueHexKey(), Name("abc").GetUniqueHexKey());
  QString const key = Name("/Users/me/caf\xC3\xA9.wav").GetUniqueHexKey();
  // An MD5 digest has 128 bits, which makes 32 hexadecimal digits.
  EXPECT_EQ(key.size(), 32);
  EXPECT_EQ(key, key.toLower());
  EXPECT_EQ(key, Name("/Users/me/caf\xC3\xA9.wav").GetUniqueHexKey());
}

// The first call with each flag fixes the key for the rest of the process, and later calls ignore
// their text argument. An earlier call with true and a text other than "v4" would therefore break
// the first comparison.
TEST(TFileName, ApplicationKeyIsComputedOnceForEachFlag)
{
  QString const with64 = TFileName::GetAppUniqueHexKey(true, "v4");
  // With the flag set, "64" is joined to the program name as one more path component before the
  // key is made.
  EXPECT_EQ(with64, TFileName(TFileName::GetApplicationFileName(), u"64").GetUniqueHexKey("v4"));
  EXPECT_EQ(TFileName::GetAppUniqueHexKey(true, nullptr), with64);
  QString const plain = TFileName::GetAppUniqueHexKey(false);
  EXPECT_EQ(plain, TFileName::GetApplicationFileName().GetUniqueHexKey());
  EXPECT_EQ(TFileName::GetAppUniqueHexKey(false, "other"), plain);
}

TEST(TFileName, PresetFolders)
{
  QString const executable = QCoreApplication::applicationFilePath();
  EXPECT_EQ(TFileName::GetApplicationFileName().qString(), executable);
  // The application folder is the parent of the directory that holds the program: for
  // "/opt/app/bin/test" it is "/opt/app".
  EXPECT_EQ(TFileName(EPresetApplicationFolder).qString(),
            TFileName(QCoreApplication::applicationDirPath()).GetPath().qString());
  EXPECT_EQ(TFileName::GetCurrentPath().qString(), QDir::currentPath());
  EXPECT_EQ(TFileName(EPresetSystemTempFolder).qString(), QDir::tempPath());
  // A number that is no known preset gives an empty name.
  EXPECT_EQ(U8(GetFolder(static_cast<EPresetPath>(9))), "");
  EXPECT_EQ(U8(TFileName::GetApplicationDrive()), U8(TFileName::GetApplicationPath().GetDrive()));

  // Without a callback the user's temporary folder is the same as the system's.
  EXPECT_EQ(TFileName(EPresetUserTempFolder).qString(), QDir::tempPath());
  TFileName::DefineUserTempFolderCallback([] { return TFileName(u"/user/tmp"); });
  EXPECT_EQ(U8(TFileName(EPresetUserTempFolder, TString<char16_t>(u"x"))), "/user/tmp/x");
  // The callback holds for the whole process, so it has to be cleared or later tests would get
  // "/user/tmp". The line after it shows that the folder is asked for anew and not remembered.
  TFileName::DefineUserTempFolderCallback(nullptr);
  EXPECT_EQ(TFileName(EPresetUserTempFolder).qString(), QDir::tempPath());

  EXPECT_EQ(U8(TFileName::GetFactoryPath()),
            U8(TFileName(TFileName::GetApplicationPath(), u"share/varnelo")));
  TFileName::DefineFactoryFolderCallback([] { return TFileName(u"/opt/factory"); });
  EXPECT_EQ(U8(TFileName::GetFactoryPath()), "/opt/factory");
  TFileName::DefineFactoryFolderCallback(nullptr);
}

// Absolute and network names pass through unchanged; relative ones are placed below the
// application folder. Suffix and extension are added to the last component, so "System/x", "_d"
// and "so" end in "x_d.so". A null or empty extension adds no dot.
TEST(TFileName, ApplicationRelativeNames)
{
  TFileName const app = TFileName::GetApplicationPath();
  EXPECT_EQ(U8(TFileName::CreateApplicationRelative(u"/abs/x")), "/abs/x");
  EXPECT_EQ(U8(TFileName::CreateApplicationRelative("Translations")), U8(app) + "/Translations");
  EXPECT_EQ(U8(TFileName::CreateApplicationRelative(TString<char16_t>(u"smb:/srv/x"))), "smb:/srv/x");
  EXPECT_EQ(U8(TFileName::CreateApplicationRelative("System/x", "_d", "so")), U8(app) + "/System/x_d.so");
  EXPECT_EQ(U8(TFileName::CreateApplicationRelative("raw", nullptr, nullptr)), U8(app) + "/raw");
  EXPECT_EQ(std::string(RootSuffixExt("a", "", "").c_str()), "a");
}

TEST(TFileName, FirstExistingFolder)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFileName const existing(dir.path());
  TFileName const missing(existing, u"missing");
  TFileName const fallback(u"/fallback");
  // The second name is returned without a check that it exists. If it is empty, the first name
  // comes back even though it is missing.
  EXPECT_EQ(U8(TFileName::GetFirstExisting(existing, fallback)), U8(existing));
  EXPECT_EQ(U8(TFileName::GetFirstExisting(missing, fallback)), "/fallback");
  EXPECT_EQ(U8(TFileName::GetFirstExisting(missing, TFileName())), U8(missing));
  EXPECT_EQ(U8(TFileName::GetFirstExisting(missing, EPresetSystemTempFolder)),
            U8(TFileName(EPresetSystemTempFolder)));

  // The current directory belongs to the process, and the temporary one is deleted at the end of
  // the test, so the old one must be restored before that.
  TFileName const before = TFileName::GetCurrentPath();
  EXPECT_TRUE(existing.SetAsCurrentPath());
  // A temporary path may lead through a symbolic link that the current path shows resolved, so
  // both sides are made canonical.
  EXPECT_EQ(QFileInfo(TFileName::GetCurrentPath().qString()).canonicalFilePath(),
            QFileInfo(dir.path()).canonicalFilePath());
  EXPECT_FALSE(missing.SetAsCurrentPath());
  EXPECT_TRUE(before.SetAsCurrentPath());
}

TEST(TFileName, MessageAndTextForms)
{
  // An empty name appears as a quoted blank.
  EXPECT_EQ(Name("").FormatForMessage(), QStringLiteral("\" \""));
  EXPECT_EQ(Name("/a b").FormatForMessage(), QStringLiteral("\"/a b\""));
  EXPECT_EQ(Name("/caf\xC3\xA9").ToUtf8(), QByteArray("/caf\xC3\xA9"));
  EXPECT_EQ(Name("/caf\xC3\xA9").qString(), QString::fromUtf8("/caf\xC3\xA9"));
}

// The parameter is the stream format, so the same round trip runs once for tagged and once for XML
// streams.
class TFileNamePersistence : public testing::TestWithParam<EStreamMode>
{
};

TEST_P(TFileNamePersistence, NameAndValueComeBack)
{
  TTaggedOutputStream out(GetParam(), "Doc", EAutoDeleteItems);
  // The name contains characters that XML has to escape and one outside ASCII. The value lies
  // below the 32-bit minimum of -2147483648, so it survives only if it is stored with more bits.
  TFileName written(u"/Users/me/caf\u00e9 <&>.wav");
  written.m_value = -5000000000LL;
  written.WriteState(out, 0, "fn", 0);
  // The last argument numbers groups with the same tag. This second name has the value 0, and
  // reading it into an object that still holds the first value shows that the value is reset.
  TFileName(u"/other").WriteState(out, 0, "fn", 1);
  QByteArray const bytes = out.GetAsByteArray();

  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TFileName read;
  ASSERT_TRUE(read.RestoreState(in, 0, "fn", 0));
  EXPECT_EQ(U8(read), U8(written));
  EXPECT_EQ(read.m_value, written.m_value);
  ASSERT_TRUE(read.RestoreState(in, 0, "fn", 1));
  EXPECT_EQ(U8(read), "/other");
  EXPECT_EQ(read.m_value, 0);

  // A restore that finds no group returns false and must leave both text and value alone.
  TFileName untouched(u"/keep");
  untouched.m_value = 3;
  EXPECT_FALSE(untouched.RestoreState(in, 0, "missing", 0));
  EXPECT_EQ(U8(untouched), "/keep");
  EXPECT_EQ(untouched.m_value, 3);
  // The reader is back at the top: a sibling group is still found.
  EXPECT_TRUE(untouched.RestoreState(in, 0, "fn", 1));
}

INSTANTIATE_TEST_SUITE_P(Modes, TFileNamePersistence, testing::Values(ETaggedMode, EXmlMode));

// Builds the group by hand, with the name under "str" and the number under "val", to show that
// RestoreState still accepts this layout.
TEST(TFileName, OlderStreamsCarryTheValueAsVal)
{
  TTaggedOutputStream out(ETaggedMode, "Doc", EAutoDeleteItems);
  out.MoveDown("fn", 0);
  out.SetValue("/old", "str", 0);
  out.SetValue(-7, "val", 0);
  QByteArray const bytes = out.GetAsByteArray();

  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TFileName read;
  ASSERT_TRUE(read.RestoreState(in, 0, "fn", 0));
  EXPECT_EQ(U8(read), "/old");
  EXPECT_EQ(read.m_value, -7);
}
