// The library's device manager: the registered devices (the null devices of the configuration and the
// ALSA PCMs), the loaded devices, streaming of the current device (the first loaded one), the block
// size and sample rate (atomics, read without a lock from any thread), and the device messages, which
// the stream only flags and the idle handler posts on the host's command thread.
#pragma once

#include "platform/kestro/KestroInterfaces.h"
#include "platform/kestro/NullConfig.h"
#include "platform/kestro/TDevice.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace kestro
{
// Device messages as bits; posted in this order.
enum EKestroMessage : uint32_t
{
  kMessageBlockSizeChanged = 1u << 0,
  kMessageDeviceWasReset = 1u << 1,
  kMessageDropout = 1u << 2,
  kMessageDeviceWasRemoved = 1u << 3,
  kMessageStopped = 1u << 4
};
// The identifier text of one message bit.
char const* KestroMessageId(uint32_t bit);

class TKestroDeviceManager final : public Tolvarine::Kestro::IDeviceManager
{
public:
  // folder: the bundle's folder, where "null.conf" may lie.
  explicit TKestroDeviceManager(std::string folder);
  ~TKestroDeviceManager();

  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override;
  Tolvarine::uint32 release() override;

  Tolvarine::tresult initialize(Tolvarine::IHostClasses* host) override;
  Tolvarine::tresult terminate() override;
  Tolvarine::tresult start() override;
  // The mode is not used: every stop ends the stream and keeps the devices loaded.
  Tolvarine::tresult stop(Tolvarine::int32 mode) override;
  bool isStarted() override { return m_started.load(std::memory_order_acquire); }
  Tolvarine::tresult suspend(bool state) override;
  Tolvarine::int32 countRegisteredDevices() override;
  char16_t const* getDeviceName(Tolvarine::int32 index) override;
  char const* getDeviceId(Tolvarine::int32 index) override;
  Tolvarine::Kestro::IDevice* loadDevice(char const* id, Tolvarine::IStringResult* result) override;
  Tolvarine::tresult restartDevice(Tolvarine::Kestro::IDevice* device) override;
  Tolvarine::tresult unloadDevice(Tolvarine::Kestro::IDevice* device) override;
  // Ports take their state at once; nothing more to do.
  Tolvarine::tresult performPortActivations() override { return Tolvarine::kResultOk; }
  Tolvarine::tresult setProcessor(Tolvarine::Kestro::IProcessor* processor) override;
  // No option changes anything in this library.
  Tolvarine::tresult setOption(Tolvarine::int32) override { return Tolvarine::kResultOk; }
  Tolvarine::tresult setMessageReceiver(Tolvarine::IMessageReceiver* receiver) override;
  Tolvarine::int32 getBlockSize() override { return m_blockSize.load(std::memory_order_relaxed); }
  bool isSampleRateSupported(double rate) override;
  double getSampleRate() override { return m_sampleRate.load(std::memory_order_relaxed); }
  Tolvarine::tresult setSampleRate(double rate) override;

  // For the devices, on their stream thread.
  TNullConfig const& GetNullConfig() const { return m_nullConfig; }
  // Clears the outputs, calls the processor with the current device, advances the position.
  void RunHostBlock(TDevice& device, int frames);
  void SetBlockSize(int frames) { m_blockSize.store(frames, std::memory_order_relaxed); }
  int GetRate() const { return static_cast<int>(m_sampleRate.load(std::memory_order_relaxed)); }
  // Flags a message for the next idle time; never blocks.
  void Post(uint32_t message) { m_pendingMessages.fetch_or(message, std::memory_order_acq_rel); }
  // The device ended its stream by itself.
  void StreamEnded() { m_started.store(false, std::memory_order_release); }

  // Runs the idle work: posts the flagged messages. Host command thread.
  void OnIdle();
  // KestroNullPump on the live manager.
  int Pump(int blocks);
  // The manager of the library, or null.
  static TKestroDeviceManager* GetLive();

private:
  struct TRegistered
  {
    std::string id;
    std::u16string name;
  };
  class TIdleHandler final : public Tolvarine::IIdleHandler
  {
  public:
    explicit TIdleHandler(TKestroDeviceManager& manager) : m_manager(manager) {}
    Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
    Tolvarine::uint32 addRef() override { return 1; }
    Tolvarine::uint32 release() override { return 1; }
    void onIdle() override { m_manager.OnIdle(); }

  private:
    TKestroDeviceManager& m_manager;
  };
  class TDeviceList final : public Tolvarine::Kestro::IDeviceList
  {
  public:
    Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
    Tolvarine::uint32 addRef() override { return 1; }
    Tolvarine::uint32 release() override { return 1; }
    Tolvarine::int32 countDevices() override { return device ? 1 : 0; }
    Tolvarine::FUnknown* getDevice(Tolvarine::int32 index) override { return index == 0 ? device : nullptr; }

    TDevice* device = nullptr;
  };

  void ReadConfiguration();
  void Register();
  // The list as registered so far, registered first when nothing asked for it yet.
  std::vector<TRegistered> const& Registered();
  TDevice* CurrentDevice() const { return m_loaded.empty() ? nullptr : m_loaded.front(); }
  bool StartCurrent();
  void StopCurrent();

  std::string const m_folder;
  std::atomic<Tolvarine::uint32> m_references{1};
  TNullConfig m_nullConfig;
  Tolvarine::IHostClasses* m_host = nullptr;
  Tolvarine::IPlatform2* m_platform = nullptr;
  Tolvarine::IMessenger* m_messenger = nullptr;
  Tolvarine::IMessageReceiver* m_receiver = nullptr;
  TIdleHandler m_idleHandler{*this};
  std::atomic<Tolvarine::Kestro::IProcessor*> m_processor{nullptr};
  std::vector<TRegistered> m_registered;
  bool m_registeredOnce = false;
  std::vector<TDevice*> m_loaded;
  TDeviceList m_deviceList;
  // Guards start, stop and the pump against each other; never taken by a stream thread.
  std::mutex m_controlMutex;
  std::atomic<bool> m_started{false};
  bool m_suspended = false;
  std::atomic<int> m_blockSize{512};
  std::atomic<double> m_sampleRate{44100.0};
  std::atomic<int64_t> m_position{0};
  std::atomic<uint32_t> m_pendingMessages{0};
};
} // namespace kestro
