/*
 * Checks the sample conversions, the channel layouts, the scans and the mid/side transforms of the
 * vector functions, mostly against values worked out by hand. Float results are compared exactly,
 * which works because the scales are powers of two or the reference does the same operations.
 * Several tests feed one function's output to its inverse and expect the input back. Others fill
 * the outputs with marker values first, to show what a call leaves alone.
 */
#include "platform/fendrel/FendrelVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
float const kNaN = std::numeric_limits<float>::quiet_NaN();
float const kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST(FendrelVectorTest, IntegersToFloatAtFullScale)
{
  // Full scale is 32768, so the lowest value gives exactly -1 while the highest stays one step
  // below 1.
  int16_t const pcm[] = {-32768, -1, 0, 1, 32767};
  float out[5];
  VectorInt16ToFloat(pcm, out, 5);
  EXPECT_EQ(out[0], -1.0f);
  EXPECT_EQ(out[1], -1.0f / 32768);
  EXPECT_EQ(out[2], 0.0f);
  EXPECT_EQ(out[4], 32767.0f / 32768);

  // Three bytes a sample, the lowest first: 00 00 80 is -8388608, FF FF 7F is 8388607, FF FF FF is
  // -1 and 01 00 00 is 1.
  uint8_t const packed[] = {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00};
  float out24[4];
  VectorInt24ToFloat(packed, out24, 4);
  EXPECT_EQ(out24[0], -1.0f);
  EXPECT_EQ(out24[1], 8388607.0f / 8388608);
  EXPECT_EQ(out24[2], -1.0f / 8388608);
  EXPECT_EQ(out24[3], 1.0f / 8388608);
}

TEST(FendrelVectorTest, FloatToIntegersTruncateAndClamp)
{
  struct TCase
  {
    float x;
    int16_t pcm16;
    int32_t pcm24;
  };
  // Values are scaled by 32768 or 8388608, cut towards zero and held within the integer's range.
  // 0.00002 gives 0.66 and so 0 in 16 bits, and 167.8 and so 167 in 24; the negative one gives
  // -167, where rounding down would give -168. Results beyond 32 bits, as from 3e9, must still end
  // at the limit and not wrap, and NaN gives the minimum.
  TCase const cases[] = {
      {1.0f, 32767, 8388607},    {1.5f, 32767, 8388607},     {-1.0f, -32768, -8388608},
      {-2.0f, -32768, -8388608}, {0.99999f, 32767, 8388524}, {0.00002f, 0, 167},
      {-0.00002f, 0, -167},      {70000.0f, 32767, 8388607}, {kInf, 32767, 8388607},
      {-kInf, -32768, -8388608}, {kNaN, -32768, -8388608},   {-1.0f / 32768, -1, -256},
      {3e9f, 32767, 8388607},    {-3e9f, -32768, -8388608},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.x);
    int16_t pcm16 = 99;
    VectorFloatToInt16(&c.x, &pcm16, 1);
    EXPECT_EQ(pcm16, c.pcm16);
    uint8_t b[3];
    VectorFloatToInt24(&c.x, b, 1);
    // The three bytes are put in the upper part of a 32-bit word and shifted down again, which
    // spreads the sign: 00 FF FF becomes 0xFFFF0000 and then -256.
    int32_t const v =
        static_cast<int32_t>(uint32_t(b[0]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 24) >> 8;
    EXPECT_EQ(v, c.pcm24);
  }
  // Every 16-bit value survives the round trip.
  std::vector<int16_t> all(65536);
  for (int i = 0; i < 65536; ++i)
    all[static_cast<size_t>(i)] = static_cast<int16_t>(i - 32768);
  std::vector<float> floats(65536);
  std::vector<int16_t> back(65536);
  // A float holds any 16-bit value divided by 32768 exactly, so truncating on the way back loses
  // nothing.
  VectorInt16ToFloat(all.data(), floats.data(), 65536);
  VectorFloatToInt16(floats.data(), back.data(), 65536);
  EXPECT_EQ(back, all);
}

TEST(FendrelVectorTest, InterleaveAndDeinterleave)
{
  for (int channels : {1, 2, 3, 6})
  {
    SCOPED_TRACE(channels);
    // An odd number of frames, so whole vector steps cannot cover a row and a rest remains.
    int const frames = 37;
    std::vector<float> interleaved(static_cast<size_t>(channels * frames));
    for (size_t i = 0; i < interleaved.size(); ++i)
      interleaved[i] = static_cast<float>(i);
    std::vector<std::vector<float>> split(static_cast<size_t>(channels), std::vector<float>(frames));
    // The pointers lead into the rows of split, which must not be resized while they are in use.
    std::vector<float*> rows;
    for (auto& row : split)
      rows.push_back(row.data());
    Deinterleave(interleaved.data(), channels, frames, rows.data());
    // Sample c of frame f stands at f * channels + c; with three channels, frame 2 of channel 1
    // holds 7.
    for (int c = 0; c < channels; ++c)
      for (int f = 0; f < frames; ++f)
        ASSERT_EQ(split[static_cast<size_t>(c)][static_cast<size_t>(f)],
                  static_cast<float>(f * channels + c));
    // No input sample is -1, so a place that was not written would show.
    std::vector<float> joined(interleaved.size(), -1.0f);
    Interleave(rows.data(), channels, frames, joined.data());
    EXPECT_EQ(joined, interleaved);
  }
}

TEST(FendrelVectorTest, MinMaxScans)
{
  float const f[] = {0.5f, kNaN, -0.25f, 2.0f, kNaN};
  float low = 9, high = 9;
  VectorFindMinMax(f, 5, &low, &high);
  // NaN samples are passed over wherever they stand, at the end too.
  EXPECT_EQ(low, -0.25f);
  EXPECT_EQ(high, 2.0f);
  float const nan[] = {kNaN};
  VectorFindMinMax(nan, 1, &low, &high);
  // With nothing but NaN the results are the empty range, low above high, so any later number
  // would narrow it correctly.
  EXPECT_EQ(low, kInf);
  EXPECT_EQ(high, -kInf);
  low = high = 7;
  VectorFindMinMax(f, 0, &low, &high);
  // A count of zero writes nothing: low keeps its 7, unlike the NaN case above.
  EXPECT_EQ(low, 7);

  double const d[] = {1e300, -3.0, 0.0};
  double dl = 0, dh = 0;
  VectorFindMinMax(d, 3, &dl, &dh);
  EXPECT_EQ(dl, -3.0);
  EXPECT_EQ(dh, 1e300);

  int16_t const s[] = {5, -32768, 32767, 0};
  int16_t sl = 0, sh = 0;
  VectorFindMinMax(s, 4, &sl, &sh);
  EXPECT_EQ(sl, -32768);
  EXPECT_EQ(sh, 32767);
  VectorFindMinMax(s, 1, &sl, &sh);
  // A single sample is both minimum and maximum.
  EXPECT_EQ(sl, 5);
  EXPECT_EQ(sh, 5);
}

TEST(FendrelVectorTest, MultiplyAndMidSide)
{
  float data[] = {1.0f, -0.5f, 0.25f};
  VectorMul(-2.0f, data, 3);
  EXPECT_EQ(data[0], -2.0f);
  EXPECT_EQ(data[1], 1.0f);
  EXPECT_EQ(data[2], -0.5f);

  float left[] = {1.0f, 0.5f, -1.0f};
  float right[] = {0.0f, 0.5f, 1.0f};
  float mid[3], side[3];
  // Mid is half the sum and side half the difference, left minus right: 1 and 0 give 0.5 and 0.5,
  // -1 and 1 give 0 and -1.
  LeftRightToMid(left, right, mid, 3);
  LeftRightToSide(left, right, side, 3);
  EXPECT_EQ(mid[0], 0.5f);
  EXPECT_EQ(mid[1], 0.5f);
  EXPECT_EQ(mid[2], 0.0f);
  EXPECT_EQ(side[0], 0.5f);
  EXPECT_EQ(side[1], 0.0f);
  EXPECT_EQ(side[2], -1.0f);

  float l2[] = {1.0f, 0.5f, -1.0f};
  float r2[] = {0.0f, 0.5f, 1.0f};
  float* rows[] = {l2, r2};
  // The form that takes rows writes its result over the first row, so l2 has to be filled again
  // before the next call.
  LeftRightToSide(rows, 3);
  EXPECT_EQ(std::memcmp(l2, side, sizeof side), 0);
  EXPECT_EQ(r2[2], 1.0f); // the second row stays
  std::memcpy(l2, left, sizeof left);
  LeftRightToMid(rows, 3);
  EXPECT_EQ(std::memcmp(l2, mid, sizeof mid), 0);

  // Encoding and decoding give the pair back.
  std::memcpy(l2, left, sizeof left);
  StereoMidSideTransformInPlace(rows, 3, EMidSideEncode);
  EXPECT_EQ(std::memcmp(l2, mid, sizeof mid), 0);
  EXPECT_EQ(std::memcmp(r2, side, sizeof side), 0);
  // Decoding is sum and difference without the halving: 0.5 + 0.5 = 1 and 0.5 - 0.5 = 0. These
  // values suffer no rounding, so even the bytes match.
  StereoMidSideTransformInPlace(rows, 3, EMidSideDecode);
  EXPECT_EQ(std::memcmp(l2, left, sizeof left), 0);
  EXPECT_EQ(std::memcmp(r2, right, sizeof right), 0);
  StereoMidSideTransformInPlace(rows, 3, EMidSideMidOnly);
  // The mid-only code leaves the left row as it is in this transform.
  EXPECT_EQ(std::memcmp(l2, left, sizeof left), 0);
}

// The transform into rows of its own gives what the one in place gives, for every size around the
// streamer's block, and leaves its sources as they were.
TEST(FendrelVectorTest, MidSideIntoOtherRowsEqualsInPlace)
{
  for (int count : {0, 1, 2047, 2048, 2049})
    for (int code : {int(EMidSideDecode), int(EMidSideEncode), int(EMidSideMidOnly)})
    {
      SCOPED_TRACE(testing::Message() << count << " " << code);
      std::vector<float> left(size_t(count) + 1), right(size_t(count) + 1);
      for (int i = 0; i <= count; ++i)
      {
        left[size_t(i)] = std::sin(0.37f * float(i)) * 0.8f;
        right[size_t(i)] = std::cos(0.11f * float(i)) * 0.6f - 0.1f;
      }
      std::vector<float> const sourceLeft = left, sourceRight = right;
      // One element more than the count, which neither form may touch.
      std::vector<float> outLeft(size_t(count) + 1, 7.0f), outRight(size_t(count) + 1, 7.0f);
      float const* source[2] = {left.data(), right.data()};
      float* destination[2] = {outLeft.data(), outRight.data()};
      // Must run before the in-place form below, which overwrites the same source rows.
      StereoMidSideTransform(source, destination, count, code);
      EXPECT_EQ(left, sourceLeft);
      EXPECT_EQ(right, sourceRight);
      float* rows[2] = {left.data(), right.data()};
      StereoMidSideTransformInPlace(rows, count, code);
      EXPECT_EQ(outLeft[size_t(count)], 7.0f);
      EXPECT_EQ(outRight[size_t(count)], 7.0f);
      if (code == EMidSideMidOnly)
      {
        // With this code nothing is written to the left destination, so it still holds its
        // filling, and there is no result to compare.
        EXPECT_EQ(outLeft, std::vector<float>(size_t(count) + 1, 7.0f));
        continue;
      }
      // The spare element is 7 in one vector and a source value in the other; it is made equal so
      // that the whole vectors can be compared by their bytes.
      outLeft[size_t(count)] = left[size_t(count)];
      outRight[size_t(count)] = right[size_t(count)];
      EXPECT_EQ(std::memcmp(outLeft.data(), left.data(), left.size() * sizeof(float)), 0);
      EXPECT_EQ(std::memcmp(outRight.data(), right.data(), right.size() * sizeof(float)), 0);
    }
}

TEST(FendrelVectorTest, TransformCodesForModeAndDirection)
{
  struct TCase
  {
    EMidSideTransform mode;
    int in, out;
  };
  // Only the full mode changes with the direction: it encodes on the way in and decodes on the way
  // out. Plain encode and decode apply both ways, mid-only and side-only just on the way in, and a
  // mode outside the list gives 0 like off.
  TCase const cases[] = {{EMidSideOff, 0, 0},
                         {EMidSideFull, EMidSideEncode, EMidSideDecode},
                         {EMidSideDecode, EMidSideDecode, EMidSideDecode},
                         {EMidSideEncode, EMidSideEncode, EMidSideEncode},
                         {EMidSideMidOnly, EMidSideMidOnly, 0},
                         {EMidSideSideOnly, EMidSideSideOnly, 0},
                         {static_cast<EMidSideTransform>(9), 0, 0}};
  for (TCase const& c : cases)
  {
    EXPECT_EQ(ActualMidSizeTransform(c.mode, EDirectionIn), c.in) << c.mode;
    EXPECT_EQ(ActualMidSizeTransform(c.mode, EDirectionOut), c.out) << c.mode;
  }
}

TEST(FendrelVectorTest, BlankVectors)
{
  float const zeros[5] = {0.0f, -0.0f, 0.0f, 0.0f, 0.0f};
  // The last value is a denormal, which still counts as sound; the first four alone are blank.
  float const tiny[5] = {0.0f, 0.0f, 0.0f, 0.0f, 1e-38f};
  float const nan[2] = {0.0f, std::numeric_limits<float>::quiet_NaN()};
  EXPECT_TRUE(IsVectorBlank(zeros, 5));
  EXPECT_FALSE(IsVectorBlank(tiny, 5));
  EXPECT_TRUE(IsVectorBlank(tiny, 4));
  EXPECT_FALSE(IsVectorBlank(nan, 2));
  // A null pointer is allowed when the count is zero.
  EXPECT_TRUE(IsVectorBlank(nullptr, 0));
  // Vectors longer than a run: a single denormal anywhere, in a run or in the rest after the last
  // one, is sound; negative zeros throughout are silence.
  std::vector<float> longer(37, -0.0f);
  EXPECT_TRUE(IsVectorBlank(longer.data(), 37));
  for (int at = 0; at < 37; ++at)
  {
    // Rounds to the smallest float above zero, so a scan that treats denormals as zero would fail
    // here.
    longer[size_t(at)] = 1e-45f;
    EXPECT_FALSE(IsVectorBlank(longer.data(), 37)) << at;
    // The count ends just before the denormal, so a scan that looks one sample too far would find
    // it.
    EXPECT_TRUE(IsVectorBlank(longer.data(), at)) << at;
    // Put back so that the next pass has only its own denormal; otherwise the shorter scans would
    // meet the earlier ones.
    longer[size_t(at)] = -0.0f;
  }
}
