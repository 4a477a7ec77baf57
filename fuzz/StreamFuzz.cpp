// Feeds outside bytes to the plain stream readers of core: the memory stream's lines, texts, tokens
// and aligned texts, the binary and text forms of sizes, points, rectangles, times, time spans,
// numbers and strings, the XML value readers, and the bit streams (MSB first, LSB first, Rice
// codes). The first byte chooses the reader and the byte order; the rest is the stream. No read may
// leave the block or move the position outside it.
// CI budget: 100000 runs
#include "core/files/TStream.h"
#include "core/files/TXmlTokenizer.h"
#include "core/runtime/Geometry.h"
#include "core/runtime/TBitStream.h"
#include "core/runtime/TMemoryStream.h"
#include "core/runtime/TTime.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The position one past the last byte is legal: it is where a reader stands once the block is used
// up.
void CheckInside(TInputMemoryStream const& in)
{
  if (in.m_position < in.m_start || in.m_position > in.m_start + in.m_size)
    std::abort();
}

// Unlike Texts and Values, nothing here forces the position forward. A ReadLine that consumes
// nothing just uses up one of the 256 rounds, so the loop still ends.
void Lines(TInputMemoryStream& in, bool wide)
{
  for (int i = 0; i < 256 && in.Remaining() > 0; ++i)
  {
    bool atEnd = false;
    // The limit runs through every length from 1 to 40, since 7 and 40 share no factor: 1 for the
    // first line, 8 for the second, 3 for the seventh (1 + 42 % 40).
    int const max = 1 + (i * 7) % 40;
    if (wide)
    {
      TString<char16_t> line;
      in.ReadLine(line, max, &atEnd);
      if (line.GetLength() > max)
        std::abort();
    }
    else
    {
      TString<char> line;
      in.ReadLine(line, max, &atEnd);
      if (line.GetLength() > max)
        std::abort();
    }
    CheckInside(in);
    if (atEnd)
      break;
  }
}

void Texts(TInputMemoryStream& in)
{
  for (int i = 0; i < 64 && in.Remaining() > 0; ++i)
  {
    uint32_t const before = in.GetCurrentPosition();
    switch (i % 8)
    {
    case 0:
    {
      TString<char> text;
      in.ReadString(text);
      break;
    }
    case 1:
    {
      TString<char16_t> text;
      in.ReadString(text);
      break;
    }
    case 2:
    {
      // This overload gets a bare pointer and no capacity, so the buffer is measured at the
      // current position just before the read, with one unit more for the terminator.
      std::vector<char> text(in.FindStringLenA() + 1, 'x');
      in.ReadString(text.data());
      break;
    }
    case 3:
    {
      std::vector<char16_t> text(in.FindStringLenW() + 1, u'x');
      in.ReadString(text.data());
      break;
    }
    case 4:
    {
      TVector<TString<char>> tokens;
      int const n = in.ReadTokens(tokens, ",; ");
      if (n < 0 || n > tokens.GetCount())
        std::abort();
      break;
    }
    case 5:
    {
      TString<char> text;
      in.ReadStringThenAlign(text);
      TString<char16_t> wide;
      in.ReadStringThenAlign(wide);
      break;
    }
    case 6:
    {
      std::vector<char> text(in.FindStringLenA() + 1, 'x');
      in.ReadStringThenAlign(text.data());
      // The wide text is measured only now, because the narrow read above has moved the position
      // it starts from.
      std::vector<char16_t> wide(in.FindStringLenW() + 1, u'x');
      in.ReadStringThenAlign(wide.data());
      break;
    }
    default:
    {
      int c = in.GetChar();
      (void)c;
      in.Align(4);
      break;
    }
    }
    CheckInside(in);
    // A round that consumed nothing is pushed on by one byte, so the next reader sees different
    // data. The loop condition found at least one byte left, so before + 1 is at most the end of
    // the block.
    if (in.GetCurrentPosition() == before)
      in.SetCurrentPosition(before + 1);
  }
}

// The round number picks the reader, not the input, so the cases follow in fixed order. The last
// two take no format and run the same way for both.
void Values(TInputMemoryStream& in, EDataFormat format)
{
  for (int i = 0; i < 64 && in.Remaining() > 0; ++i)
  {
    uint32_t const before = in.GetCurrentPosition();
    switch (i % 9)
    {
    case 0:
    {
      TSize size;
      size.Read(in, format);
      break;
    }
    case 1:
    {
      TPoint point;
      point.Read(in, format);
      break;
    }
    case 2:
    {
      TRect rect;
      rect.Read(in, format);
      break;
    }
    case 3:
    {
      TTime time;
      time.Read64(in, format);
      (void)time.ToString("%Y-%m-%d %H:%M:%S");
      break;
    }
    case 4:
    {
      TTimeSpan span;
      span.Read64(in, format);
      (void)span.ToString("%D %H:%M:%S");
      break;
    }
    case 5:
    {
      int value = 0;
      Read(&value, in, format);
      break;
    }
    case 6:
    {
      TString<char> text;
      text.Read(in, format);
      TString<char16_t> wide;
      wide.Read(in, format);
      break;
    }
    case 7:
    {
      unsigned char bytes[12];
      ReadBinaryXML(in, bytes, static_cast<int>(sizeof bytes));
      break;
    }
    default:
    {
      short shorts[3];
      in.Read(shorts, 3);
      long long big[2];
      in.Read(big, 2);
      break;
    }
    }
    CheckInside(in);
    if (in.GetCurrentPosition() == before)
      in.SetCurrentPosition(before + 1);
  }
}

// Empty pieces are kept: "1,,2" gives "1", "" and "2", a trailing comma adds an empty last entry,
// and an empty text gives one empty entry.
void XmlNumbers(std::string const& text)
{
  TVector<TString<char>> texts;
  size_t start = 0;
  while (start <= text.size() && texts.GetCount() < 64)
  {
    size_t end = text.find(',', start);
    if (end == std::string::npos)
      end = text.size();
    texts.Append(TString<char>(text.substr(start, end - start).c_str()));
    start = end + 1;
  }
  // The indices run one beyond each end of the list, so ReadXML also has to cope with -1 and with
  // the count itself.
  for (int i = -1; i <= texts.GetCount(); ++i)
  {
    double d = 1;
    ReadXML(texts, i, &d);
    float f = 1;
    ReadXML(texts, i, &f);
  }
}

void Bits(std::string const& bytes, uint8_t options)
{
  // Dropping up to seven bits lets the stream end inside a byte: 2 bytes with options 13 give 16 -
  // 5 = 11 bits. An empty input can make this negative, hence the return.
  int const bits = static_cast<int>(bytes.size() * 8) - (options & 7);
  if (bits < 0)
    return;
  TInputMemoryBitStreamLR lr(bytes.data(), bits, options & 3);
  for (int i = 0; i < 512 && lr.GetPosition() <= bits; ++i)
    (void)lr.GetBits(1 + (i * 5 + options) % 32);
  (void)lr.GetOneBit();

  // The copy provides writable memory, which the const string cannot.
  std::vector<char> copy(bytes.begin(), bytes.end());
  TInputMemoryBitStream in(copy.data(), bits, options & 3);
  for (int i = 0; i < 512; ++i)
  {
    // Cases that do not pass ok on leave it true, so they cannot end the loop through it.
    bool ok = true;
    int const before = in.GetPosition();
    switch (i % 5)
    {
    case 0:
      (void)in.ReadBits(1 + (i * 3 + options) % 32, (i & 1) != 0, &ok);
      break;
    case 1:
      (void)in.ReadRiceValue((i + options) % 16, (i & 2) != 0);
      break;
    case 2:
      (void)in.ReadOneBit(&ok);
      break;
    case 3:
      (void)in.AlignOnByte();
      break;
    default:
      if (options & 0x40)
        (void)in.Discard(in.GetPosition() / 8);
      break;
    }
    // Nothing here appends data: the size stays bits.
    if (in.GetPosition() < 0 || in.GetPosition() > bits + 32)
      std::abort();
    // Only the three reading cases must advance. Aligning a position already on a byte boundary,
    // or a skipped Discard, may leave it unchanged without ending the loop.
    if (!ok || (in.GetPosition() == before && i % 5 < 3))
      break;
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size < 1 || size > (1u << 16))
    return 0;
  uint8_t const options = data[0];
  std::string const rest(reinterpret_cast<char const*>(data + 1), size - 1);
  // The top bit also counts in options % 7, so the choices overlap: 0x80 is 128 and picks Texts,
  // 0x82 is 130 and picks Values in text form, both big-endian. XmlNumbers and Bits work on rest
  // and ignore the byte order.
  EEndianType const endian = options & 0x80 ? EBigEndian : ELittleEndian;
  // The stream's block is a copy of exactly the input, so any read outside it is caught.
  std::vector<unsigned char> block(rest.begin(), rest.end());
  TInputMemoryStream in(block.data(), static_cast<unsigned>(block.size()), endian);
  switch (options % 7)
  {
  case 0:
    Lines(in, false);
    break;
  case 1:
    Lines(in, true);
    break;
  case 2:
    Texts(in);
    break;
  case 3:
    Values(in, EBinaryFormat);
    break;
  case 4:
    Values(in, ETextFormat);
    break;
  case 5:
    XmlNumbers(rest);
    break;
  default:
    Bits(rest, options);
    break;
  }
  return 0;
}
