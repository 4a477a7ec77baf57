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

bool WriteText16ToStream(FStreamer* stream, char16 const* text, int32 count)
{
  if (!stream)
    return false;
  if (text && count < 0)
    for (count = 0; text[count];)
      ++count;
  if (!text || count <= 0)
    return stream->writeInt32(0);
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
  text.take(bytes, false);
  return utf8 ? text.toWideString(kCP_Utf8) : true;
}
} // namespace Tolvarine
