#include "source/podcast/PodcastPublishing.h"

#include "core/files/MessageCallbacks.h"
#include "source/podcast/TFtpConfig.h"
#include "source/podcast/TPodcast.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The tests never reach the user's own credential store.
bool const s_noUserBus = (qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"), true);

std::vector<std::string>& Messages()
{
  static std::vector<std::string> messages;
  return messages;
}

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
         p.GetItem(0)->m_htmlDescription = missing.constData();
         p.GetItem(0)->m_flags |= TPodcastItem::EHtmlDescriptionFile;
       },
       Invalid("Description", "Feed")},
      {"a folder is no HTML description",
       [](TPodcast& p, QByteArray const&, QByteArray const&, QByteArray const& folder)
       {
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
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }
  }
}

TEST_F(PodcastPublishingTest, RemoteNamesAndAddressesFollowTheFtpSettings)
{
  TPodcast podcast;
  TFtpConfig& ftp = podcast.GetFtpConfig();
  ftp.m_host = "ftp://ftp.example.org/";
  ftp.m_fileName = "podcasts/show.xml";
  ftp.m_url = "www.example.org/podcasts/";
  EXPECT_EQ(GetFeedFileName(ftp), "show.xml");
  EXPECT_EQ(GetPublishedPodcastAddress(ftp), "http://www.example.org/podcasts/show.xml");

  struct Case
  {
    char const* local;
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
