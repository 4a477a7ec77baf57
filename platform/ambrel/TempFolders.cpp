#include "platform/ambrel/TempFolders.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"

#include <QMutex>

namespace
{
QMutex s_mutex;
TFileName s_root;
} // namespace

void SetTempPathRoot(TFileName const& root)
{
  QMutexLocker const lock(&s_mutex);
  s_root = root;
}

TFileName GetTempPathNot(TFileName const*, bool bigFiles)
{
  TFileName root;
  {
    QMutexLocker const lock(&s_mutex);
    root = s_root;
  }
  if (root.IsEmpty())
    root = TFile::GetUserTempFolder();
  TFileName const folder(root, QString::fromLatin1(bigFiles ? "Cache" : "Temp"));
  TFile::EnsurePath(folder, ENoException);
  return folder;
}
