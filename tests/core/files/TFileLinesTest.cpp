/*
 * Checks how TFile::ReadLines splits files into lines and how TFile::WriteLines saves them, with
 * byte order marks, appending, unchanged content and failed saves. The Read helpers each run one
 * overload and turn its result into plain strings, so one table of expected lines serves four
 * readers. MakeFile puts exact bytes on disk and Bytes fetches them back, which lets the writer
 * tests compare whole files. Age and ModificationTime work as a pair to show whether a save
 * touched the file.
 */
#include "core/files/TFile.h"
#include "support/FileBytes.h"

#include "core/files/TFileNameList.h"
#include "core/runtime/TException.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TVector.h"
#include "core/text/TextSplitting.h"

#include "core/files/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

namespace
{
using Strings = std::vector<std::string>;

// Converts wide text to UTF-8, so the results of wide and byte readers can be compared with the
// same literals.
std::string U8(TString<char16_t> const& s)
{
  return s.qString().toStdString();
}

class TFileLinesTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

  TFileName Name(char const* title) const { return TFileName(m_dir.filePath(title)); }
  // Truncate lets a table loop reuse one title for every row. The length comes from the string
  // object, so NUL bytes inside it are written too.
  TFileName MakeFile(char const* title, std::string const& bytes) const
  {
    QFile file(m_dir.filePath(title));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
    return Name(title);
  }
  static std::string Bytes(TFileName const& name) { return ReadAllOrMissing(name.qString()).toStdString(); }
  // Passes the length along, so a NUL inside a line would survive. Read8List goes through c_str
  // and would end the line there.
  static Strings Read8(TFileName const& name, bool trim, bool skipEmpty)
  {
    TVector<TString<char>> lines;
    TFile::ReadLines(name, lines, trim, skipEmpty);
    Strings out;
    for (TString<char> const& line : lines)
      out.emplace_back(line.c_str(), static_cast<size_t>(line.GetLength()));
    return out;
  }
  // Walks the nodes from the head until GetNext returns null. The list owns its nodes, so the text
  // is copied out before the list goes away.
  static Strings Read8List(TFileName const& name, bool trim, bool skipEmpty)
  {
    TFlexList<LString<char>> lines(EAutoDeleteItems);
    TFile::ReadLines(name, lines, trim, skipEmpty);
    Strings out;
    for (LString<char>* e = lines.GetHead(); e; e = TFlexList<LString<char>>::GetNext(e))
      out.emplace_back(e->m_string.c_str());
    return out;
  }
  // The final false selects 8-bit input that is decoded as UTF-8; true would take the bytes as
  // UTF-16 units.
  static Strings Read16(TFileName const& name, bool trim, bool skipEmpty)
  {
    TVector<TString<char16_t>> lines;
    TFile::ReadLines(name, lines, trim, skipEmpty, false);
    Strings out;
    for (TString<char16_t> const& line : lines)
      out.push_back(U8(line));
    return out;
  }
  static Strings Read16List(TFileName const& name, bool trim, bool skipEmpty)
  {
    TFlexList<LString<char16_t>> lines(EAutoDeleteItems);
    TFile::ReadLines(name, lines, trim, skipEmpty);
    Strings out;
    for (LString<char16_t>* e = lines.GetHead(); e; e = TFlexList<LString<char16_t>>::GetNext(e))
      out.push_back(U8(e->m_string));
    return out;
  }
  static TVector<TString<char>> Lines8(Strings const& lines)
  {
    TVector<TString<char>> out;
    for (std::string const& line : lines)
      out.Append(TString<char>(line.c_str()));
    return out;
  }
  // An old modification time, so that a rewrite shows.
  static void Age(TFileName const& name)
  {
    // The two fields are access and modification time, in seconds since the epoch. The value lies
    // far in the past, so a save made during the test cannot produce it.
    utimbuf const times{1000000000, 1000000000};
    ASSERT_EQ(::utime(name.ToUtf8().constData(), &times), 0);
  }
  // Returns -1 when the file cannot be examined, which never equals the time set by Age.
  static long long ModificationTime(TFileName const& name)
  {
    struct stat info;
    return ::stat(name.ToUtf8().constData(), &info) == 0 ? static_cast<long long>(info.st_mtime) : -1;
  }

  QTemporaryDir m_dir;
};
} // namespace

TEST_F(TFileLinesTest, SplitsAtLfAtCrOnlyWhereNoLfFollowsAndTrimsBySet)
{
  struct Case
  {
    std::string bytes;
    bool trim;
    bool skipEmpty;
    Strings lines;
  };
  // A line end closes a line and does not open another, so "a\n" is one line and "\n" is one empty
  // line. Trimming comes before the test for empty lines: " \t\r\n" is cut at the LF, trimmed to
  // nothing and then dropped.
  std::vector<Case> const cases = {
      {"a\r\nb\r\n", false, false, {"a", "b"}},
      {"a\rb", false, false, {"a", "b"}},
      {"a\n\nb", false, false, {"a", "", "b"}},
      {"a\n\nb", false, true, {"a", "b"}},
      // An LF follows: the CR inside the first line stays.
      {"a\rb\nc", false, false, {"a\rb", "c"}},
      // After the last LF the rest is cut at CR.
      {"a\nb\rc", false, false, {"a", "b", "c"}},
      {"  x \t", true, false, {"x"}},
      {"  x \t", false, false, {"  x \t"}},
      {"a\n", false, false, {"a"}},
      {"\n", false, false, {""}},
      {"\n", false, true, {}},
      {" \t\r\n", true, true, {}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    TFileName const name = MakeFile("lines.txt", c.bytes);
    // The byte and wide readers, into vector and list, must all agree on every row.
    EXPECT_EQ(Read8(name, c.trim, c.skipEmpty), c.lines);
    EXPECT_EQ(Read8List(name, c.trim, c.skipEmpty), c.lines);
    EXPECT_EQ(Read16(name, c.trim, c.skipEmpty), c.lines);
    EXPECT_EQ(Read16List(name, c.trim, c.skipEmpty), c.lines);
  }
}

TEST_F(TFileLinesTest, ByteOrderMarkIsSkippedByTheByteReadersOnly)
{
  // The literal is split because a hex escape takes in every hex digit that follows, and the c of
  // "caf" is one.
  TFileName const name = MakeFile("bom.txt", "\xEF\xBB\xBF"
                                             "caf\xC3\xA9\r\nb");
  EXPECT_EQ(Read8(name, false, false), (Strings{"caf\xC3\xA9", "b"}));
  // In the wide readers the mark stays at the start of the first line as the character U+FEFF,
  // which U8 turns back into the same three bytes.
  EXPECT_EQ(Read16(name, false, false), (Strings{"\xEF\xBB\xBF"
                                                 "caf\xC3\xA9",
                                                 "b"}));
  EXPECT_EQ(Read16List(name, false, false), (Strings{"\xEF\xBB\xBF"
                                                     "caf\xC3\xA9",
                                                     "b"}));
  // Only a mark: no lines, but the list is emptied.
  TFileName const only = MakeFile("only.txt", "\xEF\xBB\xBF");
  TVector<TString<char>> lines;
  // The old entry proves that the vector is cleared although no line is added. A file without any
  // bytes behaves differently and leaves old entries in place.
  lines.Append(TString<char>("old"));
  TFile::ReadLines(only, lines, false, false);
  EXPECT_EQ(lines.GetCount(), 0);
}

TEST_F(TFileLinesTest, Utf16ReaderTakesMachineUnitsAndTheUtf8ReaderStopsAtNul)
{
  std::u16string const units = u"ab\r\nc\u00e9";
  // The units are written in the machine's own byte order and without a mark: six units make
  // twelve bytes.
  TFileName const wide =
      MakeFile("wide.txt", std::string(reinterpret_cast<char const*>(units.data()), units.size() * 2));
  TVector<TString<char16_t>> lines;
  TFile::ReadLines(wide, lines, false, false, true);
  ASSERT_EQ(lines.GetCount(), 2);
  EXPECT_EQ(U8(lines[0]), "ab");
  EXPECT_EQ(U8(lines[1]), "c\xC3\xA9");

  // The explicit length of 7 carries the bytes past the NUL into the file; without it the string
  // would end after "b". The reader then stops at the NUL, so "c" and "d" are lost.
  TFileName const nul = MakeFile("nul.txt", std::string("a\nb\0c\nd", 7));
  EXPECT_EQ(Read16(nul, false, false), (Strings{"a", "b"}));
}

TEST_F(TFileLinesTest, MissingOrEmptyFilesKeepTheOldLinesExceptTheWideListReaderThrows)
{
  TFileName const missing = Name("missing.txt");
  TFileName const empty = MakeFile("empty.txt", "");
  // Both cases return without an exception and leave the vector as it was, so a caller that needs
  // fresh lines must clear it first.
  for (TFileName const* name : {&missing, &empty})
  {
    TVector<TString<char>> bytes;
    bytes.Append(TString<char>("old"));
    TFile::ReadLines(*name, bytes, false, false);
    EXPECT_EQ(bytes.GetCount(), 1);
    TVector<TString<char16_t>> wide;
    wide.Append(TString<char16_t>(u"old"));
    TFile::ReadLines(*name, wide, false, false, false);
    EXPECT_EQ(wide.GetCount(), 1);
  }
  TFlexList<LString<char16_t>> list(EAutoDeleteItems);
  EXPECT_THROW(TFile::ReadLines(missing, list, false, false), TException);
}

TEST_F(TFileLinesTest, FileNameListGetsTrimmedNonEmptyNamesAppended)
{
  TFileName const name = MakeFile("names.txt", " /a/b.wav \r\n\r\n/c/caf\xC3\xA9.wav\n");
  TFileNameList names;
  names.Append(new TFileName(u"/first"));
  // This overload appends: "/first" stays at index 0, the blank middle line adds nothing, and
  // three names result.
  TFile::ReadLines(name, names);
  ASSERT_EQ(names.GetCount(), 3);
  EXPECT_EQ(U8(*names[0]), "/first");
  EXPECT_EQ(U8(*names[1]), "/a/b.wav");
  EXPECT_EQ(U8(*names[2]), "/c/caf\xC3\xA9.wav");
}

TEST_F(TFileLinesTest, WritersProduceCrLfLinesWithTheChosenMark)
{
  TFileName const name = Name("out/lines.txt"); // the folder is created
  struct Case
  {
    Strings lines;
    EUtf8Bom bom;
    std::string bytes;
  };
  // An empty list still yields one line end. EUtf8BomIfNeeded depends on the content: "a" alone
  // gets no mark, but a single non-ASCII character anywhere in the lines puts one at the start of
  // the file.
  std::vector<Case> const cases = {
      {{}, EUtf8BomNone, "\r\n"},
      {{}, EUtf8BomWrite, "\xEF\xBB\xBF\r\n"},
      {{"a", "", "b"}, EUtf8BomNone, "a\r\n\r\nb\r\n"},
      {{"a"}, EUtf8BomIfNeeded, "a\r\n"},
      {{"a", "caf\xC3\xA9"},
       EUtf8BomIfNeeded,
       "\xEF\xBB\xBF"
       "a\r\ncaf\xC3\xA9\r\n"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    // The last two arguments are append and onlyIfChanged. With both off each save replaces the
    // file, so the rows can share one name.
    TFile::WriteLines(name, Lines8(c.lines), c.bom, false, false);
    EXPECT_EQ(Bytes(name), c.bytes);
    TFlexList<LString<char>> list(EAutoDeleteItems);
    for (std::string const& line : c.lines)
      list.Append(new LString<char>(TString<char>(line.c_str())));
    TFile::WriteLines(name, list, c.bom, false, false);
    EXPECT_EQ(Bytes(name), c.bytes);
  }

  TVector<TString<char16_t>> wide;
  wide.Append(TString<char16_t>(u"caf\u00e9"));
  // The wide vector and the QStringList are saved as UTF-8 without a mark, even with non-ASCII
  // text. The wide list below gets a mark even for a plain "a".
  TFile::WriteLines(name, wide, false, false);
  EXPECT_EQ(Bytes(name), "caf\xC3\xA9\r\n");
  TFile::WriteLines(name, QStringList{QString::fromUtf8("caf\xC3\xA9"), "x"}, false, false);
  EXPECT_EQ(Bytes(name), "caf\xC3\xA9\r\nx\r\n");
  TFlexList<LString<char16_t>> wideList(EAutoDeleteItems);
  wideList.Append(new LString<char16_t>(TString<char16_t>(u"a")));
  TFile::WriteLines(name, wideList, false, false);
  EXPECT_EQ(Bytes(name), "\xEF\xBB\xBF"
                         "a\r\n");
}

TEST_F(TFileLinesTest, AppendPutsTheNewContentWithItsMarkAfterTheOldBytes)
{
  TFileName const name = MakeFile("log.txt", "old\r\n");
  // The mark goes in front of the appended text and not at the start of the file, so it ends up in
  // the middle of the bytes.
  TFile::WriteLines(name, Lines8({"new"}), EUtf8BomWrite, true, false);
  EXPECT_EQ(Bytes(name), "old\r\n\xEF\xBB\xBFnew\r\n");
  // Appending to a missing file writes only the new content; onlyIfChanged does not apply.
  TFileName const fresh = Name("fresh.txt");
  TFile::WriteLines(fresh, Lines8({"x"}), EUtf8BomNone, true, true);
  // The second identical call must add the line again, although its last argument asks for writing
  // only on change.
  TFile::WriteLines(fresh, Lines8({"x"}), EUtf8BomNone, true, true);
  EXPECT_EQ(Bytes(fresh), "x\r\nx\r\n");
}

TEST_F(TFileLinesTest, OnlyIfChangedLeavesAFileWithTheSameLinesUntouched)
{
  TFileName const name = MakeFile("same.txt", "a\r\nb\r\n");
  // The file must be aged before the save; otherwise a rewrite within the same second would leave
  // the same time and go unnoticed.
  Age(name);
  TFile::WriteLines(name, Lines8({"a", "b"}), EUtf8BomNone, false, true);
  EXPECT_EQ(ModificationTime(name), 1000000000);
  TFile::WriteLines(name, QStringList{"a", "b"}, false, true);
  EXPECT_EQ(ModificationTime(name), 1000000000);

  // The wide list writer always writes a mark: its own file counts as unchanged too.
  TFlexList<LString<char16_t>> wide(EAutoDeleteItems);
  wide.Append(new LString<char16_t>(TString<char16_t>(u"a")));
  TFile::WriteLines(name, wide, false, false);
  // The save above set a current time, so the file has to be aged again before the next check.
  Age(name);
  TFile::WriteLines(name, wide, false, true);
  EXPECT_EQ(ModificationTime(name), 1000000000);

  // Case matters, and so does the count.
  TFile::WriteLines(name, Lines8({"A"}), EUtf8BomNone, false, true);
  EXPECT_EQ(Bytes(name), "A\r\n");
  // The extra empty line counts as a change: the file holds one line and the new content has two,
  // so it is rewritten with a second line end.
  TFile::WriteLines(name, Lines8({"A", ""}), EUtf8BomNone, false, true);
  EXPECT_EQ(Bytes(name), "A\r\n\r\n");
}

TEST_F(TFileLinesTest, FailedSaveThrowsAndKeepsTheOldFile)
{
  std::string const old = "keep me\r\n";
  TFileName const name = MakeFile("keep.txt", old);
  // Each line takes 42 bytes with its CR and LF, so 400 of them make 16800 bytes, well over the
  // limit of 4096 set below.
  Strings big(400, std::string(40, 'x'));
  bool threw = false;
  std::string message;
  {
    // The limit lives only in this block. The outcome is kept in threw and message and checked
    // after the limit has gone.
    TFileSizeLimit const limit(4096);
    ASSERT_TRUE(limit.IsActive());
    try
    {
      TFile::WriteLines(name, Lines8(big), EUtf8BomNone, false, false);
    }
    catch (TException const& e)
    {
      threw = true;
      message = QString::fromUtf16(e.GetMessage()).toStdString();
    }
  }
  EXPECT_TRUE(threw);
  EXPECT_NE(message.find("unable to write"), std::string::npos) << message;
  // Comparing inside EXPECT_TRUE keeps a failure report down to the size, where EXPECT_EQ would
  // print both contents.
  EXPECT_TRUE(Bytes(name) == old) << Bytes(name).size() << " bytes instead of the old file";
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"keep.txt"});
}

TEST_F(TFileLinesTest, FullDiskIsReportedWithTheDiskSpaceMessage)
{
  // /dev/full is a Linux device on which every write fails for lack of space; systems without it
  // skip the test.
  if (!QFileInfo("/dev/full").exists())
    GTEST_SKIP() << "no /dev/full on this system";
  TFileName const link = Name("full.txt");
  // The link gives the device a name inside the temporary directory, so cleaning up removes the
  // link and leaves the device alone.
  ASSERT_TRUE(QFile::link("/dev/full", link.qString()));
  try
  {
    TFile::WriteLines(link, Lines8({"a"}), EUtf8BomNone, false, false);
    // Reached only when WriteLines returns without throwing, which would mean that the write error
    // was lost.
    FAIL() << "writing to a full disk succeeded";
  }
  catch (TException const& e)
  {
    EXPECT_NE(QString::fromUtf16(e.GetMessage()).toStdString().find("There is not enough disk space"),
              std::string::npos);
  }
}
