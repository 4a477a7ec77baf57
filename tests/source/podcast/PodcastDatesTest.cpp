// Feed dates in several zones (each row in a child process of its own, TZ set before anything reads
// the zone), reading stored dates back, and the pictures found in HTML descriptions.
#include "source/podcast/PodcastDates.h"

#include "core/files/TFileNameList.h"
#include "support/TestChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
// Input and expected answers of one zone case. Besides the zone name, RunRowInChild passes only
// the row's index; the child looks up the same table, and the parent compares what the child
// printed.
struct TZoneRow
{
  char const* zone;
  int year, month, day;
  // Copied together with gmt into the two globals in the child; the rows that leave it false have
  // gmt 0.
  bool customGmt;
  int gmt;
  char const* formatted;      // FormatPodcastDate of day at 09:07:03, with the zone
  char const* suffixOfNoDate; // AppendPodcastTimeZone on a text that is no date; null: not asked
  // Whole hours east, whatever customGmt says: Asia/Kolkata gives 5 from +0530, also in the row
  // that sets gmt to -5. Zones with summer time get -100 because their answer changes over the
  // year.
  int localGmt;               // GetLocalPodcastGmt; -100: depends on today
};

// A row's position is its number in the child, and both sides count from this table, so rows can
// be added or moved freely. An offset of zero is written as GMT and not +0000, also for a custom
// gmt of 0, and a year below 1000 keeps its three digits.
TZoneRow const s_zoneRows[] = {
    {"UTC", 2024, 3, 5, false, 0, "Tue, 05 Mar 2024 09:07:03 GMT", "x GMT", 0},
    {"UTC", 987, 3, 5, false, 0, "Mon, 05 Mar 987 09:07:03 GMT", nullptr, 0},
    {"Europe/Berlin", 2024, 3, 5, false, 0, "Tue, 05 Mar 2024 09:07:03 +0100", nullptr, -100},
    // Summer dates keep their own zone whatever the season of the moment they are written.
    {"Europe/Berlin", 2024, 7, 5, false, 0, "Fri, 05 Jul 2024 09:07:03 +0200", nullptr, -100},
    {"America/New_York", 2024, 7, 5, false, 0, "Fri, 05 Jul 2024 09:07:03 -0400", nullptr, -100},
    {"Australia/Brisbane", 2024, 3, 5, false, 0, "Tue, 05 Mar 2024 09:07:03 +1000", "x +1000", 10},
    // Half-hour zones keep their minutes.
    {"Asia/Kolkata", 2024, 3, 5, false, 0, "Tue, 05 Mar 2024 09:07:03 +0530", "x +0530", 5},
    // "gmt" counts hours east; it replaces the zone, also for a text that is no date.
    {"America/New_York", 2024, 3, 5, true, 2, "Tue, 05 Mar 2024 09:07:03 +0200", "x +0200", -100},
    {"Asia/Kolkata", 2024, 3, 5, true, -5, "Tue, 05 Mar 2024 09:07:03 -0500", nullptr, 5},
    {"Europe/Berlin", 2024, 3, 5, true, 0, "Tue, 05 Mar 2024 09:07:03 GMT", nullptr, -100},
};

// Carries the row index to the child as decimal text. In a process without it ChildRow skips
// itself.
char const* const kRowVariable = "VARNELO_PODCAST_ZONE_ROW";

// What the child prints: one line per answer, read back by the parent.
QByteArray RunRowInChild(int row)
{
  // The filter spells out the suite and test name of ChildRow below, so renaming that test means
  // changing it here.
  TTestChild run;
  run.filter = QStringLiteral("PodcastDatesInZone.DISABLED_ChildRow");
  run.moreArguments = QStringList{QStringLiteral("--gtest_brief=1")};
  run.separateErrors = true;
  run.environment.insert("TZ", s_zoneRows[row].zone);
  run.environment.insert(kRowVariable, QString::number(row));
  TTestChildRun const result = RunTestChild(run);
  // A failed child is reported here and its output is still returned, so the caller goes on to
  // compare whatever it printed.
  EXPECT_TRUE(result.passed) << result.verdict.toStdString();
  return result.output;
}

// Returns the rest of the first line that begins with the key and '='. For the key "nodate" the
// line "nodate=x GMT" loses 6 + 1 characters and gives "x GMT"; other lines of the child's output
// are passed over.
QByteArray Answer(QByteArray const& output, char const* key)
{
  for (QByteArray const& line : output.split('\n'))
    if (line.startsWith(QByteArray(key) + "="))
      return line.mid(static_cast<int>(std::strlen(key)) + 1);
  return "(missing)";
}
} // namespace

// Runs only inside the child process that RunRowInChild starts (disabled in a plain run).
TEST(PodcastDatesInZone, DISABLED_ChildRow)
{
  char const* rowText = std::getenv(kRowVariable);
  // Has to come before the table lookup, since std::atoi must not get a null pointer.
  if (!rowText)
    GTEST_SKIP() << "runs in the child process of the zone table";
  TZoneRow const& row = s_zoneRows[std::atoi(rowText)];
  // Set before the first call below, because formatting and AppendPodcastTimeZone both follow
  // these globals. Nothing restores them: the process ends with this test.
  g_podcastCustomGmt = row.customGmt;
  g_podcastGmt = row.gmt;
  // Local time in the zone from TZ, so each expected text shows the same 09:07:03 and the zone
  // part tells the rows apart.
  QDateTime const date(QDate(row.year, row.month, row.day), QTime(9, 7, 3), Qt::LocalTime);
  TString<char> noDate("x");
  AppendPodcastTimeZone(noDate);
  // The names before '=' are the keys the parent hands to Answer, one per line. The temporaries
  // behind c_str() live until the call has returned.
  std::printf("formatted=%s\nplain=%s\nnodate=%s\nlocalgmt=%d\n", FormatPodcastDate(date, true).c_str(),
              FormatPodcastDate(date, false).c_str(), noDate.c_str(), GetLocalPodcastGmt());
}

TEST(PodcastDates, ZoneTableInChildProcesses)
{
  for (int row = 0; row < static_cast<int>(sizeof s_zoneRows / sizeof s_zoneRows[0]); ++row)
  {
    TZoneRow const& expected = s_zoneRows[row];
    SCOPED_TRACE(testing::Message() << "row " << row << " " << expected.zone);
    QByteArray const output = RunRowInChild(row);
    EXPECT_EQ(Answer(output, "formatted"), QByteArray(expected.formatted));
    // The stored form is the same text without the zone.
    QByteArray const formatted(expected.formatted);
    // Cutting at the last space works because the zone is one word at the end: "Tue, 05 Mar 2024
    // 09:07:03 +0530" becomes "Tue, 05 Mar 2024 09:07:03".
    EXPECT_EQ(Answer(output, "plain"), formatted.left(formatted.lastIndexOf(' ')));
    if (expected.suffixOfNoDate)
    {
      EXPECT_EQ(Answer(output, "nodate"), QByteArray(expected.suffixOfNoDate));
    }
    if (expected.localGmt != -100)
    {
      EXPECT_EQ(Answer(output, "localgmt").toInt(), expected.localGmt);
    }
  }
}

TEST(PodcastDates, ParseRows)
{
  // The reader takes the clock time as local and ignores a zone behind it, so the rows with +0100,
  // with GMT and without a zone share this one value, in whatever zone the test runs.
  QDateTime const first(QDate(2024, 3, 5), QTime(9, 7, 3), Qt::LocalTime);
  // Dashes separate parts as spaces do, doubled spaces count once and the month's case does not
  // matter. An unknown month becomes January, as with "Mrz". A day, hour or minute out of range
  // gives an invalid date and is not carried over: 31 Feb does not turn into 2 March.
  struct
  {
    char const* text;
    QDateTime expected;
  } const rows[] = {
      {"Tue, 05 Mar 2024 09:07:03", first},
      {"Tue, 05 Mar 2024 09:07:03 +0100", first},
      {"Tue, 05 Mar 2024 09:07:03 GMT", first},
      {"Tue, 05-Mar-2024 09:07:03", first},
      {"Tue,  05 mar 2024 09:07:03", first},
      {"Tue, 05 MAR 2024 09:07:03", first},
      {"Tue, 05 Mrz 2024 09:07:03", QDateTime(QDate(2024, 1, 5), QTime(9, 7, 3), Qt::LocalTime)},
      // Without seconds the time is on the minute.
      {"Tue, 05 Mar 2024 09:07", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 0), Qt::LocalTime)},
      // Without the weekday every part shifts: day "Mar" reads 0.
      {"05 Mar 2024 09:07:03", QDateTime()},
      {"Tue, 31 Feb 2024 09:07:03", QDateTime()},
      {"Tue, 05 Mar 2024 24:07:03", QDateTime()},
      {"Tue, 05 Mar 2024 09:60:03", QDateTime()},
      {"Tue, 99999999999999 Mar 2024 09:07:03", QDateTime()},
  };
  for (auto const& row : rows)
  {
    SCOPED_TRACE(row.text);
    QDateTime const parsed = ParsePodcastDate(row.text);
    EXPECT_EQ(parsed.isValid(), row.expected.isValid());
    if (row.expected.isValid())
    {
      EXPECT_EQ(parsed, row.expected);
    }
    // The display function hands out the same parsed date through its pointer, an invalid one
    // included, and then returns an empty text.
    QDateTime shown;
    QString const display = PodcastDateToDisplayText(row.text, &shown);
    EXPECT_EQ(shown, parsed);
    EXPECT_EQ(display.isEmpty(), !row.expected.isValid());
    if (row.expected.isValid())
    {
      EXPECT_EQ(display, QLocale().toString(row.expected, QLocale::ShortFormat));
    }
  }
}

// Six parts are the least that count as a date. "Tue, 05 Mar 2024 09" has five and reads as the
// current time, while "05 Mar 2024 09:07:03" in ParseRows has six and is therefore judged, and
// found invalid.
TEST(PodcastDates, TooFewPartsGiveNow)
{
  for (char const* text : {"Tue, 05 Mar 2024 09", "", "garbage"})
  {
    SCOPED_TRACE(text);
    // One second of slack on either side accepts a result cut to whole seconds.
    QDateTime const before = QDateTime::currentDateTime().addSecs(-1);
    QDateTime const parsed = ParsePodcastDate(text);
    EXPECT_TRUE(parsed.isValid());
    EXPECT_GE(parsed, before);
    EXPECT_LE(parsed, QDateTime::currentDateTime().addSecs(1));
  }
  // A null pointer is treated like a text without parts.
  EXPECT_TRUE(ParsePodcastDate(nullptr).isValid());
}

// Holds with the zone too, because the text is written in local time and the reader skips the
// zone. On 31 December at 23:59:58 a shift of a few seconds would change the year as well.
TEST(PodcastDates, StoredTextReadsBack)
{
  QDateTime const date(QDate(2023, 12, 31), QTime(23, 59, 58), Qt::LocalTime);
  EXPECT_EQ(ParsePodcastDate(FormatPodcastDate(date, false).c_str()), date);
  EXPECT_EQ(ParsePodcastDate(FormatPodcastDate(date, true).c_str()), date);
}

// Gives each test a fresh folder with three files to be found. They stay empty, as the search
// depends on names and existence, not on picture data.
class CollectHtmlImagesTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // A fatal failure in SetUp keeps the test body from running, so no row works on a half-made
    // folder.
    ASSERT_TRUE(m_folder.isValid());
    ASSERT_TRUE(QDir(m_folder.path()).mkpath("pics"));
    for (char const* name : {"pics/a.png", "b.gif", u8"bild-\u00e4.jpg"})
    {
      QFile file(m_folder.filePath(QString::fromUtf8(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
  }

  QString Path(char const* name) const { return m_folder.filePath(QString::fromUtf8(name)); }

  QTemporaryDir m_folder;
};

// Both "pics/a.png" and ":/pics/a.png" are looked up below the base folder. Rewriting puts the
// bare file name, "a.png", wherever the same source text stands in the page, here in the link as
// well.
TEST_F(CollectHtmlImagesTest, Rows)
{
  char const* const utf8Meta = "<META HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"text/html; charset=utf-8\">\n";
  struct
  {
    char const* name;
    QByteArray html;
    bool rewrite;
    QStringList files;    // below the folder
    QByteArray rewritten; // empty: unchanged
  } const rows[] = {
      {"resource prefix, rewritten everywhere",
       "<p><img src=\":/pics/a.png\" alt=\"x\"></p>\n<a href=\":/pics/a.png\">big</a>\n",
       true,
       {"pics/a.png"},
       "<p><img src=\"a.png\" alt=\"x\"></p>\n<a href=\"a.png\">big</a>\n"},
      {"without rewrite the text stays", "<img src=\":/pics/a.png\">\n", false, {"pics/a.png"}, ""},
      {"a bare name already is its file's name", "<img src=\"b.gif\">\n", true, {"b.gif"}, ""},
      {"two tags on one line: the first only",
       "<img src=\"b.gif\"><img src=\"pics/a.png\">\n",
       false,
       {"b.gif"},
       ""},
      {"one tag per line: both",
       "<IMG SRC = \"b.gif\">\n<img\tsrc=\"pics/a.png\">\n",
       false,
       {"b.gif", "pics/a.png"},
       ""},
      {"missing files are skipped", "<img src=\"none.png\">\n<img src=\"b.gif\">\n", true, {"b.gif"}, ""},
      {"UTF-8 without a META", u8"<img src=\"bild-\u00e4.jpg\">\n", false, {u8"bild-\u00e4.jpg"}, ""},
      {"UTF-8 META", QByteArray(utf8Meta) + "<img src=\"b.gif\">\n", false, {"b.gif"}, ""},
      {"ISO-8859-1 is left alone",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\n"
       "<img src=\":/pics/a.png\">\n",
       true,
       {},
       ""},
  };
  for (auto const& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Text and list are built anew for each row because CollectHtmlImages changes the text in
    // place and fills the list.
    TString<char> html(row.html.constData(), static_cast<length_t>(row.html.size()));
    TFileNameList list;
    CollectHtmlImages(html, list, TFileName(m_folder.path()), row.rewrite);
    QStringList found;
    for (TFileName const& name : list.ToQFileNameList())
      found << name.qString();
    QStringList expected;
    for (QString const& file : row.files)
      expected << m_folder.filePath(file);
    // Order counts too: the pictures are listed as they appear in the text.
    EXPECT_EQ(found, expected);
    EXPECT_EQ(QByteArray(html.c_str(), html.GetLength()), row.rewritten.isEmpty() ? row.html : row.rewritten);
  }
}

// An absolute source is found without a base folder, here an empty TFileName, and rewriting cuts
// it down to the bare name just like a relative one.
TEST_F(CollectHtmlImagesTest, AbsoluteSourceWithoutBaseFolder)
{
  QByteArray const absolute = Path("b.gif").toUtf8();
  TString<char> html(("<img src=\"" + absolute + "\">\n").constData());
  TFileNameList list;
  CollectHtmlImages(html, list, TFileName(), true);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.ToQStringList().value(0), Path("b.gif"));
  EXPECT_STREQ(html.c_str(), "<img src=\"b.gif\">\n");
}
