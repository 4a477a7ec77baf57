// Feeds outside bytes to the ".vstpreset" reader. Nothing may crash or read past the input; a
// refused file leaves both states empty, and no state is larger than the file.
// CI budget: 10000 runs
#include "source/vst/Vst3PresetFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  QByteArray const classId = QByteArray::fromHex("C27B8C22A9434DE0BEFFF3FFB2BA68F1");
  QByteArray component;
  QByteArray controller;
  bool const ok = ParseVst3Preset(classId, bytes, &component, &controller);
  if (!ok && (!component.isEmpty() || !controller.isEmpty()))
    std::abort();
  if (component.size() > bytes.size() || controller.size() > bytes.size())
    std::abort();
  return 0;
}
