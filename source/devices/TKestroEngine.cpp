/*
 * Runs the audio device library on a thread of its own: it loads the bundle, creates the device
 * manager, loads and unloads devices, applies the connection settings and starts or stops
 * streaming. The slots with a leading underscore do the work on that thread and share the manager
 * pointer and the list of loaded devices. _InitBasis has to succeed before the others have a
 * manager; _EnsureAudioDevice then enumerates the devices once and applies the settings, after
 * which _StartEngine can run. Messages from the library arrive in onMessage, which raises flags or
 * queues work to the main thread. The free functions at the end own the thread and forward calls
 * to the engine while there is one.
 */
#include "source/devices/TKestroEngine.h"

#include "core/files/FileNameDisplay.h"
#include "core/files/TFileName.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/ProcessMode.h"
#include "core/runtime/TTimer.h"
#include "core/runtime/TVector.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/KestroHostObjects.h"
#include "source/devices/KestroHostState.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/StreamingServices.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/devices/TKestroDevice.h"
#include "source/devices/TKestroStreamingEngine.h"
#include "source/devices/TProxyProcessor.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/documents/base/AudioConnectionState.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

using namespace Tolvarine;

// Calls to another thread carry these pointers as arguments, which Qt can do just for types it
// knows. The matching run-time names are registered in StartKestroEngineThread.
Q_DECLARE_OPAQUE_POINTER(TAudioStreamingConfig const*)
Q_DECLARE_METATYPE(TAudioStreamingConfig const*)
Q_DECLARE_METATYPE(TVector<TKestroDevice>*)

std::atomic<int> g_streamingConfigApplied{0};
// A second name for the same atomic, not a copy: a store through either name is seen through both.
std::atomic<int>& g_audioConnectionChanged = g_streamingConfigApplied;
// Raised when settings are about to be applied on a loaded library, before it is known whether a
// device can be opened. It does not mean success.
std::atomic<bool> g_audioDeviceConfigured{false};
// Raised by the first _EnsureAudioDevice and cleared when the engine thread is stopped. Until it
// is set, _ReleaseAudioDevice does nothing.
std::atomic<bool> g_audioDeviceEnsured{false};
// Lets _EnsureAudioDevice enumerate the devices a single time. Stopping the thread does not clear
// it, so a restarted engine goes on with the list already there.
std::atomic<bool> g_devicesEnumerated{false};
// Asks the next _GetKestroDevices to start from an empty list; that call also clears it.
std::atomic<bool> g_rebuildDeviceList{false};
// Receives the slots queued by the engine; the application object takes its place while this is
// null.
QObject* g_ioStreamingStopTarget = nullptr;
std::atomic<bool> g_deviceResetRequested{false};
// In milliseconds, spent by MainThreadBreathingAfterKestroInit in steps of 10.
int g_kestroInitLatency = 200;
TVarneloKestroThread* g_kestroCommandsThread = nullptr;

namespace
{
constexpr char kDeviceManagerName[] = "Device Manager";

// The commands thread publishes its engine here once built; the starter waits for it before it
// reaches the engine, so that it sees the engine whole. The thread wakes the starter as soon as it
// is built or ends: a sleep would hold up the start by a whole tick.
std::atomic<bool> s_engineBuilt{false};
std::mutex s_engineBuiltMutex;
std::condition_variable s_engineBuiltChanged;

void PublishEngineBuilt(bool built)
{
  {
    std::lock_guard<std::mutex> const lock(s_engineBuiltMutex);
    // Stored under the mutex, so a starter that has just tested the flag and is about to wait
    // cannot miss the wake-up. The release store pairs with the acquire load in
    // StartKestroEngineThread and makes g_kestroEngine, set just before, visible there.
    s_engineBuilt.store(built, built ? std::memory_order_release : std::memory_order_relaxed);
  }
  // Notified after the lock is given up, so the woken starter does not run straight into a held
  // mutex.
  s_engineBuiltChanged.notify_all();
}

QLoggingCategory const& Log()
{
  return LogAudioStreaming();
}
} // namespace

TKestroEngine* GetKestroEngine()
{
  // A null g_kestroEngine passes through the cast as null, so callers have to check the result.
  // The pointer is good just while the thread's loop runs.
  return dynamic_cast<TKestroEngine*>(g_kestroEngine);
}

// TKestroEngine

TKestroEngine::TKestroEngine()
{
  // Makes the engine carry out its own slots, so the thread it belongs to decides where they run.
  target = this;
}

TKestroEngine::~TKestroEngine()
{
  // The records go without unloading; the library is gone or goes with the process.
  m_loadedDevices.clear();
}

tresult TKestroEngine::queryInterface(TUID const iid, void** object)
{
  // The cast selects the receiver part of the object; a bare this would be the address of a class
  // that also has a QObject base. No reference is counted, as the engine is a local object of
  // MainLoop and is not freed by a release.
  if (FUnknown::iid.Equals(iid) || IMessageReceiver::iid.Equals(iid))
  {
    *object = static_cast<IMessageReceiver*>(this);
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

namespace
{
// A device preparation runs, or began within the last 7 s: a reset or an arrival then belongs to it.
bool PreparationRecentlyActive()
{
  uint32_t const start = g_lastPreparationStart.load();
  // A start of 0 means that no preparation has begun yet. The unsigned subtraction also holds when
  // the 32-bit counter wraps: begun at 4294967000 and now 704 gives 296 + 704 = 1000 ms.
  return g_streamingPreparations.load() != 0 || (start != 0 && GetMsCount32() - start <= 7000);
}

// The application's slot runs on the main thread, after this message.
void QueueToApplication(char const* slot)
{
  // Must not wait for the slot: the main thread may itself be blocked in a call to this engine,
  // and both would then wait for each other.
  CallSlotAsync(g_ioStreamingStopTarget ? g_ioStreamingStopTarget : QCoreApplication::instance(), slot, 0);
}

void StopAnyIoStreaming()
{
  QueueToApplication("_StopAnyIoStreaming");
}
} // namespace

// Chooses the action by the message's name; several messages are just logged. The result is 1 in
// every case, also for a null or unknown message.
int32 TKestroEngine::onMessage(IMessage2* message)
{
  if (!message)
    return 1;
  char const* const id = message->getMessageID();
  qCInfo(Log()) << "MESS from Kestro:" << (id ? id : "");
  int64 index = 0;
  // The index may be absent or refer to a record that is already gone, so it is checked against
  // the list before the name is looked up.
  if (g_diagAudioStreaming && message->getInt("deviceIndex", &index) == kResultOk)
    qCInfo(Log(), "for device index: %d (%s)", static_cast<int>(index),
           index >= 0 && index < m_loadedDevices.size()
               ? m_loadedDevices[static_cast<int>(index)].name.toUtf8().constData()
               : "");
  // Shared by the changes of sample rate and block size and by the device reset, after which the
  // proxy's port map must not be carried on.
  auto clearPortMap = []
  {
    if (g_proxyProcessor)
      g_proxyProcessor->ClearPortMap();
  };
  if (message->isMessage("kestroStopped"))
  {
    qCWarning(Log()) << "Message -> kMsgEmergencyStop";
    StopAnyIoStreaming();
  }
  else if (message->isMessage("resyncRequested"))
    qCInfo(Log()) << "Message -> kMsgResyncRequest";
  else if (message->isMessage("sampleRateChanged"))
  {
    qCInfo(Log()) << "Message -> kMsgSampleRateChanged";
    clearPortMap();
  }
  else if (message->isMessage("sampleRateChangeRejected"))
    qCInfo(Log()) << "Message -> kMsgSampleRateRejected";
  else if (message->isMessage("blockSizeChanged"))
  {
    Kestro::IDeviceManager* manager = m_deviceManager.load();
    qCInfo(Log()) << "Message -> New ASIO block size" << (manager ? manager->getBlockSize() : 0);
    clearPortMap();
  }
  else if (message->isMessage("latencyChanged"))
  {
    qCInfo(Log()) << "Message -> kMsgLatencyChanged";
    QueueToApplication("_LatencyChanged");
  }
  else if (message->isMessage("dropoutDetected"))
  {
    qCInfo(Log()) << "Message -> kMsgDropout";
    QueueToApplication("_DropOutDetected");
  }
  else if (message->isMessage("overloadDetected"))
    qCInfo(Log()) << "Message -> kMsgOverload";
  else if (message->isMessage("deviceWasReset"))
  {
    qCInfo(Log()) << "Message -> kMsgDeviceWasReset";
    clearPortMap();
    // Opening or configuring a device can itself cause a reset. Stopping then would break off the
    // very streaming that is being prepared.
    if (!PreparationRecentlyActive())
    {
      qCInfo(Log()) << "call_StopAnyIoStreaming afterkMsgDeviceWasReset";
      StopAnyIoStreaming();
    }
  }
  else if (message->isMessage("deviceWasRemoved"))
  {
    qCInfo(Log()) << "Message -> kMsgDeviceWasRemoved";
    // The device is gone: it is not asked to unload. Our reference is given back all the same (the
    // library keeps its own until it is unloaded), so the record does not leak the device object.
    for (TKestroLoadedDevice const& loaded : m_loadedDevices)
      loaded.device->release();
    m_loadedDevices.clear();
    // The next _GetKestroDevices then builds the list anew, without the device that went away.
    g_rebuildDeviceList.store(true);
    StopAnyIoStreaming();
    qCInfo(Log()) << "Num Loaded Devices:" << m_loadedDevices.size();
  }
  else if (message->isMessage("deviceRestartFailed"))
    qCInfo(Log()) << "Message -> kMsgDeviceRestartFailed";
  else if (message->isMessage("registeredDeviceArrived"))
  {
    qCInfo(Log()) << "Message -> kMsgRegisteredDeviceArrived";
    // An arrival caused by our own preparation is ignored, because a rebuild releases the audio
    // device. A removal, below, is taken without this test.
    if (!PreparationRecentlyActive())
      g_rebuildDeviceList.store(true);
  }
  else if (message->isMessage("registeredDeviceRemoved"))
  {
    qCInfo(Log()) << "Message -> kMsgRegisteredDeviceRemoved";
    g_rebuildDeviceList.store(true);
  }
  else if (message->isMessage("mmcssProAudioActivated"))
    qCInfo(Log()) << "Message -> kMsgMmcssProAudioActivated";
  return 1;
}

// Goes from bundle to factory to device manager. Each step is skipped when its result is already
// held, so a call that failed half-way can simply be repeated. Success means that a manager
// exists, not just that the library was loaded.
void TKestroEngine::_InitBasis(bool* ok)
{
  if (m_loaded)
  {
    *ok = true;
    return;
  }
  TFileName const folder =
      TFileName::CreateApplicationRelative(SystemLibraryRelPath("kestro.bundle").c_str());
  QByteArray const folder8 = folder.qString().toLocal8Bit();
  QByteArray const file8 = folder8 + "/kestro.so";
  if (!m_bundle)
  {
    // RTLD_NOW resolves every function at once, so an unresolved one shows up here as a failed
    // load and not later in the middle of a call. RTLD_LOCAL keeps the library's symbols from
    // being used to resolve those of libraries loaded later.
    m_bundle = dlopen(file8.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_bundle)
      qCWarning(Log()) << "The device library cannot be loaded:" << dlerror();
    else
    {
      auto entry = reinterpret_cast<KestroBundleEntryProc>(dlsym(m_bundle, "bundleEntry"));
      // A library whose entry is missing or refuses is closed again and the handle cleared, so the
      // next call starts with a fresh load.
      if (!entry || !entry(folder8.constData()))
      {
        dlclose(m_bundle);
        m_bundle = nullptr;
      }
      else
      {
        // The exit function may be missing; UnloadLibrary tests for it before the call.
        m_bundleExit = reinterpret_cast<KestroBundleExitProc>(dlsym(m_bundle, "bundleExit"));
        m_nullPump = reinterpret_cast<KestroNullPumpProc>(dlsym(m_bundle, "KestroNullPump"));
      }
    }
  }
  auto getFactory =
      m_bundle ? reinterpret_cast<KestroGetPluginFactoryProc>(dlsym(m_bundle, "GetPluginFactory")) : nullptr;
  if (!getFactory)
  {
    *ok = false;
    return;
  }
  if (!m_factory)
  {
    // The factory is held through the newer interface with a reference of its own, so the first
    // reference is given back here. The other one is released by UnloadLibrary.
    FUnknown* first = getFactory();
    m_factory = QueryInterface<IPluginFactory3>(first);
    if (first)
      first->release();
    if (!m_factory)
    {
      *ok = false;
      return;
    }
  }
  // Qt starts and stops a timer just from the thread its object belongs to, which holds here
  // because the slot runs on the engine's thread. The test avoids a second timer when an earlier
  // call failed after this point.
  if (idleTimerId == 0)
    idleTimerId = startTimer(100, Qt::CoarseTimer);
  // Given before any object is created, so the library knows its host when createInstance runs.
  m_factory->setHostContext(&GetHostApplicationW());
  GetComponentFactory().SetFactory(m_factory);

  PFactoryInfo factoryInfo{};
  m_factory->getFactoryInfo(&factoryInfo);
  // Looks through the classes for the device manager by name and ends as soon as one is stored. A
  // class that cannot be created is skipped and the search goes on.
  for (int32 i = 0; i < m_factory->countClasses() && !m_deviceManager.load(); ++i)
  {
    PClassInfo classInfo{};
    if (m_factory->getClassInfo(i, &classInfo) != kResultOk ||
        std::strncmp(classInfo.name, kDeviceManagerName, sizeof(classInfo.name)) != 0)
      continue;
    void* object = nullptr;
    tresult const status =
        m_factory->createInstance(classInfo.cid, Kestro::IDeviceManager::iid.data, &object);
    auto* manager = static_cast<Kestro::IDeviceManager*>(object);
    if (status != kResultOk || !manager)
    {
      qCWarning(Log()) << "Fail to create IDeviceManager";
      continue;
    }
    // Set before initialize, so that messages sent during the initialisation already have a
    // receiver.
    manager->setMessageReceiver(this);
    manager->setOption(32);
    manager->initialize(&GetHostClasses());
    manager->setProcessor(g_proxyProcessor);
    // Allows idle work again after an earlier UnloadLibrary has blocked it.
    idleBlocked.store(0);
    // Published once the manager is initialised and has its processor, so whoever finds the
    // pointer finds a manager ready for use.
    m_deviceManager.store(manager);
    m_loaded = true;
  }
  *ok = m_loaded;
}

void TKestroEngine::_Kill()
{
  if (m_loaded)
    UnloadLibrary();
  // Independent of m_loaded: _InitBasis starts the timer before it knows whether a manager can be
  // created, so the timer may run without a loaded engine.
  if (idleTimerId != 0)
  {
    killTimer(idleTimerId);
    idleTimerId = 0;
  }
}

// Takes everything down in the reverse order of _InitBasis: devices, manager, factory, exit
// function, library. Objects of the library run its code even in release, so dlclose has to come
// last.
void TKestroEngine::UnloadLibrary()
{
  RemoveAllDevices();
  if (Kestro::IDeviceManager* manager = m_deviceManager.load())
  {
    qCInfo(Log()) << "m_deviceManager->terminate...";
    manager->terminate();
    idleBlocked.store(1);
    qCInfo(Log()) << "m_deviceManager->terminate done";
    // Cleared before the release, so that a later load of the pointer gives null and not an object
    // that may already be destroyed.
    m_deviceManager.store(nullptr);
    manager->release();
  }
  // Waiting messages may be objects of the library, so they are dropped while its code is still
  // mapped.
  GetMessenger().DropMessages();
  // An idle handler left over at this point could be called after its code is gone; the diagnostic
  // log tells how many there are.
  if (g_diagAudioStreaming && GetPlatform2().CountIdleHandlers() > 0)
    qCWarning(Log(), "Idle handler leak! (%d)", GetPlatform2().CountIdleHandlers());
  // The component factory must let go of this pointer before our reference is released just below.
  GetComponentFactory().SetFactory(nullptr);
  if (m_factory)
    m_factory->release();
  m_factory = nullptr;
  if (m_bundleExit)
  {
    qCInfo(Log()) << "m_deviceManager->bundleExit...";
    m_bundleExit();
    qCInfo(Log()) << "m_deviceManager->bundleExit done";
  }
  m_bundleExit = nullptr;
  m_nullPump = nullptr;
  if (m_bundle)
  {
    qCInfo(Log()) << "CFBundleUnloadExecutable kestro...";
    if (dlclose(m_bundle) != 0)
      qCWarning(Log()) << "Unexpected error in _Kill!" << dlerror();
    qCInfo(Log()) << "CFBundleUnloadExecutable kestro done";
    m_bundle = nullptr;
  }
  m_loaded = false;
}

void TKestroEngine::_StartEngine(bool* ok)
{
  Kestro::IDeviceManager* manager = m_deviceManager.load();
  *ok = false;
  if (!manager)
    return;
  // Done before the test for a running manager, so even a start that finds the engine already
  // running makes the proxy begin with an empty port map.
  if (g_proxyProcessor)
    g_proxyProcessor->ClearPortMap();
  if (manager->isStarted())
  {
    *ok = true;
    return;
  }
  NotifyStreamingStart();
  tresult const result = manager->start();
  qCInfo(Log(), "m_deviceManager->start() %d", result == kResultOk);
  if (manager->isStarted())
    qCInfo(Log()) << "Kestro is now STARTED";
  // The manager's own result decides, even though isStarted was logged above.
  if (result != kResultOk)
    return;
  // Raised after start has succeeded; callbacks that arrive while it is still running therefore do
  // not stream yet.
  startedWord.exchange(1);
  *ok = true;
}

bool TKestroEngine::StopEngineEx(bool removeDevices)
{
  TScopedLoggingInfo const log(Log(), "StopEngineEx");
  if (removeDevices)
    qCInfo(Log()) << "Remove Devices";
  Kestro::IDeviceManager* manager = m_deviceManager.load();
  if (manager && manager->isStarted())
  {
    // Taken back before stop is called, so a callback that comes in during the stop no longer
    // streams.
    startedWord.exchange(0);
    tresult const result = manager->stop(1);
    qCInfo(Log(), "m_deviceManager->stop() -> %d", result == kResultOk);
  }
  // Covers the cases without a manager or with one that had stopped by itself, where the branch
  // above was not entered.
  startedWord.exchange(0);
  // Follows the stop because devices are unloaded just while nothing is running.
  if (removeDevices)
    RemoveAllDevices();
  return true;
}

void TKestroEngine::_StopEngine(bool* ok)
{
  *ok = StopEngineEx(false);
}

void TKestroEngine::_ResetAudioDevice(bool* ok)
{
  qCInfo(Log()) << "Resetting device";
  // Removing the devices is what makes this a reset: the call below then finds no loaded match and
  // opens the configured device afresh instead of keeping it.
  StopEngineEx(true);
  QThread::msleep(100);
  *ok = _SetAudioStreamingConfig(nullptr);
}

void TKestroEngine::_RestartAudioDevice(bool* ok)
{
  qCInfo(Log()) << "Restarting device";
  // The records and device pointers stay as they are, unlike in _ResetAudioDevice. The results of
  // the restarts are not looked at, and ok is true even when there is nothing to restart.
  if (Kestro::IDeviceManager* manager = m_deviceManager.load())
    for (TKestroLoadedDevice const& loaded : m_loadedDevices)
      manager->restartDevice(loaded.device);
  *ok = true;
}

void TKestroEngine::_IsStarted(bool* started)
{
  // Asks the manager and not startedWord, so it also notices a manager that stopped without
  // StopEngineEx.
  Kestro::IDeviceManager* manager = m_deviceManager.load();
  *started = manager && manager->isStarted();
}

void TKestroEngine::_HasReadyDevice(bool* ready)
{
  *ready = !m_loadedDevices.isEmpty();
}

void TKestroEngine::_CanSampleRate(int rate, bool* can)
{
  Kestro::IDeviceManager* manager = m_deviceManager.load();
  *can = manager && manager->isSampleRateSupported(rate);
  if (manager)
    qCInfo(Log(), "m_deviceManager->isSampleRateSupported %d -> %d", rate, *can);
}

void TKestroEngine::_SetSampleRate2(int rate, bool* ok)
{
  Kestro::IDeviceManager* manager = m_deviceManager.load();
  *ok = false;
  if (!manager)
    return;
  qCInfo(Log(), "will call m_deviceManager->setSampleRate %d", rate);
  *ok = manager->setSampleRate(rate) == kResultOk;
  qCInfo(Log(), "result -> %d", *ok);
}

void TKestroEngine::_GetSampleRate2(int* rate)
{
  // Without a manager the caller's value stays untouched, so it has to hold the default before the
  // call. _GetProcessBlockSize works the same way.
  if (Kestro::IDeviceManager* manager = m_deviceManager.load())
  {
    *rate = static_cast<int>(manager->getSampleRate());
    qCInfo(Log(), "m_deviceManager->getSampleRate %d", *rate);
  }
}

void TKestroEngine::_GetProcessBlockSize(int* frames)
{
  if (Kestro::IDeviceManager* manager = m_deviceManager.load())
  {
    *frames = manager->getBlockSize();
    qCInfo(Log(), "m_deviceManager->getBlockSize %d", *frames);
    if (*frames == 0)
      *frames = 512;
  }
}

void TKestroEngine::_OpenControlPanel(int loadedDevice)
{
  RunOpenControlPanel(loadedDevice);
}

void TKestroEngine::RunOpenControlPanel(int loadedDevice)
{
  // The number is a position in the list of loaded devices, not in the list of known devices.
  if (loadedDevice < 0 || loadedDevice >= m_loadedDevices.size())
  {
    qCWarning(Log()) << "OpenControlPanel with invalid device.";
    return;
  }
  // An exception thrown by the driver's panel ends here as a log line instead of passing through
  // the caller.
  try
  {
    m_loadedDevices[loadedDevice].device->openControlPanel();
    qCInfo(Log()) << "m_device->openControlPanel";
  }
  catch (...)
  {
    qCWarning(Log()) << "Crash in openControlPanel";
  }
}

void TKestroEngine::_CanTimeCode(int device, bool* ok)
{
  *ok = false;
  if (device >= 0 && device < m_loadedDevices.size())
  {
    *ok = m_loadedDevices[device].device->getTimeCodeProvider() != nullptr;
    qCInfo(Log(), "m_device->getTimeCodeProvider %d", *ok);
  }
}

void TKestroEngine::_EnableTimeCodeRead(int device, bool state, bool* ok)
{
  *ok = false;
  if (device >= 0 && device < m_loadedDevices.size())
  {
    // Passing null takes the interpreter away again. That happens for state false, and also for
    // state true while there is no proxy processor to supply one.
    if (Kestro::ITimeCodeProvider* provider = m_loadedDevices[device].device->getTimeCodeProvider())
      *ok = provider->setTimeCodeInterpreter(state && g_proxyProcessor
                                                 ? &g_proxyProcessor->GetTimeCodeInterpreter()
                                                 : nullptr) == kResultOk;
    else
      qCInfo(Log()) << "NO timeCodeProvider";
  }
  qCInfo(Log(), "TKestroEngine::EnableTimeCodeRead %d %d -> %d", device, state, *ok);
}

bool TKestroEngine::_SetAudioStreamingConfig(TAudioStreamingConfig const* config)
{
  TScopedLoggingInfo const log(Log(), "_SetAudioStreamingConfig");
  if (!m_loaded)
    return false;
  // Null stands for the current settings. They may be null as well, and then the part that picks a
  // device is skipped.
  if (!config)
    config = g_audioStreamingConfig;
  g_audioDeviceConfigured.store(true);
  TKestroStreamingEngine* streaming = GetStreamingEngine(&OnStreamingNotify);
  if (g_proxyProcessor)
    g_proxyProcessor->SetBufferStreamer(streaming);
  // Without connection settings the loaded device streams as it is.
  if (config)
  {
    Kestro::IDevice* device = nullptr;
    bool activate = true;
    // The output device id alone selects the device; the input, monitor and external ports are all
    // switched on this same device.
    for (TKestroLoadedDevice const& loaded : m_loadedDevices)
      if (loaded.identifier == config->outputDeviceId)
        device = loaded.device;
    if (device)
    {
      // Mode 1 compares without storing. When the maps are the same, the port activation is
      // skipped and the running device is left undisturbed.
      activate = UpdateStreamingPortMaps(*config, 1);
      if (activate)
        UpdateStreamingPortMaps(*config, 2);
    }
    else
    {
      // For a device that is not loaded yet the maps are stored at once and activate stays true,
      // since its ports have not been switched for this config.
      UpdateStreamingPortMaps(*config, 2);
      device = EnsureConfiguredDevice(config->outputDeviceId, config->outputDeviceName, true);
      if (!device)
      {
        // The configured device may have disappeared, so the next enumeration starts over.
        // Returning here leaves the two flags below as they were.
        g_rebuildDeviceList.store(true);
        return false;
      }
    }
    if (activate)
      ActivatePorts(device, *config);
  }
  g_audioConnectionApplied.store(true);
  g_streamingConfigApplied.exchange(1);
  return true;
}

// Switches on the ports named in the config and switches off the others. With input ports {0, 1}
// and no external ones, inputs 0 and 1 become active and input 2 inactive. An entry of -1 matches
// nothing, because k starts at 0.
void TKestroEngine::ActivatePorts(Kestro::IDevice* device, TAudioStreamingConfig const& config)
{
  auto contains = [](TPortVector const& ports, int32 k)
  { return std::find(ports.begin(), ports.end(), k) != ports.end(); };
  for (int32 k = 0; k < device->countPorts(Kestro::kInput); ++k)
    if (Kestro::IPort* port = device->getPort(Kestro::kInput, k))
    {
      bool const wanted = contains(config.inputPorts, k) || contains(config.externalInputPorts, k);
      // Ports that already have the wanted state are left alone; != 0 turns the library's number
      // into a bool for the comparison.
      if ((port->isActive() != 0) != wanted)
        port->setActive(wanted);
    }
  for (int32 k = 0; k < device->countPorts(Kestro::kOutput); ++k)
    if (Kestro::IPort* port = device->getPort(Kestro::kOutput, k))
    {
      bool wanted = contains(config.externalOutputPorts, k);
      for (TPortVector const& ports : config.outputPorts)
        wanted = wanted || contains(ports, k);
      for (TPortVector const& ports : config.monitorPorts)
        wanted = wanted || contains(ports, k);
      if ((port->isActive() != 0) != wanted)
        port->setActive(wanted);
    }
  if (Kestro::ITimeCodeProvider* provider = device->getTimeCodeProvider())
    if (g_proxyProcessor)
      provider->setTimeCodeInterpreter(&g_proxyProcessor->GetTimeCodeInterpreter());
  if (Kestro::IDeviceManager* manager = m_deviceManager.load())
  {
    // Called once, after all ports have been marked. A failure is logged and does not reach the
    // caller.
    tresult const result = manager->performPortActivations();
    qCInfo(Log(), "m_deviceManager->performPortActivations() -> %d", result == kResultOk);
  }
}

Kestro::IDevice* TKestroEngine::EnsureConfiguredDevice(QByteArray const& identifier, QString const& name,
                                                       bool replace)
{
  Kestro::IDeviceManager* manager = m_deviceManager.load();
  if (!manager)
    return nullptr;
  // Remembered so that the device in use can be brought back when the new one does not open.
  QByteArray previousId;
  QString previousName;
  auto stopManager = [this, manager]
  {
    if (!manager->isStarted())
      return;
    startedWord.exchange(0);
    tresult const result = manager->stop(1);
    qCInfo(Log(), "m_deviceManager->stop() -> %d", result == kResultOk);
  };
  if (replace && !m_loadedDevices.isEmpty())
  {
    // A copy, not a reference: UnloadDevice removes the record from the list, and its id and name
    // are still needed afterwards.
    TKestroLoadedDevice const current = m_loadedDevices.first();
    previousId = current.identifier;
    previousName = current.name;
    if (current.identifier == identifier)
      return current.device;
    stopManager();
    // If the old device cannot be unloaded, no other one is opened next to it.
    if (!UnloadDevice(current.device))
      return nullptr;
  }
  // Needed when nothing was replaced above. After a replacement it does nothing, as the lambda
  // first asks whether the manager is running.
  stopManager();
  // An empty id means that no device is wanted. By now the earlier one is already unloaded, and it
  // is not brought back.
  if (identifier.isEmpty())
    return nullptr;
  Kestro::IDevice* device = nullptr;
  {
    TKestroWaitCursor const waitCursor;
    device = LoadDevice(identifier, name, nullptr);
  }
  // A driver can open although its hardware is not connected; having no ports at all is taken as a
  // failure.
  if (device && (device->countPorts(Kestro::kInput) > 0 || device->countPorts(Kestro::kOutput) > 0))
    return device;
  if (device)
    UnloadDevice(device);
  if (previousId.isEmpty())
    return nullptr;
  TKestroWaitCursor const waitCursor;
  // Goes back to the earlier device, so the result may have another identifier than the one asked
  // for. It is null if that fails too.
  return LoadDevice(previousId, previousName, nullptr);
}

void TKestroEngine::_ReleaseAudioDevice()
{
  if (g_audioDeviceEnsured.load())
    StopEngineEx(true);
}

void TKestroEngine::_GetKestroDevices(TVector<TKestroDevice>* list, QByteArray* defaultId)
{
  TScopedLoggingInfo const log(Log(), "_GetKestroDevices");
  bool ok = false;
  // Loads the library if that has not happened yet, so the enumeration can be the first call to
  // the engine.
  _InitBasis(&ok);
  Kestro::IDeviceManager* manager = m_deviceManager.load();
  if (!ok || !manager)
  {
    g_rebuildDeviceList.store(false);
    return;
  }
  // Without a list the enumeration works on an empty one of its own, and the cache file is not
  // written.
  TVector<TKestroDevice> scratch;
  TVector<TKestroDevice>& devices = list ? *list : scratch;
  // Taken before the list is cleared or changed, because the decision about saving compares with
  // it at the end.
  TVector<TKestroDevice> const before(devices);
  if (g_rebuildDeviceList.load())
  {
    devices.Clear();
    _ReleaseAudioDevice();
    g_rebuildDeviceList.store(false);
  }
  // Marks every entry as not seen. Whatever still has 0 after the loop is no longer registered and
  // is removed.
  for (TKestroDevice& device : devices)
    device.state = 0;
  int32 const count = manager->countRegisteredDevices();
  qCInfo(Log(), "m_deviceManager->countRegisteredDevices -> %d", count);
  for (int32 i = 0; i < count; ++i)
  {
    TKestroDevice entry;
    if (char16_t const* name = manager->getDeviceName(i))
      entry.name = QString::fromUtf16(name);
    entry.identifier = QByteArray(manager->getDeviceId(i));
    if (entry.identifier.contains("DirectX"))
      continue;
    qCInfo(Log(), "m_deviceManager->getDeviceName / id -> %s / %s", entry.name.toUtf8().constData(),
           entry.identifier.constData());
    auto listed =
        std::find_if(devices.begin(), devices.end(),
                     [&entry](TKestroDevice const& device) { return device.identifier == entry.identifier; });
    // A known device is not opened again: its stored name and port names are kept as they are,
    // which spares the loading. The default id is overwritten at each usable device and so ends as
    // the last one.
    if (listed != devices.end())
    {
      listed->state = 1;
      if (defaultId)
        *defaultId = entry.identifier;
      qCInfo(Log()) << "Already registered:" << entry.name;
      continue;
    }
    bool wasLoaded = false;
    // The port names can be read just from a loaded device. wasLoaded remembers whether it was
    // already in use, so the enumeration does not close it afterwards.
    Kestro::IDevice* device = LoadDevice(entry.identifier, entry.name, &wasLoaded);
    if (!device)
    {
      qCInfo(Log()) << "Device not loaded:" << entry.name;
      continue;
    }
    for (int direction : {Kestro::kInput, Kestro::kOutput})
      for (int32 k = 0; k < device->countPorts(direction); ++k)
      {
        Kestro::IPort* port = device->getPort(direction, k);
        // A port without a name still adds an empty text, so that the position in the list stays
        // equal to the port number.
        char16_t const* portName = port ? port->getName() : nullptr;
        (direction == Kestro::kInput ? entry.inputPortNames : entry.outputPortNames)
            << (portName ? QString::fromUtf16(portName) : QString());
      }
    bool const hasPorts = !entry.inputPortNames.isEmpty() || !entry.outputPortNames.isEmpty();
    if (!hasPorts)
      qCInfo(Log()) << "Device not connected:" << entry.name;
    // A device opened just for this look is closed again. One without ports is closed in any case,
    // even if it was loaded before.
    if (!hasPorts || !wasLoaded)
      UnloadDevice(device);
    if (!hasPorts)
      continue;
    entry.state = 2;
    devices.Append(entry);
    qCInfo(Log()) << "Adding device:" << entry.name;
    if (defaultId)
      *defaultId = entry.identifier;
  }
  bool changed = false;
  // Runs backwards so that cutting an entry does not move those still to be visited. With A and B
  // listed and A and C registered, A has 1, B has 0 and C has 2: B goes and the list counts as
  // changed, although its length is again two.
  for (int i = devices.GetCount() - 1; i >= 0; --i)
  {
    if (devices[i].state != 1)
      changed = true;
    if (devices[i].state == 0)
    {
      qCInfo(Log()) << "Removed from config:" << devices[i].name;
      devices.CutSlots(i, 1);
    }
  }
  // Equal lengths are established first, so before[i] exists for every i in the loop below.
  bool differs = changed || devices.GetCount() != before.GetCount();
  for (int i = 0; !differs && i < devices.GetCount(); ++i)
    differs = devices[i] != before[i];
  if (differs && list)
  {
    if (list == g_kestroDevices)
      UpdateKestroDeviceCache();
    else
      SaveKestroDeviceCache(*list, GetKestroDeviceCacheFile(), kKestroDeviceCacheRoot);
  }
}

void TKestroEngine::_EnsureAudioDevice(bool* ok, bool* initJustDone)
{
  *initJustDone = false;
  *ok = true;
  // exchange returns the old value, so exactly one call sees first as true until the thread is
  // stopped.
  bool const first = !g_audioDeviceEnsured.exchange(true);
  StartPlaybackThreads();
  // The settings are applied after the single enumeration, on the first call since a start, or
  // when no device is loaded any more. Otherwise the loaded device stays as it is and initJustDone
  // remains false.
  bool apply = false;
  if (!g_devicesEnumerated.exchange(true))
  {
    bool loaded = false;
    _InitBasis(&loaded);
    if (!g_kestroDevices)
      g_kestroDevices = new TVector<TKestroDevice>(20, 20);
    QByteArray defaultId;
    _GetKestroDevices(g_kestroDevices, &defaultId);
    // Done before the settings are applied, so that a saved id of a vanished device has already
    // become the default id.
    if (g_audioStreamingConfig)
      ReplaceMissingDevices(*g_audioStreamingConfig, *g_kestroDevices, defaultId);
    apply = true;
  }
  else if (first || ((!g_audioStreamingConfig || IsStreamingConfigValid(*g_audioStreamingConfig)) &&
                     m_loadedDevices.isEmpty()))
    apply = true;
  if (apply)
  {
    *ok = _SetAudioStreamingConfig(g_audioStreamingConfig);
    *initJustDone = true;
  }
  // Asking for the device also ends a suspension, after a device has been opened if need be.
  if (m_suspended)
    _Suspend(false);
}

bool TKestroEngine::_Suspend(bool state)
{
  Kestro::IDeviceManager* manager = m_deviceManager.load();
  if (!manager)
  {
    qCWarning(Log()) << "_Suspend: no deviceManager";
    return false;
  }
  if (manager->suspend(state) != kResultOk)
  {
    qCWarning(Log(), "m_deviceManager->suspend -> FAILED (arg: %d)", state);
    return false;
  }
  // Changed after the manager has agreed, so it reflects the real state; UnloadDevice relies on
  // it.
  m_suspended = state;
  qCInfo(Log(), "device suspended: %d", state);
  return true;
}

void TKestroEngine::_KestroIdleChance()
{
  // Just tries the lock, so a guard held on another thread costs this one round of idle work and
  // does not block the engine's thread.
  if (!m_loaded || !engineMutex->tryLock())
    return;
  // The mutex is recursive, so a guard on this same thread would not stop tryLock. This
  // counterpart set by TKestroIdleGuard does.
  if (idleBlocked.load() == 0)
  {
    GetPlatform2().CallIdleHandlers();
    GetMessenger().DeliverMessages();
  }
  engineMutex->unlock();
}

Kestro::IDevice* TKestroEngine::LoadDevice(QByteArray const& identifier, QString const& name, bool* wasLoaded)
{
  if (wasLoaded)
    *wasLoaded = false;
  Kestro::IDeviceManager* manager = m_deviceManager.load();
  if (!manager || identifier.contains("DirectX") || identifier.contains("null:generic"))
    return nullptr;
  // A loaded device is handed out again without another reference, so a single UnloadDevice closes
  // it for everyone who holds the pointer.
  for (TKestroLoadedDevice const& loaded : m_loadedDevices)
    if (loaded.identifier == identifier)
    {
      if (wasLoaded)
        *wasLoaded = true;
      qCInfo(Log(), "Loading device: %s ...was already loaded.", name.toUtf8().constData());
      return loaded.device;
    }
  qCInfo(Log(), "Will load device: %s / %s", name.toUtf8().constData(), identifier.constData());
  TKestroWaitCursor const waitCursor;
  TStringResult result;
  Kestro::IDevice* device = manager->loadDevice(identifier.constData(), &result);
  if (!device)
  {
    qCInfo(Log(), "Loading device FAILED: %s", name.toUtf8().constData());
    return nullptr;
  }
  // The reference belongs to the record in m_loadedDevices. UnloadDevice gives it back, or
  // onMessage when the device was removed.
  device->addRef();
  qCInfo(Log(), "Loaded device: %s / %s", name.toUtf8().constData(), identifier.constData());
  // The load time lets UnloadDevice keep a device open for a minimum time.
  m_loadedDevices.append(
      TKestroLoadedDevice{name, identifier, device, static_cast<int64_t>(GetMacMilliseconds())});
  qCInfo(Log()) << "Added device:" << name;
  qCInfo(Log()) << "Num Loaded Devices:" << m_loadedDevices.size();
  return device;
}

bool TKestroEngine::UnloadDevice(Kestro::IDevice* device)
{
  if (!device)
    return false;
  QString name = QStringLiteral("??? not found!");
  int64_t loadTime = 0;
  // The record goes first, whatever happens to the device later. The loop in RemoveAllDevices
  // depends on this to come to an end when an unload fails.
  for (int i = 0; i < m_loadedDevices.size(); ++i)
    if (m_loadedDevices[i].device == device)
    {
      name = m_loadedDevices[i].name;
      loadTime = m_loadedDevices[i].loadTime;
      m_loadedDevices.removeAt(i);
      break;
    }
  qCInfo(Log(), "Will unload device: %s", name.toUtf8().constData());
  qCInfo(Log()) << "Num Loaded Devices:" << m_loadedDevices.size();
  if (loadTime != 0)
  {
    // A device stays loaded for at least 100 ms, or 500 ms for the name tested here. One loaded 30
    // ms ago is held for another 100 - 30 = 70 ms, during which the engine's thread sleeps.
    int64_t const hold = name.contains(QLatin1String("Sonic Core"), Qt::CaseInsensitive) ? 500 : 100;
    int64_t const elapsed = static_cast<int64_t>(GetMacMilliseconds()) - loadTime;
    if (elapsed > 0)
      qCInfo(Log(), "Device was loaded during %d ms", static_cast<int>(elapsed));
    if (elapsed < hold)
    {
      qCInfo(Log(), "Waiting %d ms", static_cast<int>(hold - elapsed));
      QThread::msleep(static_cast<unsigned long>(hold - elapsed));
    }
  }
  tresult code = kResultOk;
  Kestro::IDeviceManager* manager = m_deviceManager.load();
  // While suspended the manager is not asked to unload, and code keeps its success value. Our
  // reference is released below in either case.
  if (!m_suspended && manager)
    code = manager->unloadDevice(device);
  device->release();
  if (code != kResultOk)
    qCWarning(Log(), "Unloaded device FAILED: %s (err code: %d)", name.toUtf8().constData(), code);
  else
    qCInfo(Log(), "Unloaded device: %s", name.toUtf8().constData());
  return code == kResultOk;
}

bool TKestroEngine::RemoveAllDevices()
{
  qCInfo(Log()) << "RemoveAllDevices";
  Kestro::IDeviceManager* manager = m_deviceManager.load();
  // Devices are unloaded with the manager stopped; startedWord goes to 0 first, as in
  // StopEngineEx.
  if (manager && manager->isStarted())
  {
    startedWord.exchange(0);
    tresult const result = manager->stop(1);
    qCInfo(Log(), "m_deviceManager->stop() -> %d", result == kResultOk);
  }
  // Takes the first record until none is left, which works because each UnloadDevice call removes
  // the record it was given.
  while (!m_loadedDevices.isEmpty())
    UnloadDevice(m_loadedDevices.first().device);
  return true;
}

// The thread

TVarneloKestroThread::TVarneloKestroThread() : TThread("Kestro Commands") {}

TVarneloKestroThread::~TVarneloKestroThread()
{
  // quit ends the event loop, and wait returns once MainLoop has destroyed the engine. It must
  // therefore be called from another thread, or it could not wait for the end.
  quit();
  wait();
}

int TVarneloKestroThread::MainLoop()
{
  {
    // A local object, so the engine is built and destroyed on its own thread, and the inner block
    // ends its life before MainLoop returns.
    TKestroEngine engine;
    engine.moveToThread(this);
    if (g_proxyProcessor)
      g_proxyProcessor->SetEngine(&engine);
    g_kestroEngine = &engine;
    // Published last, when the proxy and the global pointer are set. After the loop the steps run
    // in reverse, so the pointers are withdrawn while the engine still exists.
    PublishEngineBuilt(true);
    exec();
    PublishEngineBuilt(false);
    g_kestroEngine = nullptr;
    if (g_proxyProcessor)
      g_proxyProcessor->SetEngine(nullptr);
  }
  return 0;
}

void StartKestroEngineThread()
{
  // A second call while the thread object exists does nothing, and a background process gets no
  // engine at all.
  if (IsBackgroundProcess() || g_kestroCommandsThread)
    return;
  // Queued calls look their argument types up by these names, so the spelling must match the
  // signatures of the slots.
  qRegisterMetaType<TVector<TKestroDevice>*>("TVector<TKestroDevice>*");
  qRegisterMetaType<TAudioStreamingConfig const*>("TAudioStreamingConfig const*");
  qRegisterMetaType<QByteArray*>("QByteArray*");
  qRegisterMetaType<int*>("int*");
  qRegisterMetaType<bool*>("bool*");
  auto* thread = new TVarneloKestroThread;
  thread->moveToThread(thread);
  g_kestroCommandsThread = thread;
  if (thread->SetupAndRun(QThread::NormalPriority, 0))
  {
    // wait_for gives up this lock while it sleeps, which lets the engine's thread publish. The
    // condition is tested again after each wake-up, as a wake-up may also come without a cause.
    std::unique_lock<std::mutex> lock(s_engineBuiltMutex);
    // The thread builds its engine first thing; the slices only notice a thread that ended without.
    while (!s_engineBuilt.load(std::memory_order_acquire) && !thread->isFinished())
      s_engineBuiltChanged.wait_for(lock, std::chrono::milliseconds(10));
  }
  // The library is loaded on the engine's thread while the start goes on; every later call to the
  // engine is queued behind the load and finds it done.
  if (s_engineBuilt.load(std::memory_order_acquire))
    g_kestroEngine->StartLoading();
}

void StopKestroEngineThread()
{
  // Kill needs the event loop still running, as its work is done on the engine's thread. It waits,
  // so the library is gone before the streaming engine is destroyed and the thread ends.
  if (g_kestroEngine)
    g_kestroEngine->Kill();
  DestroyStreamingEngine();
  delete g_kestroCommandsThread;
  g_kestroCommandsThread = nullptr;
  // Makes the first _EnsureAudioDevice after a restart apply the settings again.
  g_audioDeviceEnsured.store(false);
}

void MainThreadBreathingAfterKestroInit()
{
  TScopedLoggingInfo const log(Log(), "Main Thread Breathing After Kestro Init");
  // The usual 200 gives 20 turns of 10 ms each, and a value below 10 gives none. The time for
  // handling events comes on top.
  int const turns = g_kestroInitLatency >= 10 ? g_kestroInitLatency / 10 : 0;
  for (int i = 0; i < turns; ++i)
  {
    // User input is held back until later, so no click can start an action in the middle of this
    // wait.
    ProcessApplicationEvents("void MainThreadBreathingAfterKestroInit()", 1,
                             QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(10);
  }
}

bool EnsureAudioDevice(bool* initJustDone)
{
  // Set before the early return, so the caller has a defined value even without an engine.
  if (initJustDone)
    *initJustDone = false;
  if (IsBackgroundProcess() || !g_kestroEngine)
    return false;
  return g_kestroEngine->EnsureAudioDevice(initJustDone);
}

bool HasReadyAudioDevice()
{
  return g_kestroEngine && g_kestroEngine->HasReadyDevice();
}

void ApplyAudioStreamingConfig(TAudioStreamingConfig const* config)
{
  if (g_kestroEngine)
    g_kestroEngine->SetAudioStreamingConfig(config);
}

void GetKestroDevices(TVector<TKestroDevice>* devices, QByteArray* defaultId)
{
  // Without an engine both outputs stay as the caller left them.
  if (g_kestroEngine)
    g_kestroEngine->GetKestroDevices(devices, defaultId);
}

bool IsAudioDeviceEnsured()
{
  return g_audioDeviceEnsured.load();
}

void DeleteKestroEngine()
{
  StopKestroEngineThread();
}

// TKestroIdleGuard

TKestroIdleGuard::TKestroIdleGuard(bool enable) : m_engine(enable ? g_kestroEngine : nullptr)
{
  if (!m_engine)
    return;
  // Waits for an idle chance that is just running. Once the lock is held, none is in progress on
  // another thread.
  m_engine->engineMutex->lock();
  // The earlier value is kept for nesting: an inner guard finds 1 and puts 1 back, and just the
  // outer one returns to 0.
  m_previous = m_engine->idleBlocked.exchange(1);
}

TKestroIdleGuard::~TKestroIdleGuard()
{
  if (!m_engine)
    return;
  // Restored while the lock is still held, in the reverse order of the constructor. A mutex is
  // unlocked by the thread that locked it, so a guard has to end on the thread where it began.
  m_engine->idleBlocked.exchange(m_previous);
  m_engine->engineMutex->unlock();
}
