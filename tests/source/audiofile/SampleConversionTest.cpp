/*
 * Checks the conversion of stored samples to and from floats, the scan for extremes, the G.711
 * coders and the direct step between raw formats. Some tests hold hand-worked tables, fed through
 * two helpers that send one value down both the block call and the single-sample call and demand
 * the same result. Others run seeded random blocks along two routes, such as mono against stereo,
 * ours against libsndfile, or raw-to-raw against the way through floats, and compare the results
 * exactly. Destinations are often prefilled with a marker value, so that a missing or stray write
 * shows. The tests share only two constants and the helpers, so their order does not matter.
 */
#include "source/audiofile/SampleConversion.h"

#include "source/audiofile/G711Coding.h"
#include "source/documents/base/TSamplePattern.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
// NaN compares unequal even to itself, so the checks on converted samples that may hold it compare
// bytes or call isnan instead of using ==.
float const kNaN = std::numeric_limits<float>::quiet_NaN();
float const kInf = std::numeric_limits<float>::infinity();

// Takes ints so that a table can say 0xFF or 0x80 without a narrowing error in the braces; the
// cast keeps the low eight bits, whatever the sign of char.
QByteArray Bytes(std::initializer_list<int> values)
{
  QByteArray bytes;
  for (int v : values)
    bytes.append(static_cast<char>(v));
  return bytes;
}

// One sample written through the generic walk (two channels, the second a dummy) and through the
// single-sample writer; both must give the same bytes.
QByteArray Written(int32_t format, float value, int bytesPerSample)
{
  float left[] = {value};
  float right[] = {0.0f};
  float const* rows[] = {left, right};
  // The filler byte stays where nothing is written. A format that both writers ignored would come
  // back as 5A 5A and fail against the table, though the two agree with each other.
  QByteArray frame(2 * bytesPerSample, '\x5A');
  // The arguments are the float rows, the row to take (-1 for all), the first position in it, the
  // channel count, the frame count, the destination, its first frame and the format.
  ConvertSamplesFromFloat(rows, -1, 0, 2, 1, frame.data(), 0, format);
  QByteArray single(bytesPerSample, '\x5A');
  SetSampleFromFloat(single.data(), 0, 1, format, value);
  // The first sample of the two-channel frame is the one under test, so only the left bytes are
  // compared; the dummy's bytes follow it.
  EXPECT_EQ(frame.left(bytesPerSample).toHex(), single.toHex());
  return single;
}

// The reverse of Written: one mono sample read by the block call and by the single-sample call.
// Returns the block call's value, or -99 if that call wrote nothing.
float Read(int32_t format, QByteArray const& bytes)
{
  float out[] = {-99.0f};
  float* rows[] = {out};
  ConvertSamplesToFloat(bytes.constData(), 0, 1, -1, 1, rows, 0, -1, format);
  float const single = GetSampleAsFloat(bytes.constData(), 0, 1, format);
  // Compares bits and not values, so that two equal NaNs pass and zeros of different sign do not.
  EXPECT_TRUE(std::memcmp(&single, out, sizeof single) == 0) << single << " " << out[0];
  return out[0];
}
} // namespace

// Fixes the rule for storing a float: scale, drop the fraction, clamp. In 16 bits, 0.00002 * 32768
// is 0.66 and gives 0, where rounding would give 1; 1.5 and 70000 both stop at 32767. NaN takes
// the lowest code in the integer formats listed with it, the same bytes as -1.0.
TEST(SampleConversionTest, FloatToRawEdges)
{
  struct TCase
  {
    int32_t format;
    float value;
    QByteArray bytes;
  };
  // The rows with four bytes for 24 bits differ in where the value sits: 0x20505 keeps it in the
  // low three bytes and fills the top one with the sign (-2.0 clamps to 00 00 80 FF), 0x20605
  // keeps it in the upper three with a zero byte below. In 32 bits, 1.0 gives 8388607 * 256 =
  // 2147483392, the top 24-bit code shifted up, not 2147483647.
  TCase const cases[] = {
      {0x8105, 1.0f, Bytes({0xFF, 0x7F})},
      {0x8105, 1.5f, Bytes({0xFF, 0x7F})},
      {0x8105, -1.0f, Bytes({0x00, 0x80})},
      {0x8105, 0.99999f, Bytes({0xFF, 0x7F})},
      {0x8105, 0.00002f, Bytes({0x00, 0x00})},
      {0x8105, 70000.0f, Bytes({0xFF, 0x7F})},
      {0x8105, kNaN, Bytes({0x00, 0x80})},
      {0x8106, -1.0f / 32768, Bytes({0xFF, 0xFF})},
      {0x8106, 0.5f, Bytes({0x40, 0x00})},
      {0x20105, 70000.0f, Bytes({0xFF, 0xFF, 0x7F})},
      {0x20105, -1.0f, Bytes({0x00, 0x00, 0x80})},
      {0x20106, -1.0f, Bytes({0x80, 0x00, 0x00})},
      {0x20106, kNaN, Bytes({0x80, 0x00, 0x00})},
      {0x20505, 1.0f, Bytes({0xFF, 0xFF, 0x7F, 0x00})},
      {0x20505, -2.0f, Bytes({0x00, 0x00, 0x80, 0xFF})},
      {0x20605, 1.0f, Bytes({0x00, 0xFF, 0xFF, 0x7F})},
      {0x20605, -1.0f, Bytes({0x00, 0x00, 0x00, 0x80})},
      {0x10105, -1.0f, Bytes({0x00, 0x00, 0x08})}, // right-justified
      {0x10105, 1.0f, Bytes({0xFF, 0xFF, 0x07})},
      {0x10205, 1.0f, Bytes({0xF0, 0xFF, 0x7F})}, // left-justified, low 4 bits clear
      {0x10206, -1.0f, Bytes({0x80, 0x00, 0x00})},
      {0x10206, 1.0f, Bytes({0x7F, 0xFF, 0xF0})},
      {0x40105, 1.0f, Bytes({0x00, 0xFF, 0xFF, 0x7F})}, // 2147483392
      {0x40105, -1.0f, Bytes({0x00, 0x00, 0x00, 0x80})},
      {0x40105, -3.0f, Bytes({0x00, 0x00, 0x00, 0x80})},
      {0x40105, kNaN, Bytes({0x00, 0x00, 0x00, 0x80})},
      {0x40105, kInf, Bytes({0x00, 0xFF, 0xFF, 0x7F})},
      {0x40106, 0.5f, Bytes({0x40, 0x00, 0x00, 0x00})},
      {0x40112, 1.0f, Bytes({0x3F, 0x80, 0x00, 0x00})},
      {0x80111, -2.0f, Bytes({0, 0, 0, 0, 0, 0, 0x00, 0xC0})},
      {0x80112, 1.0f, Bytes({0x3F, 0xF0, 0, 0, 0, 0, 0, 0})},
      {0x2108, 1.0f, Bytes({0xFF})},
      {0x2108, 0.0f, Bytes({0x80})},
      {0x2108, -1.0f, Bytes({0x00})},
      {0x2104, -1.0f, Bytes({0x80})},
      {0x2104, 1.0f, Bytes({0x7F})},
      {0x2140, 0.0f, Bytes({0xFF})},
      {0x2140, -1.0f, Bytes({0x02})}, // the all-zero byte is avoided
      {0x2180, 0.0f, Bytes({0xD5})},
      {0x2180, -8.0f / 32768, Bytes({0x55})},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << std::hex << c.format << " " << c.value);
    // The length of the expected bytes also sets the sample size, so padding bytes are compared
    // along with the value.
    EXPECT_EQ(Written(c.format, c.value, c.bytes.size()).toHex(), c.bytes.toHex());
  }
  // NaN passes unchanged into float formats.
  QByteArray const nan = Written(0x40111, kNaN, 4);
  float back;
  std::memcpy(&back, nan.constData(), 4);
  EXPECT_TRUE(std::isnan(back));
}

// Each row gives the float and the 16-bit value that the same bytes must yield. The 16-bit value
// keeps the top bits and saturates: 255 of 8388608 becomes 0, the 8-bit code 127 becomes 127 * 256
// = 32512, and a float of 1.0 becomes 32767, not 32768.
TEST(SampleConversionTest, RawToFloatEdges)
{
  struct TCase
  {
    int32_t format;
    QByteArray bytes;
    float value;
    int16_t int16;
  };
  TCase const cases[] = {
      {0x8105, Bytes({0x00, 0x80}), -1.0f, -32768},
      {0x8105, Bytes({0xFF, 0x7F}), 32767.0f / 32768, 32767},
      {0x8106, Bytes({0x80, 0x00}), -1.0f, -32768},
      {0x20105, Bytes({0x00, 0x00, 0x80}), -1.0f, -32768},
      {0x20106, Bytes({0x80, 0x00, 0x00}), -1.0f, -32768},
      {0x20105, Bytes({0xFF, 0x00, 0x00}), 255.0f / 8388608, 0},
      {0x20505, Bytes({0x00, 0x00, 0x80, 0xFF}), -1.0f, -32768},
      {0x20605, Bytes({0x00, 0x00, 0x00, 0x80}), -1.0f, -32768},
      {0x10105, Bytes({0x00, 0x00, 0xF8}), -1.0f, -32768}, // upper bits ignored
      {0x10105, Bytes({0x01, 0x00, 0x00}), 1.0f / 524288, 0},
      {0x10205, Bytes({0xF0, 0xFF, 0x7F}), 524287.0f / 524288, 32767},
      {0x10206, Bytes({0x80, 0x00, 0x00}), -1.0f, -32768},
      {0x40105, Bytes({0x00, 0x00, 0x00, 0x80}), -1.0f, -32768},
      {0x40106, Bytes({0x40, 0x00, 0x00, 0x00}), 0.5f, 16384},
      {0x40111, Bytes({0x00, 0x00, 0x80, 0xBF}), -1.0f, -32768},
      {0x40111, Bytes({0x00, 0x00, 0x80, 0x3F}), 1.0f, 32767},
      {0x80112, Bytes({0x3F, 0xE0, 0, 0, 0, 0, 0, 0}), 0.5f, 16384},
      {0x2140, Bytes({0xFF}), 0.0f, 0},
      {0x2140, Bytes({0x00}), -32124.0f / 32768, -32124},
      {0x2180, Bytes({0x55}), -8.0f / 32768, -8},
      {0x2180, Bytes({0x00}), -5504.0f / 32768, -5504},
      {0x2108, Bytes({0x80}), 0.0f, 0},
      {0x2108, Bytes({0x00}), -1.0f, -32768},
      {0x2104, Bytes({0x80}), -1.0f, -32768},
      {0x2104, Bytes({0x7F}), 127.0f / 128, 32512},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << std::hex << c.format << " " << c.bytes.toHex().constData());
    // Exact equality is fair here, since each expected value is a small enough integer over a
    // power of two and so has an exact float.
    EXPECT_EQ(Read(c.format, c.bytes), c.value);
    EXPECT_EQ(GetSampleAsInt16(c.bytes.constData(), 0, 1, c.format), c.int16);
  }
}

TEST(SampleConversionTest, ChannelsPositionsAndNullSource)
{
  // Three channels of 24-bit big-endian, frames 0..3; read channel 1 from frame 1 into buffer 2.
  std::vector<uint8_t> raw;
  for (int f = 0; f < 4; ++f)
    for (int c = 0; c < 3; ++c)
    {
      // Each sample gets its own value, so a wrong channel or frame cannot pass by chance. Frame
      // 1, channel 1 is number 4, or 16384, stored as 00 40 00.
      int const v = (f * 3 + c) * 4096;
      raw.push_back(static_cast<uint8_t>(v >> 16));
      raw.push_back(static_cast<uint8_t>(v >> 8));
      raw.push_back(static_cast<uint8_t>(v));
    }
  std::vector<float> rows[3];
  // Six places, more than any call here fills, and -5.0 is a value the source does not hold, so
  // places that should stay untouched can be told apart.
  for (auto& row : rows)
    row.assign(6, -5.0f);
  float* buffers[] = {rows[0].data(), rows[1].data(), rows[2].data()};
  // Reads from frame 1 of three channels, channel 1 only, three frames, into buffer 2 from
  // position 2. Numbers 1 * 3 + 1 = 4, then 7 and 10, land at positions 2 to 4; position 5 and the
  // other two buffers must keep -5.0.
  ConvertSamplesToFloat(raw.data(), 1, 3, 1, 3, buffers, 2, 2, 0x20106);
  EXPECT_EQ(rows[0], std::vector<float>(6, -5.0f));
  EXPECT_EQ(rows[1], std::vector<float>(6, -5.0f));
  std::vector<float> const expected = {
      -5.0f, -5.0f, 4 * 4096 / 8388608.0f, 7 * 4096 / 8388608.0f, 10 * 4096 / 8388608.0f, -5.0f};
  EXPECT_EQ(rows[2], expected);

  // All channels, from frame 2; back again into frame 1 of a copy.
  ConvertSamplesToFloat(raw.data(), 2, 3, -1, 2, buffers, 0, -1, 0x20106);
  EXPECT_EQ(rows[0][0], 6 * 4096 / 8388608.0f);
  EXPECT_EQ(rows[2][1], 11 * 4096 / 8388608.0f);
  std::vector<uint8_t> copy(raw.size(), 0);
  ConvertSamplesFromFloat(buffers, -1, 0, 3, 2, copy.data(), 2, 0x20106);
  // Byte 18 is where frame 2 starts: 2 frames * 3 channels * 3 bytes. The two frames written fill
  // the rest of the 36 bytes.
  EXPECT_TRUE(std::equal(raw.begin() + 18, raw.end(), copy.begin() + 18));
  // One channel out of buffer 2 into a mono destination.
  std::vector<uint8_t> mono(9, 0);
  // With one row chosen the destination advances by one sample per frame, in spite of the 3 given
  // as channel count. Frame 1 therefore starts at byte 3 and the two frames end at byte 9, the
  // size of the buffer. The first value is sample 8 (frame 2, channel 2), 32768, stored as 00 80
  // 00, so the second byte is the telling one.
  ConvertSamplesFromFloat(buffers, 2, 0, 3, 2, mono.data(), 1, 0x20106);
  EXPECT_EQ(mono[3], raw[3 * 8]);
  EXPECT_EQ(mono[4], raw[3 * 8 + 1]);

  // A null source zero-fills exactly n floats of each buffer concerned.
  for (auto& row : rows)
    row.assign(6, -5.0f);
  ConvertSamplesToFloat(nullptr, 0, 3, -1, 3, buffers, 1, -1, 0x8105);
  for (auto const& row : rows)
    EXPECT_EQ(row, (std::vector<float>{-5.0f, 0, 0, 0, -5.0f, -5.0f}));
  // Only channel 0 is asked for, so buffer 0 gets zeros at positions 4 and 5, the last two it has,
  // and buffer 1 keeps its marker.
  ConvertSamplesToFloat(nullptr, 0, 1, 0, 2, buffers, 4, -1, 0x40111);
  EXPECT_EQ(rows[0][4], 0.0f);
  EXPECT_EQ(rows[1][4], -5.0f);
}

// A format code that fits no known layout turns each call into a no-op: blocks keep their contents
// and single reads give 0.
TEST(SampleConversionTest, UnmatchedFormatsAndEmptyCountsChangeNothing)
{
  uint8_t raw[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  float row[4] = {7, 7, 7, 7};
  float* rows[] = {row};
  for (int32_t format : {0x0, 0x11, 0x4000, 0x40000, 0x80004})
  {
    SCOPED_TRACE(format);
    ConvertSamplesToFloat(raw, 0, 1, -1, 4, rows, 0, -1, format);
    // The format is checked even for a null source: with a known format these four floats would be
    // zeroed, here the first must stay 7.
    ConvertSamplesToFloat(nullptr, 0, 1, -1, 4, rows, 0, -1, format);
    EXPECT_EQ(row[0], 7.0f);
    uint8_t copy[16];
    std::memcpy(copy, raw, 16);
    ConvertSamplesFromFloat(rows, -1, 0, 1, 4, copy, 0, format);
    SetSampleFromFloat(copy, 0, 1, format, 0.5f);
    EXPECT_EQ(std::memcmp(copy, raw, 16), 0);
    EXPECT_EQ(GetSampleAsFloat(raw, 0, 1, format), 0.0f);
    EXPECT_EQ(GetSampleAsInt16(raw, 0, 1, format), 0);
    // The reset flag is true, yet the high value stays 3, so an unmatched format must be turned
    // away before the extremes are set to their start values.
    float high[] = {3}, low[] = {-3};
    FindSampleMinMax(raw, 1, 4, high, low, true, format);
    EXPECT_EQ(high[0], 3.0f);
  }
  // With a known format, no frames or no channels must leave the row alone as well; after that a
  // null source read as a single sample gives 0.
  ConvertSamplesToFloat(raw, 0, 1, -1, 0, rows, 0, -1, 0x8105);
  ConvertSamplesToFloat(raw, 0, 0, -1, 4, rows, 0, -1, 0x8105);
  EXPECT_EQ(row[0], 7.0f);
  EXPECT_EQ(GetSampleAsFloat(nullptr, 0, 1, 0x8105), 0.0f);
}

TEST(SampleConversionTest, ShortcutsGiveTheGenericResults)
{
  // Random blocks with the values that saturate or are not numbers; mono takes the vector calls,
  // the second channel of a stereo block the generic walk, and the two must agree bit for bit.
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> spread(-2.0f, 2.0f);
  // An odd count: 1001 is 125 * 8 + 1, so a step of two, four or eight samples leaves one over and
  // the tail is tested too.
  int const n = 1001;
  std::vector<float> values(n);
  for (float& v : values)
    v = spread(random);
  float const specials[] = {kNaN, kInf, -kInf, 2.0f, -2.0f, 1.0f, -1.0f, 0.99999f, 0.00002f, -0.00002f};
  // 97 leaves 1 when divided by 8, so the specials at 0, 97, 194 and so on fall on successive
  // places within a group of eight. The last is at 873, inside the block.
  for (size_t i = 0; i < std::size(specials); ++i)
    values[i * 97] = specials[i];
  // Silence in the other channel makes a mix-up of channels show as zeros.
  std::vector<float> zeros(n, 0.0f);
  for (int32_t format : {0x8105, 0x20105, 0x40111})
  {
    SCOPED_TRACE(format);
    int const size = format == 0x20105 ? 3 : format == 0x8105 ? 2 : 4;
    float const* mono[] = {values.data()};
    float const* stereo[] = {zeros.data(), values.data()};
    std::vector<uint8_t> a(static_cast<size_t>(n * size)), b(static_cast<size_t>(2 * n * size));
    ConvertSamplesFromFloat(mono, -1, 0, 1, n, a.data(), 0, format);
    ConvertSamplesFromFloat(stereo, -1, 0, 2, n, b.data(), 0, format);
    // Sample i of the mono block must equal the second sample of stereo frame i, number 2 * i + 1.
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(
          std::memcmp(&a[static_cast<size_t>(i * size)], &b[static_cast<size_t>((2 * i + 1) * size)], size),
          0)
          << i << " " << values[static_cast<size_t>(i)];
    // The same values in both channels: the first channel agrees too.
    float const* both[] = {values.data(), values.data()};
    std::vector<uint8_t> c(b.size());
    ConvertSamplesFromFloat(both, -1, 0, 2, n, c.data(), 0, format);
    for (int i = 0; i < n; ++i)
      for (int side = 0; side < 2; ++side)
        ASSERT_EQ(std::memcmp(&a[static_cast<size_t>(i * size)],
                              &c[static_cast<size_t>((2 * i + side) * size)], size),
                  0)
            << i << " " << side << " " << values[static_cast<size_t>(i)];

    std::vector<float> fromMono(n), fromStereo0(n), fromStereo1(n);
    float* monoRows[] = {fromMono.data()};
    float* stereoRows[] = {fromStereo0.data(), fromStereo1.data()};
    ConvertSamplesToFloat(a.data(), 0, 1, -1, n, monoRows, 0, -1, format);
    ConvertSamplesToFloat(b.data(), 0, 2, -1, n, stereoRows, 0, -1, format);
    // Compared as bytes because the float format carries the NaN through, and a comparison by
    // value would then fail on equal results.
    EXPECT_EQ(std::memcmp(fromMono.data(), fromStereo1.data(), sizeof(float) * n), 0);
    ConvertSamplesToFloat(c.data(), 0, 2, -1, n, stereoRows, 0, -1, format);
    EXPECT_EQ(std::memcmp(fromMono.data(), fromStereo0.data(), sizeof(float) * n), 0);
    EXPECT_EQ(std::memcmp(fromMono.data(), fromStereo1.data(), sizeof(float) * n), 0);

    // The scans must agree too, infinities included: in the float format the high value of both is
    // +infinity. NaN is skipped and so cannot end up in a result that would not equal itself.
    float highMono[1], lowMono[1], high[2], low[2];
    FindSampleMinMax(a.data(), 1, n, highMono, lowMono, true, format);
    FindSampleMinMax(b.data(), 2, n, high, low, true, format);
    EXPECT_EQ(highMono[0], high[1]);
    EXPECT_EQ(lowMono[0], low[1]);
  }
  // 64-bit float: the scan of the shortcut and of the generic walk.
  std::vector<double> doubles(static_cast<size_t>(2 * n), 0.0);
  // The factor gives doubles between two floats, such as 2.0000002, so both scans also have to
  // narrow them to float in the same way. The first channel stays 0.
  for (int i = 0; i < n; ++i)
    doubles[static_cast<size_t>(2 * i + 1)] = values[static_cast<size_t>(i)] * 1.0000001;
  std::vector<double> mono(n);
  for (int i = 0; i < n; ++i)
    mono[static_cast<size_t>(i)] = doubles[static_cast<size_t>(2 * i + 1)];
  float highMono[1], lowMono[1], high[2], low[2];
  FindSampleMinMax(mono.data(), 1, n, highMono, lowMono, true, 0x80111);
  FindSampleMinMax(doubles.data(), 2, n, high, low, true, 0x80111);
  EXPECT_EQ(highMono[0], high[1]);
  EXPECT_EQ(lowMono[0], low[1]);
  EXPECT_EQ(highMono[0], kInf);
}

// Many channels: every sample lands where a store of that one sample puts it, the buffer's last byte is
// the last written, and the scan of each channel equals a scan of that channel alone.
TEST(SampleConversionTest, ManyChannelsConvertAndScanAsEachChannelAlone)
{
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> spread(-1.5f, 1.5f);
  int const n = 1001;
  // 17 channels go one past 16, so a walk that takes channels in groups of eight or sixteen has a
  // single one left over.
  for (int32_t format : {0x20105, 0x8105, 0x40111})
    for (int channels : {3, 8, 16, 17})
    {
      SCOPED_TRACE(std::to_string(format) + " " + std::to_string(channels));
      int const size = format == 0x20105 ? 3 : format == 0x8105 ? 2 : 4;
      std::vector<std::vector<float>> rows(static_cast<size_t>(channels), std::vector<float>(n));
      std::vector<float const*> pointers;
      for (auto& row : rows)
      {
        for (float& v : row)
          v = spread(random);
        // The pointers stay valid because rows is not resized after this; the NaN below is written
        // in place.
        pointers.push_back(row.data());
      }
      // Channel 1 exists for each count tested. In the integer formats NaN is stored as the lowest
      // code and takes part in the scan as -1.0; in the float format it stays NaN and is skipped.
      rows[1][500] = kNaN;
      std::vector<uint8_t> packed(static_cast<size_t>(n * channels * size));
      std::vector<uint8_t> single(packed.size());
      ConvertSamplesFromFloat(pointers.data(), -1, 0, channels, n, packed.data(), 0, format);
      // The single writer is given one channel and a running sample number: frame 2, channel 1 of
      // three is sample 2 * 3 + 1 = 7. The product is formed in 64 bits.
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          SetSampleFromFloat(single.data(), int64_t(i) * channels + c, 1, format,
                             rows[static_cast<size_t>(c)][static_cast<size_t>(i)]);
      ASSERT_EQ(packed, single);

      std::vector<float> high(static_cast<size_t>(channels)), low(static_cast<size_t>(channels));
      FindSampleMinMax(packed.data(), channels, n, high.data(), low.data(), true, format);
      for (int c = 0; c < channels; ++c)
      {
        // Pulls channel c out into a mono block by copying bytes, so that no conversion under test
        // has a part in preparing it.
        std::vector<uint8_t> alone(static_cast<size_t>(n * size));
        for (int i = 0; i < n; ++i)
          std::memcpy(&alone[static_cast<size_t>(i * size)],
                      &packed[static_cast<size_t>((int64_t(i) * channels + c) * size)],
                      static_cast<size_t>(size));
        float aloneHigh[1], aloneLow[1];
        FindSampleMinMax(alone.data(), 1, n, aloneHigh, aloneLow, true, format);
        EXPECT_EQ(high[static_cast<size_t>(c)], aloneHigh[0]) << c;
        EXPECT_EQ(low[static_cast<size_t>(c)], aloneLow[0]) << c;
      }
    }
}

// Float blocks of one, two, four and eight channels, every length around the eight-sample step, with
// NaN (skipped), infinities and values beyond the +-1,000,000 start: the scan equals the plain rule
// applied to each channel alone.
TEST(SampleConversionTest, FloatMinMaxEqualsThePlainRuleOnEdgeValues)
{
  float const inf = std::numeric_limits<float>::infinity();
  // 1e-40 is below the smallest normal float, so a scan that flushed such values to zero would
  // differ where one of them is the extreme.
  float const edges[] = {kNaN, inf, -inf, 2e6f, -2e6f, -0.0f, 0.0f, 1e-40f, -1e-40f, 0.25f, -0.75f};
  for (int channels : {1, 2, 4, 8})
    for (int frames : {1, 3, 4, 7, 8, 9, 15, 16, 17, 257})
    {
      SCOPED_TRACE(std::to_string(channels) + " channels, " + std::to_string(frames) + " frames");
      std::vector<float> storage(static_cast<size_t>(channels * frames));
      float* samples = storage.data();
      // Steps through the eleven edges by 7, with an extra shift each five samples so that the
      // order varies along the block. Sample 0 is NaN: one channel with one frame therefore holds
      // no number, and the result is the start values, high -1e6 and low 1e6. Sample 1 picks entry
      // 7, 1e-40, which with two or more channels and one frame is both extremes of channel 1.
      for (int i = 0; i < channels * frames; ++i)
        samples[i] = edges[(i * 7 + i / 5) % 11];
      float high[8], low[8];
      FindSampleMinMax(samples, channels, frames, high, low, true, EFormatFloat32);
      for (int c = 0; c < channels; ++c)
      {
        float lo = 1e6f, hi = -1e6f;
        for (int f = 0; f < frames; ++f)
        {
          // The order of the operands matters: a comparison with NaN is false, so the running
          // extreme is kept and the NaN drops out.
          float const v = samples[f * channels + c];
          lo = v < lo ? v : lo;
          hi = v > hi ? v : hi;
        }
        EXPECT_EQ(high[c], hi) << c;
        EXPECT_EQ(low[c], lo) << c;
      }
    }
}

TEST(SampleConversionTest, MinMaxScans)
{
  int16_t const pcm[] = {100, -200, 300, -400, 50, 60};
  float high[2] = {0.5f, 0.0f};
  float low[2] = {-0.5f, 0.0f};
  // With the flag false the values already in high and low take part: channel 0 keeps 0.5 and
  // -0.5, as its samples reach only 300 / 32768, while channel 1 moves from 0 to 60 and -400. With
  // the flag true, further down, the old values are discarded.
  FindSampleMinMax(pcm, 2, 3, high, low, false, 0x8105);
  // A larger previous maximum and a smaller previous minimum stay.
  EXPECT_EQ(high[0], 0.5f);
  EXPECT_EQ(low[0], -0.5f);
  EXPECT_EQ(high[1], 60.0f / 32768);
  EXPECT_EQ(low[1], -400.0f / 32768);
  FindSampleMinMax(pcm, 2, 3, high, low, true, 0x8105);
  EXPECT_EQ(high[0], 300.0f / 32768);
  EXPECT_EQ(low[0], 50.0f / 32768);

  // Three channels take the walk of any channel count; an even frame count the paired walk.
  int16_t const three[] = {1, -2, 3, -4, 5, -6, 7, -8, 9, -10, 11, -12};
  float high3[3], low3[3];
  FindSampleMinMax(three, 3, 4, high3, low3, true, 0x8105);
  EXPECT_EQ(high3[0], 7.0f / 32768);
  EXPECT_EQ(low3[0], -10.0f / 32768);
  EXPECT_EQ(high3[2], 9.0f / 32768);
  EXPECT_EQ(low3[2], -12.0f / 32768);
  FindSampleMinMax(three, 2, 6, high3, low3, true, 0x8105);
  EXPECT_EQ(high3[0], 11.0f / 32768);
  EXPECT_EQ(low3[1], -12.0f / 32768);

  // Float scans start at +-1,000,000.
  float const big[] = {2e6f, 3e6f, 2e6f, 3e6f};
  // A start value stays when no sample passes it: both samples are above 1e6, so low stays 1e6, a
  // value the block does not contain. The negative block below shows the same for high.
  FindSampleMinMax(big, 1, 4, high, low, true, 0x40111);
  EXPECT_EQ(low[0], 1e6f);
  EXPECT_EQ(high[0], 3e6f);
  FindSampleMinMax(big, 2, 2, high, low, true, 0x40111);
  EXPECT_EQ(low[1], 1e6f);
  float const negative[] = {-2e6f, -5e6f};
  FindSampleMinMax(negative, 1, 2, high, low, true, 0x40112 - 1);
  EXPECT_EQ(high[0], -1e6f);
  EXPECT_EQ(low[0], -5e6f);

  // mu-law: the decoded values are compared, not the bytes.
  uint8_t const mu[] = {0x00, 0x80, 0xFF};
  FindSampleMinMax(mu, 1, 3, high, low, true, 0x2140);
  EXPECT_EQ(low[0], -32124.0f / 32768);
  EXPECT_EQ(high[0], 32124.0f / 32768);
}

// Checks the coders by round trip, at the ends of the 16-bit range, and for order.
TEST(SampleConversionTest, G711Coding)
{
  // Every A-law code comes back; every mu-law code except the two that stand for zero and the
  // avoided all-zero byte.
  for (int b = 0; b < 256; ++b)
  {
    uint8_t const byte = static_cast<uint8_t>(b);
    EXPECT_EQ(LinearToALaw(ALawToLinear(byte)), byte) << b;
    uint8_t const mu = LinearToMuLaw(MuLawToLinear(byte));
    // 0x7F and 0xFF both decode to 0, and 0 encodes as 0xFF, so 0x7F cannot return. 0x00 comes
    // back as 0x02, the code put in its place.
    EXPECT_EQ(mu, b == 0x00 ? 0x02 : b == 0x7F ? 0xFF : byte) << b;
  }
  EXPECT_EQ(LinearToALaw(32767), 0xAA);
  EXPECT_EQ(LinearToALaw(-32768), 0x2A);
  EXPECT_EQ(LinearToMuLaw(32767), 0x80);
  EXPECT_EQ(LinearToMuLaw(-32768), 0x02);
  EXPECT_EQ(LinearToMuLaw(0), 0xFF);
  // Monotonic: a larger sample never gets a smaller decoded value (outside the mu-law codes that the
  // avoided all-zero byte folds together).
  int previousA = -32768, previousMu = -32768;
  // The counter is an int because the step past 32767 must end the loop; in 16 bits it would wrap
  // and run on.
  for (int v = -32768; v <= 32767; v += 7)
  {
    int const a = ALawToLinear(LinearToALaw(static_cast<int16_t>(v)));
    ASSERT_GE(a, previousA) << v;
    previousA = a;
    uint8_t const byte = LinearToMuLaw(static_cast<int16_t>(v));
    // The lowest samples get 0x02, which decodes to -30076, while the next ones up get 0x01, which
    // decodes to -31100. That step down is the price of avoiding 0x00, so these codes are left out
    // of the order check.
    if (byte == 0x02 || byte == 0x00)
      continue;
    int const mu = MuLawToLinear(byte);
    ASSERT_GE(mu, previousMu) << v;
    previousMu = mu;
  }
}

// An independent decoder reads the bytes written here as a headerless file, and its floats must
// equal ours exactly, in both channels.
TEST(SampleConversionTest, LibsndfileReadsOurRawBytesAsWeDo)
{
  struct TCase
  {
    int32_t format;
    int sndFormat;
    int bytes;
  };
  TCase const cases[] = {
      {0x2108, SF_FORMAT_PCM_U8 | SF_ENDIAN_LITTLE, 1},
      {0x2104, SF_FORMAT_PCM_S8 | SF_ENDIAN_LITTLE, 1},
      {0x8105, SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 2},
      {0x8106, SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 2},
      {0x20105, SF_FORMAT_PCM_24 | SF_ENDIAN_LITTLE, 3},
      {0x20106, SF_FORMAT_PCM_24 | SF_ENDIAN_BIG, 3},
      {0x40105, SF_FORMAT_PCM_32 | SF_ENDIAN_LITTLE, 4},
      {0x40106, SF_FORMAT_PCM_32 | SF_ENDIAN_BIG, 4},
      {0x40111, SF_FORMAT_FLOAT | SF_ENDIAN_LITTLE, 4},
      {0x40112, SF_FORMAT_FLOAT | SF_ENDIAN_BIG, 4},
      {0x80111, SF_FORMAT_DOUBLE | SF_ENDIAN_LITTLE, 8},
      {0x80112, SF_FORMAT_DOUBLE | SF_ENDIAN_BIG, 8},
      {0x2180, SF_FORMAT_ALAW, 1},
      {0x2140, SF_FORMAT_ULAW, 1},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  int const frames = 2000;
  std::mt19937 random(777);
  std::uniform_real_distribution<float> spread(-1.2f, 1.2f);
  std::vector<float> left(frames), right(frames);
  for (int i = 0; i < frames; ++i)
  {
    left[static_cast<size_t>(i)] = spread(random);
    // The first 256 samples run from -1.0 to 127 / 128 in steps of 1 / 128, one for each 8-bit
    // linear code; the random rest goes past full scale, so clamped values are stored as well.
    right[static_cast<size_t>(i)] = i < 256 ? (i - 128) / 128.0f : spread(random);
  }
  float const* rows[] = {left.data(), right.data()};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << std::hex << c.format);
    std::vector<uint8_t> raw(static_cast<size_t>(2 * frames * c.bytes));
    ConvertSamplesFromFloat(rows, -1, 0, 2, frames, raw.data(), 0, c.format);
    QString const path = folder.filePath(QString::number(c.format, 16) + ".raw");
    {
      // The inner block ends the life of the QFile, which flushes and closes it before libsndfile
      // opens the same path.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(reinterpret_cast<char const*>(raw.data()), static_cast<qint64>(raw.size()));
    }
    // A raw file has no header, so libsndfile needs the rate, channel count and format filled in
    // before the open. The rate does not affect the sample values.
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_RAW | c.sndFormat;
    SNDFILE* sf = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    std::vector<float> theirs(static_cast<size_t>(2 * frames));
    // This call counts frames, not samples, so the buffer holds twice that many floats. libsndfile
    // scales integer samples to the range -1 to 1 by default, which is what makes the values
    // comparable.
    EXPECT_EQ(sf_readf_float(sf, theirs.data(), frames), frames);
    sf_close(sf);

    std::vector<float> ours0(frames), ours1(frames);
    float* ours[] = {ours0.data(), ours1.data()};
    ConvertSamplesToFloat(raw.data(), 0, 2, -1, frames, ours, 0, -1, c.format);
    for (int i = 0; i < frames; ++i)
    {
      ASSERT_EQ(ours0[static_cast<size_t>(i)], theirs[static_cast<size_t>(2 * i)]) << i;
      ASSERT_EQ(ours1[static_cast<size_t>(i)], theirs[static_cast<size_t>(2 * i + 1)]) << i;
    }
  }
}

// Raw samples converted straight from one stored format into another give, byte for byte, what the
// float rows give (stereo frames read to floats, then written from them), for every pair of the linear
// formats and lengths around the shortcuts' steps; equal formats copy.
TEST(SampleConversionTest, RawToRawEqualsTheWayThroughFloatRows)
{
  int32_t const formats[] = {EFormatUnsigned8, EFormatSigned8,   EFormatInt16,   EFormatInt16BE,
                             EFormatInt24,     EFormatInt24BE,   EFormatInt32,   EFormatInt32BE,
                             EFormatFloat32,   EFormatFloat32BE, EFormatFloat64, EFormatFloat64BE};
  std::mt19937 random(7);
  for (int32_t from : formats)
    for (int32_t to : formats)
      for (int frames : {1, 2, 3, 5, 255, 256, 1031})
      {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + ", " + std::to_string(frames));
        // The direct conversion is offered only for formats this function accepts, so each source
        // format in the list must pass it.
        ASSERT_TRUE(IsRawConvertible(from));
        // Values within full scale and past it, as floats, stored in the source format.
        std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
        std::uniform_real_distribution<float> value(-1.2f, 1.2f);
        for (int i = 0; i < frames; ++i)
        {
          left[size_t(i)] = value(random);
          right[size_t(i)] = value(random);
        }
        // The edges of the clamp and the values without a number, where the frames hold them.
        float const edges[] = {kNaN, kInf, -kInf, 1.0f, -1.0f, -0.0f, 8388607.5f / 8388608.0f};
        // The edges start at frame 3 and stop at the end of the block: five frames take only NaN
        // and +infinity, one to three frames take none. The last edge scales to 8388607.5 in 24
        // bits, between the top code and full scale, so rounding up without a clamp would
        // overflow.
        for (size_t i = 0; i < std::size(edges) && i + 3 < size_t(frames); ++i)
          left[i + 3] = edges[i];
        float const* rows[] = {left.data(), right.data()};
        // Eight bytes per sample is the widest format in the list, so one size serves each pair.
        QByteArray source(frames * 2 * 8, '\0');
        ConvertSamplesFromFloat(rows, -1, 0, 2, frames, source.data(), 0, from);
        std::vector<float> readLeft(static_cast<size_t>(frames)), readRight(static_cast<size_t>(frames));
        float* read[] = {readLeft.data(), readRight.data()};
        // The expected result starts from what the source format really holds, not from the
        // original floats: 1.2 stored in 16 bits is already 32767 / 32768 and must be passed on as
        // that.
        ConvertSamplesToFloat(source.constData(), 0, 2, -1, frames, read, 0, -1, from);
        QByteArray expected(frames * 2 * 8, '\x5A');
        float const* back[] = {readLeft.data(), readRight.data()};
        ConvertSamplesFromFloat(back, -1, 0, 2, frames, expected.data(), 0, to);
        QByteArray actual(frames * 2 * 8, '\x5A');
        // The count is in samples, hence frames * 2; the call knows nothing of channels.
        ConvertRawSamples(source.constData(), from, int64_t(frames) * 2, actual.data(), to);
        // Both buffers began with the same filler and are compared whole, so bytes written past
        // the end of a narrower destination format also fail.
        ASSERT_EQ(actual, expected);
      }
  EXPECT_FALSE(IsRawConvertible(EFormatALaw8));
  EXPECT_FALSE(IsRawConvertible(EFormatNoResolution));
}
