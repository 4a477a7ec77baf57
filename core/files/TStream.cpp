/*
 * Gives the abstract streams their typed writes and reads, with everything going through WriteData
 * and ReadData of the concrete stream. On a swapping stream numbers are turned in a local copy
 * before writing, or in the caller's array after reading. The XML writers build an element name
 * from the part of the tag before the colon and its index, then send the text or its Base64 form
 * between the tags. A write returns the position reported by its last WriteData.
 */
#include "core/files/TStream.h"
#include "core/files/TXmlTokenizer.h"

#include "core/runtime/TextEncodings.h"
#include "core/text/TString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Repeated characters go out in blocks of this many units, from a buffer on the stack.
constexpr unsigned int kPiece = 128;

// 0x1234 becomes 0x3412. The argument is unsigned, so the right shift brings in zeros and no sign
// bits.
uint16_t Swap16(uint16_t v)
{
  return static_cast<uint16_t>((v >> 8) | (v << 8));
}
uint32_t Swap32(uint32_t v)
{
  return __builtin_bswap32(v);
}
uint64_t Swap64(uint64_t v)
{
  return __builtin_bswap64(v);
}

// Counts 16-bit units, not bytes, so callers double the result. The text must not be null and must
// end in a zero unit.
size_t Length16(char16_t const* text)
{
  size_t n = 0;
  while (text[n])
    ++n;
  return n;
}

// Appends the element name of (tag, index): the part before ":", then "-index" when not 0.
void AppendXmlName(std::string& out, char const* tag, int index)
{
  // With no colon the whole tag is the name: "size:sz" gives "size", and "size" gives "size" too.
  size_t const length = std::strcspn(tag, ":");
  out.append(tag, length);
  // "size" with index 3 becomes "size-3". A tag that itself ends like an index gets "-0" for index
  // 0, which keeps its own ending apart from the index.
  if (index != 0 || EndsWithXmlIndex(tag, length))
  {
    // The longest result is "-" and "-2147483648", 12 characters and a NUL, so 16 are enough.
    char digits[16];
    int k = std::snprintf(digits, sizeof digits, "-%d", index);
    out.append(digits, static_cast<size_t>(k));
  }
}

uint32_t WriteBase64(TOutputStream& stream, void const* data, unsigned int n)
{
  // Single numbers are encoded on the stack; the heap is used only when the encoded form needs
  // more than 64 bytes.
  char small[64];
  unsigned int size = ComputeBase64EncodeOutputBufferSize(n);
  char* text = size <= sizeof small ? small : static_cast<char*>(std::malloc(size));
  if (!text)
    throw 0;
  // The count returned by the encoder is what gets written; the computed size only serves to get
  // the room.
  unsigned int written = EncodeBase64(static_cast<char const*>(data), n, text);
  uint32_t result = stream.WriteData(text, written);
  if (text != small)
    std::free(text);
  return result;
}
} // namespace

// Defined outside the class so that the virtual tables have one home in this object file.
TOutputStream::~TOutputStream() = default;
TInputStream::~TInputStream() = default;

// Writes full blocks and then the rest: 300 characters go out as 128, 128 and 44. A count of 0
// writes nothing and reports the position as it stands.
uint32_t TOutputStream::WriteChars(char c, unsigned int count)
{
  if (count == 0)
    return GetCurrentPosition();
  char block[kPiece];
  std::memset(block, c, sizeof block);
  uint32_t result = 0;
  while (count > 0)
  {
    unsigned int n = count < kPiece ? count : kPiece;
    result = WriteData(block, n);
    count -= n;
  }
  return result;
}

uint32_t TOutputStream::WriteWChars(char16_t c, unsigned int count)
{
  if (count == 0)
    return GetCurrentPosition();
  char16_t block[kPiece];
  for (char16_t& u : block)
    u = c;
  uint32_t result = 0;
  while (count > 0)
  {
    unsigned int n = count < kPiece ? count : kPiece;
    // n counts units and WriteData counts bytes.
    result = WriteData(block, n * 2);
    count -= n;
  }
  return result;
}

uint32_t TOutputStream::WriteString(char const* text, bool withNul)
{
  return WriteData(text, static_cast<unsigned int>(std::strlen(text) + (withNul ? 1 : 0)));
}

uint32_t TOutputStream::WriteString(TString<char> const& text, bool withNul)
{
  // The length comes from the string object and not from a search for NUL, so a NUL inside the
  // text does not cut it.
  return WriteData(text.c_str(), text.GetLength() + (withNul ? 1u : 0u));
}

uint32_t TOutputStream::WriteString(char16_t const* text, bool withNul)
{
  return WriteData(text, static_cast<unsigned int>((Length16(text) + (withNul ? 1 : 0)) * 2));
}

uint32_t TOutputStream::WriteString(TString<char16_t> const& text, bool withNul)
{
  return WriteData(text.c_str(), (text.GetLength() + (withNul ? 1u : 0u)) * 2);
}

uint32_t TOutputStream::WriteLine(char const* text)
{
  WriteData(text, static_cast<unsigned int>(std::strlen(text)));
  return WriteData("\r\n", 2);
}

uint32_t TOutputStream::WriteLine(TString<char> const& text)
{
  WriteData(text.c_str(), text.GetLength());
  return WriteData("\r\n", 2);
}

uint32_t TOutputStream::WriteLine(char16_t const* text)
{
  WriteData(text, static_cast<unsigned int>(Length16(text) * 2));
  uint16_t end[2] = {13, 10};
  if (m_swap)
  {
    end[0] = Swap16(end[0]);
    end[1] = Swap16(end[1]);
  }
  return WriteData(end, 4);
}

uint32_t TOutputStream::WriteLine(TString<char16_t> const& text)
{
  return WriteLine(text.c_str());
}

// Only the local copy is swapped; the caller's value stays in machine order.
uint32_t TOutputStream::Write(short value)
{
  uint16_t v;
  std::memcpy(&v, &value, 2);
  if (m_swap)
    v = Swap16(v);
  return WriteData(&v, 2);
}

uint32_t TOutputStream::Write(int value)
{
  uint32_t v = static_cast<uint32_t>(value);
  if (m_swap)
    v = Swap32(v);
  return WriteData(&v, 4);
}

uint32_t TOutputStream::Write(long long value)
{
  uint64_t v = static_cast<uint64_t>(value);
  if (m_swap)
    v = Swap64(v);
  return WriteData(&v, 8);
}

uint32_t TOutputStream::Write(double value)
{
  uint64_t v;
  // The bits are swapped as an integer, because reversed bytes held in a double might not survive
  // being passed around as a floating-point value.
  std::memcpy(&v, &value, 8);
  if (m_swap)
    v = Swap64(v);
  return WriteData(&v, 8);
}

uint32_t TOutputStream::Write(short const* values, unsigned int count)
{
  // Without swapping, the array is already in stream order and goes out in one write. Otherwise
  // each value passes through the single Write, since the caller's array is const and cannot be
  // turned in place. For a count of 0 the swapping path returns the current position.
  if (!m_swap)
    return WriteData(values, count * 2);
  uint32_t result = GetCurrentPosition();
  for (unsigned int i = 0; i < count; ++i)
    result = Write(values[i]);
  return result;
}

uint32_t TOutputStream::Write(int const* values, unsigned int count)
{
  if (!m_swap)
    return WriteData(values, count * 4);
  uint32_t result = GetCurrentPosition();
  for (unsigned int i = 0; i < count; ++i)
    result = Write(values[i]);
  return result;
}

uint32_t TOutputStream::Write(long long const* values, unsigned int count)
{
  if (!m_swap)
    return WriteData(values, count * 8);
  uint32_t result = GetCurrentPosition();
  for (unsigned int i = 0; i < count; ++i)
    result = Write(values[i]);
  return result;
}

// The line is made of the tabs and one string holding the whole tag. Tag "size:sz" with index 2
// and depth 1 gives a TAB and "<size-2>", or "</size-2>" for an end tag. A depth of 0 or less
// gives no tabs.
uint32_t TOutputStream::WriteXML(char const* tag, int index, EStartEnd kind, int depth, bool lineBreak)
{
  if (depth > 0)
    WriteChars('\t', static_cast<unsigned int>(depth));
  // Short names stay in the string's own small buffer: no heap use for ordinary tags.
  std::string name;
  name += '<';
  if (kind == EEndTag)
    name += '/';
  AppendXmlName(name, tag, index);
  name += '>';
  if (lineBreak)
    name += "\r\n";
  return WriteData(name.data(), static_cast<unsigned int>(name.size()));
}

// The text is not escaped here, so it must already be valid XML content.
uint32_t TOutputStream::WriteXML(char const* tag, int index, char const* text, int depth)
{
  if (tag)
    WriteXML(tag, index, EStartTag, depth, false);
  uint32_t result = WriteData(text, static_cast<unsigned int>(std::strlen(text)));
  // The end tag follows the text on the same line, hence depth 0 and the line break only here.
  if (tag)
    result = WriteXML(tag, index, EEndTag, 0, true);
  return result;
}

uint32_t TOutputStream::WriteBinaryXML(char const* tag, int index, void const* data, int n, int depth)
{
  if (tag)
    WriteXML(tag, index, EStartTag, depth, false);
  // A negative length counts as 0 and gives an element without content.
  uint32_t result = WriteBase64(*this, data, n > 0 ? static_cast<unsigned int>(n) : 0u);
  if (tag)
    result = WriteXML(tag, index, EEndTag, 0, true);
  return result;
}

uint32_t TInputStream::Read(short* values, unsigned int count)
{
  uint32_t result = ReadData(values, count * 2);
  if (m_swap)
    for (unsigned int i = 0; i < count; ++i)
    {
      uint16_t v;
      // The value is turned as unsigned bits through memcpy, so its sign plays no part in the
      // shifts.
      std::memcpy(&v, values + i, 2);
      v = Swap16(v);
      std::memcpy(values + i, &v, 2);
    }
  return result;
}

uint32_t TInputStream::Read(int* values, unsigned int count)
{
  uint32_t result = ReadData(values, count * 4);
  if (m_swap)
    for (unsigned int i = 0; i < count; ++i)
      values[i] = static_cast<int>(Swap32(static_cast<uint32_t>(values[i])));
  return result;
}

uint32_t TInputStream::Read(long long* values, unsigned int count)
{
  uint32_t result = ReadData(values, count * 8);
  if (m_swap)
    for (unsigned int i = 0; i < count; ++i)
      values[i] = static_cast<long long>(Swap64(static_cast<uint64_t>(values[i])));
  return result;
}

// The four bytes are encoded in memory order whatever the stream's byte order. In standard Base64
// 1.0f, with the bytes 00 00 80 3F, becomes "AACAPw==".
uint32_t WriteXML(TOutputStream& stream, float value, char separator)
{
  uint32_t result = WriteBase64(stream, &value, 4);
  if (separator)
    result = stream.WriteData(&separator, 1);
  return result;
}

uint32_t WriteXML(TOutputStream& stream, double value, char separator)
{
  uint32_t result = WriteBase64(stream, &value, 8);
  if (separator)
    result = stream.WriteData(&separator, 1);
  return result;
}

uint32_t WriteXML(TOutputStream& stream, char16_t const* text)
{
  TString<char> utf8(text);
  return stream.WriteData(utf8.c_str(), utf8.GetLength());
}

uint32_t Read(int* value, TInputStream& stream, EDataFormat format)
{
  if (format == EBinaryFormat)
  {
    // ReadData delivers raw bytes, so the swap has to be done here.
    uint32_t result = stream.ReadData(value, 4);
    if (stream.IsSwapped())
      *value = static_cast<int>(__builtin_bswap32(static_cast<uint32_t>(*value)));
    return result;
  }
  TString<char> text;
  // The text form ends up in strtol: "12px" gives 12, and a text that does not start with a number
  // gives 0.
  uint32_t result = stream.ReadString(text);
  *value = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
  return result;
}
