// The half-wave limiter against an independent python3 reference of its arithmetic, sample by sample,
// and the bounds it promises: never above the ceiling, exact counts, gain only where nothing peaks.
#include "source/AudioEngine/TLimiter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace
{
using TChannels = std::vector<std::vector<float>>;

// One run's samples per channel, split by the call that gave them out: produced by Process,
// flushed by Flush. Put end to end they are the whole stream in input order; kept apart they let
// the tests check both counts.
struct TRun
{
  TChannels produced;
  TChannels flushed;
};

// Settings in display units, converted by Configure. The tests fill them by position, so {44100,
// 6, 0, 3} means rate, gain, ceiling and softness; swapping two fields would still compile and
// change the cases.
struct TSettings
{
  int rate = 44100;
  double gainDb = 0;
  double ceilingDb = 0;
  double softness = 0;
};

// Writes the limiter's fields directly. The first argument of ToLimiterValue picks the conversion:
// 0 for the gain, 1 for the ceiling, 2 for the softness step.
void Configure(TLimiter& lim, TSettings const& s)
{
  lim.inputGain = ToLimiterValue(0, static_cast<float>(s.gainDb));
  lim.ceiling = ToLimiterValue(1, static_cast<float>(s.ceilingDb));
  lim.softness = ToLimiterValue(2, static_cast<float>(s.softness));
}

// Streams the channels through the limiter in blocks, then flushes; output arrays are the inputs.
TRun RunLimiter(TChannels in, TSettings const& s, int block = 2048)
{
  TLimiter lim;
  Configure(lim, s);
  auto const channels = static_cast<int>(in.size());
  EXPECT_TRUE(lim.Init(s.rate, channels));
  TRun run;
  run.produced.resize(in.size());
  run.flushed.resize(in.size());
  // The first channel sets the length for all, so the input needs at least one channel and equally
  // long ones.
  int const frames = static_cast<int>(in[0].size());
  for (int pos = 0; pos < frames; pos += block)
  {
    int const n = std::min(block, frames - pos);
    std::vector<float const*> src;
    std::vector<float*> dst;
    // Source and target are the same memory, so this also exercises in-place processing. The input
    // is overwritten on the way, which is why it is taken by value.
    for (auto& c : in)
    {
      src.push_back(c.data() + pos);
      dst.push_back(c.data() + pos);
    }
    // Fewer samples than n may come back, even none while the look-ahead fills. They start at
    // dst[c][0] and not at the place they had in the input, so they are collected by count.
    int const m = lim.Process(src.data(), dst.data(), n, false);
    for (int c = 0; c < channels; ++c)
      run.produced[c].insert(run.produced[c].end(), dst[c], dst[c] + m);
  }
  // The limiter holds back at most rate / 8 - 1 samples, so this has room for one more: 5512
  // against 5511 at 44100 Hz.
  for (auto& c : run.flushed)
    c.resize(static_cast<std::size_t>(s.rate / 8));
  std::vector<float*> targets;
  for (auto& c : run.flushed)
    targets.push_back(c.data());
  int flushed = -1;
  EXPECT_TRUE(lim.Flush(true, targets.data(), 0, &flushed, false));
  // Cut to the reported count, so the size of the flushed part can be checked like that of the
  // produced part.
  for (auto& c : run.flushed)
    c.resize(static_cast<std::size_t>(flushed));
  // The flush gave the rings up: nothing is held any more.
  EXPECT_EQ(lim.HeldSamples(), 0);
  return run;
}

// Next to this source file; a relative source name is relative to the build root, one folder above
// the test executable.
QString ReferenceScript()
{
  QString const source = QString::fromUtf8(__FILE__);
  QFileInfo file(source);
  if (file.isRelative())
    file = QFileInfo(QDir(QCoreApplication::applicationDirPath() + "/..").filePath(source));
  return file.absoluteDir().filePath("limiter_reference.py");
}

// The reference's output, laid out as the limiter's, with its produced and flushed counts.
TRun RunReference(TChannels const& in, TSettings const& s)
{
  // Removes itself with both sample files when the function returns, so the output has to be read
  // before that.
  QTemporaryDir dir;
  EXPECT_TRUE(dir.isValid());
  QString const inPath = dir.filePath("in.f32");
  QString const outPath = dir.filePath("out.f32");
  {
    // The inner scope closes the stream, which writes out its buffer before python opens the file.
    // The format is raw floats, one whole channel after the other.
    std::ofstream f(inPath.toStdString(), std::ios::binary);
    for (auto const& c : in)
      f.write(reinterpret_cast<char const*>(c.data()),
              static_cast<std::streamsize>(c.size() * sizeof(float)));
  }
  QProcess py;
  // Seventeen significant digits bring a double back unchanged, so both sides start from the same
  // settings. The script takes its arguments by position.
  py.start("python3", {ReferenceScript(), QString::number(s.rate), QString::number(in.size()),
                       QString::number(s.gainDb, 'g', 17), QString::number(s.ceilingDb, 'g', 17),
                       QString::number(s.softness, 'g', 17), inPath, outPath});
  // Up to ten minutes, in milliseconds.
  EXPECT_TRUE(py.waitForFinished(600000));
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  // The script prints its two counts with one space between them, such as "14489 5511"; a second
  // space would give a third, empty entry and fail the size check.
  QList<QByteArray> const counts = py.readAllStandardOutput().trimmed().split(' ');
  TRun run;
  if (counts.size() != 2)
  {
    ADD_FAILURE() << "reference gave no counts";
    // The run returned here has no channels, so CompareWithReference stops at its channel count
    // check before it indexes into it.
    return run;
  }
  int const produced = counts[0].toInt();
  int const flushed = counts[1].toInt();
  std::ifstream f(outPath.toStdString(), std::ios::binary);
  // Each channel lies in the file as its produced samples followed directly by its flushed ones,
  // so the two reads must keep this order.
  for (std::size_t c = 0; c < in.size(); ++c)
  {
    std::vector<float> p(static_cast<std::size_t>(produced)), t(static_cast<std::size_t>(flushed));
    f.read(reinterpret_cast<char*>(p.data()), static_cast<std::streamsize>(p.size() * sizeof(float)));
    f.read(reinterpret_cast<char*>(t.data()), static_cast<std::streamsize>(t.size() * sizeof(float)));
    run.produced.push_back(std::move(p));
    run.flushed.push_back(std::move(t));
  }
  // Reading exactly to the last byte leaves the stream good; a file that is too short sets the
  // fail bit and is caught here.
  EXPECT_TRUE(f.good());
  return run;
}

// The bit pattern tells 0.0 from -0.0 and lets equal NaNs match, where comparing floats would do
// the opposite.
uint32_t Bits(float v)
{
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// A failed ASSERT leaves only this helper, so each call reports its first differing sample and the
// caller goes on.
void ExpectSameSamples(std::vector<float> const& a, std::vector<float> const& b, char const* what)
{
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t k = 0; k < a.size(); ++k)
    ASSERT_EQ(Bits(a[k]), Bits(b[k])) << what << " sample " << k << ": " << a[k] << " vs " << b[k];
}

// Uses the same conversion as Configure, so the bound is the very float the limiter works with and
// needs no tolerance.
float Ceiling(TSettings const& s)
{
  return ToLimiterValue(1, static_cast<float>(s.ceilingDb));
}

// Checks both parts, because the flushed tail must keep the ceiling too. A NaN fails as well,
// since it compares false with everything.
void ExpectBelowCeiling(TRun const& run, TSettings const& s)
{
  float const c = Ceiling(s);
  for (auto const* set : {&run.produced, &run.flushed})
    for (auto const& ch : *set)
      for (std::size_t k = 0; k < ch.size(); ++k)
        ASSERT_LE(std::fabs(ch[k]), c) << "sample " << k;
}

// Each further channel is shifted by 0.7 radians, so that channels differ and a mix-up between
// them would show. The amplitude may exceed 1.
TChannels Sine(double freq, double amp, int rate, int frames, int channels = 1)
{
  TChannels out(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(frames)));
  for (int c = 0; c < channels; ++c)
    for (int k = 0; k < frames; ++k)
      out[c][k] = static_cast<float>(amp * std::sin(2 * M_PI * freq * k / rate + c * 0.7));
  return out;
}

// Half-waves of random length and height, alternating in sign, from a fixed seed; stretches of
// 10000 loud ones alternate with quiet ones, so that releases run to their end.
TChannels RandomSegments(int segments, int channels, uint32_t seed)
{
  TChannels out(static_cast<std::size_t>(channels));
  uint32_t state = seed;
  // A linear congruential generator that relies on unsigned wrap-around. The low eight bits are
  // dropped because they repeat after short periods, which would show in the small remainders
  // taken below.
  auto next = [&state]()
  {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  // The generator's state runs on from one channel to the next, so the second channel gets other
  // shapes from the same seed.
  for (int c = 0; c < channels; ++c)
  {
    float sign = 1.0f;
    for (int s = 0; s < segments; ++s)
    {
      // One to twelve samples, so peaks follow each other closely.
      int const len = 1 + static_cast<int>(next() % 12);
      float const loudness = (s / 10000) % 2 ? 0.03f : 1.0f;
      // Loud peaks go up to 2.9999, well over full scale; quiet ones stay below 0.09. A peak of 0
      // can occur and gives a run of zeros.
      float const peak = loudness * static_cast<float>(next() % 30000) / 10000.0f;
      // Sampling at the middle of each step avoids the zeros at both ends: a length of 1 gives
      // sin(pi / 2), the peak itself, and not 0.
      for (int k = 0; k < len; ++k)
        out[c].push_back(sign * peak * static_cast<float>(std::sin(M_PI * (k + 0.5) / len)));
      sign = -sign;
    }
  }
  // The random lengths add up differently per channel, so both are cut to the shorter one.
  // Comparing the first and the last channel covers one or two channels.
  std::size_t const n = std::min(out[0].size(), out.back().size());
  for (auto& ch : out)
    ch.resize(n);
  return out;
}

struct TReferenceCase
{
  char const* name;
  TChannels signal;
  TSettings settings;
};

// Runs the same signal through the limiter and the script, then checks counts, bits and the
// ceiling. The counts come from the latency formula and not from the reference, so an error shared
// by both would still show.
void CompareWithReference(TReferenceCase const& c)
{
  SCOPED_TRACE(c.name);
  TRun const ours = RunLimiter(c.signal, c.settings);
  TRun const ref = RunReference(c.signal, c.settings);
  ASSERT_EQ(ref.produced.size(), c.signal.size());
  // At 44100 Hz this is 5512 - 1 = 5511. A stream of 30000 frames then gives 24489 produced and
  // 5511 flushed samples; one of 3000 gives 0 and 3000.
  int const latency = c.settings.rate / 8 - 1;
  int const frames = static_cast<int>(c.signal[0].size());
  for (std::size_t ch = 0; ch < c.signal.size(); ++ch)
  {
    EXPECT_EQ(static_cast<int>(ours.produced[ch].size()), std::max(0, frames - latency));
    EXPECT_EQ(static_cast<int>(ours.flushed[ch].size()), std::min(frames, latency));
    ExpectSameSamples(ours.produced[ch], ref.produced[ch], "produced");
    ExpectSameSamples(ours.flushed[ch], ref.flushed[ch], "flushed");
  }
  ExpectBelowCeiling(ours, c.settings);
}
} // namespace

TEST(Limiter, ReferenceSinesDcAndSquares)
{
  std::vector<TReferenceCase> cases;
  cases.push_back(
      {"sine 440 Hz 0.9 at +6 dB, 0 dB ceiling", Sine(440, 0.9, 44100, 30000, 2), {44100, 6, 0, 0}});
  // Half a period is 12000 samples here, twice the look-ahead of 6000, so no half-wave ends within
  // it.
  cases.push_back({"sine 2 Hz 0.9, -6 dB ceiling", Sine(2, 0.9, 48000, 60000), {48000, 0, -6, -5}});
  cases.push_back({"DC 0.8 at +6 dB", TChannels{std::vector<float>(20000, 0.8f)}, {44100, 6, 0, 3}});
  TChannels square(1);
  // The sign changes every 300 samples, and each half-wave is flat, with no single peak.
  for (int k = 0; k < 40000; ++k)
    square[0].push_back((k / 300) % 2 ? -0.95f : 0.95f);
  cases.push_back({"square at +12 dB, -3 dB ceiling", square, {44100, 12, -3, 2}});
  // 3000 frames are fewer than the latency, so the whole result comes from the flush.
  cases.push_back({"short stream", Sine(1000, 1.2, 44100, 3000), {44100, 0, 0, 0}});
  // A burst, then a quiet tone long enough for the release to end.
  TChannels burst = Sine(5000, 0.2, 44100, 40000);
  // Lifts the first 4000 samples to a peak of 0.9, about 1.8 after the +6 dB and over the ceiling;
  // the rest reaches about 0.4 and needs no limiting.
  for (int k = 0; k < 4000; ++k)
    burst[0][k] *= 4.5f;
  cases.push_back({"burst and release", burst, {44100, 6, 0, -5}});
  for (auto const& c : cases)
    CompareWithReference(c);
}

TEST(Limiter, ReferenceRandomSegments)
{
  // 200000 half-waves in two channels of different seeds' worth of shapes.
  TChannels const signal = RandomSegments(100000, 2, 12345u);
  CompareWithReference({"random segments", signal, {48000, 9, -1, -5}});
}

TEST(Limiter, GainOnlyWhereNothingPeaks)
{
  TSettings const s{44100, 6, 0, 0};
  // The peak is 0.25 * 1.995, about 0.5, and stays under the ceiling of 1. Every sample must then
  // be the plain product with the gain, to the last bit.
  TChannels const in = Sine(997, 0.25, 44100, 20000);
  TRun const run = RunLimiter(in, s);
  float const g = ToLimiterValue(0, 6.0f);
  EXPECT_EQ(g, 1.9952623f);
  std::vector<float> all = run.produced[0];
  // Joined this way the latency vanishes: sample k of the result belongs to sample k of the input.
  all.insert(all.end(), run.flushed[0].begin(), run.flushed[0].end());
  ASSERT_EQ(all.size(), in[0].size());
  for (std::size_t k = 0; k < all.size(); ++k)
    ASSERT_EQ(all[k], in[0][k] * g) << k;
  EXPECT_EQ(run.produced[0].size(), 20000u - 5511u);
}

TEST(Limiter, LongHalfWavesLeaveScaled)
{
  // A half-wave longer than the look-ahead is closed at the look-ahead: no sample escapes the ceiling.
  TSettings const s{48000, 0, -6, 0};
  TRun const run = RunLimiter(Sine(2, 0.9, 48000, 96000), s);
  ExpectBelowCeiling(run, s);
  EXPECT_EQ(Ceiling(s), 0.50118721f);
  TSettings const dc{44100, 6, 0, 0};
  TRun const flat = RunLimiter(TChannels{std::vector<float>(30000, 0.8f)}, dc);
  // 0.8 at +6 dB would be about 1.6, so the whole stream has to be pulled down.
  ExpectBelowCeiling(flat, dc);
  // Scaled from the first sample on, not left at 0.8 until the tail.
  EXPECT_GE(flat.produced[0].front(), 0.99999994f);
  // 0.99999994 is the largest float below 1, so the level may miss the ceiling by one rounding
  // step at most.
  EXPECT_GE(flat.flushed[0].back(), 0.99999994f);
}

TEST(Limiter, AttackPeakReachesTheCeiling)
{
  TSettings const s{44100, 0, 0, 0};
  // A quiet half-wave of 100 samples, then one of the opposite sign with a peak near 1.7. The gain
  // has to come down in time for the second, yet leave its peak at the ceiling and not under it.
  TChannels in(1);
  for (int k = 0; k < 100; ++k)
    in[0].push_back(0.5f * static_cast<float>(std::sin(M_PI * (k + 0.5) / 100)));
  for (int k = 0; k < 100; ++k)
    in[0].push_back(-1.7f * static_cast<float>(std::sin(M_PI * (k + 0.5) / 100)));
  in[0].push_back(0.0f);
  TRun const run = RunLimiter(in, s);
  float peak = 0;
  // The 201 samples are fewer than the latency, so all of them are in the flushed part, and 100 to
  // 199 are the loud half-wave.
  for (std::size_t k = 100; k < 200; ++k)
    peak = std::max(peak, std::fabs(run.flushed[0][k]));
  EXPECT_LE(peak, 1.0f);
  EXPECT_GE(peak, 0.99999994f);
}

TEST(Limiter, CountsAndLatency)
{
  // The expected counts are written out instead of computed. 5511 frames is the longest stream at
  // 44100 Hz that produces nothing; one frame more produces the first sample.
  struct Case
  {
    int rate;
    int frames;
    int produced;
    int flushed;
  } const cases[] = {{44100, 20000, 14489, 5511},
                     {44100, 5511, 0, 5511},
                     {44100, 100, 0, 100},
                     {48000, 20000, 14001, 5999},
                     {44100, 5512, 1, 5511}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.rate << " " << c.frames);
    TRun const run = RunLimiter(Sine(300, 0.5, c.rate, c.frames), {c.rate, 0, 0, 0});
    EXPECT_EQ(static_cast<int>(run.produced[0].size()), c.produced);
    EXPECT_EQ(static_cast<int>(run.flushed[0].size()), c.flushed);
  }
  TLimiter lim;
  EXPECT_TRUE(lim.Init(44100, 2));
  // Init fills the line with the largest float, which marks an empty place.
  // PaddedOutputStartsWithZeros covers a real sample of that value.
  EXPECT_EQ(lim.Line(0).start[17], 3.4028235e38f);
  EXPECT_EQ(lim.Line(0).GetLength(), 5512);
  // Init may be called again on a limiter in use, here with another rate.
  EXPECT_TRUE(lim.Init(48000, 2));
  // At 8 Hz the look-ahead would be a single sample, which is refused, as is a stream without
  // channels.
  EXPECT_FALSE(lim.Init(8, 1));
  EXPECT_FALSE(lim.Init(44100, 0));
  // A flush of nothing succeeds and frees the rings.
  EXPECT_TRUE(lim.Init(44100, 1));
  int flushed = -1;
  // With nothing held no target is written, so the array may be null.
  EXPECT_TRUE(lim.Flush(true, nullptr, 0, &flushed, false));
  EXPECT_EQ(flushed, 0);
}

TEST(Limiter, PaddedOutputStartsWithZeros)
{
  TLimiter lim;
  ASSERT_TRUE(lim.Init(64, 1)); // L = 8
  float in[10] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
  float out[10];
  float const* src[] = {in};
  float* dst[] = {out};
  // With the last argument true the count stays at the full 10, and the 7 samples of latency come
  // out as leading zeros. Index 7 is the first real one.
  EXPECT_EQ(lim.Process(src, dst, 10, true), 10);
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(out[k], 0.0f);
  EXPECT_GT(out[7], 0.0f);
  // A written sample equal to the empty marker still counts as written.
  TLimiter big;
  ASSERT_TRUE(big.Init(64, 2));
  // A gain of 1 keeps the huge sample exactly equal to the marker.
  big.inputGain = 1.0f;
  float a[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  float b[9] = {3.4028235e38f, 0, 0, 0, 0, 0, 0, 0, 0};
  float oa[9], ob[9];
  float const* s2[] = {a, b};
  float* d2[] = {oa, ob};
  // 9 frames less the latency of 7. Taking the first sample of the second channel for an empty
  // place would change this count.
  EXPECT_EQ(big.Process(s2, d2, 9, false), 2);
}

TEST(Limiter, SoftnessSteps)
{
  // A step between two whole numbers takes the lower one's constant: -4.5 gives that of -5, and
  // 0.9 that of 0. Steps beyond the ends, such as 7 and -9, are held at 5 and -5. The last column
  // is the step read back from the constant.
  struct Case
  {
    float step;
    float constant;
    float back;
  } const cases[] = {{-5, 0.1f, -5}, {-4.5f, 0.1f, -5}, {-4, 0.04f, -4}, {0, 0.007f, 0}, {0.9f, 0.007f, 0},
                     {4, 0.003f, 4}, {5, 0.002f, 5},    {7, 0.002f, 5},  {-9, 0.1f, -5}, {2, 0.005f, 2}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.step);
    EXPECT_EQ(ToLimiterValue(2, c.step), c.constant);
    EXPECT_EQ(ToDisplayValue(2, ToLimiterValue(2, c.step)), c.back);
  }
  // A constant that is not in the table still reads as a step, here the end with the smallest
  // constants.
  EXPECT_EQ(ToDisplayValue(2, 0.00001f), 5.0f);
  EXPECT_EQ(ToLimiterValue(2, std::nanf("")), 0.1f);
  // Going from dB to a factor and back rounds in float, so this one comparison needs a tolerance.
  EXPECT_NEAR(ToDisplayValue(0, ToLimiterValue(0, -3.0f)), -3.0f, 1e-5);
  TLimiter lim;
  // The step of -7 is held at -5 here too, while the last two arguments arrive as plain factors,
  // without a conversion from dB.
  lim.SetProgram(-7, true, false, 2.0f, 0.5f);
  EXPECT_EQ(lim.softness, 0.1f);
  EXPECT_EQ(lim.inputGain, 2.0f);
  EXPECT_EQ(lim.ceiling, 0.5f);
  EXPECT_EQ(lim.switchA, 1);
}
