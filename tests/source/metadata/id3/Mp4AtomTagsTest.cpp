/*
 * Builds ID3v2 tags from lists of MP4 atoms and reads them back through the ID3 parser, so most
 * expected values are decoded texts and pictures rather than raw tag bytes. Input that gives no
 * frame has to give an empty tag as well.
 */
#include "source/metadata/id3/Mp4AtomTags.h"

#include "source/metadata/id3/Id3Tag.h"
#include "source/metadata/id3/Id3TagWriting.h"

#include <gtest/gtest.h>

namespace
{
// Maps each frame id to its decoded text; insert replaces, so an id appears once.
QMap<QByteArray, QString> Texts(QByteArray const& tag)
{
  QMap<QByteArray, QString> texts;
  TId3FrameMap const frames = ParseId3v2Frames(tag);
  for (auto it = frames.constBegin(); it != frames.constEnd(); ++it)
    texts.insert(it.key(), DecodeId3FrameText(it.key(), it.value()));
  return texts;
}
} // namespace

TEST(Mp4AtomTagsTest, AtomNames)
{
  // Equal sizes are what a one-to-one mapping needs: two frames sharing an atom would leave the
  // reverse table shorter.
  EXPECT_EQ(Id3FrameToMp4Atom().size(), 16);
  EXPECT_EQ(Mp4AtomToId3Frame().size(), 16);
  EXPECT_EQ(GetMp4AtomName("TIT2"), QByteArray("\xA9nam"));
  EXPECT_EQ(GetMp4AtomName("APIC"), QByteArray("covr"));
  EXPECT_TRUE(GetMp4AtomName("TXXX").isEmpty());
}

TEST(Mp4AtomTagsTest, AtomListsBecomeTags)
{
  // Track and disk data hold big-endian pairs from byte 2 on: 00 03 and 00 0C give "3/12", and a
  // total of 0 drops the slash. Five bytes cut the total in half and give no frame. The tempo
  // needs exactly two bytes: 00 78 is 120.
  struct
  {
    char const* name;
    TMp4TagList tags;
    QMap<QByteArray, QString> texts;
  } const cases[] = {
      {"title and track",
       {{"\xA9nam", "Title"}, {"trkn", QByteArray("\0\0\0\x03\0\x0C\0\0", 8)}},
       {{"TIT2", "Title"}, {"TRCK", "3/12"}}},
      {"track without total", {{"trkn", QByteArray("\0\0\0\x03\0\0\0\0", 8)}}, {{"TRCK", "3"}}},
      {"short track", {{"trkn", QByteArray("\0\0\0\x03\0", 5)}}, {}},
      {"disk", {{"disk", QByteArray("\0\0\0\x01\0\x02", 6)}}, {{"TPOS", "1/2"}}},
      {"tempo", {{"tmpo", QByteArray("\0\x78", 2)}}, {{"TBPM", "120"}}},
      {"tempo of 1 byte", {{"tmpo", QByteArray("\x78", 1)}}, {}},
      {"tempo of 3 bytes", {{"tmpo", QByteArray("\0\0\x78", 3)}}, {}},
      {"lyrics CR", {{"\xA9lyr", "one\rtwo\r"}}, {{"USLT", "one\ntwo"}}},
      {"lyrics CR LF", {{"\xA9lyr", "one\r\ntwo"}}, {{"USLT", "one\ntwo"}}},
      {"comment",
       {{"\xA9"
         "cmt",
         QByteArray("words\0junk", 10)}},
       {{"COMM", "words"}}},
      {"outside the table", {{"cprt", "(c)"}}, {}},
      {"empty data", {{"\xA9nam", ""}}, {}},
      {"nothing", {}, {}},
  };
  for (auto const& c : cases)
  {
    QByteArray const tag = BuildId3ChunkFromTags(c.tags);
    EXPECT_EQ(Texts(tag), c.texts) << c.name;
    // Without frames the tag has to be an empty array, not a bare header.
    EXPECT_EQ(tag.isEmpty(), c.texts.isEmpty()) << c.name;
  }
  // "\xA9" stands apart from "cmt" because c is a hex digit and would be drawn into the escape.
  // The whole body is compared, as the decoded text does not show the frame's language and
  // description.
  QByteArray const comment = BuildId3ChunkFromTags({{"\xA9"
                                                     "cmt",
                                                     "words"}});
  TId3v2Tag const commentTag(comment);
  EXPECT_EQ(commentTag.lyricsAndMainComment.value("COMM"), BuildId3CommentBody("words"));
}

TEST(Mp4AtomTagsTest, CoverPictures)
{
  struct
  {
    QByteArray data;
    QByteArray mime;
  } const cases[] = {
      {QByteArray("\x89PNG\r\n\x1A\n", 8), "image/png"},
      {QByteArray("\xFF\xD8\xFF\xE0", 4), "image/jpeg"},
      {QByteArray("\xFF\xD8\xFF", 3), ""},
  };
  // The picture's type comes from its leading bytes; the three bytes FF D8 FF are too few and give
  // no picture.
  for (auto const& c : cases)
  {
    TId3v2Tag const tag(BuildId3ChunkFromTags({{"covr", c.data}}));
    if (c.mime.isEmpty())
    {
      EXPECT_TRUE(tag.pictures.isEmpty());
      continue;
    }
    ASSERT_EQ(tag.pictures.size(), 1);
    // Both start values differ from the expected ones, so a decoder that leaves them untouched
    // fails the test.
    int type = -1;
    QString description = QStringLiteral("x");
    QByteArray mime, image;
    DecodeId3Picture(tag.pictures[0], &type, &description, &mime, &image);
    EXPECT_EQ(mime, c.mime);
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(description.isEmpty());
    EXPECT_EQ(image, c.data);
  }
}
