// The meters' driver: spans split into the meters' blocks from an offset on, the loudness on the pool
// giving what the calling thread alone gives; the gain of a loudness, the speaker masks and the
// loudness reference's setting.
#include "source/render/LoudnessHelper.h"

#include "source/documents/base/LoudnessText.h"
#include "source/render/Loudness.h"
#include "source/render/TruePeak.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TTaskPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Both meters run over each span, but only the peak is checked: it shows which samples were read,
// as every spike has its own height.
TEST(LoudnessHelper, SpansAreSplitIntoTheMetersBlocksFromTheOffset)
{
  struct TRow
  {
    int frames;
    int offset;
    float peak; // of the frames measured
  };
  // Spikes at 99 (before offset 100), 500, 1100 (after 100 + 1000) and 4999. A negative offset would
  // read before the buffer, a negative count is no span: both measure nothing.
  TRow const rows[] = {{5000, 0, 0.9f},    {1000, 100, 0.5f}, {0, 0, 0.0f},
                       {1000, -100, 0.0f}, {-5, 0, 0.0f},     {-5, 100, 0.0f}};
  std::vector<float> signal(5000, 0.0f);
  // The span of 1000 from 100 covers 100 to 1099. The spikes on either side of it, at 99 and 1100,
  // are higher than the 0.5 inside, so being one frame off at either end raises the reading.
  signal[99] = 0.7f;
  signal[500] = 0.5f;
  signal[1100] = 0.8f;
  signal[4999] = 0.9f;
  for (EThreadPool const pool : {ENoThreadPool, EThreadPoolByPriority})
    for (TRow const& row : rows)
    {
      SCOPED_TRACE(std::to_string(row.frames) + " from " + std::to_string(row.offset) + " pool " +
                   std::to_string(pool));
      TMultiTasker tasker(pool);
      // New meters for each row, so no peak carries over. With blocks of 2048, the 5000 frames
      // must be split into 2048, 2048 and 904.
      TruePeak meter(2048, pool, 48000, 4.0f);
      meter.Initialize();
      meter.Reset();
      meter.SetChannels(1, 1);
      Loudness loudness(2048, false, 48000);
      loudness.Initialize();
      loudness.Reset();
      float* channels[] = {signal.data()};
      RunLoudnessAndTruePeak(&tasker, &loudness, &meter, channels, 1, row.frames, row.offset);
      // The tail of the interpolation filter brings the last spike out.
      std::vector<float> tail(size_t(meter.GetTailFrames()), 0.0f);
      float* zeros[] = {tail.data()};
      // A null loudness leaves that meter out. Zeros cannot raise the peak, so the rows without a
      // span stay at 0.
      RunLoudnessAndTruePeak(&tasker, nullptr, &meter, zeros, 1, int(tail.size()), 0);
      EXPECT_NEAR(meter.GetMaxPeak(), row.peak, 1e-6f);
    }
}

TEST(LoudnessHelper, LoudnessOnThePoolReadsAsOnTheCallingThread)
{
  // 288000 frames are 140 whole blocks and a rest of 1280, and last long enough for the 3 s
  // short-term windows.
  size_t const frames = 48000 * 6;
  std::vector<std::vector<float>> rows(2, std::vector<float>(frames));
  for (size_t i = 0; i < frames; ++i)
  {
    // The integer division steps the amplitude once a second, from 0.1 up to 0.6, so the loudness
    // range has something to measure.
    rows[0][i] = float(0.1 * std::sin(0.13 * double(i)) * (1 + double(i / 48000)));
    rows[1][i] = float(0.05 * std::sin(0.031 * double(i)));
  }
  float* channels[] = {rows[0].data(), rows[1].data()};
  float results[2][4] = {};
  for (int pooled = 0; pooled < 2; ++pooled)
  {
    TMultiTasker tasker(pooled ? EThreadPoolByPriority : ENoThreadPool);
    Loudness loudness(2048, false, 48000);
    loudness.Initialize();
    loudness.SetSpeakerArrangement(2, 2, 0, GetSpeakerArrangement(2));
    loudness.Reset();
    // This meter gets the pool in both passes; what changes between them is the tasker.
    TruePeak peak(2048, EThreadPoolByPriority, 48000, 4.0f);
    peak.Initialize();
    peak.Reset();
    peak.SetChannels(2, 2);
    RunLoudnessAndTruePeak(&tasker, &loudness, &peak, channels, 2, int(frames), 0);
    float const values[4] = {loudness.integrated, loudness.maxShortTerm, loudness.range, peak.GetMaxPeak()};
    std::copy(values, values + 4, results[pooled]);
  }
  // Two meters that measured nothing would agree as well, so a real loudness is asked for first.
  EXPECT_GT(results[0][0], -40.0f);
  // Compared exactly: the pool may not change even the last bit.
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(results[0][k], results[1][k]) << k;
}

TEST(LoudnessHelper, AmplitudesAndSpeakerMasks)
{
  // No meter gives amplitude 0.
  EXPECT_EQ(GetLoudnessAmplitude(nullptr, 0), 0.0f);
  Loudness meter(2048, false, 48000);
  struct TRow
  {
    // Picks the value used: 0 the integrated loudness, 1 the short-term maximum, 2 the top of the
    // range. In each row the other two fields hold different numbers, so a wrong pick shows.
    int kind;
    float integrated, maxShortTerm, rangeHigh;
    float amplitude;
  };
  // The amplitude is 10^((loudness - 3.0103) / 20): 3.0103 gives 1.0, and -20 gives 10^(-1.1505),
  // about 0.0707.
  TRow const rows[] = {{0, 3.0103f, -50, -50, 1.0f},
                       {0, -20, 0, 0, 0.0707107f},
                       {1, -50, -20, 0, 0.0707107f},
                       {2, -50, 0, -20, 0.0707107f}};
  for (TRow const& row : rows)
  {
    meter.integrated = row.integrated;
    meter.maxShortTerm = row.maxShortTerm;
    meter.rangeHigh = row.rangeHigh;
    EXPECT_NEAR(GetLoudnessAmplitude(&meter, row.kind), row.amplitude, 1e-6f) << row.kind;
  }
  // Indexed by channel count; entry 0 is not checked. Counts of 7 and 9 give the stereo mask 0x3.
  uint64_t const masks[] = {0, 0x80000, 0x3, 0x7, 0x33, 0x37, 0x3F, 0x3, 0x737, 0x3};
  for (int channels = 1; channels <= 9; ++channels)
    EXPECT_EQ(GetSpeakerArrangement(channels), masks[channels]) << channels;
}

TEST(LoudnessHelper, TheReferenceSettingKeepsMinusTwentyThreeOnDamage)
{
  struct TRow
  {
    char const* name;
    float written;
    bool text; // written as the text "abc" (XML only: a tagged stream has no types to tell)
    float reference;
  };
  float const nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Only -16 is taken over. 1e30 is finite and still refused, so the reader limits the range as
  // well as rejecting NaN and infinity.
  TRow const rows[] = {{"-16", -16.0f, false, -16.0f}, {"missing", 0, false, -23.0f},
                       {"nan", nan, false, -23.0f},    {"inf", inf, false, -23.0f},
                       {"1e30", 1e30f, false, -23.0f}, {"abc", 0, true, -23.0f}};
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
    for (TRow const& row : rows)
    {
      if (row.text && mode != EXmlMode)
        continue;
      // The setting is global and the first row changes it, so each row starts from -23 again.
      g_loudnessReference = -23.0f;
      TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
      {
        TTaggedOutputStream::TScopedGroup const group(out, "LoudnessHelper");
        // The missing row stores -16 under another key: the group exists, but the reader must not
        // pick up that value.
        if (row.text)
          out.SetValue(QStringLiteral("abc"), "ref");
        else if (row.name != std::string("missing"))
          out.SetValue(row.written, "ref");
        else
          out.SetValue(-16.0f, "other");
      }
      QByteArray const bytes = out.GetAsByteArray();
      TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
      TTaggedInputStream::TScopedGroup const group(in, "LoudnessHelper");
      ASSERT_TRUE(group.Exists());
      ReadLoudnessHelperSetting(in);
      EXPECT_EQ(g_loudnessReference, row.reference) << row.name << " " << mode;
    }
  // Puts the global setting back for the tests that follow.
  g_loudnessReference = -23.0f;
}
