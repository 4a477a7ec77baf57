/*
 * Feeds hand-built bytes to the reading side of the ID3 codec: the ID3v1 record, the ID3v2 header,
 * the splitting of a block into tags, the frames of versions 2.2 to 2.4, the text encodings and
 * the sorted tag object. Well-formed input comes mostly from the helpers in Id3Test, while damaged
 * input is spelled out as raw bytes. Warnings count as results too: TWarningCatcher collects them
 * through Qt's process-wide message handler, so a test creates it before the calls it watches.
 */
#include "source/metadata/id3/Id3Tag.h"

#include "Id3TestTags.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringList>

using namespace Id3Test;

namespace
{
// Catches the warnings of "Log.AudioFileFormat" while it lives.
class TWarningCatcher
{
public:
  // Empties the shared list, so a test starts counting at zero. Two catchers alive at once would
  // share that list.
  TWarningCatcher()
  {
    s_messages.clear();
    m_previous = qInstallMessageHandler(&Handle);
  }
  // Puts the former handler back, also when a failed assertion leaves the test early.
  ~TWarningCatcher() { qInstallMessageHandler(m_previous); }
  static QStringList const& Messages() { return s_messages; }

private:
  // Static because qInstallMessageHandler takes a plain function pointer, which is also why the
  // messages are static. Messages that do not match are swallowed here and not passed to the
  // former handler.
  static void Handle(QtMsgType type, QMessageLogContext const& context, QString const& message)
  {
    // The category may be null, so it is tested before it is compared.
    if (type == QtWarningMsg && context.category && QByteArray(context.category) == "Log.AudioFileFormat")
      s_messages.append(message);
  }
  static QStringList s_messages;
  QtMessageHandler m_previous;
};
QStringList TWarningCatcher::s_messages;

// Collects the bodies stored under one id. The map yields equal keys last inserted first, so the
// expected lists below are in the reverse of reading order.
QList<QByteArray> Values(TId3FrameMap const& map, char const* id)
{
  QList<QByteArray> values;
  for (auto it = map.constFind(id); it != map.constEnd() && it.key() == id; ++it)
    values.append(it.value());
  return values;
}
} // namespace

TEST(Id3v1TagTest, NewRecordAndEmptiness)
{
  TId3v1Tag tag;
  // 3 bytes "TAG", 124 zeros and the genre byte make 128. Genre 255 means that none is set.
  EXPECT_EQ(QByteArray(tag.bytes, 128), QByteArray("TAG") + QByteArray(124, '\0') + char(255));
  EXPECT_TRUE(tag.IsEmpty());
  // A genre byte of 0 counts as empty just like 255, while 1 counts as content.
  tag.bytes[127] = 0;
  EXPECT_TRUE(tag.IsEmpty());
  tag.bytes[127] = 1;
  EXPECT_FALSE(tag.IsEmpty());
  tag.bytes[127] = char(255);
  tag.bytes[TId3v1Tag::kYear] = '1';
  EXPECT_FALSE(tag.IsEmpty());
  // One byte short of a record: the read fails and also clears what the object held, here the year
  // set above.
  EXPECT_FALSE(tag.Read(QByteArray(127, 'x')));
  EXPECT_TRUE(tag.IsEmpty());
}

TEST(Id3v1TagTest, FieldsAreUtf8CutAndTrimmed)
{
  TId3v1Tag tag;
  // The first letter takes two bytes in UTF-8, so the title has 40 bytes and the field keeps that
  // letter and 28 of the 38 others.
  QString const title = QString::fromUtf8("\xC3\xA4") + QString(38, QLatin1Char('t'));
  TextToId3v1Field(title, tag.bytes + TId3v1Tag::kTitle, 30);
  EXPECT_EQ(QByteArray(tag.bytes + TId3v1Tag::kTitle, 30), title.toUtf8().left(30));
  EXPECT_EQ(tag.bytes[TId3v1Tag::kArtist], 0); // no terminator, the next field untouched
  char field[30] = "  word  ";
  EXPECT_EQ(Id3v1FieldToText(field, 30), QStringLiteral("word"));
  // The length limits the bytes looked at before trimming: the first four are two spaces and "wo".
  EXPECT_EQ(Id3v1FieldToBytes(field, 4), QByteArray("wo"));
}

TEST(Id3v2HeaderTest, HeaderCases)
{
  // The total includes the ten header bytes. The size has seven bits per byte, so 02 01 is 2 * 128
  // + 1 = 257 and the total 267. Refused are a size byte with its top bit set, FF as version or
  // revision, size 0, a wrong mark and a header of nine bytes; the total then stays 0.
  struct
  {
    QByteArray bytes;
    int64_t available;
    bool valid;
    int total;
  } const cases[] = {
      {QByteArray("ID3\x03\x00\x00\x00\x00\x02\x01", 10), 300, true, 267},
      {QByteArray("ID3\x03\x00\x00\x00\x00\x80\x01", 10), 300, false, 0},
      {QByteArray("ID3\xFF\x00\x00\x00\x00\x02\x01", 10), 300, false, 0},
      {QByteArray("ID3\x03\xFF\x00\x00\x00\x02\x01", 10), 300, false, 0},
      {QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10), 300, false, 0},
      {QByteArray("ID2\x03\x00\x00\x00\x00\x02\x01", 10), 300, false, 0},
      {QByteArray("ID3\x03\x00\x00\x00\x00\x02", 9), 300, false, 0},
  };
  for (auto const& c : cases)
  {
    int total = 0;
    // The nine-byte case passes its real length, and the others claim 300 bytes although just ten
    // exist. The function may therefore look at no more than the header itself.
    EXPECT_EQ(
        ParseId3v2Header(c.bytes.constData(), &total,
                         std::min<int64_t>(c.available, c.bytes.size() < 10 ? c.bytes.size() : c.available)),
        c.valid)
        << c.bytes.toHex().constData();
    EXPECT_EQ(total, c.total);
  }
}

TEST(Id3v2HeaderTest, SplitsBlocks)
{
  QByteArray const tag = Tag(Frame("TIT2", Text("one")));
  TId3v1Tag v1;
  v1.bytes[TId3v1Tag::kTitle] = 'x';
  // Zero bytes and a complete ID3v1 record in front of a tag are stepped over.
  QByteArray const block = QByteArray(10, '\0') + QByteArray(v1.bytes, 128) + tag;
  EXPECT_EQ(SplitId3v2Tags(block), QList<QByteArray>{tag});
  // A "TAG" with fewer than 128 bytes behind it is no record: the tag inside it is found.
  QByteArray const shortRecord = QByteArray("TAG") + tag + QByteArray(20, '\0');
  EXPECT_EQ(SplitId3v2Tags(shortRecord), QList<QByteArray>{tag});
  QByteArray const two = Tag(Frame("TIT2", Text("two")) + Frame("TPE1", Text("b")));
  // The three stray bytes between the tags are dropped and the tags joined, which is a form
  // ParseId3v2Frames accepts: it reads the frames of both.
  EXPECT_EQ(CollectId3v2Tags(tag + QByteArray(3, 'z') + two), tag + two);
  TId3FrameMap const frames = ParseId3v2Frames(tag + two);
  // Last read first under one id.
  EXPECT_EQ(Values(frames, "TIT2"), (QList<QByteArray>{Text("two"), Text("one")}));
  EXPECT_EQ(frames.size(), 3);
}

TEST(Id3v2HeaderTest, TagRunningPastTheBlockWarnsOncePerBlock)
{
  TWarningCatcher catcher;
  // The size bytes 07 68 mean 7 * 128 + 104 = 1000, but only 190 bytes follow the header.
  QByteArray block = QByteArray("ID3\x03\x00\x00\x00\x00\x07\x68", 10) + QByteArray(190, 'a');
  EXPECT_TRUE(SplitId3v2Tags(block).isEmpty());
  EXPECT_EQ(TWarningCatcher::Messages(),
            QStringList{"Badly formatted ID3v2 Meta-data. Information is ignored"});
  QByteArray many;
  // Each of these headers claims 16384 bytes, far more than the block holds. The splitter has to
  // pass all fifty, find the good tag behind them and still add a single warning.
  for (int i = 0; i < 50; ++i)
    many += QByteArray("ID3\x03\x00\x00\x00\x01\x00\x00", 10);
  QByteArray const good = Tag(Frame("TIT2", Text("x")));
  EXPECT_EQ(SplitId3v2Tags(many + good), QList<QByteArray>{good});
  EXPECT_EQ(TWarningCatcher::Messages().size(), 2);
  int total = 0;
  // Called directly, the header parser warns by itself, hence the third message.
  EXPECT_FALSE(ParseId3v2Header(block.constData(), &total, block.size()));
  EXPECT_EQ(TWarningCatcher::Messages().size(), 3);
}

TEST(Id3v2FramesTest, VersionsAndFlags)
{
  // 2.3 with the tag's unsynchronisation flag: FF 00 reads as FF, once.
  // The frame's size counts the bytes after the decoding.
  QByteArray const unsynced = Tag(
      QByteArray("TIT2\0\0\0\x05\0\0", 10) + QByteArray("\x00\xFF\x00\x00\xFF\x00\xE0", 7), 3, char(0x80));
  EXPECT_EQ(Values(ParseId3v2Frames(unsynced), "TIT2"),
            QList<QByteArray>{QByteArray("\x00\xFF\x00\xFF\xE0", 5)});
  // 2.4: sync-safe sizes (a body of 200 bytes has the size bytes 00 00 01 48), the data-length indicator.
  QByteArray const longBody = Text(QByteArray(199, 'l'));
  // The frame flag 01 announces four extra bytes in front of the body that give its length. They
  // have to be taken off, or the text would start with them instead of its encoding byte.
  QByteArray const v24 = Tag(Frame("TIT2", longBody, 4) + Frame("TPE1",
                                                                QByteArray("\0\0\0\x04\x03"
                                                                           "abc",
                                                                           8),
                                                                4, 0x01),
                             4);
  TId3FrameMap const frames24 = ParseId3v2Frames(v24);
  EXPECT_EQ(Values(frames24, "TIT2"), QList<QByteArray>{longBody});
  // The literal is split because a hex escape takes in every hex digit that follows, and a, b and
  // c are such digits. Other literals in these tests are split for the same reason.
  EXPECT_EQ(Values(frames24, "TPE1"), QList<QByteArray>{QByteArray("\x03"
                                                                   "abc")});
  // 2.4 frame unsynchronised by its own flag.
  QByteArray const frameUnsync = Tag(Frame("TALB", QByteArray("\x00\xFF\x00x", 4), 4, 0x02), 4);
  EXPECT_EQ(Values(ParseId3v2Frames(frameUnsync), "TALB"), QList<QByteArray>{QByteArray("\x00\xFFx", 3)});
}

TEST(Id3v2FramesTest, Version22IsConverted)
{
  // The older picture frame names its format with three letters. "JPG" becomes "image/jpeg" with a
  // terminator, 11 bytes for 3, so the body grows by 8.
  QByteArray const pic = QByteArray("\x00JPG\x03", 5) + QByteArray("desc\0imagebytes", 15);
  QByteArray const tag =
      Tag(Frame22("TT2", Text("Title")) + Frame22("XYZ", Text("lost")) + Frame22("PIC", pic), 2);
  TId3FrameMap const frames = ParseId3v2Frames(tag);
  // The map is sorted by id. XYZ has no counterpart in the newer versions and is dropped.
  EXPECT_EQ(frames.keys(), (QList<QByteArray>{"APIC", "TIT2"}));
  QByteArray const apic = frames.value("APIC");
  EXPECT_EQ(apic.size(), pic.size() + 8);
  EXPECT_EQ(apic, QByteArray("\x00image/jpeg\x00\x03", 13) + QByteArray("desc\0imagebytes", 15));
  int type = -1;
  QString description;
  QByteArray mime, image;
  DecodeId3Picture(apic, &type, &description, &mime, &image);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(description, QStringLiteral("desc"));
  EXPECT_EQ(mime, QByteArray("image/jpeg"));
  EXPECT_EQ(image, QByteArray("imagebytes"));
}

TEST(Id3v2FramesTest, DamagedFramesEndTheTagAndKeepWhatCameBefore)
{
  QByteArray const first = Frame("TIT2", Text("kept"));
  // A frame of size 0 is skipped and reading goes on, which gives 2 frames. A size beyond the tag,
  // such as 00 00 01 00 = 256 with ten bytes left, or an id with lowercase letters ends the tag,
  // so the TPE1 frame behind the bad id is not read.
  struct
  {
    char const* name;
    QByteArray rest;
    int frames;
  } const cases[] = {
      {"padding", QByteArray(20, '\0'), 1},
      {"size 0 skipped", QByteArray("TALB\0\0\0\0\0\0", 10) + Frame("TPE1", Text("b")), 2},
      {"size 2^31", QByteArray("TALB\x80\0\0\0\0\0", 10) + QByteArray(10, 'x'), 1},
      {"past the tag", QByteArray("TALB\0\0\x01\0\0\0", 10) + QByteArray(10, 'x'), 1},
      {"bad id", QByteArray("Tal1\0\0\0\x01\0\0x", 11) + Frame("TPE1", Text("b")), 1},
  };
  for (auto const& c : cases)
  {
    QByteArray const tag = Tag(first + c.rest);
    EXPECT_EQ(ParseId3v2Frames(tag).size(), c.frames) << c.name;
    // Damage ends its own tag but not the block: the frame of the tag that follows adds one to
    // each count.
    EXPECT_EQ(ParseId3v2Frames(tag + Tag(Frame("TCON", Text("next")))).size(), c.frames + 1) << c.name;
  }
  // An extended header gives no frames.
  EXPECT_TRUE(ParseId3v2Frames(Tag(QByteArray("\0\0\0\x06\0\0\0\0\0\0", 10) + first)).isEmpty());
  // A 2.2 frame running past the tag ends it.
  EXPECT_EQ(ParseId3v2Frames(Tag(Frame22("TT2", Text("a")) + QByteArray("TAL\x00\x01\x00", 6), 2)).size(), 1);
}

TEST(Id3TextTest, DecodesEachEncoding)
{
  // Encoding 0 is Latin-1, 1 is UTF-16 with a byte order mark, 2 is big-endian UTF-16 and 3 is
  // UTF-8; an unknown number gives an empty text. Decoding stops at the first terminator, so
  // "rest" is cut off.
  struct
  {
    int encoding;
    QByteArray bytes;
    QString text;
  } const cases[] = {
      {0, QByteArray("caf\xE9\0rest", 9), QString::fromUtf8("caf\xC3\xA9")},
      {1,
       QByteArray("\xFF\xFE"
                  "a\0b\0\0\0c\0",
                  10),
       QStringLiteral("ab")},
      {1, QByteArray("\xFE\xFF\0a\0b", 6), QStringLiteral("ab")},
      {1, QByteArray("a\0b\0c", 5), QStringLiteral("ab")}, // no mark: little-endian; odd last byte dropped
      {2, QByteArray("\0a\0b", 4), QStringLiteral("ab")},
      {3, QByteArray("\xC3\xA9t\xC3\xA9\0x", 7), QString::fromUtf8("\xC3\xA9t\xC3\xA9")},
      {4, QByteArray("abc"), QString()},
  };
  for (auto const& c : cases)
    EXPECT_EQ(DecodeId3Text(c.encoding, c.bytes), c.text) << c.encoding << " " << c.bytes.toHex().constData();
  QByteArray rest;
  // Reading starts at offset 1, behind the encoding byte. The terminator has to be looked for in
  // steps of two bytes: in "d 00 00 00" the first two adjacent zeros begin with the high byte of
  // the letter, and cutting there would break the text.
  EXPECT_EQ(SplitId3TerminatedText(1,
                                   QByteArray("x\xFF\xFE"
                                              "d\0\0\0v\0",
                                              9),
                                   1, &rest),
            QStringLiteral("d"));
  EXPECT_EQ(rest, QByteArray("v\0", 2));
  // Without a terminator everything up to the end is text, and the rest left over from the call
  // above is cleared.
  EXPECT_EQ(SplitId3TerminatedText(0, QByteArray("xabc"), 1, &rest), QStringLiteral("abc"));
  EXPECT_TRUE(rest.isEmpty());
}

TEST(Id3TextTest, FrameTexts)
{
  // Ratings are rounded to tenths of 255: 12 / 25.5 = 0.47 gives "0", 13 / 25.5 = 0.51 gives "1".
  // A rating byte of 0 reads as empty, which differs from "0". Unknown ids and bodies that are too
  // short also give an empty text.
  struct
  {
    char const* id;
    QByteArray body;
    QString text;
    QString description;
  } const cases[] = {
      {"TIT2", QByteArray("\x00Title\0Second", 13), "Title", ""},
      {"TXXX",
       QByteArray("\x00"
                  "desc\0value",
                  11),
       "value", "desc"},
      {"WOAR", QByteArray("http://a\0", 9), "http://a", ""},
      {"WXXX",
       QByteArray("\x00"
                  "d\0http://b\0",
                  12),
       "http://b", "d"},
      {"COMM",
       QByteArray("\x00"
                  "engd\0text",
                  10),
       "text", "d"},
      {"USLT",
       QByteArray("\x00"
                  "eng\0lyrics",
                  11),
       "lyrics", ""},
      {"POPM", QByteArray("a@b\0\x80", 5), "5", ""},
      {"POPM", QByteArray("\0\x0C", 2), "0", ""},
      {"POPM", QByteArray("\0\x0D", 2), "1", ""},
      {"POPM", QByteArray("\0\xFF", 2), "10", ""},
      {"POPM", QByteArray("\0\0", 2), "", ""},
      {"POPM", QByteArray("\0", 1), "", ""},
      {"XYZW", QByteArray("\0abc", 4), "", ""},
      {"TIT", QByteArray("\0abc", 4), "", ""},
      {"COMM", QByteArray("\x00", 1), "", ""},
  };
  for (auto const& c : cases)
  {
    QString description = QStringLiteral("unchanged");
    EXPECT_EQ(DecodeId3FrameText(c.id, c.body, &description), c.text) << c.id << c.body.toHex().constData();
    // The four described ids set the description even when the body is too short to hold one; for
    // the others the caller's value must survive.
    bool const described = QByteArray(c.id) == "TXXX" || QByteArray(c.id) == "WXXX" ||
                           QByteArray(c.id) == "COMM" || QByteArray(c.id) == "USLT";
    EXPECT_EQ(description, described ? c.description : QStringLiteral("unchanged")) << c.id;
  }
}

TEST(Id3v2TagTest, BuildsTheTagObject)
{
  QByteArray const described = QByteArray("\x00"
                                          "engd\0first",
                                          12);
  QByteArray const main = QByteArray("\x00"
                                     "eng\0second",
                                     11);
  QByteArray const tag = Tag(Frame("COMM", described) + Frame("COMM", main) + Frame("TIT2", Text("t")) +
                             Frame("APIC", QByteArray("\0image/png\0\0\0a", 14)) + Frame("PRIV", "own") +
                             Frame("USLT", QByteArray("\0eng\0la", 8)));
  // The comment without a description becomes the main comment although it comes second in the
  // tag; the described one stays among the known frames.
  TId3v2Tag const object(tag);
  EXPECT_EQ(Values(object.knownFrames, "COMM"), QList<QByteArray>{described});
  EXPECT_EQ(Values(object.lyricsAndMainComment, "COMM"), QList<QByteArray>{main});
  EXPECT_EQ(Values(object.lyricsAndMainComment, "USLT").size(), 1);
  EXPECT_FALSE(object.lyricsAndMainComment.contains("APIC"));
  EXPECT_EQ(object.pictures.size(), 1);
  EXPECT_EQ(Values(object.otherFrames, "PRIV"), QList<QByteArray>{"own"});
  EXPECT_EQ(Values(object.knownFrames, "TIT2"), QList<QByteArray>{Text("t")});
  // Known ids that the tag lacks are present with an empty body, so a lookup finds an entry for
  // them.
  EXPECT_EQ(Values(object.knownFrames, "TXXX"), QList<QByteArray>{QByteArray()});
  EXPECT_EQ(Values(object.knownFrames, "TALB"), QList<QByteArray>{QByteArray()});

  // Braces are needed here: with parentheses the line would declare a function.
  TId3v2Tag const empty{QByteArray()};
  EXPECT_EQ(empty.knownFrames.size(), 47); // every table id but the comment, which became the main one
  EXPECT_EQ(Values(empty.lyricsAndMainComment, "COMM"), QList<QByteArray>{QByteArray()});
  EXPECT_TRUE(empty.pictures.isEmpty());
}

TEST(Id3v2TagTest, DecodesPictures)
{
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  image.save(&buffer, "PNG");
  int type = 0;
  QString description;
  QByteArray mime;
  // The body is the encoding byte, the MIME type with its terminator, the picture type and the
  // description with its terminator, 18 bytes in all, followed by the image.
  QImage const loaded = DecodeId3Picture(QByteArray("\x00image/png\0\x03"
                                                    "front\0",
                                                    18) +
                                             png,
                                         &type, &description, &mime);
  EXPECT_EQ(loaded.size(), QSize(3, 2));
  EXPECT_EQ(type, 3);
  EXPECT_EQ(description, QStringLiteral("front"));
  EXPECT_EQ(mime, QByteArray("image/png"));
  // Bytes that are no image and an empty body both give a null image.
  EXPECT_TRUE(
      DecodeId3Picture(QByteArray("\x00image/png\0\x03x\0junk", 19), &type, &description, &mime).isNull());
  EXPECT_TRUE(DecodeId3Picture(QByteArray(), &type, &description, &mime).isNull());
}
