/*
 * Tests the text encodings and checksums against known results, Qt's own Base64 and a slow bitwise
 * CRC. Encoding tests first ask the size function how much room is needed, then encode or decode
 * into a buffer of that size and compare the number of bytes written with the announced one.
 * Damaged and cut texts go through the same path, since the decoder must never write more than
 * announced. Random data comes from generators with fixed seeds, so a failure can be repeated.
 */
#include "core/runtime/TextEncodings.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
std::vector<unsigned char> RandomBytes(std::mt19937& rng, size_t n)
{
  std::vector<unsigned char> bytes(n);
  for (auto& b : bytes)
    b = static_cast<unsigned char>(rng());
  return bytes;
}

std::vector<unsigned char> Encode(std::vector<unsigned char> const& bytes)
{
  // One spare byte keeps the buffer non-empty even for no input. The text is then cut to the
  // length AsciiEncode returned, so callers can compare that with the computed size.
  std::vector<unsigned char> text(ComputeAsciiEncodedSize(int(bytes.size())) + 1);
  int const written = AsciiEncode(bytes.data(), text.data(), int(bytes.size()));
  text.resize(written);
  return text;
}

// Bit by bit, without tables: an independent check of the table-driven code.
uint32_t SlowReflectedCrc(unsigned char const* p, size_t n, uint32_t poly, uint32_t init, uint32_t xorOut)
{
  uint32_t reg = init;
  for (size_t i = 0; i < n; ++i)
  {
    reg ^= p[i];
    // Works from the lowest bit up: each round shifts one bit out and applies the polynomial if
    // that bit was 1, as the reflected form of a CRC requires.
    for (int bit = 0; bit < 8; ++bit)
      reg = (reg & 1) ? (reg >> 1) ^ poly : reg >> 1;
  }
  return reg ^ xorOut;
}
} // namespace

TEST(AsciiEncoding, EncodedSizes)
{
  // Each line takes up to 60 bytes and consists of one length character and four characters per
  // started group of three bytes. So 60 bytes need 1 + 80 = 81 characters, and a 61st adds a line
  // of 1 + 4, giving 86.
  EXPECT_EQ(ComputeAsciiEncodedSize(0), 0);
  EXPECT_EQ(ComputeAsciiEncodedSize(1), 5);
  EXPECT_EQ(ComputeAsciiEncodedSize(60), 81);
  EXPECT_EQ(ComputeAsciiEncodedSize(61), 86);
  EXPECT_EQ(ComputeAsciiEncodedSize(120), 162);
}

TEST(AsciiEncoding, OneZeroByte)
{
  unsigned char const zero = 0;
  unsigned char text[8];
  ASSERT_EQ(AsciiEncode(&zero, text, 1), 5);
  // Each character is 33 plus a value from 0 to 63: 34 is the line length 1, and the four 33s are
  // the zero bits of a padded group.
  EXPECT_EQ(std::vector<unsigned char>(text, text + 5), (std::vector<unsigned char>{34, 33, 33, 33, 33}));
  // Starts at a value other than 0, so that the decoded zero is seen to be written.
  unsigned char decoded = 0xFF;
  EXPECT_EQ(ComputeAsciiDecodedSize(text, 5), 1);
  EXPECT_EQ(AsciiDecode(text, &decoded, 5), 1);
  EXPECT_EQ(decoded, 0);
  EXPECT_EQ(AsciiEncode(&zero, text, 0), 0);
}

TEST(AsciiEncoding, LineStructureOf61Bytes)
{
  std::vector<unsigned char> bytes(61, 0xAB);
  auto const text = Encode(bytes);
  ASSERT_EQ(text.size(), 86u);
  // The length character of a full line is 33 + 60 = 93, which is ']'. The second line starts at
  // index 81, with 33 + 1 for its single byte.
  EXPECT_EQ(text[0], ']');
  EXPECT_EQ(text[81], 34);
  for (unsigned char c : text)
  {
    EXPECT_GE(c, 33);
    EXPECT_LE(c, 96);
  }
}

TEST(AsciiEncoding, RoundTripsEveryLength)
{
  std::mt19937 rng(7);
  // Up to 200 bytes covers each remainder of the division by three and the line changes after 60,
  // 120 and 180.
  for (size_t n = 1; n <= 200; ++n)
  {
    SCOPED_TRACE(n);
    auto const bytes = RandomBytes(rng, n);
    auto const text = Encode(bytes);
    ASSERT_EQ(int(text.size()), ComputeAsciiEncodedSize(int(n)));
    // Must hold before decoding, because the output buffer below has room for exactly n bytes.
    ASSERT_EQ(ComputeAsciiDecodedSize(text.data(), int(text.size())), int(n));
    std::vector<unsigned char> decoded(n);
    ASSERT_EQ(AsciiDecode(text.data(), decoded.data(), int(text.size())), int(n));
    EXPECT_EQ(decoded, bytes);
  }
}

// The length characters come from outside (config files): they must not lead the decoder
// past the text or past what ComputeAsciiDecodedSize announced.
TEST(AsciiEncoding, DecodeIsBoundedByTextAndOutput)
{
  std::mt19937 rng(11);
  auto const bytes = RandomBytes(rng, 130);
  auto const text = Encode(bytes);

  struct Case
  {
    char const* name;
    std::vector<unsigned char> text;
    int expected;
  };
  // Keeps the full first line, the second length character, five groups and two stray characters.
  // The five groups yield 15 bytes; the stray two do not make a group and yield nothing.
  std::vector<unsigned char> cut(text.begin(), text.begin() + 81 + 1 + 4 * 5 + 2); // 5 whole groups
  std::vector<unsigned char> badLength = text;
  badLength[81] = 200; // claims 167 bytes in the second line
  std::vector<unsigned char> lowLength = text;
  lowLength[81] = 20; // below the alphabet
  // An invalid length character ends the decoding at that line, so the 60 bytes of the first line
  // remain. The last case announces 60 bytes (93 - 33) but has no groups behind it.
  Case const cases[] = {
      {"whole", text, 130},
      {"cut inside a line", cut, 60 + 15},
      {"length character too large", badLength, 60},
      {"length character too small", lowLength, 60},
      {"only a length character", {93}, 0},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    int const size = ComputeAsciiDecodedSize(c.text.data(), int(c.text.size()));
    EXPECT_EQ(size, c.expected);
    // Exactly the announced size: ASan reports any write beyond.
    std::vector<unsigned char> out(size);
    EXPECT_EQ(AsciiDecode(c.text.data(), out.data(), int(c.text.size())), size);
    // What is decoded must be a correct beginning of the original data, not just of the right
    // length.
    EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin()));
  }

  std::vector<unsigned char> small(10);
  // The optional last argument limits the output. 10 is not a multiple of three, so the decoder
  // has to stop inside a group.
  EXPECT_EQ(AsciiDecode(text.data(), small.data(), int(text.size()), 10), 10);
  EXPECT_TRUE(std::equal(small.begin(), small.end(), bytes.begin()));
  EXPECT_EQ(ComputeAsciiDecodedSize(text.data(), 0), 0);
  EXPECT_EQ(ComputeAsciiDecodedSize(text.data(), -4), 0);
}

TEST(Base64, PaddingAndDecodedSizes)
{
  struct Case
  {
    char const* data;
    char const* text;
  };
  Case const cases[] = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"abcd", "YWJjZA=="}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.data);
    unsigned int const n = unsigned(std::strlen(c.data));
    // Zero-filled so that the string comparison finds an end right behind the encoded characters.
    char buffer[16] = {};
    ASSERT_EQ(EncodeBase64(c.data, n, buffer), ComputeBase64EncodeOutputBufferSize(n));
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(ComputeBase64DecodeOutputBufferSize(c.text, unsigned(std::strlen(c.text))), n);
    char decoded[16] = {};
    EXPECT_EQ(DecodeBase64(c.text, decoded), n);
    EXPECT_STREQ(decoded, c.data);
  }
  // A lone padding character must not push the unsigned size below 0, where it would wrap around
  // to a huge number.
  EXPECT_EQ(ComputeBase64DecodeOutputBufferSize("=", 1), 0u);
}

TEST(Base64, AgreesWithQtOnRandomData)
{
  std::mt19937 rng(3);
  // Tries every length up to 10 and then takes growing steps, so small sizes with their different
  // paddings are covered closely.
  for (size_t n = 0; n < 300; n += 1 + n / 10)
  {
    SCOPED_TRACE(n);
    auto const bytes = RandomBytes(rng, n);
    QByteArray const raw(reinterpret_cast<char const*>(bytes.data()), int(n));
    std::vector<char> text(ComputeBase64EncodeOutputBufferSize(unsigned(n)) + 1);
    unsigned int const len = EncodeBase64(raw.constData(), unsigned(n), text.data());
    EXPECT_EQ(QByteArray(text.data(), int(len)), raw.toBase64());

    QByteArray const qtText = raw.toBase64();
    std::vector<char> decoded(
        ComputeBase64DecodeOutputBufferSize(qtText.constData(), unsigned(qtText.size())));
    // Checked first because DecodeBase64 is called without a limit and relies on the buffer being
    // large enough.
    ASSERT_EQ(decoded.size(), n);
    EXPECT_EQ(DecodeBase64(qtText.constData(), decoded.data()), n);
    EXPECT_EQ(QByteArray(decoded.data(), int(decoded.size())), raw);
  }
}

TEST(Base64, SkipsCharactersOutsideTheAlphabet)
{
  char decoded[16] = {};
  // Line breaks and blanks are skipped wherever they stand, even between the two padding
  // characters, so this reads as YWJjZA==.
  EXPECT_EQ(DecodeBase64("YW\r\nJj Z A=\n=", decoded, sizeof decoded), 4u);
  EXPECT_STREQ(decoded, "abcd");
}

// Texts whose groups do not match their trailing characters must still stay within what
// the size function announced.
TEST(Base64, MalformedTextsStayWithinTheAnnouncedSize)
{
  char const* const texts[] = {"YWJjZ", "YWJjZA=", "YWJjZA==YWJj", "YWJjYQ==\n\n\n", "YWJjY==", "=", "===="};
  for (char const* text : texts)
  {
    SCOPED_TRACE(text);
    unsigned int const size = ComputeBase64DecodeOutputBufferSize(text, unsigned(std::strlen(text)));
    std::vector<char> out(size);
    // Fewer bytes than announced are acceptable for a malformed text, more are not: the buffer has
    // exactly the announced size.
    EXPECT_LE(DecodeBase64(text, out.data()), size);
  }
  char out[8];
  // The whole text stands for the six bytes abcdef; the limit of 4 cuts it inside the second
  // group.
  EXPECT_EQ(DecodeBase64("YWJjZGVm", out, 4), 4u);
  EXPECT_EQ(std::string(out, 4), "abcd");
}

TEST(Checksums, PublishedCheckValues)
{
  char const digits[] = "123456789";
  char const fox[] = "The quick brown fox jumps over the lazy dog";
  // The length 9 leaves out the terminating zero of the literal, which would change the checksum.
  EXPECT_EQ(ComputeCrc32(digits, 9), 0xCBF43926u);
  EXPECT_EQ(ComputeCrc32(fox, unsigned(std::strlen(fox))), 0x414FA339u);
  EXPECT_EQ(ComputeCrc16(digits, 9), 0xBB3D);
  // With no input the initial value and the final inversion cancel out, so the result is 0.
  EXPECT_EQ(ComputeCrc32(digits, 0), 0u);
  EXPECT_EQ(ComputeCrc16(digits, 0), 0);
  EXPECT_EQ(ComputeCrc32Ex("abc", 3), 0xD8AEF480352441C2ull);
  EXPECT_EQ(ComputeCrc32Ex("abc", 0), 0u);
}

TEST(Checksums, AgreeWithBitwiseReferenceOnRandomData)
{
  std::mt19937 rng(5);
  for (size_t n : {1u, 2u, 7u, 64u, 1000u, 4099u})
  {
    SCOPED_TRACE(n);
    auto const bytes = RandomBytes(rng, n);
    // The 32-bit CRC starts from all ones and inverts the result, while the 16-bit one uses 0 for
    // both, which is why the reference takes them as parameters.
    EXPECT_EQ(ComputeCrc32(bytes.data(), unsigned(n)),
              SlowReflectedCrc(bytes.data(), n, 0xEDB88320u, 0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_EQ(ComputeCrc16(bytes.data(), unsigned(n)), SlowReflectedCrc(bytes.data(), n, 0xA001u, 0, 0));
  }
}

TEST(Checksums, IncrementalCrcMatchesWholeBuffer)
{
  std::mt19937 rng(9);
  auto const bytes = RandomBytes(rng, 1000);
  TOfficialCrc32 crc;
  EXPECT_EQ(crc.GetResult(), 0u);
  crc.ComputeNextBuffer(bytes.data(), 333);
  // Lengths of 0 and below must leave the running value as it is; the next check compares with the
  // first 333 bytes alone.
  crc.ComputeNextBuffer(bytes.data() + 333, 0);
  crc.ComputeNextBuffer(bytes.data() + 333, -5);
  EXPECT_EQ(crc.GetResult(), ComputeCrc32(bytes.data(), 333));
  // Continues after GetResult has been called, so reading an intermediate result must not disturb
  // the running state.
  crc.ComputeNextBuffer(bytes.data() + 333, 667);
  EXPECT_EQ(crc.GetResult(), ComputeCrc32(bytes.data(), 1000));
}

TEST(Base64, StringForms)
{
  EXPECT_STREQ(EncodeBase64("abcd", 4).c_str(), "YWJjZA==");
  EXPECT_EQ(EncodeBase64("", 0).GetLength(), 0);
  TString<char> const decoded = DecodeBase64("YWJj\r\nZA==\r\n");
  EXPECT_EQ(decoded.GetLength(), 4); // not the 6 bytes that the text length suggests
  EXPECT_STREQ(decoded.c_str(), "abcd");

  double const d = -1234.5678e-10;
  TString<char> const dText = EncodeBase64(d);
  // The number is encoded as its eight bytes in memory, so the text depends on the byte order of
  // the machine; Qt gets the same bytes to compare.
  EXPECT_EQ(QByteArray(dText.c_str()), QByteArray(reinterpret_cast<char const*>(&d), sizeof d).toBase64());
  TString<char> const dBytes = DecodeBase64(dText.c_str());
  // The copy below reads eight bytes, so the length is settled first. Since the bits are carried
  // over unchanged, exact equality is the right comparison.
  ASSERT_EQ(dBytes.GetLength(), 8);
  double back = 0;
  std::memcpy(&back, dBytes.c_str(), 8);
  EXPECT_EQ(back, d);

  float const f = 3.25f;
  // A float argument must encode its own four bytes and not be widened to a double first, which
  // would give eight.
  EXPECT_EQ(QByteArray(EncodeBase64(f).c_str()),
            QByteArray(reinterpret_cast<char const*>(&f), sizeof f).toBase64());
}
