/*
 * Copies drag data and encodes the values it carries, with byte order fixed by shifts rather than
 * by the machine.
 */
#include "platform/ambrel/TMimeData.h"

#include "platform/ambrel/TDropHandler.h"

#include <cstdint>

TMimeData::TMimeData() = default;

TMimeData::~TMimeData() = default;

std::unique_ptr<TMimeData> TMimeData::Clone() const
{
  auto copy = std::make_unique<TMimeData>();
  CopyMimeFormats(*this, *copy);
  return copy;
}

QString MimeDataOfPtr(void const* source)
{
  return QStringLiteral("application/x-ambrel-source-%1").arg(reinterpret_cast<quintptr>(source), 0, 16);
}

QByteArray IntToByteArray(int value)
{
  uint32_t const v = static_cast<uint32_t>(value);
  char const bytes[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                         char((v >> 24) & 0xff)};
  return QByteArray(bytes, 4);
}

int IntFromByteArray(QByteArray const& bytes, int fallback)
{
  if (bytes.size() != 4)
    return fallback;
  uint32_t v = 0;
  // Starts with the highest byte. Without the uint8_t cast a byte such as 0xfe could be
  // sign-extended and overwrite the bits above it.
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<uint8_t>(bytes[i]);
  return static_cast<int>(v);
}
