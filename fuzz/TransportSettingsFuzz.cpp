// Feeds outside bytes to the reader of the setting group "Transport" and its two transport
// configurations, and a transport preset, in the tagged and the XML form. Nothing may crash, and what is read
// keeps every value within its list: damaged values read as the defaults. CI budget: 6000 runs
#include "core/files/TTaggedInputStream.h"
#include "source/transport/TransportPlaySettings.h"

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

void CheckConfig(TTransportConfig const& config)
{
  static int const kAnchors[] = {0, 12, 16, 32, 64, 96, 128, 256, 384, 512};
  bool anchor = false;
  for (int kind : kAnchors)
    anchor = anchor || config.anchorKind == kind;
  Check(anchor);
  Check(config.rangeKind == 0 || config.rangeKind == 2 || config.rangeKind == 4 || config.rangeKind == 8);
  Check(config.loopCount == 0 || (config.loopCount >= 2 && config.loopCount <= 5));
  Check(config.timeUnit == -1 || (config.timeUnit >= 1 && config.timeUnit <= 4));
  Check(config.actionOnSelection >= 0 && config.actionOnSelection <= 4);
}

// A whole transport preset as its own group, read twice: the second pass over the same bytes gives
// the same configuration.
void ReadPreset(TTaggedInputStream& stream)
{
  TTransportConfig first;
  bool const found = first.RestoreState(stream, 0, TAbstractPreset::kFileSection, 0);
  CheckConfig(first);
  TTransportConfig second = first;
  Check(second.RestoreState(stream, 0, TAbstractPreset::kFileSection, 0) == found);
  Check(!second.IsDifferent(first));
}

void ReadAll(TTaggedInputStream& stream)
{
  TTransportSettings settings;
  {
    TTaggedInputStream::TScopedGroup const group(stream, "Transport");
    RestoreTransportSettings(stream, settings);
  }
  for (int32_t ms : {settings.shortPreRoll, settings.averagePreRoll, settings.longPreRoll,
                     settings.shortPostRoll, settings.averagePostRoll, settings.longPostRoll})
    Check(ms >= 0 && ms <= 600000);
  CheckConfig(settings.waveConfig);
  CheckConfig(settings.montageConfig);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  {
    TTaggedInputStream stream(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    ReadAll(stream);
    ReadPreset(stream);
  }
  {
    TTaggedInputStream stream(EXmlMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    ReadAll(stream);
    ReadPreset(stream);
  }
  return 0;
}
