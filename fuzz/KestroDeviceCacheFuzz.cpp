// Feeds outside bytes to the device cache reader ("Cache/KestroDevices.dat"), in the tagged and the XML
// form. Nothing may crash or read past the input; a damaged cache gives the records read so far.
// CI budget: 6000 runs
#include "core/runtime/TVector.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/devices/TKestroDevice.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  TVector<TKestroDevice> devices;
  bool const read = LoadKestroDeviceCache(devices, bytes, kKestroDeviceCacheRoot);
  if (!read && devices.GetCount() != 0)
    std::abort();
  for (TKestroDevice const& device : devices)
    if (device.state != 0)
      std::abort();
  return 0;
}
