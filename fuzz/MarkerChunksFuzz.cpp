// Feeds outside bytes, cut into RIFF chunks as the Wave reader keeps them ("cue ", "LIST"/"adtl",
// "r64m", "cart" and any other id), to the marker chunk reader; the markers read are tidied, written as
// chunks again and read back. Nothing may read past a chunk or fail.
// CI budget: 20000 runs
#include "source/audiofile/MarkerChunks.h"
#include "source/audiofile/RiffChunk.h"
#include "source/markers/TMarkerSequence.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace
{
void Cut(QByteArray const& bytes, TMetaDataChunkList& chunks)
{
  int at = 0;
  while (at + 8 <= bytes.size() && chunks.GetCount() < 64)
  {
    uint32_t const id = Riff::IdFromBytes(bytes.constData() + at);
    uint32_t const size = Riff::ReadU32(bytes.constData() + at + 4);
    int const available = bytes.size() - at - 8;
    int const taken = size > uint32_t(available) ? available : int(size);
    // Each chunk owns exactly its bytes, as the reader's cut chunks do.
    auto* chunk = new Riff::Chunk(id, bytes.mid(at + 8, taken));
    if (id == Riff::FourCC("LIST") && taken >= 4)
      chunk->listType = Riff::ReadU32(bytes.constData() + at + 8);
    chunks.Append(chunk);
    at += 8 + taken + (taken & 1);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  TMetaDataChunkList chunks;
  Cut(bytes, chunks);
  TMarkerSequence markers;
  ReadMarkersFromChunks(chunks, markers);
  markers.NormalizeForLength(-1, true);
  for (int i = 1; i < markers.GetCount(); ++i)
    if (CompareMarkers(*markers.At(i - 1), *markers.At(i)) > 0)
      __builtin_trap();

  TMetaDataChunkList again;
  for (QByteArray const& chunk : WriteCueMarkerChunks(markers))
    Cut(chunk, again);
  TMarkerSequence back;
  ReadMarkersFromChunks(again, back);
  if (back.GetCount() > markers.GetCount())
    __builtin_trap();
  return 0;
}
