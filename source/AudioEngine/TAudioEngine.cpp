/*
 * Runs the engine thread, whose event loop ends, stops and rearranges audio queues on request, and
 * gives out elements, parameter blocks and editors from a plug-in registry. Start launches the
 * thread and registers the built-in elements; until then queue creation and commands are refused.
 * Live queues are found by id in a map, and an ended queue leaves it in customEvent. KillAllQueues
 * moves what remains to a list of killed queues, which StopThread or the polling methods delete
 * later. criticalSection guards both collections, registryMutex the registry, and leftMutex the
 * counter that wakes ReleaseMasterSection.
 */
#include "source/AudioEngine/TAudioEngine.h"

#include "core/files/TAutoSetting.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/Trace.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "source/AudioEngine/AudioQueueStatus.h"
#include "source/AudioEngine/TMasterVolume.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/AudioEngine/TSilencePlugin.h"
#include "source/AudioEngine/TXFadePlugin.h"
#include "source/PlugIns/PluginErrors.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/documents/base/CustomEventTypes.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <thread>

// Set by LoadEngine and cleared by SaveEngine, which deletes the engine; code that runs late in
// the process has to expect null here.
TAudioEngine* g_audioEngine = nullptr;

namespace
{
// Named in the trace line of a VST element whose construction throws (with the line 133).
[[maybe_unused]] constexpr char kSourceName[] = "source/AudioEngine/ae_Global";
// One limit for three waits: killed queues at shutdown, the playback queue's release and a single
// killed queue. Two trace messages spell out the 3000, so a change here has to reach their text
// too.
constexpr unsigned kKillWaitMs = 3000;

void SleepMs(int ms)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// True for kinds 5 and 7 alone: setting bit 1 turns 5 (binary 101) into 7 and leaves 7 as it is,
// while 4 becomes 6 and fails.
bool IsVstKind(int kind)
{
  return (kind | 2) == 7;
}

void* LoadEngine(void*)
{
  // A second load keeps the engine that exists, because its thread and queues may already be in
  // use.
  if (!g_audioEngine)
    g_audioEngine = new TAudioEngine();
  return g_audioEngine;
}

// The application object's end comes before the process's globals: the engine thread must not
// outlive it.
void StopEngineAtExit()
{
  // Stops the thread but leaves the object to SaveEngine. The engine may have been deleted
  // already, hence the null test.
  if (g_audioEngine)
    g_audioEngine->StopThread();
}

void SaveEngine(void*)
{
  // The global is cleared before the delete, so code reached from the destructor finds null and
  // not a half-destroyed engine.
  TAudioEngine* engine = g_audioEngine;
  g_audioEngine = nullptr;
  delete engine;
}

TAutoSetting s_engineSetting("AAudioEngineGlobal", &LoadEngine, &SaveEngine, nullptr);

} // namespace

TAudioEngine::TAudioEngine() : TThread("TAudioEngine")
{
  setObjectName(QStringLiteral("TAudioEngine"));
}

TAudioEngine::~TAudioEngine()
{
  // A QThread must not be destroyed while it runs, so this waits for the thread without limit and
  // then up to three seconds for the killed queues.
  StopThread();
}

void TAudioEngine::StopThread()
{
  // The engine thread cannot wait for its own end. Called there, this only asks the event loop to
  // finish and leaves the queues to a later call from another thread.
  if (QThread::currentThread() == this)
  {
    quit();
    return;
  }
  if (isRunning())
  {
    Quit();
    WaitForEnd(ULONG_MAX);
  }
  // With the thread gone nobody serves the queues' end events any more.
  std::vector<TAudioQueue*> ended;
  {
    TLock lock(criticalSection);
    for (auto it = queues.begin(); it != queues.end();)
    {
      // Queues still running stay in the map, and so does one whose launch is waiting, since its
      // creator deletes it.
      if (it->second->IsFinished() && !it->second->IsLaunchWaiting())
      {
        ended.push_back(it->second);
        it = queues.erase(it);
      }
      else
      {
        ++it;
      }
    }
  }
  // The queues were taken out of the map under the lock and are deleted after it is released, so a
  // slow destructor does not hold up other users of criticalSection.
  for (TAudioQueue* queue : ended)
    delete queue;
  DeleteKilledQueues();
}

// Deletes the killed queues that end within one deadline shared by all of them, and puts the
// others back on the list. If the first queue takes 2000 ms to end, the second has about 1000 ms
// left, not another 3000.
void TAudioEngine::DeleteKilledQueues()
{
  std::vector<TAudioQueue*> killed;
  {
    TLock lock(criticalSection);
    killed.swap(killedQueues);
  }
  if (killed.empty())
    return;
  // A queue whose thread does not end in time stays alive: deleting it would wait for it without bound.
  // The thread's wait may end a little early by its coarse clock, so the deadline is looked at again.
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kKillWaitMs);
  std::vector<TAudioQueue*> running;
  for (TAudioQueue* queue : killed)
  {
    bool ended = false;
    for (;;)
    {
      // Rounding up keeps a remainder of 0.4 ms a wait of 1 ms; rounded down it would be 0 and
      // count as expired. Past the deadline the wait is 0, so each remaining queue still gets one
      // look and is deleted if it has ended.
      auto const left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      ended = queue->WaitForEnd(left.count() > 0 ? static_cast<unsigned long>(left.count()) : 0);
      if (ended || left.count() <= 0)
        break;
    }
    if (ended)
      delete queue;
    else
      running.push_back(queue);
  }
  if (running.empty())
    return;
  TraceFormatted(EMsgError,
                 "Warning: TAudioEngine::StopThread: %d killed audio queue(s) did not end within 3000 ms",
                 int(running.size()));
  TLock lock(criticalSection);
  // Appended, not assigned: KillAllQueues may have added queues while the list was swapped out.
  killedQueues.insert(killedQueues.end(), running.begin(), running.end());
}

void TAudioEngine::Start()
{
  if (started.load())
    return;
  // The exchange lets one caller launch the thread; another that arrives meanwhile goes straight
  // to the wait below.
  if (!threadStarted.exchange(true))
  {
    // The static's initialiser runs once per process, so the exit routine is not added again by
    // another Start.
    static bool const stopAtExit = []
    {
      qAddPostRoutine(&StopEngineAtExit);
      return true;
    }();
    (void)stopAtExit;
    // A QThread object belongs to the thread that created it. Moving it into itself makes
    // customEvent run in MainLoop's event loop; without this, queue end events would be handled on
    // the creating thread. It has to be called from the thread the object currently belongs to.
    moveToThread(this);
    SetupAndRun(QThread::NormalPriority);
  }
  startedEvent.WaitForIt(ULONG_MAX);
  started.store(true);
  RegisterBuiltInPlugins(
      MasterVolumePluginRef(), QStringLiteral("Tolvarine"), QString(),
      [](CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
      { return CreateMasterVolumeElement(callback, userData, block); },
      [](TRefOpcodes* block, TPluginRef const&) { return CreateMasterVolumeEditor(block); },
      [] { return CreateMasterVolumeOpcodes(); },
      QCoreApplication::translate("AudioEngine", "Master Section built-in"));
  RegisterBuiltInPlugins(
      SilencePluginRef(), QStringLiteral("Tolvarine"), QString(),
      [](CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
      { return TSilencePlugin::Create(callback, userData, block); },
      [](TRefOpcodes* block, TPluginRef const& ref) { return TSilencePlugin::CreateUi(ref, block); },
      [] { return TSilenceOpcodes::Create(); }, QStringLiteral("Special"));
  // Only render jobs build it, with their own block; it has neither a block nor an editor.
  RegisterBuiltInPlugins(
      XFadePluginRef(), QStringLiteral("Tolvarine"), QString(),
      [](CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
      { return CreateXFadePlugin(callback, userData, block); },
      nullptr, nullptr, QString());
}

int TAudioEngine::MainLoop()
{
  // Signalled before the loop is entered. Events posted in between are not lost, as Qt keeps them
  // until exec delivers them.
  startedEvent.SetTrue();
  exec();
  return 1;
}

void TAudioEngine::Quit()
{
  // SendQueueCommand and CreateBackgroundQueue test the started flag under this same lock, so once
  // it is cleared here no command or launch can slip through. The call does not wait for the
  // thread; StopThread does.
  TLock lock(criticalSection);
  quit();
  started.store(false);
}

// --- Elements --------------------------------------------------------------------------------------

TPluginRef TAudioEngine::RefOfKey(QByteArray const& key)
{
  TPluginInfo info;
  std::lock_guard<std::mutex> lock(registryMutex);
  // An unknown key gives an empty reference, not an error.
  return registry.Find(key, &info) ? info.ref : TPluginRef();
}

TPluginRef TAudioEngine::ResolveStoredRef(QByteArray const& key, QString const& name, int kind,
                                          QByteArray const& id)
{
  std::lock_guard<std::mutex> lock(registryMutex);
  return registry.ResolveStoredRef(key, name, kind, id);
}

QString TAudioEngine::GetPluginDisplayName(TPluginRef const& ref)
{
  std::lock_guard<std::mutex> lock(registryMutex);
  return registry.GetPluginDisplayName(ref);
}

// Returns the entries by value, so the caller can walk them without holding registryMutex.
QList<TPluginInfo> TAudioEngine::RegisteredPlugins()
{
  std::lock_guard<std::mutex> lock(registryMutex);
  return registry.Entries();
}

bool TAudioEngine::FindRegistered(TPluginRef const& ref, TPluginInfo* out)
{
  std::lock_guard<std::mutex> lock(registryMutex);
  return registry.Find(ref.GetKey(), out);
}

bool TAudioEngine::FindRegistered(QByteArray const& key, TPluginInfo* out)
{
  std::lock_guard<std::mutex> lock(registryMutex);
  return registry.Find(key, out);
}

// Makes a module plug-in or a built-in element, depending on the registry entry and the kind. The
// entry is fetched into a local first, so the factory runs without registryMutex and may itself
// use the registry. Null means unknown, no suitable factory or a factory that threw.
TPlugin* TAudioEngine::CreatePlugIn(TPluginRef const& ref, TVstShell* shell, CBQueueDispatcher callback,
                                    void* userData, TRefOpcodes const* params, int channelProcessing,
                                    int blockSize, EPluginUiContext context)
{
  TPluginInfo info;
  bool const found = FindRegistered(ref, &info);
  bool const hasPath = found && !info.modulePath.isEmpty();
  // Either sign of a module leads here, a path or a VST kind, but both are needed to go on. A VST
  // reference that was not scanned therefore ends in null and does not fall through to the
  // built-in factories.
  if (hasPath || IsVstKind(ref.GetKind()))
  {
    // Only a scanned module with the hosting layer's factory makes a plug-in element.
    if (!hasPath || !IsVstKind(ref.GetKind()) || !info.createModuleElement)
      return nullptr;
    try
    {
      return info.createModuleElement(ref, info.modulePath, shell, callback, userData, params,
                                      channelProcessing, blockSize, context);
    }
    catch (...)
    {
      if (g_diagVst)
        Trace(EMsgError, "%s (line %d) %s", "source/AudioEngine/ae_Global", 133,
              "TPlugin *TAudioEngine::CreatePlugIn(const TPluginRef &, TVstShell *, CBQueueDispatcher, void "
              "*, const TRefOpcodes *, EChannelProcessing, int, EPluginUiContext)");
      // Reported whether or not diagnostics are on; the trace above depends on g_diagVst. A
      // built-in factory that throws further down gives null without a report.
      TAudioQueue::ReportAudioEngineError(nullptr, ref.GetName(), 1017, 0, 0);
      return nullptr;
    }
  }
  if (!found || info.ref.IsEmpty() || !info.createElement)
    return nullptr;
  try
  {
    return info.createElement(callback, userData, const_cast<TRefOpcodes*>(params));
  }
  catch (...)
  {
    return nullptr;
  }
}

// Makes the parameter block for a reference. Null has two meanings, told apart by the failed flag:
// the block could not be made, or this kind does without one. The caller may pass null for the
// flag.
TRefOpcodes* TAudioEngine::CreateOpcodes(TPluginRef const& ref, TVstShell* shell, bool* failed,
                                         EPluginUiContext context)
{
  // Held while the factory runs, so making and releasing blocks do not overlap. FindRegistered
  // takes registryMutex inside it; code that needs both must keep this order or risk a deadlock.
  TLock lock(criticalSection);
  if (failed)
    *failed = false;
  TPluginInfo info;
  bool const found = FindRegistered(ref, &info);
  int const kind = ref.GetKind();
  bool const hasFactory = found && !info.ref.IsEmpty() && info.createOpcodes;
  if (IsVstKind(kind) || (found && !info.modulePath.isEmpty()))
  {
    // A plug-in that cannot be opened (or a module without the hosting layer's factory) has no block.
    TRefOpcodes* made = nullptr;
    if (found && IsVstKind(kind) && !info.modulePath.isEmpty() && info.createModuleOpcodes)
    {
      try
      {
        made = info.createModuleOpcodes(ref, info.modulePath, shell, context);
      }
      catch (...)
      {
        made = nullptr;
      }
    }
    if (!made && failed)
      *failed = true;
    return made;
  }
  if (!hasFactory)
  {
    // Kinds 1, 6, 9 and 10 may lack a block. Without a factory, kind 6 returns null with the flag
    // still false, whereas kind 3 returns null with it set to true.
    if (kind != 1 && kind != 6 && kind != 9 && kind != 10 && failed)
      *failed = true;
    return nullptr;
  }
  try
  {
    return info.createOpcodes();
  }
  catch (...)
  {
    if (failed)
      *failed = true;
    return nullptr;
  }
}

// Makes an editor, links it to the element and opens it in a window, or returns null. Without an
// element the editor works on the given block alone.
TPluginUi* TAudioEngine::CreatePluginUi(TPluginChainWindow* window, TPluginRef const& ref, TPlugin* element,
                                        TRefOpcodes* block, EPluginUiContext context, int windowKind,
                                        int slot)
{
  TPluginInfo info;
  bool const found = FindRegistered(ref, &info);
  // The Master Section's editors share the chain window in that arrangement: made when missing.
  if (context == 1 && !window && GetPluginUiSelection() == EPluginUiSelectionChain)
    window = GetSharedChainWindow(true);
  // VST editors come from the plug-in hosting's user interface; built-in ones from the registry.
  bool const vst = IsVstKind(ref.GetKind());
  FnPluginEditorFactory const vstFactory = vst ? GetPluginEditorFactory(ref.GetKind()) : nullptr;
  bool const canMake =
      found && (vst ? vstFactory != nullptr : info.createEditor && info.modulePath.isEmpty());
  // A live element's own block wins over the one passed in, so the editor changes the values the
  // element uses.
  TRefOpcodes* const params = element ? element->params : block;
  // A factory that throws makes no editor.
  auto const make = [&](FnPluginEditorFactory factory) -> TPluginUi*
  {
    try
    {
      return factory ? factory(ref, params, context) : info.createEditor(params, ref);
    }
    catch (...)
    {
      return nullptr;
    }
  };
  TPluginWindowParams request;
  request.context = context;
  request.windowKind = windowKind;
  request.ref = ref;
  request.slot = slot;
  // The editor made the element's observer and opened in its window; deleted when it cannot open (its
  // destructor gives the observer place back).
  auto const open = [&](TPluginUi* made) -> TPluginUi*
  {
    if (!made)
      return nullptr;
    if (element)
    {
      // The link is made before the window opens, so the editor already has its element while it
      // is being opened.
      made->SetElement(element);
      element->Dispatch(EOpSetObserver, made);
    }
    if (TPluginUi::OpenInWindow(element, made, window, request, false))
      return made;
    delete made;
    return nullptr;
  };
  TPluginUi* editor = nullptr;
  if (canMake)
  {
    TPluginUi* const made = make(vst ? vstFactory : nullptr);
    // Read before the open step, which deletes the editor on failure. It is false when the factory
    // made nothing, so the host-drawn fallback follows only a plug-in view that was made and could
    // not open.
    bool const ownVstView = vst && made && !made->IsHostDrawn();
    editor = open(made);
    // A VST plug-in whose own editor cannot open shows host-drawn rows instead.
    if (!editor && ownVstView)
      if (FnPluginEditorFactory const hostDrawn = GetPluginEditorFactory(HostDrawnEditorKind(ref.GetKind())))
        editor = open(make(hostDrawn));
  }
  // The window may be the shared one fetched above. Its slot is told that there is no editor, so
  // it does not stay undecided.
  if (!editor && context == 1 && window && GetPluginUiSelection() == EPluginUiSelectionChain)
    window->ShowNoEditor(slot);
  return editor;
}

void TAudioEngine::ReleaseOpcodes(TRefOpcodes* r)
{
  if (!r)
    return;
  // The same lock as in CreateOpcodes. A null reference, or one without a block, is accepted and
  // does nothing.
  TLock lock(criticalSection);
  if (r->opcodes)
    r->opcodes->Release();
}

void TAudioEngine::RegisterBuiltInPlugins(TPluginRef const& ref, QString const& vendor,
                                          QString const& category, FnCreateElement element,
                                          FnCreateEditor editor, FnCreateOpcodes opcodes,
                                          QString const& group)
{
  std::lock_guard<std::mutex> lock(registryMutex);
  registry.RegisterBuiltIn(ref, vendor, category, std::move(element), std::move(editor), std::move(opcodes),
                           group);
}

void TAudioEngine::RegisterVstPlugin(TPluginRef const& ref, QString const& modulePath, QString const& vendor,
                                     QString const& category, QString const& group, bool shellMember,
                                     bool isNew, FnCreateModuleElement element, FnCreateModuleOpcodes opcodes)
{
  std::lock_guard<std::mutex> lock(registryMutex);
  registry.RegisterModulePlugin(ref, modulePath, vendor, category, group, shellMember, isNew,
                                std::move(element), std::move(opcodes));
}

// --- Queues ----------------------------------------------------------------------------------------

void TAudioEngine::RegisterQueue(TAudioQueue* queue)
{
  if (!queue)
    return;
  TLock lock(criticalSection);
  // A second registration under the same id replaces the pointer and does not delete the earlier
  // queue.
  queues[int(queue->GetUniqueId())] = queue;
}

// The lock covers the lookup alone. A caller that must keep the queue from being deleted while
// using it holds criticalSection itself, as SendQueueCommand does.
TAudioQueue* TAudioEngine::FindQueue(TThreadUniqueId const& id)
{
  TLock lock(criticalSection);
  auto it = queues.find(int(id));
  return it == queues.end() ? nullptr : it->second;
}

bool TAudioEngine::IsQueueAlive(TThreadUniqueId const& id)
{
  return FindQueue(id) != nullptr;
}

// While the engine runs, an id missing from the map counts as failed, so a queue that has ended
// and been removed also answers true. With the engine stopped the answer is false for every id.
bool TAudioEngine::HasQueueFailed(TThreadUniqueId const& id)
{
  if (!started.load())
    return false;
  TLock lock(criticalSection);
  auto it = queues.find(int(id));
  return it == queues.end() || it->second->GetLastError() != 0;
}

// Passes a command to a queue: 1 starts, 2 kills, 3 replaces the output. Returns 0 when the engine
// is stopped, the id is unknown or the kill is aimed at the playback queue, and otherwise 1,
// except that a start of another queue returns that queue's own answer.
int TAudioEngine::SendQueueCommand(TThreadUniqueId const& id, int commandCode, TAudioQueueContext* context,
                                   int value, bool noWait)
{
  int result = 0;
  bool wait = false;
  {
    TLock lock(criticalSection);
    auto it = queues.find(int(id));
    if (!started.load() || it == queues.end())
      return 0;
    TAudioQueue* queue = it->second;
    result = 1;
    bool const isPlayback = int(id) == playbackQueueId.load();
    switch (commandCode)
    {
    case 3:
      queue->CommandToAudioQueue(TAudioQueue::ECommandReplaceOutput, context, value);
      break;
    case 2:
      // The playback queue uses the Master Section's elements, so its end goes through
      // ReleaseMasterSection and not through this command.
      if (isPlayback)
        return 0;
      queue->CommandToAudioQueue(TAudioQueue::ECommandKill, nullptr);
      wait = !noWait;
      break;
    case 1:
      if (isPlayback)
        queue->CommandToAudioQueue(TAudioQueue::ECommandStart, context, value);
      else
        result = queue->CommandToAudioQueue(TAudioQueue::ECommandStart, context, value);
      break;
    default:
      break;
    }
  }
  // The wait comes after the lock is released: customEvent needs criticalSection to take the queue
  // out of the map, and waiting with it held would run into the time limit.
  if (wait)
    WaitAudioQueueAlmostKilled(id);
  return result;
}

// Returns once the id has left the map or the limit has passed, without telling which. customEvent
// removes the id before it deletes the queue, so the destructor may still be running on return.
void TAudioEngine::WaitAudioQueueAlmostKilled(TThreadUniqueId const& id)
{
  uint64_t const begin = GetMacMilliseconds();
  while (IsQueueAlive(id))
  {
    if (GetMacMilliseconds() - begin > kKillWaitMs)
      break;
    // The main thread goes on delivering events, without user input, so that work posted to it is
    // not stuck behind this wait. Other threads just sleep between looks.
    if (IsMainThread())
      ProcessApplicationEvents("void TAudioEngine::WaitAudioQueueAlmostKilled(const TThreadUniqueId &)", 1,
                               QEventLoop::ExcludeUserInputEvents);
    else
      SleepMs(1);
  }
}

// Creates and launches a queue and returns its id, or an empty id on failure. The same value goes
// to the out argument, which is emptied first so that the early return leaves it defined.
TThreadUniqueId TAudioEngine::CreateBackgroundQueue(TThreadUniqueId* out, TAbstractThreadController* holder,
                                                    int launchFlag, std::vector<TQueueEntry> const& entries,
                                                    int queueKind, EAbstractThreadPriority priority,
                                                    int blockSize, TSeriesContext const* series,
                                                    int seriesIndex)
{
  TLock lock(criticalSection);
  TThreadUniqueId id;
  if (out)
    *out = id;
  if (!started.load())
    return id;
  TQueueDescription description;
  description.entries = entries;
  description.kind = queueKind;
  description.blockSize = blockSize;
  description.owner = this;
  auto* queue = new TAudioQueue(launchFlag, "Background Audio Queue", description, series, seriesIndex);
  if (holder)
    holder->ConnectToThread(queue);
  // Launched with the lock held since the started test, so Quit cannot clear the flag in between.
  bool const ok = queue->LaunchAudioQueue(static_cast<QThread::Priority>(LogicalToSystemPriority(priority)));
  if (ok && queue->IsLaunched())
  {
    id = queue->GetUniqueId();
  }
  else
  {
    // The launch may have registered the queue before it failed. The entry has to go before the
    // delete or the map would keep a dangling pointer; erasing an absent id does nothing.
    queues.erase(int(queue->GetUniqueId()));
    delete queue;
  }
  if (out)
    *out = id;
  return id;
}

// Starts playback through the section and remembers both it and its queue's id, by which
// SendQueueCommand recognises the playback queue. The section must come from new, as
// ReleaseMasterSection deletes it.
TThreadUniqueId TAudioEngine::InitMasterSection(TThreadUniqueId* out, TPlaybackQueueOwner* section,
                                                std::vector<TQueueEntry> const& entries, int blockSize, int a,
                                                int b)
{
  TQueueDescription description;
  description.entries = entries;
  description.kind = EQueueRealTime;
  description.blockSize = blockSize;
  description.owner = this;
  masterSection.store(section);
  TThreadUniqueId id;
  if (section)
    id = section->InitAudio(description, a, b);
  playbackQueueId.store(int(id));
  if (out)
    *out = id;
  return id;
}

// Kills the playback queue, waits for it to leave the map and then deletes the section. False
// means there was nothing to release, or the queue did not end in time; in the second case the
// section and id are kept, so a later call can try again.
bool TAudioEngine::ReleaseMasterSection()
{
  TPlaybackQueueOwner* section = masterSection.load();
  if (!section || !started.load())
    return false;
  int const id = playbackQueueId.load();
  {
    // Under the lock the queue cannot be deleted: the engine takes it out of the map first. After an
    // earlier release gave up it may be gone already.
    TLock lock(criticalSection);
    if (queues.find(id) != queues.end())
      section->KillPlaybackQueue();
  }
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kKillWaitMs);
  bool gone = false;
  while (true)
  {
    // The counter is read before the map. If the queue leaves between the map check and the wait,
    // the counter has moved, say from 4 to 5, and the wait returns at once; read afterwards, it
    // would already be 5 and the wake-up would be missed.
    uint64_t seen = 0;
    {
      std::lock_guard<std::mutex> lock(leftMutex);
      seen = leftCount;
    }
    {
      TLock lock(criticalSection);
      gone = queues.empty() || queues.find(id) == queues.end();
    }
    if (gone || std::chrono::steady_clock::now() >= deadline)
      break;
    // Woken by the next queue that leaves the map. No main-thread messages meanwhile: the Master
    // Section's would reach elements the ending queue is deleting.
    std::unique_lock<std::mutex> lock(leftMutex);
    queueLeft.wait_until(lock, deadline, [&] { return leftCount != seen; });
  }
  if (!gone)
  {
    // The queue still uses the Master Section's elements: leave both alive rather than hang the quit.
    Trace(EMsgError,
          "Warning: TAudioEngine::ReleaseMasterSection: the playback queue did not end within 3000 ms");
    return false;
  }
  // Both are cleared before the delete, so nobody can fetch the section from here while it is
  // being destroyed.
  masterSection.store(nullptr);
  playbackQueueId.store(0);
  section->ForgetPlaybackQueue();
  // The Master Section's destructor clears g_masterSection.
  delete section;
  return true;
}

// Releases the Master Section first, then kills the remaining queues and asks the thread to end. A
// playback queue that outlasted its release is still in the map and is killed here with the
// others.
void TAudioEngine::KillAllQueues()
{
  if (!started.load())
    return;
  if (masterSection.load())
    ReleaseMasterSection();
  std::vector<int> ids;
  {
    TLock lock(criticalSection);
    for (auto const& entry : queues)
      ids.push_back(entry.first);
  }
  for (int id : ids)
  {
    // Sleeps without the lock, so the engine thread can handle ends meanwhile; 20 queues cost at
    // least 200 ms. This is why each id is looked up again below: its queue may be gone.
    SleepMs(10);
    if (id == 0)
      continue;
    TAudioQueue* queue = nullptr;
    {
      TLock lock(criticalSection);
      auto it = queues.find(id);
      if (it != queues.end())
      {
        queue = it->second;
        // Out of the map first, so the queue's later end event finds no entry and does not delete
        // it. From here the killed list owns it.
        queues.erase(it);
        // A queue whose launch is still waiting is deleted by its creator.
        bool const keep = !queue->IsLaunchWaiting();
        queue->CommandToAudioQueue(TAudioQueue::ECommandKill, nullptr);
        if (keep)
          killedQueues.push_back(queue);
      }
    }
  }
  Quit();
}

// Deletes the killed queues that have already ended, without waiting, and returns how many remain.
// It is meant to be called repeatedly, with WaitForKilledQueueEnd between calls.
int TAudioEngine::DeleteEndedKilledQueues()
{
  std::vector<TAudioQueue*> killed;
  {
    TLock lock(criticalSection);
    killed.swap(killedQueues);
  }
  std::vector<TAudioQueue*> running;
  for (TAudioQueue* queue : killed)
  {
    if (queue->WaitForEnd(0))
      delete queue;
    else
      running.push_back(queue);
  }
  TLock lock(criticalSection);
  killedQueues.insert(killedQueues.end(), running.begin(), running.end());
  return int(killedQueues.size());
}

QThread* TAudioEngine::FirstRunningKilledQueue()
{
  TLock lock(criticalSection);
  for (TAudioQueue* queue : killedQueues)
    if (!queue->isFinished())
      return queue;
  return nullptr;
}

// Waits for the first running killed queue, not for all of them, and returns at once if there is
// none. A negative time counts as 0. The wait runs without criticalSection, so no other thread may
// delete the queue meanwhile.
void TAudioEngine::WaitForKilledQueueEnd(int milliseconds)
{
  if (QThread* const queue = FirstRunningKilledQueue())
    queue->wait(static_cast<unsigned long>(std::max(0, milliseconds)));
}

// Gives up the killed queues that still run and returns their number. With the list empty, a later
// StopThread neither waits for them nor deletes them.
int TAudioEngine::AbandonKilledQueues()
{
  // Reachable from here to the end of the process, so that nobody deletes them.
  static auto* abandoned = new std::vector<TAudioQueue*>();
  TLock lock(criticalSection);
  int const count = int(killedQueues.size());
  abandoned->insert(abandoned->end(), killedQueues.begin(), killedQueues.end());
  killedQueues.clear();
  return count;
}

// Runs on the engine thread, because Start moved the object there. Each event carries a queue id
// and not a pointer, so an event that arrives after its queue has gone finds nothing and is still
// accepted.
void TAudioEngine::customEvent(QEvent* event)
{
  int const type = int(event->type());
  if (type == EvKillAudioQueue())
  {
    int const id = int(static_cast<TArgEvent*>(event)->value1);
    OnAudioQueueStatus(&id, 4, QStringLiteral("Killed"));
    TAudioQueue* queue = nullptr;
    {
      TLock lock(criticalSection);
      auto it = queues.find(id);
      if (it != queues.end())
      {
        queue = it->second;
        queues.erase(it);
      }
      if (queue && queue->IsLaunchWaiting())
      {
        // The creator is still waiting for this launch and deletes the queue itself. Clearing the
        // pointer turns the delete below into a no-op; otherwise the queue would be deleted twice.
        queue->CancelLaunch();
        queue = nullptr;
      }
    }
    {
      std::lock_guard<std::mutex> lock(leftMutex);
      // Raised after the map entry is gone, the order ReleaseMasterSection relies on. It also
      // counts ids that were not found; a waiter then looks at the map once more and goes on
      // waiting.
      ++leftCount;
    }
    queueLeft.notify_all();
    // Deleted outside both locks, so a destructor that takes time blocks neither lookups nor
    // waiters.
    delete queue;
    event->accept();
    return;
  }
  if (type == EvStopAudioQueue())
  {
    TAudioQueue* queue = FindQueue(int(static_cast<TArgEvent*>(event)->value1));
    if (queue)
      queue->CommandToAudioQueue(TAudioQueue::ECommandStop, nullptr);
    event->accept();
    return;
  }
  if (type == EvRearrangeAudioQueue2())
  {
    TAudioQueue* queue = FindQueue(int(static_cast<TArgEvent*>(event)->value1));
    if (queue)
      queue->RearrangeQueue(nullptr, TPluginRef(), nullptr, nullptr, -1, 0);
    event->accept();
    return;
  }
  QObject::customEvent(event);
}
