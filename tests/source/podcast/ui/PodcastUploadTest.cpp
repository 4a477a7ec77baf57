/*
 * Checks the preparation of a podcast upload, which fills matching lists of local files and remote
 * names, with one mark byte per file. The fixture builds a valid podcast with a feed, two episodes
 * and FTP settings, and redirects messages and the temp folder to places of its own. A test gives
 * the episodes media files or spoils a field, calls Prepare, and then compares the lists, the
 * messages and the feed file on disk.
 */
#include "source/podcast/ui/PodcastUpload.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "source/podcast/TPodcast.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The tests never reach the user's own credential store.
bool const s_noUserBus = qEnvironmentVariableIsSet("VARNELO_TEST_OWN_BUS") ||
                         (qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"), true);

// Static storage lets the message callback, which captures nothing, reach the list. It outlives a
// test, so the constructor empties it.
std::vector<std::string>& Messages()
{
  static std::vector<std::string> messages;
  return messages;
}

// The feed is generated in the user temp folder; each test process keeps its own, so tests run
// side by side never remove each other's feed.
TFileName PrivateTempFolder()
{
  // Created on the first call and kept until the process ends, so the folder is still there for
  // later tests.
  static QTemporaryDir folder;
  // The temporary string lives until the end of this expression, so its UTF-16 buffer is valid
  // while the name is constructed.
  return TFileName(reinterpret_cast<char16_t const*>(folder.path().utf16()));
}

class PodcastUploadTest : public testing::Test
{
protected:
  PodcastUploadTest()
  {
    TFileName::DefineUserTempFolderCallback(&PrivateTempFolder);
    Messages().clear();
    SetMessCallbacks([](QString const& text, QString const&) { Messages().push_back(text.toStdString()); },
                     nullptr, nullptr);
    // A fatal assertion can't be used in a constructor, so this one records the failure and goes
    // on.
    EXPECT_TRUE(m_folder.isValid());
    TFtpConfig& ftp = m_podcast.GetFtpConfig();
    ftp.m_host = "ftp.example.org";
    ftp.m_userName = "anna";
    ftp.m_password = "secret";
    ftp.m_fileName = "podcasts/show.xml";
    ftp.m_url = "www.example.org/podcasts";
    while (m_podcast.GetItemCount() < 3)
      m_podcast.AddItem(0);
    TPodcastItem& feed = *m_podcast.GetItem(0);
    feed.m_title = "My Show";
    feed.m_description = "About it";
    feed.m_link = "www.example.org";
    for (int i = 1; i < 3; ++i)
      m_podcast.GetItem(i)->m_title = "Episode";
  }
  ~PodcastUploadTest() override
  {
    SetMessCallbacks(nullptr, nullptr, nullptr);
    TFileName::DefineUserTempFolderCallback(nullptr);
  }

  // A media file of a few bytes at the relative path, made the media of the episode.
  QString SetMedia(int episode, char const* relative)
  {
    QString const path = m_folder.filePath(QString::fromUtf8(relative));
    // For "a/ep.mp3" the folder a has to exist before the file can be opened.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ID3 audio");
    m_podcast.GetItem(episode)->m_media = path.toUtf8().constData();
    return path;
  }

  bool Prepare(int selectedRow = -1)
  {
    // Starts each run with empty lists, so results of an earlier call in the same test can't be
    // counted again.
    m_local.DeleteAll();
    m_remote.DeleteAll();
    m_marks.clear();
    return PreparePodcastUpload(m_podcast, nullptr, m_local, m_remote, m_marks, selectedRow);
  }

  static QStringList Names(TFileNameList const& list)
  {
    QStringList names;
    for (TFileName const* name : list)
      names << name->qString();
    return names;
  }
  QStringList Local() const { return Names(m_local); }

  QTemporaryDir m_folder;
  TPodcast m_podcast;
  TFileNameList m_local, m_remote;
  QByteArray m_marks;
};
} // namespace

TEST_F(PodcastUploadTest, TheFeedFileComesFirstAndEveryMediaFollows)
{
  QString const a = SetMedia(1, "Ep.mp3");
  QString const b = SetMedia(2, "ep.mp3"); // another file: names differ in case only
  ASSERT_TRUE(Prepare());
  EXPECT_TRUE(Messages().empty());
  QStringList const local = Local();
  ASSERT_EQ(local.size(), 3);
  EXPECT_EQ(QFileInfo(local[0]).fileName(), "show.xml");
  EXPECT_TRUE(QFile::exists(local[0]));
  EXPECT_EQ(local[1], a);
  EXPECT_EQ(local[2], b);
  QStringList const remote = Names(m_remote);
  ASSERT_EQ(remote.size(), 3);
  // The host, a slash and the configured file name: ftp.example.org plus podcasts/show.xml.
  EXPECT_EQ(remote[0], "ftp.example.org/podcasts/show.xml");
  EXPECT_EQ(m_marks, QByteArray(3, '\0'));
  QFile::remove(local[0]);
}

TEST_F(PodcastUploadTest, TwoFilesForOneRemoteNameAreRefusedBeforeAnythingIsSent)
{
  QString const a = SetMedia(1, "a/ep.mp3");
  QString const b = SetMedia(2, "b/ep.mp3");
  EXPECT_FALSE(Prepare());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "These files would have the same name on the FTP site, so one would overwrite the "
                           "other:\n\n\"" +
                               a.toStdString() + "\"\n\"" + b.toStdString() +
                               "\"\n\nPlease rename one of them.");
  // The refusal comes after the feed was listed, so its name is still there, while its file is not
  // on disk.
  ASSERT_FALSE(Local().isEmpty());
  EXPECT_FALSE(QFile::exists(Local()[0]));

  // The same file for both episodes is sent once later, no clash.
  m_podcast.GetItem(2)->m_media = a.toUtf8().constData();
  Messages().clear();
  EXPECT_TRUE(Prepare());
  EXPECT_TRUE(Messages().empty());
  QFile::remove(Local().value(0));
}

TEST_F(PodcastUploadTest, AnInvalidPodcastGeneratesNothing)
{
  m_podcast.GetItem(0)->m_title = "";
  EXPECT_FALSE(Prepare());
  EXPECT_EQ(Messages().size(), 1u);
  // Unlike the name clash, an empty feed title stops the preparation before any name is listed.
  EXPECT_TRUE(Local().isEmpty());
  EXPECT_TRUE(Names(m_remote).isEmpty());
}
