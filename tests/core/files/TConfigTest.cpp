/*
 * Checks TConfig, a tree of named groups and values kept as brace-delimited text, by comparing
 * exact strings rather than loosely parsed ones. The usual path is to build a tree through
 * MoveDown and SetValue, or through BuildFromTextBlock, turn it into text with Block, and read
 * that text into a second config that must compare equal. Calls such as SetValue, GetValue and
 * ExistValue act on the current group, so the order of MoveDown, MoveUp and MoveTo decides where a
 * value lands. The fixture at the end repeats the idea with real files in a temporary folder. A
 * few tests change process-wide state, such as the locale codec or the warning callback, and put
 * it back before they end.
 */
#include "core/files/TConfig.h"
#include "support/FileBytes.h"

#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"
#include "core/text/TextSplitting.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The caller owns the buffer from GetAsBlock and releases it with free, not delete. The text is
// copied by the reported length, not up to a terminator. Length starts at -1 because, cast to
// size_t, it is too large for a std::string, so a length that was never set throws instead of
// passing as an empty text.
std::string Block(TConfig& config)
{
  int length = -1;
  char* block = config.GetAsBlock(&length);
  std::string text(block, static_cast<size_t>(length));
  std::free(block);
  return text;
}

// Normalises hand-written input: it is read, then written in canonical form. The result of the
// read is ignored, so a refused text shows up through the tree it leaves. The name "Root" appears
// in the result when the input has no header line of its own.
std::string Reparsed(std::string const& input, TConfig::EMode mode = TConfig::EModeDefault)
{
  TConfig config("Root", mode);
  config.BuildFromTextBlock(input.data(), static_cast<int>(input.size()));
  return Block(config);
}

// Opens groups inside one another and closes none of them. The first g is the header that names
// the root, so Nested(3) gives the root, two groups below it and v=1 in the innermost, a tree
// three levels deep. The tests can therefore pass kMaxDepth directly as the deepest text that is
// accepted.
std::string Nested(int levels)
{
  std::string text;
  for (int i = 0; i < levels; ++i)
    text += "g\n{\n";
  text += "v=1\n";
  return text;
}

} // namespace

// --- The written form, byte for byte -----------------------------------------------------------

TEST(TConfigWriterTest, EmptyConfigIsThreeLines)
{
  TConfig config("Markers");
  EXPECT_EQ(Block(config), "Markers\r\n{\r\n}\r\n");
}

TEST(TConfigWriterTest, GroupsValuesAndIndentation)
{
  TConfig config("Markers", TConfig::ERepeatGroups);
  // Index 0 means no number, so the group is called Marker and not Marker0.
  config.MoveDown("Marker", 0);
  config.SetValue(1000, "Pos");
  config.MoveUp();
  EXPECT_EQ(Block(config), "Markers\r\n{\r\n\tMarker\r\n\t{\r\n\t\tPos=1000\r\n\t}\r\n}\r\n");

  TConfig deep("R");
  // An empty text is written as the name alone, without "=".
  deep.SetValue("", "bare");
  // This group never gets a value, so the written form leaves it out.
  deep.MoveDown("empty");
  deep.MoveUp();
  // The third argument makes the name a path: "a/b" opens a and then b inside it.
  deep.MoveDown("a/b", 0, true);
  // The "=" in the text needs no escape, because a line is split at its first "=" and v=x=y still
  // reads as v with the text x=y.
  deep.SetValue("x=y", "v");
  EXPECT_EQ(Block(deep),
            "R\r\n{\r\n\tbare\r\n\ta\r\n\t{\r\n\t\tb\r\n\t\t{\r\n\t\t\tv=x=y\r\n\t\t}\r\n\t}\r\n}\r\n");
}

// A line break inside a value would end its line early and let the rest read as further keys or
// close the group: the value keeps a space there, as the file does. A name with one is refused.
TEST(TConfigWriterTest, LineBreaksInsideItemsCannotInjectLines)
{
  struct Case
  {
    char const* name;
    char const* text;
    char const* line; // null: refused
  };
  // CR and LF each turn into one space, so the CR LF after Intro leaves two. Spaces produced at
  // the end of a text are dropped, which is why "ends\r\n" is kept as "ends". A break in the name
  // drops the whole item, even where the text is empty.
  Case const cases[] = {
      {"Name8", "Intro\r\n}\r\nInjected=1", "Name8=Intro  }  Injected=1"},
      {"Name8", "a\nb\rc", "Name8=a b c"},
      {"Name8", "ends\r\n", "Name8=ends"},
      {"Bad\nName", "x", nullptr},
      {"Only\r", "", nullptr},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.text);
    TConfig config("Markers");
    config.MoveDown("Marker");
    config.SetValue(c.text, c.name);
    config.SetValue(5, "Pos");
    // The expected text is whatever follows the first "=" of the expected line. For a refused item
    // the lookup falls back to the default, which is empty as well.
    EXPECT_EQ(config.GetValue("", c.name).c_str(), std::string(c.line ? std::strchr(c.line, '=') + 1 : ""));
    std::string const text = Block(config);
    // A refused item adds no line at all, so Pos is then the sole content of Marker.
    std::string const line = c.line ? std::string("\t\t") + c.line + "\r\n" : std::string();
    EXPECT_EQ(text, "Markers\r\n{\r\n\tMarker\r\n\t{\r\n" + line + "\t\tPos=5\r\n\t}\r\n}\r\n");

    TConfig back("Markers");
    ASSERT_TRUE(back.BuildFromTextBlock(text.data(), static_cast<int>(text.size())));
    EXPECT_TRUE(back == config);
    // Written unchanged, the first case would end Name8 at Intro, close Marker at the "}" and
    // leave Injected=1 in the root, which is where this lookup is made.
    EXPECT_FALSE(back.ExistKey("Injected"));
  }
  TConfig config("R");
  EXPECT_THROW(config.MoveDown("Plug\nIns"), TException);
  // The refusal comes before anything changes: no group is created and the current key stays where
  // it was.
  EXPECT_EQ(config.GetCurrentKey(), &config.GetRoot());
  EXPECT_EQ(config.GetNumKeys(), 0);
}

// --- Every tree reads back equal ----------------------------------------------------------------

namespace
{
// Writes the config, reads the text back in the same mode and checks the trees are equal and the
// text is written the same way again.
void ExpectReadsBackEqual(TConfig& config)
{
  std::string const text = Block(config);
  // The mode has to match, because it decides whether groups of one name merge and how keys are
  // sorted; the same text can give another tree in another mode. The name "Other" must give way to
  // the header of the text, or the final comparison of the two blocks fails on its first line.
  TConfig back("Other", config.GetMode());
  // A failed ASSERT returns from this helper and not from the test that called it, so a loop in
  // the caller goes on with its next case.
  ASSERT_TRUE(back.BuildFromTextBlock(text.data(), static_cast<int>(text.size()))) << text;
  EXPECT_TRUE(back == config) << text << "\nread back as\n" << Block(back);
  EXPECT_EQ(Block(back), text);
}

// Lets a case be written on one line: "R { x }" becomes four lines. Every space is replaced, so
// names that contain blanks have to be written out with \n instead.
std::string OneItemALine(std::string items)
{
  for (char& c : items)
    if (c == ' ')
      c = '\n';
  return items;
}
} // namespace

// Trees the reader builds from damaged or hand-made text: a "{" that follows no group line opens
// nothing (it used to become a key that turned the line before it into a group when written).
TEST(TConfigRoundTripTest, WhatTheReaderBuildsReadsBackEqual)
{
  struct Case
  {
    char const* what;
    std::string input;
    TConfig::EMode mode;
    char const* expected;
  };
  // In the first case the second g reopens the merged group, the next "{" follows no group line
  // and opens nothing, and y lands beside x. In the second, b is a later header, so it renames the
  // root and a=1 stays. A name that would read as a brace, or that ends in a blank, keeps its "="
  // even without a text: "{=" and "a =". Sorting puts a=x before the bare a, because a value line
  // fills the first key of its name and the reverse order would read back as one key.
  Case const cases[] = {
      {"a stray { inside a merged group", OneItemALine("R { g { x } g { { y } }"), TConfig::EModeDefault,
       "R\r\n{\r\n\tg\r\n\t{\r\n\t\tx\r\n\t\ty\r\n\t}\r\n}\r\n"},
      {"stray braces first and after group lines", OneItemALine("{ R { { { a=1 } b { { c } }"),
       TConfig::EModeDefault, "b\r\n{\r\n\ta=1\r\n\tc\r\n}\r\n"},
      {"groups and values named }", OneItemALine("R { } { x } }=1 }= }"), TConfig::ERepeatGroups,
       "R\r\n{\r\n\t}\r\n\t{\r\n\t\tx\r\n\t}\r\n\t}=\r\n}\r\n"},
      {"a value named {", "R\n{\n{=1\n}", TConfig::EModeDefault, "R\r\n{\r\n\t{=1\r\n}\r\n"},
      {"an empty value named {", "R\n{\n{=\n}", TConfig::EModeDefault, "R\r\n{\r\n\t{=\r\n}\r\n"},
      {"a name ending in blanks", "R\n{\na =\nb \t=x\n}", TConfig::EModeDefault,
       "R\r\n{\r\n\ta =\r\n\tb \t=x\r\n}\r\n"},
      {"bare names beginning with =", "R\n{\n=\n=a=b\n}", TConfig::EModeDefault,
       "R\r\n{\r\n\t=\r\n\t=a=b\r\n}\r\n"},
      {"sorted: a bare key after a filled one", "R\n{\nb\na=x\na\n}", TConfig::ESortKeys,
       "R\r\n{\r\n\ta=x\r\n\ta\r\n\tb\r\n}\r\n"},
      {"sorted: repeated groups keep their order", "R\n{\ng\n{\nb=1\n}\ng\n{\na=1\nc=1\n}\n}",
       static_cast<TConfig::EMode>(TConfig::ESortGroupsFirst | TConfig::ERepeatGroups),
       "R\r\n{\r\n\tg\r\n\t{\r\n\t\tb=1\r\n\t}\r\n\tg\r\n\t{\r\n\t\ta=1\r\n\t\tc=1\r\n\t}\r\n}\r\n"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TConfig config("Root", c.mode);
    ASSERT_TRUE(config.BuildFromTextBlock(c.input.data(), static_cast<int>(c.input.size())));
    // The canonical text is checked first, so a reader mistake is told apart from a writer that
    // cannot reproduce its own tree.
    EXPECT_EQ(Block(config), c.expected);
    ExpectReadsBackEqual(config);
  }
}

// What the fuzzer found: 71 lines "{" and "g" interleaved, never closed. The reader accepted it;
// the written form nested deeper than the reader allows, so the settings were lost at the next load.
TEST(TConfigRoundTripTest, TheFuzzersReproducerReadsBack)
{
  QByteArray const input = QByteArray::fromHex(
      "0a7b0a670a7b0a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a7b0a670a7b0a670a7b0a670a7b0a670a7b0a"
      "670a7b0a670a7b0a67670a7b0a670a7b0a7b0a670a7b3b0a670a7b0a670a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a67"
      "0a7b0a67027b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a7b0a0a67670a7b0a670a7b0a"
      "670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b"
      "0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a"
      "7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a670a7b0a763d310a");
  // fromHex skips characters that are not hex digits, so a damaged literal would silently give
  // other input. The size check catches that.
  ASSERT_EQ(input.size(), 285);
  TConfig config("Root", TConfig::EModeDefault);
  // The reader may refuse this text, and the test then passes. What it must not do is accept a
  // tree whose written form it cannot read again.
  if (config.BuildFromTextBlock(input.constData() + 1, input.size() - 1))
    ExpectReadsBackEqual(config);
}

// 70 blocks "R { g { x } g { { y } }" loaded, saved and loaded again: every setting survives.
TEST(TConfigRoundTripTest, SeventyBlocksSurviveSaveAndLoad)
{
  QTemporaryDir dir;
  TFileName const file(dir.filePath("blocks.txt"));
  std::string text;
  // Each block opens R again and its g groups merge with the earlier ones, so all 70 blocks fill a
  // single g.
  for (int i = 0; i < 70; ++i)
    text += OneItemALine("R { g { x } g { { y } }\n");
  WriteAll(file.qString(), QByteArray(text.data(), static_cast<int>(text.size())));
  TConfig first("R", file, BNoSaveOnDelete, TConfig::EThrowOnLoadFailure, false);
  ASSERT_NE(first.MoveDownIfExist("g"), nullptr);
  // Bare keys repeat instead of merging: 70 blocks with one x and one y each give 140 values.
  EXPECT_EQ(first.GetNumValues(), 140);
  first.Save(file, ECanThrow);
  TConfig second("R", file, BNoSaveOnDelete, TConfig::EThrowOnLoadFailure, false);
  EXPECT_TRUE(second == first);
}

// What the program sets: names and texts no line can hold are refused or kept as the file keeps
// them, so the tree never holds what would read back differently.
TEST(TConfigRoundTripTest, WhatTheProgramSetsReadsBackEqual)
{
  // The same expectations hold in each of these modes, since what a line can hold does not depend
  // on how keys are sorted or groups merged.
  for (TConfig::EMode mode : {TConfig::EModeDefault, TConfig::ERepeatGroups, TConfig::ESortKeys,
                              TConfig::ESortGroupsFirst, TConfig::ELocalNames})
  {
    SCOPED_TRACE(mode);
    TConfig config("R", mode);
    struct Value
    {
      char const* name;
      char const* text;
      bool kept;
    };
    // A name is kept if some line can express it with its text. "{" is written as "{=" and "a " as
    // "a =". " lead" is refused because indentation is stripped from the start of a line. "=x"
    // without a text can stand as a bare name, but "=y" with the text 1 cannot. "a=b" is refused
    // because it would read as a with the text b.
    Value const values[] = {
        {"{", "", true},         {"}", "x", true},
        {"a ", "", true},        {"b\t", " lead", true},
        {" lead", "x", false},   {"", "x", false},
        {"", "", false},         {"=x", "", true},
        {"=y", "1", false},      {"a=b", "", false},
        {"a=c", "1", false},     {"t", "tail  ", true},
        {"blank", " \t ", true}, {"\xc3\xa9t\xc3\xa9", "1", true},
    };
    for (Value const& v : values)
    {
      config.SetValue(v.text, v.name);
      EXPECT_EQ(config.ExistValue(v.name), v.kept) << "[" << v.name << "]";
    }
    // Blanks at the end of a line do not survive reading, so they are removed when the value is
    // set: "tail  " becomes "tail" and a text of blanks alone becomes empty. Blanks right after
    // the "=" belong to the text and stay.
    EXPECT_STREQ(config.GetValue("?", "t").c_str(), "tail");
    EXPECT_STREQ(config.GetValue("?", "blank").c_str(), "");
    EXPECT_STREQ(config.GetValue("?", "b\t").c_str(), " lead");

    // Bare keys repeat; a name that needs "name=" stands only as the first of its name.
    EXPECT_NE(config.CreateKey(TString<char>("k")), nullptr);
    EXPECT_NE(config.CreateKey(TString<char>("k")), nullptr);
    // "{" and "a " were already set above. Such names are written with "=", and a value line fills
    // the first key of its name, so a second one would read back as the same key. "z " shows both
    // halves: the first is created, the second refused.
    EXPECT_EQ(config.CreateKey(TString<char>("{")), nullptr);
    EXPECT_EQ(config.CreateKey(TString<char>("a ")), nullptr);
    EXPECT_NE(config.CreateKey(TString<char>("z ")), nullptr);
    EXPECT_EQ(config.CreateKey(TString<char>("z ")), nullptr);
    // Refused because the line x=y would read as x with the text y.
    EXPECT_EQ(config.CreateKey(TString<char>("x=y")), nullptr);
    config.SetValue(3, "k");

    // A group name has its line to itself, so there is no "=" to protect it: a "{" would be taken
    // for a brace, blanks at either end would be trimmed and a line break would split the name.
    for (char const* refused : {"{", "", " g", "g ", "a\nb"})
    {
      EXPECT_THROW(config.MoveDown(refused), TException) << "[" << refused << "]";
      EXPECT_EQ(config.GetCurrentKey(), &config.GetRoot());
    }
    // "}" is allowed as a group name because the "{" on the following line marks it as one. "g=1"
    // below is accepted for the same reason.
    config.MoveDown("}");
    config.SetValue(1, "in");
    config.MoveUp();
    config.MoveDown("g=1");
    config.SetValue(1, "in");
    config.MoveUp();
    // Just "}" and "g=1" are there, so none of the refused names left a group behind.
    EXPECT_EQ(config.GetNumGroups(), 2);
    ExpectReadsBackEqual(config);
  }
}

TEST(TConfigRoundTripTest, NestingUpToTheLimitReadsBackDeeperIsRefused)
{
  TConfig config("R");
  // The root is level 1, so counting starts at 2 and the loop makes kMaxDepth - 1 groups.
  for (int level = 2; level <= TConfig::kMaxDepth; ++level)
    config.MoveDown("g");
  // Without a value at the bottom the whole chain would count as empty and be left out of the
  // text, and the limit would not be tested.
  config.SetValue(1, "deepest");
  TConfigKey* deepest = config.GetCurrentKey();
  EXPECT_THROW(config.MoveDown("h"), TException);
  EXPECT_EQ(config.GetCurrentKey(), deepest);
  // Counted in the deepest group: the refused h was not created there.
  EXPECT_EQ(config.GetNumGroups(), 0);
  ExpectReadsBackEqual(config);
  // A path is refused at the piece that would go too deep.
  config.MoveTo(nullptr);
  std::string path;
  // The path has kMaxDepth pieces, one more than fits below the root, which takes the first level
  // itself.
  for (int level = 1; level <= TConfig::kMaxDepth; ++level)
    path += "p/";
  EXPECT_THROW(config.MoveDown(path.c_str(), 0, true), TException);
  config.MoveTo(nullptr);
  // Pieces ahead of the refused one may already exist as empty p groups. The writer omits empty
  // groups, so they have to go before the tree can equal what is read back.
  config.DeleteEmptyGroups();
  ExpectReadsBackEqual(config);
}

// In ELocalNames mode the reader converts group lines and bare names from the local code page: the
// writer puts them down in it, so non-ASCII names no longer change at every load.
TEST(TConfigRoundTripTest, LocalNamesReadBackInTheLocalCodePage)
{
  // The locale codec is shared by the whole process, so the old one is kept here and set again at
  // the end for the tests that follow.
  QTextCodec* const saved = QTextCodec::codecForLocale();
  QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
  // In ISO-8859-1 the byte e9 is é. The group line and the bare name are therefore converted to
  // UTF-8 inside the tree, while a line with "=" is taken as it stands: its name stays the raw
  // bytes "k\xe9" and its text is already UTF-8. The lookups below use these different spellings
  // on purpose.
  std::string const input = "R\n{\ncaf\xe9\n{\n\xe9t\xe9\nk\xe9=\xc3\xa9\n}\n}";
  TConfig config("R", TConfig::ELocalNames);
  ASSERT_TRUE(config.BuildFromTextBlock(input.data(), static_cast<int>(input.size())));
  ASSERT_NE(config.MoveDownIfExist("caf\xc3\xa9"), nullptr);
  EXPECT_TRUE(config.ExistValue("\xc3\xa9t\xc3\xa9"));
  EXPECT_STREQ(config.GetValue("", "k\xe9").c_str(), "\xc3\xa9");
  EXPECT_EQ(Block(config),
            "R\r\n{\r\n\tcaf\xe9\r\n\t{\r\n\t\t\xe9t\xe9\r\n\t\tk\xe9=\xc3\xa9\r\n\t}\r\n}\r\n");
  ExpectReadsBackEqual(config);
  // A group name the code page cannot hold is refused.
  EXPECT_THROW(config.MoveDown("\xe2\x82\xac"), TException);
  QTextCodec::setCodecForLocale(saved);
}

// --- The reader -------------------------------------------------------------------------------

TEST(TConfigReaderTest, AcceptsEveryLineEndIndentationAndBlankLines)
{
  struct Case
  {
    char const* what;
    std::string input;
    TConfig::EMode mode;
    char const* expected;
  };
  // The first five cases differ in line ends, blanks or missing closing braces, and all come down
  // to this one text.
  char const* const canonical = "R\r\n{\r\n\tG\r\n\t{\r\n\t\tk=v\r\n\t}\r\n\tbare\r\n}\r\n";
  // Some cases turn on order. In "a value line fills the first key of its name" the bare a takes x
  // and then y, and keeps its place before b. With a second header, X and then Y name the root in
  // turn, so values from both bodies and from outside them end up together under Y. A brace that
  // closes nothing stops the reading, so b=2 is lost. The NUL case gives its length of 14
  // explicitly, since a plain literal would end at the NUL and never hand over what follows it.
  Case const cases[] = {
      {"CR LF", "R\r\n{\r\nG\r\n{\r\nk=v\r\n}\r\nbare\r\n}\r\n", TConfig::EModeDefault, canonical},
      {"LF", "R\n{\nG\n{\nk=v\n}\nbare\n}\n", TConfig::EModeDefault, canonical},
      {"CR", "R\r{\rG\r{\rk=v\r}\rbare\r}", TConfig::EModeDefault, canonical},
      {"indentation and blank lines", "  R \n\n\t{\n\n  \t G\t\n {\n\t\t\tk=v  \n}\n\n bare\n}",
       TConfig::EModeDefault, canonical},
      {"missing closing braces", "R\n{\nG\n{\nk=v\n}\nbare\n", TConfig::EModeDefault, canonical},
      {"spaces stay around =", "R\n{\na = b\n}", TConfig::EModeDefault, "R\r\n{\r\n\ta = b\r\n}\r\n"},
      {"split at the first =", "R\n{\na=b=c\n=x\n}", TConfig::EModeDefault,
       "R\r\n{\r\n\ta=b=c\r\n\t=x\r\n}\r\n"},
      {"last value wins, bare keys repeat", "R\n{\na=1\nb\na=2\nb\n}", TConfig::EModeDefault,
       "R\r\n{\r\n\ta=2\r\n\tb\r\n\tb\r\n}\r\n"},
      {"a value line fills the first key of its name", "R\n{\na\nb=1\na=x\na=y\n}", TConfig::EModeDefault,
       "R\r\n{\r\n\ta=y\r\n\tb=1\r\n}\r\n"},
      {"a value and a group of one name", "R\n{\nG=1\nG\n{\nv=1\n}\nG=2\nG\n{\nw=2\n}\n}",
       TConfig::EModeDefault, "R\r\n{\r\n\tG=2\r\n\tG\r\n\t{\r\n\t\tv=1\r\n\t\tw=2\r\n\t}\r\n}\r\n"},
      {"groups merge only among siblings",
       "R\n{\nA\n{\nG\n{\na=1\n}\n}\nG\n{\nb=1\n}\nA\n{\nG\n{\nc=1\n}\n}\n}", TConfig::EModeDefault,
       "R\r\n{\r\n\tA\r\n\t{\r\n\t\tG\r\n\t\t{\r\n\t\t\ta=1\r\n\t\t\tc=1\r\n\t\t}\r\n\t}\r\n\tG\r\n\t{"
       "\r\n\t\tb=1\r\n\t}\r\n}\r\n"},
      {"an empty text is the name alone", "R\n{\na=\n}", TConfig::EModeDefault, "R\r\n{\r\n\ta\r\n}\r\n"},
      {"groups merge", "R\n{\nG\n{\na=1\n}\nG\n{\nb=2\n}\n}", TConfig::EModeDefault,
       "R\r\n{\r\n\tG\r\n\t{\r\n\t\ta=1\r\n\t\tb=2\r\n\t}\r\n}\r\n"},
      {"groups repeat", "R\n{\nG\n{\na=1\n}\nG\n{\nb=2\n}\n}", TConfig::ERepeatGroups,
       "R\r\n{\r\n\tG\r\n\t{\r\n\t\ta=1\r\n\t}\r\n\tG\r\n\t{\r\n\t\tb=2\r\n\t}\r\n}\r\n"},
      {"empty groups are dropped", "R\n{\nE\n{\nF\n{\n}\n}\nk=1\n}", TConfig::EModeDefault,
       "R\r\n{\r\n\tk=1\r\n}\r\n"},
      {"values outside the groups and a second header", "a=1\nX\n{\nb=2\n}\nc=3\nY\n{\nd=4\n}",
       TConfig::EModeDefault, "Y\r\n{\r\n\ta=1\r\n\tb=2\r\n\tc=3\r\n\td=4\r\n}\r\n"},
      {"a brace that closes nothing ends the reading", "R\n{\na=1\n}\n}\nb=2", TConfig::EModeDefault,
       "R\r\n{\r\n\ta=1\r\n}\r\n"},
      {"NUL ends the input", std::string("R\n{\na=1\n\0b=2\n}", 14), TConfig::EModeDefault,
       "R\r\n{\r\n\ta=1\r\n}\r\n"},
      {"no header keeps the root name", "a=1", TConfig::EModeDefault, "Root\r\n{\r\n\ta=1\r\n}\r\n"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Reparsed(c.input, c.mode), c.expected);
  }
}

TEST(TConfigReaderTest, ReadsValuesAsStored)
{
  std::string const text = "R\n{\na = b\nnum=12abc\nempty=\nMarker12\n{\nPos=3\n}\n}";
  TConfig config("R");
  ASSERT_TRUE(config.BuildFromTextBlock(text.data(), static_cast<int>(text.size())));
  // Blanks around "=" belong to the name and the text: "a = b" is stored as "a " with " b".
  EXPECT_STREQ(config.GetValue("", "a ").c_str(), " b");
  EXPECT_EQ(config.GetValue(7, "num"), 12);
  // The default is for a missing key. A key that exists without a text reads as 0, not 7.
  EXPECT_EQ(config.GetValue(7, "empty"), 0);
  EXPECT_EQ(config.GetValue(7, "absent"), 7);
  EXPECT_TRUE(config.ExistValue("empty"));
  // Name and index are joined for the lookup, so this finds the group written as Marker12.
  ASSERT_NE(config.MoveDownIfExist("Marker", 12), nullptr);
  EXPECT_EQ(config.GetValue(0, "Pos"), 3);
  EXPECT_EQ(config.GetCurrentKey()->GetParent(), &config.GetRoot());
}

TEST(TConfigReaderTest, NestingIsBounded)
{
  TConfig ok("Root");
  std::string text = Nested(TConfig::kMaxDepth);
  ASSERT_TRUE(ok.BuildFromTextBlock(text.data(), static_cast<int>(text.size())));
  // The one key that is not a group sits at the very bottom, so finding it takes a search through
  // all levels.
  TConfigKey const* value =
      ok.FindFirstThat([](TConfigKey const& k, void const*) { return !k.IsGroup(); }, nullptr);
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value->GetName().c_str(), "v");

  // The first count is the shallowest text to be refused. The second is deep enough to exhaust the
  // stack of a reader that recursed without a bound.
  for (int levels : {TConfig::kMaxDepth + 1, 200000})
  {
    SCOPED_TRACE(levels);
    TConfig config("Root");
    config.SetValue(1, "old");
    text = Nested(levels);
    EXPECT_FALSE(config.BuildFromTextBlock(text.data(), static_cast<int>(text.size())));
    // A refused text does not bring the former content back: the value "old" is gone, and so are
    // the name g and any groups already read. What remains is an empty tree under its original
    // name.
    EXPECT_EQ(Block(config), "Root\r\n{\r\n}\r\n");
  }
}

// --- Names and typed values -------------------------------------------------------------------

TEST(TConfigValuesTest, IndexedNamesHaveNoLengthLimit)
{
  // The index is appended in decimal, with its sign if it is negative. 0 stands for no index.
  EXPECT_STREQ(TConfig::FormatName("Marker", 12).c_str(), "Marker12");
  EXPECT_STREQ(TConfig::FormatName("Marker", 0).c_str(), "Marker");
  EXPECT_STREQ(TConfig::FormatName("id", -3).c_str(), "id-3");

  std::string const longName(1000, 'n');
  TConfig config("R");
  config.SetValue(5, longName.c_str(), 7);
  config.MoveDown(longName.c_str(), 2);
  config.SetValue(1, "x");
  std::string const text = Block(config);
  TConfig back("R");
  ASSERT_TRUE(back.BuildFromTextBlock(text.data(), static_cast<int>(text.size())));
  // Both the value and the group were stored under the long name with their index joined on, so
  // reading them needs the whole name to survive the text form.
  EXPECT_EQ(back.GetValue(0, longName.c_str(), 7), 5);
  EXPECT_NE(back.MoveDownIfExist(longName.c_str(), 2), nullptr);
  EXPECT_EQ(back.GetValue(0, "x"), 1);
}

TEST(TConfigValuesTest, TextFormsOfTypedValues)
{
  TConfig config("R");
  // The C++ type of the first argument picks the overload and so the text form, which is why the
  // small types are cast. A char is written as a number: -5, not a character.
  config.SetValue(true, "b");
  config.SetValue(static_cast<char>(-5), "c");
  config.SetValue(static_cast<unsigned short>(65535), "us");
  // Written as a subtraction because 2147483648 does not fit an int, so negating it would give a
  // wider type and choose another overload.
  config.SetValue(-2147483647 - 1, "i");
  config.SetValue(4294967295u, "u");
  config.SetValue(-9000000000LL, "ll");
  // A float is stored in an encoded form that begins with its type letter, not as decimal digits.
  config.SetValue(1.0f, "f");
  config.SetValue(u"\u00e9t\u00e9", "w");
  config.SetValue(QString::fromUtf8("\xe2\x82\xac"), "q");
  TVector<int> numbers;
  numbers.Append(1);
  numbers.Append(-20);
  config.SetValue(numbers, "vec");
  char const bytes[] = "abc";
  // The size 3 leaves out the terminating NUL of the literal.
  config.SetBinary(bytes, 3, "bin");
  EXPECT_EQ(Block(config),
            "R\r\n{\r\n\tb=1\r\n\tc=-5\r\n\tus=65535\r\n\ti=-2147483648\r\n\tu=4294967295\r\n"
            "\tll=-9000000000\r\n\tf=f%!!#!0Q!!\r\n\tw=\xc3\xa9t\xc3\xa9\r\n\tq=\xe2\x82\xac\r\n"
            "\tvec=1,-20\r\n\tbin=#$97*D\r\n}\r\n");

  // The type of the default selects how the text is read. The defaults differ from the stored
  // values, so a key that was not found would show.
  EXPECT_TRUE(config.GetValue(false, "b"));
  EXPECT_EQ(config.GetValue(static_cast<char>(0), "c"), -5);
  EXPECT_EQ(config.GetValue(static_cast<unsigned short>(0), "us"), 65535);
  EXPECT_EQ(config.GetValue(0, "i"), -2147483647 - 1);
  EXPECT_EQ(config.GetValue(0u, "u"), 4294967295u);
  EXPECT_EQ(config.GetValue(0LL, "ll"), -9000000000LL);
  EXPECT_EQ(config.GetValue(0.0f, "f"), 1.0f);
  EXPECT_EQ(config.GetValue(u"", "w").qString(), QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
  EXPECT_EQ(config.GetValue(QString(), "q"), QString::fromUtf8("\xe2\x82\xac"));
}

TEST(TConfigValuesTest, NumbersReadFromText)
{
  struct Case
  {
    char const* text;
    long long asInt64;
    int asInt;
    double asDouble;
  };
  // Reading skips leading blanks and stops at the first character that does not belong to the
  // number, so "12abc" gives 12. An empty text gives 0. 4294967297 is 2^32 + 1: it is whole as a
  // 64-bit integer and as a double, while an int gets its low 32 bits, which are 1.
  Case const cases[] = {
      {"12abc", 12, 12, 12.0}, {"", 0, 0, 0.0},    {" \t-7", -7, -7, -7.0},
      {"+3", 3, 3, 3.0},       {"0.5", 0, 0, 0.5}, {"4294967297", 4294967297LL, 1, 4294967297.0},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.text);
    TConfig config("R");
    // Stores the text itself, without the formatting of the typed setters, so forms that SetValue
    // would not write can be tested.
    config.SetTheValue(TString<char>(c.text), "v");
    // 99 is no expected result of any case, so it would give away a lookup that fell back to the
    // default.
    EXPECT_EQ(config.GetValue(99LL, "v"), c.asInt64);
    EXPECT_EQ(config.GetValue(99, "v"), c.asInt);
    EXPECT_EQ(config.GetValue(99.0, "v"), c.asDouble);
    EXPECT_EQ(config.GetValue(99.0f, "v"), static_cast<float>(c.asDouble));
  }
}

TEST(TConfigValuesTest, FloatsAndDoubles)
{
  TConfig config("R");
  // One third has no finite decimal form, so the exact comparison below passes only if the stored
  // text keeps the full precision.
  double const third = 1.0 / 3.0;
  config.SetValue(third, "d");
  config.SetValue(-0.1f, "f");
  EXPECT_EQ(config.GetValue(0.0, "d"), third);
  EXPECT_EQ(config.GetValue(0.0f, "f"), -0.1f);
  // Absent: the default as two decimals would read back.
  EXPECT_DOUBLE_EQ(config.GetValue(0.126, "absent"), 0.13);
  // 2/3 is rounded to 0.67 even though nothing is stored, so an absent value looks the same as one
  // written with two decimals.
  EXPECT_FLOAT_EQ(config.GetValue(2.0f / 3.0f, "absent"), 0.67f);
  // Encoded parts of the wrong size never read beyond the value.
  config.SetTheValue(TString<char>("f"), "short");
  // The key exists with a type letter and no encoded part, so the result is 0 and not the default
  // 5.
  EXPECT_EQ(config.GetValue(5.0f, "short"), 0.0f);
  config.SetTheValue(TString<char>("d%!!#!0Q!!%!!#!0Q!!%!!#!0Q!!"), "long");
  // The stored text carries more bytes than a double holds, and its first eight are the ones used.
  // memcpy builds the expected value from the same bytes without reading them through a pointer of
  // the wrong type.
  unsigned char const firstEight[8] = {0, 0, 0x80, 0x3f, 0, 0, 0x80, 0x3f};
  double expected;
  std::memcpy(&expected, firstEight, 8);
  EXPECT_EQ(config.GetValue(5.0, "long"), expected);

  config.SetValue(std::nan(""), "nan");
  // The arguments are default, lower limit, upper limit and name. NaN is not pulled to either
  // limit and comes back as it was stored.
  EXPECT_TRUE(std::isnan(config.GetSure(0.0, 1.0, 2.0, "nan")));
  config.SetValue(50, "n");
  // The stored 50 lies above 1 to 10 and becomes 10; below, it lies under 60 to 70 and becomes 60.
  EXPECT_EQ(config.GetSure(0, 1, 10, "n"), 10);
  EXPECT_EQ(config.GetSure(0, 60, 70, "n"), 60);
  EXPECT_EQ(config.GetSure(0.5f, 0.0f, 1.0f, "absent"), 0.5f);
}

TEST(TConfigValuesTest, IntegerLists)
{
  TConfig config("R");
  // Seven pieces give six numbers: the empty one between the two commas is skipped. Fractions are
  // cut toward zero, so 3.9 gives 3 and -4.7 gives -4. 1e300 is limited to the largest int, and x
  // counts as 0.
  config.SetTheValue(TString<char>(" 1, 2,,3.9 , -4.7,1e300,x"), "v");
  TVector<int> v;
  // An old element shows that a list which is found replaces the content of the vector instead of
  // adding to it. When the key is absent, as below, the content stays.
  v.Append(42);
  config.GetValue(v, "v");
  ASSERT_EQ(v.GetCount(), 6);
  int const expected[] = {1, 2, 3, -4, 2147483647, 0};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(v[i], expected[i]) << i;
  TVector<int> kept;
  kept.Append(42);
  config.GetValue(kept, "absent");
  ASSERT_EQ(kept.GetCount(), 1);
  EXPECT_EQ(kept[0], 42);
}

TEST(TConfigValuesTest, OldNamesAreReadWhenTheNewOneIsAbsent)
{
  TConfig config("R");
  config.SetTheValue(TString<char>("caf\xe9"), "Name");
  // Name8 is looked up first and Name is the fallback. The old text holds é as the single byte e9,
  // the new one as UTF-8, and both must give the same string. Once Name8 exists it wins, although
  // Name is still there.
  EXPECT_EQ(config.GetValue(QString("d"), "Name8", "Name", 0), QString::fromLatin1("caf\xe9"));
  config.SetValue(QString::fromUtf8("caf\xc3\xa9"), "Name8");
  EXPECT_EQ(config.GetValue(QString("d"), "Name8", "Name", 0), QString::fromUtf8("caf\xc3\xa9"));
  config.SetTheValue(TString<char>("x"), "Comment3");
  // The index is joined to the old name alone, giving Comment3. The new name is passed complete,
  // with its number already in it.
  EXPECT_EQ(config.GetValue(QString("d"), "Comment83", "Comment", 3), QString("x"));
  EXPECT_EQ(config.GetValue(QString("d"), "Other8", "Other", 0), QString("d"));
  EXPECT_EQ(config.GetValue(TString<char16_t>(u"d"), "Other8", "Other", 0).qString(), QString("d"));
  EXPECT_EQ(config.GetValue(TString<char16_t>(u"d"), "Name8", "Name", 0).qString(),
            QString::fromUtf8("caf\xc3\xa9"));
}

// --- Binary values ----------------------------------------------------------------------------

TEST(TConfigBinaryTest, NeverWritesPastTheCallersBuffer)
{
  TConfig config("R");
  unsigned char data[200];
  for (int i = 0; i < 200; ++i)
    data[i] = static_cast<unsigned char>(i * 7);
  config.SetBinary(data, 200, "blob", 2);
  EXPECT_EQ(config.GetBinarySize("blob", 2), 200);

  // Room for 64 bytes plus 8 guard bytes, which must still hold 0xEE after the read.
  unsigned char buffer[64 + 8];
  std::memset(buffer, 0xEE, sizeof buffer);
  int stored = 0;
  // The return value is the number of bytes copied, and the last argument receives the full stored
  // size, so a caller can see that 136 of 200 bytes did not fit.
  EXPECT_EQ(config.GetBinary(buffer, nullptr, 64, "blob", 2, &stored), 64);
  EXPECT_EQ(stored, 200);
  EXPECT_EQ(std::memcmp(buffer, data, 64), 0);
  for (int i = 64; i < 72; ++i)
    EXPECT_EQ(buffer[i], 0xEE) << i;

  unsigned char all[200];
  EXPECT_EQ(config.GetBinary(all, nullptr, 200, "blob", 2, &stored), 200);
  EXPECT_EQ(std::memcmp(all, data, 200), 0);
  // With a size of 0 the buffer may be null. This asks for the stored size without copying
  // anything.
  EXPECT_EQ(config.GetBinary(nullptr, nullptr, 0, "blob", 2, &stored), 0);
  EXPECT_EQ(stored, 200);
}

TEST(TConfigBinaryTest, AbsentEmptyAndOlderForms)
{
  TConfig config("R");
  unsigned char const defaults[4] = {1, 2, 3, 4};
  unsigned char buffer[4] = {9, 9, 9, 9};
  // For an absent key the defaults are copied and counted as read. With null defaults the buffer
  // is cleared and the result is 0, so old bytes never remain in it.
  EXPECT_EQ(config.GetBinary(buffer, defaults, 4, "absent"), 4);
  EXPECT_EQ(std::memcmp(buffer, defaults, 4), 0);
  EXPECT_EQ(config.GetBinary(buffer, nullptr, 4, "absent"), 0);
  EXPECT_EQ(buffer[0] | buffer[1] | buffer[2] | buffer[3], 0);

  // The older form is plain hex in either case, here after a blank. Five digits make two bytes, 0a
  // and ff, and the odd 7 is dropped.
  config.SetTheValue(TString<char>(" 0aFf7"), "hex");
  EXPECT_EQ(config.GetBinarySize("hex"), 2);
  // Filled with 9 again so that the zero in buffer[2] proves the part beyond the stored bytes is
  // cleared.
  std::memset(buffer, 9, 4);
  EXPECT_EQ(config.GetBinary(buffer, nullptr, 4, "hex"), 2);
  EXPECT_EQ(buffer[0], 0x0a);
  EXPECT_EQ(buffer[1], 0xff);
  EXPECT_EQ(buffer[2], 0);
  EXPECT_EQ(config.GetBinary(buffer, nullptr, 1, "hex"), 1);

  config.SetBinary("ab", 2, "gone");
  ASSERT_TRUE(config.ExistValue("gone"));
  // A size of 0 removes the existing key instead of storing an empty value.
  config.SetBinary("ab", 0, "gone");
  EXPECT_FALSE(config.ExistValue("gone"));
}

// --- Tree operations --------------------------------------------------------------------------

TEST(TConfigTreeTest, SortedModes)
{
  // ESortKeys orders groups and values together by name, whatever order they were added in, so
  // group b lands between a and c. ESortGroupsFirst below puts z ahead of a, since names are
  // compared within each kind.
  TConfig sorted("R", TConfig::ESortKeys);
  sorted.SetValue(1, "c");
  sorted.MoveDown("b");
  sorted.SetValue(1, "x");
  sorted.MoveUp();
  sorted.SetValue(1, "a");
  EXPECT_EQ(Block(sorted), "R\r\n{\r\n\ta=1\r\n\tb\r\n\t{\r\n\t\tx=1\r\n\t}\r\n\tc=1\r\n}\r\n");

  TConfig groupsFirst("R", TConfig::ESortGroupsFirst);
  groupsFirst.SetValue(1, "a");
  groupsFirst.MoveDown("z");
  groupsFirst.SetValue(1, "x");
  groupsFirst.MoveUp();
  groupsFirst.SetValue(1, "b");
  EXPECT_EQ(Block(groupsFirst), "R\r\n{\r\n\tz\r\n\t{\r\n\t\tx=1\r\n\t}\r\n\ta=1\r\n\tb=1\r\n}\r\n");
}

TEST(TConfigTreeTest, AssignmentTakesTheSortMode)
{
  TConfig sorted("R", TConfig::ESortKeys);
  sorted.MoveDown("G");
  sorted.SetValue(1, "b");
  TConfig plain("P");
  // The mode comes along with the keys: a is later placed before b in the copied G, and A before G
  // in the root. In the mode plain was created with, both would have gone to the end.
  plain = sorted;
  plain.MoveDown("G");
  plain.SetValue(1, "a");
  plain.MoveTo(nullptr);
  plain.SetValue(1, "A");
  EXPECT_EQ(Block(plain), "R\r\n{\r\n\tA=1\r\n\tG\r\n\t{\r\n\t\ta=1\r\n\t\tb=1\r\n\t}\r\n}\r\n");
}

TEST(TConfigTreeTest, QueriesFinderAndTraversal)
{
  std::string const text = "R\n{\na=1\nG\n{\nx=1\nH\n{\ny=2\n}\n}\nb=2\na2=3\n}";
  TConfig config("R");
  ASSERT_TRUE(config.BuildFromTextBlock(text.data(), static_cast<int>(text.size())));
  // Counts cover the current group alone. The root holds a, G, b and a2; x, H and y lie deeper and
  // do not count.
  EXPECT_EQ(config.GetNumKeys(), 4);
  EXPECT_EQ(config.GetNumValues(), 3);
  EXPECT_EQ(config.GetNumGroups(), 1);
  EXPECT_TRUE(config.ExistGroup("G"));
  EXPECT_FALSE(config.ExistValue("G"));
  // Name and index are joined, so this finds a2.
  EXPECT_TRUE(config.ExistValue("a", 2));
  EXPECT_EQ(config.GetKey(4), nullptr);
  EXPECT_EQ(config.GetKey(-1), nullptr);
  EXPECT_STREQ(config.GetKey(3)->GetName().c_str(), "a2");

  // The finder walks the children of the current group in their stored order and does not go down
  // into G.
  TConfig::TKeyFinder finder(config);
  std::string names;
  for (TConfigKey* k = finder.GetFirst(); k; k = finder.GetNext())
    names += k->GetName().c_str() + std::string(" ");
  EXPECT_EQ(names, "a G b a2 ");
  EXPECT_STREQ(finder.GetFirst("b")->GetName().c_str(), "b");
  // GetFirst with a name sets the position and GetNext goes on from there to any key, not to the
  // next one of that name. After a search that found nothing, GetNext gives null as well.
  EXPECT_STREQ(finder.GetNext()->GetName().c_str(), "a2");
  EXPECT_EQ(finder.GetFirst("none"), nullptr);
  EXPECT_EQ(finder.GetNext(), nullptr);

  // With EAutoDeleteItems the list owns the name items placed in it and frees them.
  TFlexList<LString<char>> valueNames(EAutoDeleteItems);
  EXPECT_EQ(config.GetValueNames(valueNames, true), 3);
  EXPECT_STREQ(valueNames.GetHead()->m_string.c_str(), "a");
  // Sorting on request gives a, a2, b, whereas the stored order would end with a2.
  EXPECT_STREQ(valueNames.GetTail()->m_string.c_str(), "b");

  // Children before their group; the callback may delete the key it is given.
  std::string order;
  // The callback captures nothing and reaches its data through the void pointer, so both targets
  // travel in one struct.
  struct TVisit
  {
    TConfig* config;
    std::string* order;
  } visit{&config, &order};
  config.ForEachKey(
      [](TConfigKey& key, void* data)
      {
        auto* v = static_cast<TVisit*>(data);
        *v->order += key.GetName().c_str() + std::string(" ");
        // Only values are deleted, so the groups remain until DeleteEmptyGroups. That call has to
        // work upward: G becomes empty only once H is gone.
        if (!key.IsGroup())
          v->config->DeleteKey(&key);
      },
      &visit);
  EXPECT_EQ(order, "a x y H G b a2 ");
  EXPECT_EQ(config.GetNumValues(), 0);
  config.DeleteEmptyGroups();
  EXPECT_EQ(config.GetNumKeys(), 0);
}

TEST(TConfigTreeTest, DeletingTheCurrentGroupOrItsAncestorMovesUp)
{
  TConfig config("R");
  TConfigKey* g = config.MoveDown("G");
  config.MoveDown("H");
  config.MoveDown("I");
  // Goes back to G by pointer and down again by name, so the current key is I, two levels below
  // the group about to be deleted.
  config.MoveTo(g);
  config.MoveDown("H");
  config.MoveDown("I");
  // The current key is freed together with its ancestor g, so the config has to move to the
  // nearest group that survives, here the root.
  config.DeleteKey(g);
  EXPECT_EQ(config.GetCurrentKey(), &config.GetRoot());
  EXPECT_EQ(config.GetNumKeys(), 0);

  config.MoveDown("A");
  config.DeleteChildKey("A");
  config.MoveUp();
  EXPECT_EQ(config.GetCurrentKey(), &config.GetRoot());
  // At the root there is nowhere to go: the result is null and the current key stays, so later
  // calls still have a valid group to work on.
  EXPECT_EQ(config.MoveUp(), nullptr);
  EXPECT_EQ(config.GetCurrentKey(), &config.GetRoot());
  config.SetValue(1, "still");
  EXPECT_TRUE(config.ExistValue("still"));
}

TEST(TConfigTreeTest, PathsCopiesAndEquality)
{
  TConfig config("R");
  // Empty pieces and the blanks around a name are ignored, so this path opens just A and B.
  config.MoveDown("/A/ B /", 0, true);
  config.MoveDown("C", 2);
  config.SetValue(1, "c");
  config.MoveTo(nullptr);
  config.MoveDown("Empty");
  config.MoveTo(nullptr);
  config.SetValue(1, "top");

  TFlexList<LString<char>> paths(EAutoDeleteItems);
  // A path is listed for each value, so the group Empty does not appear. Paths hold names joined
  // with backslashes and no texts, which is why the rebuilt tree is checked for c but not for its
  // 1.
  EXPECT_EQ(config.GetAsPathList(paths), 2);
  EXPECT_STREQ(paths.GetHead()->m_string.c_str(), "A\\B\\C2\\c");
  EXPECT_STREQ(paths.GetTail()->m_string.c_str(), "top");

  TConfig rebuilt("R");
  rebuilt.BuildFromPathList(paths);
  ASSERT_NE(rebuilt.MoveDown("A/B/C2", 0, true), nullptr);
  EXPECT_TRUE(rebuilt.ExistValue("c"));

  TConfig copy(config);
  EXPECT_TRUE(copy == config);
  EXPECT_EQ(copy.GetCurrentKey(), &copy.GetRoot());
  copy.MoveDown("A/B/C2", 0, true);
  copy.SetValue(2, "c");
  // The trees now differ in the text of c alone, so equality covers texts as well as structure. It
  // also shows that the copy has keys of its own.
  EXPECT_FALSE(copy == config);
  TConfig assigned("Other");
  EXPECT_FALSE(assigned == config);
  assigned = config;
  EXPECT_TRUE(assigned == config);
  // Self-assignment must not clear the tree before copying from it.
  assigned = assigned;
  EXPECT_TRUE(assigned == config);
  // The copy's keys belong to the copy.
  EXPECT_EQ(assigned.GetRoot().GetChildren()->GetHead()->GetConfig(), &assigned);
}

TEST(TConfigTreeTest, RegisteredSectionsRunNewestFirstAndSurviveFailures)
{
  // Static, because the callbacks capture nothing and can reach only objects with static storage.
  // It is cleared first so that a repeated run in the same process starts empty.
  static std::string calls;
  calls.clear();
  static TAutoConfig first(
      [](TConfig& c, void*)
      {
        calls += "load1 ";
        c.SetValue(1, "one");
      },
      [](TConfig&, void*) { calls += "save1 "; }, nullptr);
  static TAutoConfig second(
      [](TConfig&, void*)
      {
        calls += "load2 ";
        // Throws an int and not a TException. The loader must absorb that too and still run load1.
        throw 1;
      },
      [](TConfig&, void*) { calls += "save2 "; }, nullptr);
  TConfig config("R");
  config.MoveDown("G");
  LoadAllRegisteredConfig(config);
  SaveAllRegisteredConfig(config);
  EXPECT_EQ(calls, "load2 load1 save2 save1 ");
  // The value is found from G, and the current key is still G after all the sections have run.
  EXPECT_TRUE(config.ExistValue("one"));
  EXPECT_STREQ(config.GetCurrentKey()->GetName().c_str(), "G");
}

// --- Files ------------------------------------------------------------------------------------

class TConfigFileTest : public testing::Test
{
protected:
  // Files go in the temporary folder, which is new for each test and is removed when m_dir is
  // destroyed.
  TFileName Name(char const* title) const { return TFileName(m_dir.filePath(title)); }
  // Lists files, hidden ones included, but no folders, so a leftover temporary file would show up
  // here.
  QStringList Entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir m_dir;
};

TEST_F(TConfigFileTest, SavesExactBytesAndLoadsThemBack)
{
  // The folder "sub" does not exist yet, so Save has to create it.
  TFileName const file = Name("sub/markers.mrk");
  {
    TConfig config("Markers", TConfig::ERepeatGroups);
    config.MoveDown("Marker");
    config.SetValue(1000, "Pos");
    config.MoveUp();
    // An empty group is the current one when the file is saved. It is not written, and the config
    // stands at the root afterwards.
    config.MoveDown("Unused");
    config.Save(file, ECanThrow);
    EXPECT_EQ(config.GetCurrentKey(), &config.GetRoot());
  }
  EXPECT_EQ(ReadAll(file.qString()),
            QByteArray("Markers\r\n{\r\n\tMarker\r\n\t{\r\n\t\tPos=1000\r\n\t}\r\n}\r\n"));

  // The name X is replaced by the header found in the file.
  TConfig loaded("X", file, BNoSaveOnDelete, TConfig::ERepeatGroups, false);
  EXPECT_STREQ(loaded.GetRoot().GetName().c_str(), "Markers");
  ASSERT_NE(loaded.MoveDownIfExist("Marker"), nullptr);
  EXPECT_EQ(loaded.GetValue(0, "Pos"), 1000);
  // Nothing is left beside the file.
  EXPECT_EQ(QDir(m_dir.filePath("sub")).entryList(QDir::Files | QDir::Hidden), QStringList{"markers.mrk"});
}

TEST_F(TConfigFileTest, SaveReplacesAReadOnlyFileAndKeepsItsPermissionsAndLinks)
{
  TFileName const file = Name("a.txt");
  WriteAll(file.qString(), "old");
  QFile::setPermissions(file.qString(), QFileDevice::ReadOwner);
  TConfig config("R");
  config.SetValue(1, "v");
  config.Save(file, ECanThrow);
  EXPECT_EQ(ReadAll(file.qString()), QByteArray("R\r\n{\r\n\tv=1\r\n}\r\n"));
  // The owner gains write access, while group and others still have none. Qt reports the owner's
  // rights a second time as the User flags, because the test runs as the owner of the file. The
  // mask keeps the read, write and execute bits of all four classes.
  EXPECT_EQ(QFile::permissions(file.qString()) & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ReadUser | QFileDevice::WriteUser);

  TFileName const link = Name("link.txt");
  ASSERT_TRUE(QFile::link(file.qString(), link.qString()));
  config.SetValue(2, "v");
  // Saving through the link has to change the file it points to. Simply replacing the path would
  // leave a plain file where the link was.
  config.Save(link, ECanThrow);
  EXPECT_TRUE(QFileInfo(link.qString()).isSymLink());
  EXPECT_EQ(ReadAll(file.qString()), QByteArray("R\r\n{\r\n\tv=2\r\n}\r\n"));
}

TEST_F(TConfigFileTest, FailedSaveThrowsOrWarnsAndLeavesNothingBehind)
{
  // A folder with a file in it stands at the target path, so it cannot be replaced by the new
  // file.
  TFileName const folder = Name("taken");
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("taken"));
  WriteAll(m_dir.filePath("taken/inside"), "keep");
  TConfig config("R");
  config.SetValue(1, "v");
  EXPECT_THROW(config.Save(folder, ECanThrow), TException);

  static int warnings = 0;
  warnings = 0;
  // With ENoException the error goes to this callback, once, instead of being thrown. The callback
  // is global, so it is reset right after the call.
  SetWarnUserCallback([](TException const&, bool) { ++warnings; });
  EXPECT_NO_THROW(config.Save(folder, ENoException));
  SetWarnUserCallback(nullptr);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(ReadAll(m_dir.filePath("taken/inside")), QByteArray("keep"));
  EXPECT_EQ(Entries(), QStringList());
}

TEST_F(TConfigFileTest, LoadFailuresAndSaveOnDelete)
{
  TConfig config("R", Name("missing.txt"), BNoSaveOnDelete, TConfig::EModeDefault, false);
  EXPECT_EQ(config.GetNumKeys(), 0);
  config.SetValue(1, "kept");
  // A missing file leaves the tree as it was, whereas the text that is too deep further down
  // empties it.
  config.Load(Name("missing.txt"));
  EXPECT_TRUE(config.ExistValue("kept"));
  TConfig strict("R", TConfig::EThrowOnLoadFailure);
  // Load failures are thrown as char const*, so a handler for TException would not catch them.
  EXPECT_THROW(strict.Load(Name("missing.txt")), char const*);

  TFileName const deep = Name("deep.txt");
  std::string const text = Nested(TConfig::kMaxDepth + 1);
  WriteAll(deep.qString(), QByteArray(text.data(), static_cast<int>(text.size())));
  EXPECT_THROW(strict.Load(deep), char const*);
  config.Load(deep);
  EXPECT_EQ(config.GetNumKeys(), 0);

  TFileName const saved = Name("ondelete.txt");
  {
    // BDoSaveOnDelete makes the destructor write the file, which is why the writer has its own
    // scope and the file is read after it.
    TConfig writer("W", saved, BDoSaveOnDelete, TConfig::EModeDefault, true);
    writer.SetValue(QString("x"), "v");
  }
  EXPECT_EQ(ReadAll(saved.qString()), QByteArray("W\r\n{\r\n\tv=x\r\n}\r\n"));
}

TEST_F(TConfigFileTest, PathListFiles)
{
  TConfig config("R");
  config.MoveDown("Plug Ins");
  config.SetValue(1, "caf\xc3\xa9.vst");
  config.MoveTo(nullptr);
  config.SetValue(1, "top");
  TFileName const file = Name("list.txt");
  config.SaveAsPathList(file);
  // The file starts with a UTF-8 byte order mark and holds one path a line, names without texts.
  EXPECT_EQ(ReadAll(file.qString()), QByteArray("\xef\xbb\xbfPlug Ins\\caf\xc3\xa9.vst\r\ntop\r\n"));

  TConfig back("R");
  back.LoadFromPathList(file);
  // The reader has to take the byte order mark off, or it would become part of the first group
  // name and this lookup would fail.
  EXPECT_NE(back.MoveDownIfExist("Plug Ins"), nullptr);
  EXPECT_TRUE(back.ExistValue("caf\xc3\xa9.vst"));
}
