#include "source/metadata/FormatMetaData.h"

#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/TAudioFileFormatConfig.h"

void SetFormatMetaDataFromMap(TAudioFileFormatConfig& config, TFormatMetaDataMap const& map)
{
  if (config.m_fileType != EFileTypeWave || config.m_formatKind != EFileTypeWave)
    return;
  static char const* const ids[][2] = {
      {"title", "INAM"},    {"performer", "IART"}, {"songWriter", "IWRI"},
      {"composer", "IMUS"}, {"arranger", "IARR"},  {"message", "ICMT"},
      {"ISRC", "ISRC"},     {"album", "IPRD"},     {"track", "ITRK"},
  };
  QByteArray block = config.GetMetaData();
  QMap<QByteArray, QByteArray> entries;
  ParseInfoList(FindMetaDataChunk(block, "LIST", "INFO"), entries);
  bool changed = false;
  for (auto const& id : ids)
  {
    QString const text = map.value(QByteArray(id[0]));
    if (text.isEmpty())
      continue;
    entries[QByteArray(id[1])] = text.toUtf8();
    changed = true;
  }
  if (!changed)
    return;
  SetMetaDataChunk(BuildInfoList(entries), block, "LIST", "INFO");
  config.SetMetaData(block);
}
