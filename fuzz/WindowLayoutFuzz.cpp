// Feeds outside bytes, as a damaged setting or layout file holds them, to the window layout preset.
// Nothing may crash; bytes that are refused leave the layout as it was; bytes that are taken write
// and read back to the same layout.
// CI budget: 6000 runs
#include "platform/ambrel/TWindowLayoutConfig.h"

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

TWindowLayout Marker()
{
  TWindowLayout layout;
  TWindowLayoutEntry entry;
  entry.name = "MarkersWindow";
  entry.area = Qt::BottomDockWidgetArea;
  layout.windows << entry;
  layout.controlWindowNames << QStringLiteral("Control Window #1");
  return layout;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  TWindowLayout const before = Marker();

  TWindowLayoutConfig config;
  config.SetLayout(before);
  if (!config.FromBytes(bytes))
    Check(config.GetLayout() == before);
  else
  {
    TWindowLayoutConfig again;
    Check(again.FromBytes(config.ToBytes()) && again.GetLayout() == config.GetLayout());
  }

  TWindowLayout state = before;
  if (!TWindowLayoutConfig::DecodeState(bytes, state))
    Check(state == before);
  else
  {
    TWindowLayout back;
    Check(TWindowLayoutConfig::DecodeState(TWindowLayoutConfig::EncodeState(state), back) && back == state);
  }
  return 0;
}
