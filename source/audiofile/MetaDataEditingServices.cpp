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
