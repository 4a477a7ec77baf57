// Feeds outside bytes to the reader of the remapping history of missing montage plug-ins
// ("Preferences/PluginRemappingHistory.dat"). Nothing may crash; every pair kept has a replacement
// that resolves, and the history written back reads back the same.
// CI budget: 4000 runs
#include "source/vst/MontageMissingPlugins.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace MontageMissingPlugins;

namespace
{
void Quiet(QtMsgType, QMessageLogContext const&, QString const&) {}

// Keys of installed plug-ins begin with "[" here, as VST2 keys do.
TPluginRef Installed(QByteArray const& key)
{
  return key.startsWith('[') ? TPluginRef::Create(QString::fromLatin1(key), 7, QByteArray()).WithKey(key)
                             : TPluginRef();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  qInstallMessageHandler(Quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size > (1u << 18))
    return 0;
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  THistory history;
  bool const read = ParseHistory(bytes, &Installed, history);
  if (!read && !history.isEmpty())
    std::abort();
  for (auto it = history.cbegin(); it != history.cend(); ++it)
    if (it.key().isEmpty() || ResolveReplacement(it.value(), &Installed).IsEmpty())
      std::abort();
  THistory again;
  if (!ParseHistory(FormatHistory(history), &Installed, again) || again != history)
    std::abort();
  return 0;
}
