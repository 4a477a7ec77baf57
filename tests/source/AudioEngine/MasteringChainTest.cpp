// Leveler, limiter, master volume and dither in a row, as a background render runs them: driven
// through the opcode protocol, flushed at stop, compared sample by sample with the same arithmetic
// run directly, and checked for 16-bit samples that never pass the ceiling.
#include "ElementChain.h"

#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/LevelerProcessing.h"
#include "source/AudioEngine/MasterVolumeProcessing.h"
#include "source/AudioEngine/TDitherProcessor.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/AudioEngine/TLimiter.h"
#include "source/AudioEngine/TMasterVolume.h"
#include "source/AudioEngine/TVarneloLimiter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kRate = 48000;
constexpr int kFrames = 40000;
constexpr int kBlock = 2048;
float const kGains[] = {0.9f, 0.8f};

// The swell moves between 0.05 and 0.95, so the limiter both works and rests. The left channel is
// a rising sweep and the right a steady tone, which keeps the two apart.
TChannels Signal()
{
  TChannels s(2, std::vector<float>(kFrames));
  for (int k = 0; k < kFrames; ++k)
  {
    double const t = static_cast<double>(k) / kRate;
    double const swell = 0.5 + 0.45 * std::sin(2 * M_PI * 1.5 * t);
    s[0][k] = static_cast<float>(swell * std::sin(2 * M_PI * (200 + 800 * t) * t));
    s[1][k] = static_cast<float>(0.9 * swell * std::sin(2 * M_PI * 3100 * t + 1.0));
  }
  return s;
}

// The same arithmetic in the same blocks, without the element protocol.
TChannels Reference(TChannels in)
{
  // One gain serves both channels, since the test sets only the left one and the leveler is linked
  // by default.
  float const gl = LevelerGainFromDb(3.0);
  TLimiter lim;
  lim.inputGain = ToLimiterValue(0, 6.0f);
  lim.ceiling = ToLimiterValue(1, -1.0f);
  lim.softness = ToLimiterValue(2, 2.0f);
  EXPECT_TRUE(lim.Init(kRate, 2));
  TDitherProcessor dither;
  EXPECT_TRUE(dither.Allocate(2));
  // The chain never sets the bits, so this has to match the default of 16 in the dither block.
  dither.SetBits(16);
  dither.LoadShaping(DitherRateIndex(kRate), 1, 3);
  TChannels out(2);
  // What follows the limiter: volume, then dither, so that nothing moves the samples off the
  // 16-bit grid afterwards. Start and end gain are equal, which means no ramp. It appends to the
  // output, so calls must come in stream order.
  auto tail = [&](float* const* ch, int n)
  {
    for (int c = 0; c < 2; ++c)
      MasterVolumeGain(ch[c], ch[c], n, kGains[c], kGains[c]);
    dither.Process(EDitherTriangularShaped, ch, 2, n);
    for (int c = 0; c < 2; ++c)
      out[c].insert(out[c].end(), ch[c], ch[c] + n);
  };
  for (int pos = 0; pos < kFrames; pos += kBlock)
  {
    int const n = std::min(kBlock, kFrames - pos);
    float* ch[] = {in[0].data() + pos, in[1].data() + pos};
    LevelerProcess(ch, 2, ch, 2, n, gl, gl, false);
    int const m = lim.Process(ch, ch, n, false);
    // The latency is 5999 frames, so the first two blocks give nothing; the third brings the input
    // to 6144 and the first 145 samples come out.
    if (m > 0)
      tail(ch, m);
  }
  std::vector<float> f0(kRate / 8), f1(kRate / 8);
  float* flushed[] = {f0.data(), f1.data()};
  int frames = 0;
  EXPECT_TRUE(lim.Flush(true, flushed, 0, &frames, false));
  // The held samples still need volume and dither, as in the chain, where the flush passes through
  // the later elements.
  tail(flushed, frames);
  return out;
}

// The index -1 applies the whole block, where 0 or 1 would send a single parameter.
template<typename T> void Apply(TPlugin* handle, T& block)
{
  handle->SetOpcodes(block.GetRef(), -1);
}
} // namespace

TEST(MasteringChain, RenderEqualsTheReferenceOnTheSixteenBitGridBelowTheCeiling)
{
  // Kind 2 is the background queue. The elements run in the order they are added, which Reference
  // repeats.
  TElementChain chain(2);
  TPlugin* leveler = chain.Add(CreateLevelerElement(&TElementChain::Callback, &chain, nullptr));
  TPlugin* limiter = chain.Add(CreateLimiterElement(&TElementChain::Callback, &chain, nullptr));
  TPlugin* volume = chain.Add(CreateMasterVolumeElement(&TElementChain::Callback, &chain, nullptr));
  TPlugin* dither = chain.Add(CreateDitherElement(&TElementChain::Callback, &chain, nullptr));
  ASSERT_EQ(chain.Open(kRate, 2), 0);

  TLevelerOpcodes lev;
  lev.SetParameter(0, 3.0);
  Apply(leveler, lev);
  TLimiterOpcodes lim;
  lim.SetParameter(0, 6.0);
  lim.SetParameter(1, -1.0);
  lim.SetParameter(2, 2.0);
  Apply(limiter, lim);
  TMasterVolumeOpcodes vol;
  vol.SetParameterData(0, kGains, 2);
  Apply(volume, vol);
  DitherOpcodes dit;
  dit.SetParameter(3, 1);
  Apply(dither, dit);
  // The new gains would ramp from unity; a restart starts on them, as the Master Section's do.
  volume->Dispatch(EOpStop);
  volume->Dispatch(EOpStart);

  TChannels const in = Signal();
  chain.Run(in);
  // Stop flushes the limiter, so the last 5999 frames reach the output only here, and the length
  // can equal kFrames only after it.
  ASSERT_EQ(chain.Stop(), 0);
  TChannels const expected = Reference(in);
  ASSERT_EQ(chain.output.size(), 2u);
  ASSERT_EQ(chain.output[0].size(), static_cast<std::size_t>(kFrames));
  float const ceiling = ToLimiterValue(1, -1.0f);
  for (int c = 0; c < 2; ++c)
    for (int k = 0; k < kFrames; ++k)
    {
      float const v = chain.output[c][k];
      ASSERT_EQ(v, expected[c][k]) << c << " " << k;
      // A 16-bit sample is a whole number of steps of 1 / 32768. Scaling by a power of two is
      // exact, so the test for a whole number needs no tolerance.
      double const steps = static_cast<double>(v) * 32768.0;
      ASSERT_EQ(steps, std::round(steps)) << c << " " << k;
      // The ceiling is about 0.891 and the left gain then lowers it to about 0.802, which leaves
      // room for the dither noise added last.
      ASSERT_LE(std::fabs(v), ceiling) << c << " " << k;
    }
  // The limiter had work to do.
  float peak = 0;
  for (float v : chain.output[0])
    peak = std::max(peak, std::fabs(v));
  // The input is raised to well over 2, so limited peaks should lie near 0.8; a much lower peak
  // would mean that the ceiling check had proved nothing.
  EXPECT_GT(peak, 0.75f);
}
