// The meta-data callback of the MP3 module over blocks built here: the ID3v1 fields it gets and sets
// by name, the empty test, the summary and keys, and the edit through the dialog hook table.
#include "source/codecs/mp3/Mp3Module.h"

#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/codecs/CodecDialogs.h"
#include "source/metadata/id3/Id3Tag.h"
#include "source/metadata/id3/MetaDataLines.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Calls Mp3MetaData directly on blocks assembled in memory, so no MP3 file or real dialog takes
// part. The third argument picks the operation and with it the type behind the last pointer: a
// TVorbisCommentField for 2 (get) and 3 (set), a QString for 4 (summary), a TMetaDataVariables for
// 5 (keys), and null here for 1 (empty test) and for an edit. The helpers build an ID3v1 record,
// wrap it in properties and read a field back through the callback. The edit test swaps FakeEditor
// into the shared CodecDialogs table and reads what it saw from s_seen, so the table has to be put
// back afterwards.
QByteArray Record(char const* title, char const* artist, char const* comment, uint8_t genre)
{
  TId3v1Tag tag;
  // Only strlen bytes are copied, so no terminator is written and the rest of the field keeps what
  // the constructor left there. Nothing checks the length: a text over 30 bytes would run past its
  // field.
  std::memcpy(tag.bytes + TId3v1Tag::kTitle, title, std::strlen(title));
  std::memcpy(tag.bytes + TId3v1Tag::kArtist, artist, std::strlen(artist));
  std::memcpy(tag.bytes + TId3v1Tag::kComment, comment, std::strlen(comment));
  tag.bytes[TId3v1Tag::kGenre] = char(genre);
  return QByteArray(tag.bytes, TId3v1Tag::kSize);
}

// Both chunks are set even when id3v2 is left out and so empty; the empty test below relies on
// such an empty chunk not counting as a tag.
TFIO_FileProperties WithRecord(QByteArray const& record, QByteArray const& id3v2 = {})
{
  TFIO_FileProperties properties;
  SetMetaDataChunk(id3v2, properties.metaData, "id3 ");
  SetMetaDataChunk(record, properties.metaData, "id31");
  return properties;
}

QString Get(TFIO_FileProperties& properties, char const* name, int32_t* result)
{
  // The text starts with a marker, so a caller can tell a field set to empty from one the callback
  // never wrote.
  TVorbisCommentField field{name, QStringLiteral("untouched")};
  *result = Mp3MetaData(0, &properties, 2, 0, &field);
  return field.text;
}
} // namespace

TEST(Mp3MetaDataTest, FieldsAreReadByNameAndUnknownNamesRefused)
{
  // The blanks around the title are deliberate: the get must return "Song" without them. Genre 8
  // reads back as "Jazz".
  TFIO_FileProperties properties = WithRecord(Record(" Song ", "Band", "Nice", 8));
  struct
  {
    char const* name;
    int32_t result;
    // "performer" and "artist" read the same field. Names are matched by case, so "Title" is
    // refused like "album", with -1 and the text left alone.
    char const* text;
  } const cases[] = {{"title", 0, "Song"},       {"performer", 0, "Band"}, {"artist", 0, "Band"},
                     {"message", 0, "Nice"},     {"genre", 0, "Jazz"},     {"album", -1, "untouched"},
                     {"Title", -1, "untouched"}, {"year", -1, "untouched"}};
  for (auto const& c : cases)
  {
    int32_t result = 0;
    QString const text = Get(properties, c.name, &result);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
  }
  // Genre bytes with a name (0 and 147) and without (148, 255: the text stays).
  struct
  {
    uint8_t genre;
    char const* text;
  } const genres[] = {{0, "Blues"}, {147, "SynthPop"}, {148, "untouched"}, {255, "untouched"}};
  for (auto const& g : genres)
  {
    TFIO_FileProperties tagged = WithRecord(Record("", "", "", g.genre));
    // Starts at -1 so that the 0 must come from the callback: a genre byte without a name still
    // succeeds, unlike an unknown field name.
    int32_t result = -1;
    EXPECT_EQ(Get(tagged, "genre", &result), QString::fromUtf8(g.text)) << int(g.genre);
    EXPECT_EQ(result, 0);
  }
  // No record: the fields of an empty one.
  TFIO_FileProperties none;
  int32_t result = -1;
  // The marker is replaced by an empty text here, so a missing record reads as a blank title and
  // not as a refusal.
  EXPECT_EQ(Get(none, "title", &result), QString());
  EXPECT_EQ(result, 0);
}

TEST(Mp3MetaDataTest, SettingAFieldReplacesOnlyTheId3v1ChunkAndKeepsEveryOtherChunk)
{
  // The length is passed because the bytes contain zeros, at which the constructor would otherwise
  // stop.
  QByteArray const id3v2("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
  QByteArray block;
  SetMetaDataChunk(id3v2, block, "id3 ");
  // A four-byte id, a little-endian size of 4 and "Band" make 12 bytes. The literal is split
  // because "\x00" directly followed by "Ba" would be read as one longer hex escape.
  SetMetaDataChunk(QByteArray("IART\x04\x00\x00\x00"
                              "Band",
                              12),
                   block, "LIST", "INFO");
  SetMetaDataChunk(Record("Old", "Band", "", 255), block, "id31");
  SetMetaDataChunk(QByteArray("options"), block, "$mp$");
  SetMetaDataChunk(QByteArray("private"), block, "zzzz");
  TFIO_FileProperties properties;
  properties.metaData = block;

  TVorbisCommentField title{"title", QStringLiteral("New title")};
  ASSERT_EQ(Mp3MetaData(0, &properties, 3, 0, &title), 0);
  // The expected block is the old one with only "id31" replaced, so the comparison covers the
  // order and bytes of all the other chunks too. Artist and genre 255 must survive the change of
  // title.
  QByteArray expected = block;
  SetMetaDataChunk(Record("New title", "Band", "", 255), expected, "id31");
  EXPECT_EQ(properties.metaData, expected);
  EXPECT_EQ(properties.metaData.size(), block.size());
  EXPECT_EQ(FindMetaDataChunk(properties.metaData, "$mp$"), QByteArray("options"));
  EXPECT_EQ(FindMetaDataChunk(properties.metaData, "zzzz"), QByteArray("private"));
  EXPECT_EQ(GetId3Chunk(properties.metaData), id3v2);

  // Each name reaches its field; a text longer than 30 bytes is cut; an empty text clears.
  struct
  {
    char const* name;
    QString text;
    int offset;
    // The sets run one after another on the same properties: the 40 letters replace "Singer" and
    // are cut to 30, and the last case clears "New title". "Größe" is stored as its 7 UTF-8 bytes.
    QByteArray stored;
  } const sets[] = {{"performer", "Singer", TId3v1Tag::kArtist, "Singer"},
                    {"artist", QString(40, 'a'), TId3v1Tag::kArtist, QByteArray(30, 'a')},
                    {"message", QString::fromUtf8("Größe"), TId3v1Tag::kComment,
                     "Gr\xC3\xB6\xC3\x9F"
                     "e"},
                    {"title", QString(), TId3v1Tag::kTitle, ""}};
  for (auto const& s : sets)
  {
    TVorbisCommentField field{s.name, s.text};
    ASSERT_EQ(Mp3MetaData(0, &properties, 3, 0, &field), 0) << s.name;
    QByteArray const record = GetId3v1Chunk(properties.metaData);
    ASSERT_EQ(record.size(), TId3v1Tag::kSize);
    EXPECT_EQ(Id3v1FieldToBytes(record.constData() + s.offset, 30), s.stored) << s.name;
  }

  // An unknown name or no field changes nothing.
  QByteArray const before = properties.metaData;
  TVorbisCommentField album{"album", QStringLiteral("Big")};
  EXPECT_EQ(Mp3MetaData(0, &properties, 3, 0, &album), -1);
  EXPECT_EQ(Mp3MetaData(0, &properties, 3, 0, nullptr), -1);
  EXPECT_EQ(properties.metaData, before);

  // A block without a record gets one with "TAG" and genre 255.
  TFIO_FileProperties bare;
  SetMetaDataChunk(QByteArray("options"), bare.metaData, "$mp$");
  ASSERT_EQ(Mp3MetaData(0, &bare, 3, 0, &title), 0);
  EXPECT_EQ(FindMetaDataChunk(bare.metaData, "$mp$"), QByteArray("options"));
  // A new record must carry genre 255, since 0 would read back as "Blues".
  EXPECT_EQ(GetId3v1Chunk(bare.metaData), Record("New title", "", "", 255));
}

TEST(Mp3MetaDataTest, EmptyTestDescriptionAndKeys)
{
  struct
  {
    char const* what;
    TFIO_FileProperties properties;
    // The expected answer, 1 for empty. Genre 0 counts as empty here although a get names it
    // "Blues", while an ID3v2 chunk alone makes the block non-empty.
    int32_t empty;
  } const cases[] = {
      {"no block", TFIO_FileProperties(), 1},
      {"TAG and genre 255 only", WithRecord(Record("", "", "", 255)), 1},
      {"genre 0 only", WithRecord(Record("", "", "", 0)), 1},
      {"a genre", WithRecord(Record("", "", "", 17)), 0},
      {"a title", WithRecord(Record("T", "", "", 255)), 0},
      {"an ID3v2 tag beside an empty record", WithRecord(Record("", "", "", 255), "ID3tag"), 0},
  };
  for (auto const& c : cases)
  {
    // A copy, because the callback takes a non-const pointer and the cases are const.
    TFIO_FileProperties properties = c.properties;
    EXPECT_EQ(Mp3MetaData(0, &properties, 1, 0, nullptr), c.empty) << c.what;
  }

  TFIO_FileProperties empty = WithRecord(Record("", "", "", 255));
  QString text = QStringLiteral("untouched");
  // With nothing to describe the summary returns 1 and leaves the caller's text; with data it
  // returns 0.
  EXPECT_EQ(Mp3MetaData(0, &empty, 4, 0, &text), 1);
  EXPECT_EQ(text, "untouched");

  TFIO_FileProperties tagged = WithRecord(Record("Song", "Band", "Nice", 8));
  ASSERT_EQ(Mp3MetaData(0, &tagged, 4, 0, &text), 0);
  EXPECT_TRUE(text.contains("ID3v1") && text.contains("Song") && text.contains("Band") &&
              text.contains("Jazz"))
      << text.toStdString();
  // The keys are added to the caller's map, so an entry already in it must survive.
  TMetaDataVariables keys;
  keys.insert(QStringLiteral("%Other%"), QStringLiteral("kept"));
  ASSERT_EQ(Mp3MetaData(0, &tagged, 5, 0, &keys), 0);
  EXPECT_EQ(keys.value(QStringLiteral("%Other%")), "kept");
  EXPECT_EQ(keys.value(QStringLiteral("@Id3v1_Title@")), "Song")
      << QStringList(keys.keys()).join(' ').toStdString();
  EXPECT_EQ(keys.value(QStringLiteral("@Id3v1_Artist@")), "Band");
}

namespace
{
// What FakeEditor received on its last call; accept alone is an input, choosing its answer. The
// defaults of windowId, id3Only and sampleRate differ from the values expected in the cancelled
// edit, so those checks fail if the editor never ran.
struct TSeenEdit
{
  int calls = 0;
  int32_t fileType = 0;
  int32_t formatKind = 0;
  QByteArray block;
  int kinds = 0;
  bool id3Only = false;
  TMetaDataOptions options;
  int sampleRate = -1;
  quintptr windowId = 0;
  bool accept = false;
};
// Shared state because the hook has no parameter for a test's own data. Reset it before an edit,
// or calls keeps counting.
TSeenEdit s_seen;

bool FakeEditor(quintptr windowId, TAudioFileFormatConfig* config, QByteArray* block, int kinds, bool id3Only,
                TMetaDataOptions* options, int sampleRate)
{
  ++s_seen.calls;
  s_seen.windowId = windowId;
  s_seen.fileType = config->m_fileType;
  s_seen.formatKind = config->m_formatKind;
  // Copied before the block is changed below, so it holds what the module passed in.
  s_seen.block = *block;
  s_seen.kinds = kinds;
  s_seen.id3Only = id3Only;
  s_seen.options = *options;
  s_seen.sampleRate = sampleRate;
  if (!s_seen.accept)
  {
    // A cancelled editor may have touched its copy: the caller's block stays.
    block->append("x");
    return false;
  }
  SetMetaDataChunk(Record("Edited", "", "", 255), *block, "id31");
  return true;
}
} // namespace

TEST(Mp3MetaDataTest, EditRunsTheId3OnlyEditorThroughTheHookTable)
{
  TCodecDialogs& dialogs = CodecDialogs();
  // Restored on the last line. The checks in between are all EXPECT; an ASSERT that failed would
  // return early and leave FakeEditor installed for later tests.
  auto const saved = dialogs.editMetaData;
  TFIO_FileProperties properties = WithRecord(Record("Song", "", "", 255));
  QByteArray const before = properties.metaData;

  dialogs.editMetaData = nullptr;
  // Without an installed editor an edit fails with -1, distinct from 1 for a cancel and 0 for a
  // stored change.
  EXPECT_EQ(Mp3MetaData(7, &properties, 0, 0, nullptr), -1);
  EXPECT_EQ(properties.metaData, before);

  dialogs.editMetaData = &FakeEditor;
  s_seen = TSeenEdit();
  EXPECT_EQ(Mp3MetaData(7, &properties, 0, 0, nullptr), 1);
  // FakeEditor appended "x" before cancelling, so this holds only if the module edits a copy and
  // stores it on acceptance.
  EXPECT_EQ(properties.metaData, before);
  EXPECT_EQ(s_seen.calls, 1);
  EXPECT_EQ(s_seen.windowId, 7u);
  EXPECT_EQ(s_seen.fileType, EFileTypeMpeg3);
  EXPECT_EQ(s_seen.formatKind, EFileTypeMpeg3);
  EXPECT_EQ(s_seen.block, before);
  EXPECT_EQ(s_seen.kinds, 0x100);
  EXPECT_TRUE(s_seen.id3Only);
  EXPECT_EQ(s_seen.sampleRate, 0);
  // Goes through every option to show that ECmk alone is switched on.
  for (int option = 0; option < TMetaDataOptions::ECount; ++option)
    EXPECT_EQ(s_seen.options.Get(option), option == TMetaDataOptions::ECmk) << option;

  // Every operation number outside 1 to 5 edits; an accepted change is stored.
  s_seen.accept = true;
  for (int32_t operation : {6, -1})
  {
    // Put back each round, so that "Edited" must come from this operation and not from the one
    // before.
    properties.metaData = before;
    EXPECT_EQ(Mp3MetaData(0, &properties, operation, 0, nullptr), 0) << operation;
    int32_t result = -1;
    EXPECT_EQ(Get(properties, "title", &result), "Edited");
  }
  dialogs.editMetaData = saved;
}
