/*
 * Answers which folder temporary files go to: the list set last, guarded by one mutex, or a
 * default folder created on demand while that list is empty.
 */
#include "platform/ambrel/TempFolders.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"

#include <QMutex>

namespace
{
QMutex s_mutex;
QList<TFileName> s_folders;
} // namespace

TFileName GetTempPathNot(TFileName const*, bool bigFiles)
{
  TFileName const folder(FindAnyValidTempDirectory(), QString::fromLatin1(bigFiles ? "Cache" : "Temp"));
  TFile::EnsurePath(folder, ENoException);
  return folder;
}

void SetTempPaths(QList<TFileName> const& folders)
{
  QMutexLocker const lock(&s_mutex);
  s_folders = folders;
}

int GetNumTempPath()
{
  QMutexLocker const lock(&s_mutex);
  // An empty list counts as 1 because GetTempPath then serves the default folder at index 0.
  return s_folders.isEmpty() ? 1 : s_folders.size();
}

TFileName GetTempPath(int index, bool bigFiles)
{
  {
    // The lock ends with this block, so the default folder is created on disk without holding it.
    QMutexLocker const lock(&s_mutex);
    if (!s_folders.isEmpty())
      return index >= 0 && index < s_folders.size() ? s_folders.at(index) : TFileName();
  }
  return index == 0 ? GetTempPathNot(nullptr, bigFiles) : TFileName();
}

TFileName GetCommonTempPath()
{
  return GetTempPath(0, false);
}
