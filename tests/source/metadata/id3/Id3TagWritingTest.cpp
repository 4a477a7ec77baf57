/*
 * Pins down the bytes that the writing side of the ID3 codec produces. Texts become frame bodies,
 * bodies are put into a frame map or a TId3v2Tag, and the serialiser turns those into an ID3v2.3
 * tag with its frames sorted by id. Further tests cover the conversion of ID3v2.4 frames, the
 * dropping of pictures above a size limit and the merging of a template into a tag. Several of
 * them parse the result and write it again, because a second pass must change nothing.
 */
#include "source/metadata/id3/Id3TagWriting.h"

#include "Id3TestTags.h"

#include <gtest/gtest.h>

using namespace Id3Test;

namespace
{
QByteArray const kAccented = QString::fromUtf8("\xC3\xA9").toUtf8();

// Lists the bodies under one id, last inserted first.
QList<QByteArray> Values(TId3FrameMap const& map, char const* id)
{
  QList<QByteArray> values;
  for (auto it = map.constFind(id); it != map.constEnd() && it.key() == id; ++it)
    values.append(it.value());
  return values;
}

// The ids of a written tag's frames, in order.
QList<QByteArray> FrameIds(QByteArray const& tag)
{
  QList<QByteArray> ids;
  // Starts behind the tag's ten header bytes and needs a whole frame header to go on. Padding is
  // not recognised, so this suits tags written without it.
  for (int at = 10; at + 10 <= tag.size();)
  {
    ids.append(tag.mid(at, 4));
    // The size is read as a plain big-endian number, as ID3v2.3 has it. The seven-bit sizes of
    // ID3v2.4 would lead to a wrong step for bodies above 127 bytes.
    at += 10 + int(uint8_t(tag[at + 4]) << 24 | uint8_t(tag[at + 5]) << 16 | uint8_t(tag[at + 6]) << 8 |
                   uint8_t(tag[at + 7]));
  }
  return ids;
}
} // namespace

TEST(Id3TagWritingTest, FrameBodiesByteForByte)
{
  // ASCII texts are written with encoding 0. One accented letter switches the whole body to
  // encoding 1, so the plain "desc" becomes UTF-16 as well, and description and text each get
  // their own byte order mark.
  struct
  {
    char const* id;
    QString description;
    // Ratings are limited to 0 to 10: "12" is stored as FF, and "x" and "-3" as 0. An empty rating
    // gives no body at all. Comments are trimmed and their line breaks become LF; one made of
    // blanks alone gives an empty body.
    QString text;
    QByteArray body;
    // The text reported back to the caller. For a rating it is the value really stored, "10" for
    // "12"; for a comment it stays the text as entered, not the trimmed one.
    QString shown;
  } const cases[] = {
      {"TXXX", "desc", "value",
       QByteArray("\x00"
                  "desc\0value\0",
                  12),
       "value"},
      {"TXXX", "desc", QString::fromUtf8("caf\xC3\xA9"),
       QByteArray("\x01\xFF\xFE"
                  "d\0e\0s\0c\0\0\0\xFF\xFE"
                  "c\0a\0f\0\xE9\0\0\0",
                  25),
       QString::fromUtf8("caf\xC3\xA9")},
      {"TIT2", "", "Title", QByteArray("\x00Title\0", 7), "Title"},
      {"TIT2", "", QString::fromUtf8("\xC3\xA9"), QByteArray("\x01\xFF\xFE\xE9\0\0\0", 7),
       QString::fromUtf8("\xC3\xA9")},
      {"WOAR", "", "http://a.b", QByteArray("http://a.b\0", 11), "http://a.b"},
      {"WXXX", "site", "http://c", QByteArray("\x00site\0http://c\0", 15), "http://c"},
      {"POPM", "", "7", QByteArray("\0\xB2\0\0\0\0", 6), "7"},
      {"POPM", "", "12", QByteArray("\0\xFF\0\0\0\0", 6), "10"},
      {"POPM", "", "x", QByteArray("\0\0\0\0\0\0", 6), "0"},
      {"POPM", "", "-3", QByteArray("\0\0\0\0\0\0", 6), "0"},
      {"POPM", "", "", QByteArray(), ""},
      {"COMM", "", "  one\r\ntwo  ",
       QByteArray("\x00"
                  "eng\0one\ntwo\0",
                  13),
       "  one\r\ntwo  "},
      {"COMM", "", " \r \r", QByteArray(), " \r \r"},
  };
  for (auto const& c : cases)
  {
    QString shown;
    EXPECT_EQ(BuildId3FrameBody(c.id, c.description, c.text, &shown), c.body)
        << c.id << " " << c.text.toStdString();
    EXPECT_EQ(shown, c.shown) << c.id;
  }
  EXPECT_EQ(BuildId3CommentBody("lyrics"), QByteArray("\x00"
                                                      "eng\0lyrics\0",
                                                      12));
  // The image bytes follow the description's terminator directly and get no terminator of their
  // own.
  EXPECT_EQ(BuildId3PictureBody("image/png", 3, "d", "IMG"), QByteArray("\x00image/png\0\x03"
                                                                        "d\0IMG",
                                                                        17));
  EXPECT_TRUE(Id3FrameHasDescription("TXXX"));
  EXPECT_TRUE(Id3FrameHasDescription("WXXX"));
  EXPECT_FALSE(Id3FrameHasDescription("COMM"));
  // A rating that reads as empty is not written.
  QByteArray tag;
  AppendId3v2Frame("POPM", BuildId3FrameBody("POPM", "", "x"), tag);
  EXPECT_TRUE(tag.isEmpty());
}

TEST(Id3TagWritingTest, WritesTagsInTheirOrder)
{
  // A tag without content is written as nothing at all, not as a bare header.
  EXPECT_TRUE(SerialiseId3v2Tag(TId3v2Tag()).isEmpty());
  EXPECT_TRUE(SerialiseId3v2Tag(TId3v2Tag(QByteArray())).isEmpty());
  TId3v2Tag tag;
  tag.knownFrames.insert("TXXX", QByteArray());
  // A lone encoding byte counts as empty, just like a body without bytes.
  tag.knownFrames.insert("TIT2", QByteArray(1, '\0'));
  EXPECT_TRUE(SerialiseId3v2Tag(tag).isEmpty());

  // The frames are inserted out of order on purpose, since the written order has to come from the
  // ids. The empty TXXX and TIT2 bodies from above are still in the map and must be left out.
  tag.knownFrames.insert("WXXX", BuildId3FrameBody("WXXX", "w", "http://x"));
  tag.knownFrames.insert("TXXX", BuildId3FrameBody("TXXX", "a", "b"));
  tag.knownFrames.insert("TIT2", BuildId3FrameBody("TIT2", "", "Title"));
  tag.knownFrames.insert("COMM", BuildId3CommentBody("described", "second"));
  tag.lyricsAndMainComment.insert("COMM", BuildId3CommentBody("main"));
  tag.knownFrames.insert("TALB", BuildId3FrameBody("TALB", "", "Album"));
  tag.pictures = {BuildId3PictureBody("image/png", 3, "", "P1"),
                  BuildId3PictureBody("image/jpeg", 4, "", "P2")};
  QByteArray const written = SerialiseId3v2Tag(tag);
  EXPECT_EQ(written.left(6), QByteArray("ID3\x03\x00\x00", 6));
  // The size in the header leaves out the ten header bytes and is stored with seven bits per byte.
  EXPECT_EQ(written.mid(6, 4), SyncSafe(uint32_t(written.size() - 10)));
  EXPECT_EQ(FrameIds(written),
            (QList<QByteArray>{"APIC", "APIC", "COMM", "COMM", "TALB", "TIT2", "TXXX", "WXXX"}));
  // The first frame starts at 10: its id takes 10 to 13, its size 14 to 17 and its flags 18 and
  // 19.
  EXPECT_EQ(written.mid(18, 2), QByteArray(2, '\0')); // flag bytes
  // Read back: the main comment was written first.
  TId3v2Tag const read(written);
  // The main comment has to lead the comments so that other readers, which may take the first one,
  // find it; here it is found again by its missing description.
  EXPECT_EQ(Values(read.lyricsAndMainComment, "COMM"), QList<QByteArray>{BuildId3CommentBody("main")});
  EXPECT_EQ(read.pictures, tag.pictures);
  EXPECT_EQ(SerialiseId3v2Tag(read), written);
}

TEST(Id3TagWritingTest, AnEmptyUndescribedCommentDoesNotTakeTheMainPlace)
{
  QByteArray const empty = QByteArray("\x00"
                                      "eng\0",
                                      5);
  QByteArray const described = BuildId3CommentBody("x", "described");
  QByteArray const plain = BuildId3CommentBody("plain");
  QByteArray const tag = Tag(Frame("COMM", empty) + Frame("COMM", described) + Frame("COMM", plain));
  // The empty comment is passed over and the third one becomes the main comment.
  TId3v2Tag const object(tag);
  EXPECT_EQ(Values(object.lyricsAndMainComment, "COMM"), QList<QByteArray>{plain});
  QByteArray const once = SerialiseId3v2Tag(object);
  // The empty comment is gone and the main one has moved in front of the described one. Writing
  // that result again gives the same bytes, so the reordering happens once.
  EXPECT_EQ(once, Tag(Frame("COMM", plain) + Frame("COMM", described)));
  EXPECT_EQ(SerialiseId3v2Tag(TId3v2Tag(once)), once);
}

// A tag read as ID3v2.4 is written as ID3v2.3 defines it: encodings 0 and 1 only, several values
// joined by "/", the time stamps and involved people in their ID3v2.3 frames; frames it does not
// know keep their id and bytes.
TEST(Id3TagWritingTest, VersionFourFramesComeOutInTheirVersionThreeForms)
{
  // Takes the length explicitly, because the bodies contain zero bytes at which a plain C string
  // would end.
  auto const b = [](char const* bytes, int size) { return QByteArray(bytes, size); };
  QByteArray const utf16be = b("\x02\x00\xE9\x00x\x00\x00", 7);
  // "2024-05-06T07:08" is split into TDAT "0605" (day, then month), TIME "0708" and TYER "2024";
  // month 13 or hour 99 leaves just the year. A stamp without a year is kept as a TXXX frame
  // described by its old id, and an empty one is dropped. Where a TYER frame stands beside the
  // stamp, its 1999 wins over 2024. The two lists of people are joined in one IPLS frame, which
  // keeps its zero bytes between the entries.
  struct
  {
    char const* name;
    QByteArray frames;   // ID3v2.4 frames
    // These follow the order of the ids, not that of the input, so the three frames made from one
    // time stamp start with TDAT.
    QByteArray expected; // ID3v2.3 frames, in written order
  } const cases[] = {
      {"UTF-8 text", Frame("TIT2", "\x03" + kAccented, 4), Frame("TIT2", b("\x01\xFF\xFE\xE9\0\0\0", 7))},
      {"UTF-8 text that Latin-1 holds",
       Frame("TPE1",
             b("\x03"
               "Band\0",
               6),
             4),
       Frame("TPE1", b("\0Band\0", 6))},
      {"UTF-16 big-endian", Frame("TALB", utf16be, 4), Frame("TALB", b("\x01\xFF\xFE\xE9\0x\0\0\0", 9))},
      {"two values", Frame("TCON", b("\x03Rock\0Pop\0", 10), 4), Frame("TCON", b("\0Rock/Pop\0", 10))},
      {"two Latin-1 values", Frame("TCOM", b("\0A\0B", 5), 4), Frame("TCOM", b("\0A/B\0", 5))},
      {"a time stamp",
       Frame("TDRC",
             b("\x03"
               "2024-05-06T07:08",
               17),
             4),
       Frame("TDAT", b("\0"
                       "0605\0",
                       6)) +
           Frame("TIME", b("\0"
                           "0708\0",
                           6)) +
           Frame("TYER", b("\0"
                           "2024\0",
                           6))},
      {"a year",
       Frame("TDRC",
             b("\0"
               "2026",
               5),
             4),
       Frame("TYER", b("\0"
                       "2026\0",
                       6))},
      {"a date out of range",
       Frame("TDRC",
             b("\0"
               "2026-13-40T99:99",
               17),
             4),
       Frame("TYER", b("\0"
                       "2026\0",
                       6))},
      {"no year", Frame("TDRC", b("\0junk", 5), 4), Frame("TXXX", b("\0TDRC\0junk\0", 11))},
      {"an original date without a year", Frame("TDOR", b("\0soon", 5), 4),
       Frame("TXXX", b("\0TDOR\0soon\0", 11))},
      {"an empty time stamp", Frame("TDRC", b("\x03", 1), 4) + Frame("TPE1", b("\0Band\0", 6), 4),
       Frame("TPE1", b("\0Band\0", 6))},
      {"an empty original date", Frame("TDOR", b("\0", 1), 4) + Frame("TPE1", b("\0Band\0", 6), 4),
       Frame("TPE1", b("\0Band\0", 6))},
      {"a year beside",
       Frame("TDRC",
             b("\0"
               "2024-05",
               8),
             4) +
           Frame("TYER",
                 b("\0"
                   "1999",
                   5),
                 4),
       Frame("TYER", b("\0"
                       "1999",
                       5))},
      {"the original date",
       Frame("TDOR",
             b("\0"
               "1970-01-01",
               11),
             4),
       Frame("TORY", b("\0"
                       "1970\0",
                       6))},
      {"involved people",
       Frame("TIPL", b("\x03producer\0Ann\0", 15), 4) + Frame("TMCL", b("\0bass\0Bo\0", 9), 4),
       Frame("IPLS", b("\0producer\0Ann\0bass\0Bo\0", 22))},
      {"a described text",
       Frame("TXXX",
             b("\x03"
               "d\0"
               "\xC3\xA9",
               5),
             4),
       Frame("TXXX", b("\x01\xFF\xFE"
                       "d\0\0\0\xFF\xFE\xE9\0\0\0",
                       13))},
      {"a comment keeps its language",
       Frame("COMM",
             b("\x03"
               "deu"
               "\0"
               "Gr\xC3\xBC\xC3\x9F"
               "e",
               12),
             4),
       Frame("COMM", b("\x01"
                       "deu"
                       "\xFF\xFE\0\0\xFF\xFE"
                       "G\0r\0\xFC\0\xDF\0e\0\0\0",
                       22))},
      {"a frame it does not know",
       Frame("PRIV",
             b("owner\0\x03"
               "data",
               11),
             4),
       Frame("PRIV", b("owner\0\x03"
                       "data",
                       11))},
      {"a text frame it does not know",
       Frame("TSOP",
             b("\x03"
               "Band",
               5),
             4),
       Frame("TSOP", b("\0Band\0", 6))},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The thirty zeros are padding, which must not turn up in the written tag.
    QByteArray const v24 = Tag(c.frames + QByteArray(30, '\0'), 4);
    // Compared as hex text, so a failure prints readable bytes.
    EXPECT_EQ(SerialiseId3v2Tag(TId3v2Tag(v24)).toHex().toStdString(), Tag(c.expected).toHex().toStdString());
    // The template merge rewrites it the same way.
    QByteArray merged = v24;
    // The template adds a TENC frame that none of the cases has. The merge therefore has a change
    // to make and rewrites the whole tag, which brings the conversion into play.
    ASSERT_TRUE(MergeId3Template(merged, Tag(Frame("TENC", Text("enc")))));
    QByteArray const tenc = Frame("TENC", b("\0enc\0", 5));
    QByteArray expected = c.expected;
    // Frames come out by id: TENC goes in front of the first later id.
    QList<QByteArray> const ids = FrameIds(Tag(c.expected));
    // Offset into the expected frames, which have no tag header in front, so it starts at 0.
    int at = 0;
    for (QByteArray const& id : ids)
    {
      // The ids are sorted, so the first greater one marks the place; without one, TENC goes to
      // the end.
      if (id > "TENC")
        break;
      // The two low bytes of the size are enough, as the expected bodies are far below 65536
      // bytes.
      at += 10 + int(uint8_t(expected[at + 7]) | uint8_t(expected[at + 6]) << 8);
    }
    expected.insert(at, tenc);
    EXPECT_EQ(merged.toHex().toStdString(), Tag(expected).toHex().toStdString());
  }
  // The picture's description is re-encoded; its image bytes stay.
  QByteArray const picture = b("\x03image/png\0\x03"
                               "d\xC3\xA9\0PNGDATA",
                               23);
  TId3v2Tag const object(Tag(Frame("APIC", picture, 4), 4));
  EXPECT_EQ(
      SerialiseId3v2Tag(object),
      Tag(Frame("APIC", BuildId3PictureBody("image/png", 3, QString::fromUtf8("d\xC3\xA9"), "PNGDATA"))));
  // The year row of the editor reads the time stamp's year.
  TId3v2Tag const dated(Tag(Frame("TDRC",
                                  b("\x03"
                                    "2024-05-06T07:08",
                                    17),
                                  4),
                            4));
  // The object remembers the version it was read from, although it is written as ID3v2.3.
  EXPECT_EQ(dated.version, 4);
  // The year is already taken from the time stamp while reading. The stamp itself must then not
  // stay among the other frames, where it would be a second source for the same date.
  EXPECT_EQ(DecodeId3FrameText("TYER", dated.knownFrames.value("TYER")), "2024");
  EXPECT_FALSE(dated.otherFrames.contains("TDRC"));
  // A tag read as ID3v2.3 is written as it was.
  QByteArray const v23 = Tag(Frame("TCON", b("\0Rock\0Pop", 9)));
  // Two values keep the zero byte between them and gain no terminator: the joining with "/"
  // belongs to the conversion from ID3v2.4.
  EXPECT_EQ(SerialiseId3v2Tag(TId3v2Tag(v23)), v23);
}

TEST(Id3TagWritingTest, TooLargeTagsLeaveOutPicturesLargestFirst)
{
  TId3FrameMap frames;
  frames.insert("TIT2", BuildId3FrameBody("TIT2", "", "Title"));
  // Each picture frame takes 10 bytes of header and 13 bytes around the image, so the three need
  // 53, 223 and 63 bytes, and the title needs 17.
  QList<QByteArray> const pictures{BuildId3PictureBody("image/png", 0, "", QByteArray(30, 's')),
                                   BuildId3PictureBody("image/png", 0, "", QByteArray(200, 'l')),
                                   BuildId3PictureBody("image/png", 0, "", QByteArray(40, 'm'))};
  QByteArray const all = WriteId3v2Frames(frames, pictures, 1000);
  EXPECT_EQ(FrameIds(all).size(), 4);
  // All frames need 356 bytes. Without the largest picture 17 + 53 + 63 = 133 fit into 150, and
  // the remaining pictures keep their order.
  QByteArray const cut = WriteId3v2Frames(frames, pictures, 150);
  EXPECT_EQ(cut, WriteId3v2Frames(frames, {pictures[0], pictures[2]}));
  // The limit applies to the frames without the ten bytes of the tag header.
  EXPECT_LE(cut.size() - 10, 150);
  QByteArray const onlyText = WriteId3v2Frames(frames, pictures, 20);
  EXPECT_EQ(FrameIds(onlyText), QList<QByteArray>{"TIT2"});
  // The title's 17 bytes do not fit into 5, and no picture is left to drop, so nothing is written.
  EXPECT_TRUE(WriteId3v2Frames(frames, pictures, 5).isEmpty());
}

TEST(Id3TagWritingTest, MergesTemplates)
{
  // Builds a complete frame from a text, so the cases below read as texts rather than bytes.
  auto text = [](char const* id, QString const& value, QString const& description = QString())
  { return Frame(id, BuildId3FrameBody(id, description, value)); };
  QByteArray const picture1 = Frame("APIC", BuildId3PictureBody("image/png", 3, "", "one"));
  QByteArray const picture2 = Frame("APIC", BuildId3PictureBody("image/png", 4, "", "two"));
  QByteArray const picture3 = Frame("APIC", BuildId3PictureBody("image/png", 5, "", "three"));
  // "#Source#" stands for the file's own text, so "Song" and "#Source# (live)" give "Song (live)".
  // A plain text just fills a frame the file lacks, and "#Remove#" deletes it. TXXX frames are
  // matched by description; the new "two" comes out before "one" because the last inserted is
  // written first. The template's pictures are taken when the file has none, otherwise the file
  // keeps its own.
  struct
  {
    char const* name;
    QByteArray file;
    QByteArray templ;
    // The merge returns this. On false the file's bytes must be left exactly as they were.
    bool changed;
    QByteArray result;
  } const cases[] = {
      {"source", Tag(text("TIT2", "Song")), Tag(text("TIT2", "#Source# (live)")), true,
       Tag(text("TIT2", "Song (live)"))},
      {"plain keeps", Tag(text("TIT2", "Song")), Tag(text("TIT2", "Other")), false,
       Tag(text("TIT2", "Song"))},
      {"plain fills", Tag(text("TPE1", "A")), Tag(text("TIT2", "Other")), true,
       Tag(text("TIT2", "Other") + text("TPE1", "A"))},
      {"remove", Tag(text("TIT2", "Song") + text("TPE1", "A")), Tag(text("TIT2", "#Remove#")), true,
       Tag(text("TPE1", "A"))},
      {"txxx by description", Tag(text("TXXX", "1", "one")),
       Tag(text("TXXX", "#Source#+", "one") + text("TXXX", "2", "two")), true,
       Tag(text("TXXX", "2", "two") + text("TXXX", "1+", "one"))},
      {"pictures kept", Tag(picture1 + text("TIT2", "S")), Tag(picture2 + picture3), false,
       Tag(picture1 + text("TIT2", "S"))},
      {"pictures taken", Tag(text("TIT2", "S")), Tag(picture2 + picture3), true,
       Tag(picture2 + picture3 + text("TIT2", "S"))},
      {"lyrics", Tag(text("TIT2", "S")), Tag(Frame("USLT", BuildId3CommentBody("la la"))), true,
       Tag(text("TIT2", "S") + Frame("USLT", BuildId3CommentBody("la la")))},
      {"empty template", Tag(text("TIT2", "S")), QByteArray(), false, Tag(text("TIT2", "S"))},
  };
  for (auto const& c : cases)
  {
    QByteArray file = c.file;
    EXPECT_EQ(MergeId3Template(file, c.templ), c.changed) << c.name;
    EXPECT_EQ(file, c.result) << c.name;
  }
  // Unchanged: a 2.4 tag with padding keeps every byte.
  QByteArray const v24 = Tag(Frame("TIT2", Text("Song"), 4) + QByteArray(64, '\0'), 4);
  QByteArray file = v24;
  // The title exists already, so nothing is rewritten: version and padding survive.
  EXPECT_FALSE(MergeId3Template(file, Tag(text("TIT2", "Other"))));
  EXPECT_EQ(file, v24);
  // A real change rewrites the tag as a whole, so it becomes ID3v2.3 and loses its 64 bytes of
  // padding.
  EXPECT_TRUE(MergeId3Template(file, Tag(text("TIT2", "#Source#!"))));
  EXPECT_EQ(file, Tag(text("TIT2", "Song!")));
}
