// What the montage streamer needs of a chain: its active slots' latency and tail, and the preparation
// before a stream.
#include "source/vst/TDspUnit.h"

#include "core/runtime/TException.h"
#include "source/vst/TMontageVstPlugin.h"

int TDspUnit::CountPlugins() const
{
  int count = 0;
  for (TPluginSlot const& slot : m_slots)
    count += (!slot.IsEmpty() || slot.instance) ? 1 : 0;
  return count;
}

bool TDspUnit::IsActiveSlot(TPluginSlot const& slot)
{
  // A plug-in made for a side-chain ("4in2out") takes part only where one feeds it.
  return slot.instance && slot.instance->usable && !slot.bypass && !slot.notConnectable &&
         !slot.switchedOff && !(slot.instance->can4in2out && slot.instance->sideChainCount == 0);
}

int TDspUnit::GetActiveLatencySum() const
{
  int sum = 0;
  for (TPluginSlot const& slot : m_slots)
    if (IsActiveSlot(slot))
      sum += slot.instance->GetLatency();
  return sum;
}

int TDspUnit::GetActiveTailSum() const
{
  int sum = 0;
  for (TPluginSlot const& slot : m_slots)
    if (IsActiveSlot(slot))
      sum += slot.instance->GetTail();
  return sum;
}

void TDspUnit::PrepareForStreaming(int sampleRate, int blockSize, int channels, int configuration,
                                   int sideChainChannels, bool reset, int)
{
  for (TPluginSlot& slot : m_slots)
    if (slot.instance)
      slot.instance->PrepareForProcessing(sampleRate, blockSize, channels, reset);
  ConnectPluginChain(m_slots, channels, configuration, sideChainChannels);
}

void TDspUnit::SwitchOffAll()
{
  for (TPluginSlot& slot : m_slots)
    if (slot.instance)
    {
      try
      {
        slot.instance->Switch(false, false, false);
      }
      catch (TException const&)
      {
        // The plug-in's failure was traced; it is off for the chain all the same.
      }
    }
}

void TDspUnit::ResetForStreaming()
{
  SwitchOffAll();
  for (TPluginSlot& slot : m_slots)
    if (slot.instance)
      slot.instance->Reset();
}
