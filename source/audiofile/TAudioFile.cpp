#include "source/audiofile/TAudioFile.h"

#include "core/files/TFile.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TThread.h"
#include "source/app/CustomEventTypes.h"
#include "source/app/ProcessEntry.h"
#include "source/transport/TPlaybackEngine.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>

// Set by the application object at the end of its de-initialisation (declared with it; the audio
// file layer does not include the application object's header).
extern bool g_appDeinitialized;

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

// The playback engine's mutex when there is an engine; the playback path reads audio file objects
// under it.
class TScopedPlaybackLock
{
public:
  TScopedPlaybackLock() : m_engine(g_playbackEngine)
  {
    if (m_engine)
      m_engine->GetMutex().Lock();
  }
  ~TScopedPlaybackLock()
  {
    if (m_engine)
      m_engine->GetMutex().Unlock();
  }
  TScopedPlaybackLock(TScopedPlaybackLock const&) = delete;
  TScopedPlaybackLock& operator=(TScopedPlaybackLock const&) = delete;

private:
  TPlaybackEngine* m_engine;
};
} // namespace

TAudioFile::TAudioFile(TFile* file) : m_file(file)
{
  TScopedCriticalSection const lock(GetListMutex());
  AudioFileList().append(this);
}

TAudioFile::~TAudioFile()
{
  if (!g_appDeinitialized && !g_appDestroyed)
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
