#include "platform/ambrel/TMimeData.h"

TMimeData::TMimeData() = default;

TMimeData::~TMimeData() = default;

QString MimeDataOfPtr(void const* source)
{
  return QStringLiteral("application/x-ambrel-source-%1").arg(reinterpret_cast<quintptr>(source), 0, 16);
}
