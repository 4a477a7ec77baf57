#include "source/mastersection/TMasterSection.h"

#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TMasterVolume.h"
#include "source/PlugIns/PluginScan.h"

#include <QCoreApplication>

TMasterSection* g_masterSection = nullptr;
std::atomic<bool> g_playbackQueueRunning{false};

TMasterSection::TMasterSection()
{
  m_listener.function = &TMasterSection::QueueListener;
  m_listener.context = this;
}

TThreadUniqueId TMasterSection::InitAudio(TQueueDescription const& description, int, int)
{
  auto* queue = new TAudioQueue(0, "Playback Audio Queue", description);
  if (!queue->LaunchAudioQueue(QThread::HighestPriority))
  {
    delete queue;
    return TThreadUniqueId();
  }
  m_queue = queue;
  auto insert = [this, queue](TPlugin* position, TPluginRef const& ref, EPluginLocation location)
  {
    TPlugin* element = queue->RearrangeQueue(position, ref, nullptr, nullptr, location, 0);
    if (!element || element == reinterpret_cast<TPlugin*>(intptr_t(1)))
      return static_cast<TPlugin*>(nullptr);
    element->keepEditorOnClose = true;
    element->Dispatch(EOpSetObserver, this);
    return element;
  };
  TPlugin* dither = insert(queue->FindByLocation(6), DitherPluginRef(), 5);
  TPlugin* levelPosition = queue->FindByLocation(4);
  TPlugin* level = insert(levelPosition ? levelPosition : dither, MasterVolumePluginRef(), 3);
  if (level)
  {
    level->Dispatch(EOpOutputPeakTapOn);
    level->Dispatch(EOpOutputOverTapOn);
  }
  queue->SetListener(&m_listener);
  return queue->GetUniqueId();
}

void TMasterSection::KillPlaybackQueue()
{
  if (m_queue)
    m_queue->CommandToAudioQueue(TAudioQueue::ECommandKill, nullptr);
}

intptr_t TMasterSection::QueueListener(TQueueListener* record, int code, TPlugin*, int, int, void*)
{
  if (!record || (code != 1 && code != 2))
    return 0;
  if (QCoreApplication::closingDown())
    return 0;
  auto* section = static_cast<TMasterSection*>(record->context);
  Q_EMIT section->SignalDataChange(-1);
  return 0;
}

int OnAudioQueueStatus(int const* queueId, int code, QString const&)
{
  if (!queueId)
    return 0;
  bool const isPlayback = g_audioEngine && *queueId != 0 && *queueId == g_audioEngine->GetPlaybackQueueId();
  if (code == 3)
  {
    if (isPlayback)
      g_playbackQueueRunning.store(false);
    else if (g_audioEngine)
      g_audioEngine->SendQueueCommand(*queueId, 2, nullptr, 0, true);
  }
  else if (code == 2 && isPlayback)
  {
    g_playbackQueueRunning.store(true);
  }
  return 0;
}

TMasterSection::~TMasterSection()
{
  if (g_masterSection == this)
    g_masterSection = nullptr;
}

void TMasterSection::Reset()
{
  // No slot, queue or panel exists yet.
}

void CreateMasterSection()
{
  if (g_masterSection)
    return;
  g_masterSection = new TMasterSection();
  InitPlugIns();
}

void ReleaseMasterSection()
{
  TMasterSection* section = g_masterSection;
  if (!section)
    return;
  section->Reset();
  g_masterSection = nullptr;
  delete section;
}

bool IsMasterSectionBypassed()
{
  return false;
}

void ToggleMasterSectionBypass()
{
  // No panel, no bypass button to toggle.
}
