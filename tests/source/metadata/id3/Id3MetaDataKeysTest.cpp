/*
 * Feeds hand-built ID3v1 records and ID3v2 tags to the functions that map them to an HTML summary,
 * a picture and a set of named variables. The helpers build both the input bytes and the expected
 * summary lines, and summaries are compared character by character. A null pointer switches off
 * the picture or the variables. When a variable map is passed for ID3v2, the values go there and
 * the summary keeps just its heading. The ISRC lookup is tested on its own.
 */
#include "source/metadata/id3/Id3MetaDataKeys.h"

#include "Id3TestTags.h"
#include "source/metadata/id3/Id3Tag.h"
#include "source/metadata/id3/Id3TagWriting.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace Id3Test;

namespace
{
QString const kColour = QStringLiteral("blue");

// Inserts the value as given, so a case that expects escaped text has to write "&lt;" itself.
QString Line(QString const& label, QString const& value)
{
  return QStringLiteral("<font color=\"blue\">%1</font>: %2<br>").arg(label, value);
}

// A null title leaves that field as the tag's constructor set it. The genre is stored as one byte,
// so 255 becomes 0xFF.
QByteArray Record(char const* title, int genre)
{
  TId3v1Tag tag;
  if (title)
    TextToId3v1Field(QString::fromUtf8(title), tag.bytes + TId3v1Tag::kTitle, 30);
  tag.bytes[TId3v1Tag::kGenre] = char(genre);
  return QByteArray(tag.bytes, TId3v1Tag::kSize);
}

// Takes the text before the description, the reverse of BuildId3FrameBody, so that the description
// can be omitted.
QByteArray TextFrame(char const* id, QString const& text, QString const& description = QString())
{
  return Frame(id, BuildId3FrameBody(id, description, text));
}

// A real image, because the picture test needs data that decodes to a non-null QImage.
QByteArray Png()
{
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::green);
  QByteArray png;
  QBuffer buffer(&png);
  image.save(&buffer, "PNG");
  return png;
}
} // namespace

TEST(Id3MetaDataKeysTest, GenreNames)
{
  ASSERT_EQ(Id3v1GenreNames().size(), 148);
  EXPECT_EQ(Id3v1GenreNames()[0], QStringLiteral("Blues"));
  EXPECT_EQ(Id3v1GenreNames()[17], QStringLiteral("Rock"));
  EXPECT_EQ(Id3v1GenreNames()[79], QStringLiteral("Hard Rock"));
  EXPECT_EQ(Id3v1GenreNames()[80], QStringLiteral("Folk"));
  EXPECT_EQ(Id3v1GenreNames()[132], QStringLiteral("BritPop"));
  EXPECT_EQ(Id3v1GenreNames()[147], QStringLiteral("SynthPop"));
}

TEST(Id3MetaDataKeysTest, Id3v1Records)
{
  // One non-empty field is enough to print all five text lines, even the empty ones. Genre 0 alone
  // still counts as an empty record, and 127 bytes are one short of a record. Genre 200 lies
  // beyond the last name, 147, so its line is left out.
  struct
  {
    char const* name;
    QByteArray record;
    QString summary;
  } const cases[] = {
      {"empty", Record(nullptr, 255), ""},
      {"genre 0 only", Record(nullptr, 0), ""},
      {"short chunk", Record("Title", 17).left(127), ""},
      {"title and rock", Record("a < b", 17),
       "<b>ID3v1</b><br>" + Line("Title", "a < b") + Line("Album", "") + Line("Artist", "") +
           Line("Year", "") + Line("Comment", "") + Line("Genre", "Rock") + "<br>"},
      {"no genre line", Record("T", 200),
       "<b>ID3v1</b><br>" + Line("Title", "T") + Line("Album", "") + Line("Artist", "") + Line("Year", "") +
           Line("Comment", "") + "<br>"},
  };
  for (auto const& c : cases)
  {
    QString summary;
    MapId3v1Fields(c.record, summary, nullptr, kColour);
    EXPECT_EQ(summary, c.summary) << c.name;
  }
  TMetaDataVariables variables;
  QString summary;
  MapId3v1Fields(Record("Title", 255), summary, &variables, kColour);
  EXPECT_EQ(variables.value("@Id3v1_Title@"), QStringLiteral("Title"));
  EXPECT_TRUE(variables.contains("@Id3v1_Album@"));
  EXPECT_TRUE(variables.value("@Id3v1_Album@").isEmpty());
  // The five text fields are entered even when empty, while genre 255 has no name and adds no
  // variable. The next call, with genre 17, adds it to the same map.
  EXPECT_EQ(variables.size(), 5);
  MapId3v1Fields(Record("Title", 17), summary, &variables, kColour);
  EXPECT_EQ(variables.value("@Id3v1_Genre@"), QStringLiteral("Rock"));
}

TEST(Id3MetaDataKeysTest, Id3v2Summaries)
{
  // An empty e-mail text closed by a zero, then the rating byte: 255 is shown as 10, and 0 gives
  // no line.
  QByteArray const popm = Frame("POPM", QByteArray("\0\xFF", 2));
  QByteArray const unrated = Frame("POPM", QByteArray("\0\0", 2));
  struct
  {
    char const* name;
    QByteArray tag;
    QString summary;
  } const cases[] = {
      {"listed first", Tag(TextFrame("TBPM", "120") + TextFrame("TPE1", "P") + TextFrame("TIT2", "a < b")),
       "<b>ID3v2</b><br>" + Line("Title", "a &lt; b") + Line("Lead performer", "P") +
           Line("Beats per minute", "120")},
      {"two TXXX",
       Tag(TextFrame("TXXX", "1", "first") + TextFrame("TXXX", "2", "second") + TextFrame("TXXX", "3")),
       "<b>ID3v2</b><br>" + Line("first", "1") + Line("second", "2") + Line("TXXX", "3")},
      {"comments",
       Tag(Frame("COMM", BuildId3CommentBody("plain")) + Frame("COMM", BuildId3CommentBody("Note", "n"))),
       "<b>ID3v2</b><br>" + Line("Comments", "plain") + Line("Note", "n")},
      {"rating", Tag(popm + unrated), "<b>ID3v2</b><br>" + Line("Rating", "10")},
      {"lyrics and picture only",
       Tag(Frame("USLT", BuildId3CommentBody("la")) +
           Frame("APIC", BuildId3PictureBody("image/png", 3, "", Png()))),
       ""},
      {"no tag", QByteArray("no tag here"), ""},
  };
  for (auto const& c : cases)
  {
    QString summary;
    QImage picture;
    MapId3v2Frames(c.tag, summary, &picture, nullptr, kColour);
    EXPECT_EQ(summary, c.summary) << c.name;
    // The picture must be set exactly for the tag that holds an APIC frame, even though that tag's
    // summary is empty.
    EXPECT_EQ(picture.isNull(), !c.tag.contains("APIC")) << c.name;
  }
  // A tag without a picture must leave the caller's image alone and not clear it.
  QImage kept(1, 1, QImage::Format_RGB32);
  QString summary;
  MapId3v2Frames(Tag(TextFrame("TIT2", "t")), summary, &kept, nullptr, kColour);
  EXPECT_FALSE(kept.isNull());
}

TEST(Id3MetaDataKeysTest, Id3v2Variables)
{
  // Both TXXX frames map to one variable, since the key is made from the id and not the
  // description, so the later one stays. PRIV and USLT give none, which leaves two variables.
  QByteArray const tag =
      Tag(TextFrame("TXXX", "earlier", "a") + TextFrame("TXXX", "later", "b") + TextFrame("TIT2", "Title") +
          Frame("PRIV", "x") + Frame("USLT", BuildId3CommentBody("la")));
  TMetaDataVariables variables;
  QString summary;
  MapId3v2Frames(tag, summary, nullptr, &variables, kColour);
  EXPECT_EQ(summary, QStringLiteral("<b>ID3v2</b><br>"));
  EXPECT_EQ(variables.value("@Id3v2_TXXX@"), QStringLiteral("later"));
  EXPECT_EQ(variables.value("@Id3v2_TIT2@"), QStringLiteral("Title"));
  EXPECT_EQ(variables.size(), 2);
}

TEST(Id3MetaDataKeysTest, Isrc)
{
  EXPECT_EQ(GetId3Isrc(Tag(TextFrame("TSRC", "GBAYE0000001") + TextFrame("TIT2", "x"))),
            QByteArray("GBAYE0000001"));
  // With two tags in a row the first one's code is taken.
  EXPECT_EQ(GetId3Isrc(Tag(TextFrame("TSRC", "FIRST")) + Tag(TextFrame("TSRC", "SECOND"))),
            QByteArray("FIRST"));
  EXPECT_TRUE(GetId3Isrc(Tag(TextFrame("TIT2", "x"))).isEmpty());
  EXPECT_TRUE(GetId3Isrc(QByteArray()).isEmpty());
}
