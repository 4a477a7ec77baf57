#include "platform/tolvarine/SdkBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Tolvarine
{
Buffer::Buffer() = default;

Buffer::Buffer(uint32 size)
{
  if (size && (m_data = static_cast<uint8_t*>(std::calloc(size, 1))))
    m_size = size;
}

Buffer::Buffer(void const* bytes, uint32 count)
{
  if (count && bytes && (m_data = static_cast<uint8_t*>(std::malloc(count))))
  {
    std::memcpy(m_data, bytes, count);
    m_size = m_fill = count;
  }
}

Buffer::Buffer(Buffer const& other) : m_step(other.m_step)
{
  if (other.m_size && (m_data = static_cast<uint8_t*>(std::malloc(other.m_size))))
  {
    std::memcpy(m_data, other.m_data, other.m_size);
    m_size = other.m_size;
    m_fill = other.m_fill;
  }
}

Buffer::~Buffer()
{
  std::free(m_data);
}

bool Buffer::operator==(Buffer const& other) const
{
  if (&other == this)
    return true;
  return m_size == other.m_size && (m_size == 0 || std::memcmp(m_data, other.m_data, m_size) == 0);
}

bool Buffer::setSize(uint32 size)
{
  if (size == m_size)
    return (m_data != nullptr) == (size != 0);
  if (size == 0)
  {
    std::free(m_data);
    m_data = nullptr;
    m_size = m_fill = 0;
    return true;
  }
  // A failed reallocation leaves the old block, and the content, as it was.
  auto* block = static_cast<uint8_t*>(m_data ? std::realloc(m_data, size) : std::malloc(size));
  if (!block)
    return false;
  if (size > m_size)
    std::memset(block + m_size, 0, size - m_size);
  m_data = block;
  m_size = size;
  m_fill = std::min(m_fill, m_size);
  return true;
}

bool Buffer::growFor(uint64 needed)
{
  if (needed <= m_size)
    return true;
  if (m_step == 0)
    m_step = kDefaultStep;
  uint64 const rounded = (needed + m_step - 1) / m_step * m_step;
  if (rounded > 0xFFFFFFFFu)
    return false;
  return setSize(uint32(rounded));
}

bool Buffer::grow(uint32 size)
{
  if (size <= m_size)
    return true;
  growFor(size);
  return false;
}

bool Buffer::setFillSize(uint32 fill)
{
  if (fill > m_size)
    return false;
  m_fill = fill;
  return true;
}

bool Buffer::put(void const* bytes, uint32 count)
{
  if (!bytes)
    return false;
  if (count == 0)
    return true;
  if (!growFor(uint64(m_fill) + count))
    return false;
  std::memmove(m_data + m_fill, bytes, count);
  m_fill += count;
  return true;
}

bool Buffer::put(char8 const* text)
{
  return text && put(text, uint32(std::strlen(text)));
}

bool Buffer::put(char16 const* text)
{
  if (!text)
    return false;
  uint32 length = 0;
  while (text[length])
    ++length;
  return put(text, length * uint32(sizeof(char16)));
}

bool Buffer::put(uint8_t byte)
{
  return put(&byte, 1);
}

bool Buffer::put(char16 c)
{
  return put(&c, uint32(sizeof(c)));
}

void Buffer::shiftAt(uint32 position, int32 amount)
{
  if (amount > 0)
  {
    if (!growFor(uint64(m_fill) + uint32(amount)))
      return;
    if (position < m_fill)
      std::memmove(m_data + position + amount, m_data + position, m_fill - position);
    m_fill += uint32(amount);
    return;
  }
  uint32 const removed = amount < 0 ? uint32(-int64(amount)) : 0;
  if (removed == 0 || m_fill == 0 || removed >= m_fill || position >= m_fill)
    return;
  // The removal stops at the end of the content.
  uint32 const count = std::min(removed, m_fill - position);
  std::memmove(m_data + position, m_data + position + count, m_fill - position - count);
  m_fill -= count;
}

void Buffer::take(Buffer& other)
{
  if (&other == this)
    return;
  std::free(m_data);
  m_data = other.m_data;
  m_size = other.m_size;
  m_fill = other.m_fill;
  other.m_data = nullptr;
  other.m_size = other.m_fill = 0;
}

void* Buffer::pass()
{
  void* data = m_data;
  m_data = nullptr;
  m_size = m_fill = 0;
  return data;
}

bool Buffer::toWideString(uint32 sourceCodePage)
{
  if (m_fill == 0)
    return true;
  if (m_data[m_fill - 1] != 0 && !put(uint8_t(0)))
    return false;
  uint32 const characters = m_fill;
  auto* wide = static_cast<char16*>(std::calloc(characters, sizeof(char16)));
  if (!wide)
    return false;
  int32 const written =
      ConstString::multiByteToWideString(wide, str8(), int32(characters) - 1, sourceCodePage);
  if (written < 1)
  {
    std::free(wide);
    return false;
  }
  std::free(m_data);
  m_data = reinterpret_cast<uint8_t*>(wide);
  m_size = characters * uint32(sizeof(char16));
  m_fill = uint32(written - 1) * uint32(sizeof(char16));
  return true;
}

bool Buffer::toMultibyteString(uint32 destCodePage)
{
  if (m_fill == 0)
    return true;
  if (m_fill % 2 && !put(uint8_t(0)))
    return false;
  if (str16()[m_fill / 2 - 1] != 0 && !put(char16(0)))
    return false;
  uint32 const bytes = m_fill;
  auto* narrow = static_cast<char8*>(std::calloc(bytes, 1));
  if (!narrow)
    return false;
  int32 const written = ConstString::wideStringToMultiByte(narrow, str16(), int32(bytes) - 1, destCodePage);
  if (written < 1)
  {
    std::free(narrow);
    return false;
  }
  std::free(m_data);
  m_data = reinterpret_cast<uint8_t*>(narrow);
  m_size = bytes;
  m_fill = uint32(written - 1);
  return true;
}
} // namespace Tolvarine
