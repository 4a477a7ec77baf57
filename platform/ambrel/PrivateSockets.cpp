#include "platform/ambrel/PrivateSockets.h"

#include <QDir>
#include <QFile>

#include <cerrno>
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
  }
  QString const folder = QDir::tempPath() + QStringLiteral("/varnelo-%1").arg(::geteuid());
  return EnsurePrivateFolder(folder) ? folder : QString();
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
