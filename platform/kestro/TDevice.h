// The base of the library's devices: identity, ports in two directions, a reference count, and the
// stream hooks the manager drives. Loaded and unloaded on the host's command thread; the stream runs
// on the device's own real-time thread (or on the caller of KestroNullPump).
#pragma once

#include "platform/kestro/KestroInterfaces.h"
#include "platform/kestro/TKestroPort.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kestro
{
class TKestroDeviceManager;

class TDevice : public Tolvarine::Kestro::IDevice
{
public:
  TDevice(TKestroDeviceManager& manager, std::string id, std::u16string name);
  virtual ~TDevice();
  TDevice(TDevice const&) = delete;
  TDevice& operator=(TDevice const&) = delete;

  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override;
  Tolvarine::uint32 release() override;
  Tolvarine::int32 countPorts(Tolvarine::int32 direction) override;
  Tolvarine::Kestro::IPort* getPort(Tolvarine::int32 direction, Tolvarine::int32 index) override;
  // Our devices have no panel of their own.
  Tolvarine::tresult openControlPanel() override { return Tolvarine::kResultFalse; }
  Tolvarine::Kestro::ITimeCodeProvider* getTimeCodeProvider() override { return nullptr; }

  std::string const& GetId() const { return m_id; }

  // At load: false, with the reason, when the device cannot be used.
  virtual bool Open(std::string& error) = 0;
  virtual bool SupportsRate(int rate) = 0;
  // Streaming at the manager's rate and block size; false with the reason.
  virtual bool StartStream(std::string& error) = 0;
  // Returns once no block runs any more.
  virtual void StopStream() = 0;
  // Pump mode of the null device only: runs up to blocks blocks on the caller's thread.
  virtual int Pump(int) { return 0; }

  // Every output port's buffer cleared for frames (the ports' contract before each process).
  void ClearOutputs(int frames);
  std::vector<std::unique_ptr<TKestroPort>> const& Ports(int direction) const { return m_ports[direction]; }

protected:
  void AddPort(int direction, std::u16string name);
  // Runs body on a new thread, at real-time priority where the system permits it.
  void StartStreamThread(void (*body)(TDevice*));
  void JoinStreamThread();

  TKestroDeviceManager& m_manager;
  std::atomic<bool> m_stopAsked{false};

private:
  std::string const m_id;
  std::u16string const m_name;
  std::atomic<Tolvarine::uint32> m_references{1};
  std::vector<std::unique_ptr<TKestroPort>> m_ports[2];
  std::thread m_thread;
};

// "Name 1", "Name 2" ... for port names.
std::u16string NumberedName(char const* prefix, int number);
} // namespace kestro
