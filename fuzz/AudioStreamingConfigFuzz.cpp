// Feeds outside bytes to the audio connection preset reader, in the tagged and the XML form. Nothing
// may crash or read past the input, and what is read must be safe to build port maps from: fixed list
// sizes, ports within -1 .. 255 with no port twice, and bounded maps.
// CI budget: 6000 runs
#include "core/files/TTaggedInputStream.h"
#include "source/devices/TAudioStreamingConfig.h"

#include <QByteArray>

#include <algorithm>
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

void CheckPorts(TPortVector const& ports)
{
  Check(ports.size() == 2);
  for (int32_t port : ports)
    Check(port >= -1 && port <= kHighestDevicePort);
  Check(ports[0] == -1 || ports[0] != ports[1]);
}

void ReadAll(TTaggedInputStream& stream)
{
  for (char const* tag : {"pre", "cfg"})
  {
    TAudioStreamingConfig config;
    if (!config.RestoreState(stream, 0, tag, 0))
      continue;
    Check(config.speakerSetNames.size() == 1 && config.speakerSetGains.size() == 1);
    Check(config.outputChannelNames.size() == 2 && config.inputChannelNames.size() == 2);
    Check(config.outputPorts.size() == 1 && config.monitorPorts.size() == 1);
    for (TPortVector const* ports : {&config.outputPorts[0], &config.monitorPorts[0], &config.inputPorts,
                                     &config.externalOutputPorts, &config.externalInputPorts})
      CheckPorts(*ports);
    UpdateStreamingPortMaps(config, 2);
    for (TPortVector const* map :
         {&g_inputPortMap, &g_outputPortMaps[0], &g_extInputPortMap, &g_extOutputPortMap})
      Check(map->size() <= static_cast<size_t>(kHighestDevicePort) + 1);
    TAudioStreamingConfig copy(config);
    Check(copy.Compare(config) == 0);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  {
    TTaggedInputStream stream(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    ReadAll(stream);
  }
  {
    TTaggedInputStream stream(EXmlMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    ReadAll(stream);
  }
  return 0;
}
