#include "source/audiofile/TAudioFile.h"

#include "core/files/TFile.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TThread.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/PlaybackLock.h"
#include "source/documents/CustomEventTypes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>

namespace
{
QList<TAudioFile*>& AudioFileList()
{
  static QList<TAudioFile*> list;
  return list;
}

void PostDeletionRequest()
{
  QCoreApplication* application = QCoreApplication::instance();
  if (application)
    QCoreApplication::postEvent(application, new QEvent(static_cast<QEvent::Type>(EvAudioFileToDelete())));
}
} // namespace

TAudioFile::TAudioFile(TFile* file) : m_file(file)
{
  TScopedCriticalSection const lock(GetListMutex());
  AudioFileList().append(this);
}

TAudioFile::~TAudioFile()
{
  if (!IsAudioFileHostGone())
  {
    TScopedCriticalSection const lock(GetListMutex());
    AudioFileList().removeOne(this);
  }
  delete m_file;
}

void TAudioFile::DeleteSelf()
{
  delete this;
}

void TAudioFile::AddUser()
{
  m_userCount.fetch_add(1, std::memory_order_acq_rel);
}

void TAudioFile::Release()
{
  int const left = m_userCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left <= 0 && IsMarkedForDeletion())
    PostDeletionRequest();
}

void TAudioFile::MarkForDeletion()
{
  m_markedForDeletion.store(true, std::memory_order_release);
}

TCriticalSection& TAudioFile::GetListMutex()
{
  static TCriticalSection mutex;
  return mutex;
}

bool TAudioFile::IsListed(TAudioFile const* file)
{
  TScopedCriticalSection const lock(GetListMutex());
  return AudioFileList().contains(const_cast<TAudioFile*>(file));
}

void DeleteAudioFilesMarkedForDeletion()
{
  if (!IsMainThread())
  {
    PostDeletionRequest();
    return;
  }
  TScopedPlaybackLock const playbackLock;
  // The list lock is recursive: each destructor takes it again to leave the list.
  TScopedCriticalSection const lock(TAudioFile::GetListMutex());
  QList<TAudioFile*> const files = AudioFileList();
  for (TAudioFile* file : files)
    if (file->IsMarkedForDeletion() && file->GetUserCount() <= 0)
      file->DeleteSelf();
}

void ReleaseAudioFileObject(TAudioFile* file)
{
  if (!file)
    return;
  TScopedPlaybackLock const playbackLock;
  file->DeleteSelf();
}
