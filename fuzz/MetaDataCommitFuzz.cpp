// Feeds outside bytes as a meta-data block to the editor's commit: the block is loaded into the
// editor's members, the chunks it would write are taken as loaded, and the commit of these unchanged
// chunks must hand back the input byte for byte (an unchanged editor never rewrites a block). An
// edited INFO list is committed too: its result must start with the new list, the rest of the
// input's entries behind it, and nothing may read past the input or fail.
// CI budget: 6000 runs
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/metadata/TMetaDataMembers.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  // Only the input's own bytes: a copy that owns exactly them.
  QByteArray const block(reinterpret_cast<char const*>(data), int(size));
  TMetaDataOptions options;
  TMetaDataMembers members;
  members.m_options = &options;
  LoadMetaDataMembers(block, members);

  TEditedChunks const loaded = {{"LIST", "INFO", members.m_infoList},
                                {"bext", {}, members.m_bext},
                                {"MD5 ", {}, members.m_md5},
                                {"iXML", {}, members.m_iXml},
                                {"axml", {}, members.m_axml},
                                {"cart", {}, members.m_cart},
                                {"id3 ", {}, members.m_id3v2},
                                {"id31", {}, members.m_id3v1},
                                {"$mp$", {}, FindMetaDataChunk(block, "$mp$")}};
  if (AssembleEditedMetaData(loaded, loaded, block) != block)
    __builtin_trap();

  TEditedChunks edited = loaded;
  QMap<QByteArray, QByteArray> values = members.m_infoValues;
  values.insert("INAM", "edited");
  edited[0].data = BuildInfoList(values);
  QByteArray const result = AssembleEditedMetaData(edited, loaded, block);
  QByteArray const list = MakeMetaDataChunk(edited[0].data, "LIST", "INFO");
  if (!result.startsWith(list))
    __builtin_trap();
  return 0;
}
