// The RSS writer: the exact bytes of the feeds it writes, its refusals, its buffer, and two outside
// judges (xmllint and python3's feedparser) reading what it writes, marked-up texts included.
#include "source/podcast/TRssGenerator.h"
#include "support/FeedJudges.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
using TWriter = std::unique_ptr<TRssGenerator>;

// Ends the feed and copies its bytes. Finish hands the length back through size, and the string is
// built from that length, so the comparison does not lean on a closing zero.
std::string Finished(TRssGenerator& writer)
{
  uint32_t size = 0;
  char const* bytes = writer.Finish(size);
  return std::string(bytes, size);
}

// Copies the buffer as it stands in mid-feed, so a test can compare it before and after one
// AddElement. An open item and the channel are not closed yet.
std::string Written(TRssGenerator& writer)
{
  return std::string(reinterpret_cast<char const*>(writer.m_begin), writer.GetCurrentPosition());
}

char const kHeader[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<rss version=\"2.0\">\r\n<channel>\r\n";
char const kItunesHeader[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
    "<rss xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\" version=\"2.0\">\r\n"
    "<channel>\r\n";
// Finish writes this after closing an item that is still open.
char const kFooter[] = "</channel>\r\n</rss>\r\n";

// Both judges read the feed; feedparser finds the number of items given.
void ExpectJudgesAccept(std::string const& feed, int items)
{
  TFeedJudge judge;
  judge.Write(feed);
  EXPECT_EQ(judge.Xmllint(), QByteArray());
  auto answers = judge.Feedparser();
  // bozo is feedparser's flag for a feed it found ill-formed, and "0" means that it did not. The
  // error text goes into the failure message.
  EXPECT_EQ(answers["bozo"], "0") << answers["error"].constData();
  EXPECT_EQ(answers["items"], QByteArray::number(items));
}

// The channel and one episode as the publishing flow writes them.
void WritePublishedFeed(TRssGenerator& writer, char const* link, char const* description)
{
  // The order counts: title and link at level 0 come before kImage, which repeats them in its
  // block and is refused without them. The first element at level 1 then opens the item.
  EXPECT_EQ(writer.AddElement(0, TRssGenerator::kTitle, "My show", nullptr, 0, 0), 0);
  EXPECT_EQ(writer.AddElement(0, TRssGenerator::kDescription, "About things", nullptr, 0, 0), 0);
  EXPECT_EQ(writer.AddElement(0, TRssGenerator::kLink, link, nullptr, 0, 0), 0);
  EXPECT_EQ(writer.AddElement(0, TRssGenerator::kPubDate, "Tue, 05 Mar 2024 09:07:03 GMT", nullptr, 0, 0), 0);
  EXPECT_EQ(writer.AddElement(0, TRssGenerator::kGenerator, "varnelo", nullptr, 0, 0), 0);
  EXPECT_EQ(
      writer.AddElement(0, TRssGenerator::kLastBuildDate, "Wed, 06 Mar 2024 10:00:00 +0100", nullptr, 0, 0),
      0);
  EXPECT_EQ(writer.AddElement(0, TRssGenerator::kImage, "http://example.com/cover.png", nullptr, 144, 144),
            0);
  EXPECT_EQ(writer.AddElement(1, TRssGenerator::kTitle, "Episode 1", nullptr, 0, 0), 0);
  EXPECT_EQ(writer.AddElement(1, TRssGenerator::kDescription, description, nullptr, 0, 0), 0);
  EXPECT_EQ(writer.AddElement(1, TRssGenerator::kGuid, "guid-0001", nullptr, 0, 0), 0);
  EXPECT_EQ(writer.AddElement(1, TRssGenerator::kLink, "http://example.com/1.html", nullptr, 0, 0), 0);
  EXPECT_EQ(writer.AddElement(1, TRssGenerator::kPubDate, "Tue, 05 Mar 2024 09:07:03 GMT", nullptr, 0, 0), 0);
  // For an enclosure the first number is the length, which must not be 0. The media type is not
  // passed in; it is worked out from the ending of the address.
  EXPECT_EQ(writer.AddElement(1, TRssGenerator::kEnclosure, "http://example.com/1.mp3", nullptr, 12345, 0),
            0);
}
} // namespace

TEST(RssGenerator, CreateAndFinishAtOnce)
{
  for (bool itunes : {false, true})
  {
    TWriter writer(TRssGenerator::Create(itunes));
    // BufferGrowsLinearly counts on this start: a capacity of 1000 bytes and a step of 1000.
    EXPECT_EQ(writer->m_capacity, 1000u);
    EXPECT_EQ(writer->m_growthStep, 1000u);
    EXPECT_EQ(Written(*writer), itunes ? kItunesHeader : kHeader);
    EXPECT_EQ(Finished(*writer), std::string(itunes ? kItunesHeader : kHeader) + kFooter);
  }
  TRssGenerator* none = nullptr;
  delete none;
}

TEST(RssGenerator, PublishedFeedBytesAndJudges)
{
  SKIP_WITHOUT_JUDGES();
  TWriter writer(TRssGenerator::Create(false));
  WritePublishedFeed(*writer, "http://example.com/", "<p>Hello</p>");
  std::string const feed = Finished(*writer);
  // Channel elements are indented by one tab, those of an item or of the image by two. Titles and
  // descriptions go into CDATA sections, which leave the paragraph tags as they are, while links,
  // dates and guids are written as plain text. The image takes its title and link from the
  // channel.
  std::string const expected =
      std::string(kHeader) +
      "\t<title><![CDATA[My show]]></title>\r\n"
      "\t<description><![CDATA[About things]]></description>\r\n"
      "\t<link>http://example.com/</link>\r\n"
      "\t<pubDate>Tue, 05 Mar 2024 09:07:03 GMT</pubDate>\r\n"
      "\t<generator>varnelo</generator>\r\n"
      "\t<lastBuildDate>Wed, 06 Mar 2024 10:00:00 +0100</lastBuildDate>\r\n"
      "\t<image>\r\n"
      "\t\t<url>http://example.com/cover.png</url>\r\n"
      "\t\t<title><![CDATA[My show]]></title>\r\n"
      "\t\t<link>http://example.com/</link>\r\n"
      "\t\t<width>144</width>\r\n"
      "\t\t<height>144</height>\r\n"
      "\t</image>\r\n"
      "\t<item>\r\n"
      "\t\t<title><![CDATA[Episode 1]]></title>\r\n"
      "\t\t<description><![CDATA[<p>Hello</p>]]></description>\r\n"
      "\t\t<guid isPermaLink=\"false\">guid-0001</guid>\r\n"
      "\t\t<link>http://example.com/1.html</link>\r\n"
      "\t\t<pubDate>Tue, 05 Mar 2024 09:07:03 GMT</pubDate>\r\n"
      "\t\t<enclosure url=\"http://example.com/1.mp3\" length=\"12345\" type=\"audio/mpeg\"/>\r\n"
      "\t</item>\r\n" +
      kFooter;
  EXPECT_EQ(feed, expected);

  TFeedJudge judge;
  judge.Write(feed);
  // od shows every line end as CR LF and no bare LF.
  QProcess od;
  // -An drops the offsets, and the huge width puts the whole feed on one line; at the normal width
  // od replaces repeated lines by an asterisk, and line ends could go uncounted. -c writes CR and
  // LF out as visible escapes.
  od.start("od", {"-An", "-c", "-w1000000", judge.Path()});
  ASSERT_TRUE(od.waitForFinished(30000));
  // simplified folds the padding of od into single blanks, so that split gives one unit per
  // printed byte. The feed's own blanks vanish in this step.
  QList<QByteArray> const units = od.readAllStandardOutput().simplified().split(' ');
  int lineEnds = 0;
  for (int i = 0; i < units.size(); ++i)
    if (units[i] == "\\n")
    {
      ++lineEnds;
      EXPECT_TRUE(i > 0 && units[i - 1] == "\\r") << "bare LF at unit " << i;
    }
  // Shows that the loop has met as many line ends as expected; had it found none, the check inside
  // it would never have run.
  EXPECT_EQ(lineEnds, std::count(expected.begin(), expected.end(), '\n'));

  EXPECT_EQ(judge.Xmllint(), QByteArray());
  auto answers = judge.Feedparser();
  EXPECT_EQ(answers["bozo"], "0") << answers["error"].constData();
  EXPECT_EQ(answers["title"], "My show");
  EXPECT_EQ(answers["items"], "1");
  EXPECT_EQ(answers["title0"], "Episode 1");
  EXPECT_EQ(answers["id0"], "guid-0001");
  EXPECT_EQ(answers["enclosure0"], "http://example.com/1.mp3|audio/mpeg|12345");
}

// Links, guids and addresses holding mark-up characters, and CDATA texts holding "]]>", stay
// well-formed and read back as they were given.
TEST(RssGenerator, MarkupInTextsIsEscaped)
{
  SKIP_WITHOUT_JUDGES();
  TWriter writer(TRssGenerator::Create(false));
  WritePublishedFeed(*writer, "http://example.com/?a=1&b=<2>", "Ends ]]> here, and ]]>]]> twice");
  EXPECT_EQ(writer->AddElement(2, TRssGenerator::kTitle, "Tom & \"Jerry\" ]]>", nullptr, 0, 0), 0);
  EXPECT_EQ(writer->AddElement(2, TRssGenerator::kGuid, "id<&>", nullptr, 0, 0), 0);
  EXPECT_EQ(
      writer->AddElement(2, TRssGenerator::kEnclosure, "http://e.com/get?f=\"a\"&x=<1>.mp3", nullptr, 7, 0),
      0);
  // A CDATA section cannot hold its own end mark ]]>, so the writer splits it: ]] closes one
  // section and > starts the next, and a parser joins the two again. Quotes and ampersands inside
  // CDATA stay as they are, but in the url attribute of the enclosure a quote has to be escaped
  // too, or it would end the attribute.
  std::string const feed = Finished(*writer);
  for (char const* line :
       {"\t<link>http://example.com/?a=1&amp;b=&lt;2&gt;</link>\r\n",
        "\t\t<link>http://example.com/?a=1&amp;b=&lt;2&gt;</link>\r\n",
        "<![CDATA[Ends ]]]]><![CDATA[> here, and ]]]]><![CDATA[>]]]]><![CDATA[> twice]]>",
        "<![CDATA[Tom & \"Jerry\" ]]]]><![CDATA[>]]>", "<guid isPermaLink=\"false\">id&lt;&amp;&gt;</guid>",
        "<enclosure url=\"http://e.com/get?f=&quot;a&quot;&amp;x=&lt;1&gt;.mp3\" length=\"7\""})
    EXPECT_NE(feed.find(line), std::string::npos) << line;

  TFeedJudge judge;
  judge.Write(feed);
  EXPECT_EQ(judge.Xmllint(), QByteArray());
  auto answers = judge.Feedparser();
  EXPECT_EQ(answers["bozo"], "0") << answers["error"].constData();
  // Reading the texts back shows that they were escaped once: text escaped twice would still be
  // well-formed, but would come back with entities in it.
  EXPECT_EQ(answers["link"], "http://example.com/?a=1&b=<2>");
  EXPECT_EQ(answers["items"], "2");
  EXPECT_EQ(answers["summary0"], "Ends ]]> here, and ]]>]]> twice");
  EXPECT_EQ(answers["title1"], "Tom & \"Jerry\" ]]>");
  EXPECT_EQ(answers["id1"], "id<&>");
  EXPECT_EQ(answers["enclosure1"], "http://e.com/get?f=\"a\"&x=<1>.mp3|audio/mpeg|7");
}

TEST(RssGenerator, ResultCodesWriteNothing)
{
  SKIP_WITHOUT_JUDGES();
  struct
  {
    char const* name;
    int32_t setupLevel; // -2: nothing, -1: a channel title only, 0: a channel title and link, 1: and an item
    // A level is 0 for the channel or the number of an item. It may stay or rise by one: going
    // from 1 to 0 gives -2 and from 0 to 2 gives -3. A first element at level 1 gives -3 as well,
    // since the channel has to come first.
    int32_t level, kind;
    char const* text;
    int32_t value1;
    // -4 is a kind at the wrong level, -5 an image while the channel title or link is still
    // lacking, -6 an enclosure address that yields no known type, and -7 an enclosure length of 0.
    int32_t result;
  } const rows[] = {
      {"first element at level 1", -2, 1, TRssGenerator::kTitle, "t", 0, -3},
      {"level back", 1, 0, TRssGenerator::kTitle, "t", 0, -2},
      {"level jump", 0, 2, TRssGenerator::kTitle, "t", 0, -3},
      {"image in an item", 0, 1, TRssGenerator::kImage, "http://x/a.png", 0, -4},
      {"enclosure in the channel", 0, 0, TRssGenerator::kEnclosure, "http://x/a.mp3", 1, -4},
      {"image before title and link", -2, 0, TRssGenerator::kImage, "http://x/a.png", 0, -5},
      {"image before the link", -1, 0, TRssGenerator::kImage, "http://x/a.png", 0, -5},
      {"enclosure without a dot", 0, 1, TRssGenerator::kEnclosure, "http://localhost/episode", 1, -6},
      {"enclosure of an unknown type", 0, 1, TRssGenerator::kEnclosure, "http://x/a.m4a", 1, -6},
      {"dot only in the host", 0, 1, TRssGenerator::kEnclosure, "http://example.com/episode", 1, -6},
      {"no enclosure address", 0, 1, TRssGenerator::kEnclosure, nullptr, 1, -6},
      {"enclosure of length 0", 0, 1, TRssGenerator::kEnclosure, "http://x/a.mp3", 0, -7},
  };
  for (auto const& row : rows)
  {
    SCOPED_TRACE(row.name);
    TWriter writer(TRssGenerator::Create(false));
    if (row.setupLevel >= -1)
    {
      ASSERT_EQ(writer->AddElement(0, TRssGenerator::kTitle, "t", nullptr, 0, 0), 0);
      // An empty link is no link.
      ASSERT_EQ(
          writer->AddElement(0, TRssGenerator::kLink, row.setupLevel >= 0 ? "http://x/" : "", nullptr, 0, 0),
          0);
      if (row.setupLevel == 1)
      {
        ASSERT_EQ(writer->AddElement(1, TRssGenerator::kTitle, "e", nullptr, 0, 0), 0);
      }
    }
    std::string const before = Written(*writer);
    EXPECT_EQ(writer->AddElement(row.level, row.kind, row.text, nullptr, row.value1, 0), row.result);
    // In several rows the refused element would have been the first of a new item, so not even the
    // opening item tag may be written. The judges then count no item in those feeds.
    EXPECT_EQ(Written(*writer), before);
    // The level stayed: the finished feed is well-formed.
    ExpectJudgesAccept(Finished(*writer), row.setupLevel == 1 ? 1 : 0);
  }
}

TEST(RssGenerator, EnclosureTypes)
{
  SKIP_WITHOUT_JUDGES();
  struct
  {
    // The type is looked up by what follows the last dot, in upper or lower case alike: a.b.jpeg
    // gives image/jpeg. A query after the ending becomes part of the key, so mp3?download=1 finds
    // nothing.
    char const* address;
    char const* line; // null: -6
  } const rows[] = {
      {"http://x/EPISODE.MP3", "audio/mpeg"},
      {"http://x/a.Ogg", "audio/ogg"},
      {"http://x/a.m3u", "audio/x-mpegurl"},
      {"http://x/a.txt", "text/plain"},
      {"http://x/a.b.jpeg", "image/jpeg"},
      // The host's dot counts when what follows it is a key.
      {"http://media.rm", "application/vnd.rn-realmedia"},
      {"http://x/a.m4a", nullptr},
      {"http://x/a.mp3?download=1", nullptr},
      {"http://x/a.", nullptr},
      // At most ten characters are compared: eleven never match.
      {"http://x/a.mp3mp3mp3mp", nullptr},
  };
  for (auto const& row : rows)
  {
    SCOPED_TRACE(row.address);
    char const* type = TRssGenerator::FindMediaType(row.address);
    EXPECT_STREQ(type, row.line);
    TWriter writer(TRssGenerator::Create(false));
    // The channel needs an element first, as level 1 on an empty feed is refused with -3.
    ASSERT_EQ(writer->AddElement(0, TRssGenerator::kTitle, "t", nullptr, 0, 0), 0);
    int32_t const result = writer->AddElement(1, TRssGenerator::kEnclosure, row.address, nullptr, 42, 0);
    EXPECT_EQ(result, row.line ? 0 : -6);
    if (row.line)
    {
      std::string const expected = std::string("\t\t<enclosure url=\"") + row.address +
                                   "\" length=\"42\" type=\"" + row.line + "\"/>\r\n";
      EXPECT_NE(Written(*writer).find(expected), std::string::npos);
    }
    ExpectJudgesAccept(Finished(*writer), row.line ? 1 : 0);
  }
}

TEST(RssGenerator, LevelsOpenAndCloseItems)
{
  SKIP_WITHOUT_JUDGES();
  TWriter writer(TRssGenerator::Create(false));
  // A title or description without text, whether empty or null, still writes an empty element,
  // unlike the link, date and guid that follow.
  EXPECT_EQ(writer->AddElement(0, TRssGenerator::kTitle, "", nullptr, 0, 0), 0);
  EXPECT_EQ(writer->AddElement(0, TRssGenerator::kDescription, nullptr, nullptr, 0, 0), 0);
  // Empty links, dates and guids write nothing.
  EXPECT_EQ(writer->AddElement(0, TRssGenerator::kLink, "", nullptr, 0, 0), 0);
  // The new level is taken up although the date itself writes nothing. Each step to a new level
  // closes the open item and opens the next, so levels 1, 2 and 3 leave three empty items.
  EXPECT_EQ(writer->AddElement(1, TRssGenerator::kPubDate, nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(writer->AddElement(2, TRssGenerator::kGuid, "", nullptr, 0, 0), 0);
  // Unknown kinds write nothing but move the level.
  EXPECT_EQ(writer->AddElement(3, 31, "x", nullptr, 0, 0), 0);
  // Staying at level 3 does not open another item, so the feed ends with three items and not four.
  EXPECT_EQ(writer->AddElement(3, -1, "x", nullptr, 0, 0), 0);
  std::string const feed = Finished(*writer);
  EXPECT_EQ(feed, std::string(kHeader) +
                      "\t<title><![CDATA[]]></title>\r\n"
                      "\t<description><![CDATA[]]></description>\r\n"
                      "\t<item>\r\n"
                      "\t</item>\r\n\t<item>\r\n"
                      "\t</item>\r\n\t<item>\r\n"
                      "\t</item>\r\n" +
                      kFooter);
  ExpectJudgesAccept(feed, 3);
}

TEST(RssGenerator, BlocksAndVocabulary)
{
  SKIP_WITHOUT_JUDGES();
  // Passing true declares the itunes prefix on the rss element. Without that declaration xmllint
  // would complain about the itunes rows.
  TWriter writer(TRssGenerator::Create(true));
  ASSERT_EQ(writer->AddElement(0, TRssGenerator::kTitle, "Show", nullptr, 0, 0), 0);
  ASSERT_EQ(writer->AddElement(0, TRssGenerator::kLink, "http://x/", nullptr, 0, 0), 0);
  std::string mark = Written(*writer);
  struct
  {
    int32_t kind;
    char const* text;
    // A second text whose use depends on the kind: the owner's e-mail, a subcategory, a category's
    // domain or the address of a source. The two category kinds leave that part out when it is
    // null.
    char const* extra;
    // For hours and days value1 is a set of bits. Bit n stands for hour n, so bits 0 and 23 give
    // hours 0 and 23. For days, bit 0 is Sunday and bit 6 Saturday: 0x41 holds both, and the added
    // 0x80 is bit 7, which has no day and is ignored. With no bit set, the hours block is left
    // out.
    int32_t value1, value2;
    char const* lines;
  } const rows[] = {
      {TRssGenerator::kImage, "http://x/c.png", nullptr, 0, 0,
       "\t<image>\r\n\t\t<url>http://x/c.png</url>\r\n\t\t<title><![CDATA[Show]]></title>\r\n"
       "\t\t<link>http://x/</link>\r\n\t\t<width>0</width>\r\n\t\t<height>0</height>\r\n\t</image>\r\n"},
      {TRssGenerator::kSkipHours, nullptr, nullptr, (1 << 0) | (1 << 23), 0,
       "\t<skipHours>\r\n\t\t<hour>0</hour>\r\n\t\t<hour>23</hour>\r\n\t</skipHours>\r\n"},
      {TRssGenerator::kSkipHours, nullptr, nullptr, 0, 0, ""},
      {TRssGenerator::kSkipDays, nullptr, nullptr, 0x41 | 0x80, 0,
       "\t<skipDays>\r\n\t\t<day>Sunday</day>\r\n\t\t<day>Saturday</day>\r\n\t</skipDays>\r\n"},
      {TRssGenerator::kItunesOwner, "Ann", "ann@example.com", 0, 0,
       "\t<itunes:owner>\r\n\t\t<itunes:name><![CDATA[Ann]]></itunes:name>\r\n"
       "\t\t<itunes:email><![CDATA[ann@example.com]]></itunes:email>\r\n\t</itunes:owner>\r\n"},
      {TRssGenerator::kItunesOwner, "", "ann@example.com", 0, 0,
       "\t<itunes:owner>\r\n\t\t<itunes:email><![CDATA[ann@example.com]]></itunes:email>\r\n\t</"
       "itunes:owner>\r\n"},
      {TRssGenerator::kItunesOwner, "", nullptr, 0, 0, ""},
      {TRssGenerator::kItunesCategory, "Arts", nullptr, 0, 0, "\t<itunes:category text=\"Arts\" />\r\n"},
      {TRssGenerator::kItunesCategory, "Arts & Music", "Design", 0, 0,
       "\t<itunes:category text=\"Arts &amp; Music\">\r\n\t<itunes:category text=\"Design\" />\r\n"
       "\t</itunes:category>\r\n"},
      {TRssGenerator::kItunesImage, "http://x/i.jpg", nullptr, 0, 0,
       "\t<itunes:image href=\"http://x/i.jpg\"/>\r\n"},
      {TRssGenerator::kItunesBlock, nullptr, nullptr, 0, 0, "\t<itunes:block>yes</itunes:block>\r\n"},
      {TRssGenerator::kItunesSubtitle, "Sub", nullptr, 0, 0,
       "\t<itunes:subtitle><![CDATA[Sub]]></itunes:subtitle>\r\n"},
      {TRssGenerator::kItunesNewFeedUrl, "http://y/", nullptr, 0, 0,
       "\t<itunes:new-feed-url><![CDATA[http://y/]]></itunes:new-feed-url>\r\n"},
      {TRssGenerator::kLanguage, "en", nullptr, 0, 0, "\t<language>en</language>\r\n"},
      {TRssGenerator::kItunesSummary, "S", nullptr, 0, 0,
       "\t<itunes:summary><![CDATA[S]]></itunes:summary>\r\n"},
      {TRssGenerator::kItunesKeywords, "k", nullptr, 0, 0,
       "\t<itunes:keywords><![CDATA[k]]></itunes:keywords>\r\n"},
      {TRssGenerator::kItunesAuthor, "A", nullptr, 0, 0,
       "\t<itunes:author><![CDATA[A]]></itunes:author>\r\n"},
      {TRssGenerator::kWebMaster, "w@x", nullptr, 0, 0, "\t<webMaster>w@x</webMaster>\r\n"},
      {TRssGenerator::kManagingEditor, "m@x", nullptr, 0, 0, "\t<managingEditor>m@x</managingEditor>\r\n"},
      {TRssGenerator::kAuthor, "a@x", nullptr, 0, 0, "\t<author>a@x</author>\r\n"},
      {TRssGenerator::kComments, "http://c/", nullptr, 0, 0, "\t<comments>http://c/</comments>\r\n"},
      {TRssGenerator::kCopyright, "(c) me", nullptr, 0, 0, "\t<copyright><![CDATA[(c) me]]></copyright>\r\n"},
      {TRssGenerator::kItunesDuration, "", nullptr, 0, 0, ""},
      {TRssGenerator::kTtl, "60", nullptr, 0, 0, "\t<ttl><![CDATA[60]]></ttl>\r\n"},
      {TRssGenerator::kCopyright, "", nullptr, 0, 0, ""},
      {TRssGenerator::kCategory, "Tech", nullptr, 0, 0, "\t<category><![CDATA[Tech]]></category>\r\n"},
      {TRssGenerator::kCategory, "Tech", "http://d/?a&b", 0, 0,
       "\t<category domain=\"http://d/?a&amp;b\"><![CDATA[Tech]]></category>\r\n"},
      {TRssGenerator::kSource, "Other", "http://o/", 0, 0,
       "\t<source url=\"http://o/\"><![CDATA[Other]]></source>\r\n"},
  };
  for (auto const& row : rows)
  {
    SCOPED_TRACE(row.lines);
    ASSERT_EQ(writer->AddElement(0, row.kind, row.text, row.extra, row.value1, row.value2), 0);
    std::string const now = Written(*writer);
    // The rows share one writer, so what came before is cut off by its length and just the newly
    // written bytes are compared. The rows stay at level 0 and open no item.
    EXPECT_EQ(now.substr(mark.size()), row.lines);
    mark = now;
  }
  // The step to level 1 opens an item, so these two elements get two tabs. The text compared below
  // has no closing item tag, because Finish adds it later.
  ASSERT_EQ(writer->AddElement(1, TRssGenerator::kItunesDuration, "12:34", nullptr, 0, 0), 0);
  ASSERT_EQ(writer->AddElement(1, TRssGenerator::kItunesExplicit, "no", nullptr, 0, 0), 0);
  EXPECT_EQ(Written(*writer).substr(mark.size()),
            "\t<item>\r\n\t\t<itunes:duration>12:34</itunes:duration>\r\n\t\t<itunes:explicit>no</"
            "itunes:explicit>\r\n");

  TFeedJudge judge;
  judge.Write(Finished(*writer));
  EXPECT_EQ(judge.Xmllint(), QByteArray());
  auto answers = judge.Feedparser();
  EXPECT_EQ(answers["bozo"], "0") << answers["error"].constData();
  EXPECT_EQ(answers["title"], "Show");
  EXPECT_EQ(answers["items"], "1");
}

TEST(RssGenerator, BufferGrowsLinearly)
{
  TWriter writer(TRssGenerator::Create(false));
  // The header is 73 bytes long, so the first write below takes 1000 - 73 + 1 = 928 bytes and ends
  // one byte past the capacity.
  uint32_t const header = writer->GetCurrentPosition();
  std::string const block(2500, 'x');
  // Short of the step: one step more.
  EXPECT_EQ(writer->WriteData(block.data(), 1000 - header + 1), 1001u);
  EXPECT_EQ(writer->m_capacity, 2000u);
  // More than a step: exactly what is needed.
  EXPECT_EQ(writer->WriteData(block.data(), 2500), 3501u);
  // 1001 + 2500 = 3501, while one more step would reach just 3000, so the capacity becomes the
  // needed size itself, with no room to spare.
  EXPECT_EQ(writer->m_capacity, 3501u);
  // A null source still moves the position by the size asked for. The buffer was exactly full, so
  // 9 bytes call for a new step: 3501 + 1000 = 4501.
  EXPECT_EQ(writer->WriteData(nullptr, 9), 3510u);
  EXPECT_EQ(writer->m_capacity, 4501u);
  EXPECT_EQ(writer->WriteData(block.data(), 0), 3510u);
  // A size beyond 32 bits raises the allocation exception and changes nothing.
  EXPECT_THROW(writer->WriteData(block.data(), 0xFFFFFFFFu), int);
  // In 32 bits 3510 + 0xFFFFFFFF wraps round to 3509, which would seem to fit into 4501. The size
  // must therefore be refused before such a sum is relied on, and before the source, just 2500
  // bytes long, is read.
  EXPECT_EQ(writer->GetCurrentPosition(), 3510u);
  EXPECT_EQ(writer->m_capacity, 4501u);
  // The buffer has grown three times by now, so the first bytes after the header show that the
  // contents are carried over when it is enlarged.
  EXPECT_EQ(Written(*writer).substr(header, 20), std::string(20, 'x'));
}
