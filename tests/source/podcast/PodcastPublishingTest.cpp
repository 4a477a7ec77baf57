/*
 * Checks the publishing side of a podcast with googletest: validation, remote and web names worked
 * out from the FTP settings, the missing-file check, and the generated feed with its lists of
 * files to send. The fixture routes application messages into one static list, so a test can
 * compare a function's result with the exact text it reported. The feed tests build a
 * TPublishedPodcast in a temporary folder, hand it to Generate and examine the TGenerated that
 * comes back. Media is made by the external sox program, so the test that needs it is skipped when
 * sox fails.
 */
#include "source/podcast/PodcastPublishing.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "source/podcast/PodcastSettings.h"
#include "source/podcast/TFtpConfig.h"
#include "source/podcast/TPodcast.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"
#include "support/FeedJudges.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The tests never reach the user's own credential store.
bool const s_noUserBus = qEnvironmentVariableIsSet("VARNELO_TEST_OWN_BUS") ||
                         (qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"), true);

// The store sits outside the fixture because the callback that fills it captures nothing. It
// outlives each fixture object, so it has to be emptied by hand before new messages are counted.
std::vector<std::string>& Messages()
{
  static std::vector<std::string> messages;
  return messages;
}

// googletest makes a new fixture object per test, so the callbacks go in before the body and come
// out after it, also when an ASSERT has left the body early.
class PodcastPublishingTest : public testing::Test
{
protected:
  PodcastPublishingTest()
  {
    Messages().clear();
    SetMessCallbacks([](QString const& text, QString const&) { Messages().push_back(text.toStdString()); },
                     nullptr, nullptr);
  }
  ~PodcastPublishingTest() override { SetMessCallbacks(nullptr, nullptr, nullptr); }

  // A complete feed and the given number of titled episodes.
  static void MakeValid(TPodcast& podcast, int episodes)
  {
    // Item 0 is the feed itself and episodes start at index 1, so three episodes need a count of
    // four.
    while (podcast.GetItemCount() < episodes + 1)
      podcast.AddItem(0);
    TPodcastItem& feed = *podcast.GetItem(0);
    feed.m_title = "My Show";
    feed.m_description = "About it";
    feed.m_link = "www.example.org/show";
    for (int i = 1; i < podcast.GetItemCount(); ++i)
      podcast.GetItem(i)->m_title = "An episode";
  }
};

std::string Invalid(char const* field, char const* where)
{
  return std::string("This Podcast is not valid because this field is not properly set:\n\n\"") + field +
         "\"\n\n(" + where + ")";
}
} // namespace

TEST_F(PodcastPublishingTest, ValidationNamesTheFirstFieldAtFault)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString const html = folder.filePath("about.html");
  {
    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<p>About</p>");
  }
  QByteArray const htmlName = html.toUtf8();
  QByteArray const missingName = folder.filePath("missing.html").toUtf8();
  QByteArray const folderName = folder.path().toUtf8();

  struct Case
  {
    char const* name;
    void (*change)(TPodcast&, QByteArray const& html, QByteArray const& missing, QByteArray const& folder);
    std::string message; // empty: valid
  };
  Case const cases[] = {
      {"complete, link without scheme",
       [](TPodcast&, QByteArray const&, QByteArray const&, QByteArray const&) {}, ""},
      {"link of blanks",
       [](TPodcast& p, QByteArray const&, QByteArray const&, QByteArray const&)
       { p.GetItem(0)->m_link = "   "; },
       Invalid("Internet Link (URL)", "Feed")},
      {"link and title both bad: the link is named",
       [](TPodcast& p, QByteArray const&, QByteArray const&, QByteArray const&)
       {
         p.GetItem(0)->m_link = "";
         p.GetItem(0)->m_title = "";
       },
       Invalid("Internet Link (URL)", "Feed")},
      {"feed without title",
       [](TPodcast& p, QByteArray const&, QByteArray const&, QByteArray const&)
       { p.GetItem(0)->m_title = ""; },
       Invalid("Title", "Feed")},
      {"feed without description",
       [](TPodcast& p, QByteArray const&, QByteArray const&, QByteArray const&)
       { p.GetItem(0)->m_description = ""; },
       Invalid("Description", "Feed")},
      {"feed with an existing HTML description",
       [](TPodcast& p, QByteArray const& html, QByteArray const&, QByteArray const&)
       {
         p.GetItem(0)->m_description = "";
         p.GetItem(0)->m_htmlDescription = html.constData();
         p.GetItem(0)->m_flags |= TPodcastItem::EHtmlDescriptionFile;
       },
       ""},
      {"feed with a missing HTML description",
       [](TPodcast& p, QByteArray const&, QByteArray const& missing, QByteArray const&)
       {
         // The text description set by MakeValid is still there, yet the feed is refused: once the
         // flag is set, the file counts and the text does not.
         p.GetItem(0)->m_htmlDescription = missing.constData();
         p.GetItem(0)->m_flags |= TPodcastItem::EHtmlDescriptionFile;
       },
       Invalid("Description", "Feed")},
      {"a folder is no HTML description",
       [](TPodcast& p, QByteArray const&, QByteArray const&, QByteArray const& folder)
       {
         // The path exists, so a bare existence test would accept it; validation must also tell a
         // folder from a file.
         p.GetItem(0)->m_htmlDescription = folder.constData();
         p.GetItem(0)->m_flags |= TPodcastItem::EHtmlDescriptionFile;
       },
       Invalid("Description", "Feed")},
      {"episode without title but with a description",
       [](TPodcast& p, QByteArray const&, QByteArray const&, QByteArray const&)
       {
         p.GetItem(2)->m_title = "";
         p.GetItem(2)->m_description = "Words";
       },
       ""},
      {"episode without title and description: its list number",
       [](TPodcast& p, QByteArray const&, QByteArray const&, QByteArray const&)
       { p.GetItem(1)->m_title = ""; },
       Invalid("Title", "Episode #3")},
      {"episode without title, missing HTML description",
       [](TPodcast& p, QByteArray const&, QByteArray const& missing, QByteArray const&)
       {
         // Item 3 of a podcast with four items is reported as #1, and item 1 as #3: the number is
         // the item count less the index, here 4 - 3 = 1. The text "Words" does not help because
         // the flag points to the missing file.
         p.GetItem(3)->m_title = "";
         p.GetItem(3)->m_description = "Words";
         p.GetItem(3)->m_htmlDescription = missing.constData();
         p.GetItem(3)->m_flags |= TPodcastItem::EHtmlDescriptionFile;
       },
       Invalid("Title", "Episode #1")},
      {"an incomplete disabled episode is skipped",
       [](TPodcast& p, QByteArray const&, QByteArray const&, QByteArray const&)
       {
         p.GetItem(1)->m_title = "";
         p.GetItem(1)->m_flags |= TPodcastItem::EDisabled;
       },
       ""},
      {"all episodes disabled",
       [](TPodcast& p, QByteArray const&, QByteArray const&, QByteArray const&)
       {
         for (int i = 1; i < p.GetItemCount(); ++i)
           p.GetItem(i)->m_flags |= TPodcastItem::EDisabled;
       },
       "There should be at least 1 enabled episode."},
      {"no episodes",
       [](TPodcast& p, QByteArray const&, QByteArray const&, QByteArray const&)
       {
         while (p.GetItemCount() > 1)
           p.DeleteItem(1);
       },
       "There should be at least 1 enabled episode."},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    Messages().clear();
    TPodcast podcast;
    MakeValid(podcast, 3);
    c.change(podcast, htmlName, missingName, folderName);
    EXPECT_EQ(ValidatePodcast(podcast), c.message.empty());
    if (c.message.empty())
    {
      EXPECT_TRUE(Messages().empty());
    }
    else
    {
      // Comparing the whole vector also demands that there is just one message, so validation must
      // stop at the first fault. With link and title both bad, that fault is the link.
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }
  }
}

TEST_F(PodcastPublishingTest, RemoteNamesAndAddressesFollowTheFtpSettings)
{
  TPodcast podcast;
  TFtpConfig& ftp = podcast.GetFtpConfig();
  // The scheme and the closing slash of the host are dropped, and the folder part of m_fileName,
  // podcasts, goes between host and file name in the remote location.
  ftp.m_host = "ftp://ftp.example.org/";
  ftp.m_fileName = "podcasts/show.xml";
  ftp.m_url = "www.example.org/podcasts/";
  EXPECT_EQ(GetFeedFileName(ftp), "show.xml");
  // The web address joins m_url and the bare name show.xml. The folder in m_fileName is not added,
  // and a missing scheme becomes http.
  EXPECT_EQ(GetPublishedPodcastAddress(ftp), "http://www.example.org/podcasts/show.xml");

  struct Case
  {
    char const* local;
    // When true, a blank in the file name becomes an underscore in the remote and the web name
    // alike, so the address in the feed matches the file sent: My Show.mp3 gives My_Show.mp3 in
    // both.
    bool replaceBlanks;
    char const* remote;
    char const* web;
  };
  Case const cases[] = {
      {"/music/My Show.mp3", true, "ftp.example.org/podcasts/My_Show.mp3",
       "http://www.example.org/podcasts/My_Show.mp3"},
      {"/pics/My Pic.png", false, "ftp.example.org/podcasts/My Pic.png",
       "http://www.example.org/podcasts/My Pic.png"},
      {"/tmp/show.xml", true, "ftp.example.org/podcasts/show.xml",
       "http://www.example.org/podcasts/show.xml"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.local);
    QString web;
    EXPECT_EQ(MakeRemoteLocation(podcast, c.local, &web, c.replaceBlanks), c.remote);
    EXPECT_EQ(web, c.web);
    EXPECT_EQ(MakeRemoteLocation(podcast, c.local, nullptr, c.replaceBlanks), c.remote);
  }

  // A feed file name without folder, a site with a scheme and backslashes.
  ftp.m_host = "\\ftp.example.org\\";
  ftp.m_fileName = "";
  ftp.m_url = "https://example.org/cast\\/";
  EXPECT_EQ(GetFeedFileName(ftp), "Podcast.xml");
  EXPECT_EQ(MakeRemoteLocation(podcast, "/a/ep.mp3", nullptr, true), "ftp.example.org//ep.mp3");
  ftp.m_fileName = "feed.xml";
  // The backslash and the slash at the end of the site are both trimmed before one slash is added,
  // and the https scheme is left alone.
  EXPECT_EQ(GetPublishedPodcastAddress(ftp), "https://example.org/cast/feed.xml");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PodcastPublishingTest, AMissingFileIsNamed)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString const present = folder.filePath("here.wav");
  {
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_TRUE(CheckPodcastFileExists(present.toUtf8().constData()));
  EXPECT_TRUE(Messages().empty());
  QString const missing = folder.filePath("gone \xc3\xa9.wav");
  EXPECT_FALSE(CheckPodcastFileExists(missing.toUtf8().constData()));
  EXPECT_EQ(Messages(), std::vector<std::string>{"The following file cannot be found:\n\n\"" +
                                                 missing.toStdString() + "\""});
}

namespace
{
// Replaces a picture of the same name. A failed save is reported with EXPECT, since ASSERT needs a
// function returning void.
QString MakePicture(QTemporaryDir const& folder, char const* name, int width, int height)
{
  QString const path = folder.filePath(QString::fromUtf8(name));
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  EXPECT_TRUE(image.save(path, "PNG"));
  return path;
}

// What one call of GeneratePodcastFeed left behind, held as plain Qt values so that it can be
// examined after the call's own lists are gone. local, remote and marks run in parallel: entry i
// of each speaks of the same file.
struct TGenerated
{
  // The scaled pictures are the test's to remove.
  ~TGenerated()
  {
    // Names ending in .jpg are the converted pictures; the podcast's own pictures here are PNG
    // files, and they go with the temporary folder.
    for (QString const& name : local)
      if (name.endsWith(QLatin1String(".jpg")))
        QFile::remove(name);
  }

  bool result = false;
  QByteArray feed;
  QStringList local, remote;
  QByteArray marks;
};

// A selectedRow of -1 takes the files of the whole podcast, 0 those of the feed itself, and a
// higher number those of that episode.
TGenerated Generate(TPodcast const& podcast, QString const& feedPath, int selectedRow)
{
  // Without this, a feed left by an earlier call would be read back below. With it, an empty
  // out.feed means that this call wrote none.
  QFile::remove(feedPath);
  TContextualVariableSet const variables(0, GetTextVariableSet(), nullptr, nullptr, TFileName::null);
  TFileNameList local, remote;
  TGenerated out;
  out.result = GeneratePodcastFeed(podcast, true, TFileName(feedPath), variables, &local, &remote, &out.marks,
                                   selectedRow);
  for (TFileName const* name : local)
    out.local << name->qString();
  for (TFileName const* name : remote)
    out.remote << name->qString();
  QFile file(feedPath);
  if (file.open(QIODevice::ReadOnly))
    out.feed = file.readAll();
  return out;
}

// The publishing podcast: a feed with a 200 x 100 picture, a disabled episode, one with "My Show.wav"
// and one whose HTML description names "My Pic.png".
struct TPublishedPodcast
{
  // Sets up the folder, then the items. The media file itself is not made here, so a test either
  // calls MakeMedia or clears m_media of item 2 before generating.
  TPublishedPodcast()
  {
    EXPECT_TRUE(folder.isValid());
    TFtpConfig& ftp = podcast.GetFtpConfig();
    ftp.m_host = "ftp.example.org";
    ftp.m_fileName = "podcasts/show.xml";
    ftp.m_url = "www.example.org/podcasts/";
    while (podcast.GetItemCount() < 4)
      podcast.AddItem(0);
    TPodcastItem& feed = *podcast.GetItem(0);
    feed.m_title = "My Show";
    feed.m_description = "About it";
    feed.m_link = "www.example.org";
    feed.m_date = "Tue, 05 Mar 2024 09:07:03";
    feed.m_media = MakePicture(folder, "logo.png", 200, 100).toUtf8().constData();
    char const* const titles[] = {"", "Gone", "Sound", "Pictured"};
    for (int i = 1; i < 4; ++i)
    {
      podcast.GetItem(i)->m_title = titles[i];
      podcast.GetItem(i)->m_date = "Mon, 04 Mar 2024 10:00:00";
    }
    podcast.GetItem(1)->m_flags |= TPodcastItem::EDisabled;
    media = folder.filePath("My Show.wav");
    podcast.GetItem(2)->m_media = media.toUtf8().constData();
    picture = MakePicture(folder, "My Pic.png", 10, 10);
    QString const html = folder.filePath("about.html");
    QFile file(html);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The picture is named without a folder, yet the list of files must hold its full path, found
    // next to the HTML file.
    file.write("<p>Look <img src=\"My Pic.png\"></p>\n");
    file.close();
    podcast.GetItem(3)->m_htmlDescription = html.toUtf8().constData();
    podcast.GetItem(3)->m_flags |= TPodcastItem::EHtmlDescriptionFile;
  }

  // False when sox could not make the media file.
  bool MakeMedia() const
  {
    QProcess sox;
    // Makes a mono tone of 0.1 seconds at 8000 samples of 16 bits, about 1600 bytes of sound. -n
    // stands for no input file, and -R with -D keeps the bytes the same from run to run.
    sox.start("sox",
              {"-R", "-D", "-n", "-r", "8000", "-c", "1", "-b", "16", media, "synth", "0.1", "sine", "440"});
    return sox.waitForFinished(30000) && sox.exitStatus() == QProcess::NormalExit && sox.exitCode() == 0;
  }

  QTemporaryDir folder;
  TPodcast podcast;
  QString media, picture;
};
} // namespace

TEST_F(PodcastPublishingTest, TheFeedListsEveryFileThatTravelsWithIt)
{
  SKIP_WITHOUT_JUDGES();
  TPublishedPodcast p;
  if (!p.MakeMedia())
    GTEST_SKIP() << "skipped: package sox missing";
  qint64 const mediaSize = QFileInfo(p.media).size();
  // Nothing in the test creates the folder "out", so generating the feed has to create it.
  QString const feedPath = p.folder.filePath("out/show.xml");
  TGenerated const all = Generate(p.podcast, feedPath, -1);
  ASSERT_TRUE(all.result);
  EXPECT_TRUE(Messages().empty());

  // The scaled picture, the media and the description's picture, in the order they are met.
  ASSERT_EQ(all.local.size(), 3);
  EXPECT_TRUE(all.local[0].endsWith(".jpg"));
  // The shape is kept within limits of 144 by 400: 200 x 100 shrinks by 144 / 200 = 0.72 to 144 x
  // 72.
  EXPECT_EQ(QImage(all.local[0]).size(), QSize(144, 72));
  EXPECT_EQ(all.local[1], p.media);
  EXPECT_EQ(all.local[2], p.picture);
  ASSERT_EQ(all.remote.size(), 3);
  EXPECT_EQ(all.remote[0], "ftp.example.org/podcasts/logo.jpg");
  EXPECT_EQ(all.remote[1], "ftp.example.org/podcasts/My_Show.wav");
  EXPECT_EQ(all.remote[2], "My Pic.png"); // the final part alone, blanks kept
  // The length is given because the value holds zero bytes, at which a constructor without a
  // length would stop. The 1 marks the scaled picture, a file made for this feed.
  EXPECT_EQ(all.marks, QByteArray("\x01\x00\x00", 3));

  QString const feed = QString::fromUtf8(all.feed);
  EXPECT_TRUE(feed.contains("<generator>Varnelo Bavo</generator>\r\n")) << feed.toStdString();
  EXPECT_TRUE(feed.contains("<url>http://www.example.org/podcasts/logo.jpg</url>")) << feed.toStdString();
  EXPECT_TRUE(feed.contains("<width>144</width>") && feed.contains("<height>72</height>"))
      << feed.toStdString();
  EXPECT_TRUE(feed.contains(QStringLiteral("<enclosure url=\"http://www.example.org/podcasts/My_Show.wav\" "
                                           "length=\"%1\" type=\"audio/wav\"")
                                .arg(mediaSize)))
      << feed.toStdString();
  EXPECT_FALSE(feed.contains("Gone"));
  EXPECT_TRUE(feed.contains("My Pic.png"));

  TFeedJudge judge;
  judge.Write(all.feed.toStdString());
  EXPECT_EQ(judge.Xmllint(), QByteArray());
  QMap<QByteArray, QByteArray> const answers = judge.Feedparser();
  EXPECT_EQ(answers.value("bozo"), "0") << answers.value("error").toStdString();
  EXPECT_EQ(answers.value("items"), "2");
  EXPECT_EQ(answers.value("title0"), "Sound");
  EXPECT_EQ(
      answers.value("enclosure0"),
      QStringLiteral("http://www.example.org/podcasts/My_Show.wav|audio/wav|%1").arg(mediaSize).toUtf8());

  // A selected row takes its own media only; the description pictures always travel.
  struct Selected
  {
    int row;
    int count;
    bool picture, media;
  };
  // Row 0 sends the scaled picture and the description's picture, row 2 the sound and that
  // picture, and row 3, which has no media of its own, the picture alone.
  for (Selected const& s :
       {Selected{0, 2, true, false}, Selected{2, 2, false, true}, Selected{3, 1, false, false}})
  {
    SCOPED_TRACE(s.row);
    TGenerated const one = Generate(p.podcast, feedPath, s.row);
    ASSERT_TRUE(one.result);
    EXPECT_EQ(one.local.size(), s.count);
    EXPECT_EQ(one.local.filter(".jpg").size(), s.picture ? 1 : 0);
    EXPECT_EQ(one.local.contains(p.media), s.media);
    EXPECT_TRUE(one.local.contains(p.picture));
    // The selection narrows the list of files, not the feed: the enclosure of item 2 is written
    // whichever of these rows is chosen.
    EXPECT_TRUE(one.feed.contains("My_Show.wav"));
  }

  // An empty media file gets no enclosure and is not sent; a missing one fails with the message.
  QFile(p.media).resize(0);
  TGenerated const empty = Generate(p.podcast, feedPath, -1);
  ASSERT_TRUE(empty.result);
  EXPECT_FALSE(empty.feed.contains("enclosure"));
  EXPECT_FALSE(empty.local.contains(p.media));
  QFile::remove(p.media);
  TGenerated const missing = Generate(p.podcast, feedPath, -1);
  EXPECT_FALSE(missing.result);
  EXPECT_TRUE(missing.feed.isEmpty());
  // The messages are not cleared during this test, so a single entry also shows that the earlier
  // calls, the one with the empty file included, reported nothing.
  EXPECT_EQ(Messages(), std::vector<std::string>{"The following file cannot be found:\n\n\"" +
                                                 p.media.toStdString() + "\""});
}

TEST_F(PodcastPublishingTest, TheFeedPictureIsScaledToTheLimitsOfTheSetting)
{
  struct Case
  {
    int resizing, width, height;
    bool result;
    char const* size; // the written width and height
    bool converted;
  };
  // Setting 0 scales to fit 144 x 400: 300 x 900 is bound by its height, and 300 * 400 / 900 =
  // 133.3 is cut to 133. With setting 1, 100 x 50 passes unchanged, yet 150 x 50 becomes 88 wide,
  // less than a width it accepts, and 50 * 88 / 150 = 29.3 gives 29. Setting -1 refuses a picture
  // over the limits instead of scaling it.
  Case const cases[] = {
      {0, 200, 100, true, "144|72", true}, {0, 300, 900, true, "133|400", true},
      {1, 100, 50, true, "100|50", false}, {1, 150, 50, true, "88|29", true},
      {-1, 200, 100, false, "", false},
  };
  // The setting outlives this test, so its value is kept here and put back after the loop.
  int const previous = PodcastDocSettings().resizing;
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.resizing << " " << c.width << "x" << c.height);
    Messages().clear();
    PodcastDocSettings().resizing = c.resizing;
    TPublishedPodcast p;
    // Overwrites the 200 x 100 logo.png made by TPublishedPodcast; the feed's m_media already
    // names this path.
    QString const picture = MakePicture(p.folder, "logo.png", c.width, c.height);
    // MakeMedia is not called here, so a media name left in place would fail as a missing file and
    // hide the picture's result.
    p.podcast.GetItem(2)->m_media = "";
    TGenerated const g = Generate(p.podcast, p.folder.filePath("show.xml"), -1);
    EXPECT_EQ(g.result, c.result);
    if (!c.result)
    {
      EXPECT_TRUE(g.feed.isEmpty());
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0],
                "The picture \"" + picture.toStdString() +
                    "\" is too large.\n\nThe maximum width should be 144 pixels. The maximum height "
                    "should be 400 pixels.");
      // The size text is empty for a refused picture, so split would give one part and size[1]
      // below would be out of range.
      continue;
    }
    QStringList const size = QString::fromLatin1(c.size).split('|');
    EXPECT_TRUE(g.feed.contains("<width>" + size[0].toUtf8() + "</width>")) << g.feed.toStdString();
    EXPECT_TRUE(g.feed.contains("<height>" + size[1].toUtf8() + "</height>")) << g.feed.toStdString();
    ASSERT_FALSE(g.local.isEmpty());
    EXPECT_EQ(g.local[0].endsWith(".jpg"), c.converted);
    EXPECT_EQ(g.marks.at(0), c.converted ? 1 : 0);
  }
  PodcastDocSettings().resizing = previous;

  // An address is written as it is, with no size, and nothing is sent for it.
  TPublishedPodcast p;
  p.podcast.GetItem(0)->m_media = "www.example.org/logo.png";
  p.podcast.GetItem(2)->m_media = "";
  TGenerated const g = Generate(p.podcast, p.folder.filePath("show.xml"), -1);
  ASSERT_TRUE(g.result);
  EXPECT_TRUE(g.feed.contains("<url>http://www.example.org/logo.png</url>")) << g.feed.toStdString();
  EXPECT_TRUE(g.feed.contains("<width>0</width>") && g.feed.contains("<height>0</height>"));
  EXPECT_EQ(g.local, QStringList{p.picture});
}
