// The processor the device library calls once per block on its real-time thread: it records the
// block's position and size, keeps the lists of active input and output port buffers (fixed arrays
// of 64, rebuilt when asked for, never allocated) and hands the block record to the streaming engine.
// Blocks whose position lies in the first half second are silenced. It takes no lock and never waits.
#pragma once

#include "platform/kestro/KestroInterfaces.h"

#include <atomic>
#include <cstdint>

class TKestroEngine;

struct TKestroPortBuffer
{
  // The port's samples; fixed while the port map stands.
  float* buffer = nullptr;
  int32_t deviceIndex = 0;
  int32_t portIndex = 0;
  bool done = false;
  bool filled = false;
};

struct TKestroIoBlock
{
  static constexpr int kMaxPorts = Tolvarine::Kestro::kMaxPorts;

  // 0 asks for the port lists to be rebuilt at the next block; any thread may clear it.
  std::atomic<int32_t> portMapReady{0};
  int32_t blockSize = 0;
  int64_t samplePosition = 0;
  int64_t timeCodePosition = 0;
  int64_t deviceTime = 0;
  bool timeCodeValid = false;
  int32_t inputCount = 0;
  int32_t outputCount = 0;
  TKestroPortBuffer inputs[kMaxPorts];
  TKestroPortBuffer outputs[kMaxPorts];
  // Output port index -> position in outputs, -1 when that port is not active.
  int32_t outputPositionByPort[kMaxPorts];

  TKestroIoBlock();
  // -1 for a port that is not in the outputs.
  int32_t OutputPosition(int32_t port) const
  {
    return port >= 0 && port < kMaxPorts ? outputPositionByPort[port] : -1;
  }
};

// Who moves the samples of a block (the streaming engine).
class IKestroBufferStreamer
{
public:
  virtual void StreamIoBuffers(TKestroIoBlock& block) = 0;

protected:
  ~IKestroBufferStreamer() = default;
};

// Writes the time code a device reports into the block record.
class TTimeCodeInterpreter final : public Tolvarine::ITimeCodeInterpreter
{
public:
  explicit TTimeCodeInterpreter(TKestroIoBlock& block) : m_block(block) {}
  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  void setTimeCodeValid(bool valid) override { m_block.timeCodeValid = valid; }
  void setTimeCode(Tolvarine::int64 position, bool valid, Tolvarine::int64 deviceTime,
                   Tolvarine::int64 samplePosition) override;
  void reserved() override {}
  void reserved2() override {}

private:
  TKestroIoBlock& m_block;
};

class TProxyProcessor final : public Tolvarine::Kestro::IProcessor
{
public:
  TProxyProcessor() = default;
  TProxyProcessor(TProxyProcessor const&) = delete;
  TProxyProcessor& operator=(TProxyProcessor const&) = delete;

  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  Tolvarine::tresult process(Tolvarine::int64 deviceTime, Tolvarine::int64 samplePosition,
                             Tolvarine::Kestro::IDeviceList* devices) override;

  // Asks for the port lists to be rebuilt at the next block.
  void ClearPortMap() { m_block.portMapReady.store(0, std::memory_order_release); }
  void SetBufferStreamer(IKestroBufferStreamer* streamer)
  {
    m_streamer.store(streamer, std::memory_order_release);
  }
  IKestroBufferStreamer* GetBufferStreamer() const { return m_streamer.load(std::memory_order_acquire); }
  void SetEngine(TKestroEngine* engine) { m_engine.store(engine, std::memory_order_release); }
  TKestroEngine* GetEngine() const { return m_engine.load(std::memory_order_acquire); }
  TTimeCodeInterpreter& GetTimeCodeInterpreter() { return m_interpreter; }
  // The record of the latest block; read it only between blocks (tests).
  TKestroIoBlock const& GetBlock() const { return m_block; }

private:
  void RebuildPortLists(Tolvarine::Kestro::IDeviceList& devices);

  TKestroIoBlock m_block;
  TTimeCodeInterpreter m_interpreter{m_block};
  std::atomic<IKestroBufferStreamer*> m_streamer{nullptr};
  std::atomic<TKestroEngine*> m_engine{nullptr};
};

// The one processor; created and deleted with the global settings objects.
extern TProxyProcessor* g_proxyProcessor;
// Frames of the latest device block; 0 until a block arrives after it was reset.
extern std::atomic<int> g_lastBlockFrames;
