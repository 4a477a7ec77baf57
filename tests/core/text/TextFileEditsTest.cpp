/*
 * Checks find and replace, the removal of lines and the merging of segments, first on strings in
 * memory and then on real files in a test folder. The file tests read a source, edit it, and write
 * it back in place or to another destination, optionally with a backup or the date of the source.
 * Much of the checking concerns what must not happen: no rewrite without a match in place, and no
 * loss of the destination when reading or writing fails. One test changes the signal handling and
 * file size limit of the whole process and restores both before it reads the results.
 */
#include "core/text/TextFileEdits.h"

#include "TextFileTestSupport.h"

#include "core/runtime/TException.h"
#include "core/text/WidthsTestSupport.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/resource.h>

namespace
{
// Widens char by char, so it suits ASCII. A byte from 0x80 up would become a wrong UTF-16 unit
// where char is signed.
template<class T> TString<T> S(char const* ascii)
{
  std::basic_string<T> s(ascii, ascii + std::char_traits<char>::length(ascii));
  return TString<T>(s.c_str());
}

template<class T> std::string Ascii(TString<T> const& s)
{
  std::string out;
  for (int i = 0; i < s.GetLength(); ++i)
    out += static_cast<char>(s[i]);
  return out;
}

// The rules keep the order of the list, which matters because they are applied one after another.
// All of them get the same flags.
template<class T>
TFindRepHelper<T> Rules(std::initializer_list<std::pair<char const*, char const*>> rules, int flags)
{
  TFindRepHelper<T> helper;
  for (auto const& rule : rules)
    helper.AddRule(S<T>(rule.first).c_str(), S<T>(rule.second).c_str(), flags);
  return helper;
}
} // namespace

TEST(TextFileEdits, FindReplaceAppliesRulesInOrder)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        // Each rule works on the output of the one before, and the counts add up: in "ab" the
        // first rule makes "bb" with one match, the second makes "cc" with two, which gives 3.
        // Flags of 0 ignore case. The slash pattern matches the run of two as well as the run of
        // three.
        struct
        {
          char const* text;
          std::initializer_list<std::pair<char const*, char const*>> rules;
          int flags;
          char const* result;
          int count;
        } const cases[] = {
            {"ab", {{"a", "b"}, {"b", "c"}}, EFindRepCaseSensitive, "cc", 3},
            {"a cat", {{"cat", "dog"}}, EFindRepWholeWord | EFindRepCaseSensitive, "a dog", 1},
            {"cats", {{"cat", "dog"}}, EFindRepWholeWord | EFindRepCaseSensitive, "cats", 0},
            {"Cat cat", {{"cat", "dog"}}, 0, "dog dog", 2},
            {"Cat cat", {{"cat", "dog"}}, EFindRepCaseSensitive, "Cat dog", 1},
            {"a//b///c", {{"////+", "/"}}, EFindRepPattern | EFindRepCaseSensitive, "a/b/c", 2},
            {"x1 y22", {{"[0-9]+", "#"}}, EFindRepPattern, "x# y#", 2},
            {"x", {{"[", "?"}}, EFindRepPattern, "x", 0}, // an invalid pattern changes nothing
        };
        for (auto const& c : cases)
        {
          SCOPED_TRACE(c.text);
          TFindRepHelper<T> const rules = Rules<T>(c.rules, c.flags);
          TString<T> const text = S<T>(c.text);
          TString<T> result;
          // The result is filled even if the count is 0, and then holds the text unchanged.
          EXPECT_EQ(FindReplace(text.c_str(), text.GetLength(), result, rules), c.count);
          EXPECT_EQ(Ascii(result), c.result);
        }
        // Only the given length is edited.
        TString<T> result;
        TString<T> const text = S<T>("aaaa");
        // The units behind the given length are dropped, not copied unedited: "aaaa" with length 2
        // gives "bb" and not "bbaa".
        EXPECT_EQ(FindReplace(text.c_str(), 2, result, Rules<T>({{"a", "b"}}, 2)), 2);
        EXPECT_EQ(Ascii(result), "bb");
      });
}

TEST(TextFileEdits, ConfirmationCanRefuseAMatch)
{
  TFindRepHelper<char> rules = Rules<char>({{"x", "y"}}, EFindRepCaseSensitive);
  // Refuses the second match by returning false. The lambda captures nothing, so the counter
  // reaches it through m_userData and has to outlive the call. A refused match keeps its text and
  // is left out of the result, which is 2 for 3 calls.
  rules.m_confirmation = [](int, int, int, int, void* user) { return ++*static_cast<int*>(user) != 2; };
  int calls = 0;
  rules.m_userData = &calls;
  TString<char> result;
  EXPECT_EQ(FindReplace("x x x", 5, result, rules), 2);
  EXPECT_EQ(Ascii(result), "y x y");
  EXPECT_EQ(calls, 3);
}

TEST(TextFileEdits, CopyAndMerge)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        TString<T> const source = S<T>("hello world");
        // The list owns the segments created with new and deletes them.
        TFlexList<TSegmentCutCopy<T>> segments(EAutoDeleteItems);
        // A segment holds a position in the source, the number of units to cut there and the text
        // to put in. Positions refer to the source, not to the merged result, so segments added
        // later do not shift this one.
        segments.InsertInSortedList(new TSegmentCutCopy<T>(6, 5, S<T>("there")));
        EXPECT_EQ(Ascii(CopyAndMerge(source, segments)), "hello there");
        segments.InsertInSortedList(new TSegmentCutCopy<T>(0, 0, S<T>("say ")));
        EXPECT_EQ(Ascii(CopyAndMerge(source, segments)), "say hello there");
        // Same position: the order decides; an overlapping segment starts where the last one ended.
        segments.InsertInSortedList(new TSegmentCutCopy<T>(0, 0, S<T>("I "), -2));
        // Cuts "lo w", units 3 to 6, so the segment at 6 can start only at 7. It still ends at 11,
        // cuts the remaining "orld" and puts in "there", which gives "hel" followed by "there".
        segments.InsertInSortedList(new TSegmentCutCopy<T>(3, 4, S<T>("")));
        EXPECT_EQ(Ascii(CopyAndMerge(source, segments)), "I say helthere");
        // Segments past the end, or with negative values, stay inside the source.
        TFlexList<TSegmentCutCopy<T>> wild(EAutoDeleteItems);
        // The position is raised to 0 and the cut length to 0, so the text is just put in front.
        // The positions 100 and 200 are both brought down to the end, where the two texts follow
        // in list order.
        wild.Append(new TSegmentCutCopy<T>(-5, -3, S<T>("<")));
        wild.Append(new TSegmentCutCopy<T>(100, 7, S<T>(">")));
        wild.Append(new TSegmentCutCopy<T>(200, 1, S<T>("!")));
        EXPECT_EQ(Ascii(CopyAndMerge(source, wild)), "<hello world>!");
      });
}

class TextFileEditsTest : public TextFileTest
{
};

TEST_F(TextFileEditsTest, FindReplaceInPlaceWithoutMatchWritesNothing)
{
  TFileName const file = Write("a.txt", "nothing here");
  // The time is compared as well as the text, because a rewrite with the same content would not
  // show in the text.
  QDateTime const before = QFileInfo(file.qString()).lastModified();
  EXPECT_EQ(FindReplaceInFile(file, file, "bak", Rules<char>({{"zz", "y"}}, 2), false), 0);
  EXPECT_EQ(Read(file), "nothing here");
  EXPECT_FALSE(Exists(Name("a.bak")));
  EXPECT_EQ(QFileInfo(file.qString()).lastModified(), before);
}

TEST_F(TextFileEditsTest, FindReplaceInPlaceKeepsABackup)
{
  TFileName const file = Write("a.txt", "one two one");
  // The backup name is taken by an older file. It must be replaced, not kept, and must not stop
  // the edit.
  Write("a.bak", "older backup");
  EXPECT_EQ(FindReplaceInFile(file, file, "bak", Rules<char>({{"one", "1"}}, 2), false), 2);
  EXPECT_EQ(Read(file), "1 two 1");
  EXPECT_EQ(Read(Name("a.bak")), "one two one");
}

TEST_F(TextFileEditsTest, FindReplaceToAnotherFile)
{
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        TFileName const source = Write("s.txt", "caf\xc3\xa9 au lait\n");
        TFileName const destination = Name("sub/folder/d.txt");
        // No match: the unchanged text still goes to the destination, folders created.
        EXPECT_EQ(FindReplaceInFile(source, destination, "bak", Rules<T>({{"zz", "y"}}, 2), false), 0);
        EXPECT_EQ(Read(destination), "caf\xc3\xa9 au lait\n");
        EXPECT_FALSE(Exists(Name("sub/folder/d.bak")));
        EXPECT_EQ(FindReplaceInFile(source, destination, nullptr, Rules<T>({{"au", "without"}}, 2), false),
                  1);
        EXPECT_EQ(Read(destination), "caf\xc3\xa9 without lait\n");
        EXPECT_EQ(Read(source), "caf\xc3\xa9 au lait\n");
      });
}

TEST_F(TextFileEditsTest, KeepDatesCopiesTheModificationTime)
{
  TFileName const source = Write("s.txt", "abc");
  QDateTime const old = QDateTime::currentDateTimeUtc().addDays(-30);
  {
    // The block closes the file before its date is used. It has to be open for setFileTime to
    // work.
    QFile file(source.qString());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
  }
  TFileName const destination = Name("d.txt");
  FindReplaceInFile(source, destination, nullptr, Rules<char>({{"b", "x"}}, 2), true);
  // One second is allowed for file systems that store times more coarsely than QDateTime.
  EXPECT_LE(std::abs(QFileInfo(destination.qString()).lastModified().secsTo(old)), 1);
  // Without the flag the destination gets a current time again, although no line matches and the
  // text is the same. Writing to another file does not depend on a match.
  RemoveLinesInFile(source, destination, "zzz", true, false);
  EXPECT_GT(std::abs(QFileInfo(destination.qString()).lastModified().secsTo(old)), 3600);
}

TEST_F(TextFileEditsTest, RemoveLines)
{
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        TFileName const file = Write("lines.txt", "keep 1\r\ndrop 2\r\n\r\nkeep\xc3\xa9 3\nDROP 4");
        TFileName const other = Name("other.txt");
        EXPECT_EQ(RemoveLinesInFile(file, other, S<T>("drop").c_str(), true, false), 1);
        std::string const bom = std::is_same<T, char>::value ? "\xEF\xBB\xBF" : "";
        // Lines that are kept get CR LF, even one that ended in a lone LF and the last one, which
        // had no line end. The 8-bit form puts a byte order mark in front of this text with its
        // accented letter, and the UTF-16 form does not.
        EXPECT_EQ(Read(other), bom + "keep 1\r\n\r\nkeep\xc3\xa9 3\r\nDROP 4\r\n");
        EXPECT_EQ(RemoveLinesInFile(file, other, S<T>("drop").c_str(), false, false), 2);
        EXPECT_EQ(Read(other), bom + "keep 1\r\n\r\nkeep\xc3\xa9 3\r\n");
        // No match, in place: the file is not rewritten (its line ends stay as they were).
        EXPECT_EQ(RemoveLinesInFile(file, file, S<T>("nothing").c_str(), true, false), 0);
        EXPECT_EQ(Read(file), "keep 1\r\ndrop 2\r\n\r\nkeep\xc3\xa9 3\nDROP 4");
        // An invalid pattern removes nothing.
        EXPECT_EQ(RemoveLinesInFile(file, file, S<T>("[").c_str(), true, false), 0);
        // Empty lines hold no non-empty match and stay.
        EXPECT_EQ(RemoveLinesInFile(file, file, S<T>(".*").c_str(), true, false), 4);
        EXPECT_EQ(Read(file), "\r\n");
        // Every line matches, in place: an empty file.
        TFileName const all = Write("all.txt", "x\r\ny\n");
        EXPECT_EQ(RemoveLinesInFile(all, all, S<T>("[a-z]").c_str(), true, false), 2);
        EXPECT_EQ(Read(all), "");
      });
}

// A missing source must not replace the destination: the edit fails and the destination stays.
TEST_F(TextFileEditsTest, MissingSourceFailsAndKeepsTheDestination)
{
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        TFileName const destination = Write("d.txt", "precious\r\n");
        TFileName const missing = Name("missing.txt");
        EXPECT_THROW(RemoveLinesInFile(missing, destination, S<T>("x").c_str(), true, false), TException);
        EXPECT_EQ(Read(destination), "precious\r\n");
        EXPECT_THROW(FindReplaceInFile(missing, destination, nullptr, Rules<T>({{"a", "b"}}, 2), false),
                     TException);
        EXPECT_EQ(Read(destination), "precious\r\n");
        // The failed edit must not create the source it could not find.
        EXPECT_FALSE(Exists(missing));
      });
}

// A source whose length would not fit a string is refused before it is loaded (a sparse file here).
TEST_F(TextFileEditsTest, TooLargeSourceIsRefused)
{
  TFileName const source = Name("huge.txt");
  {
    QFile file(source.qString());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Extends the file without writing data. If the file system refuses that size, the test is
    // skipped rather than failed.
    if (!file.resize(0x40000000))
      GTEST_SKIP() << "no room for a sparse file";
  }
  TFileName const destination = Write("d.txt", "kept\r\n");
  EXPECT_THROW(FindReplaceInFile(source, destination, nullptr, Rules<char>({{"a", "b"}}, 2), false),
               TException);
  EXPECT_EQ(Read(destination), "kept\r\n");
}

// A write that fails midway (here at the file size limit) or cannot start leaves the destination as it was.
TEST_F(TextFileEditsTest, FailedWriteKeepsTheDestination)
{
  // With 4098 bytes the output is well above the limit of 1024 set below, so the write starts and
  // then fails partway.
  TFileName const source = Write("s.txt", std::string(4096, 'a') + "\r\n");
  TFileName const destination = Write("d.txt", "old\r\n");
  // In place with a backup, the old content moves aside first and must come back.
  std::string const large = std::string(4096, 'a') + "\r\n";
  TFileName const inPlace = Write("in place.txt", large);
  {
    struct sigaction ignore = {}, previous = {};
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the code under test can turn into an exception. It must be
    // ignored before the limit is lowered.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved = {};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. An unprivileged process could not raise the hard limit again
    // afterwards.
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(FindReplaceInFile(source, destination, nullptr, Rules<char>({{"a", "b"}}, 2), false),
                 TException);
    EXPECT_THROW(RemoveLinesInFile(source, destination, "x", true, false), TException);
    EXPECT_THROW(FindReplaceInFile(inPlace, inPlace, "bak", Rules<char>({{"a", "b"}}, 2), false), TException);
    // The limit goes back before the signal handling, so no write meets the limit with the default
    // action in force. EXPECT_THROW does not leave the block on failure, so this is reached even
    // then.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
  }
  EXPECT_EQ(Read(destination), "old\r\n");
  EXPECT_EQ(Read(inPlace), large);
  // The three are the files written above. A leftover temporary file or an "in place.bak" would
  // raise the count.
  EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 3)
      << "no temporary or backup file left behind";

  // A folder that cannot be made.
  Write("blocker", "a file where a folder should be");
  EXPECT_THROW(RemoveLinesInFile(source, Name("blocker/d.txt"), "x", true, false), TException);
  EXPECT_EQ(Read(Name("blocker")), "a file where a folder should be");
}
