/*
 * Wraps a 16-byte FUID as an archivable object: WriteData prints the bytes as hexadecimal text,
 * and ReadData passes the text it reads to DecodeText, which fills the bytes from pairs of digits.
 */
#include "source/framework/objects/CmUID.h"

#include <algorithm>
#include <cstring>

namespace Tolvarine
{
namespace
{
FUnknown* CreateCmUID()
{
  return new CmUID;
}

uint8 HexValue(char8 c)
{
  if (c >= '0' && c <= '9')
    return uint8(c - '0');
  if (c >= 'A' && c <= 'F')
    return uint8(c - 'A' + 10);
  if (c >= 'a' && c <= 'f')
    return uint8(c - 'a' + 10);
  return 0;
}
} // namespace

MetaClass CmUID::metaClass;
static bool const g_cmUIDRegistered =
    RegisterMetaClass(&CmUID::metaClass, "CmUID", &CreateCmUID, nullptr, &CmObject::metaClass);

bool CmUID::IsEqual(CmObject const* other) const
{
  return other && other->isTypeOf("CmUID", true) &&
         static_cast<FUID const&>(*this) == static_cast<FUID const&>(*static_cast<CmUID const*>(other));
}

bool CmUID::WriteData(FStreamer* stream) const
{
  char hex[33] = {};
  // 32 digits and a terminator fill the 33 characters; the count passed on leaves the terminator
  // out.
  toString(hex);
  return WriteText8ToStream(stream, hex, 32);
}

bool CmUID::ReadData(FStreamer* stream)
{
  String text;
  if (!ReadStringFromStream(text, stream))
    return false;
  DecodeText(text.text8());
  return true;
}

void CmUID::DecodeText(char8 const* text)
{
  if (!text)
    return;
  // Capping at 32 characters keeps i / 2 at 15 or below, inside the 16 bytes. The text "A1F" gives
  // 0xA1, then 0xF0.
  size_t const length = std::min<size_t>(std::strlen(text), 32);
  // An odd length ends with a pair whose second character is the terminator.
  for (size_t i = 0; i < length; i += 2)
    data[i / 2] = uint8(HexValue(text[i]) << 4 | HexValue(text[i + 1]));
}
} // namespace Tolvarine
