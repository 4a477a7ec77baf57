// Feeds outside bytes to the reader of the recently used plug-ins ("Cache/lru_plugins.txt"). Nothing
// may crash; every list keeps its bounds (at most 100 keys, each storable and once), and the lists
// written back read back the same.
// CI budget: 4000 runs
#include "source/PlugIns/TPluginHistorian.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void Quiet(QtMsgType, QMessageLogContext const&, QString const&) {}

bool Equal(TPluginHistorian::TLists const& a, TPluginHistorian::TLists const& b)
{
  for (int i = 0; i < TPluginHistorian::kContextCount; ++i)
    if (a[i] != b[i])
      return false;
  return true;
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
  QByteArray const text(reinterpret_cast<char const*>(data), int(size));
  TPluginHistorian::TLists lists;
  bool const read = TPluginHistorian::ParseHistory(text, lists);
  for (QList<QByteArray> const& list : lists)
  {
    if (list.size() > TPluginHistorian::kMaxKeys || (!read && !list.isEmpty()))
      std::abort();
    for (int i = 0; i < list.size(); ++i)
      if (!TPluginHistorian::IsStorableKey(list[i]) || list.indexOf(list[i]) != i)
        std::abort();
  }
  TPluginHistorian::TLists again;
  if (!TPluginHistorian::ParseHistory(TPluginHistorian::FormatHistory(lists), again) || !Equal(lists, again))
    std::abort();
  return 0;
}
