// Feeds outside bytes to the plug-in scan cache reader ("Cache/plugin-cache-K.txt"). Nothing may
// crash or read past the input, and what the cache writes of a damaged file must read back to the
// same text.
// CI budget: 6000 runs
#include "source/PlugIns/PluginScanCache.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  TPluginScanCache cache;
  cache.ReadText(bytes, {}, false);
  if (static_cast<size_t>(cache.Records().size()) > size)
    std::abort();
  QByteArray const text = cache.ToText();
  TPluginScanCache again;
  again.ReadText(text, {}, false);
  if (again.ToText() != text)
    std::abort();
  return 0;
}
