/*
 * Turns bytes into printable text and back, and computes CRCs from tables built at compile time.
 * Both encodings split three bytes into four 6-bit values; the line format adds an offset to each,
 * while Base64 looks them up in an alphabet. Size functions are meant to be called first, so that
 * the caller can provide the buffer. The CRC-32 functions share one table, and the raw register
 * passes between calls without the final inversion, which lets a checksum continue over several
 * buffers.
 */
#include "core/runtime/TextEncodings.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

namespace
{
// A multiple of three, so a full line consists of whole groups and only the last line can need
// padding.
constexpr int kLineBytes = 60;
constexpr int kOffset = 33;

// Entry i is the effect of shifting the byte i out of the register, lowest bit first, so the CRC
// loops can handle a byte per lookup instead of eight single bits.
template<uint32_t Polynomial, typename T> constexpr std::array<T, 256> MakeReflectedTable()
{
  std::array<T, 256> table{};
  for (uint32_t i = 0; i < 256; ++i)
  {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit)
      c = (c & 1) ? (c >> 1) ^ Polynomial : c >> 1;
    table[i] = static_cast<T>(c);
  }
  return table;
}

constexpr auto kCrc16Table = MakeReflectedTable<0xA001u, uint16_t>();
constexpr auto kCrc32Table = MakeReflectedTable<0xEDB88320u, uint32_t>();

// Takes and returns the register as it is; the callers supply the initial value and the final
// inversion.
uint32_t RunCrc32(uint32_t reg, unsigned char const* p, unsigned int n)
{
  while (n--)
    reg = kCrc32Table[(reg ^ *p++) & 0xFF] ^ (reg >> 8);
  return reg;
}

// The bytes 67, 97, 116 split into 16, 54, 5, 52 and are written as the characters 49, 87, 38, 85.
void EncodeGroup(unsigned char const* b, unsigned char* out)
{
  out[0] = static_cast<unsigned char>((b[0] >> 2) + kOffset);
  out[1] = static_cast<unsigned char>((((b[0] & 3) << 4) | (b[1] >> 4)) + kOffset);
  out[2] = static_cast<unsigned char>((((b[1] & 15) << 2) | (b[2] >> 6)) + kOffset);
  out[3] = static_cast<unsigned char>((b[2] & 63) + kOffset);
}

void DecodeGroup(unsigned char const* in, unsigned char* b)
{
  // The mask keeps each value within 6 bits, so a character outside the range is folded into it
  // rather than rejected.
  unsigned const v0 = (in[0] - kOffset) & 63u, v1 = (in[1] - kOffset) & 63u;
  unsigned const v2 = (in[2] - kOffset) & 63u, v3 = (in[3] - kOffset) & 63u;
  b[0] = static_cast<unsigned char>((v0 << 2) | (v1 >> 4));
  b[1] = static_cast<unsigned char>(((v1 & 15) << 4) | (v2 >> 2));
  b[2] = static_cast<unsigned char>(((v2 & 3) << 6) | v3);
}

// Walks the encoded lines; the length characters are checked against the text and the
// output rather than trusted. With a null dst it only counts.
int DecodeAsciiLines(unsigned char const* text, int len, unsigned char* dst, int dstSize)
{
  if (!text || len <= 0)
    return 0;
  int pos = 0;
  int out = 0;
  while (pos < len)
  {
    int const n = text[pos] - kOffset;
    if (n < 1 || n > kLineBytes)
      break;
    ++pos;
    int const groups = (n + 2) / 3;
    // Only groups fully present in the text count. If a line announces 60 bytes but 10 characters
    // remain, 2 of 20 groups are whole, bytes becomes 6 and the line is cut.
    int const wholeGroups = std::min(groups, (len - pos) / 4);
    int bytes = std::min(n, wholeGroups * 3);
    bool cut = wholeGroups < groups;
    // Since out never exceeds dstSize, the difference is not negative. A counting run has no
    // destination and ignores this limit.
    if (dst && bytes > dstSize - out)
    {
      bytes = dstSize - out;
      cut = true;
    }
    for (int i = 0; i < bytes; i += 3)
    {
      unsigned char b[3];
      DecodeGroup(text + pos + (i / 3) * 4, b);
      // The last group may stand for fewer than three bytes: with n = 4 the second group writes
      // one byte, so nothing lands beyond the counted output.
      if (dst)
        std::memcpy(dst + out + i, b, std::min(3, bytes - i));
    }
    out += bytes;
    pos += wholeGroups * 4;
    // After a cut, pos no longer has to be at a length character, so decoding cannot go on.
    if (cut)
      break;
  }
  return out;
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr signed char kNotBase64 = -1;
// Just above the 6-bit values, so padding can be told from data.
constexpr signed char kPad = 64;

constexpr std::array<signed char, 256> MakeBase64Reverse()
{
  std::array<signed char, 256> table{};
  // Filled explicitly because 0 is a valid entry, the value of A.
  for (auto& v : table)
    v = kNotBase64;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<signed char>(i);
  table['='] = kPad;
  return table;
}

constexpr auto kBase64Reverse = MakeBase64Reverse();
} // namespace

// --- Printable-line encoding ---------------------------------------------------------------

int ComputeAsciiEncodedSize(int n)
{
  if (n <= 0)
    return 0;
  int const rest = n % kLineBytes;
  // A full line takes 1 + 20 * 4 = 81 characters. For n = 100 the remaining 40 bytes need 14
  // groups and a length character, 57, which makes 138.
  return (n / kLineBytes) * 81 + (rest > 0 ? ((rest + 2) / 3) * 4 + 1 : 0);
}

int AsciiEncode(unsigned char const* src, unsigned char* dst, int n)
{
  if (n <= 0)
    return 0;
  unsigned char* out = dst;
  // A final line of exactly 60 bytes is left to the code below, so n is 1 to 60 there.
  while (n > kLineBytes)
  {
    *out++ = static_cast<unsigned char>(kLineBytes + kOffset);
    for (int i = 0; i < kLineBytes; i += 3, out += 4)
      EncodeGroup(src + i, out);
    src += kLineBytes;
    n -= kLineBytes;
  }
  // The tail is copied into a zeroed buffer because EncodeGroup reads three bytes at a time and
  // would otherwise run past the end of src.
  unsigned char last[kLineBytes + 2] = {};
  std::memcpy(last, src, n);
  *out++ = static_cast<unsigned char>(n + kOffset);
  for (int i = 0; i < n; i += 3, out += 4)
    EncodeGroup(last + i, out);
  return static_cast<int>(out - dst);
}

int ComputeAsciiDecodedSize(unsigned char const* text, int len)
{
  return DecodeAsciiLines(text, len, nullptr, 0);
}

int AsciiDecode(unsigned char const* text, unsigned char* dst, int len)
{
  // No limit is applied here, so dst must already have the computed size.
  return DecodeAsciiLines(text, len, dst, INT_MAX);
}

int AsciiDecode(unsigned char const* text, unsigned char* dst, int len, int dstSize)
{
  if (!dst || dstSize <= 0)
    return 0;
  return DecodeAsciiLines(text, len, dst, dstSize);
}

// --- Base64 --------------------------------------------------------------------------------

unsigned int ComputeBase64EncodeOutputBufferSize(unsigned int n)
{
  return ((n + 2) / 3) * 4;
}

unsigned int ComputeBase64DecodeOutputBufferSize(char const* text, unsigned int len)
{
  if (!text || len == 0)
    return 0;
  unsigned int size = (len / 4) * 3;
  unsigned int pad = 0;
  if (text[len - 1] == '=')
    pad = (len >= 2 && text[len - 2] == '=') ? 2 : 1;
  // Texts shorter than four characters give size 0, and the test keeps the unsigned subtraction
  // from wrapping. Eight characters ending in two pads give 6 - 2 = 4.
  return size > pad ? size - pad : 0;
}

unsigned int EncodeBase64(char const* data, unsigned int n, char* dst)
{
  auto const* src = reinterpret_cast<unsigned char const*>(data);
  char* out = dst;
  for (; n >= 3; n -= 3, src += 3)
  {
    uint32_t const v = (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
    *out++ = kBase64Alphabet[v >> 18];
    *out++ = kBase64Alphabet[(v >> 12) & 63];
    *out++ = kBase64Alphabet[(v >> 6) & 63];
    *out++ = kBase64Alphabet[v & 63];
  }
  if (n > 0)
  {
    // Missing bytes count as zero bits. A single byte 0x4D yields the values 19 and 16, so the
    // text is TQ==.
    uint32_t const v = (uint32_t(src[0]) << 16) | (n > 1 ? uint32_t(src[1]) << 8 : 0);
    *out++ = kBase64Alphabet[v >> 18];
    *out++ = kBase64Alphabet[(v >> 12) & 63];
    *out++ = n > 1 ? kBase64Alphabet[(v >> 6) & 63] : '=';
    *out++ = '=';
  }
  return static_cast<unsigned int>(out - dst);
}

unsigned int DecodeBase64(char const* text, char* dst, unsigned int dstSize)
{
  if (!text || !dst)
    return 0;
  unsigned int out = 0;
  signed char group[4];
  int filled = 0;
  for (auto const* p = reinterpret_cast<unsigned char const*>(text); *p && out < dstSize; ++p)
  {
    signed char const v = kBase64Reverse[*p];
    if (v == kNotBase64)
      continue;
    group[filled++] = v;
    if (filled < 4)
      continue;
    filled = 0;
    // One pad means two bytes, two pads mean one. Decoding does not stop at padding, so a further
    // group after it is decoded too.
    unsigned int bytes = group[3] != kPad ? 3 : (group[2] == kPad ? 1 : 2);
    uint32_t bits = 0;
    // Pads still shift in six zero bits, so the first byte is always found at bits 16 to 23.
    for (signed char g : group)
      bits = (bits << 6) | (g == kPad ? 0u : uint32_t(g));
    bytes = std::min(bytes, dstSize - out);
    for (unsigned int i = 0; i < bytes; ++i)
      dst[out++] = static_cast<char>((bits >> (16 - 8 * i)) & 0xFF);
  }
  return out;
}

unsigned int DecodeBase64(char const* text, char* dst)
{
  if (!text)
    return 0;
  return DecodeBase64(text, dst, ComputeBase64DecodeOutputBufferSize(text, std::strlen(text)));
}

TString<char> EncodeBase64(char const* data, unsigned int n)
{
  std::vector<char> text(ComputeBase64EncodeOutputBufferSize(n));
  unsigned int const len = EncodeBase64(data, n, text.data());
  return TString<char>(text.data(), length_t(len));
}

TString<char> EncodeBase64(double value)
{
  char bytes[sizeof value];
  // Copies the representation without conversion, so the text depends on the machine's byte order.
  // Eight bytes become 12 characters, the last a pad.
  std::memcpy(bytes, &value, sizeof value);
  return EncodeBase64(bytes, sizeof value);
}

TString<char> EncodeBase64(float value)
{
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  return EncodeBase64(bytes, sizeof value);
}

// Sized by the significant characters rather than the text length, so that line breaks inside
// the text do not leave undefined bytes at the end of the result.
TString<char> DecodeBase64(char const* text)
{
  if (!text)
    return TString<char>();
  unsigned int significant = 0;
  for (auto const* p = reinterpret_cast<unsigned char const*>(text); *p; ++p)
    if (kBase64Reverse[*p] != kNotBase64)
      ++significant;
  // The extra byte keeps the vector non-empty, so data() is a real address even without a full
  // group; it is not part of the limit passed on.
  std::vector<char> bytes(significant / 4 * 3 + 1);
  unsigned int const n = DecodeBase64(text, bytes.data(), significant / 4 * 3);
  return TString<char>(bytes.data(), length_t(n));
}

// --- Checksums -----------------------------------------------------------------------------

uint16_t ComputeCrc16(void const* data, unsigned int n)
{
  auto const* p = static_cast<unsigned char const*>(data);
  // Starts at 0 and has no final inversion, so leading zero bytes do not change the result.
  uint16_t reg = 0;
  while (n--)
    reg = static_cast<uint16_t>(kCrc16Table[(reg ^ *p++) & 0xFF] ^ (reg >> 8));
  return reg;
}

uint32_t ComputeCrc32(void const* data, unsigned int n)
{
  if (n == 0)
    return 0;
  return RunCrc32(0xFFFFFFFFu, static_cast<unsigned char const*>(data), n) ^ 0xFFFFFFFFu;
}

uint64_t ComputeCrc32Ex(void const* data, unsigned int n)
{
  if (n == 0)
    return 0;
  auto const* p = static_cast<unsigned char const*>(data);
  uint32_t backwards = 0xFFFFFFFFu;
  // The test runs before the decrement takes effect in the body, so i goes from n - 1 down to 0
  // without wrapping. For a single byte both halves are equal.
  for (unsigned int i = n; i-- > 0;)
    backwards = kCrc32Table[(backwards ^ p[i]) & 0xFF] ^ (backwards >> 8);
  backwards ^= 0xFFFFFFFFu;
  return (uint64_t(backwards) << 32) | ComputeCrc32(data, n);
}

void TOfficialCrc32::ComputeNextBuffer(void const* data, int n)
{
  // A negative n would turn into a huge unsigned length below.
  if (n <= 0)
    return;
  // The register stays uninverted between calls, so how the data is divided into buffers does not
  // affect the result.
  m_register = RunCrc32(m_register, static_cast<unsigned char const*>(data), static_cast<unsigned int>(n));
}
