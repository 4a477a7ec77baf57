// Feeds outside text to the decoders of core: the printable-line encoding, Base64, the UTF-8, UTF-16
// and UTF-32 conversions (strict and lenient) and the UTF-8 helpers of the strings. The first byte
// chooses the decoder; the rest is its input. No decoder may write past the size it states, and a
// well-formed result must encode back to what was decoded.
// CI budget: 200000 runs
#include "core/runtime/TextEncodings.h"
#include "core/text/StringConversion.h"
#include "core/text/TString.h"
#include "core/text/UnicodeConversion.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void PrintableLines(std::string const& text)
{
  auto const* p = reinterpret_cast<unsigned char const*>(text.data());
  int const n = static_cast<int>(text.size());
  int const size = ComputeAsciiDecodedSize(p, n);
  if (size < 0)
    std::abort();
  // One guard byte past the stated size must stay untouched.
  std::vector<unsigned char> out(static_cast<size_t>(size) + 1, 0xA5);
  int const got = AsciiDecode(p, out.data(), n);
  if (got != size || out[static_cast<size_t>(size)] != 0xA5)
    std::abort();
  // The bounded form into a smaller buffer.
  int const room = size / 2;
  std::vector<unsigned char> small(static_cast<size_t>(room) + 1, 0x5A);
  int const cut = AsciiDecode(p, small.data(), n, room);
  if (cut < 0 || cut > room || small[static_cast<size_t>(room)] != 0x5A)
    std::abort();
  // What was decoded encodes and decodes back to the same bytes.
  std::vector<unsigned char> encoded(static_cast<size_t>(ComputeAsciiEncodedSize(got)) + 1);
  int const length = AsciiEncode(out.data(), encoded.data(), got);
  std::vector<unsigned char> again(static_cast<size_t>(got) + 1);
  if (AsciiDecode(encoded.data(), again.data(), length) != got ||
      std::memcmp(again.data(), out.data(), static_cast<size_t>(got)) != 0)
    std::abort();
}

void Base64(std::string const& input)
{
  std::string const text(input.c_str());
  unsigned int const size =
      ComputeBase64DecodeOutputBufferSize(text.c_str(), static_cast<unsigned>(text.size()));
  std::vector<char> out(size + 1, '\x5A');
  unsigned int const got = DecodeBase64(text.c_str(), out.data());
  if (got > size || out[size] != '\x5A')
    std::abort();
  std::vector<char> small(4, '\x5A');
  if (DecodeBase64(text.c_str(), small.data(), 3) > 3 || small[3] != '\x5A')
    std::abort();
  // The sized form counts only the significant characters, so it may hold more than the form
  // bounded by the text's length (a stray "=" after whole groups); never less, and the same bytes.
  TString<char> const decoded = DecodeBase64(text.c_str());
  if (static_cast<unsigned>(decoded.GetLength()) < got || std::memcmp(decoded.c_str(), out.data(), got) != 0)
    std::abort();
  TString<char> const encoded = EncodeBase64(out.data(), got);
  if (DecodeBase64(encoded.c_str()).GetLength() != static_cast<int>(got))
    std::abort();
}

void Utf8(std::string const& text, ConversionFlags flags)
{
  auto const* begin = reinterpret_cast<unsigned char const*>(text.data());
  auto const* end = begin + text.size();
  int count = 0;
  int const measured = ConvertUTF8toUTF16(begin, end, nullptr, nullptr, flags, &count);
  std::vector<unsigned short> wide(static_cast<size_t>(count) + 1, 0xA5A5);
  int const converted = ConvertUTF8toUTF16(begin, end, wide.data(), wide.data() + count, flags, nullptr);
  if (wide[static_cast<size_t>(count)] != 0xA5A5)
    std::abort();
  if (measured == conversionOK)
  {
    if (converted != conversionOK)
      std::abort();
    std::vector<unsigned short> fast(static_cast<size_t>(count) + 1, 0xA5A5);
    DecodeMeasuredUTF8toUTF16(begin, end, fast.data(), fast.data() + count);
    if (std::memcmp(fast.data(), wide.data(), static_cast<size_t>(count) * 2) != 0 ||
        fast[static_cast<size_t>(count)] != 0xA5A5)
      std::abort();
    // Back to UTF-8: the same bytes.
    int bytes = 0;
    ConvertUTF16toUTF8(wide.data(), wide.data() + count, nullptr, nullptr, flags, &bytes);
    std::vector<unsigned char> back(static_cast<size_t>(bytes) + 1);
    if (ConvertUTF16toUTF8(wide.data(), wide.data() + count, back.data(), back.data() + bytes, flags,
                           nullptr) != conversionOK)
      std::abort();
    if (flags == strictConversion &&
        (static_cast<size_t>(bytes) != text.size() || std::memcmp(back.data(), begin, text.size()) != 0))
      std::abort();
  }
  for (unsigned char const* p = begin; p < end;)
  {
    int const n = isLegalUTF8Sequence(p, end);
    if (n < 0 || n > 4 || p + n > end)
      std::abort();
    p += n > 0 ? n : 1;
  }

  // To UTF-32 into a target one unit short of what it needs, then the whole way.
  std::vector<unsigned long> units(text.size() + 1, 0xA5A5A5A5ul);
  unsigned char const* source = begin;
  unsigned long* target = units.data();
  int const result = ConvertUTF8toUTF32(&source, end, &target, units.data() + text.size(), flags);
  if (source < begin || source > end || target < units.data() || target > units.data() + text.size() ||
      units[text.size()] != 0xA5A5A5A5ul)
    std::abort();
  size_t const n32 = static_cast<size_t>(target - units.data());
  std::vector<unsigned short> w16(n32 * 2 + 1, 0xA5A5);
  unsigned long const* s32 = units.data();
  unsigned short* t16 = w16.data();
  (void)ConvertUTF32toUTF16(&s32, units.data() + n32, &t16, w16.data() + n32 * 2, flags);
  if (w16[n32 * 2] != 0xA5A5)
    std::abort();
  std::vector<unsigned char> b8(n32 * 4 + 1, 0xA5);
  s32 = units.data();
  unsigned char* t8 = b8.data();
  int const back8 = ConvertUTF32toUTF8(&s32, units.data() + n32, &t8, b8.data() + n32 * 4, flags);
  if (b8[n32 * 4] != 0xA5)
    std::abort();
  if (result == conversionOK && back8 == conversionOK && flags == strictConversion &&
      (static_cast<size_t>(t8 - b8.data()) != text.size() || std::memcmp(b8.data(), begin, text.size()) != 0))
    std::abort();

  // The strings' own helpers.
  std::string const z(text.c_str());
  TString<char16_t> const w = ConvertFromUtf8(z.c_str());
  (void)ConvertToUtf8(w.c_str());
  (void)CountUft8Char(z.c_str(), static_cast<int>(z.size()));
  (void)TString<char16_t>(z.c_str());
}

void Utf16(std::string const& bytes, ConversionFlags flags)
{
  std::vector<unsigned short> units(bytes.size() / 2);
  if (!units.empty())
    std::memcpy(units.data(), bytes.data(), units.size() * 2);
  unsigned short const* begin = units.data();
  unsigned short const* end = begin + units.size();
  int count = 0;
  (void)ConvertUTF16toUTF8(begin, end, nullptr, nullptr, flags, &count);
  std::vector<unsigned char> out(static_cast<size_t>(count) + 1, 0xA5);
  (void)ConvertUTF16toUTF8(begin, end, out.data(), out.data() + count, flags, nullptr);
  if (out[static_cast<size_t>(count)] != 0xA5)
    std::abort();
  std::vector<unsigned long> u32(units.size() + 1, 0xA5A5A5A5ul);
  unsigned short const* source = begin;
  unsigned long* target = u32.data();
  (void)ConvertUTF16toUTF32(&source, end, &target, u32.data() + units.size(), flags);
  if (source < begin || source > end || u32[units.size()] != 0xA5A5A5A5ul)
    std::abort();
  std::u16string wide(reinterpret_cast<char16_t const*>(begin), units.size());
  wide = wide.c_str();
  (void)ConvertToUtf8(wide.c_str());
  (void)TString<char>(wide.c_str());
}

void Utf32(std::string const& bytes, ConversionFlags flags)
{
  std::vector<unsigned long> units(bytes.size() / 4);
  for (size_t i = 0; i < units.size(); ++i)
  {
    uint32_t v;
    std::memcpy(&v, bytes.data() + i * 4, 4);
    units[i] = v;
  }
  unsigned long const* begin = units.data();
  unsigned long const* end = begin + units.size();
  std::vector<unsigned char> b8(units.size() * 4 + 1, 0xA5);
  unsigned long const* source = begin;
  unsigned char* t8 = b8.data();
  (void)ConvertUTF32toUTF8(&source, end, &t8, b8.data() + units.size() * 4, flags);
  if (source < begin || source > end || b8[units.size() * 4] != 0xA5)
    std::abort();
  std::vector<unsigned short> w16(units.size() * 2 + 1, 0xA5A5);
  source = begin;
  unsigned short* t16 = w16.data();
  (void)ConvertUTF32toUTF16(&source, end, &t16, w16.data() + units.size() * 2, flags);
  if (source < begin || source > end || w16[units.size() * 2] != 0xA5A5)
    std::abort();
  // A target one unit long stops on the first character that does not fit.
  unsigned short one[2] = {0, 0xA5A5};
  source = begin;
  t16 = one;
  (void)ConvertUTF32toUTF16(&source, end, &t16, one + 1, flags);
  if (one[1] != 0xA5A5)
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size < 1 || size > (1u << 16))
    return 0;
  std::string const text(reinterpret_cast<char const*>(data + 1), size - 1);
  ConversionFlags const flags = data[0] & 0x80 ? lenientConversion : strictConversion;
  switch (data[0] % 5)
  {
  case 0:
    PrintableLines(text);
    break;
  case 1:
    Base64(text);
    break;
  case 2:
    Utf8(text, flags);
    break;
  case 3:
    Utf16(text, flags);
    break;
  default:
    Utf32(text, flags);
    break;
  }
  return 0;
}
