/*
 * Feeds ramps, noise and sines through a TFftBuffer and checks the window size it picks, the
 * position and contents of the windows it reports, and the power spectra it computes. Samples go
 * in through AddSamples, which calls the recorder once per full window; the recorder copies what
 * it is shown into seen and spectra, and the tests compare those copies. Rate, gain and record are
 * set first and Prepare is called after them, as it fixes the size and empties the window. A null
 * block flushes the partial window and then makes one last call with null inputs.
 */
#include "source/meters/TFftBuffer.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
struct TWindowSeen
{
  bool flushEnd;
  int64_t position;
  float first;                            // channel 0's first input value
  // Kept to compare addresses between windows. The samples behind it can change or be freed later,
  // so values are read from inputs.
  float const* buffer;                    // channel 0's window buffer
  std::vector<std::vector<float>> inputs; // every channel's window
};

class TFftBufferTest : public testing::Test
{
protected:
  // The callback holds this fixture's address, so it must not outlive the test. It copies samples
  // and spectrum at once because the buffer uses the same storage again for later windows.
  TFftBuffer::TCallback Recorder()
  {
    return [this](float* const* inputs, int64_t position)
    {
      // Null inputs mark the end of a flush: that call records flushEnd with no samples and no
      // spectrum, and inputs[0] must not be read.
      TWindowSeen w{
          inputs == nullptr, position, inputs ? inputs[0][0] : 0.0f, inputs ? inputs[0] : nullptr, {}};
      int const n = buffer.GetFftSize();
      if (inputs)
      {
        for (int c = 0; c < buffer.GetChannelCount(); ++c)
          w.inputs.emplace_back(inputs[c], inputs[c] + n);
        // The spectrum is read as n / 2 bins, 0 to n / 2 - 1, without the bin at half the sample
        // rate.
        spectra.emplace_back(buffer.GetSpectrum(0), buffer.GetSpectrum(0) + n / 2);
      }
      seen.push_back(std::move(w));
    };
  }
  // Frame i of channel c holds i + 1000 c + 1 (never zero, so padding shows).
  void Ramp(int frames, int channels)
  {
    data.assign(size_t(channels), std::vector<float>(size_t(frames)));
    // The assign above may have freed the rows these addresses point to, so the list is rebuilt
    // together with the data.
    pointers.clear();
    for (int c = 0; c < channels; ++c)
    {
      for (int i = 0; i < frames; ++i)
        data[size_t(c)][size_t(i)] = float(i + 1000 * c + 1);
      pointers.push_back(data[size_t(c)].data());
    }
  }

  // Declared before buffer, which works on this record through a pointer: Prepare reads fftSize
  // from it and writes the chosen size back.
  TfftAlgo parameters;
  TFftBuffer buffer{&parameters};
  std::vector<TWindowSeen> seen;
  std::vector<std::vector<float>> spectra;
  std::vector<std::vector<float>> data;
  std::vector<float const*> pointers;
};
} // namespace

TEST_F(TFftBufferTest, TheSizeFollowsTheAnalysisRateAndNeverFallsBelowSixteen)
{
  buffer.SetAnalysisRate(24);
  struct TCase
  {
    int rate;
    int size;
  };
  // The sizes are the smallest power of two that covers rate / 24: 44100 / 24 = 1837.5 gives 2048,
  // 88200 / 24 = 3675 gives 4096, 8000 / 24 = 333.3 gives 512. Rates 0 and 1 would give less and
  // stop at 16.
  for (TCase const c : {TCase{44100, 2048}, TCase{48000, 2048}, TCase{88200, 4096}, TCase{96000, 4096},
                        TCase{192000, 8192}, TCase{8000, 512}, TCase{0, 16}, TCase{1, 16}})
  {
    buffer.Prepare(c.rate, 2, false, false);
    EXPECT_EQ(buffer.GetFftSize(), c.size) << c.rate;
    EXPECT_EQ(parameters.fftSize, c.size) << c.rate;
  }
  // With an analysis rate of 0 the sample rate no longer decides the size; the value in the record
  // does.
  buffer.SetAnalysisRate(0);
  parameters.fftSize = 1000;
  buffer.Prepare(44100, 1, false, false);
  EXPECT_EQ(buffer.GetFftSize(), 1024) << "the record's size rounded up to a power of two";
}

TEST_F(TFftBufferTest, WindowsAreReportedAtTheirFirstFrameAndTheFlushPadsTheRest)
{
  buffer.SetAnalysisRate(24);
  buffer.Prepare(44100, 2, true, false);
  ASSERT_EQ(buffer.GetFftSize(), 2048);
  // 5000 frames make two windows of 2048 and leave 904, which wait in the buffer until the flush.
  Ramp(5000, 2);
  int64_t const p = 100000;
  buffer.AddSamples(pointers.data(), 0, 5000, p, 1, Recorder());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].position, p);
  EXPECT_EQ(seen[1].position, p + 2048) << "the second window starts 2048 frames later";
  EXPECT_EQ(seen[1].first, 2049.0f);

  // Zero frames with a null pointer ask for a flush. It makes two calls: the padded partial window
  // at its own position, then the end call at position 0.
  buffer.AddSamples(nullptr, 0, 0, 0, 1, Recorder());
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_FALSE(seen[2].flushEnd);
  EXPECT_EQ(seen[2].position, p + 4096);
  EXPECT_EQ(seen[2].first, 4097.0f);
  // Index 903 is frame 4096 + 903 = 4999, which Ramp filled with 5000 in channel 0 and 6000 in
  // channel 1.
  EXPECT_EQ(seen[2].inputs[0][903], 5000.0f) << "the 904 frames left after two windows";
  EXPECT_EQ(seen[2].inputs[0][904], 0.0f) << "zero-padded";
  EXPECT_EQ(seen[2].inputs[1][903], 6000.0f);
  EXPECT_EQ(seen[2].inputs[1][2047], 0.0f);
  EXPECT_TRUE(seen[3].flushEnd);
  EXPECT_EQ(seen[3].position, 0);

  seen.clear();
  buffer.AddSamples(nullptr, 0, 0, 0, 1, Recorder());
  ASSERT_EQ(seen.size(), 1u) << "nothing pending: only the end call";
  EXPECT_TRUE(seen[0].flushEnd);
}

TEST_F(TFftBufferTest, AWindowSpanningCallsKeepsThePositionOfItsFirstFrame)
{
  buffer.SetAnalysisRate(24);
  buffer.Prepare(48000, 1, false, false);
  Ramp(3000, 1);
  buffer.AddSamples(pointers.data(), 0, 1000, 500, 1, Recorder());
  // 1048 of these 2000 frames complete the window begun by the first call, so it is reported at
  // 500 and not at 1500.
  buffer.AddSamples(pointers.data(), 1000, 2000, 1500, 1, Recorder());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].position, 500);
  // The odd position 9999 must not reach the waiting window, whose start stays 2548 in the last
  // check.
  buffer.AddSamples(pointers.data(), 0, 0, 9999, 1, Recorder());
  EXPECT_EQ(seen.size(), 1u) << "an empty block changes nothing";
  // 952 frames wait: 1095 more leave the window one short, the next one fills it.
  buffer.AddSamples(pointers.data(), 0, 1095, 3500, 1, Recorder());
  EXPECT_EQ(seen.size(), 1u);
  buffer.AddSamples(pointers.data(), 1095, 1, 4595, 1, Recorder());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].position, 500 + 2048);
  EXPECT_EQ(seen[1].first, 2049.0f);
}

TEST_F(TFftBufferTest, PrepareKeepsUnchangedBuffersAndRebuildsForOtherChannels)
{
  buffer.SetAnalysisRate(24);
  buffer.Prepare(44100, 2, false, false);
  Ramp(3000, 2);
  buffer.AddSamples(pointers.data(), 0, 2048, 0, 1, Recorder());
  buffer.AddSamples(pointers.data(), 0, 1000, 0, 1, Recorder());
  ASSERT_EQ(seen.size(), 1u);
  float const* const before = seen[0].buffer;
  buffer.Prepare(44100, 2, false, false);
  // The window starts empty again: the 1000 frames fed before are gone.
  buffer.AddSamples(pointers.data(), 0, 2048, 7000, 1, Recorder());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].buffer, before) << "same rate and channels: the buffers are kept";
  EXPECT_EQ(seen[1].position, 7000);
  EXPECT_EQ(seen[1].first, 1.0f);
  buffer.Prepare(44100, 1, false, false);
  EXPECT_EQ(buffer.GetChannelCount(), 1);
  buffer.AddSamples(pointers.data(), 0, 2048, 0, 1, Recorder());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].inputs.size(), 1u);
  EXPECT_EQ(seen[2].inputs[0][2047], 2048.0f);
}

TEST_F(TFftBufferTest, ALiveOverlapStartsWithZerosAndCarriesTheLastSamples)
{
  parameters.overlap = 0.25f;
  buffer.SetAnalysisRate(0);
  parameters.fftSize = 16;
  buffer.Prepare(44100, 1, true, false);
  // Neighbouring windows share 16 x 0.25 = 4 frames, but only when the stream is live: the end of
  // this test uses the same record without live and gets no pre-roll.
  int const g = GetNumSamplesInOverlap(16, 0.25f);
  ASSERT_EQ(g, 4);
  Ramp(40, 1);
  buffer.AddSamples(pointers.data(), 0, 40, 1000, 1, Recorder());
  // Windows of 16 with 12 new frames each: 12 + 12 + 12 of the 40.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, 0.0f) << "pre-roll zeros";
  // The first window holds 4 zeros and frames 0 to 11, so it starts before the block, at 996. The
  // next start 12 frames further on each: 1008 with frame 8, 1020 with frame 20.
  EXPECT_EQ(seen[0].position, 1000 - g);
  EXPECT_EQ(seen[1].first, 9.0f) << "the last 4 samples of the first window (frames 8..11)";
  EXPECT_EQ(seen[1].position, 1000 - g + 12);
  EXPECT_EQ(seen[2].position, 1000 - g + 24);
  // The window holds the overlap and the 4 frames left: 8 more fill it.
  buffer.AddSamples(pointers.data(), 0, 7, 1040, 1, Recorder());
  EXPECT_EQ(seen.size(), 3u);
  // 4 carried, 4 left over and 7 new frames make 15; this one makes 16. The window starts at 1032
  // with frame 32, whose value is 33.
  buffer.AddSamples(pointers.data(), 7, 1, 1047, 1, Recorder());
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[3].position, 1000 - g + 36);
  EXPECT_EQ(seen[3].first, 33.0f);

  seen.clear();
  buffer.Prepare(44100, 1, false, false);
  buffer.AddSamples(pointers.data(), 0, 16, 0, 1, Recorder());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, 1.0f) << "not live: no pre-roll";
}

TEST_F(TFftBufferTest, SpectraMatchFftwScaledByGain)
{
  for (int rate : {44100, 96000})
  {
    SCOPED_TRACE(rate);
    spectra.clear();
    buffer.SetAnalysisRate(24);
    buffer.SetGain(3.4291632f);
    buffer.Prepare(rate, 2, false, false);
    int const n = buffer.GetFftSize();
    Ramp(n, 2);
    // A fixed seed gives the same noise on each run, and the unsigned product wraps by definition.
    // The top 24 bits less 2^23, divided by 2^23 and halved, lie in [-0.5, 0.5), so with the 0.4
    // sine the sum stays within 0.9 either way.
    uint32_t seed = 7;
    for (int i = 0; i < n; ++i)
    {
      seed = seed * 1664525u + 1013904223u;
      data[0][size_t(i)] = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23) * 0.5f +
                           float(0.4 * std::sin(2 * M_PI * 1000.0 * i / rate));
      data[1][size_t(i)] = float(std::sin(2 * M_PI * 5123.0 * i / rate));
    }
    buffer.AddSamples(pointers.data(), 0, n, 0, 1, Recorder());
    ASSERT_EQ(spectra.size(), 1u);
    std::vector<float> window(static_cast<size_t>(n));
    // The window kind comes from the record the buffer uses, so both sides weight the samples
    // alike.
    GenerateWindowCoefficients(parameters.windowKind, window.data(), n, 0.0);
    for (int c = 0; c < 2; ++c)
    {
      std::vector<double> in(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i)
        in[size_t(i)] = double(window[size_t(i)]) * double(data[size_t(c)][size_t(i)]);
      std::vector<fftw_complex> out(size_t(n / 2 + 1));
      // FFTW_ESTIMATE plans without touching the arrays, so in can be filled beforehand; a
      // measuring plan would overwrite it.
      fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out.data(), FFTW_ESTIMATE);
      fftw_execute(plan);
      fftw_destroy_plan(plan);
      // The factor (2 / n)^2 takes out the window length, so a tone reads much the same with 2048
      // and 4096 points.
      double const scale = 3.4291632 * 4.0 / (double(n) * double(n));
      // Exactly n frames went in, so this spectrum still belongs to the one window reported.
      float const* const ours = buffer.GetSpectrum(c);
      double largest = 0;
      for (int k = 0; k < n / 2; ++k)
        largest = std::max(
            largest, (out[size_t(k)][0] * out[size_t(k)][0] + out[size_t(k)][1] * out[size_t(k)][1]) * scale);
      int wrong = 0;
      for (int k = 0; k < n / 2; ++k)
      {
        double const reference =
            (out[size_t(k)][0] * out[size_t(k)][0] + out[size_t(k)][1] * out[size_t(k)][1]) * scale;
        // 1e-4 of the bin; bins far below the largest one carry the float rounding of the whole.
        if (std::abs(double(ours[k]) - reference) > 1e-4 * reference + 1e-9 * largest)
          ++wrong;
      }
      EXPECT_EQ(wrong, 0) << "channel " << c;
    }
  }
}
