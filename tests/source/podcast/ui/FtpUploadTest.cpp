// Publishing to a real FTP server: PreparePodcastUpload and StartPodcastUpload against a local
// pyftpdlib server, through the upload service.
#include "core/files/MessageCallbacks.h"
#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/UploadService.h"
#include "source/podcast/PodcastPublishing.h"
#include "source/podcast/TPodcast.h"
#include "source/podcast/ui/PodcastUpload.h"
#include "support/LocalFtpServer.h"
#include "support/OwnBusChild.h"
#include "support/ProcessUntil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The tests never reach the user's own credential store; a child under its own bus keeps it.
bool const s_noUserBus = qEnvironmentVariableIsSet("VARNELO_TEST_OWN_BUS") ||
                         (qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"), true);

// The test servers and the podcast's settings share this name and password, so a login works
// unless a test changes one side.
char const kUser[] = "anna";
// Not ASCII: its UTF-8 bytes must reach the server unchanged.
char const kPassword[] = "p4ss-w\xc3\xb6rd";

// One list for the whole process, because the message callback captures nothing and cannot reach
// the fixture. Each fixture clears it on construction.
std::vector<std::string>& Messages()
{
  static std::vector<std::string> messages;
  return messages;
}

// The folder is created at the first call and removed when the process ends, so all tests in one
// run share it. The string returned by path() lives until the end of the return expression, long
// enough for the UTF-16 pointer to be read.
TFileName PrivateTempFolder()
{
  static QTemporaryDir folder;
  return TFileName(reinterpret_cast<char16_t const*>(folder.path().utf16()));
}

// The marker keeps a file that cannot be opened distinct from an empty one, for which readAll also
// gives no bytes.
QByteArray Bytes(QString const& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The file is flushed and closed on return, so callers can read it at once. A failed ASSERT leaves
// only this function; the calling test goes on.
void Write(QString const& path, QByteArray const& bytes)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Every file below the folder with its bytes, by relative path.
QMap<QString, QByteArray> Tree(QDir const& root)
{
  // The map keeps its keys sorted, so the order in which folders are visited does not matter and a
  // test can compare keys() with a fixed list.
  QMap<QString, QByteArray> tree;
  std::vector<QString> folders{root.path()};
  while (!folders.empty())
  {
    QDir const folder(folders.back());
    folders.pop_back();
    // Without QDir::Hidden in the filter, hidden entries are left out of the result.
    for (QFileInfo const& info : folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
      if (info.isDir())
        folders.push_back(info.filePath());
      else
        tree.insert(root.relativeFilePath(info.filePath()), Bytes(info.filePath()));
  }
  return tree;
}

class FtpUploadTest : public testing::Test
{
protected:
  // Builds a podcast of three items: item 0 is the feed, items 1 and 2 are episodes without media.
  // Publishing it sends the feed file and the picture; each different media file a test adds
  // raises the count by one.
  FtpUploadTest()
  {
    // This callback, the message callbacks and the report hook outlive a single test, so the
    // destructor puts each of them back.
    TFileName::DefineUserTempFolderCallback(&PrivateTempFolder);
    Messages().clear();
    SetMessCallbacks([](QString const& text, QString const&) { Messages().push_back(text.toStdString()); },
                     nullptr, nullptr);
    // The hook holds this and must be replaced before the fixture is gone.
    m_previousHook =
        SetUploadReportHook([this](TUploadReport const& report) { m_reports.push_back(report); });
    EXPECT_TRUE(m_folder.isValid());
    TFtpConfig& ftp = m_podcast.GetFtpConfig();
    ftp.m_userName = kUser;
    ftp.m_password = kPassword;
    ftp.m_fileName = "podcasts/show.xml";
    ftp.m_url = "www.example.org/podcasts";
    while (m_podcast.GetItemCount() < 3)
      m_podcast.AddItem(0);
    TPodcastItem& feed = *m_podcast.GetItem(0);
    feed.m_title = "My Show";
    feed.m_link = "www.example.org";
    // The feed's description is an HTML file naming a picture beside it.
    m_picture = m_folder.filePath("My Pic.png");
    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(Qt::red);
    EXPECT_TRUE(small.save(m_picture));
    QString const html = m_folder.filePath("about.html");
    Write(html, "<p>About <img src=\"My Pic.png\"></p>");
    // With this flag set, m_htmlDescription holds the path of the HTML file instead of the text
    // itself.
    feed.m_flags |= TPodcastItem::EHtmlDescriptionFile;
    feed.m_htmlDescription = html.toUtf8().constData();
    for (int i = 1; i < 3; ++i)
      m_podcast.GetItem(i)->m_title = "Episode";
  }
  ~FtpUploadTest() override
  {
    // Events still waiting are handled while the hook and the members it writes to exist.
    QCoreApplication::processEvents();
    SetUploadReportHook(m_previousHook);
    SetMessCallbacks(nullptr, nullptr, nullptr);
    TFileName::DefineUserTempFolderCallback(nullptr);
  }

  // Writes the file into the test's folder and points the item at it. Episodes are 1 and 2; a name
  // used before overwrites the earlier file. The returned path lets a test check later that the
  // local file is unchanged.
  QString SetMedia(int episode, char const* name, QByteArray const& bytes)
  {
    QString const path = m_folder.filePath(QString::fromUtf8(name));
    Write(path, bytes);
    m_podcast.GetItem(episode)->m_media = path.toUtf8().constData();
    return path;
  }

  // Sets only host and mode. The user name and password stay as they are, so a test can change the
  // password separately.
  void UseServer(QString const& hostAndPort, bool passive = true)
  {
    m_podcast.GetFtpConfig().m_host = hostAndPort.toUtf8().constData();
    m_podcast.GetFtpConfig().m_passiveMode = passive;
  }

  // Prepares and starts one upload; its report once it arrived (an empty failure when none came).
  TUploadReport Publish(int mode, int selectedRow = -1)
  {
    // The lists run in parallel, and entry 0 of local is the feed file. Mode 0 sends the feed and
    // what changed, mode 1 sends everything.
    TFileNameList local, remote;
    QByteArray marks;
    if (!PreparePodcastUpload(m_podcast, nullptr, local, remote, marks, selectedRow))
    {
      ADD_FAILURE() << "not prepared: " << (Messages().empty() ? std::string() : Messages().back());
      return TUploadReport();
    }
    m_feed = local.ToQStringList().value(0);
    // A report left from an earlier call would otherwise end the wait at once and be taken for
    // this upload's result.
    m_reports.clear();
    StartPodcastUpload(local, remote, marks, m_podcast.GetFtpConfig(), mode);
    return WaitForReport();
  }

  // Reports arrive through the event loop, so the wait has to keep it running. Neither zero nor
  // two reports pass: exactly one is expected for each upload.
  TUploadReport WaitForReport()
  {
    ProcessUntil([this] { return !m_reports.empty(); }, 60000);
    EXPECT_EQ(m_reports.size(), 1u);
    return m_reports.empty() ? TUploadReport() : m_reports.front();
  }

  QTemporaryDir m_folder;
  TPodcast m_podcast;
  QString m_picture;
  // Local path of the feed file from the last Publish, kept to compare its bytes with the server's
  // copy.
  QString m_feed;
  std::vector<TUploadReport> m_reports;
  TUploadReportHook m_previousHook;
};

std::string Describe(TUploadReport const& report)
{
  return UploadReportText(report).toStdString();
}
} // namespace

TEST_F(FtpUploadTest, UploadAllSendsEveryFileByteForByteWithThePasswordFromTheCredentialStore)
{
  if (!TLocalFtpServer::Available())
    GTEST_SKIP() << "skipped: package python3-pyftpdlib missing";
  if (!OwnCredentialStoreAvailable())
    GTEST_SKIP() << "skipped: package gnome-keyring missing";
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QString output;
  // A separate process is needed because the bus address is set while the program loads, before a
  // test can run. The DISABLED_ prefix keeps the child out of ordinary runs, and its output is
  // shown if it fails.
  EXPECT_TRUE(RunChildWithOwnCredentialStore(QStringLiteral("FtpUploadChild.DISABLED_UploadAll"), home.path(),
                                             &output))
      << output.toStdString();
}

// Run only as a child of the test above, under its bus.
class FtpUploadChild : public FtpUploadTest
{
};

TEST_F(FtpUploadChild, DISABLED_UploadAll)
{
  TLocalFtpServer server(kUser, kPassword);
  ASSERT_TRUE(server.IsRunning());
  UseServer(server.HostAndPort());
  // The password goes to the store when the settings are written and comes back from it alone.
  TTaggedOutputStream out(ETaggedMode, "FtpConfig", EAutoDeleteItems);
  m_podcast.GetFtpConfig().WriteState(out, 0, "ftp", 0);
  out.CloseWriting();
  QByteArray const written = out.GetAsByteArray();
  ASSERT_FALSE(written.contains(kPassword));
  TFtpConfig read;
  TTaggedInputStream in(ETaggedMode, written, ENoChecksum, ENoAutoDelete, ECanThrow);
  ASSERT_TRUE(read.RestoreState(in, 0, "ftp", 0));
  ASSERT_EQ(std::string(read.m_password.c_str()), kPassword);
  // From here on the upload logs in with the restored password, so a successful login also shows
  // that it came back from the store unharmed.
  m_podcast.GetFtpConfig() = read;

  // The pattern covers line ends and drifts over time, so a text-mode transfer or a lost block
  // would show. For i = 38 it gives 266, stored as byte 10, a line feed. At i = 251 the second
  // term adds 1: 1758 is stored as 222, where i * 7 alone would give 221.
  QByteArray audio(300000, '\0');
  for (int i = 0; i < audio.size(); ++i)
    audio[i] = static_cast<char>(i * 7 + i / 251);
  QString const media = SetMedia(1, "My Show.wav", audio);
  // A feed picture over 144 x 400 travels as a scaled temporary JPEG, deleted once sent.
  QString const logo = m_folder.filePath("logo.png");
  // 200 x 100 exceeds only the width limit, which is enough to need scaling.
  QImage big(200, 100, QImage::Format_RGB32);
  big.fill(Qt::blue);
  ASSERT_TRUE(big.save(logo));
  m_podcast.GetItem(0)->m_media = logo.toUtf8().constData();

  TFileNameList local, remote;
  QByteArray marks;
  ASSERT_TRUE(PreparePodcastUpload(m_podcast, nullptr, local, remote, marks, -1));
  QStringList const files = local.ToQStringList();
  // marks has one byte per file, and the value 1 stands for a temporary file to delete after
  // sending. Only the scaled logo has it, so its position in marks finds its path in files.
  ASSERT_EQ(marks.count('\1'), 1);
  QString const converted = files.value(marks.indexOf('\1'));
  // Read before the upload starts, since the converted file is gone once it has been sent.
  QByteArray const convertedBytes = Bytes(converted);
  QByteArray const feedBytes = Bytes(files.value(0));
  StartPodcastUpload(local, remote, marks, m_podcast.GetFtpConfig(), 1);
  TUploadReport const report = WaitForReport();
  ASSERT_TRUE(report.m_succeeded) << Describe(report) << server.Log().toStdString();
  // The feed, the audio file, the picture from the description and the scaled logo.
  EXPECT_EQ(report.m_sent, 4);
  EXPECT_EQ(report.m_skipped, 0);

  QMap<QString, QByteArray> const tree = Tree(server.Root());
  // The media file's space becomes an underscore, while the picture keeps its own, matching the
  // name used in the HTML. Sorted order puts the space before the underscore and capitals before
  // small letters.
  EXPECT_EQ(tree.keys(), QStringList({"podcasts/My Pic.png", "podcasts/My_Show.wav", "podcasts/logo.jpg",
                                      "podcasts/show.xml"}));
  EXPECT_EQ(tree.value("podcasts/show.xml"), feedBytes);
  EXPECT_EQ(tree.value("podcasts/My_Show.wav"), audio);
  EXPECT_EQ(tree.value("podcasts/My Pic.png"), Bytes(m_picture));
  EXPECT_EQ(tree.value("podcasts/logo.jpg"), convertedBytes);
  // Only the scaled copy is deleted; the user's own logo must survive.
  EXPECT_FALSE(QFile::exists(converted));
  EXPECT_TRUE(QFile::exists(logo));
  EXPECT_EQ(Bytes(media), audio);
  EXPECT_FALSE(UploadReportText(report).contains(kPassword));
}

TEST_F(FtpUploadTest, UpdateSendsOnlyTheFeedAndWhatChanged)
{
  if (!TLocalFtpServer::Available())
    GTEST_SKIP() << "skipped: package python3-pyftpdlib missing";
  TLocalFtpServer server(kUser, kPassword);
  ASSERT_TRUE(server.IsRunning());
  // The host as users type it: scheme and slashes go.
  UseServer(QStringLiteral("ftp://%1/").arg(server.HostAndPort()));
  QString const first = SetMedia(1, "one.mp3", QByteArray(5000, 'a'));
  SetMedia(2, "two.mp3", QByteArray(7000, 'b'));
  QDir const root = server.Root();
  // Reads the modification time of the server's file straight from disk. If it is the same after a
  // later upload, the file was not written again, whatever the report says.
  auto const serverTime = [&root](char const* name)
  { return QFileInfo(root.filePath(QString::fromUtf8(name))).lastModified().toMSecsSinceEpoch(); };

  TUploadReport report = Publish(0);
  ASSERT_TRUE(report.m_succeeded) << Describe(report);
  // The feed, two media files and the picture.
  EXPECT_EQ(report.m_sent, 4) << "nothing on the server yet";
  qint64 const one = serverTime("podcasts/one.mp3");
  qint64 const two = serverTime("podcasts/two.mp3");
  qint64 const pic = serverTime("podcasts/My Pic.png");

  report = Publish(0);
  ASSERT_TRUE(report.m_succeeded) << Describe(report);
  EXPECT_EQ(report.m_sent, 1) << "the feed file is always sent";
  // Both media files and the picture are unchanged, which the equal times below confirm.
  EXPECT_EQ(report.m_skipped, 3);
  EXPECT_EQ(serverTime("podcasts/one.mp3"), one);
  EXPECT_EQ(serverTime("podcasts/two.mp3"), two);
  EXPECT_EQ(serverTime("podcasts/My Pic.png"), pic);
  EXPECT_EQ(Bytes(root.filePath("podcasts/show.xml")), Bytes(m_feed));
  EXPECT_EQ(server.Log().count("FTP session opened"), 2) << "one connection per upload, probes included";

  // One media file changes: it alone follows the feed.
  Write(first, QByteArray(5001, 'c'));
  // ReadWrite keeps the content, where WriteOnly alone would truncate it. The file now differs in
  // size, 5001 bytes against 5000, and its time is 30 seconds ahead, so it is clearly newer than
  // the copy the server has just stored.
  QFile changed(first);
  ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
  ASSERT_TRUE(
      changed.setFileTime(QDateTime::currentDateTime().addSecs(30), QFileDevice::FileModificationTime));
  changed.close();
  report = Publish(0);
  ASSERT_TRUE(report.m_succeeded) << Describe(report);
  // The feed and one.mp3 are sent; two.mp3 and the picture are skipped.
  EXPECT_EQ(report.m_sent, 2);
  EXPECT_EQ(report.m_skipped, 2);
  EXPECT_EQ(Bytes(root.filePath("podcasts/one.mp3")), QByteArray(5001, 'c'));
  EXPECT_EQ(serverTime("podcasts/two.mp3"), two);

  // The upload actions send everything again.
  report = Publish(1);
  ASSERT_TRUE(report.m_succeeded) << Describe(report);
  EXPECT_EQ(report.m_sent, 4);
  EXPECT_EQ(report.m_skipped, 0);
}

TEST_F(FtpUploadTest, ActiveAndPassiveModeBothSend)
{
  if (!TLocalFtpServer::Available())
    GTEST_SKIP() << "skipped: package python3-pyftpdlib missing";
  for (bool const passive : {true, false})
  {
    // A new server for each mode starts with an empty folder and its own log, so commands from the
    // passive round cannot satisfy the check of the active one.
    TLocalFtpServer server(kUser, kPassword);
    ASSERT_TRUE(server.IsRunning());
    UseServer(server.HostAndPort(), passive);
    // The fill byte differs by mode, so the comparison below cannot pass with the other round's
    // content.
    QString const media = SetMedia(1, "ep.mp3", QByteArray(20000, passive ? 'p' : 'a'));
    TUploadReport const report = Publish(1);
    EXPECT_TRUE(report.m_succeeded) << passive << " " << Describe(report) << server.Log().toStdString();
    EXPECT_EQ(Bytes(server.Root().filePath("podcasts/ep.mp3")), Bytes(media)) << passive;
    QByteArray const log = server.Log();
    // Either the extended or the older command will do: EPSV or PASV when passive, EPRT or PORT
    // when active.
    EXPECT_TRUE(log.contains(passive ? "EPSV" : "PORT") || log.contains(passive ? "PASV" : "EPRT"))
        << passive << " " << log.toStdString();
  }
}

TEST_F(FtpUploadTest, FilesThatDifferOnlyInCaseAreBothSentAndOneFileTwiceOnce)
{
  if (!TLocalFtpServer::Available())
    GTEST_SKIP() << "skipped: package python3-pyftpdlib missing";
  TLocalFtpServer server(kUser, kPassword);
  ASSERT_TRUE(server.IsRunning());
  UseServer(server.HostAndPort());
  // Needs a file system that respects case; elsewhere the second write would replace the first
  // file.
  SetMedia(1, "Ep.mp3", "upper");
  SetMedia(2, "ep.mp3", "lower");
  TUploadReport report = Publish(1);
  ASSERT_TRUE(report.m_succeeded) << Describe(report);
  // The feed, the picture and both media files, which must not be merged by a comparison that
  // ignores case.
  EXPECT_EQ(report.m_sent, 4);
  EXPECT_EQ(Bytes(server.Root().filePath("podcasts/Ep.mp3")), "upper");
  EXPECT_EQ(Bytes(server.Root().filePath("podcasts/ep.mp3")), "lower");

  // Both episodes now name the same path, which must be sent only once.
  m_podcast.GetItem(2)->m_media = m_podcast.GetItem(1)->m_media;
  report = Publish(1);
  ASSERT_TRUE(report.m_succeeded) << Describe(report);
  EXPECT_EQ(report.m_sent, 3) << "feed, picture and the one media file";
}

TEST_F(FtpUploadTest, AFailedConnectionReportsTheLibrarysTextAndLeavesEverythingAsItWas)
{
  if (!TLocalFtpServer::Available())
    GTEST_SKIP() << "skipped: package python3-pyftpdlib missing";
  TLocalFtpServer server(kUser, kPassword);
  ASSERT_TRUE(server.IsRunning());
  QString const media = SetMedia(1, "ep.mp3", QByteArray(1000, 'x'));
  // A port nobody listens on.
  quint16 closedPort = 0;
  {
    // The system picks a free port, and the probe stops listening at the end of the block, so a
    // connection to that port is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    closedPort = probe.serverPort();
  }
  // A server that answers nonsense.
  QTcpServer nonsense;
  ASSERT_TRUE(nonsense.listen(QHostAddress::LocalHost));
  // The handler runs in this thread's event loop, so the reply goes out only while WaitForReport
  // is processing events. The server owns the socket and deletes it along with itself.
  QObject::connect(&nonsense, &QTcpServer::newConnection,
                   [&nonsense]()
                   {
                     QTcpSocket* socket = nonsense.nextPendingConnection();
                     socket->write("999 what?\r\n");
                   });
  // A server that accepts and never says a word.
  QTcpServer silent;
  // No handler is needed: the system completes the connection for a listening socket, and the
  // client then waits for a greeting that never comes.
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  // Each row fails at a different stage: login, connecting, the greeting's content and the
  // greeting's absence. Only the last has to sit out a timeout, so its limit is 35000 ms instead
  // of 15000.
  struct
  {
    char const* name;
    QString host;
    char const* password;
    char const* text; // of curl_easy_strerror
    qint64 withinMs;
  } const rows[] = {
      {"wrong password", server.HostAndPort(), "wrong", "Login denied", 15000},
      {"refused", QStringLiteral("127.0.0.1:%1").arg(closedPort), kPassword, "Couldn't connect to server",
       15000},
      {"nonsense", QStringLiteral("127.0.0.1:%1").arg(nonsense.serverPort()), kPassword, "Weird server reply",
       15000},
      // The 20 s without an answer end it.
      {"silent", QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()), kPassword, "Timeout was reached",
       35000},
  };
  for (auto const& row : rows)
  {
    UseServer(row.host);
    // Set in every row, because the first row's wrong password would otherwise stay for the next
    // ones.
    m_podcast.GetFtpConfig().m_password = row.password;
    QElapsedTimer timer;
    timer.start();
    TUploadReport const report = Publish(1);
    EXPECT_LT(timer.elapsed(), row.withinMs) << row.name;
    EXPECT_FALSE(report.m_succeeded) << row.name;
    EXPECT_EQ(report.m_sent, 0) << row.name;
    EXPECT_TRUE(report.m_errorText.contains(QString::fromUtf8(row.text)))
        << row.name << ": " << Describe(report);
    EXPECT_TRUE(UploadReportText(report).contains(report.m_errorText)) << row.name;
    // The error text must be passed on to the user, but never the password that was tried.
    EXPECT_FALSE(UploadReportText(report).contains(row.password)) << row.name;
    EXPECT_EQ(Bytes(media), QByteArray(1000, 'x')) << row.name;
  }
  // Only the wrong-password row reaches this server, and a refused login must not leave a file or
  // folder behind.
  EXPECT_TRUE(Tree(server.Root()).isEmpty());
}

TEST_F(FtpUploadTest, AConnectionClosedMidFileLeavesNoTruncatedFileUnderItsRealName)
{
  if (!TLocalFtpServer::Available())
    GTEST_SKIP() << "skipped: package python3-pyftpdlib missing";
  // With the limit of 100000 the small feed file gets through first, and the connection breaks
  // during the 2000000 bytes of audio.
  TLocalFtpServer server(kUser, kPassword, 100000);
  ASSERT_TRUE(server.IsRunning());
  UseServer(server.HostAndPort());
  QByteArray const audio(2000000, 'm');
  QString const media = SetMedia(1, "ep.mp3", audio);
  TUploadReport const report = Publish(1);
  EXPECT_FALSE(report.m_succeeded);
  // The report names the local path, not the name on the server.
  EXPECT_EQ(report.m_failedFile, media) << Describe(report);
  EXPECT_FALSE(report.m_errorText.isEmpty());
  QMap<QString, QByteArray> const tree = Tree(server.Root());
  EXPECT_TRUE(tree.contains("podcasts/show.xml")) << "sent before the media";
  // The check covers only the final name; part of the data may remain under another one.
  EXPECT_FALSE(tree.contains("podcasts/ep.mp3")) << tree.keys().join(' ').toStdString();
  EXPECT_EQ(Bytes(media), audio);
}

// Uses UploadFiles directly without the podcast fixture, so it installs its own report hook. No
// server is started: the expected texts are those of the refusal, not of a failed connection, so a
// name that slipped through would fail the test.
TEST(UploadServiceTest, NamesThatWouldLeaveTheFolderOrEndAnFtpCommandAreRefused)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString const local = folder.filePath("a.txt");
  Write(local, "a");
  std::vector<TUploadReport> reports;
  TUploadReportHook const previous =
      SetUploadReportHook([&reports](TUploadReport const& report) { reports.push_back(report); });
  // A line break inside a name or password would end the FTP command and make the rest a second
  // one, here a DELE. The names with two dots would lead out of the target folder, and the last
  // two rows have a host that is more than a host and port, or empty.
  struct
  {
    char const* host;
    char const* user;
    char const* password;
    char const* remote;
    char const* text;
  } const rows[] = {
      {"127.0.0.1:1", kUser, kPassword, "a.txt\r\nDELE show.xml", "cannot be used on the FTP site"},
      {"127.0.0.1:1", "anna\r\nDELE show.xml", kPassword, "a.txt", "characters that cannot be sent"},
      {"127.0.0.1:1", kUser, "pw\nDELE show.xml", "a.txt", "characters that cannot be sent"},
      {"127.0.0.1:1", kUser, kPassword, "../a.txt", "cannot be used on the FTP site"},
      {"127.0.0.1:1", kUser, kPassword, "..", "cannot be used on the FTP site"},
      {"user@evil.example/x", kUser, kPassword, "a.txt", "is not valid"},
      {"", kUser, kPassword, "a.txt", "is not valid"},
  };
  for (auto const& row : rows)
  {
    // Each row must bring its own report; an old one would satisfy the wait below.
    reports.clear();
    TUploadFileSet set;
    set.m_hostName = QString::fromUtf8(row.host);
    set.m_userName = QString::fromUtf8(row.user);
    set.m_password = QString::fromUtf8(row.password);
    set.m_tasks.push_back(TFtpFileTask{local, QString::fromUtf8(row.remote), 0, 0});
    UploadFiles(set);
    ProcessUntil([&reports] { return !reports.empty(); }, 20000);
    ASSERT_EQ(reports.size(), 1u) << row.remote;
    EXPECT_FALSE(reports[0].m_succeeded) << row.remote;
    EXPECT_TRUE(reports[0].m_errorText.contains(QString::fromUtf8(row.text)))
        << row.remote << ": " << reports[0].m_errorText.toStdString();
  }
  // A refused upload must leave the local file in place with its content.
  EXPECT_EQ(Bytes(local), "a");
  SetUploadReportHook(previous);
}
