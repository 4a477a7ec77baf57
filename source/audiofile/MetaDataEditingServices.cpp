#include "source/audiofile/MetaDataEditingServices.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

QString InfoChunkFieldName(QByteArray const& id)
{
  static char const* const names[][2] = {
      {"INAM", QT_TRANSLATE_NOOP("QFile", "Name")},
      {"ISBJ", QT_TRANSLATE_NOOP("QFile", "Subject")},
      {"IENG", QT_TRANSLATE_NOOP("QFile", "Engineer")},
      {"ICOP", QT_TRANSLATE_NOOP("QFile", "Copyright")},
      {"IGNR", QT_TRANSLATE_NOOP("QFile", "Genre")},
      {"IART", QT_TRANSLATE_NOOP("QFile", "Artist")},
      {"IKEY", QT_TRANSLATE_NOOP("QFile", "Keywords")},
      {"ISFT", QT_TRANSLATE_NOOP("QFile", "Originator software")},
      {"ICRD", QT_TRANSLATE_NOOP("QFile", "Date")},
      {"ICMT", QT_TRANSLATE_NOOP("QFile", "Comments")},
      {"IARL", QT_TRANSLATE_NOOP("QFile", "Archival location")},
      {"ICRP", QT_TRANSLATE_NOOP("QFile", "Cropped")},
      {"IMED", QT_TRANSLATE_NOOP("QFile", "Dimension")},
      {"IPRD", QT_TRANSLATE_NOOP("QFile", "Product")},
      {"ICMS", QT_TRANSLATE_NOOP("QFile", "Commissioned")},
      {"ISRC", QT_TRANSLATE_NOOP("QFile", "Source")},
      {"ISRF", QT_TRANSLATE_NOOP("QFile", "Original media")},
      {"ITCH", QT_TRANSLATE_NOOP("QFile", "Technician")},
  };
  for (auto const& entry : names)
    if (id == entry[0])
      return QCoreApplication::translate("QFile", entry[1]);
  return {};
}

QByteArray ReadId3TextFrame(QByteArray const& id3, char const* frameId)
{
  if (id3.size() < 10 || !id3.startsWith("ID3"))
    return {};
  auto const* b = reinterpret_cast<uint8_t const*>(id3.constData());
  int const version = b[3];
  int64_t const tagEnd =
      std::min<int64_t>(id3.size(), 10 + (int64_t(b[6] & 0x7F) << 21 | int64_t(b[7] & 0x7F) << 14 |
                                          int64_t(b[8] & 0x7F) << 7 | int64_t(b[9] & 0x7F)));
  int64_t pos = 10;
  while (pos + 10 <= tagEnd)
  {
    uint8_t const* frame = b + pos;
    if (frame[0] == 0)
      break;
    int64_t const size = version >= 4 ? (int64_t(frame[4] & 0x7F) << 21 | int64_t(frame[5] & 0x7F) << 14 |
                                         int64_t(frame[6] & 0x7F) << 7 | int64_t(frame[7] & 0x7F))
                                      : (int64_t(frame[4]) << 24 | int64_t(frame[5]) << 16 |
                                         int64_t(frame[6]) << 8 | int64_t(frame[7]));
    if (size < 0 || size > tagEnd - pos - 10)
      break;
    if (std::memcmp(frame, frameId, 4) == 0 && size >= 1)
    {
      QByteArray text = id3.mid(int(pos + 11), int(size - 1));
      while (text.endsWith('\0'))
        text.chop(1);
      return text;
    }
    pos += 10 + size;
  }
  return {};
}
