// TAudioEngine: the one process-wide owner of the audio queues and maker of the elements. Its thread
// ("TAudioEngine") runs an event loop on which the queues' posted events arrive; queues are deleted
// there when they report their end. The queue map is guarded by a recursive section that is always
// entered by polling its try-lock with 1 ms sleeps.
#pragma once

#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"
#include "platform/ambrel/TAbstractThreadController.h"
#include "source/AudioEngine/TAudioQueue.h"
#include "source/AudioEngine/TPlaybackQueueOwner.h"
#include "source/AudioEngine/TPluginRegistry.h"

#include <QEvent>

#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

class TPluginChainWindow;

// Which caller an editor or element is made for (1 the Master Section).
using EPluginUiContext = int;

class TAudioEngine : public TThread
{
public:
  TAudioEngine();
  ~TAudioEngine() override;

  // Starts the thread once and registers "Master Section Volume".
  void Start();
  void Quit();
  // Ends the engine thread, waiting for the event it is serving, and deletes the queues whose loops
  // ended but whose end was not served yet, and the queues killed at quit once their threads have
  // ended (at most 3000 ms for all of them). Runs before the application object and the process's
  // globals go, so that no queue is deleted on the engine thread after them.
  void StopThread();
  int MainLoop() override;
  bool IsStarted() const { return started.load(); }

  TPlugin* CreatePlugIn(TPluginRef const& ref, TVstShell* shell, CBQueueDispatcher callback, void* userData,
                        TRefOpcodes const* params, int channelProcessing, int blockSize,
                        EPluginUiContext context);
  TRefOpcodes* CreateOpcodes(TPluginRef const& ref, TVstShell* shell, bool* failed, EPluginUiContext context);
  void ReleaseOpcodes(TRefOpcodes* r);
  // The editor object of an element from the registry's editor factory (for VST kinds the editor
  // factory of the kind, SetPluginEditorFactory), attached as the element's
  // observer and opened in the chain window (or a window of its own); null when none can be made, in
  // which case the Master Section's chain window shows no editor for the slot.
  TPluginUi* CreatePluginUi(TPluginChainWindow* window, TPluginRef const& ref, TPlugin* element,
                            TRefOpcodes* block, EPluginUiContext context, int windowKind, int slot);

  void RegisterBuiltInPlugins(TPluginRef const& ref, QString const& vendor, QString const& category,
                              FnCreateElement element, FnCreateEditor editor, FnCreateOpcodes opcodes,
                              QString const& group);
  // The factories come from the plug-in hosting layer; without them the plug-in makes no element.
  void RegisterVstPlugin(TPluginRef const& ref, QString const& modulePath, QString const& vendor,
                         QString const& category, QString const& group, bool shellMember, bool isNew,
                         FnCreateModuleElement element = {}, FnCreateModuleOpcodes opcodes = {});
  bool FindRegistered(TPluginRef const& ref, TPluginInfo* out);
  bool FindRegistered(QByteArray const& key, TPluginInfo* out);
  // A copy of every registered entry, in no particular order.
  QList<TPluginInfo> RegisteredPlugins();
  // The registered reference of a key, or the empty reference.
  TPluginRef RefOfKey(QByteArray const& key);
  // TPluginRegistry::ResolveStoredRef under the registry's lock.
  TPluginRef ResolveStoredRef(QByteArray const& key, QString const& name, int kind, QByteArray const& id);
  // TPluginRegistry::GetPluginDisplayName under the registry's lock.
  QString GetPluginDisplayName(TPluginRef const& ref);

  void RegisterQueue(TAudioQueue* queue);
  TAudioQueue* FindQueue(TThreadUniqueId const& id);
  bool IsQueueAlive(TThreadUniqueId const& id);
  bool HasQueueFailed(TThreadUniqueId const& id);
  // 1 start, 2 kill, 3 replace the output file; 0 when nothing was done.
  int SendQueueCommand(TThreadUniqueId const& id, int command, TAudioQueueContext* context, int value,
                       bool noWait);
  // Until the queue has left the map, at most 3000 ms.
  void WaitAudioQueueAlmostKilled(TThreadUniqueId const& id);
  TThreadUniqueId CreateBackgroundQueue(TThreadUniqueId* out, TAbstractThreadController* holder,
                                        int launchFlag, std::vector<TQueueEntry> const& entries,
                                        int queueKind, EAbstractThreadPriority priority, int blockSize,
                                        TSeriesContext const* series, int seriesIndex);
  TThreadUniqueId InitMasterSection(TThreadUniqueId* out, TPlaybackQueueOwner* section,
                                    std::vector<TQueueEntry> const& entries, int blockSize, int a, int b);
  // Kills the playback queue and waits at most 3000 ms for it to leave the map; a queue that did
  // not leave keeps its Master Section (false).
  bool ReleaseMasterSection();
  // Takes every queue out of the map and kills it without waiting; StopThread deletes them.
  void KillAllQueues();
  // Deletes the killed queues whose threads have ended; the number still running.
  int DeleteEndedKilledQueues();
  // The first killed queue that still runs, for a wait on its end; null when none runs. Only the
  // thread that deletes the killed queues (the quit's) may use it until its next call here.
  QThread* FirstRunningKilledQueue();
  // Waits at most the time for the first killed queue that still runs to end, serving no events.
  void WaitForKilledQueueEnd(int milliseconds);
  // Gives up the killed queues that still run: deleting them would wait for their threads, so they
  // are never deleted and end with the process. The number given up.
  int AbandonKilledQueues();

  int GetPlaybackQueueId() const { return playbackQueueId.load(); }
  // The Master Section while the engine holds it, else null.
  TPlaybackQueueOwner* GetPlaybackQueueOwner() const { return masterSection.load(); }

protected:
  void customEvent(QEvent* event) override;

private:
  void DeleteKilledQueues();

  struct TLock
  {
    explicit TLock(TCriticalSection& s) : section(s, 1) {}
    TScopedRelaxedCriticalSection section;
  };

  std::atomic<TPlaybackQueueOwner*> masterSection{nullptr};
  std::atomic<int> playbackQueueId{0};
  TCriticalSection criticalSection;
  TThreadEvent startedEvent{false};
  std::map<int, TAudioQueue*> queues;
  // Killed at quit and out of the map: nobody serves their end any more, so StopThread deletes them.
  std::vector<TAudioQueue*> killedQueues;
  // Counts the queues that left the map on their end event, so that a wait for one wakes at once.
  std::mutex leftMutex;
  std::condition_variable queueLeft;
  uint64_t leftCount = 0;
  // The registry has its own short lock: queue threads create elements while the launcher holds
  // the queue map's section.
  std::mutex registryMutex;
  TPluginRegistry registry;
  std::atomic<bool> started{false};
  std::atomic<bool> threadStarted{false};
};

// The engine, from the loading of the global objects to their saving.
extern TAudioEngine* g_audioEngine;

// The event a queue posts to its owner: the queue id and 0.
class TArgEvent : public QEvent
{
public:
  TArgEvent(int type, int64_t first, int64_t second = 0)
      : QEvent(static_cast<QEvent::Type>(type)), value1(first), value2(second)
  {
  }
  int64_t value1;
  int64_t value2;
};
