// The offline resampler: its own filter's figures and taps against python3 of the same formula, unit
// gain at every phase, a tone converted by the own filter against the ideal tone, the library path
// against sox's rate -v with sox's lengths, the refused rates, and the two ring operations.
#include "source/AudioEngine/TOfflineResampler.h"

#include "core/runtime/TException.h"
#include "source/audiofile/AudioFileOptions.h"
#include "support/RunTool.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Reads the bytes as 32-bit floats in the machine's own byte order. The division drops one to
// three trailing bytes, so 10 bytes give 2 floats, and the copy takes its length from the vector
// so that it can't overrun.
std::vector<float> Floats(QByteArray const& bytes)
{
  std::vector<float> out(size_t(bytes.size()) / 4);
  std::memcpy(out.data(), bytes.constData(), out.size() * 4);
  return out;
}

// Makes an empty block whose channel pointers lead into its own storage, so the block has to
// outlive every use of them. In Convert, first is the number of frames the block holds, and zero
// means empty.
void MakeBlock(TSampleFifo& block, int channels, int frames)
{
  block.storage.Resize(channels, frames, true);
  block.channelCount = channels;
  block.capacity = frames;
  block.first = 0;
  block.channels = block.storage.GetChannels();
}

// Feeds latency zeros, then the mono signal in blocks of 2048, then ends; the output frames.
std::vector<float> Convert(TOfflineResampler& resampler, int latency, std::vector<float> const& signal)
{
  // The zeros stand ahead of the signal because Init asked for that many frames. SetInputLength
  // gets the signal's length without them, since the output length is to follow from the signal
  // alone.
  std::vector<float> input(size_t(latency), 0.0f);
  input.insert(input.end(), signal.begin(), signal.end());
  resampler.SetInputLength(int64_t(signal.size()));
  TSampleFifo in;
  TSampleFifo out;
  MakeBlock(in, 1, 2048);
  MakeBlock(out, 1, 2048);
  std::vector<float> result;
  auto take = [&] { result.insert(result.end(), out.channels[0], out.channels[0] + out.first); };
  for (size_t at = 0; at < input.size(); at += 2048)
  {
    // The last block may be short: 128 zeros and 4410 frames make 4538, fed as 2048, 2048 and 442.
    in.first = int(std::min<size_t>(2048, input.size() - at));
    std::memcpy(in.channels[0], input.data() + at, size_t(in.first) * sizeof(float));
    int code = resampler.Process(in, out, 0);
    take();
    // Code 2 means that more output is waiting for the same input. The block is left as it is and
    // Process is called with 1 until the code changes. Each round is taken at once, because out is
    // used again for the next one.
    while (code == 2)
    {
      code = resampler.Process(in, out, 1);
      take();
    }
    if (code == 3)
      return result;
  }
  in.first = 0;
  // Ends the stream with an empty input block: the first call passes 2 and the later ones 1. The
  // bound keeps a resampler that never reports its end from hanging the test.
  for (int guard = 0; guard < 100000; ++guard)
  {
    int const code = resampler.Process(in, out, guard == 0 ? 2 : 1);
    take();
    // Only code 3 ends the loop on the first call. Any other code gets at least one more call, and
    // from then on everything but 2 stops it.
    if (code == 3 || (code != 2 && guard > 0))
      break;
  }
  return result;
}
} // namespace

TEST(OfflineResampler, OwnFilterFigures)
{
  struct TRow
  {
    double outputRate;
    int inputFrames;
    int outputFrames;
    // The span is 120 when the rate rises and grows with the ratio when it falls: 120 * 44100 /
    // 22050 = 240.
    int span;
  };
  // Rates a hair below the whole number take the own filter (which asks for a latency) and give the
  // whole number's frame count.
  for (TRow const& row : {TRow{48000 - 1e-6, 4410, 4800, 120}, TRow{22050 - 1e-7, 4410, 2205, 240},
                          TRow{96000 - 1e-6, 4800, 9600, 120}})
  {
    SCOPED_TRACE(row.outputRate);
    TOfflineResampler resampler;
    int latency = -1;
    // Only the 96000 row starts from 48000, the other two from 44100. The expected lengths follow
    // from that: 4410 * 48000 / 44100 = 4800, 4410 / 2 = 2205 and 4800 * 2 = 9600.
    resampler.Init(1, -1, row.outputRate > 90000 ? 48000 : 44100, latency, 1, row.outputRate);
    EXPECT_EQ(resampler.GetCutoffSpan(), row.span);
    EXPECT_EQ(latency, 128);
    std::vector<float> const out =
        Convert(resampler, latency, std::vector<float>(size_t(row.inputFrames), 0.25f));
    EXPECT_NEAR(double(out.size()), double(row.outputFrames), 1.0);
  }
  // The library path needs no frames ahead.
  TOfflineResampler library;
  // Starts at -1 because 0 is the expected answer, so an Init that leaves it unwritten fails the
  // check.
  int latency = -1;
  library.Init(2, -1, 44100, latency, 1, 48000);
  EXPECT_EQ(latency, 0);
}

TEST(OfflineResampler, TapsMatchPythonAndEveryPhaseHasUnitGain)
{
  TOfflineResampler resampler;
  int latency = 0;
  resampler.Init(1, -1, 44100, latency, 1, 48000 - 1e-6);
  // The taps on each side of the centre: 20 * 120 = 2400 here, which makes 4801 in all.
  int const n = 20 * resampler.GetCutoffSpan();
  // The script computes one half of a Kaiser-windowed sinc and mirrors it. The loop stops before
  // N, so the two end taps stay zero. S adds every 120th tap from the centre outwards, and
  // dividing by it gives phase 0 a gain of exactly one before rounding. Pi is first rounded to
  // single precision, as that shifts the taps slightly.
  TToolRun const taps = RunTool(
      "/usr/bin/python3", {"-c", QString("import numpy as np, sys\n"
                                         "L=%1; N=20*L; pi=float(np.float32(3.14159274))\n"
                                         "def i0(x):\n"
                                         "  s=1.0; t=1.0\n"
                                         "  for k in range(1,26):\n"
                                         "    t*=(x/2)/k; q=t*t; s+=q\n"
                                         "    if q<1e-8*s: break\n"
                                         "  return s\n"
                                         "h=np.zeros(2*N+1); h[N]=1.0\n"
                                         "for j in range(1,N):\n"
                                         "  w=i0(6.8*np.sqrt(1-4.0*j*j/(4.0*N*N)))/i0(6.8)\n"
                                         "  v=w*L*np.sin(j*pi/L)/(j*pi); h[N+j]=v; h[N-j]=v\n"
                                         "S=h[N]+sum(h[N+m]+h[N-m] for m in range(120,N,120))\n"
                                         "sys.stdout.buffer.write((h/S).astype(np.float32).tobytes())\n")
                                     .arg(resampler.GetCutoffSpan())});
  ASSERT_TRUE(taps.Ok());
  std::vector<float> const expected = Floats(taps.out);
  // This has to stop the test on a mismatch, since the loop below reads expected from index 0
  // (offset -n) up to 2 * n.
  ASSERT_EQ(expected.size(), size_t(2 * n + 1));
  for (int offset = -n; offset <= n; ++offset)
    ASSERT_NEAR(resampler.GetCoefficient(offset), expected[size_t(offset + n)], 1e-6) << offset;
  // A constant passes at unit gain whatever the phase.
  for (int phase = 0; phase < 120; ++phase)
  {
    // One output frame uses every 120th tap, shifted by the phase. Phase 0 adds 41 taps, from
    // -2400 to 2400; phase 1 adds 40, from -2281 to 2399. The scaling is exact for phase 0 alone,
    // hence the wider tolerance.
    double sum = 0;
    for (int offset = -phase; offset <= n; offset += 120)
      sum += resampler.GetCoefficient(offset);
    for (int offset = -phase - 120; offset >= -n; offset -= 120)
      sum += resampler.GetCoefficient(offset);
    EXPECT_NEAR(sum, 1.0, 2e-4) << phase;
  }
}

TEST(OfflineResampler, TheOwnFilterConvertsAToneCleanly)
{
  int const frames = 44100;
  std::vector<float> tone(frames);
  for (int i = 0; i < frames; ++i)
    tone[size_t(i)] = float(0.5 * std::sin(2 * M_PI * 1000.0 * i / 44100.0));
  TOfflineResampler resampler;
  int latency = 0;
  double const rate = 48000 - 1e-6;
  resampler.Init(1, -1, 44100, latency, 1, rate);
  std::vector<float> const out = Convert(resampler, latency, tone);
  EXPECT_NEAR(double(out.size()), 48000.0, 2.0);
  // Away from the edges the converted tone is the ideal tone at the new rate.
  double error = 0;
  double signal = 0;
  // The first and last 200 frames are left out because the filter reaches into the silence around
  // the tone there. Adding to i instead of subtracting from size() avoids an unsigned wrap on a
  // short output.
  for (size_t i = 200; i + 200 < out.size(); ++i)
  {
    // Uses the exact rate that Init was given. Frame i is compared with time i / rate, so latency
    // zeros left in the output would shift the tone and fail the check.
    double const ideal = 0.5 * std::sin(2 * M_PI * 1000.0 * double(i) / rate);
    error += (out[i] - ideal) * (out[i] - ideal);
    signal += ideal * ideal;
  }
  // The error's power must be below one ten-millionth of the tone's. Without frames to compare, 0
  // / 0 gives NaN and the check fails too.
  EXPECT_LT(10 * std::log10(error / signal), -70.0);
}

TEST(OfflineResampler, TheLibraryPathMatchesSox)
{
  QTemporaryDir dir;
  QString const in = dir.filePath("in.wav");
  QString const ref = dir.filePath("ref.wav");
  ASSERT_TRUE(RunTool("sox", {"-r", "44100", "-n", "-b", "24", "-c", "1", in, "synth", "30000s", "sine",
                              "440", "vol", "0.5"})
                  .Ok());
  ASSERT_TRUE(RunTool("sox", {in, "-e", "floating-point", "-b", "32", ref, "rate", "-v", "48000"}).Ok());
  // Both files are decoded by sox to raw floats, so the resampler gets the very samples that sox
  // converted, 24-bit rounding included.
  TToolRun const sourceRun = RunTool("sox", {in, "-t", "f32", "-"});
  TToolRun const expectedRun = RunTool("sox", {ref, "-t", "f32", "-"});
  ASSERT_TRUE(sourceRun.Ok());
  ASSERT_TRUE(expectedRun.Ok());
  std::vector<float> const source = Floats(sourceRun.out);
  std::vector<float> const expected = Floats(expectedRun.out);
  // The library's quality is the preference's ("very high" here).
  int const previous = g_audioFileOptions.SampleRateQuality;
  g_audioFileOptions.SampleRateQuality = 2;
  TOfflineResampler resampler;
  int latency = -1;
  resampler.Init(1, -1, 44100, latency, 2, 48000);
  // Restored before the next assertion, which could leave the test early and pass the changed
  // setting on to others. The quality therefore has to be taken up inside Init.
  g_audioFileOptions.SampleRateQuality = previous;
  // The library path: no frames ahead.
  ASSERT_EQ(latency, 0);
  std::vector<float> const out = Convert(resampler, latency, source);
  QProcess soxi;
  soxi.start("soxi", {"-s", ref});
  soxi.waitForFinished();
  // The length must agree exactly. If soxi fails, its empty output reads as 0 and the check fails.
  EXPECT_EQ(out.size(), size_t(soxi.readAllStandardOutput().trimmed().toLongLong()));
  // A length mismatch above doesn't stop the test, so the comparison keeps to the frames both
  // have.
  size_t const n = std::min(out.size(), expected.size());
  double error = 0;
  double signal = 0;
  for (size_t i = 0; i < n; ++i)
  {
    error += (out[i] - expected[i]) * (out[i] - expected[i]);
    signal += expected[i] * expected[i];
  }
  // This is the mean squared error itself, not its ratio to the signal. The tiny addend keeps the
  // logarithm finite for identical samples, giving -300 dB.
  EXPECT_LT(10 * std::log10(error / double(n) + 1e-30), -100.0);
  (void)signal;
}

TEST(OfflineResampler, RefusedRates)
{
  // NaN and infinity need their own cases: a plain test for a rate of zero or less lets both
  // through.
  for (double rate :
       {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
  {
    TOfflineResampler resampler;
    int latency = 0;
    EXPECT_THROW(resampler.Init(1, -1, 44100, latency, 1, rate), TException) << rate;
  }
  TOfflineResampler resampler;
  int latency = 0;
  EXPECT_THROW(resampler.Init(1, -1, 0, latency, 1, 48000), TException);
}

TEST(RingBuffers, CopyWithOverwriteAndZeros)
{
  TSampleFifo ring;
  MakeBlock(ring, 2, 1024);
  std::vector<float> a(1500, 1.0f);
  std::vector<float> b(1500, 2.0f);
  float const* source[] = {a.data(), b.data()};
  // With overwriting on, the answer is the 1500 frames offered, although the ring holds 1024;
  // first stops at the capacity.
  EXPECT_EQ(RingBufferCopy(ring, source, 0, 1500, true), 1500);
  EXPECT_EQ(ring.first, 1024);
  ring.first = 1000;
  // Zeros don't overwrite: with 1000 of 1024 frames filled, only 24 of the 100 fit, and a full
  // ring takes none.
  EXPECT_EQ(RingBufferZero(ring, 100), 24);
  EXPECT_EQ(ring.first, 1024);
  EXPECT_EQ(RingBufferZero(ring, 100), 0);
}
