/*
 * Keeps a process-wide set of the paths now being written, guarded by a mutex, with an atomic
 * count beside it so that the common case of no output needs no lock.
 */
#include "source/audiofile/FilesBeingWritten.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <atomic>

namespace
{
QMutex s_writtenMutex;
QSet<QString> s_written;
std::atomic<int> s_writtenCount{0};

QString WrittenKey(QString const& path)
{
  // Makes different spellings equal: "/a/b/../c.wav" becomes "/a/c.wav".
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

void MarkFileBeingWritten(TFileName const& name, bool writing)
{
  QString const key = WrittenKey(name.qString());
  QMutexLocker const lock(&s_writtenMutex);
  if (writing)
    s_written.insert(key);
  else
    s_written.remove(key);
  // Stored under the lock, so the count follows the set's changes in order.
  s_writtenCount.store(s_written.size());
}

bool IsFileBeingWritten(QString const& path)
{
  if (s_writtenCount.load() == 0)
    return false;
  QString const key = WrittenKey(path);
  QMutexLocker const lock(&s_writtenMutex);
  return s_written.contains(key);
}
