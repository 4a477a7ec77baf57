/*
 * Checks that one claimant per id listens on a local socket while later ones find it and hand it
 * text. The fixture points XDG_RUNTIME_DIR at a temporary folder before a test makes an instance,
 * so the sockets stay apart from the user's own. An instance claims its channel when IsRunning is
 * asked, not when it is made, and several tests depend on that order. Where a test needs a live
 * first instance, TRunningInstance plays it and collects the messages.
 */
#include "platform/ambrel/TSingleInstance.h"
#include "support/TRunningInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace
{
class TSingleInstanceTest : public testing::Test
{
protected:
  void SetUp() override
  {
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_folder.path().toUtf8());
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_savedRuntime); }

  QByteArray m_savedRuntime;
  QTemporaryDir m_folder;
};
} // namespace

TEST_F(TSingleInstanceTest, SecondProcessFindsTheFirstAndHandsOverItsMessages)
{
  TRunningInstance first("Product-3");
  EXPECT_FALSE(first.WasRunning());

  TSingleInstance second("Product-3");
  EXPECT_TRUE(second.IsRunning());
  EXPECT_FALSE(second.IsListening());
  // Quotes, a space and accented letters check that the text arrives unchanged.
  QString const message = QString::fromUtf8("\"/music/take 1.wav\" \u00e9t\u00e9.wav");
  EXPECT_TRUE(second.SendMessage(message, 10000));
  // An empty message still counts as one: it is delivered and waited for like the other.
  EXPECT_TRUE(second.SendMessage(QString(), 10000));
  ASSERT_TRUE(first.WaitForMessage());
  ASSERT_TRUE(first.WaitForMessage());
  EXPECT_EQ(first.Messages(), QStringList({message, QString()}));

  // Another id is another channel.
  TSingleInstance other("Product-3-oneShot");
  EXPECT_FALSE(other.IsRunning());
  EXPECT_TRUE(other.IsListening());
}

TEST_F(TSingleInstanceTest, SocketLiesInAPrivateFolderAndAStaleOneIsReplaced)
{
  TSingleInstance instance("Product-3");
  QString const path = instance.GetSocketPath();
  ASSERT_FALSE(path.isEmpty());
  QString const folder = QFileInfo(path).path();
  EXPECT_EQ(folder, m_folder.filePath("varnelo"));

  // A file left by a dead instance answers nobody.
  QDir().mkpath(folder);
  QFile stale(path);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  // This call does the work: nobody answers at the path, so the instance takes it over, replaces
  // the plain file and narrows the folder from 0755 to 0700. The checks below have to follow it.
  EXPECT_FALSE(instance.IsRunning());
  EXPECT_TRUE(instance.IsListening());
  struct stat info;
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(TSingleInstanceTest, NoMessageWithoutARunningInstance)
{
  TSingleInstance lonely("Product-3");
  EXPECT_FALSE(lonely.SendMessage("file.wav", 1000));
}

TEST_F(TSingleInstanceTest, OverlongMessagesAreRefusedOnBothSides)
{
  TRunningInstance first("Product-3");
  TSingleInstance second("Product-3");
  // Each letter takes at least one byte, so this is over the limit and the sender itself must
  // refuse it.
  EXPECT_FALSE(second.SendMessage(QString(TSingleInstance::kMaxMessageBytes + 1, u'a'), 10000));

  // A sender announcing more than the limit is cut off without an answer.
  QLocalSocket socket;
  // A raw socket goes around the sender's own check and so reaches the receiver's.
  socket.connectToServer(second.GetSocketPath());
  ASSERT_TRUE(socket.waitForConnected(10000));
  char header[4];
  // The length goes first, as four big-endian bytes. No text follows, so the announced length
  // alone has to bring the refusal.
  qToBigEndian<quint32>(quint32(TSingleInstance::kMaxMessageBytes) + 1, header);
  socket.write(header, 4);
  socket.waitForBytesWritten(10000);
  EXPECT_FALSE(socket.waitForReadyRead(10000) && socket.bytesAvailable() > 0);
  EXPECT_TRUE(first.Messages().isEmpty());
}

TEST_F(TSingleInstanceTest, ClaimsAtTheSameMomentAgreeOnOneInstance)
{
  int const kClaimants = 8;
  for (int round = 0; round < 20; ++round)
  {
    SCOPED_TRACE(testing::Message() << "round " << round);
    std::atomic<int> waiting{kClaimants};
    QSemaphore claimed;
    QSemaphore finish;
    // -1 marks a claimant that has not answered. Each thread writes only its own element, and the
    // semaphore orders those writes before the reads below.
    std::vector<int> running(kClaimants, -1);
    std::vector<int> listening(kClaimants, -1);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < kClaimants; ++i)
    {
      // The index is captured by value, since it changes as the loop goes on; the rest is by
      // reference, so the threads have to end before the round does.
      threads.emplace_back(QThread::create(
          [&, i]
          {
            TSingleInstance instance("Product-3");
            // Everyone asks at the same moment.
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
              QThread::yieldCurrentThread();
            running[size_t(i)] = instance.IsRunning() ? 1 : 0;
            listening[size_t(i)] = instance.IsListening() ? 1 : 0;
            claimed.release();
            // Alive until every answer is in.
            finish.acquire();
          }));
      threads.back()->start();
    }
    ASSERT_TRUE(claimed.tryAcquire(kClaimants, 60000));
    int owners = 0;
    for (int i = 0; i < kClaimants; ++i)
    {
      owners += listening[size_t(i)];
      // Each claimant either found another or listens, never both or neither. With eight of them,
      // one has 0 and 1 and seven have 1 and 0.
      EXPECT_NE(running[size_t(i)], listening[size_t(i)]) << "claimant " << i;
    }
    EXPECT_EQ(owners, 1);
    finish.release(kClaimants);
    for (auto const& thread : threads)
      ASSERT_TRUE(thread->wait(60000));
    if (HasFailure())
      break;
  }
}

TEST_F(TSingleInstanceTest, ALiveInstanceKeepsItsSocketAndAThousandFilesReachIt)
{
  TRunningInstance first("Product-3");
  ASSERT_FALSE(first.WasRunning());
  TSingleInstance second("Product-3");
  QString const path = second.GetSocketPath();
  struct stat before;
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
  EXPECT_TRUE(second.IsRunning());
  struct stat after;
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
  // A socket file that was removed and made again would normally have another inode number.
  EXPECT_EQ(before.st_ino, after.st_ino) << "the live instance's socket was replaced";

  QStringList names;
  for (int i = 0; i < 1000; ++i)
    names << QStringLiteral("\"/music/session %1/take %2.wav\"").arg(i / 100).arg(i);
  QString const message = names.join(u' ');
  // The joined text is 31889 characters long and has to arrive as one message, not in pieces.
  EXPECT_TRUE(second.SendMessage(message, 20000));
  EXPECT_EQ(first.TakeMessage(), message);
}
