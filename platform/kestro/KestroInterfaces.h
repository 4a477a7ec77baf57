// The interfaces of the audio-device library "kestro.bundle": the device manager created from the
// library's factory (class "Device Manager"), its devices and their ports, the per-block processor the
// host registers, and the time-code provider. Every call but IProcessor::process and
// IDevice::openControlPanel comes from the host's one command thread; getBlockSize and getSampleRate
// never lock and may be called from the processor.
#pragma once

#include "platform/tolvarine/FUnknown.h"
#include "platform/tolvarine/IHostServices.h"
#include "platform/tolvarine/IMessage.h"
#include "platform/tolvarine/ITimeCodeInterpreter.h"

namespace Tolvarine
{
namespace Kestro
{
// The most ports a device offers in each direction.
constexpr int32 kMaxPorts = 64;
// Ports are sized for blocks up to this many frames; their buffers never move.
constexpr int32 kMaxBlockFrames = 8192;

// Port directions.
enum : int32
{
  kInput = 0,
  kOutput = 1
};

class IPort : public FUnknown
{
public:
  virtual bool isActive() = 0;
  virtual tresult setActive(bool state) = 0;
  // The port's block of 32-bit float samples: the same address for the port's whole life.
  virtual float* getBuffer() = 0;
  virtual char16_t const* getName() = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65730B, 0x90000000, 0x00000001);
};

class ITimeCodeProvider : public FUnknown
{
public:
  virtual tresult setTimeCodeInterpreter(ITimeCodeInterpreter* interpreter) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65730B, 0x90000000, 0x00000002);
};

class IDevice : public FUnknown
{
public:
  virtual int32 countPorts(int32 direction) = 0;
  // Without an added reference; valid while the device is loaded.
  virtual IPort* getPort(int32 direction, int32 index) = 0;
  virtual tresult openControlPanel() = 0;
  virtual ITimeCodeProvider* getTimeCodeProvider() = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65730B, 0x90000000, 0x00000003);
};

// The devices of one block call; entries are asked for IDevice.
class IDeviceList : public FUnknown
{
public:
  virtual int32 countDevices() = 0;
  virtual FUnknown* getDevice(int32 index) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65730B, 0x90000000, 0x00000004);
};

// The host's per-block call, on the library's real-time thread. Answers 0.
class IProcessor : public FUnknown
{
public:
  virtual tresult process(int64 deviceTime, int64 samplePosition, IDeviceList* devices) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65730B, 0x90000000, 0x00000005);
};

class IDeviceManager : public FUnknown
{
public:
  virtual tresult initialize(IHostClasses* host) = 0;
  virtual tresult terminate() = 0;
  virtual tresult start() = 0;
  virtual tresult stop(int32 mode) = 0;
  virtual bool isStarted() = 0;
  virtual tresult suspend(bool state) = 0;
  virtual int32 countRegisteredDevices() = 0;
  virtual char16_t const* getDeviceName(int32 index) = 0;
  virtual char const* getDeviceId(int32 index) = 0;
  // The loaded device with one reference, or null; a reason may be put into result.
  virtual IDevice* loadDevice(char const* id, IStringResult* result) = 0;
  virtual tresult restartDevice(IDevice* device) = 0;
  virtual tresult unloadDevice(IDevice* device) = 0;
  virtual tresult performPortActivations() = 0;
  virtual tresult setProcessor(IProcessor* processor) = 0;
  virtual tresult setOption(int32 option) = 0;
  virtual tresult setMessageReceiver(IMessageReceiver* receiver) = 0;
  virtual int32 getBlockSize() = 0;
  virtual bool isSampleRateSupported(double rate) = 0;
  virtual double getSampleRate() = 0;
  virtual tresult setSampleRate(double rate) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65730B, 0x90000000, 0x00000006);
};

// The class of the library's device manager, and its category.
constexpr char kDeviceManagerClassName[] = "Device Manager";
constexpr char kDeviceManagerCategory[] = "Audio Device Manager";
constexpr FUID kDeviceManagerCid = MakeFuid(0x54F0A001, 0x6B65730B, 0x90000000, 0x00000100);
} // namespace Kestro
} // namespace Tolvarine

// The library's entry points, looked up by name after loading.
extern "C"
{
  using KestroBundleEntryProc = bool (*)(char const* bundleFolder);
  using KestroGetPluginFactoryProc = Tolvarine::FUnknown* (*)();
  using KestroBundleExitProc = bool (*)();
  // Test hook of the null device in pump mode: runs that many blocks on the calling thread and answers
  // how many ran (0 while the device is not started, paced by its clock or silent).
  using KestroNullPumpProc = int (*)(int blocks);
}
