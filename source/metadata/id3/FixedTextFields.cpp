/*
 * Converts between text and fixed-width byte fields; the QString overload encodes to UTF-8 and
 * hands over to the byte one.
 */
#include "source/metadata/id3/FixedTextFields.h"

#include <algorithm>
#include <cstring>

QString FixedFieldToText(char const* field, int width)
{
  int length = 0;
  while (length < width && field[length])
    ++length;
  return QString::fromUtf8(field, length);
}

bool CopyToFixedField(QByteArray const& bytes, char* field, int width)
{
  // Clearing first leaves zeros behind a short text.
  std::memset(field, 0, size_t(width));
  std::memcpy(field, bytes.constData(), size_t(std::min(width, int(bytes.size()))));
  return field[0] != 0;
}

bool CopyToFixedField(QString const& text, char* field, int width)
{
  return CopyToFixedField(text.toUtf8(), field, width);
}
