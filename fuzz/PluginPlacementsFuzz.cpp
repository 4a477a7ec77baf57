// Feeds outside bytes to the plug-in placement cache reader ("Cache/PluginPlacements.dat"). Nothing
// may crash or read past the input; a huge stored count reads only the entries that exist.
// CI budget: 6000 runs
#include "core/runtime/TVectorBase.h"
#include "source/mastersection/TPluginSettingCache.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
TObject* CreateEntry(long, int, char const*)
{
  return new TPluginSettingCache;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  TVectorBase list(8, 20, EAutoDeleteItems, &CreateEntry);
  bool const read = TPluginSettingCache::Load(list, bytes, kPluginPlacementsRoot);
  if (!read && list.count != 0)
    std::abort();
  if (static_cast<size_t>(list.count) > size)
    std::abort();
  return 0;
}
