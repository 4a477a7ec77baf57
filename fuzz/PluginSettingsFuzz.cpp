// Feeds outside bytes to the reader of the plug-in menu options and per-plug-in records
// ("Preferences/PluginSettings.dat"). Nothing may crash or read past the input; a damaged stream
// leaves the defaults, and no more records are read than the input could hold.
// CI budget: 6000 runs
#include "core/files/TTaggedInputStream.h"
#include "source/PlugIns/PluginUserSettings.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  g_pluginUserSettings.clear();
  g_pluginMenuOptions = TPluginMenuOptions();
  {
    // Without the checksum, so that damaged bytes reach the reader and not only the header check.
    TTaggedInputStream in(ETaggedMode, bytes, ENoChecksum, ENoAutoDelete, ENoException);
    TTaggedInputStream::TScopedGroup base(in, "bas");
    ReadPluginMenuOptions(in);
  }
  if (static_cast<size_t>(g_pluginUserSettings.size()) > size)
    std::abort();
  return 0;
}
