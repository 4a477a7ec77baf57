// The audio-range exchange: the region XML byte for byte (judged by xmllint too), its escapes and
// place markers kept as they are, the record and the region XML read back with their edge cases, and
// which form of mime data wins; a special file or a link is never taken for audio.
#include "source/waveeditor/AudioRangeExchange.h"

#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MarkerChunks.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/support/EditFixture.h"

#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

namespace
{
class AudioRangeExchangeTest : public EditFixture
{
protected:
  void SetUp() override { BuildOpenableExtensions(); }
  QString Touch(QString const& name)
  {
    QString const path = Path(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    return path;
  }
  static QString ForeignXml(QString const& body)
  {
    return "<?xml version=\"1.0\"?>\n<vst-xml version=\"1.1\">" + body +
           "<sourceApp>Other</sourceApp></vst-xml>";
  }
};
} // namespace

TEST_F(AudioRangeExchangeTest, RegionXmlByteForByte)
{
  QString const file = Touch("mix%3 & <b>.wav");
  TMarkerRegion region("Intro & \"Verse\" %2", TFrameRange{100, 4409999999}, false, EMarkerRegionStart, 3);
  QString const xml = BuildRegionXml(file, region);
  QString const escapedPath = QString(file).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
  EXPECT_EQ(
      xml, "<?xml version=\"1.0\"?>\n<vst-xml version=\"1.1\">\n\t<region id=\"Intro &amp; &quot;Verse&quot; "
           "%2\">\n\t\t<filename>" +
               escapedPath +
               "</filename>\n\t\t<start>100</start>\n\t\t<end>4409999999</end>\n\t</region>\n\t"
               "<sourceApp>Varnelo</sourceApp>\n</vst-xml>");
  // The template alone is 179 characters.
  TMarkerRegion empty;
  empty.start = 0;
  empty.end = 0;
  QString const bare = BuildRegionXml(Touch("a.wav"), empty);
  EXPECT_EQ(bare.size(), 179 - 8 + 1 + Path("a.wav").size() + 1 + 1);
  EXPECT_TRUE(bare.contains("<region id=\"1\">"));
  EXPECT_TRUE(RunTool("xmllint", {"--noout", "-"}, xml.toUtf8()).Ok());
  // No file on disk: no text.
  EXPECT_TRUE(BuildRegionXml(Path("missing.wav"), region).isEmpty());
  // Our own text is never read back as another application's.
  QString name;
  EXPECT_TRUE(ParseRegionXml(xml, name).end < 0);
  EXPECT_TRUE(name.isEmpty());
}

TEST_F(AudioRangeExchangeTest, RegionXmlOfAnotherApplication)
{
  struct TRow
  {
    char const* what;
    QString body;
    frame_t start;
    frame_t end;
    bool found;
  };
  for (TRow const& row :
       {TRow{"a range", "<region><filename>/a.wav</filename><start>0</start><end>0</end></region>", 0, 0,
             true},
        TRow{"no start and end", "<region><filename>/a.wav</filename></region>", 0, -1, false},
        TRow{"end before start",
             "<region><filename>/a.wav</filename><start>100</start><end>99</end></region>", 0, -1, false},
        TRow{"the second start counts",
             "<region><filename>/a.wav</filename><start>5</start><end>9</end><start>7</start></region>", 7, 9,
             true},
        TRow{"a start that is no number",
             "<region><filename>/a.wav</filename><start>abc</start><end>10</end></region>", 0, -1, false},
        TRow{"a start that is no whole number",
             "<region><filename>/a.wav</filename><start>12a</start><end>99</end></region>", 0, -1, false},
        TRow{"an end without a start begins at frame 0",
             "<region><filename>/a.wav</filename><end>99</end></region>", 0, 99, true},
        TRow{"a start without an end", "<region><filename>/a.wav</filename><start>5</start></region>", 0, -1,
             false}})
  {
    SCOPED_TRACE(row.what);
    QString name;
    TMarkerRegion const region = ParseRegionXml(ForeignXml(row.body), name);
    EXPECT_EQ(region.start, row.start);
    EXPECT_EQ(region.end, row.end);
    EXPECT_EQ(!name.isEmpty(), row.found);
    EXPECT_EQ(region.channels, -1);
  }
}

TEST_F(AudioRangeExchangeTest, TheRecordReadsBack)
{
  TMarkerRegion const region("Take", TFrameRange{int64_t(1) << 33, (int64_t(1) << 33) + 99}, true,
                             EMarkerRegionStart, 2);
  QString name;
  TMarkerRegion const read = ReadAudioRangeRecord(WriteAudioRangeRecord(region, "/x/t\xc3\xa4ke.wav"), name);
  EXPECT_EQ(name, QString::fromUtf8("/x/t\xc3\xa4ke.wav"));
  EXPECT_EQ(read.name, "Take");
  EXPECT_EQ(read.start, region.start);
  EXPECT_EQ(read.end, region.end);
  EXPECT_EQ(read.channels, 2);
  EXPECT_TRUE(read.fullRange);
  // Damaged bytes: the default region, the name untouched.
  name = "kept";
  TMarkerRegion const damaged = ReadAudioRangeRecord(QByteArray("\x01\x02 no stream"), name);
  EXPECT_EQ(damaged.end, -1);
  EXPECT_EQ(name, "kept");
}

TEST_F(AudioRangeExchangeTest, WhichFormWins)
{
  QString const file = Touch("take.wav");
  TMarkerRegion region;
  QString name;
  bool reference = true;

  // The record wins over the text beside it, even our own text.
  QMimeData both;
  SetAudioRangeMimeData(both, file, TMarkerRegion("r", TFrameRange{10, 19}, false, EMarkerRegionStart, -1));
  EXPECT_TRUE(HasAudioRangeMimeData(&both));
  EXPECT_FALSE(IsForeignRegionXml(&both));
  ASSERT_TRUE(GetAudioRangeFromMimeData(&both, region, name, &reference));
  EXPECT_EQ(region.start, 10);
  EXPECT_FALSE(reference);

  // One supported file URL: a whole-file reference.
  QMimeData url;
  url.setUrls({QUrl::fromLocalFile(file)});
  ASSERT_TRUE(GetAudioRangeFromMimeData(&url, region, name, &reference));
  EXPECT_EQ(name, file);
  EXPECT_TRUE(reference);
  EXPECT_LT(region.end, region.start);

  // Two URLs, a web link, a FIFO with an audio name: nothing, and nothing opened.
  QString const fifo = Path("pipe.wav");
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  for (QList<QUrl> const& urls :
       {QList<QUrl>{QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)},
        QList<QUrl>{QUrl("https://example.org/a.wav")}, QList<QUrl>{QUrl::fromLocalFile(fifo)},
        QList<QUrl>{QUrl::fromLocalFile(Path("notes.txt"))}})
  {
    QMimeData data;
    data.setUrls(urls);
    EXPECT_FALSE(GetAudioRangeFromMimeData(&data, region, name, &reference));
  }

  // Another application's region XML; with html beside it, it is no range.
  QMimeData foreign;
  foreign.setText(
      ForeignXml("<region><filename>" + file + "</filename><start>1</start><end>2</end></region>"));
  ASSERT_TRUE(GetAudioRangeFromMimeData(&foreign, region, name, &reference));
  EXPECT_EQ(region.start, 1);
  EXPECT_TRUE(reference);
  foreign.setHtml("<b>x</b>");
  EXPECT_FALSE(HasAudioRangeMimeData(&foreign));
}
