/*
 * Takes podcast documents from creation through saving, reading back, copying and listing their
 * referenced files, and checks the guid generator and the settings group. Many cases change the
 * items of a podcast in memory, save it into a temporary folder and compare what ReadPodcastFile
 * returns; item 0 is the feed, episodes start at 1. Other cases read or write the tagged stream
 * directly. Error reports and messages land in static lists that the fixture empties before each
 * test. The guid generator and the settings belong to the whole process, so the tests that change
 * them reset them at the end.
 */
#include "core/files/MessageCallbacks.h"
#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "source/podcast/PodcastDates.h"
#include "source/podcast/PodcastGuid.h"
#include "source/podcast/PodcastHtml.h"
#include "source/podcast/PodcastSettings.h"
#include "source/podcast/TPodcastDoc.h"
#include "support/TScopedConfigHome.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The tests never reach the user's own credential store.
bool const s_noUserBus = qEnvironmentVariableIsSet("VARNELO_TEST_OWN_BUS") ||
                         (qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"), true);

// Goes by the stored length and not by the terminator, so a zero byte inside the text is kept and
// compared.
std::string Text(TString<char> const& text)
{
  return std::string(text.c_str(), size_t(text.GetLength()));
}

// Takes the bytes as they are, without conversion: "\xc3\xa9" arrives as two bytes of UTF-8.
TString<char> Bytes(std::string const& text)
{
  return TString<char>(QByteArray(text.data(), int(text.size())));
}

// Every reported exception and every message, instead of the boxes.
struct TShownMessages
{
  // The lists are static because the callbacks below are lambdas without captures and can only
  // reach state that needs no object. They outlive each fixture.
  static std::vector<std::string>& Reports()
  {
    static std::vector<std::string> reports;
    return reports;
  }
  static std::vector<std::string>& Messages()
  {
    static std::vector<std::string> messages;
    return messages;
  }
  TShownMessages()
  {
    // Reports of an earlier test would otherwise still be in the static lists and spoil the
    // counts.
    Reports().clear();
    Messages().clear();
    SetWarnUserCallback([](TException const& e, bool)
                        { Reports().push_back(QString::fromUtf16(e.GetMessage()).toStdString()); });
    SetMessCallbacks([](QString const& text, QString const&) { Messages().push_back(text.toStdString()); },
                     nullptr, nullptr);
  }
  // Takes the callbacks out again, so that tests without this fixture do not write into the lists.
  ~TShownMessages()
  {
    SetWarnUserCallback(nullptr);
    SetMessCallbacks(nullptr, nullptr, nullptr);
  }
};

class PodcastDocTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_folder.isValid());
    // Points Qt's standard paths at its test locations instead of the user's own. The switch holds
    // for the process and is not turned back.
    QStandardPaths::setTestModeEnabled(true);
    ASSERT_TRUE(m_config.IsValid());
  }
  TFileName File(QString const& name) const { return TFileName(m_folder.filePath(name)); }

  // Members are destroyed in reverse order: first the callbacks go, then the configuration home,
  // and the temporary folder last.
  QTemporaryDir m_folder;
  // The last-used FTP settings a new podcast takes are the test's own.
  TScopedConfigHome m_config;
  TShownMessages m_shown;
};

// A guid is exactly 16 characters out of upper-case letters and digits, the same 36 that the
// script in PodcastGuidTest draws from.
bool IsGuid(TString<char> const& guid)
{
  return QRegularExpression(QStringLiteral("^[A-Z0-9]{16}$"))
      .match(QString::fromStdString(Text(guid)))
      .hasMatch();
}

// The feed's guid comes first, then those of the episodes in order, so two results can be compared
// index by index.
std::vector<std::string> Guids(TPodcast const& podcast)
{
  std::vector<std::string> guids;
  for (int i = 0; i < podcast.GetItemCount(); ++i)
    guids.push_back(Text(podcast.GetItem(i)->m_guid));
  return guids;
}

// Compares guids at the same position only. The size check has to be fatal, since the loop indexes
// both vectors by the size of the first; it leaves this function, not the calling test.
void ExpectAllNew(std::vector<std::string> const& a, std::vector<std::string> const& b)
{
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_NE(a[i], b[i]) << i;
}
} // namespace

TEST_F(PodcastDocTest, NewPodcastHasTheFeedAndOneEpisodeUntitledAndDatedNow)
{
  TPodcastDoc podcast;
  ASSERT_EQ(podcast.GetItemCount(), 2);
  // The stored form: English names whatever the locale, a two-digit day and no zone at the end.
  QRegularExpression const date(
      QStringLiteral("^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|"
                     "Aug|Sep|Oct|Nov|Dec) \\d{4} \\d\\d:\\d\\d:\\d\\d$"));
  for (int i = 0; i < 2; ++i)
  {
    TPodcastItem const& item = *podcast.GetItem(i);
    EXPECT_EQ(Text(item.m_title), "Untitled");
    EXPECT_TRUE(date.match(QString::fromStdString(Text(item.m_date))).hasMatch()) << Text(item.m_date);
    EXPECT_TRUE(IsGuid(item.m_guid)) << Text(item.m_guid);
    EXPECT_EQ(item.m_flags, 0u);
  }
  EXPECT_NE(Text(podcast.GetItem(0)->m_guid), Text(podcast.GetItem(1)->m_guid));
  // The unique id is a second identity beside the guid. It belongs to the object in memory, and
  // two items never share it here.
  EXPECT_NE(podcast.GetItem(0)->GetUniqueId(), podcast.GetItem(1)->GetUniqueId());
}

TEST_F(PodcastDocTest, AddItemCopiesBeforeItsSourceOrAddsAnUntitledEpisodeAtOne)
{
  TPodcastDoc podcast;
  // Each call with 0 adds one untitled episode, so the two items of a new podcast become five.
  for (int i = 0; i < 3; ++i)
    podcast.AddItem(0);
  ASSERT_EQ(podcast.GetItemCount(), 5);
  podcast.GetItem(3)->m_title = Bytes("third");
  podcast.GetItem(3)->m_media = Bytes("/music/third.mp3");
  podcast.GetItem(3)->m_flags = 0x4;
  std::string const sourceGuid = Text(podcast.GetItem(3)->m_guid);
  int const sourceId = podcast.GetItem(3)->GetUniqueId();

  // The result is the index of the new item. The copy takes place 3 and pushes its source to 4, so
  // code that held on to index 3 now has the copy.
  EXPECT_EQ(podcast.AddItem(3), 3);
  ASSERT_EQ(podcast.GetItemCount(), 6);
  // Both references are taken after the insertion, when the items have their final places, and are
  // not used again after the next AddItem.
  TPodcastItem const& copy = *podcast.GetItem(3);
  TPodcastItem const& source = *podcast.GetItem(4);
  // The source keeps its id and guid while the copy takes over title, media and flags but gets a
  // guid of its own. Otherwise the feed would hold two episodes with one guid.
  EXPECT_EQ(source.GetUniqueId(), sourceId);
  EXPECT_EQ(Text(source.m_guid), sourceGuid);
  EXPECT_EQ(Text(copy.m_title), "third");
  EXPECT_EQ(Text(copy.m_media), "/music/third.mp3");
  EXPECT_EQ(copy.m_flags, 0x4u);
  EXPECT_TRUE(IsGuid(copy.m_guid));
  EXPECT_NE(Text(copy.m_guid), sourceGuid);

  int const before = podcast.GetItem(1)->GetUniqueId();
  // Index 0 is the feed, which is not duplicated: a fresh episode goes in at 1 and the former
  // first episode moves to 2.
  EXPECT_EQ(podcast.AddItem(0), 1);
  EXPECT_EQ(Text(podcast.GetItem(1)->m_title), "Untitled");
  EXPECT_EQ(podcast.GetItem(2)->GetUniqueId(), before);
}

TEST_F(PodcastDocTest, SavingAndReopeningKeepsGuidsWhileCopiesTemplatesAndDuplicatesGetNewOnes)
{
  TPodcastDoc podcast;
  podcast.AddItem(0);
  podcast.GetItem(1)->m_title = Bytes("episode \xc3\xa9");
  TFileName const file = File(QStringLiteral("show.pdc"));
  ASSERT_TRUE(podcast.SaveToFile(file));
  // Mode 0 opens the file itself, so the guids have to come back unchanged; modes 1 and 2 are
  // covered by TemplateModesGiveFileLessPodcastsDatedNow.
  std::unique_ptr<TPodcastDoc> const reopened(ReadPodcastFile(file, 0));
  ASSERT_TRUE(reopened);
  EXPECT_EQ(Guids(*reopened), Guids(podcast));
  EXPECT_TRUE(reopened->IsEqual(podcast));
  EXPECT_EQ(Text(reopened->GetItem(1)->m_title), "episode \xc3\xa9");

  // CreateCopy and CreateTemplate both renew the guid of the feed as well as those of the
  // episodes, unlike saving and reading.
  std::unique_ptr<TPodcastDoc> const copy(podcast.CreateCopy());
  ExpectAllNew(Guids(*copy), Guids(podcast));
  bool made = false;
  // The result is typed as TDocument, hence the cast below before its items can be read; made
  // reports through the pointer whether a template came about.
  std::unique_ptr<TDocument> const templ(podcast.CreateTemplate(nullptr, nullptr, &made));
  EXPECT_TRUE(made);
  auto const* const templatePodcast = qobject_cast<TPodcastDoc const*>(templ.get());
  ASSERT_TRUE(templatePodcast);
  ExpectAllNew(Guids(*templatePodcast), Guids(podcast));
  std::string const guid = Text(podcast.GetItem(2)->m_guid);
  // Duplicating item 2 puts the copy at 2 and the original at 3, so the same index now shows a
  // different guid.
  podcast.AddItem(2);
  EXPECT_NE(Text(podcast.GetItem(2)->m_guid), guid);
}

TEST_F(PodcastDocTest, SaveCommandWritesAnOpenedPodcastUnderItsOwnName)
{
  TPodcastDoc first;
  TFileName const file = File(QStringLiteral("own.pdc"));
  ASSERT_TRUE(first.SaveToFile(file));
  std::unique_ptr<TPodcastDoc> const opened(ReadPodcastFile(file, 0));
  ASSERT_TRUE(opened);
  ASSERT_TRUE(opened->HasUserFileName());
  opened->GetItem(0)->m_title = Bytes("Changed");
  // Marks the document by hand, so that the IsChanged check below shows that saving cleared the
  // mark.
  opened->_SetChangedStatus(true);
  // 0 is the result of a successful save. No name is passed, and rereading the same path shows
  // that the document went back to the file it was opened from.
  EXPECT_EQ(opened->SaveDocument(nullptr, 0), 0);
  EXPECT_FALSE(opened->IsChanged());
  std::unique_ptr<TPodcastDoc> const reread(ReadPodcastFile(file, 0));
  ASSERT_TRUE(reread);
  EXPECT_EQ(Text(reread->GetItem(0)->m_title), "Changed");
}

TEST_F(PodcastDocTest, EqualityIgnoresRunTimeIdsButNotTextsFlagsOrFtp)
{
  TPodcastDoc podcast;
  TPodcast snapshot;
  // AssignKeepingGuids is the way to take a snapshot for a later IsEqual. The copy constructor
  // used further down makes new guids, so its result differs from the source at once.
  snapshot.AssignKeepingGuids(podcast);
  EXPECT_NE(snapshot.GetItem(0)->GetUniqueId(), podcast.GetItem(0)->GetUniqueId());
  EXPECT_TRUE(snapshot.IsEqual(podcast));
  TPodcast plainCopy(podcast);
  EXPECT_FALSE(plainCopy.IsEqual(podcast)) << "a copy carries new guids";

  snapshot.GetItem(1)->m_flags = 0x4;
  EXPECT_FALSE(snapshot.IsEqual(podcast));
  // Assigning again brings the snapshot back to equal, so each check sees one difference alone:
  // flags, then the FTP settings, then the number of items.
  snapshot.AssignKeepingGuids(podcast);
  snapshot.GetFtpConfig().m_passiveMode = false;
  EXPECT_FALSE(snapshot.IsEqual(podcast));
  snapshot.AssignKeepingGuids(podcast);
  snapshot.AddItem(0);
  EXPECT_FALSE(snapshot.IsEqual(podcast));
}

TEST_F(PodcastDocTest, FeedDateFollowsTheFirstEnabledEpisodeWithBitOne)
{
  TPodcastDoc podcast;
  podcast.AddItem(0);
  // Three dates a day apart show which item an answer came from: 1 January is the feed, 2 January
  // the disabled episode, 3 January the enabled one.
  podcast.GetItem(0)->m_date = Bytes("Mon, 01 Jan 2024 10:00:00");
  podcast.GetItem(1)->m_date = Bytes("Tue, 02 Jan 2024 11:00:00");
  podcast.GetItem(1)->m_flags = TPodcastItem::EDisabled;
  podcast.GetItem(2)->m_date = Bytes("Wed, 03 Jan 2024 12:00:00");
  QDateTime date;
  // Without the flag the feed shows its own date, 1 January.
  EXPECT_EQ(podcast.GetItemDateText(0, &date),
            QLocale().toString(QDateTime(QDate(2024, 1, 1), QTime(10, 0)), QLocale::ShortFormat));
  // With the flag the search runs from the first episode on and passes over the disabled one, so
  // the feed shows 3 January. The order of the items decides, not a comparison of dates.
  podcast.GetItem(0)->m_flags = TPodcastItem::EDateOfMostRecentEpisode;
  EXPECT_EQ(Text(podcast.GetMostRecentEpisodeDate()), "Wed, 03 Jan 2024 12:00:00");
  EXPECT_EQ(podcast.GetItemDateText(0, &date),
            QLocale().toString(QDateTime(QDate(2024, 1, 3), QTime(12, 0)), QLocale::ShortFormat));
  EXPECT_EQ(date, QDateTime(QDate(2024, 1, 3), QTime(12, 0)));
  EXPECT_EQ(Text(podcast.GetItem(0)->m_date), "Mon, 01 Jan 2024 10:00:00") << "the feed's own date stays";

  // Six parts that are no date (a text of fewer parts reads as now).
  podcast.GetItem(2)->m_date = Bytes("Mon, 32 Jan 2024 10:00:00");
  QDateTime const before = QDateTime::currentDateTime();
  // The text is empty for an unreadable date, but the pointer receives the current time and not an
  // invalid date. The lower bound also proves that the 2024 value of the call before was
  // overwritten.
  EXPECT_TRUE(podcast.GetItemDateText(0, &date).isEmpty());
  EXPECT_GE(date, before.addSecs(-1));
}

// The script computes the same sequence independently. Two number streams, one per seed, take
// turns: the first gives the odd characters, the second the even ones. Each step is 16807 * x
// modulo 2147483647, split so that the products stay small. With seeds 1 and 2 the first values
// are 16807 and 33614; modulo 36 these are 31 and 26, so the guid starts with "50".
TEST(PodcastGuidTest, FixedSeedsGiveThePythonTranscriptionsGuids)
{
  struct
  {
    // Full 32-bit seeds are allowed, also above the modulus. 0xfffffffe is twice 2147483647, so
    // its step comes out as 0, the "x<=0" line turns that into 2147483647, and the stream stays
    // there: with 2147483647 % 36 = 19 each odd character is "T".
    uint32_t first, second;
  } const seeds[] = {{1, 2}, {123456789, 987654321}, {0xfffffffeu, 0x80000000u}, {2147483646u, 16807u}};
  for (auto const& seed : seeds)
  {
    QString const script = QStringLiteral("import sys\n"
                                          "s=[int(sys.argv[1]),int(sys.argv[2])]\n"
                                          "out=''\n"
                                          "for n in range(1,33):\n"
                                          "  i=0 if n%2 else 1\n"
                                          "  x=s[i]\n"
                                          "  x=16807*(x%127773)-2836*(x//127773)\n"
                                          "  if x<=0: x+=2147483647\n"
                                          "  s[i]=x\n"
                                          "  out+='ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'[x%36]\n"
                                          "print(out)\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, QString::number(seed.first), QString::number(seed.second)});
    // Also false when the interpreter cannot be started, so the test then fails here and not with
    // a puzzling comparison against an empty text.
    ASSERT_TRUE(python.waitForFinished(30000));
    std::string const expected = python.readAllStandardOutput().trimmed().toStdString();
    // Starts over from the given seeds. The two guids that follow use up 32 characters in one go:
    // the second continues where the first stopped and does not start from the seeds again.
    CreatePodcastGuidGenerator(seed.first, seed.second);
    std::string const first = Text(MakePodcastGuid());
    std::string const second = Text(MakePodcastGuid());
    EXPECT_EQ(first + second, expected) << seed.first << " " << seed.second;
  }
  // Drops the generator with its fixed seeds, so that guids made later in the process do not
  // continue a known sequence.
  FreePodcastGuidGenerator();
}

TEST_F(PodcastDocTest, SavedFileHasTheTaggedLayout)
{
  TPodcastDoc podcast;
  // One episode gets a media path and flags while the feed stays as created, so the loop below
  // compares filled and empty values.
  podcast.GetItem(1)->m_media = Bytes("/music/a.mp3");
  podcast.GetItem(1)->m_flags = 0x84;
  TFileName const file = File(QStringLiteral("layout.pdc"));
  ASSERT_TRUE(podcast.SaveToFile(file));
  QFile raw(file.qString());
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  QByteArray const bytes = raw.readAll();
  EXPECT_FALSE(bytes.startsWith("<?xml")) << "the binary form";
  EXPECT_FALSE(bytes.contains("psw"));

  TTaggedInputStream stream(ETaggedMode, file, EAutoDeleteItems, ECanThrow);
  EXPECT_EQ(Text(stream.m_rootName), "Vx Podcast 1.000a");
  // MoveDown goes one level below the current group and makes the group it finds the current one.
  // The positions are remembered so that the test can come back to them.
  ASSERT_TRUE(stream.MoveDown("cda"));
  int const cda = stream.m_currentGroup;
  ASSERT_TRUE(stream.MoveDown("itm"));
  EXPECT_EQ(stream.GetValue(0, "Siz"), 2);
  // The first argument is the fallback for a tag that does not exist. Getting "?" and -1 back
  // shows that neither tag was written.
  EXPECT_EQ(Text(stream.GetValueA("?", "IDS", 0)), "?") << "no class names";
  EXPECT_EQ(stream.GetValue(-1, "ID", 0), -1);
  int const itm = stream.m_currentGroup;
  for (int i = 0; i < 2; ++i)
  {
    // Back to the list before each entry, because after the first round the current group is "E" 0
    // and the next "E" would be looked for inside it.
    stream.m_currentGroup = itm;
    ASSERT_TRUE(stream.MoveDown("E", i)) << i;
    TPodcastItem const& item = *podcast.GetItem(i);
    EXPECT_EQ(Text(stream.GetValueA("", "tit")), Text(item.m_title));
    // The fallback "?" would come back for an absent tag, so the empty result shows that empty
    // texts are written too.
    EXPECT_EQ(Text(stream.GetValueA("?", "des")), "");
    EXPECT_EQ(Text(stream.GetValueA("?", "hde")), "");
    EXPECT_EQ(Text(stream.GetValueA("?", "url")), "");
    EXPECT_EQ(Text(stream.GetValueA("", "tim")), Text(item.m_date));
    EXPECT_EQ(Text(stream.GetValueA("?", "med")), Text(item.m_media));
    EXPECT_EQ(Text(stream.GetValueA("", "gui")), Text(item.m_guid));
    EXPECT_EQ(stream.GetValue(-1, "fla"), int(item.m_flags));
  }
  // "ftp" lies beside "itm" under "cda", not inside it.
  stream.m_currentGroup = cda;
  ASSERT_TRUE(stream.MoveDown("ftp"));
  EXPECT_EQ(Text(stream.GetValueA("", "fn")), "Podcast.xml");
  EXPECT_TRUE(stream.GetValue(false, "pmo"));
  // The keys of an entry in their order.
  int const tit = int(bytes.indexOf("tit"));
  int previous = tit;
  for (char const* key : {"des", "hde", "url", "tim", "med", "gui", "fla"})
  {
    // Each search starts at the key before it, so a key that is missing or comes too early gives
    // -1 or a later entry's position; -1 fails the comparison.
    int const at = int(bytes.indexOf(key, previous));
    EXPECT_GT(at, previous) << key;
    previous = at;
  }
}

namespace
{
// A stream of the given root with the given "cda" content.
void WriteStream(TFileName const& file, char const* root, void (*fill)(TTaggedOutputStream&))
{
  // The groups that fill opens must be closed when it returns, which TScopedGroup does by itself,
  // and CloseWriting has to come before SaveAs.
  TTaggedOutputStream stream(ETaggedMode, root, EAutoDeleteItems);
  fill(stream);
  stream.CloseWriting();
  ASSERT_TRUE(stream.SaveAs(file, false, false, false));
}
} // namespace

// A stream of another root, or another program's XML named .pdc, is refused as a cut file is: one
// report, the damaged-file text with the file's name.
TEST_F(PodcastDocTest, ForeignRootAndDamagedFileAreReportedWithTheName)
{
  TFileName const foreign = File(QStringLiteral("foreign.pdc"));
  // Differs from the podcast root in the last letter alone, which shows that the whole root name
  // is compared.
  WriteStream(foreign, "Vx Podcast 1.000b", [](TTaggedOutputStream& s) { s.SetValue(1, "x"); });
  EXPECT_EQ(ReadPodcastFile(foreign, 0), nullptr);
  ASSERT_EQ(TShownMessages::Reports().size(), 1u);
  EXPECT_EQ(TShownMessages::Reports().back(), TTaggedInputStream::DamagedText(foreign).toStdString());
  EXPECT_TRUE(TShownMessages::Messages().empty());
  TFileName const xml = File(QStringLiteral("other.pdc"));
  {
    // The inner block closes the file, and so writes its buffer out, before ReadPodcastFile opens
    // it.
    QFile other(xml.qString());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<?xml version=\"1.0\"?>\n<podcast>\n");
  }
  EXPECT_EQ(ReadPodcastFile(xml, 0), nullptr);
  ASSERT_EQ(TShownMessages::Reports().size(), 2u);
  EXPECT_EQ(TShownMessages::Reports().back(), TTaggedInputStream::DamagedText(xml).toStdString());
  // The counts start again from zero: one report for the cut file, a second for the missing one.
  TShownMessages::Reports().clear();

  TFileName const damaged = File(QStringLiteral("damaged.pdc"));
  TPodcastDoc podcast;
  ASSERT_TRUE(podcast.SaveToFile(damaged));
  QFile file(damaged.qString());
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  bytes.truncate(bytes.size() / 2);
  // Emptied before writing, so that nothing of the uncut file remains behind the shorter content.
  file.resize(0);
  file.write(bytes);
  file.close();
  EXPECT_EQ(ReadPodcastFile(damaged, 0), nullptr);
  EXPECT_EQ(TShownMessages::Reports().size(), 1u);

  // A file that does not exist is reported like a damaged one: a null result and exactly one more
  // report.
  EXPECT_EQ(ReadPodcastFile(File(QStringLiteral("missing.pdc")), 0), nullptr);
  EXPECT_EQ(TShownMessages::Reports().size(), 2u);
}

TEST_F(PodcastDocTest, HugeCountReadsTheGroupsThatExistAndMissingTagsKeepNewValues)
{
  TFileName const file = File(QStringLiteral("count.pdc"));
  WriteStream(file, "Vx Podcast 1.000a",
              [](TTaggedOutputStream& s)
              {
                TTaggedOutputStream::TScopedGroup cda(s, "cda");
                TTaggedOutputStream::TScopedGroup itm(s, "itm");
                // Claims 2147483647 entries where three follow. The reader has to stop at the
                // first absent group and must not reserve memory or loop by this number.
                s.SetValue(int(0x7fffffff), "Siz");
                for (int i = 0; i < 3; ++i)
                {
                  TTaggedOutputStream::TScopedGroup e(s, "E", i);
                  s.SetValue(QByteArray("only title ").append(char('0' + i)).constData(), "tit");
                }
              });
  QDateTime const before = QDateTime::currentDateTime().addSecs(-1);
  std::unique_ptr<TPodcastDoc> const podcast(ReadPodcastFile(file, 0));
  ASSERT_TRUE(podcast);
  ASSERT_EQ(podcast->GetItemCount(), 3);
  for (int i = 0; i < 3; ++i)
  {
    TPodcastItem const& item = *podcast->GetItem(i);
    EXPECT_EQ(Text(item.m_title), "only title " + std::to_string(i));
    EXPECT_EQ(Text(item.m_description), "");
    EXPECT_EQ(Text(item.m_media), "");
    EXPECT_EQ(item.m_flags, 0u);
    // An entry without a stored guid gets a fresh one, and in the same way the current time as its
    // date, so no item is left without either.
    EXPECT_TRUE(IsGuid(item.m_guid));
    // The C locale reads the English day and month names whatever language the test runs under.
    QDateTime const date = QLocale::c().toDateTime(QString::fromStdString(Text(item.m_date)),
                                                   QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    EXPECT_GE(date, before.addSecs(-1)) << Text(item.m_date);
  }
  EXPECT_EQ(podcast->GetFtpConfig().Compare(TFtpConfig()), 0) << "no \"ftp\": the defaults";
}

TEST_F(PodcastDocTest, TemplateModesGiveFileLessPodcastsDatedNow)
{
  TPodcastDoc podcast;
  // An old date in both items tells a stored date from one set on opening.
  podcast.GetItem(0)->m_date = Bytes("Mon, 01 Jan 2024 10:00:00");
  podcast.GetItem(1)->m_date = Bytes("Mon, 01 Jan 2024 10:00:00");
  TFileName const file = File(QStringLiteral("My Show.pdc"));
  ASSERT_TRUE(podcast.SaveToFile(file));
  struct
  {
    // Mode 0 opens the document with its file and dates. Mode 1 gives an untitled podcast, mode 2
    // one titled after the file without its extension; both have no file of their own and are
    // dated now.
    int mode;
    char const* title;
    bool fileLess;
  } const rows[] = {{0, "My Show.pdc", false}, {1, "Untitled", true}, {2, "My Show", true}};
  for (auto const& row : rows)
  {
    std::unique_ptr<TPodcastDoc> const opened(ReadPodcastFile(file, row.mode));
    ASSERT_TRUE(opened) << row.mode;
    EXPECT_EQ(opened->GetTitle().toStdString(), row.title) << row.mode;
    EXPECT_EQ(!opened->HasUserFileName(), row.fileLess) << row.mode;
    bool const dated = Text(opened->GetItem(1)->m_date) != "Mon, 01 Jan 2024 10:00:00";
    EXPECT_EQ(dated, row.mode != 0) << row.mode;
    // Feed and episode agree in each mode: in mode 0 both keep the stored date, in the others both
    // get the same moment.
    EXPECT_EQ(Text(opened->GetItem(0)->m_date), Text(opened->GetItem(1)->m_date)) << row.mode;
  }
}

TEST_F(PodcastDocTest, UnwritableFolderGivesTheMessageAndFalse)
{
  // A folder that is a file cannot take the new file, for root too.
  QString const blocker = m_folder.filePath(QStringLiteral("blocker"));
  QFile block(blocker);
  ASSERT_TRUE(block.open(QIODevice::WriteOnly));
  block.close();
  TPodcastDoc podcast;
  // Set beforehand so that the last check means something: a failed save has to leave the document
  // marked as changed, or the user could close it and lose the edits.
  podcast._SetChangedStatus(true);
  TFileName const file(blocker + QStringLiteral("/show.pdc"));
  EXPECT_FALSE(podcast.SaveToFile(file));
  ASSERT_EQ(TShownMessages::Reports().size(), 1u);
  EXPECT_EQ(TShownMessages::Reports()[0],
            "The file could not be saved. It is write-protected or the disk is full. You "
            "could try saving it at another location.\n\n\"" +
                file.qString().toStdString() + "\"");
  EXPECT_TRUE(podcast.IsChanged());
}

namespace
{
// Keeps the order of the list, so the comparisons below check the order as well.
QStringList Names(TFileNameList const& list)
{
  QStringList names;
  for (TFileName const* name : list)
    names << name->qString();
  return names;
}
} // namespace

TEST_F(PodcastDocTest, ReferencedFilesLeaveOutWebAddressesAndKeepMissingHtmlFiles)
{
  struct
  {
    char const* media;
    bool listed;
  } const rows[] = {{"http://example.com/a.mp3", false},
                    {"HTTP://example.com/a.mp3", true},
                    {"www.example.com/a.mp3", false},
                    {"WwW.example.com/a.mp3", false},
                    {"ftp://example.com/a.mp3", false},
                    {"/music/a.mp3", true},
                    {"", false}};
  for (auto const& row : rows)
  {
    TPodcast podcast;
    podcast.GetItem(1)->m_media = Bytes(row.media);
    TFileNameList list;
    podcast.AppendReferencedFiles(list);
    EXPECT_EQ(Names(list), row.listed ? QStringList{QString::fromUtf8(row.media)} : QStringList())
        << row.media;
  }

  TPodcast podcast;
  QString const html = m_folder.filePath(QStringLiteral("missing.html"));
  // Both items name the same page but only the episode has the flag, so the list must hold it
  // once. Without the flag the text is not taken as a file name.
  podcast.GetItem(0)->m_htmlDescription = Bytes(html.toStdString());
  podcast.GetItem(1)->m_htmlDescription = Bytes(html.toStdString());
  podcast.GetItem(1)->m_flags = TPodcastItem::EHtmlDescriptionFile;
  TFileNameList list;
  podcast.AppendReferencedFiles(list);
  EXPECT_EQ(Names(list), QStringList{html}) << "listed with the flag only, also when it does not exist";

  // An existing description brings the pictures it names from its folder.
  QString const page = m_folder.filePath(QStringLiteral("page.html"));
  QString const picture = m_folder.filePath(QStringLiteral("pic.png"));
  for (auto const& [name, bytes] : {std::make_pair(page, QByteArray("<p><img src=\"pic.png\"></p>\n")),
                                    std::make_pair(picture, QByteArray("png"))})
  {
    // The file closes at the end of each round, so both are complete before the podcast reads the
    // page.
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  podcast.GetItem(1)->m_htmlDescription = Bytes(page.toStdString());
  TFileNameList withPicture;
  podcast.AppendReferencedFiles(withPicture);
  // The page comes first and its picture after it; "pic.png" is resolved against the folder of the
  // page.
  EXPECT_EQ(Names(withPicture), (QStringList{page, picture}));
}

TEST_F(PodcastDocTest, BackupListRefusesFilesOutsideTheDocumentsFolder)
{
  QDir(m_folder.path()).mkpath(QStringLiteral("show/media"));
  QDir(m_folder.path()).mkpath(QStringLiteral("other"));
  // The document lies one level down in "show", which puts "other" beside its folder and not below
  // it.
  TFileName const file(m_folder.filePath(QStringLiteral("show/show.pdc")));
  QString const inside = m_folder.filePath(QStringLiteral("show/media/a.mp3"));
  QString const sibling = m_folder.filePath(QStringLiteral("other/b.mp3"));
  {
    TPodcastDoc podcast;
    podcast.GetItem(1)->m_media = Bytes(inside.toStdString());
    ASSERT_TRUE(podcast.SaveToFile(file));
  }
  std::unique_ptr<TPodcastDoc> const podcast(ReadPodcastFile(file, 0));
  ASSERT_TRUE(podcast);
  TFileNameList list;
  EXPECT_TRUE(podcast->GetBackupFileList(list, true, true));
  // The document's own file heads the list, followed by the files it refers to.
  EXPECT_EQ(Names(list), (QStringList{file.qString(), inside}));
  EXPECT_TRUE(TShownMessages::Messages().empty());

  // Changed in memory only; the list is made from the open document and not from the saved file.
  podcast->GetItem(1)->m_media = Bytes(sibling.toStdString());
  // The folder rule applies only when check is set. A file outside then makes the result false in
  // either case, and warn decides whether the user gets one message or none.
  struct
  {
    bool check, warn, result;
    size_t messages;
  } const rows[] = {{false, true, true, 0}, {true, false, false, 0}, {true, true, false, 1}};
  for (auto const& row : rows)
  {
    TShownMessages::Messages().clear();
    TFileNameList files;
    EXPECT_EQ(podcast->GetBackupFileList(files, row.check, row.warn), row.result) << row.check << row.warn;
    ASSERT_EQ(TShownMessages::Messages().size(), row.messages) << row.check << row.warn;
  }
  // The message left over from the last row. It gives the document in full and the offending file
  // relative to the document's folder, hence "../other/b.mp3".
  EXPECT_EQ(TShownMessages::Messages()[0], "To be able to save the Podcast, all the files it refers to must "
                                           "be located in the same folder or in one "
                                           "or more subfolders.\n\n\"" +
                                               file.qString().toStdString() + "\"\n\"../other/b.mp3\"");
}

TEST_F(PodcastDocTest, HtmlDescriptionIsReadOnlyFromARegularFileOfAtMost16MiB)
{
  QString const small = m_folder.filePath(QStringLiteral("small.html"));
  QString const limit = m_folder.filePath(QStringLiteral("limit.html"));
  QString const over = m_folder.filePath(QStringLiteral("over.html"));
  QString const fifo = m_folder.filePath(QStringLiteral("fifo.html"));
  {
    QFile file(small);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length 10 is passed because the text contains a zero byte, at which a plain string would
    // end. Reading must return all ten bytes.
    file.write(QByteArray("<p>a\0b</p>", 10));
  }
  // The limit itself is still accepted and one byte more is refused. resize sets the length
  // without any content being written here.
  for (auto const& sized :
       {std::make_pair(limit, kMaxHtmlDescriptionBytes), std::make_pair(over, kMaxHtmlDescriptionBytes + 1)})
  {
    QFile file(sized.first);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(sized.second));
  }
  // Opening a fifo for reading blocks until someone writes to it, so the loader must refuse it by
  // its type; otherwise this test would hang.
  ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {fifo}), 0);
  struct
  {
    QString name;
    bool read;
    int length;
  } const rows[] = {{small, true, 10},
                    {limit, true, int(kMaxHtmlDescriptionBytes)},
                    {over, false, 0},
                    {fifo, false, 0},
                    {m_folder.path(), false, 0},
                    {QStringLiteral("/dev/zero"), false, 0},
                    {m_folder.filePath(QStringLiteral("missing.html")), false, 0}};
  for (auto const& row : rows)
  {
    // Starts with old content, so the length check shows that a refused file leaves the text empty
    // and not as it was.
    TString<char> text("stale");
    EXPECT_EQ(LoadHtmlDescriptionFile(TFileName(row.name), text), row.read) << row.name.toStdString();
    EXPECT_EQ(text.GetLength(), row.length) << row.name.toStdString();
  }
  // The unreadable ones are still listed, without pictures.
  TPodcast podcast;
  // Listing must not try to read the fifo either: the name goes into the list, and the search for
  // pictures ends there.
  podcast.GetItem(1)->m_htmlDescription = Bytes(fifo.toStdString());
  podcast.GetItem(1)->m_flags = TPodcastItem::EHtmlDescriptionFile;
  TFileNameList list;
  podcast.AppendReferencedFiles(list);
  EXPECT_EQ(Names(list), QStringList{fifo});
}

TEST(PodcastSettingsTest, PodcastDocGroupRoundTripsWithTheLocalOffsetAsDefault)
{
  // A stream without content stands for a first start: each value falls back to its default, and
  // the offset default is taken from the local zone.
  TTaggedInputStream empty(ETaggedMode, ENoException);
  ReadPodcastDocSettings(empty);
  EXPECT_EQ(PodcastDocSettings().resizing, 0);
  EXPECT_EQ(g_podcastGmt, GetLocalPodcastGmt());
  EXPECT_FALSE(g_podcastCustomGmt);
  EXPECT_TRUE(PodcastDocSettings().htmlEditor.IsEmpty());

  // None of these equals its default, so a value that is not written or not read would show.
  PodcastDocSettings().resizing = 2;
  g_podcastGmt = -5;
  g_podcastCustomGmt = true;
  PodcastDocSettings().htmlEditor = TFileName(QStringLiteral("/usr/bin/editor"));
  TTaggedOutputStream out(ETaggedMode, "Settings", EAutoDeleteItems);
  WritePodcastDocSettings(out);
  out.CloseWriting();
  // Reset between writing and reading, so that the values checked below can only come from the
  // stream.
  PodcastDocSettings() = TPodcastDocSettings();
  g_podcastGmt = 0;
  g_podcastCustomGmt = false;
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, ENoChecksum, ENoAutoDelete, ECanThrow);
  ReadPodcastDocSettings(in);
  EXPECT_EQ(PodcastDocSettings().resizing, 2);
  EXPECT_EQ(g_podcastGmt, -5);
  EXPECT_TRUE(g_podcastCustomGmt);
  EXPECT_EQ(PodcastDocSettings().htmlEditor.qString(), QStringLiteral("/usr/bin/editor"));
  EXPECT_TRUE(IsGuid(MakePodcastGuid()));
  // Settings and offset live on in the process, so they are put back for the tests that follow.
  PodcastDocSettings() = TPodcastDocSettings();
  g_podcastGmt = 0;
  g_podcastCustomGmt = false;
}
