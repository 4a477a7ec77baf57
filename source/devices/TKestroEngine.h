// TKestroEngine: the device engine on its thread "Kestro Commands". It loads and unloads the device
// library (System/kestro.bundle/kestro.so), holds the device manager and the loaded devices, starts,
// stops and suspends streaming, sets the sample rate, receives the library's messages and gives the
// library idle time every 100 ms. The manager and the devices are touched only on this thread, except
// the per-block callback (proxy processor) and the control panel (user-interface thread).
#pragma once

#include "core/runtime/TThread.h"
#include "platform/kestro/KestroInterfaces.h"
#include "platform/tolvarine/IMessage.h"
#include "platform/tolvarine/IPluginFactory.h"
#include "source/devices/TAbstractKestroEngine.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>

struct TKestroLoadedDevice
{
  QString name;
  QByteArray identifier;
  Tolvarine::Kestro::IDevice* device = nullptr;
  int64_t loadTime = 0;
};

// A cast by name to "IMessageReceiver" gives the receiver part.
Q_DECLARE_INTERFACE(Tolvarine::IMessageReceiver, "IMessageReceiver")

class TKestroEngine final : public TAbstractKestroEngine, public Tolvarine::IMessageReceiver
{
  Q_OBJECT
  Q_INTERFACES(Tolvarine::IMessageReceiver)

public:
  TKestroEngine();
  ~TKestroEngine() override;

  // The receiver part: answers for itself, counts nothing (the thread owns the engine).
  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  Tolvarine::int32 onMessage(Tolvarine::IMessage2* message) override;

  // Read by the proxy processor on the device thread.
  Tolvarine::Kestro::IDeviceManager* GetDeviceManager() const { return m_deviceManager.load(); }
  QList<TKestroLoadedDevice> const& GetLoadedDevices() const { return m_loadedDevices; }

  // Engine thread: loading and unloading devices.
  Tolvarine::Kestro::IDevice* LoadDevice(QByteArray const& identifier, QString const& name, bool* wasLoaded);
  bool UnloadDevice(Tolvarine::Kestro::IDevice* device);
  bool RemoveAllDevices();
  // The device to use for a configuration: the wanted one when it loads with ports, else the previous
  // device (loaded again), else null.
  Tolvarine::Kestro::IDevice* EnsureConfiguredDevice(QByteArray const& identifier, QString const& name,
                                                     bool replace);
  bool StopEngineEx(bool removeDevices);

  // The test hook of the library's null device (pump mode), or null.
  KestroNullPumpProc GetNullPump() const { return m_nullPump; }

public slots:
  void _InitBasis(bool* ok);
  void _Kill();
  void _StartEngine(bool* ok);
  void _StopEngine(bool* ok);
  void _ResetAudioDevice(bool* ok);
  void _RestartAudioDevice(bool* ok);
  void _IsStarted(bool* started);
  void _HasReadyDevice(bool* ready);
  void _CanSampleRate(int rate, bool* can);
  void _SetSampleRate2(int rate, bool* ok);
  void _GetSampleRate2(int* rate);
  void _GetProcessBlockSize(int* frames);
  void _OpenControlPanel(int loadedDevice);
  void _CanTimeCode(int device, bool* ok);
  void _EnableTimeCodeRead(int device, bool state, bool* ok);
  bool _SetAudioStreamingConfig(TAudioStreamingConfig const* config);
  void _ReleaseAudioDevice();
  void _GetKestroDevices(TVector<TKestroDevice>* devices, QByteArray* defaultId);
  void _EnsureAudioDevice(bool* ok, bool* initJustDone);
  bool _Suspend(bool state);
  void _KestroIdleChance();

protected:
  void RunOpenControlPanel(int loadedDevice) override;
  void RunIdleChance() override { _KestroIdleChance(); }

private:
  void UnloadLibrary();
  // Activates exactly the ports the configuration uses; setActive only where the state changes.
  void ActivatePorts(Tolvarine::Kestro::IDevice* device, TAudioStreamingConfig const& config);

  std::atomic<Tolvarine::Kestro::IDeviceManager*> m_deviceManager{nullptr};
  QList<TKestroLoadedDevice> m_loadedDevices;
  bool m_loaded = false;
  bool m_suspended = false;
  void* m_bundle = nullptr;
  Tolvarine::IPluginFactory3* m_factory = nullptr;
  KestroBundleExitProc m_bundleExit = nullptr;
  KestroNullPumpProc m_nullPump = nullptr;
};

class TVarneloKestroThread final : public TThread
{
public:
  TVarneloKestroThread();
  // Asks the event loop to quit and waits until the thread has ended.
  ~TVarneloKestroThread() override;

protected:
  int MainLoop() override;
};

// Holds the engine mutex and blocks the idle work for its lifetime (when enabled and an engine exists).
class TKestroIdleGuard
{
public:
  explicit TKestroIdleGuard(bool enable);
  ~TKestroIdleGuard();
  TKestroIdleGuard(TKestroIdleGuard const&) = delete;
  TKestroIdleGuard& operator=(TKestroIdleGuard const&) = delete;

private:
  TAbstractKestroEngine* m_engine;
  int m_previous = 0;
};

// The engine object of the running thread, or null.
TKestroEngine* GetKestroEngine();
extern TVarneloKestroThread* g_kestroCommandsThread;
