#include "source/framework/registry/FStreamer.h"

#include <cstdlib>
#include <cstring>

namespace Tolvarine
{
namespace
{
void ReverseBytes(uint8* bytes, int32 size)
{
  for (int32 i = 0; i < size / 2; ++i)
  {
    uint8 const b = bytes[i];
    bytes[i] = bytes[size - 1 - i];
    bytes[size - 1 - i] = b;
  }
}

// The machine's own order is little-endian on every target we build for; swapping turns it big.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the streamer assumes a little-endian machine");
} // namespace

bool FStreamer::writeSwapped(void const* value, int32 size)
{
  uint8 bytes[8];
  std::memcpy(bytes, value, size_t(size));
  if (m_byteOrder != 0)
    ReverseBytes(bytes, size);
  return writeRaw(bytes, size) == size;
}

bool FStreamer::readSwapped(void* value, int32 size)
{
  uint8 bytes[8];
  if (readRaw(bytes, size) != size)
  {
    std::memset(value, 0, size_t(size));
    return false;
  }
  if (m_byteOrder != 0)
    ReverseBytes(bytes, size);
  std::memcpy(value, bytes, size_t(size));
  return true;
}

bool FStreamer::writeChar8(char8 c)
{
  return writeRaw(&c, 1) == 1;
}

bool FStreamer::writeInt8u(uint8 value)
{
  return writeRaw(&value, 1) == 1;
}

bool FStreamer::writeInt16(int16 value)
{
  return writeSwapped(&value, 2);
}

bool FStreamer::writeInt16u(uint16 value)
{
  return writeSwapped(&value, 2);
}

bool FStreamer::readInt16(int16& value)
{
  return readSwapped(&value, 2);
}

bool FStreamer::readInt16u(uint16& value)
{
  return readSwapped(&value, 2);
}

bool FStreamer::writeInt32(int32 value)
{
  return writeSwapped(&value, 4);
}

bool FStreamer::writeInt32u(uint32 value)
{
  return writeSwapped(&value, 4);
}

bool FStreamer::readInt32(int32& value)
{
  return readSwapped(&value, 4);
}

bool FStreamer::readInt32u(uint32& value)
{
  return readSwapped(&value, 4);
}

bool FStreamer::writeInt64(int64 value)
{
  return writeSwapped(&value, 8);
}

bool FStreamer::writeInt64u(uint64 value)
{
  return writeSwapped(&value, 8);
}

bool FStreamer::readInt64(int64& value)
{
  return readSwapped(&value, 8);
}

bool FStreamer::readInt64u(uint64& value)
{
  return readSwapped(&value, 8);
}

bool FStreamer::writeDouble(double value)
{
  return writeSwapped(&value, 8);
}

bool FStreamer::readDouble(double& value)
{
  return readSwapped(&value, 8);
}

bool FStreamer::writeBool(bool value)
{
  int16 const word = value ? 1 : 0;
  return writeSwapped(&word, 2);
}

bool FStreamer::readBool(bool& value)
{
  int16 word = 0;
  bool const ok = readSwapped(&word, 2);
  value = ok && word != 0;
  return ok;
}

int32 FStreamer::writeString8(char8 const* text, bool withTerminator)
{
  if (!text)
    return 0;
  int64 const size = int64(std::strlen(text)) + (withTerminator ? 1 : 0);
  return int32(writeRaw(text, size));
}

bool FStreamer::writeStr8(char8 const* text)
{
  int32 const length = text ? int32(std::strlen(text) + 1) : 0;
  if (!writeInt32(length))
    return false;
  return length == 0 || writeRaw(text, length) == length;
}

char8* FStreamer::readStr8()
{
  int32 length = 0;
  if (!readInt32(length) || length <= 0)
    return nullptr;
  // Grown as the bytes arrive (at most doubling what has arrived), so a hostile length costs no
  // more than the bytes behind it and one step.
  char8* text = nullptr;
  int32 room = 0;
  int32 have = 0;
  while (have < length)
  {
    int32 const step = length - have < kReadStep ? length - have : kReadStep;
    if (have + step > room)
    {
      int64 const doubled = int64(have) * 2;
      int64 const wanted = doubled > int64(have) + step ? doubled : int64(have) + step;
      int32 const grownRoom = wanted < length ? int32(wanted) : length;
      auto* grown = static_cast<char8*>(std::realloc(text, size_t(grownRoom) + 1));
      if (!grown)
      {
        std::free(text);
        return nullptr;
      }
      text = grown;
      room = grownRoom;
    }
    if (readRaw(text + have, step) != step)
    {
      std::free(text);
      return nullptr;
    }
    have += step;
  }
  // A text whose own terminator was damaged still ends inside its buffer.
  text[length] = 0;
  return text;
}

int64 IBStreamer::readRaw(void* buffer, int64 size)
{
  if (!m_stream)
    return 0;
  int32 done = 0;
  m_stream->read(buffer, int32(size), &done);
  return done;
}

int64 IBStreamer::writeRaw(void const* buffer, int64 size)
{
  if (!m_stream)
    return 0;
  int32 done = 0;
  m_stream->write(const_cast<void*>(buffer), int32(size), &done);
  return done;
}

int64 IBStreamer::seek(int64 position, int32 mode)
{
  if (!m_stream)
    return -1;
  int64 result = -1;
  m_stream->seek(position, mode, &result);
  return result;
}

int64 IBStreamer::tell()
{
  if (!m_stream)
    return 0;
  int64 position = 0;
  m_stream->tell(&position);
  return position;
}
} // namespace Tolvarine
