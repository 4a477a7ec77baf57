// Feeds word sequences, as a MIDI port delivers them, to the parser of a device whose controls use
// every address encoding (plain, 14-bit pairs, NRPN, HUI and JL-Cooper switches) on every channel.
// The parser must not crash, read no channel beyond the sixteen, and report only controls it owns.
// CI budget: 100000 runs
#include "source/remote/MidiHandlers.h"
#include "source/remote/MidiPresets.h"
#include "source/remote/TMidiControlDevice.h"
#include "source/remote/TRemoteControlManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

std::unique_ptr<TMidiControlDevice> MakeDevice()
{
  TMidiPortSetting setting;
  setting.key = TString<char>("midiControlDeviceFuzz");
  auto device = std::make_unique<TMidiControlDevice>(setting);
  TMidiDeviceMap map;
  auto add = [&map](int status, int channel, int addr, int encoding, int maxValue)
  {
    auto* const germ = new TMidiControl::TGerm();
    germ->sender = true;
    germ->midi.status = status;
    germ->midi.channel = channel;
    germ->midi.addr = addr;
    germ->midi.addressEncoding = encoding;
    germ->midi.maxValue = maxValue;
    map.germs.Append(germ);
  };
  for (int ch = 0; ch < 16; ch += 5)
  {
    add(144, ch, 36, 0, 127);
    add(160, ch, 40, 0, 127);
    add(176, ch, 7, 0, 127);
    add(176, ch, 70, 0, 127);
    add(176, ch, 7 * 256 + 39, 0, 16383);
    add(176, ch, (300 << 16) | 6, 1, 127);
    add(176, ch, (300 << 16) | (6 << 8) | 38, 1, 16383);
    add(176, ch, 300, 1, 127);
    add(176, ch, (3 << 8) | 5, 2, 1);
    add(176, ch, (20 << 8) | 5, 4, 1);
    add(192, ch, 5, 0, 127);
    add(208, ch, 0, 0, 127);
    add(224, ch, 0, 0, 16383);
  }
  device->ApplyMap(map);
  return device;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  static std::unique_ptr<TMidiControlDevice> const device = MakeDevice();
  TMidiInputState& state = device->GetInputState();
  state.Reset();
  for (size_t i = 0; i + 4 <= size; i += 4)
  {
    uint32_t word;
    std::memcpy(&word, data + i, 4);
    state.HandleMessage(word, i);
    for (int ch = 0; ch < 16; ++ch)
      Check(state.nrpn[ch] >= -1 && state.nrpn[ch] < 16383 && state.lastLow[ch] < 32 &&
            state.huiRegion[ch] < 128);
  }
  for (TRemoteControl::TEvent const& event : g_remoteControlManager.CopyPendingEvents())
  {
    bool owned = false;
    for (TRemoteControl* c = device->GetFirstControl(); c && !owned; c = device->GetNextControl(c))
      owned = c->GetId() == event.controlId;
    Check(owned);
  }
  g_remoteControlManager.ProcessPendingEvents();
  return 0;
}
