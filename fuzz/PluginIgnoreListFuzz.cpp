// Feeds outside bytes to the readers of the plug-in ignore list ("Preferences/Plugins to ignore.txt")
// and of the crash guard ("Cache/try.txt"). Nothing may crash; entries keep their bound and no NUL,
// and a list written back reads back the same.
// CI budget: 6000 runs
#include "source/PlugIns/PluginIgnoreList.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  QList<QByteArray> const entries = ParsePluginIgnoreList(bytes);
  for (QByteArray const& entry : entries)
    if (entry.isEmpty() || entry.size() > kIgnoreEntryLimit || entry.contains('\0'))
      std::abort();
  if (ParsePluginIgnoreList(FormatPluginIgnoreList(entries)) != entries)
    std::abort();
  IsModuleIgnored(entries, QString::fromUtf8(bytes.left(64)));
  for (QByteArray const& line : ParsePluginCrashGuard(bytes))
    if (line.contains('\0') || line.contains('\n'))
      std::abort();
  return 0;
}
