// Feeds outside bytes to the meta-data block readers: the block's searches and edits, the INFO list,
// the broadcast extension, cart, iXML and ID3 readers, and the merge of the input with itself and
// with a small well-formed block, and the chunks prepared for a new Wave file from it. Nothing may read past
// the input or fail.
#include "source/audiofile/IxmlHelpers.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/MetaDataEditingServices.h"

#include <QByteArray>
#include <QMap>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  // Only the input's own bytes: a copy that owns exactly them.
  QByteArray const block(reinterpret_cast<char const*>(data), int(size));

  QMap<QByteArray, QByteArray> entries;
  ParseInfoList(FindMetaDataChunk(block, "LIST", "INFO"), entries);
  ParseInfoList(block, entries);
  (void)BuildInfoList(entries);

  TBextRecord record;
  QByteArray const bext = FindMetaDataChunk(block, "bext");
  ReadBextRecord(bext, record);
  (void)GetCodingHistory(bext);
  (void)BextHasLoudness(record);
  (void)GetBextTimeReference(block);
  TCartChunk cart;
  GetCartChunk(FindMetaDataChunk(block, "cart"), cart);
  (void)IsCartEmpty(cart);
  (void)GetCartTagText(block);

  (void)ReadIxmlVendorValues(FindMetaDataChunk(block, "iXML"));
  (void)ReadIxmlVendorValues(block);
  (void)GetIsrcFromMetaData(block);
  (void)GetId3Isrc(block);

  QByteArray const small = MakeMetaDataChunk(BuildInfoList({{"INAM", "#Source# x"}}), "LIST", "INFO");
  (void)MergeMetaData(block, block);
  (void)MergeMetaData(small, block);
  (void)MergeMetaData(block, small);
  QByteArray edited = block;
  SetMetaDataChunk("abc", edited, "id3 ");
  SetMetaDataChunk(QByteArray(), edited, "LIST", "INFO");
  TInfoTextExpansion const expansion = [](QByteArray& text) { return !text.isEmpty() && (text[0] = 'x'); };
  (void)ExpandInfoVariables(expansion, block);
  QByteArray configuration = block;
  TMetaDataChunkList header, other;
  PrepareWaveMetaDataChunks({3, 3, &configuration, {}}, header, other, &expansion, true, block);
  for (Riff::Chunk const* chunk : other)
    (void)ChunkToBytes(chunk);
  return 0;
}
