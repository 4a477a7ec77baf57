// A folder kept shut for new files while a test runs, for the superuser too.
#pragma once

#include "core/files/TFileName.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// Keeps new files out of a folder for its lifetime: without write permission, or for the superuser
// (whom permissions do not stop) with the immutable flag.
class TShutFolder
{
public:
  explicit TShutFolder(TFileName const& folder) : m_path(folder.ToUtf8())
  {
    if (::geteuid() != 0)
      m_shut = ::chmod(m_path.constData(), 0555) == 0;
    else
      m_shut = SetImmutable(true);
    QFile probe(QString::fromUtf8(m_path) + "/probe");
    if (m_shut && probe.open(QIODevice::WriteOnly))
    {
      probe.remove();
      m_shut = false;
    }
  }
  ~TShutFolder()
  {
    if (::geteuid() != 0)
      ::chmod(m_path.constData(), 0755);
    else
      SetImmutable(false);
  }
  bool IsShut() const { return m_shut; }

private:
  bool SetImmutable(bool on)
  {
    int const fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
      return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done)
    {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }

  QByteArray m_path;
  bool m_shut = false;
};
