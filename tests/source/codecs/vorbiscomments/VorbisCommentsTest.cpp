/*
 * Checks how Vorbis comments travel from a decoder's list of "NAME=value" strings into a meta-data
 * block, and how that block is then queried, changed, summarised and edited. StoreVorbisComments
 * builds the block, and VorbisCommentMetaData works on it by operation number: 0 edits in a
 * dialog, 1 tells whether it is empty, 2 gets a field, 3 sets one and 4 describes the block as
 * HTML. Blocks are compared as decoded lists of entries, so order and spelling count, and as raw
 * bytes where nothing may change. The edit tests put a recording function into the global table of
 * codec dialogs, which the fixture installs and removes around each test.
 */
#include "source/codecs/vorbiscomments/VorbisComments.h"
#include "source/codecs/CodecDialogs.h"
#include "source/codecs/vorbiscomments/FileTags.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace
{
using TEntries = std::vector<std::pair<QString, QString>>;

// Passes the length explicitly, so the conversion does not depend on finding a terminator.
QString ToQString(TString<char16_t> const& text)
{
  return QString::fromUtf16(text.c_str(), text.GetLength());
}

// Returns a pointer into the string's own buffer, zero-terminated by Qt. It is valid only while
// text lives unchanged, so it is used within the call it is made for.
char16_t const* Units(QString const& text)
{
  return reinterpret_cast<char16_t const*>(text.utf16());
}

// Decodes a block into pairs in the order of the set, so that a comparison also checks order and
// spelling.
TEntries EntriesOf(QByteArray const& block)
{
  TTagStringSet<char16_t> const set = TagStringSetOfBlock(block);
  TEntries entries;
  for (int i = 0; i < set.GetCount(); ++i)
    entries.emplace_back(ToQString(set.GetTag(i)), ToQString(set.GetString(i)));
  return entries;
}

QByteArray BlockOf(TEntries const& entries)
{
  TTagStringSet<char16_t> set(false);
  for (auto const& entry : entries)
    set.SetTagString(Units(entry.first), Units(entry.second));
  return set.Externalize();
}

// Runs StoreVorbisComments on properties that already hold before. The list is taken by value
// because the null pointer that ends the array is appended to it here.
QByteArray Store(std::vector<char const*> comments, QByteArray const& before = QByteArray())
{
  TFIO_FileProperties properties;
  properties.metaData = before;
  comments.push_back(nullptr);
  StoreVorbisComments(&properties, comments.data());
  return properties.metaData;
}
} // namespace

TEST(VorbisComments, StoreVorbisCommentsBuildsTheTagSet)
{
  struct TCase
  {
    char const* what;
    std::vector<char const*> comments;
    TEntries expected;
  };
  // A comment is split at its first equals sign, so "DATE=a=b" gives the value "a=b". Without a
  // sign the whole text serves as both name and value. An entry with an empty side is dropped, and
  // names that differ only in case stay separate entries at their places in the file.
  std::vector<TCase> const cases = {
      {"a repeated name keeps both values and spellings",
       {"artist=A", "ARTIST=B"},
       {{"artist", "A"}, {"ARTIST", "B"}}},
      {"empty name or value skipped", {"=x", "y=", "TITLE=T", "="}, {{"TITLE", "T"}}},
      {"no equals sign: name and value", {"Solo"}, {{"Solo", "Solo"}}},
      {"value keeps later equals signs", {"DATE=a=b"}, {{"DATE", "a=b"}}},
      {"UTF-8 accents",
       {"TITLE=Caf\xC3\xA9", "ARTIST=\xE6\x97\xA5"},
       {{"TITLE", u8"Caf\u00e9"}, {"ARTIST", u8"\u65e5"}}},
      {"file order, repeats in place", {"B=1", "A=2", "b=3"}, {{"B", "1"}, {"A", "2"}, {"b", "3"}}},
  };
  for (TCase const& c : cases)
    EXPECT_EQ(EntriesOf(Store(c.comments)), c.expected) << c.what;
}

TEST(VorbisComments, StoreVorbisCommentsLeavesTheBlockWithoutUsableComments)
{
  QByteArray const before = BlockOf({{"TITLE", "Kept"}});
  // If no comment is usable, the earlier block stays byte for byte; it is not replaced by an empty
  // set.
  EXPECT_EQ(Store({"=x", "y=", ""}, before), before);
  EXPECT_EQ(Store({}, before), before);
  // Null properties and a null list are both accepted and do nothing. The temporary vector lives
  // until the end of the statement, so its data is valid during the call.
  StoreVorbisComments(nullptr, std::vector<char const*>{"A=B", nullptr}.data());
  TFIO_FileProperties properties;
  StoreVorbisComments(&properties, nullptr);
  EXPECT_TRUE(properties.metaData.isEmpty());
}

TEST(VorbisComments, ABlankNameKeepsTheOtherCommentsThroughASet)
{
  TFIO_FileProperties properties;
  // A single space is not an empty name, so " =x" is stored where "=x" would be skipped; read
  // back, its name is empty. Setting another field rewrites the whole set and must carry this
  // entry along.
  properties.metaData = Store({" =x", "TITLE=Song"});
  TVorbisCommentField field{"artist", "Band"};
  ASSERT_EQ(VorbisCommentMetaData(0, &properties, 3, 0, &field), 0);
  EXPECT_EQ(EntriesOf(properties.metaData), (TEntries{{"", "x"}, {"TITLE", "Song"}, {"ARTIST", "Band"}}));
}

TEST(VorbisComments, StoreVorbisCommentsReplacesBytesThatAreNotUtf8)
{
  // 0xFF never occurs in UTF-8. 0xC3 announces a second byte, but 0x28 is a plain "(" and must
  // survive as such. 0x80 is a continuation byte without a start, so the second comment's name is
  // a lone replacement character.
  TEntries const entries = EntriesOf(Store({"TI\xFFTLE=a\xC3\x28z", "\x80=\xFE"}));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first, QString::fromUtf16(u"TI\uFFFDTLE"));
  // Checks only that a replacement character stands between the intact ends, not how many there
  // are.
  EXPECT_TRUE(entries[0].second.startsWith('a') && entries[0].second.endsWith("(z") &&
              entries[0].second.contains(QChar(0xFFFD)));
  EXPECT_EQ(entries[1], std::make_pair(QString(QChar(0xFFFD)), QString(QChar(0xFFFD))));
}

// How the store's time grows with the number of comments is measured by bench/codecs.
TEST(VorbisComments, StoreVorbisCommentsKeepsAHundredThousandComments)
{
  std::vector<std::string> texts;
  for (int i = 0; i < 100000; ++i)
    texts.push_back("NAME" + std::to_string(i) + "=value " + std::to_string(i));
  // Differs from NAME5 only in case and must become an entry of its own, which makes 100001.
  texts.push_back("name5=last");
  // The pointers are collected only after texts is complete: a growing vector moves its strings,
  // and the pointers taken before would dangle.
  std::vector<char const*> comments;
  for (std::string const& text : texts)
    comments.push_back(text.c_str());
  QByteArray const block = Store(comments);
  // Reading the set back and writing one field.
  TFIO_FileProperties properties;
  properties.metaData = block;
  // None of the stored names is an album, so the set has to append the field, under the table's
  // spelling ALBUM, behind all the others.
  TVorbisCommentField field{"album", "Big"};
  EXPECT_EQ(VorbisCommentMetaData(0, &properties, 1, 0, nullptr), 0);
  EXPECT_EQ(VorbisCommentMetaData(0, &properties, 3, 0, &field), 0);
  TEntries const entries = EntriesOf(block);
  ASSERT_EQ(entries.size(), 100001u);
  EXPECT_EQ(EntriesOf(properties.metaData).back(), std::make_pair(QString("ALBUM"), QString("Big")));
  EXPECT_EQ(entries[5], std::make_pair(QString("NAME5"), QString("value 5")));
  EXPECT_EQ(entries.back(), std::make_pair(QString("name5"), QString("last")));
  EXPECT_EQ(entries[99999], std::make_pair(QString("NAME99999"), QString("value 99999")));
}

TEST(VorbisComments, FieldTableHasItsRowsAndEnd)
{
  // The count leaves out the closing row: rows 0 to 22 are the table, and row 23 with its empty
  // name marks the end for code that walks it.
  EXPECT_EQ(FileTagRowCount(g_VorbisCommentFields), 23);
  EXPECT_STREQ(g_VorbisCommentFields[0].name.c_str(), "TITLE");
  EXPECT_STREQ(g_VorbisCommentFields[4].description.c_str(), "Primary artist for the album");
  EXPECT_STREQ(g_VorbisCommentFields[22].name.c_str(), "TOOLVERSION");
  int separators = 0;
  for (int i = 0; i < 23; ++i)
    if (IsFileTagSeparator(g_VorbisCommentFields[i]))
    {
      ++separators;
      // A separator carries neither type nor description; the other 19 rows are all of type "s".
      EXPECT_TRUE(g_VorbisCommentFields[i].type.IsEmpty() && g_VorbisCommentFields[i].description.IsEmpty());
    }
    else
      EXPECT_STREQ(g_VorbisCommentFields[i].type.c_str(), "s");
  EXPECT_EQ(separators, 4);
  EXPECT_TRUE(g_VorbisCommentFields[23].name.IsEmpty());
}

TEST(VorbisCommentMetaData, IsEmpty)
{
  struct TCase
  {
    char const* what;
    QByteArray block;
    int expected;
  };
  // A block that cannot be read counts as empty, and so does a bare end marker. An entry with an
  // empty value still counts as a comment.
  std::vector<TCase> const cases = {
      {"empty block", QByteArray(), 1},
      {"end marker only", QByteArray(4, '\0'), 1},
      {"damaged block", QByteArray("xyz"), 1},
      {"one comment", BlockOf({{"TITLE", "T"}}), 0},
      {"one comment with an empty value", BlockOf({{"TITLE", ""}}), 0},
  };
  for (TCase const& c : cases)
  {
    TFIO_FileProperties properties;
    properties.metaData = c.block;
    EXPECT_EQ(VorbisCommentMetaData(0, &properties, 1, 0, nullptr), c.expected) << c.what;
  }
}

TEST(VorbisCommentMetaData, GetAndSetThroughTheCdTextKeys)
{
  QByteArray const block = BlockOf({{"artist", "Band"}, {"TITLE", "Song"}, {"DESCRIPTION", "Note"}});
  struct TGet
  {
    char const* key;
    int result;
    QString text;
  };
  // The keys are not the comment names: "songWriter" and "artist" both read the artist entry, and
  // "message" reads DESCRIPTION. A known key without an entry succeeds with empty text, as "album"
  // does. An unknown key fails and leaves the text alone; keys are case-sensitive, so "Title" is
  // unknown although names in the block match in any case.
  std::vector<TGet> const gets = {
      {"songWriter", 0, "Band"},     {"artist", 0, "Band"},      {"title", 0, "Song"},
      {"message", 0, "Note"},        {"album", 0, ""},           {"performer", -1, "untouched"},
      {"arranger", -1, "untouched"}, {"Title", -1, "untouched"}, {nullptr, -1, "untouched"},
  };
  for (TGet const& get : gets)
  {
    TFIO_FileProperties properties;
    properties.metaData = block;
    TVorbisCommentField field{get.key, "untouched"};
    EXPECT_EQ(VorbisCommentMetaData(0, &properties, 2, 0, &field), get.result) << get.key;
    EXPECT_EQ(field.text, get.text) << get.key;
    EXPECT_EQ(properties.metaData, block);
  }

  struct TSet
  {
    char const* key;
    QString text;
    int result;
    TEntries expected;
  };
  // An existing entry keeps its place and spelling, so "artist" stays lower case. A missing one is
  // appended under the table's name, as "track" becomes TRACKNUMBER. Empty text is stored as an
  // empty value and does not remove the entry.
  std::vector<TSet> const sets = {
      {"artist", "Other", 0, {{"artist", "Other"}, {"TITLE", "Song"}, {"DESCRIPTION", "Note"}}},
      {"songWriter", "W", 0, {{"artist", "W"}, {"TITLE", "Song"}, {"DESCRIPTION", "Note"}}},
      {"track",
       "7",
       0,
       {{"artist", "Band"}, {"TITLE", "Song"}, {"DESCRIPTION", "Note"}, {"TRACKNUMBER", "7"}}},
      {"title", "", 0, {{"artist", "Band"}, {"TITLE", ""}, {"DESCRIPTION", "Note"}}},
      {"ISRC", "", 0, {{"artist", "Band"}, {"TITLE", "Song"}, {"DESCRIPTION", "Note"}, {"ISRC", ""}}},
      {"performer", "P", -1, {{"artist", "Band"}, {"TITLE", "Song"}, {"DESCRIPTION", "Note"}}},
  };
  for (TSet const& set : sets)
  {
    TFIO_FileProperties properties;
    properties.metaData = block;
    TVorbisCommentField field{set.key, set.text};
    EXPECT_EQ(VorbisCommentMetaData(0, &properties, 3, 0, &field), set.result) << set.key;
    EXPECT_EQ(EntriesOf(properties.metaData), set.expected) << set.key;
    if (set.result != 0)
    {
      // Equal entries could also come from a rewritten block, so a refused set is checked on the
      // raw bytes too.
      EXPECT_EQ(properties.metaData, block) << set.key;
    }
  }
}

TEST(VorbisCommentMetaData, SetOnAnEmptyBlockAndRefusedCalls)
{
  TFIO_FileProperties properties;
  TVorbisCommentField field{"genre", "Jazz"};
  EXPECT_EQ(VorbisCommentMetaData(0, &properties, 3, 0, &field), 0);
  EXPECT_EQ(EntriesOf(properties.metaData), (TEntries{{"GENRE", "Jazz"}}));
  // Get and set need a field to work on and refuse null; asking whether the block is empty needs
  // none, but it does need the properties.
  EXPECT_EQ(VorbisCommentMetaData(0, &properties, 2, 0, nullptr), -1);
  EXPECT_EQ(VorbisCommentMetaData(0, &properties, 3, 0, nullptr), -1);
  EXPECT_EQ(VorbisCommentMetaData(0, nullptr, 1, 0, nullptr), -1);
  // No meta-data keys are offered.
  QString text = "untouched";
  EXPECT_EQ(VorbisCommentMetaData(0, &properties, 5, 0, &text), -1);
  EXPECT_EQ(text, "untouched");
}

TEST(VorbisCommentMetaData, DescribeListsTheTableFieldsFirst)
{
  TFIO_FileProperties properties;
  // The block's order is the reverse of what is expected: the unknown name comes first here and
  // has to end up last in the summary.
  properties.metaData = BlockOf({{"ZZNAME", "Other <&>"}, {"ARTIST", "Band"}, {"title", "Song"}});
  QString text = "old";
  ASSERT_EQ(VorbisCommentMetaData(0, &properties, 4, 0, &text), 0);
  // Table fields are labelled with their description, not their name. The search is
  // case-sensitive, so the block's own "title" cannot satisfy it.
  int const title = text.indexOf("Title");
  int const artist = text.indexOf("Primary artist for the album");
  int const other = text.indexOf("ZZNAME");
  EXPECT_TRUE(title >= 0 && title < artist && artist < other) << text.toStdString();
  EXPECT_TRUE(text.contains("Song") && text.contains("Band") && text.contains("Other &lt;&amp;&gt;"));
  // The summary replaces the caller's text, but only if there is something to describe: for an
  // empty block the result is 1 and the old text stays.
  EXPECT_FALSE(text.contains("old"));
  EXPECT_EQ(text.count("<br>"), 3);

  TFIO_FileProperties empty;
  text = "old";
  EXPECT_EQ(VorbisCommentMetaData(0, &empty, 4, 0, &text), 1);
  EXPECT_EQ(text, "old");
}

TEST(FileTags, DescribeFileTagsCountsEveryEntryOutsideTheTable)
{
  // A small table with all three kinds of row: fields, a separator and the empty row that ends it.
  TFileTagRow const rows[] = {{"TITLE", "s", "Title"}, {"-", "", ""}, {"ALBUM", "s", "Album"}, {"", "", ""}};
  struct TCase
  {
    char const* what;
    TEntries entries;
    bool described;
    QStringList order;
  };
  // The returned flag and the text are separate matters: a set whose only entry has an empty value
  // returns true, yet adds no line. Only the empty set returns false.
  std::vector<TCase> const cases = {
      {"table rows first, then the rest in set order",
       {{"X1", "one"}, {"ALBUM", "Al"}, {"TITLE", "Ti"}},
       true,
       {"Title", "Album", "X1"}},
      {"an empty table value gives no line, yet counts as left over", {{"TITLE", ""}}, true, {}},
      {"an empty value outside the table counts but adds no text", {{"X1", ""}}, true, {}},
      {"empty set", {}, false, {}},
  };
  for (TCase const& c : cases)
  {
    TTagStringSet<char16_t> set(false);
    for (auto const& entry : c.entries)
      set.SetTagString(Units(entry.first), Units(entry.second));
    QString html = "start";
    EXPECT_EQ(DescribeFileTags(rows, set, &html), c.described) << c.what;
    // DescribeFileTags appends to the text it is given and keeps what stands there.
    EXPECT_TRUE(html.startsWith("start")) << c.what;
    int at = 0;
    for (QString const& label : c.order)
    {
      int const found = html.indexOf(label, at);
      // Each label is searched from the place of the one before, which checks the order. A missing
      // label gives -1, which fails even at the start, where at - 1 is -1 too.
      EXPECT_GT(found, at - 1) << c.what << " " << label.toStdString();
      at = found;
    }
    EXPECT_EQ(html.count("<br>"), c.order.size()) << c.what;
    EXPECT_EQ(set.GetCount(), int(c.entries.size())) << "the set itself is kept";
  }
}

namespace
{
// What the edit operation handed to the dialog, and what the dialog answers.
struct TEditCall
{
  int calls = 0;
  quintptr windowId = 0;
  std::vector<std::pair<std::string, std::string>> rows; // name, description
  TEntries current;
  // The default is to cancel, so a test that expects a change has to set this and answer.
  bool accept = false;
  TEntries answer;
};
// The dialog function is a free function with no object to record into, so the record is global;
// SetUp resets it so that no test sees the calls of another.
TEditCall g_edit;

// Records what it was given, then plays the user: result is written only on acceptance and starts
// from an empty set, so entries absent from the answer are gone from it.
bool FakeEditFileTags(quintptr windowId, TFileTagRow const* rows, TTagStringSet<char16_t> const& current,
                      TTagStringSet<char16_t>* result)
{
  ++g_edit.calls;
  g_edit.windowId = windowId;
  g_edit.rows.clear();
  // The closing row is copied as well before the loop ends, so the recorded row count is one more
  // than the rows offered.
  for (int i = 0;; ++i)
  {
    g_edit.rows.emplace_back(rows[i].name.c_str(), rows[i].description.c_str());
    if (rows[i].name.IsEmpty())
      break;
  }
  g_edit.current.clear();
  for (int i = 0; i < current.GetCount(); ++i)
    g_edit.current.emplace_back(ToQString(current.GetTag(i)), ToQString(current.GetString(i)));
  if (!g_edit.accept)
    return false;
  *result = TTagStringSet<char16_t>(false);
  for (auto const& entry : g_edit.answer)
    result->SetTagString(Units(entry.first), Units(entry.second));
  return true;
}

class VorbisCommentEdit : public testing::Test
{
protected:
  void SetUp() override
  {
    g_edit = TEditCall();
    CodecDialogs().editFileTags = FakeEditFileTags;
  }
  // The table of dialogs is global, so the function is taken out again after each test.
  void TearDown() override { CodecDialogs().editFileTags = nullptr; }
};
} // namespace

TEST_F(VorbisCommentEdit, RowsAreTheTableThenOneSeparatorAndTheUnknownNames)
{
  TFIO_FileProperties properties;
  properties.metaData = BlockOf({{"TITLE", "T"},
                                 {" ", "blank name"},
                                 {"Mood", "calm"},
                                 {"artist", "A"},
                                 {"MOOD2", "x"},
                                 {"mood", "y"}});
  QByteArray const before = properties.metaData;
  // A cancelled edit returns -1 and leaves the block as it was. The 42 is an arbitrary window id
  // that has to reach the dialog unchanged.
  EXPECT_EQ(VorbisCommentMetaData(42, &properties, 0, 0, nullptr), -1);
  EXPECT_EQ(properties.metaData, before);
  EXPECT_EQ(g_edit.calls, 1);
  EXPECT_EQ(g_edit.windowId, 42u);
  // 23 table rows, one separator, two unknown names and the closing row make 27. "mood" adds no
  // row next to "Mood", the blank name gets none, and "artist" counts as a table name despite its
  // case.
  ASSERT_EQ(g_edit.rows.size(), 23u + 1 + 2 + 1);
  for (int i = 0; i < 23; ++i)
    EXPECT_EQ(g_edit.rows[size_t(i)].first, g_VorbisCommentFields[i].name.c_str());
  EXPECT_EQ(g_edit.rows[23], std::make_pair(std::string("-"), std::string()));
  EXPECT_EQ(g_edit.rows[24], std::make_pair(std::string("Mood"), std::string("Mood")));
  EXPECT_EQ(g_edit.rows[25], std::make_pair(std::string("MOOD2"), std::string("MOOD2")));
  EXPECT_TRUE(g_edit.rows[26].first.empty());
  // Six pairs were given to BlockOf, but five entries reach the dialog.
  EXPECT_EQ(g_edit.current.size(), 5u);

  // Only names of the table: no separator is added.
  properties.metaData = BlockOf({{"title", "T"}, {"GENRE", "G"}});
  // Operation 7 reaches the dialog too. With no unknown names there are only the 23 table rows and
  // the closing one.
  VorbisCommentMetaData(0, &properties, 7, 0, nullptr);
  EXPECT_EQ(g_edit.rows.size(), 24u);
}

TEST_F(VorbisCommentEdit, AnAcceptedChangeGoesIntoTheBlock)
{
  TFIO_FileProperties properties;
  properties.metaData = BlockOf({{"TITLE", "T"}});
  g_edit.accept = true;
  // The text between percent signs must arrive in the block literally; nothing is expanded at this
  // point.
  g_edit.answer = {{"TITLE", "%FileName1%"}, {"ARTIST", "A"}};
  EXPECT_EQ(VorbisCommentMetaData(0, &properties, 0, 0, nullptr), 0);
  EXPECT_EQ(EntriesOf(properties.metaData), g_edit.answer);

  // With no dialog installed the edit fails like a cancelled one, and the block keeps its bytes.
  CodecDialogs().editFileTags = nullptr;
  QByteArray const before = properties.metaData;
  EXPECT_EQ(VorbisCommentMetaData(0, &properties, 0, 0, nullptr), -1);
  EXPECT_EQ(properties.metaData, before);
}

// A picture comment (a FLAC picture record in base64) is no row of the dialog and no text it edits,
// and it stays in the block after an accepted change, in either case of its name.
TEST_F(VorbisCommentEdit, APictureIsNoRowAndStaysThroughAnEdit)
{
  for (char const* name : {"METADATA_BLOCK_PICTURE", "metadata_block_picture"})
  {
    SCOPED_TRACE(name);
    TFIO_FileProperties properties;
    properties.metaData = BlockOf({{"TITLE", "T"}, {name, "AAAAAwAAAAlpbWFnZS9wbmc="}, {"Mood", "calm"}});
    g_edit.accept = true;
    // The answer has no picture because the dialog was not given one. The edit adds it behind the
    // answered entries, so it moves from second place to last, with the spelling of its name kept.
    g_edit.answer = {{"TITLE", "New"}, {"Mood", "calm"}};
    EXPECT_EQ(VorbisCommentMetaData(0, &properties, 0, 0, nullptr), 0);
    for (auto const& row : g_edit.rows)
      EXPECT_NE(QString::fromStdString(row.first).toUpper(), "METADATA_BLOCK_PICTURE");
    EXPECT_EQ(g_edit.current, (TEntries{{"TITLE", "T"}, {"Mood", "calm"}}));
    EXPECT_EQ(EntriesOf(properties.metaData),
              (TEntries{{"TITLE", "New"}, {"Mood", "calm"}, {name, "AAAAAwAAAAlpbWFnZS9wbmc="}}));
  }
}

// Two GENRE comments read from a file: get gives the first, set (a CD import) leaves one entry with
// the new text, and the summary lists both values under the field's description.
TEST(VorbisCommentMetaData, ARepeatedNameGetsItsFirstValueAndSetLeavesOne)
{
  TFIO_FileProperties properties;
  // Store is used because it keeps both spellings as separate entries, with TITLE between them.
  properties.metaData = Store({"GENRE=Rock", "TITLE=Song", "genre=Jazz"});
  TVorbisCommentField field{"genre", ""};
  ASSERT_EQ(VorbisCommentMetaData(0, &properties, 2, 0, &field), 0);
  EXPECT_EQ(field.text, "Rock");
  QString summary;
  ASSERT_EQ(VorbisCommentMetaData(0, &properties, 4, 0, &summary), 0);
  // Both values appear under the table's description "Genre". The count is case-sensitive, so the
  // raw names GENRE and genre would not add to it.
  EXPECT_EQ(summary.count("Genre"), 2) << summary.toStdString();
  EXPECT_TRUE(summary.contains("Rock") && summary.contains("Jazz"));
  EXPECT_FALSE(summary.contains("genre"));
  field.text = "Pop";
  ASSERT_EQ(VorbisCommentMetaData(0, &properties, 3, 0, &field), 0);
  // The new text goes into the first entry, which keeps its place and spelling; the later "genre"
  // entry is removed.
  EXPECT_EQ(EntriesOf(properties.metaData), (TEntries{{"GENRE", "Pop"}, {"TITLE", "Song"}}));
}
