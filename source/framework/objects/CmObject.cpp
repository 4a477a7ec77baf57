#include "source/framework/objects/CmObject.h"

#include <cstdlib>
#include <cstring>

namespace Tolvarine
{
namespace
{
FUnknown* CreateCmObject()
{
  return new CmObject;
}

uint8 const kUtf8Mark[3] = {0xEF, 0xBB, 0xBF};

bool WriteAll(FStreamer* stream, void const* bytes, int64 count)
{
  return stream->writeRaw(bytes, count) == count;
}
} // namespace

MetaClass CmObject::metaClass;
static bool const g_cmObjectRegistered =
    RegisterMetaClass(&CmObject::metaClass, "CmObject", &CreateCmObject, nullptr, nullptr);

void CmObject::update(FUnknown* changedUnknown, int32 message)
{
  if (!changedUnknown)
    return;
  FObject* changed = nullptr;
  if (changedUnknown->queryInterface(FObject::iid.data, reinterpret_cast<void**>(&changed)) != kResultOk ||
      !changed)
    return;
  // Only the object is wanted, not a reference.
  changed->release();
  if (changed->isTypeOf("CmObject", true))
    ObjectChanged(static_cast<CmObject*>(changed), message);
}

bool CmObject::IsEqual(CmObject const* other) const
{
  return other == this;
}

int32 CmObject::Compare(CmObject const* other) const
{
  if (other == this)
    return 0;
  return std::less<CmObject const*>()(other, this) ? 1 : -1;
}

uint32 CmObject::Hash(uint32 tableSize) const
{
  if (tableSize == 0)
    return 0;
  return uint32((reinterpret_cast<uintptr_t>(this) >> 4) % tableSize);
}

void CmObject::ObjectChanged(CmObject*, int32) {}

bool CmObject::Read(FArchive*)
{
  return true;
}

bool CmObject::Write(FArchive*) const
{
  return true;
}

bool CmObject::Store(FAttributes*) const
{
  return false;
}

bool CmObject::Restore(FAttributes*)
{
  return false;
}

int32 CmObject::HandleMessage(FMessage*)
{
  return 0;
}

MetaClass const* CmObject::GetMetaClass() const
{
  return &metaClass;
}

CmObject* CmObject::Clone() const
{
  return new CmObject;
}

bool WriteStringToStream(String const& text, FStreamer* stream)
{
  if (!stream)
    return false;
  if (text.isWide())
    return WriteText16ToStream(stream, text.text16(), text.length());
  if (text.isEmpty())
    return stream->writeInt32(0);
  int32 const length = text.length() + 1;
  return stream->writeInt32(length) && WriteAll(stream, text.text8(), length);
}

bool WriteText8ToStream(FStreamer* stream, char8 const* text, int32 count)
{
  if (!stream)
    return false;
  if (text && count < 0)
    count = int32(std::strlen(text));
  if (!text || count <= 0)
    return stream->writeInt32(0);
  // The terminator is written as 0 whatever follows the counted characters, so a counted text need
  // not be terminated.
  char8 const terminator = 0;
  return stream->writeInt32(count + 1) && WriteAll(stream, text, count) && WriteAll(stream, &terminator, 1);
}

namespace
{
// UTF-8 of a 16-bit text without the code-page converter, into room for 3 bytes a unit; false for an
// unpaired surrogate, which is left to the converter's own verdict.
bool EncodeUtf8(char16 const* text, int32 count, char8* out, int32& written)
{
  auto* o = reinterpret_cast<uint8*>(out);
  int32 n = 0;
  for (int32 i = 0; i < count; ++i)
  {
    uint32 c = text[i];
    if (c >= 0xD800 && c <= 0xDFFF)
    {
      if (c > 0xDBFF || i + 1 >= count || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
        return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32(text[++i]) - 0xDC00);
    }
    if (c < 0x80)
      o[n++] = uint8(c);
    else if (c < 0x800)
    {
      o[n++] = uint8(0xC0 | (c >> 6));
      o[n++] = uint8(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
      o[n++] = uint8(0xE0 | (c >> 12));
      o[n++] = uint8(0x80 | ((c >> 6) & 0x3F));
      o[n++] = uint8(0x80 | (c & 0x3F));
    }
    else
    {
      o[n++] = uint8(0xF0 | (c >> 18));
      o[n++] = uint8(0x80 | ((c >> 12) & 0x3F));
      o[n++] = uint8(0x80 | ((c >> 6) & 0x3F));
      o[n++] = uint8(0x80 | (c & 0x3F));
    }
  }
  o[n++] = 0;
  written = n;
  return true;
}

// The 16-bit form of well-formed UTF-8 (malloc'd, terminated), or null for anything the converter
// must judge.
char16* DecodeUtf8(uint8 const* bytes, int32 length)
{
  auto* out = static_cast<char16*>(std::malloc((size_t(length) + 1) * sizeof(char16)));
  if (!out)
    return nullptr;
  int32 n = 0;
  for (int32 i = 0; i < length;)
  {
    uint32 c = bytes[i];
    int32 extra = c < 0x80             ? 0
                  : (c & 0xE0) == 0xC0 ? 1
                  : (c & 0xF0) == 0xE0 ? 2
                  : (c & 0xF8) == 0xF0 ? 3
                                       : -1;
    if (extra < 0 || i + extra >= length)
    {
      std::free(out);
      return nullptr;
    }
    c = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int32 k = 1; k <= extra; ++k)
    {
      uint8 const next = bytes[i + k];
      if ((next & 0xC0) != 0x80)
      {
        std::free(out);
        return nullptr;
      }
      c = (c << 6) | (next & 0x3F);
    }
    static uint32 const kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0)
    {
      std::free(out);
      return nullptr;
    }
    if (c >= 0x10000)
    {
      out[n++] = char16(0xD800 + ((c - 0x10000) >> 10));
      out[n++] = char16(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    else
      out[n++] = char16(c);
    i += extra + 1;
  }
  out[n] = 0;
  return out;
}
} // namespace

bool WriteText16ToStream(FStreamer* stream, char16 const* text, int32 count)
{
  if (!stream)
    return false;
  if (text && count < 0)
    for (count = 0; text[count];)
      ++count;
  if (!text || count <= 0)
    return stream->writeInt32(0);
  // The whole terminated text goes, whatever the count. Short texts are encoded here on the stack (3
  // bytes a unit at most); the converter stays the judge of the rest.
  constexpr int32 kLocalUnits = 340;
  int32 whole = 0;
  while (whole < kLocalUnits && text[whole])
    ++whole;
  char8 local[kLocalUnits * 3 + 1];
  int32 encoded = 0;
  if (!text[whole] && EncodeUtf8(text, whole, local, encoded))
    return stream->writeInt32(encoded + 3) && WriteAll(stream, local, encoded) &&
           WriteAll(stream, kUtf8Mark, sizeof kUtf8Mark);
  int32 const room = ConstString::wideStringToMultiByte(nullptr, text, 0, kCP_Utf8);
  auto* utf8 = static_cast<char8*>(std::malloc(size_t(room) + 1));
  if (!utf8)
    return false;
  int32 const written = ConstString::wideStringToMultiByte(utf8, text, room, kCP_Utf8);
  if (written < 1)
  {
    std::free(utf8);
    return false;
  }
  // written counts the terminator.
  bool const ok = stream->writeInt32(written + 3) && WriteAll(stream, utf8, written) &&
                  WriteAll(stream, kUtf8Mark, sizeof kUtf8Mark);
  std::free(utf8);
  return ok;
}

bool ReadStringFromStream(String& text, FStreamer* stream)
{
  if (!stream)
    return false;
  int32 length = 0;
  if (!stream->readInt32(length) || length > kMaxArchiveTextLength)
  {
    stream->seek(length, FStreamer::kSeekCurrent);
    return false;
  }
  text = String();
  if (length < 1)
    return true;
  // Grown as the bytes arrive, so a length that the stream does not back costs little.
  uint8* bytes = nullptr;
  int32 room = 0;
  int32 have = 0;
  while (have < length)
  {
    int32 const step = length - have < 4096 ? length - have : 4096;
    if (have + step > room)
    {
      int32 const wanted = have * 2 > have + step ? have * 2 : have + step;
      room = wanted < length ? wanted : length;
      auto* grown = static_cast<uint8*>(std::realloc(bytes, size_t(room) + 1));
      if (!grown)
      {
        std::free(bytes);
        return false;
      }
      bytes = grown;
    }
    if (stream->readRaw(bytes + have, step) != step)
    {
      std::free(bytes);
      return false;
    }
    have += step;
  }
  int32 last = length - 1;
  bool utf8 = false;
  if (length >= 4)
  {
    if (std::memcmp(bytes + length - 3, kUtf8Mark, 3) == 0)
    {
      utf8 = true;
      last = length - 4;
    }
    else if (std::memcmp(bytes, kUtf8Mark, 3) == 0)
    {
      std::memmove(bytes, bytes + 3, size_t(length - 3));
      utf8 = true;
      last = length - 4;
    }
  }
  // A text whose terminator was lost keeps its last character; the buffer has room for one more.
  if (bytes[last] != 0)
    ++last;
  bytes[last] = 0;
  if (utf8)
    if (char16* wide = DecodeUtf8(bytes, last))
    {
      std::free(bytes);
      text.take(wide, true);
      return true;
    }
  text.take(bytes, false);
  return utf8 ? text.toWideString(kCP_Utf8) : true;
}
} // namespace Tolvarine
