/*
 * Each call of process fills one shared block record in a fixed order, position and time first,
 * then size, then port lists, because the streamer reads that record as soon as it is handed over.
 * A portMapReady of 0 leads to RebuildPortLists; otherwise the standing lists are kept and just
 * their marks are reset. Streamer and engine are atomic pointers that may be null, and a block
 * completes without either. The time code interpreter writes into the same record.
 */
#include "source/devices/TProxyProcessor.h"

#include "core/files/TAutoSetting.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/TKestroEngine.h"

using namespace Tolvarine;

TProxyProcessor* g_proxyProcessor = nullptr;
std::atomic<int> g_lastBlockFrames{0};

namespace
{
TGlobalObject<TProxyProcessor> s_proxyProcessorSetting("", &g_proxyProcessor);
} // namespace

TKestroIoBlock::TKestroIoBlock()
{
  for (int32_t& position : outputPositionByPort)
    position = -1;
}

tresult TTimeCodeInterpreter::queryInterface(TUID const iid, void** object)
{
  if (FUnknown::iid.Equals(iid) || ITimeCodeInterpreter::iid.Equals(iid))
  {
    *object = static_cast<ITimeCodeInterpreter*>(this);
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

void TTimeCodeInterpreter::setTimeCode(int64 position, bool valid, int64 deviceTime, int64 samplePosition)
{
  m_block.timeCodePosition = position;
  m_block.timeCodeValid = valid;
  m_block.deviceTime = deviceTime;
  m_block.samplePosition = samplePosition;
}

tresult TProxyProcessor::queryInterface(TUID const iid, void** object)
{
  if (FUnknown::iid.Equals(iid) || Kestro::IProcessor::iid.Equals(iid))
  {
    *object = static_cast<Kestro::IProcessor*>(this);
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

void TProxyProcessor::RebuildPortLists(Kestro::IDeviceList& devices)
{
  // With several devices each one's ports replace the previous one's; the library hands us only the
  // configured device.
  for (int32_t& position : m_block.outputPositionByPort)
    position = -1;
  int32 const count = devices.countDevices();
  for (int32 i = 0; i < count; ++i)
  {
    auto* device = QueryInterface<Kestro::IDevice>(devices.getDevice(i));
    if (!device)
      continue;
    // Active ports are packed from the front. With output ports 0 and 2 active and port 1 not,
    // outputs holds two entries and outputPositionByPort reads 0, -1, 1, so a port index must go
    // through that table before it indexes outputs.
    int32_t inputs = 0;
    int32 const inputPorts = std::min(device->countPorts(Kestro::kInput), TKestroIoBlock::kMaxPorts);
    for (int32 k = 0; k < inputPorts; ++k)
    {
      Kestro::IPort* port = device->getPort(Kestro::kInput, k);
      if (port && port->isActive())
        m_block.inputs[inputs++] = TKestroPortBuffer{port->getBuffer(), i, k, false, true};
    }
    m_block.inputCount = inputs;
    int32_t outputs = 0;
    int32 const outputPorts = std::min(device->countPorts(Kestro::kOutput), TKestroIoBlock::kMaxPorts);
    for (int32 k = 0; k < outputPorts; ++k)
    {
      Kestro::IPort* port = device->getPort(Kestro::kOutput, k);
      if (!port || !port->isActive())
        continue;
      m_block.outputPositionByPort[k] = outputs;
      m_block.outputs[outputs++] = TKestroPortBuffer{port->getBuffer(), i, k, false, false};
    }
    m_block.outputCount = outputs;
    device->release();
  }
}

tresult TProxyProcessor::process(int64 deviceTime, int64 samplePosition, Kestro::IDeviceList* devices)
{
  if (!devices)
    return kResultFalse;
  m_block.samplePosition = samplePosition;
  m_block.deviceTime = deviceTime;
  // These two values stand when there is no engine or device manager: the block then counts as 0
  // frames and the silenced stretch is measured at 44100.
  int rate = 44100;
  m_block.blockSize = 0;
  if (TKestroEngine* engine = GetEngine())
    if (Kestro::IDeviceManager* manager = engine->GetDeviceManager())
    {
      m_block.blockSize = manager->getBlockSize();
      rate = static_cast<int>(manager->getSampleRate());
    }
  m_block.blockSize = std::clamp(m_block.blockSize, 0, static_cast<int>(Kestro::kMaxBlockFrames));
  g_lastBlockFrames.store(m_block.blockSize, std::memory_order_release);

  if (m_block.portMapReady.load(std::memory_order_acquire) != 0)
  {
    for (int32_t i = 0; i < m_block.inputCount; ++i)
    {
      m_block.inputs[i].done = false;
      m_block.inputs[i].filled = true;
    }
    for (int32_t i = 0; i < m_block.outputCount; ++i)
    {
      m_block.outputs[i].done = false;
      m_block.outputs[i].filled = true;
    }
  }
  else
  {
    // Marked ready before the rebuild, not after it: a ClearPortMap that arrives while the lists
    // are being built then stays in force and the next block rebuilds them again.
    m_block.portMapReady.store(1, std::memory_order_release);
    RebuildPortLists(*devices);
  }

  if (IKestroBufferStreamer* streamer = GetBufferStreamer())
    streamer->StreamIoBuffers(m_block);

  // Runs after the streamer, so it overrides whatever was written for this block. At a rate of
  // 44100 the limit is 22050: a block starting at 22049 is silenced whole, one starting at 22050
  // is not.
  if (samplePosition < rate / 2)
    SilenceBlockOutputs(m_block);
  return kResultOk;
}
