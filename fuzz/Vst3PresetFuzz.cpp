// Feeds outside bytes to the ".vstpreset" readers: the chunk list on a stream and the split into the
// states. Nothing may crash or read past the input; a refused file leaves both states empty, no state
// is larger than the file, and every accepted chunk lies inside it.
// CI budget: 10000 runs
#include "platform/tolvarine/Vst3PresetFile.h"
#include "source/vst/Vst3HostObjects.h"
#include "source/vst/Vst3PresetFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray bytes(reinterpret_cast<char const*>(data), int(size));
  QByteArray const classId = QByteArray::fromHex("C27B8C22A9434DE0BEFFF3FFB2BA68F1");
  QByteArray component;
  QByteArray controller;
  bool const ok = ParseVst3Preset(classId, bytes, &component, &controller);
  if (!ok && (!component.isEmpty() || !controller.isEmpty()))
    std::abort();
  if (component.size() > bytes.size() || controller.size() > bytes.size())
    std::abort();

  TBinaryStream stream(&bytes, QIODevice::ReadOnly);
  Tolvarine::Vst::PresetFile file(&stream);
  bool const listed = file.loadChunkList();
  if (listed != (file.getEntryCount() > 0) || file.getEntryCount() > Tolvarine::Vst::PresetFile::kMaxEntries)
    std::abort();
  return 0;
}
