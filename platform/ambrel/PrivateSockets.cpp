#include "platform/ambrel/PrivateSockets.h"

#include "core/runtime/LogCategories.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

bool EnsurePrivateFolder(QString const& path)
{
  QByteArray const native = QFile::encodeName(path);
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
    return false;
  struct stat info;
  if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
    return false;
  if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
    return false;
  return true;
}

QString PrivateSocketFolder()
{
  QString const runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (QDir::isAbsolutePath(runtime))
  {
    QString const folder = QDir::cleanPath(runtime) + QStringLiteral("/varnelo");
    if (EnsurePrivateFolder(folder))
      return folder;
    qCWarning(LogCommandLine()).noquote() << "Not a private folder of this user:" << folder;
  }
  QString const folder = QDir::tempPath() + QStringLiteral("/varnelo-%1").arg(::geteuid());
  if (EnsurePrivateFolder(folder))
    return folder;
  qCWarning(LogCommandLine()).noquote() << "Not a private folder of this user:" << folder;
  return QString();
}

QString PrivateSocketPath(QString const& id)
{
  QString const folder = PrivateSocketFolder();
  if (folder.isEmpty())
    return QString();
  QString name;
  for (QChar c : id)
    name +=
        (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_' || c == u'.' ? c : QChar(u'_');
  if (name.isEmpty())
    name = QStringLiteral("instance");
  QString const path = folder + u'/' + name + QStringLiteral(".socket");
  if (QFile::encodeName(path).size() >= int(sizeof(sockaddr_un::sun_path)))
    return QString();
  return path;
}

TPrivateSocketLock::TPrivateSocketLock(QString const& socketPath)
    : m_path(QFile::encodeName(socketPath + QStringLiteral(".lock")))
{
}

TPrivateSocketLock::~TPrivateSocketLock()
{
  Unlock();
}

bool TPrivateSocketLock::TryLock()
{
  if (m_descriptor >= 0)
    return true;
  // Not inherited by the programs we start: a child living on would keep the lock of a dead owner.
  int const descriptor = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0)
    return false;
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
  {
    ::close(descriptor);
    return false;
  }
  m_descriptor = descriptor;
  return true;
}

void TPrivateSocketLock::Unlock()
{
  if (m_descriptor < 0)
    return;
  // The file stays: removing it would let a newcomer lock a new file while another waits on the old.
  ::close(m_descriptor);
  m_descriptor = -1;
}

namespace
{
int const kPollMs = 10;

bool Answers(QString const& path, int timeoutMs)
{
  QLocalSocket probe;
  probe.connectToServer(path);
  if (!probe.waitForConnected(std::max(timeoutMs, 1)))
    return false;
  probe.abort();
  return true;
}
} // namespace

EPrivateSocketClaim ClaimPrivateSocket(QLocalServer& server, QString const& path, TPrivateSocketLock& lock,
                                       int waitMs)
{
  QDeadlineTimer const deadline(waitMs);
  for (;;)
  {
    // A connection to a live listener completes in the kernel, however busy the listener is.
    int const attemptMs = int(std::min<qint64>(deadline.remainingTime(), 1000));
    if (Answers(path, attemptMs))
      return EClaimAnswered;
    if (lock.TryLock())
    {
      // The owner may have started listening between the first attempt and the lock being free.
      if (Answers(path, attemptMs))
      {
        lock.Unlock();
        return EClaimAnswered;
      }
      // Held, with nobody answering: what lies there is a dead owner's socket.
      if (QFile::exists(path))
        QLocalServer::removeServer(path);
      if (server.listen(path))
        return EClaimListening;
      lock.Unlock();
      return EClaimFailed;
    }
    // Another process holds it: it is about to listen, or it dies and frees it.
    if (deadline.hasExpired())
      return EClaimHeldElsewhere;
    QThread::msleep(kPollMs);
  }
}
