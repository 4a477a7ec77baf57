// Feeds outside bytes, as a MIDI device preset would arrive from another machine, to the preset
// reader. An accepted map holds only controls on a MIDI channel with an address of -1 or more, writes
// and reads back equal, and nothing may crash.
// CI budget: 20000 runs
#include "core/files/TTaggedOutputStream.h"
#include "source/remote/MidiPresets.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

bool SameGerm(TMidiControl::TGerm const& a, TMidiControl::TGerm const& b)
{
  return a.name == b.name && a.conditions == b.conditions && a.sender == b.sender &&
         a.receiver == b.receiver && a.relative == b.relative && a.addresses == b.addresses &&
         a.midi == b.midi;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  TMidiDeviceMap map;
  if (!map.ReadBytes(bytes))
    return 0;
  for (TMidiControl::TGerm const* germ = map.germs.GetHead(); germ; germ = map.germs.GetNext(germ))
    Check(germ->midi.channel >= 0 && germ->midi.channel <= 15 && germ->midi.addr >= -1);
  TTaggedOutputStream out(EXmlMode, TMidiDeviceMap::kRootName, EAutoDeleteItems);
  map.WriteState(out);
  TMidiDeviceMap again;
  Check(again.ReadBytes(out.GetAsByteArray()));
  Check(again.name == map.name && again.germs.GetCount() == map.germs.GetCount());
  TMidiControl::TGerm const* b = again.germs.GetHead();
  for (TMidiControl::TGerm const* a = map.germs.GetHead(); a;
       a = map.germs.GetNext(a), b = again.germs.GetNext(b))
    Check(SameGerm(*a, *b));
  return 0;
}
