// Feeds outside bytes to the "Presets/Recording" reader, in the tagged and the XML form. Nothing may
// crash or read past the input; a read either fails leaving the preset as it was, or yields the
// fixed fields (channel mask 3, counter 0, the level meter without its panning meter) and a preset that
// compares equal to its own copy. CI budget: 6000 runs
#include "core/files/TTaggedInputStream.h"
#include "source/transport/TRecordConfig.h"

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

void ReadAll(TTaggedInputStream& stream)
{
  for (char const* tag : {"pre", "Recording"})
  {
    TRecordConfig config;
    config.m_counter = 5;
    config.m_stayOnTop = true;
    TRecordConfig const before(config);
    bool read = false;
    try
    {
      read = config.RestoreState(stream, 0, tag, 0);
    }
    catch (...)
    {
      Check(config.Compare(before) == 0);
      continue;
    }
    if (!read)
    {
      Check(config.Compare(before) == 0);
      continue;
    }
    Check(config.m_channelMask == 3 && config.m_counter == 0 && config.m_stayOnTop);
    // The level meter's spare value is never taken from a preset.
    Check(config.m_levelMeter.m_spare == 0);
    TRecordConfig const copy(config);
    Check(copy.Compare(config) == 0);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    try
    {
      TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
      ReadAll(stream);
    }
    catch (...)
    {
    }
  }
  return 0;
}
