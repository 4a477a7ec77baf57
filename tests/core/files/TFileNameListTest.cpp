/*
 * Checks lists of file names: how they are copied, converted to and from Qt types, and joined into
 * or split from one text with "|" between the names. The splitting functions look alike but differ
 * in their separators, in trimming and in whether a bare later name is put into the folder of the
 * first, so each has its own table. The last tests cover the compact text for two files and the
 * gathering of common folders. ListOf and TextsOf translate between lists and plain strings, so
 * whole lists can be compared in order.
 */
#include "core/files/TFileNameList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;

std::string Utf8(TString<char16_t> const& text)
{
  return text.qString().toStdString();
}

Names TextsOf(TFileNameList const& list)
{
  Names result;
  for (TFileName* name : list)
    result.push_back(Utf8(*name));
  return result;
}

TFileNameList ListOf(Names const& names)
{
  TFileNameList list;
  // Each name is allocated separately, because the list takes over the entries and deletes them
  // itself.
  for (std::string const& name : names)
    list.Append(new TFileName(QString::fromStdString(name)));
  return list;
}

TString<char16_t> W(char const* utf8)
{
  return TString<char16_t>(utf8);
}

TEST(TFileNameListTest, ConstructionFromOneNameDecodesAtMostTwoNames)
{
  struct Case
  {
    char const* name;
    Names expected;
  } const cases[] = {
      {"/a/x.wav", {"/a/x.wav"}},
      {"", {""}},
      {" padded ", {" padded "}}, // without "|" the name is taken as it is
      {"/a/x.wav|y.wav", {"/a/x.wav", "/a/y.wav"}},
      {"/a/x.wav|/b/y.wav", {"/a/x.wav", "/b/y.wav"}},
      {"/a/x.wav|sub/y.wav", {"/a/x.wav", "sub/y.wav"}},
      {"x.wav|y.wav", {"x.wav", "y.wav"}},
      {" /a/x.wav | y.wav ", {"/a/x.wav", "/a/y.wav"}},
      {"/a/x.wav|y.wav|z.wav", {"/a/x.wav"}}, // three pieces leave the second name empty
      {"/a/x.wav|", {"/a/x.wav"}},
      {"|", {}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The constructor uses the rules for two files: a second name without a "/" goes into the
    // folder of the first, and with more than two pieces just the first survives. Names left empty
    // are not added, but a text without "|" gives one entry even when it is empty.
    TFileNameList const list{TFileName(W(c.name))};
    EXPECT_EQ(TextsOf(list), c.expected);
  }

  TFileName valued(u"/a/x.wav");
  valued.m_value = 42;
  TFileNameList const single(valued);
  ASSERT_EQ(single.GetCount(), 1);
  EXPECT_EQ(single.GetHead()->m_value, 42);
  // The list holds a copy, which carries m_value along but is a different object.
  EXPECT_NE(single.GetHead(), &valued);
}

TEST(TFileNameListTest, CopiesOwnTheirEntriesAndShareTexts)
{
  TFileNameList source = ListOf({"/a/1.wav", "/a/2.wav", "/a/1.wav"});
  source.GetTail()->m_value = -7;

  TFileNameList copy(source);
  EXPECT_EQ(TextsOf(copy), TextsOf(source));
  EXPECT_EQ(copy.GetTail()->m_value, -7);
  EXPECT_NE(copy.GetHead(), source.GetHead());
  EXPECT_EQ(copy.GetHead()->c_str(), source.GetHead()->c_str()); // one shared text buffer

  TFileNameList target = ListOf({"old"});
  target = source;
  EXPECT_EQ(TextsOf(target), TextsOf(source));
  EXPECT_EQ(target.GetTail()->m_value, -7);
  TFileNameList& alias = target;
  target = alias;
  EXPECT_EQ(TextsOf(target), TextsOf(source));

  // Changing the copy leaves the source alone.
  copy.GetHead()->Append(u"x");
  copy.Delete(copy.GetTail());
  EXPECT_EQ(TextsOf(source), (Names{"/a/1.wav", "/a/2.wav", "/a/1.wav"}));
  EXPECT_EQ(TextsOf(copy), (Names{"/a/1.wav/x", "/a/2.wav"}));
}

TEST(TFileNameListTest, QtListConversionsKeepOrderAndValues)
{
  TFileNameList list = ListOf({"/b/z.wav", "/a/y.aif", "rel/x"});
  list.GetHead()->m_value = 3;

  QList<TFileName> const qlist = list.ToQFileNameList();
  ASSERT_EQ(qlist.size(), 3);
  EXPECT_EQ(qlist[0].m_value, 3);
  EXPECT_EQ(Utf8(qlist[2]), "rel/x");
  EXPECT_EQ(QFileNameListFromTFileNameList(list).size(), 3);

  TFileNameList back = ListOf({"dropped"});
  // The former content of the target is replaced, not extended.
  QFileNameListToTFileNameList(qlist, &back);
  EXPECT_EQ(TextsOf(back), TextsOf(list));
  EXPECT_EQ(back.GetHead()->m_value, 3);

  QStringList const strings{"/b/z.wav", "/a/y.aif", "rel/x"};
  EXPECT_EQ(list.ToQStringList(), strings);
  EXPECT_EQ(StringListFromFileNameList(list), strings);
  EXPECT_EQ(QStringListFromQFileNameList(qlist), strings);

  // Plain strings carry no value, so m_value starts at 0, and an empty string still becomes an
  // entry.
  QList<TFileName> const fromStrings = QFileNameListFromQStringList(QStringList{"/x/caf\u00e9.wav", ""});
  ASSERT_EQ(fromStrings.size(), 2);
  EXPECT_EQ(fromStrings[0].qString(), QString("/x/caf\u00e9.wav"));
  EXPECT_EQ(fromStrings[0].m_value, 0);
  EXPECT_TRUE(fromStrings[1].IsEmpty());

  // A blank and a "#" have to survive the way through a URL, where an unescaped "#" would begin
  // the fragment and cut off the name.
  TFileNameList const absolute = ListOf({"/Users/me/a b.wav", "/tmp/#1.wav"});
  QList<QUrl> const urls = UrlListFrom(absolute);
  ASSERT_EQ(urls.size(), 2);
  EXPECT_TRUE(urls[0].isLocalFile());
  EXPECT_EQ(urls[0].toLocalFile(), "/Users/me/a b.wav");
  EXPECT_EQ(TextsOf(TFileNameList(urls)), TextsOf(absolute));
  EXPECT_TRUE(TFileNameList(QList<QUrl>()).IsEmpty());
}

TEST(TFileNameListTest, StringListToFileNameListCanKeepOnlyExistingFiles)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString const file = dir.filePath("take.wav");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.close();
  QString const folder = dir.filePath("sub");
  ASSERT_TRUE(QDir().mkpath(folder));
  QString const missing = dir.filePath("missing.wav");

  QStringList const in{file, folder, missing, ""};

  TFileNameList all = ListOf({"kept"});
  StringListToFileNameList(in, all, false);
  // The existing entry stays and all four strings are added, the empty one included.
  EXPECT_EQ(all.GetCount(), 5);

  TFileNameList existing = ListOf({"kept"});
  StringListToFileNameList(in, existing, true);
  // With the check switched on the folder is left out as well, although it exists: it is not a
  // file.
  EXPECT_EQ(TextsOf(existing), (Names{"kept", file.toStdString()}));
}

TEST(TFileNameListTest, MultiFileNameJoinsWithPipes)
{
  struct Case
  {
    Names names;
    char const* expected;
  } const cases[] = {
      {{}, ""},
      {{"a"}, "a"},
      {{"/a/x.wav", "/a/y.wav"}, "/a/x.wav|/a/y.wav"},
      {{"", "b"}, "b"},
      {{"", "", "b", "c"}, "b|c"},
      {{"a", "", "b"}, "a||b"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.expected);
    TFileNameList const list = ListOf(c.names);
    EXPECT_EQ(Utf8(MultiFileNameFromList(list)), c.expected);
    EXPECT_EQ(Utf8(MultiFileNameFromList(list.ToQFileNameList())), c.expected);
    EXPECT_EQ(GetFileNamesAsOneString(list, "|").toStdString(), c.expected);
    EXPECT_EQ(GetFileNamesAsOneString(list.ToQFileNameList(), "|").toStdString(), c.expected);
  }
}

TEST(TFileNameListTest, GetFileNamesAsOneStringTakesAnyUtf8Separator)
{
  TFileNameList const list = ListOf({"a", "b", "c"});
  EXPECT_EQ(GetFileNamesAsOneString(list, ", ").toStdString(), "a, b, c");
  // A null separator acts like an empty one.
  EXPECT_EQ(GetFileNamesAsOneString(list, nullptr).toStdString(), "abc");
  EXPECT_EQ(GetFileNamesAsOneString(list, "").toStdString(), "abc");
  // The separator is read as UTF-8; these three bytes are a single arrow character.
  EXPECT_EQ(GetFileNamesAsOneString(list, " \xE2\x86\x92 ").toStdString(), "a \xE2\x86\x92 b \xE2\x86\x92 c");
  EXPECT_TRUE(GetFileNamesAsOneString(TFileNameList(), "|").isEmpty());
}

TEST(TFileNameListTest, MultiFileNameToListTrimsAndDropsEmptyPieces)
{
  struct Case
  {
    char const* text;
    Names expected;
  } const cases[] = {
      {" a.wav | |b.wav|", {"a.wav", "b.wav"}},
      {"/a/x.wav|y.wav", {"/a/x.wav", "y.wav"}}, // no expansion here
      {"single", {"single"}},
      {"", {}},
      {"||", {}},
      {"a\tb|c", {"a\tb", "c"}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.text);
    TFileNameList list = ListOf({"old"});
    MultiFileNameToList(W(c.text), list);
    EXPECT_EQ(TextsOf(list), c.expected);
  }
}

TEST(TFileNameListTest, DecodeFileNamesExpandsLaterNamesIntoTheFirstFolder)
{
  struct Case
  {
    char const* text;
    Names expected;
  } const cases[] = {
      {"/a/b/x.wav|y.wav|/c/z.wav", {"/a/b/x.wav", "/a/b/y.wav", "/c/z.wav"}},
      {"/a/b/x.wav|sub/y.wav|/y.wav", {"/a/b/x.wav", "sub/y.wav", "/y.wav"}},
      {"/a/b/|y.wav", {"/a/b/", "/a/y.wav"}},       // the folder of "/a/b/" is "/a"
      {"/x.wav|y.wav", {"/x.wav", "/x.wav/y.wav"}}, // "/x.wav" is its own folder
      {"x.wav|y.wav", {"x.wav", "y.wav"}},
      {"smb:/srv/share/x.wav|y.wav", {"smb:/srv/share/x.wav", "smb:/srv/share/y.wav"}},
      {" /a/x.wav |  y.wav  ||", {"/a/x.wav", "/a/y.wav"}},
      {" no pipe ", {" no pipe "}},
      {"", {}},
      {"|", {}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.text);
    TFileNameList list = ListOf({"old"});
    DecodeFileNames(W(c.text).c_str(), list);
    EXPECT_EQ(TextsOf(list), c.expected);
  }
  TFileNameList list = ListOf({"old"});
  // A null text still clears the list.
  DecodeFileNames(nullptr, list);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(TFileNameListTest, DecodeFileNamesOfTwoFiles)
{
  struct Case
  {
    char const* text;
    char const* first;
    char const* second;
  } const cases[] = {
      {"/a/x.wav|y.wav", "/a/x.wav", "/a/y.wav"},
      {"/a/x.wav|/b/y.wav", "/a/x.wav", "/b/y.wav"},
      {"/a/x.wav|y.wav|z.wav", "/a/x.wav", ""},
      {"/a/x.wav", "/a/x.wav", ""},
      {"/a/x.wav|", "/a/x.wav", ""},
      {"", "", ""},
      {"|", "", ""},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.text);
    // Both names start with old text, so a case that expects an empty name also proves that it was
    // cleared.
    TFileName first(u"stale first");
    TFileName second(u"stale second");
    second.m_value = 9;
    DecodeFileNames(W(c.text).c_str(), first, second);
    EXPECT_EQ(Utf8(first), c.first);
    EXPECT_EQ(Utf8(second), c.second);
    EXPECT_EQ(second.m_value, 9); // only the texts change
  }
}

TEST(TFileNameListTest, ExplodeStringOfFileNamesSplitsAtPipesAndTabs)
{
  struct Case
  {
    char const* text;
    Names expected;
  } const cases[] = {
      {"", {""}},
      {" one name ", {" one name "}},
      {"a\tb|c", {"a", "b", "c"}},
      {" a | b\t\tc |", {"a", "b", "c"}},
      {"|", {}},
      {"\t", {}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.text);
    TFileNameList list = ListOf({"old", "older"});
    ExplodeStringOfFileNames(W(c.text), list);
    EXPECT_EQ(TextsOf(list), c.expected);
  }
}

TEST(TFileNameListTest, AsOneStringFormats)
{
  struct Case
  {
    Names names;
    bool fullNames;
    int format;
    char const* expected;
  } const cases[] = {
      {{}, true, 0, ""},
      {{}, true, 1, ""},
      {{"/a/x.wav"}, true, 0, "\"/a/x.wav\""},
      {{"a", "b"}, true, 0, "\"a\" \"b\""},
      {{"/a/x.wav", "/b/y.aif"}, false, 0, "\"x.wav\" \"y.aif\""},
      {{"a", "b", "c"}, true, 1, "a\nb\nc"},
      {{"a", "b"}, true, 2, "a\tb"},
      {{"a", "b"}, true, 3, "a|b"},
      {{"a", "b"}, true, 4, "ab"},
      {{"a", "b"}, true, 99, "ab"},
      {{"/f/t.a.b", "/g/"}, false, 3, "t.a.b|"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.expected);
    TFileNameList const list = ListOf(c.names);
    EXPECT_EQ(Utf8(list.AsOneString(c.fullNames, static_cast<TFileNameList::EFormat>(c.format))), c.expected);
  }
}

TEST(TFileNameListTest, CompactFileNameOfTwoFiles)
{
  TFileName const a(u"/Users/me/Music/a.wav");
  TFileName const b(u"/Users/me/Docs/b.wav");
  TFileName const base(u"/Users/me/Music");
  struct Case
  {
    TFileName const* a;
    TFileName const* b;
    TFileName const* base;
    char const* expected;
  } const cases[] = {
      {&a, &b, &base, "/Users/me/Music/a.wav|/Users/me/Docs/b.wav|a.wav|../Docs/b.wav"},
      {&a, &b, nullptr, "/Users/me/Music/a.wav|/Users/me/Docs/b.wav"},
      {&a, nullptr, &base, "/Users/me/Music/a.wav|a.wav"},
      {&a, nullptr, nullptr, "/Users/me/Music/a.wav"},
      {nullptr, &b, &base, "/Users/me/Docs/b.wav|../Docs/b.wav"},
      {nullptr, &b, nullptr, "/Users/me/Docs/b.wav"},
      {nullptr, nullptr, &base, ""},
      {nullptr, nullptr, nullptr, ""},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Utf8(TFileName::GetCompactFileName(c.a, c.b, c.base)), c.expected);
  }
}

TEST(TFileNameListTest, StoreRootMostDriveKeepsTheDeepestCommonFolderPerDrive)
{
  // The list is carried from step to step, so the order of the table matters.
  TFileNameList roots;
  struct Step
  {
    char const* name;
    Names roots;
  } const steps[] = {
      {"/Users/me/Music/a.wav", {"/Users/me/Music/a.wav"}},
      {"/Users/me/Music/b.wav", {"/Users/me/Music"}},
      {"/Volumes/Disk/x.wav", {"/Users/me/Music", "/Volumes/Disk/x.wav"}},
      {"/Users/me/Docs/c.wav", {"/Users/me", "/Volumes/Disk/x.wav"}},
      {"/Users/me/Music/d.wav", {"/Users/me", "/Volumes/Disk/x.wav"}},
      {"relative/e.wav", {"/Users/me", "/Volumes/Disk/x.wav", "relative/e.wav"}},
  };
  for (Step const& s : steps)
  {
    SCOPED_TRACE(s.name);
    StoreRootMostDrive(TFileName(W(s.name)), roots);
    EXPECT_EQ(TextsOf(roots), s.roots);
  }
}
} // namespace
