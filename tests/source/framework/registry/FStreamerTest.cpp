/*
 * Writes numbers, flags and texts through an IBStreamer into memory and reads them back in both
 * byte orders. TBytesStream is the store behind the streamer, and TMuteStream is a stream whose
 * reads, writes and seeks fail. The round trip compares the stored bytes with what python3 packs,
 * so WriteAll and PythonPack must list the same values in the same order. The other tests use
 * hand-made bytes for short input, text layouts, false length words and a null stream.
 */
#include "source/framework/registry/FStreamer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

namespace Tolvarine
{
namespace
{
// An IBStream over bytes in memory; it remembers the largest read it was asked for.
class TBytesStream : public IBStream
{
public:
  explicit TBytesStream(std::vector<uint8_t> bytes = {}) : bytes(std::move(bytes)) {}

  tresult queryInterface(TUID const, void** object) override
  {
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override
  {
    // Records the size asked for, not the size delivered, so an oversized request shows even when
    // few bytes are left.
    largestRead = std::max(largestRead, numBytes);
    // With 3 bytes held and position 5 the difference is -2, and the outer max makes it 0. A short
    // read still answers kResultOk, so the caller learns of it only from numBytesRead.
    int32 const n = std::max<int32>(0, std::min<int64>(numBytes, int64(bytes.size()) - position));
    if (n > 0)
      std::memcpy(buffer, bytes.data() + position, size_t(n));
    position += n;
    if (numBytesRead)
      *numBytesRead = n;
    return kResultOk;
  }
  tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override
  {
    auto const* b = static_cast<uint8_t const*>(buffer);
    // Overwrites in place and grows only when the end passes the last byte; resize fills a gap
    // before position with zeros.
    if (size_t(position) + size_t(numBytes) > bytes.size())
      bytes.resize(size_t(position) + size_t(numBytes));
    std::memcpy(bytes.data() + position, b, size_t(numBytes));
    position += numBytes;
    if (numBytesWritten)
      *numBytesWritten = numBytes;
    return kResultOk;
  }
  tresult seek(int64 pos, int32 mode, int64* result) override
  {
    // Modes other than set and current count from the end. The result is not clamped; past the
    // end, read delivers 0 bytes.
    position = mode == kIBSeekSet ? pos : mode == kIBSeekCur ? position + pos : int64(bytes.size()) + pos;
    if (result)
      *result = position;
    return kResultOk;
  }
  tresult tell(int64* pos) override
  {
    if (pos)
      *pos = position;
    return kResultOk;
  }

  std::vector<uint8_t> bytes;
  int64 position = 0;
  int32 largestRead = 0;
};

// A stream that answers nothing in its out parameters.
class TMuteStream : public TBytesStream
{
public:
  // The out parameters stay untouched, so a streamer must not take its counts from them unless it
  // has set them itself.
  tresult read(void*, int32, int32*) override { return kResultFalse; }
  tresult write(void*, int32, int32*) override { return kResultFalse; }
  tresult seek(int64, int32, int64*) override { return kResultFalse; }
  tresult tell(int64*) override { return kResultFalse; }
};

std::string Hex(std::vector<uint8_t> const& bytes)
{
  std::string text;
  char digits[3];
  for (uint8_t b : bytes)
  {
    std::snprintf(digits, sizeof digits, "%02x", b);
    text += digits;
  }
  return text;
}

// What python3's struct.pack makes of the values, as hex digits; empty when it cannot run.
std::string PythonPack(char order)
{
  std::string const script =
      std::string("import struct,sys; sys.stdout.write(struct.pack('") + order +
      "cBhHiIqQdhhiI', b'Z', 200, -12345, 54321, -123456789, 4000000000, -1234567890123456789, "
      "18000000000000000000, -3.141592653589793, 1, 0, 0x01020304, 0).hex())";
  std::string const command = "/usr/bin/python3 -c \"" + script + "\"";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return {};
  std::string out;
  char buffer[256];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
    out.append(buffer, n);
  // Output of a failed run is dropped, so the caller needs to test only for empty.
  return pclose(pipe) == 0 ? out : std::string();
}

// One call for each letter of PythonPack's format; change both together. 0x01020304 has four
// different bytes, so a wrong byte order cannot pass.
void WriteAll(FStreamer& s)
{
  EXPECT_TRUE(s.writeChar8('Z'));
  EXPECT_TRUE(s.writeInt8u(200));
  EXPECT_TRUE(s.writeInt16(-12345));
  EXPECT_TRUE(s.writeInt16u(54321));
  EXPECT_TRUE(s.writeInt32(-123456789));
  EXPECT_TRUE(s.writeInt32u(4000000000u));
  EXPECT_TRUE(s.writeInt64(-1234567890123456789LL));
  EXPECT_TRUE(s.writeInt64u(18000000000000000000ULL));
  EXPECT_TRUE(s.writeDouble(-3.141592653589793));
  EXPECT_TRUE(s.writeBool(true));
  EXPECT_TRUE(s.writeBool(false));
  EXPECT_TRUE(s.writeInt32(0x01020304));
  EXPECT_TRUE(s.writeStr8(nullptr));
}

class FStreamerOrderTest : public ::testing::TestWithParam<int16>
{
};

TEST_P(FStreamerOrderTest, WritesWhatStructPackWritesAndReadsItBack)
{
  if (access("/usr/bin/python3", X_OK) != 0)
    GTEST_SKIP() << "skipped: package python3 missing";
  int16 const order = GetParam();
  // Order 0 is little-endian; other values are compared with the big-endian packing.
  std::string const golden = PythonPack(order == 0 ? '<' : '>');
  ASSERT_FALSE(golden.empty());

  TBytesStream stream;
  IBStreamer streamer(&stream, order);
  WriteAll(streamer);
  EXPECT_EQ(Hex(stream.bytes), golden);
  EXPECT_EQ(streamer.tell(), int64(stream.bytes.size()));

  // Steps over the 'Z' at offset 0. The reads that follow must keep WriteAll's order, as the bytes
  // carry no type marks.
  ASSERT_EQ(streamer.seek(1, FStreamer::kSeekSet), 1);
  uint8_t byte = 0;
  int16 i16 = 0;
  uint16 u16 = 0;
  int32 i32 = 0;
  uint32 u32 = 0;
  int64 i64 = 0;
  uint64 u64 = 0;
  double d = 0;
  // Each starts as the opposite of what is expected, so a read that leaves its argument alone
  // fails.
  bool yes = false, no = true;
  ASSERT_EQ(streamer.readRaw(&byte, 1), 1);
  EXPECT_EQ(byte, 200);
  EXPECT_TRUE(streamer.readInt16(i16));
  EXPECT_EQ(i16, -12345);
  EXPECT_TRUE(streamer.readInt16u(u16));
  EXPECT_EQ(u16, 54321);
  EXPECT_TRUE(streamer.readInt32(i32));
  EXPECT_EQ(i32, -123456789);
  EXPECT_TRUE(streamer.readInt32u(u32));
  EXPECT_EQ(u32, 4000000000u);
  EXPECT_TRUE(streamer.readInt64(i64));
  EXPECT_EQ(i64, -1234567890123456789LL);
  EXPECT_TRUE(streamer.readInt64u(u64));
  EXPECT_EQ(u64, 18000000000000000000ULL);
  EXPECT_TRUE(streamer.readDouble(d));
  EXPECT_EQ(d, -3.141592653589793);
  EXPECT_TRUE(streamer.readBool(yes));
  EXPECT_TRUE(yes);
  EXPECT_TRUE(streamer.readBool(no));
  EXPECT_FALSE(no);
  EXPECT_TRUE(streamer.readInt32(i32));
  EXPECT_EQ(i32, 0x01020304);
  EXPECT_EQ(streamer.readStr8(), nullptr) << "length 0 gives no text";
  EXPECT_FALSE(streamer.readInt16(i16)) << "at the end";
}

// The -7 shows that a non-zero order other than 1 also means big-endian.
INSTANTIATE_TEST_SUITE_P(ByteOrders, FStreamerOrderTest, ::testing::Values(int16(0), int16(1), int16(-7)));

TEST(FStreamerTest, ShortReadsSetZero)
{
  // The stream holds fewer bytes than the value needs, and read gives true when the call failed
  // and left a zero behind.
  struct TCase
  {
    char const* what;
    size_t available;
    bool (*read)(FStreamer&);
  };
  TCase const cases[] = {
      {"int16", 1,
       [](FStreamer& s)
       {
         int16 v = 7;
         return !s.readInt16(v) && v == 0;
       }},
      {"int16u", 1,
       [](FStreamer& s)
       {
         uint16 v = 7;
         return !s.readInt16u(v) && v == 0;
       }},
      {"int32", 3,
       [](FStreamer& s)
       {
         int32 v = 7;
         return !s.readInt32(v) && v == 0;
       }},
      {"int32u", 0,
       [](FStreamer& s)
       {
         uint32 v = 7;
         return !s.readInt32u(v) && v == 0;
       }},
      {"int64", 7,
       [](FStreamer& s)
       {
         int64 v = 7;
         return !s.readInt64(v) && v == 0;
       }},
      {"int64u", 4,
       [](FStreamer& s)
       {
         uint64 v = 7;
         return !s.readInt64u(v) && v == 0;
       }},
      {"double", 7,
       [](FStreamer& s)
       {
         double v = -1.0; // sign bit set: all eight bytes must be cleared
         // The bits are compared because -0.0 == 0.0 would hide a sign bit that was left set.
         uint64 bits = 1;
         bool const failed = !s.readDouble(v);
         std::memcpy(&bits, &v, 8);
         return failed && bits == 0;
       }},
      {"bool", 1,
       [](FStreamer& s)
       {
         bool v = true;
         return !s.readBool(v) && !v;
       }},
  };
  for (TCase const& c : cases)
    for (int16 order : {int16(0), int16(1)})
    {
      // Bytes of 0xFF make a partly read value non-zero unless the failure clears it.
      TBytesStream stream(std::vector<uint8_t>(c.available, 0xFF));
      IBStreamer streamer(&stream, order);
      EXPECT_TRUE(c.read(streamer)) << c.what << " order " << order;
      // The int32 case, for example, ends at position 3: the bytes consumed are not given back.
      EXPECT_EQ(stream.position, int64(c.available)) << "the position stays where the raw read left it";
    }
}

TEST(FStreamerTest, Str8AndString8Forms)
{
  TBytesStream little;
  IBStreamer l(&little, 0);
  EXPECT_TRUE(l.writeStr8("abc"));
  // The length word counts the terminator, so three letters give 4.
  EXPECT_EQ(Hex(little.bytes), "0400000061626300");
  TBytesStream big;
  IBStreamer b(&big, 1);
  EXPECT_TRUE(b.writeStr8("abc"));
  EXPECT_TRUE(b.writeStr8(""));
  // An empty text is length 1 and a lone terminator, which sets it apart from a null text with
  // length 0.
  EXPECT_EQ(Hex(big.bytes), "00000004616263000000000100");

  TBytesStream plain;
  IBStreamer p(&plain, 0);
  // writeString8 puts no length word in front and answers the bytes written. The terminator goes
  // out only on request, and null writes nothing even then.
  EXPECT_EQ(p.writeString8("abc"), 3);
  EXPECT_EQ(p.writeString8("abc", true), 4);
  EXPECT_EQ(p.writeString8(nullptr, true), 0);
  EXPECT_EQ(Hex(plain.bytes), "61626361626300");

  // readBool takes any non-zero word as true.
  TBytesStream two({0x00, 0x02});
  IBStreamer t(&two, 1);
  bool value = false;
  EXPECT_TRUE(t.readBool(value));
  EXPECT_TRUE(value);
}

TEST(FStreamerTest, ReadStr8BelievesALengthOnlyAsItsBytesArrive)
{
  auto withLength = [](int32 length, size_t bodyBytes)
  {
    // The body is all 'x' with no terminator. The length is copied in the machine's own byte
    // order, which agrees with order 0 on a little-endian machine.
    std::vector<uint8_t> bytes(4 + bodyBytes, 'x');
    std::memcpy(bytes.data(), &length, 4);
    return bytes;
  };
  struct TCase
  {
    char const* what;
    std::vector<uint8_t> bytes;
    bool text;
  };
  TCase const cases[] = {
      {"length cut short", {4, 0, 0}, false},
      {"zero", withLength(0, 8), false},
      {"negative", withLength(-5, 8), false},
      {"hostile length", withLength(0x7FFFFFFF, 4), false},
      {"one byte missing", withLength(70000, 69999), false},
      {"over several steps", withLength(200000, 200000), true},
  };
  for (TCase const& c : cases)
  {
    TBytesStream stream(c.bytes);
    IBStreamer streamer(&stream, 0);
    char8* text = streamer.readStr8();
    EXPECT_EQ(text != nullptr, c.text) << c.what;
    // No single read may exceed kReadStep, so an announced length of 0x7FFFFFFF is not requested
    // in one go.
    EXPECT_LE(stream.largestRead, FStreamer::kReadStep) << c.what;
    if (text)
    {
      EXPECT_EQ(std::strlen(text), 200000u) << "an unterminated text still ends in its buffer";
      // The caller owns the buffer and gives it back with free, not delete.
      std::free(text);
    }
  }

  TBytesStream abc({4, 0, 0, 0, 'a', 'b', 'c', 0});
  IBStreamer streamer(&abc, 0);
  char8* text = streamer.readStr8();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "abc");
  std::free(text);
}

TEST(FStreamerTest, IBStreamerOverAStreamThatAnswersNothing)
{
  TMuteStream mute;
  IBStreamer streamer(&mute, 0);
  char buffer[4] = {};
  EXPECT_EQ(streamer.readRaw(buffer, 4), 0);
  EXPECT_EQ(streamer.writeRaw(buffer, 4), 0);
  // A failed seek answers -1, while a failed tell answers 0.
  EXPECT_EQ(streamer.seek(3, FStreamer::kSeekSet), -1);
  EXPECT_EQ(streamer.tell(), 0);
  EXPECT_FALSE(streamer.writeInt32(1));

  IBStreamer none(nullptr, 0);
  EXPECT_EQ(none.readRaw(buffer, 4), 0);
  EXPECT_EQ(none.seek(0, FStreamer::kSeekEnd), -1);
}
} // namespace
} // namespace Tolvarine
