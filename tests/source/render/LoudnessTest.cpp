// The loudness meter against libebur128 and ffmpeg's ebur128 filter on the EBU test signals made with
// sox, and its edges: silence, the start-up of the momentary and short-term values, the filters at
// other rates, the channel weights, loud and quiet programmes and samples that are no numbers.
#include "source/render/Loudness.h"
#include "source/render/TruePeak.h"

#include "support/Ebur128Judge.h"
#include "support/ProcessUntil.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{
struct TMeasured
{
  float integrated = kNoLoudness;
  float range = 0;
  float momentary = kNoLoudness;
  float shortTerm = kNoLoudness;
  float truePeak = 0;
};

// Our meters over interleaved frames in blocks of 2048, as the system drives them.
TMeasured MeasureOurs(std::vector<float> const& interleaved, int channels, double rate,
                      Loudness* keep = nullptr, bool truePeak = true)
{
  Loudness local(2048, false, rate);
  Loudness& meter = keep ? *keep : local;
  meter.Initialize();
  meter.SetSpeakerArrangement(channels, channels, 0, channels == 2 ? 3 : 1);
  meter.Reset();
  TruePeak peak(2048, ENoThreadPool, rate, 4.0f);
  peak.Initialize();
  peak.Reset();
  peak.SetChannels(channels, channels);
  size_t const frames = interleaved.size() / size_t(channels);
  std::vector<std::vector<float>> rows(size_t(channels), std::vector<float>(2048));
  std::vector<float*> pointers;
  for (auto& row : rows)
    pointers.push_back(row.data());
  for (size_t at = 0; at < frames; at += 2048)
  {
    int const n = int(std::min<size_t>(2048, frames - at));
    for (int c = 0; c < channels; ++c)
      for (int i = 0; i < n; ++i)
        rows[size_t(c)][size_t(i)] = interleaved[(at + size_t(i)) * size_t(channels) + size_t(c)];
    meter.Process(pointers.data(), n);
    if (truePeak)
      peak.Process(pointers.data(), n);
  }
  return {meter.integrated, meter.range, meter.momentary, meter.shortTerm, peak.GetMaxPeak()};
}

std::vector<float> ReadFloats(QString const& path, int* channels, int* rate)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
  if (!file)
    return {};
  std::vector<float> samples(size_t(info.frames * info.channels));
  samples.resize(size_t(sf_readf_float(file, samples.data(), info.frames) * info.channels));
  sf_close(file);
  *channels = info.channels;
  *rate = info.samplerate;
  return samples;
}

int Run(QString const& program, QStringList const& arguments, QByteArray* err = nullptr)
{
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(60000) || !process.waitForFinished(300000))
    return -1;
  if (err)
    *err = process.readAllStandardError();
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A stereo 1 kHz sine of the given parts (seconds, dBFS), joined.
QString MakeSignal(QDir const& folder, QString const& name, int rate,
                   std::vector<std::pair<double, double>> const& parts)
{
  QStringList joined;
  for (size_t p = 0; p < parts.size(); ++p)
  {
    QString const part = folder.filePath(QString("%1-%2.wav").arg(name).arg(p));
    int const code = Run("sox", {"-n", "-r", QString::number(rate), "-c", "2", "-b", "32", "-e",
                                 "floating-point", part, "synth", QString::number(parts[p].first), "sine",
                                 "1000", "vol", QString::number(parts[p].second) + "dB"});
    EXPECT_EQ(code, 0) << part.toStdString();
    joined << part;
  }
  QString const path = folder.filePath(name + ".wav");
  if (joined.size() == 1)
    QFile::rename(joined[0], path);
  else
    EXPECT_EQ(Run("sox", joined << path), 0);
  return path;
}

// ffmpeg's summary: integrated loudness, loudness range and true peak (dBFS).
bool FfmpegReading(QString const& path, double* integrated, double* range, double* peak)
{
  QByteArray err;
  if (Run("ffmpeg", {"-nostats", "-hide_banner", "-i", path, "-af", "ebur128=peak=true", "-f", "null", "-"},
          &err) != 0)
    return false;
  QString const text = QString::fromUtf8(err);
  int const summary = text.lastIndexOf("Summary:");
  auto value = [&](QString const& key, double* out)
  {
    QRegularExpression const pattern(key + "\\s+(-?[0-9.]+|-inf)");
    QRegularExpressionMatch const match = pattern.match(text, summary);
    *out = match.hasMatch() ? match.captured(1).toDouble() : std::nan("");
    return match.hasMatch();
  };
  return summary >= 0 && value("I:", integrated) && value("LRA:", range) && value("Peak:", peak);
}

std::vector<float> Sine(int channels, double rate, double seconds, double frequency, double amplitude)
{
  size_t const frames = size_t(rate * seconds);
  std::vector<float> samples(frames * size_t(channels));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[i * size_t(channels) + size_t(c)] =
          float(amplitude * std::sin(2 * M_PI * frequency * double(i) / rate));
  return samples;
}

double Db(double linear)
{
  return 20 * std::log10(linear);
}
} // namespace

TEST(Loudness, EbuSignalsReadAsLibebur128AndFfmpeg)
{
  struct TRow
  {
    char const* name;
    int rate;
    std::vector<std::pair<double, double>> parts;
    double integrated; // the published value, or NaN where only the judges say
    double range;
  };
  double const any = std::nan("");
  TRow const rows[] = {
      {"3341-1", 48000, {{20, -23}}, -23.0, any},
      {"3341-2", 48000, {{20, -33}}, -33.0, any},
      {"3341-3", 48000, {{10, -36}, {60, -23}, {10, -36}}, -23.0, any},
      {"3341-4", 48000, {{10, -72}, {10, -36}, {60, -23}, {10, -36}, {10, -72}}, -23.0, any},
      {"3341-1-44k", 44100, {{20, -23}}, -23.0, any},
      {"3342-1", 48000, {{20, -20}, {20, -30}}, any, 10},
      {"3342-2", 48000, {{20, -20}, {20, -15}}, any, 5},
      {"3342-3", 48000, {{20, -40}, {20, -20}}, any, 20},
      // A programme near -60 LUFS: both relative gates lie under the absolute one, which then gates.
      {"quiet", 48000, {{20, -58}, {20, -68}}, any, 10},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (TRow const& row : rows)
  {
    SCOPED_TRACE(row.name);
    QString const path = MakeSignal(QDir(folder.path()), row.name, row.rate, row.parts);
    int channels = 0, rate = 0;
    std::vector<float> const samples = ReadFloats(path, &channels, &rate);
    ASSERT_EQ(channels, 2);
    ASSERT_EQ(rate, row.rate);
    // The long sequences' peaks are those of their loudest part, measured on its own row.
    bool const peaks = samples.size() <= size_t(rate) * 2 * 40;
    TMeasured const ours = MeasureOurs(samples, channels, rate, nullptr, peaks);
    TEbur128Reading const judge = Ebur128Measure(samples, 2, unsigned(rate));
    double ffIntegrated = 0, ffRange = 0, ffPeak = 0;
    ASSERT_TRUE(FfmpegReading(path, &ffIntegrated, &ffRange, &ffPeak));

    EXPECT_NEAR(ours.integrated, judge.integrated, 0.1);
    EXPECT_NEAR(ours.integrated, ffIntegrated, 0.1);
    if (!std::isnan(row.integrated))
    {
      EXPECT_NEAR(ours.integrated, row.integrated, 0.1);
    }
    EXPECT_NEAR(ours.range, judge.range, row.name == std::string("quiet") ? 0.5 : 0.1);
    EXPECT_NEAR(ours.range, ffRange, row.name == std::string("quiet") ? 0.5 : 0.1);
    if (!std::isnan(row.range))
    {
      EXPECT_NEAR(ours.range, row.range, 1.0);
    }
    EXPECT_NEAR(ours.momentary, judge.momentary, 0.1);
    EXPECT_NEAR(ours.shortTerm, judge.shortTerm, 0.1);
    if (peaks)
    {
      EXPECT_NEAR(Db(ours.truePeak), Db(judge.truePeak), 0.2);
      EXPECT_NEAR(Db(ours.truePeak), ffPeak, 0.2);
    }
  }
}

TEST(Loudness, NothingBeforeTheFirstBlockAndWindow)
{
  // Mono full-scale 997 Hz: about -3.01 LUFS once 400 ms are in; short-term only after 3 s.
  double const rate = 48000;
  std::vector<float> const tone = Sine(1, rate, 3.5, 997, 1.0);
  Loudness meter(2048, false, rate);
  meter.Initialize();
  meter.Reset();
  struct TRow
  {
    size_t until; // frames fed so far
    bool momentary;
    bool shortTerm;
  };
  TRow const rows[] = {
      {19199, false, false}, {19200, true, false}, {143999, true, false}, {144000, true, true}};
  size_t fed = 0;
  for (TRow const& row : rows)
  {
    while (fed < row.until)
    {
      int const n = int(std::min<size_t>(2048, row.until - fed));
      float* in[] = {const_cast<float*>(tone.data()) + fed};
      meter.Process(in, n);
      fed += size_t(n);
    }
    EXPECT_EQ(meter.momentary != kNoLoudness, row.momentary) << row.until;
    EXPECT_EQ(meter.shortTerm != kNoLoudness, row.shortTerm) << row.until;
    if (row.momentary)
    {
      EXPECT_NEAR(meter.momentary, -3.01f, 0.02f) << row.until;
    }
  }
  EXPECT_NEAR(meter.shortTerm, -3.01f, 0.02f);
  std::vector<float> const head(tone.begin(), tone.begin() + long(fed));
  EXPECT_NEAR(meter.momentary, Ebur128Measure(head, 1, 48000).momentary, 0.05);
}

TEST(Loudness, SilenceHasNoValues)
{
  std::vector<float> const silence(size_t(48000 * 5 * 2), 0.0f);
  Loudness meter(2048, false, 48000);
  TMeasured const ours = MeasureOurs(silence, 2, 48000, &meter);
  EXPECT_EQ(ours.integrated, kNoLoudness);
  EXPECT_EQ(ours.momentary, kNoLoudness);
  EXPECT_EQ(ours.shortTerm, kNoLoudness);
  EXPECT_EQ(meter.maxMomentary, kNoLoudness);
  EXPECT_EQ(meter.minMomentary, 48.0f);
  EXPECT_EQ(meter.maxShortTerm, kNoLoudness);
  EXPECT_EQ(meter.minShortTerm, 48.0f);
  EXPECT_EQ(ours.range, 0.0f);
}

TEST(Loudness, LoudAndAlternatingValuesAreTheMeasuredOnes)
{
  // Stereo full-scale 3 kHz, lifted by the shelf: above 0 LUFS, and reported so.
  std::vector<float> const loud = Sine(2, 48000, 4, 3000, 1.0);
  Loudness meter(2048, false, 48000);
  TMeasured const ours = MeasureOurs(loud, 2, 48000, &meter);
  TEbur128Reading const judge = Ebur128Measure(loud, 2, 48000);
  EXPECT_GT(judge.momentary, 0.5);
  EXPECT_NEAR(ours.momentary, judge.momentary, 0.05);
  EXPECT_NEAR(meter.maxMomentary, judge.momentary, 0.05);
  EXPECT_NEAR(ours.shortTerm, judge.shortTerm, 0.05);
  EXPECT_NEAR(ours.integrated, judge.integrated, 0.05);

  // Two equal windows in a row publish values 0.002 LU apart.
  float const first = meter.shortTerm;
  std::vector<std::vector<float>> rows(2, std::vector<float>(2000));
  for (size_t i = 0; i < 2000; ++i)
    rows[0][i] = rows[1][i] = loud[(i + 192000 - 4000) * 2];
  float* in[] = {rows[0].data(), rows[1].data()};
  for (int k = 0; k < 24; ++k) // 48000 frames: one window
    meter.Process(in, 2000);
  EXPECT_NEAR(std::fabs(meter.shortTerm - first), 0.002f, 2e-4f);
}

TEST(Loudness, FiltersAtAnyRateKeepTheWeightingCurve)
{
  // The fixed coefficients at 48000; the computed ones elsewhere give the same curve. The computed
  // high-pass is normalised to unity in the pass band, where the fixed one (b = 1, -2, 1) lifts by
  // 0.043 dB: hence the tolerance.
  auto response = [](Loudness const& meter, double frequency)
  {
    std::complex<double> const z = std::polar(1.0, -2 * M_PI * frequency / meter.GetSampleRate());
    double gain = 1;
    for (auto const& c : {meter.GetShelfCoefficients(), meter.GetHighPassCoefficients()})
      gain *= std::abs((double(c[0]) + double(c[1]) * z + double(c[2]) * z * z) /
                       (1.0 + double(c[3]) * z + double(c[4]) * z * z));
    return Db(gain);
  };
  Loudness fixed(2048, false, 48000);
  fixed.Initialize();
  EXPECT_EQ(fixed.GetShelfCoefficients()[0], 1.5351249f);
  EXPECT_EQ(fixed.GetHighPassCoefficients()[4], 0.99007225f);
  struct TRow
  {
    double rate;
    float highPassB0;
  };
  TRow const rows[] = {{44100, 0.9946f}, {48001, 0.9950f}, {96000, 0.9975f}};
  for (TRow const& row : rows)
  {
    Loudness meter(2048, false, row.rate);
    meter.Initialize();
    EXPECT_NEAR(meter.GetHighPassCoefficients()[0], row.highPassB0, 2e-4f) << row.rate;
    for (double frequency : {20.0, 100.0, 997.0, 1500.0, 10000.0})
      EXPECT_NEAR(response(meter, frequency), response(fixed, frequency), 0.05)
          << row.rate << " " << frequency;
  }
  EXPECT_NEAR(response(fixed, 997), 0.691, 0.01);
}

TEST(Loudness, SpeakerWeights)
{
  // VST3 bits: L 0, R 1, C 2, LFE 3, Ls 4, Rs 5.
  struct TRow
  {
    int channels;
    uint64_t arrangement;
    std::vector<float> weights;
  };
  TRow const rows[] = {{2, 0x3, {1, 1}}, {6, 0x3f, {1, 1, 1, 0, 1.41f, 1.41f}}};
  for (TRow const& row : rows)
  {
    Loudness meter(2048, false, 48000);
    meter.Initialize();
    EXPECT_EQ(meter.SetSpeakerArrangement(row.channels, row.channels, 0, row.arrangement), 0);
    ASSERT_EQ(meter.GetChannelCount(), row.channels);
    for (int c = 0; c < row.channels; ++c)
      EXPECT_FLOAT_EQ(meter.GetWeight(c), row.weights[size_t(c)]) << row.channels << " " << c;
    // The same count with an arrangement that names fewer speakers keeps the earlier weights.
    meter.SetSpeakerArrangement(row.channels, row.channels, 0, 0x3);
    for (int c = 0; c < row.channels; ++c)
      EXPECT_FLOAT_EQ(meter.GetWeight(c), row.weights[size_t(c)]) << row.channels << " " << c;
  }
  // 5.1 against libebur128 with its own map (LFE unused, surrounds at +1.5 dB).
  std::vector<float> surround = Sine(6, 48000, 5, 1000, 0.1);
  for (size_t i = 0; i < surround.size(); i += 6)
  {
    surround[i + 2] *= 0.5f;
    surround[i + 3] = 0.9f; // the LFE would dominate were it counted
    surround[i + 5] *= 0.3f;
  }
  Loudness meter(2048, false, 48000);
  meter.Initialize();
  meter.SetSpeakerArrangement(6, 6, 0, 0x3f);
  meter.Reset();
  std::vector<std::vector<float>> rows6(6, std::vector<float>(2048));
  std::vector<float*> pointers;
  for (auto& row : rows6)
    pointers.push_back(row.data());
  for (size_t at = 0; at + 2048 <= surround.size() / 6; at += 2048)
  {
    for (size_t c = 0; c < 6; ++c)
      for (size_t i = 0; i < 2048; ++i)
        rows6[c][i] = surround[(at + i) * 6 + c];
    meter.Process(pointers.data(), 2048);
  }
  size_t const used = (surround.size() / 6 / 2048) * 2048 * 6;
  std::vector<float> const head(surround.begin(), surround.begin() + long(used));
  TEbur128Reading const judge = Ebur128Measure(head, 6, 48000,
                                               {EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER, EBUR128_UNUSED,
                                                EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND});
  EXPECT_NEAR(meter.integrated, judge.integrated, 0.1);
}

TEST(Loudness, SamplesThatAreNoNumbersCountAsSilence)
{
  // A sine with a block of NaN and infinities in the middle: the meter recovers, the integrated
  // value stays finite and reads as the sine's.
  std::vector<float> tone = Sine(2, 48000, 10, 1000, std::pow(10.0, -23.0 / 20));
  for (size_t i = 240000 * 2; i < 242048 * 2; ++i)
    tone[i] = i % 3 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
  TMeasured const ours = MeasureOurs(tone, 2, 48000);
  EXPECT_TRUE(std::isfinite(ours.integrated));
  EXPECT_NEAR(ours.integrated, -23.0f, 0.1f);
  EXPECT_NEAR(ours.momentary, -23.0f, 0.1f);
  EXPECT_FALSE(std::isnan(ours.truePeak));
}

TEST(Loudness, OversizedBlocksAreRefused)
{
  Loudness meter(2048, false, 48000);
  meter.Initialize();
  meter.Reset();
  std::vector<float> tone = Sine(1, 48000, 1, 1000, 0.5);
  float* in[] = {tone.data()};
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEBUG_DEATH(meter.Process(in, 48000), "");
  EXPECT_EQ(meter.momentary, kNoLoudness);
}

TEST(Loudness, WorkerThreadsReachTheSameValue)
{
  // Windows a busy worker misses are skipped, so only a steady programme has one right answer.
  std::vector<float> const tone = Sine(2, 48000, 8, 1000, std::pow(10.0, -23.0 / 20));
  Loudness meter(2048, true, 48000);
  MeasureOurs(tone, 2, 48000, &meter);
  // The windows handed over may still be on their way: more of the tone publishes what the workers did.
  std::vector<std::vector<float>> rows(2, std::vector<float>(480));
  for (size_t i = 0; i < 480; ++i)
    rows[0][i] = rows[1][i] = tone[i * 2];
  float* in[] = {rows[0].data(), rows[1].data()};
  EXPECT_TRUE(ProcessUntil(
      [&]
      {
        meter.Process(in, 480);
        return meter.integrated != kNoLoudness && meter.shortTerm != kNoLoudness;
      },
      60000));
  EXPECT_NEAR(meter.integrated, -23.0f, 0.1f);
  EXPECT_NEAR(meter.shortTerm, -23.0f, 0.1f);
  meter.Terminate();
}
