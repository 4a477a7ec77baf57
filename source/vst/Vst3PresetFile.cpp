/*
 * Builds a VST3 preset in memory from component and controller state, takes one apart again, and
 * turns a class id text into its 16 raw bytes. Both directions run PresetFile over a TBinaryStream
 * and work with the raw 16-byte id. Parsing is all or nothing: whenever it answers false, both
 * outputs are empty.
 */
#include "source/vst/Vst3PresetFile.h"

#include "platform/tolvarine/Vst3PresetFile.h"
#include "source/vst/Vst3HostObjects.h"

using namespace Tolvarine;
using namespace Tolvarine::Vst;

namespace
{
// The chunk's bytes when they lie wholly inside the file; false otherwise. A negative offset reads
// from the start, as the format's writers expect.
bool ReadChunk(TBinaryStream& stream, PresetFile::Entry const& entry, qint64 fileSize, QByteArray* out)
{
  int64 const offset = entry.offset < 0 ? 0 : entry.offset;
  // Subtracting instead of adding offset and size avoids overflow: in a 100-byte file, offset 90
  // with size 20 fails because 20 > 10.
  if (entry.size < 0 || offset > fileSize || entry.size > fileSize - offset)
    return false;
  // Leaves out untouched, so the caller must have cleared it.
  if (entry.size == 0)
    return true;
  if (stream.seek(offset, IBStream::kIBSeekSet, nullptr) != kResultOk)
    return false;
  out->resize(int(entry.size));
  int32 got = 0;
  return stream.read(out->data(), int32(entry.size), &got) == kResultOk && got == int32(entry.size);
}
} // namespace

QByteArray Vst3ClassIdFromText(QByteArray const& id)
{
  // Sixteen bytes count as a raw id and are never parsed as text.
  if (id.size() == 16)
    return id;
  QByteArray digits;
  for (char c : id)
    if (c != '{' && c != '}' && c != '-')
      digits.append(c);
  FUID fuid;
  if (!fuid.fromString(digits.constData()))
    return QByteArray();
  return QByteArray(reinterpret_cast<char const*>(fuid.data), 16);
}

QByteArray BuildVst3PresetBytes(QByteArray const& classId, QByteArray const& component,
                                QByteArray const& controller)
{
  // The stream is on the stack: its count never reaches 0 through the file.
  TBinaryStream stream(QIODevice::ReadWrite);
  {
    // The inner scope destroys the PresetFile before the stream's bytes are taken.
    PresetFile file(&stream);
    FUID id;
    if (classId.size() == 16)
      id.fromTUID(reinterpret_cast<uint8_t const*>(classId.constData()));
    file.setClassID(id);
    file.storeHeader();
    file.storeChunk(component.constData(), component.size(), PresetFile::kComponentState);
    file.storeChunk(controller.constData(), controller.size(), PresetFile::kControllerState);
    file.storeChunkList();
  }
  return stream.GetBytes();
}

bool ParseVst3Preset(QByteArray const& classId, QByteArray const& bytes, QByteArray* component,
                     QByteArray* controller)
{
  component->clear();
  controller->clear();
  if (classId.size() != 16)
    return false;
  // The stream needs a non-const array that outlives it, so this copy is declared first.
  QByteArray file = bytes;
  TBinaryStream stream(&file, QIODevice::ReadOnly);
  PresetFile preset(&stream);
  if (!preset.loadChunkList() ||
      !preset.getClassID().Equals(reinterpret_cast<uint8_t const*>(classId.constData())))
    return false;
  PresetFile::Entry const* comp = preset.getEntry(PresetFile::kComponentState);
  if (!comp)
    return false;
  PresetFile::Entry const* cont = preset.getEntry(PresetFile::kControllerState);
  // The controller chunk is optional: without one the parse succeeds and controller stays empty.
  if (!ReadChunk(stream, *comp, file.size(), component) ||
      (cont && !ReadChunk(stream, *cont, file.size(), controller)))
  {
    // The component may already be filled when the controller chunk fails.
    component->clear();
    controller->clear();
    return false;
  }
  return true;
}
