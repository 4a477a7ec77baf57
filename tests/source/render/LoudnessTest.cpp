// The loudness meter against libebur128 and ffmpeg's ebur128 filter on the EBU test signals made with
// sox, and its edges: silence, the start-up of the momentary and short-term values, the filters at
// other rates, the channel weights, loud and quiet programmes and samples that are no numbers.
#include "source/render/Loudness.h"
#include "source/render/LoudnessHelper.h"
#include "source/render/TruePeak.h"

#include "core/runtime/TTaskPool.h"

#include "support/Ebur128Judge.h"
#include "support/ProcessUntil.h"
#include "support/RunTool.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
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
  float maxMomentary = kNoLoudness;
  float minMomentary = 48;
  float maxShortTerm = kNoLoudness;
  float minShortTerm = 48;
};

// Our meters over interleaved frames in blocks of 2048, as the system drives them.
// published, when given, gets the momentary and short-term values after every block: a block of
// 2048 frames holds at most one window end, so every published value is seen.
TMeasured MeasureOurs(std::vector<float> const& interleaved, int channels, double rate,
                      Loudness* keep = nullptr, bool truePeak = true,
                      std::vector<std::pair<float, float>>* published = nullptr)
{
  Loudness local(2048, false, rate);
  Loudness& meter = keep ? *keep : local;
  meter.Initialize();
  meter.SetSpeakerArrangement(channels, channels, 0, GetSpeakerArrangement(channels));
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
    if (published)
      published->push_back({meter.momentary, meter.shortTerm});
  }
  return {meter.integrated,   meter.range,        meter.momentary,    meter.shortTerm,   peak.GetMaxPeak(),
          meter.maxMomentary, meter.minMomentary, meter.maxShortTerm, meter.minShortTerm};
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

// One part of a signal: seconds of a 1 kHz sine at a level in dBFS per channel, or of silence.
constexpr double kSilence = -HUGE_VAL;
struct TPart
{
  double seconds;
  double level;
};

// A part made by sox once per folder (rate, channels, length and level name it).
QString MakePart(QDir const& folder, int rate, int channels, TPart const& part)
{
  QString const name =
      std::isinf(part.level)
          ? QString("part-%1-%2-%3-silence.wav").arg(rate).arg(channels).arg(part.seconds)
          : QString("part-%1-%2-%3-%4.wav").arg(rate).arg(channels).arg(part.seconds).arg(part.level);
  QString const path = folder.filePath(name);
  if (QFile::exists(path))
    return path;
  QStringList arguments = {"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b",
                           "32", "-e", "floating-point",      path};
  if (std::isinf(part.level))
    arguments << "trim"
              << "0" << QString::number(part.seconds);
  else
    arguments << "synth" << QString::number(part.seconds) << "sine"
              << "1000"
              << "vol" << QString::number(part.level) + "dB";
  EXPECT_EQ(RunTool("sox", arguments).exitCode, 0) << name.toStdString();
  return path;
}

// A stereo signal of the given parts, joined.
QString MakeSignal(QDir const& folder, QString const& name, int rate, std::vector<TPart> const& parts)
{
  QStringList joined;
  for (TPart const& part : parts)
    joined << MakePart(folder, rate, 2, part);
  if (joined.size() == 1)
    return joined[0];
  QString const path = folder.filePath(name + ".wav");
  EXPECT_EQ(RunTool("sox", joined << path).exitCode, 0) << name.toStdString();
  return path;
}

// The parts made by sox as mono files at the rate, joined in memory into stereo frames (the same
// samples on both channels, as sox's stereo sine has): long signals at high rates take no disk.
std::vector<float> JoinedStereoParts(QDir const& folder, int rate, std::vector<TPart> const& parts,
                                     int* channels, int* readRate)
{
  std::vector<float> stereo;
  *channels = 2;
  *readRate = rate;
  for (TPart const& part : parts)
  {
    int partChannels = 0, partRate = 0;
    std::vector<float> const mono = ReadFloats(MakePart(folder, rate, 1, part), &partChannels, &partRate);
    EXPECT_EQ(partChannels, 1);
    if (partRate != rate)
      *readRate = partRate;
    for (float const sample : mono)
      stereo.insert(stereo.end(), {sample, sample});
  }
  return stereo;
}

// ffmpeg's summary: integrated loudness, loudness range and true peak (dBFS).
bool FfmpegReading(QString const& path, double* integrated, double* range, double* peak)
{
  TToolRun const ffmpeg = RunTool(
      "ffmpeg", {"-nostats", "-hide_banner", "-i", path, "-af", "ebur128=peak=true", "-f", "null", "-"});
  if (ffmpeg.exitCode != 0)
    return false;
  QString const text = ffmpeg.Err();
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

// The extremes hold every published value: the momentary ones exactly, the short-term ones but for
// their alternation offset of 0.001 LU.
void ExpectGridHoldsPublished(TMeasured const& ours, std::vector<std::pair<float, float>> const& published)
{
  int momentaries = 0, shortTerms = 0;
  for (auto const& [m, st] : published)
  {
    if (m != kNoLoudness)
    {
      ++momentaries;
      EXPECT_GE(ours.maxMomentary, m);
      EXPECT_LE(ours.minMomentary, m);
    }
    if (st != kNoLoudness)
    {
      ++shortTerms;
      EXPECT_GE(ours.maxShortTerm, st - 0.0011f);
      EXPECT_LE(ours.minShortTerm, st + 0.0011f);
    }
  }
  EXPECT_GT(momentaries, 0);
  EXPECT_GT(shortTerms, 0);
}
} // namespace

namespace
{
// What a row of the EBU table checks.
enum ECheck
{
  kIntegrated,      // the integrated value
  kRange,           // the loudness range
  kShortTermSteady, // every short-term value after 3 s: the short-term minimum and maximum
  kMaxShortTerm,
  kMomentarySteady, // the momentary minimum and maximum
  kMaxMomentary
};

struct TEbuRow
{
  std::string name;
  std::vector<TPart> parts;
  ECheck check;
  double expected; // the standard's value
  int rate = 48000;
  bool surround = false; // 5.0: L and R at the level, C 4 dB above, Ls and Rs 2 dB below
};

// The synthesizable cases of EBU Tech 3341 (1-6, 9-14) and Tech 3342 (1-4), and two of ours.
std::vector<TEbuRow> EbuTable()
{
  std::vector<TEbuRow> rows = {
      {"3341-1", {{20, -23}}, kIntegrated, -23.0},
      {"3341-2", {{20, -33}}, kIntegrated, -33.0},
      {"3341-3", {{10, -36}, {60, -23}, {10, -36}}, kIntegrated, -23.0},
      {"3341-4", {{10, -72}, {10, -36}, {60, -23}, {10, -36}, {10, -72}}, kIntegrated, -23.0},
      {"3341-5", {{20, -26}, {20.1, -20}, {20, -26}}, kIntegrated, -23.0},
      {"3341-6", {{20, -28}}, kIntegrated, -23.0, 48000, true},
      {"3341-1-44k", {{20, -23}}, kIntegrated, -23.0, 44100},
      {"3342-1", {{20, -20}, {20, -30}}, kRange, 10},
      {"3342-2", {{20, -20}, {20, -15}}, kRange, 5},
      {"3342-3", {{20, -40}, {20, -20}}, kRange, 20},
      {"3342-4", {{20, -50}, {20, -35}, {20, -20}, {20, -35}, {20, -50}}, kRange, 15},
      // A programme near -60 LUFS: both relative gates lie under the absolute one, which then gates.
      {"quiet", {{20, -58}, {20, -68}}, kRange, 10},
  };
  TEbuRow nine{"3341-9", {}, kShortTermSteady, -23.0};
  TEbuRow twelve{"3341-12", {}, kMomentarySteady, -23.0};
  for (int k = 0; k < 5; ++k)
    nine.parts.insert(nine.parts.end(), {{1.34, -20}, {1.66, -30}});
  for (int k = 0; k < 25; ++k)
    twelve.parts.insert(twelve.parts.end(), {{0.18, -20}, {0.22, -30}});
  rows.push_back(nine);
  rows.push_back(twelve);
  for (int k = 0; k < 20; ++k)
  {
    // Bursts off the grids of the published values: 50 ms and 5 ms steps.
    rows.push_back({"3341-10-" + std::to_string(k),
                    {{1 + k * 0.05, kSilence}, {3, -23}, {1, kSilence}},
                    kMaxShortTerm,
                    -23.0});
    rows.push_back({"3341-13-" + std::to_string(k),
                    {{1 + k * 0.005, kSilence}, {0.4, -23}, {1, kSilence}},
                    kMaxMomentary,
                    -23.0});
    double const level = -38 + k;
    rows.push_back({"3341-11-" + std::to_string(k), {{1, kSilence}, {3, level}}, kMaxShortTerm, level});
    rows.push_back({"3341-14-" + std::to_string(k), {{1, kSilence}, {0.4, level}}, kMaxMomentary, level});
  }
  return rows;
}

// The EBU signals made with sox once for the suite, at 48 kHz and resampled to 44.1 kHz.
class LoudnessEbu : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    s_folder = new QTemporaryDir;
    ASSERT_TRUE(s_folder->isValid());
    QDir const folder(s_folder->path());
    for (TEbuRow const& row : EbuTable())
    {
      QString path;
      if (row.surround)
      {
        // L R C Ls Rs merged from mono tones.
        double const levels[] = {row.parts[0].level, row.parts[0].level, row.parts[0].level + 4,
                                 row.parts[0].level - 2, row.parts[0].level - 2};
        QStringList arguments = {"-M"};
        for (double const level : levels)
          arguments << MakePart(folder, row.rate, 1, {row.parts[0].seconds, level});
        path = folder.filePath(QString::fromStdString(row.name) + ".wav");
        EXPECT_EQ(RunTool("sox", arguments << path).exitCode, 0);
      }
      else
      {
        path = MakeSignal(folder, QString::fromStdString(row.name), row.rate, row.parts);
      }
      s_signals.push_back({row, path, row.rate, QString()});
      if (row.rate == 48000)
      {
        QString const resampled = folder.filePath(QString::fromStdString(row.name) + "-44k1.wav");
        EXPECT_EQ(RunTool("sox", {path, resampled, "rate", "-v", "44100"}).exitCode, 0);
        s_resampled.push_back({row, resampled, 44100, QString()});
      }
    }
  }

  static void TearDownTestSuite()
  {
    delete s_folder;
    s_folder = nullptr;
    s_signals.clear();
    s_resampled.clear();
  }

  struct TSignal
  {
    TEbuRow row;
    QString path; // empty: the row's mono parts in partsFolder, joined in memory as stereo
    int rate;
    QString partsFolder;
  };

  // Every row against the standard's value and libebur128 (maxima read every 5 ms), and the rows of
  // integrated and range values against ffmpeg too.
  static void CheckTable(std::vector<TSignal> const& table)
  {
    ASSERT_FALSE(table.empty());
    struct TWorst
    {
      double value = HUGE_VAL;
      std::string name;
    };
    TWorst worstShortTerm, worstMomentary;
    for (TSignal const& signal : table)
    {
      TEbuRow const& row = signal.row;
      SCOPED_TRACE(row.name + " at " + std::to_string(signal.rate));
      int channels = 0, rate = 0;
      std::vector<float> const samples =
          signal.path.isEmpty()
              ? JoinedStereoParts(QDir(signal.partsFolder), signal.rate, row.parts, &channels, &rate)
              : ReadFloats(signal.path, &channels, &rate);
      ASSERT_EQ(channels, row.surround ? 5 : 2);
      ASSERT_EQ(rate, signal.rate);
      bool const programme = row.check == kIntegrated || row.check == kRange;
      // The long sequences' peaks are those of their loudest part, measured on its own row.
      bool const peaks = programme && samples.size() <= size_t(rate) * size_t(channels) * 40;
      TMeasured const ours = MeasureOurs(samples, channels, rate, nullptr, peaks);
      unsigned const extremes =
          row.check == kShortTermSteady || row.check == kMaxShortTerm   ? kEbur128ShortTermExtremes
          : row.check == kMomentarySteady || row.check == kMaxMomentary ? kEbur128MomentaryExtremes
                                                                        : kEbur128NoExtremes;
      std::vector<int> const map = row.surround
                                       ? std::vector<int>{EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER,
                                                          EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND}
                                       : std::vector<int>{};
      TEbur128Reading const judge =
          Ebur128Measure(samples, unsigned(channels), unsigned(rate), map, extremes, size_t(rate) / 200);
      double const rangeTolerance = row.name == "quiet" ? 0.5 : 0.1;
      bool const shortTerm = row.check == kShortTermSteady || row.check == kMaxShortTerm;
      float const maximum = shortTerm ? ours.maxShortTerm : ours.maxMomentary;
      float const minimum = shortTerm ? ours.minShortTerm : ours.minMomentary;
      double const judgeMaximum = shortTerm ? judge.maxShortTerm : judge.maxMomentary;
      double const judgeMinimum = shortTerm ? judge.minShortTerm : judge.minMomentary;
      switch (row.check)
      {
      case kIntegrated:
        EXPECT_NEAR(ours.integrated, row.expected, 0.1);
        break;
      case kRange:
        EXPECT_NEAR(ours.range, row.expected, 1.0);
        break;
      case kShortTermSteady:
      case kMomentarySteady:
        EXPECT_NEAR(minimum, row.expected, 0.1);
        EXPECT_NEAR(minimum, judgeMinimum, 0.1);
        [[fallthrough]];
      case kMaxShortTerm:
      case kMaxMomentary:
      {
        EXPECT_NEAR(maximum, row.expected, 0.1);
        EXPECT_NEAR(maximum, judgeMaximum, 0.1);
        TWorst& worst = shortTerm ? worstShortTerm : worstMomentary;
        bool const offGrid = row.name.rfind(shortTerm ? "3341-10-" : "3341-13-", 0) == 0;
        if (offGrid && maximum - row.expected < worst.value)
          worst = {maximum - row.expected, row.name};
        break;
      }
      }
      if (!programme)
        continue;
      EXPECT_NEAR(ours.integrated, judge.integrated, 0.1);
      EXPECT_NEAR(ours.range, judge.range, rangeTolerance);
      EXPECT_NEAR(ours.momentary, judge.momentary, 0.1);
      EXPECT_NEAR(ours.shortTerm, judge.shortTerm, 0.1);
      if (signal.path.isEmpty())
      {
        if (peaks)
        {
          EXPECT_NEAR(Db(ours.truePeak), Db(judge.truePeak), 0.2);
        }
        continue;
      }
      double ffIntegrated = 0, ffRange = 0, ffPeak = 0;
      ASSERT_TRUE(FfmpegReading(signal.path, &ffIntegrated, &ffRange, &ffPeak));
      EXPECT_NEAR(ours.integrated, ffIntegrated, 0.1);
      EXPECT_NEAR(ours.range, ffRange, rangeTolerance);
      if (peaks)
      {
        EXPECT_NEAR(Db(ours.truePeak), Db(judge.truePeak), 0.2);
        EXPECT_NEAR(Db(ours.truePeak), ffPeak, 0.2);
      }
    }
    std::printf("worst max S of case 10: %+.3f LU (%s); worst max M of case 13: %+.3f LU (%s)\n",
                worstShortTerm.value, worstShortTerm.name.c_str(), worstMomentary.value,
                worstMomentary.name.c_str());
  }

  static QTemporaryDir* s_folder;
  static std::vector<TSignal> s_signals;
  static std::vector<TSignal> s_resampled;
};

QTemporaryDir* LoudnessEbu::s_folder = nullptr;
std::vector<LoudnessEbu::TSignal> LoudnessEbu::s_signals;
std::vector<LoudnessEbu::TSignal> LoudnessEbu::s_resampled;
} // namespace

TEST_F(LoudnessEbu, SignalsReadAsTheStandardLibebur128AndFfmpeg)
{
  CheckTable(s_signals);
}

TEST_F(LoudnessEbu, SignalsResampledTo44k1ReadTheSame)
{
  CheckTable(s_resampled);
}

// The table with each signal made by sox at the rate itself: the windows' lengths and the weighting
// filters at rates whose 100 ms hop is no whole divisor of 400 ms, or has few divisors.
class LoudnessEbuAtRate : public LoudnessEbu, public testing::WithParamInterface<int>
{
protected:
  // Each rate makes its own signals: none of the 48 kHz suite's.
  static void SetUpTestSuite() {}
  static void TearDownTestSuite() {}
};

TEST_P(LoudnessEbuAtRate, SignalsMadeAtTheRateReadAsTheStandardAndLibebur128)
{
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "one thread's arithmetic over many minutes of audio: nothing for ThreadSanitizer to see";
#endif
  QTemporaryDir parts;
  ASSERT_TRUE(parts.isValid());
  std::vector<TSignal> table;
  for (TEbuRow const& row : EbuTable())
    if (!row.surround && row.rate == 48000)
      table.push_back({row, QString(), GetParam(), parts.path()});
  CheckTable(table);
}

INSTANTIATE_TEST_SUITE_P(Rates, LoudnessEbuAtRate,
                         testing::Values(11025, 22050, 32000, 44056, 44100, 44101, 88200, 96000, 192000));

TEST(Loudness, MomentaryAndShortTermWindowsLastTheirLengthsAtEveryRate)
{
  // A burst shorter than the window reads its share of the window: a 300 ms window would read the
  // 0.3 s burst at -23.0, a 2 s one the 2 s burst at -23.0.
  double const momentaryBurst = -23 + 10 * std::log10(0.3 / 0.4);
  double const shortTermBurst = -23 + 10 * std::log10(2.0 / 3.0);
  for (double const rate : {8000.0, 8003.0, 11025.0, 44056.0, 44100.0, 48000.0, 384000.0})
  {
    SCOPED_TRACE(rate);
    for (double const seconds : {0.3, 2.0})
    {
      std::vector<float> signal(size_t(rate) * 2, 0.0f);
      std::vector<float> const burst = Sine(2, rate, seconds, 1000, std::pow(10.0, -23.0 / 20));
      signal.insert(signal.end(), burst.begin(), burst.end());
      signal.resize(signal.size() + size_t(rate * 4) * 2, 0.0f);
      TMeasured const ours = MeasureOurs(signal, 2, rate, nullptr, false);
      bool const momentary = seconds < 1;
      unsigned const extremes = momentary ? kEbur128MomentaryExtremes : kEbur128ShortTermExtremes;
      TEbur128Reading const judge =
          Ebur128Measure(signal, 2, (unsigned long)rate, {}, extremes, size_t(rate / 200));
      double const expected = momentary ? momentaryBurst : shortTermBurst;
      float const maximum = momentary ? ours.maxMomentary : ours.maxShortTerm;
      EXPECT_NEAR(maximum, expected, 0.1) << seconds;
      EXPECT_NEAR(maximum, momentary ? judge.maxMomentary : judge.maxShortTerm, 0.1) << seconds;
    }
  }
}

TEST(Loudness, WindowsOfDigitalSilenceAddNoValue)
{
  // Noise then silence: the windows holding only silence give no value, however long the silence
  // lasts, also where a fine grid's hop is cut into uneven pieces (the momentary one at 11025 Hz,
  // whose hop of 1103 frames is prime, the short-term one at 44101 Hz, a prime rate).
  for (double const rate : {11025.0, 44101.0, 48000.0})
  {
    SCOPED_TRACE(rate);
    auto signal = [rate](double silence)
    {
      size_t const noiseFrames = size_t(rate * 5);
      std::vector<float> samples((noiseFrames + size_t(rate * silence)) * 2, 0.0f);
      uint32_t noise = 4711;
      double const peak = std::pow(10.0, -10.0 / 20);
      for (size_t i = 0; i < noiseFrames * 2; ++i)
      {
        noise = noise * 1664525u + 1013904223u;
        samples[i] = float(peak * (2 * double(noise >> 8) / double(1 << 24) - 1));
      }
      return samples;
    };
    TMeasured const a = MeasureOurs(signal(5), 2, rate, nullptr, false);
    TMeasured const b = MeasureOurs(signal(20), 2, rate, nullptr, false);
    EXPECT_LT(a.minMomentary, -30.0f);
    EXPECT_EQ(b.minMomentary, a.minMomentary);
    EXPECT_EQ(b.minShortTerm, a.minShortTerm);
    EXPECT_EQ(b.maxMomentary, a.maxMomentary);
    EXPECT_EQ(b.momentary, kNoLoudness);
    EXPECT_EQ(b.shortTerm, kNoLoudness);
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
  std::vector<std::pair<float, float>> published;
  TMeasured const ours = MeasureOurs(loud, 2, 48000, &meter, true, &published);
  ExpectGridHoldsPublished(ours, published);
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
  // The fixed coefficients at 48000 and the computed ones elsewhere read a tone as libebur128 does
  // below a fifth of the rate (nearer to the Nyquist frequency the bilinear transform bends every
  // curve).
  for (double const rate : {8000.0, 11025.0, 44100.0, 48000.0, 48001.0, 96000.0, 384000.0})
    for (double frequency : {20.0, 100.0, 997.0, 1500.0, 4000.0, 9000.0})
    {
      if (frequency >= rate / 5)
        continue;
      SCOPED_TRACE(testing::Message() << rate << " Hz, a tone of " << frequency << " Hz");
      std::vector<float> const tone = Sine(2, rate, 3, frequency, 0.1);
      TMeasured const ours = MeasureOurs(tone, 2, rate, nullptr, false);
      TEbur128Reading const judge = Ebur128Measure(tone, 2, (unsigned long)rate, {});
      EXPECT_NEAR(ours.integrated, judge.integrated, 0.25);
    }
  // The weighting lifts a 997 Hz tone by 0.691 dB, which the offset of the loudness takes back.
  TMeasured const reference = MeasureOurs(Sine(2, 48000, 3, 997, std::pow(10.0, -23.0 / 20)), 2, 48000);
  EXPECT_NEAR(reference.integrated, -23.0f, 0.02f);
}

TEST(Loudness, SpeakerWeights)
{
  // VST3 bits: L 0, R 1, C 2, LFE 3, Ls 4, Rs 5.
  struct TRow
  {
    int channels;
    uint64_t arrangement;
  };
  TRow const rows[] = {{2, 0x3}, {6, 0x3f}};
  for (TRow const& row : rows)
  {
    Loudness meter(2048, false, 48000);
    meter.Initialize();
    EXPECT_EQ(meter.SetSpeakerArrangement(row.channels, row.channels, 0, row.arrangement), 0);
    ASSERT_EQ(meter.GetChannelCount(), row.channels);
  }
  // 5.1 against libebur128 with its own map (LFE unused, surrounds at +1.5 dB).
  std::vector<float> surround = Sine(6, 48000, 5, 1000, 0.1);
  for (size_t i = 0; i < surround.size(); i += 6)
  {
    surround[i + 2] *= 0.5f;
    surround[i + 3] = 0.9f; // the LFE would dominate were it counted
    surround[i + 5] *= 0.3f;
  }
  size_t const used = (surround.size() / 6 / 2048) * 2048 * 6;
  std::vector<float> const head(surround.begin(), surround.begin() + long(used));
  TEbur128Reading const judge = Ebur128Measure(head, 6, 48000,
                                               {EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER, EBUR128_UNUSED,
                                                EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND});
  // The same count with an arrangement that names fewer speakers keeps the earlier weights.
  for (bool const fewerNamed : {false, true})
  {
    SCOPED_TRACE(fewerNamed ? "then an arrangement of two speakers" : "5.1");
    Loudness meter(2048, false, 48000);
    meter.Initialize();
    meter.SetSpeakerArrangement(6, 6, 0, 0x3f);
    if (fewerNamed)
      meter.SetSpeakerArrangement(6, 6, 0, 0x3);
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
    EXPECT_NEAR(meter.integrated, judge.integrated, 0.1);
  }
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
  // The fine grids' sums too: the maxima are the tone's, the minima finite (windows over the gap).
  EXPECT_NEAR(ours.maxMomentary, -23.0f, 0.1f);
  EXPECT_NEAR(ours.maxShortTerm, -23.0f, 0.1f);
  EXPECT_TRUE(std::isfinite(ours.minMomentary));
  EXPECT_TRUE(std::isfinite(ours.minShortTerm));
  EXPECT_LT(ours.minMomentary, 48.0f);
  EXPECT_LT(ours.minShortTerm, 48.0f);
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

TEST(Loudness, FineGridsAtRatesWithoutWholeMillisecondsHoldThePublishedWindows)
{
  struct TRow
  {
    double rate;
  };
  // The grids step by the largest divisor of the hop (100 ms, 1 s) at most 10 ms or 50 ms when it is
  // above half of that (48001 = 23 x 2087). Hops without such a divisor are cut at half the limit, the
  // last piece of each hop shorter: 44056 Hz (4406 = 2 x 2203, 44056 = 8 x 5507), 44101 Hz (a prime),
  // 11127 Hz (1112 = 8 x 139, 11127 = 3 x 3709).
  TRow const rows[] = {{22050}, {48001}, {48000}, {44100}, {44056}, {44101}, {11127}};
  for (TRow const& row : rows)
  {
    SCOPED_TRACE(row.rate);
    // A tone stepping between -20 and -30 dBFS every 0.37 s, and a louder 0.4 s burst off every grid.
    size_t const frames = size_t(row.rate * 9);
    std::vector<float> signal(frames * 2, 0.0f);
    for (size_t i = 0; i < frames; ++i)
    {
      double const level = (size_t(double(i) / (0.37 * row.rate)) % 2) ? -30 : -20;
      signal[2 * i] = signal[2 * i + 1] =
          float(std::pow(10.0, level / 20) * std::sin(2 * M_PI * 1000 * double(i) / row.rate));
    }
    for (size_t i = size_t(row.rate * 7.5123); i < size_t(row.rate * 7.9123); ++i)
      signal[2 * i] = signal[2 * i + 1] = float(0.5 * std::sin(2 * M_PI * 1000 * double(i) / row.rate));
    Loudness meter(2048, false, row.rate);
    std::vector<std::pair<float, float>> published;
    TMeasured const ours = MeasureOurs(signal, 2, row.rate, &meter, false, &published);
    ExpectGridHoldsPublished(ours, published);
    TEbur128Reading const judge =
        Ebur128Measure(signal, 2, (unsigned long)row.rate, {},
                       kEbur128MomentaryExtremes | kEbur128ShortTermExtremes, size_t(row.rate / 200));
    EXPECT_NEAR(ours.maxMomentary, judge.maxMomentary, 0.1);
    EXPECT_NEAR(ours.minMomentary, judge.minMomentary, 0.1);
    EXPECT_NEAR(ours.maxShortTerm, judge.maxShortTerm, 0.1);
    EXPECT_NEAR(ours.minShortTerm, judge.minShortTerm, 0.1);
  }
}

namespace
{
// Every result of the meters, to compare bit for bit.
struct TAllResults
{
  std::vector<float> values;

  bool operator==(TAllResults const& other) const
  {
    return values.size() == other.values.size() &&
           std::memcmp(values.data(), other.values.data(), values.size() * sizeof(float)) == 0;
  }
};

// Loudness alone, the true peak alone or both through the helper, in one call or in calls of feed
// frames (each meter its own call, as the meta-normalizer feeds them).
TAllResults MeasureThroughHelper(std::vector<std::vector<float>>& rows, bool withLoudness, bool withPeak,
                                 int feed, bool pooled)
{
  EThreadPool const pool = pooled ? EThreadPoolByPriority : ENoThreadPool;
  TMultiTasker tasker(pool);
  Loudness loudness(2048, false, 48000);
  loudness.Initialize();
  loudness.SetSpeakerArrangement(2, 2, 0, GetSpeakerArrangement(2));
  loudness.Reset();
  TruePeak peak(2048, pool, 48000, 4.0f);
  peak.Initialize();
  peak.Reset();
  peak.SetChannels(2, 2);
  Loudness* const l = withLoudness ? &loudness : nullptr;
  TruePeak* const p = withPeak ? &peak : nullptr;
  int const frames = int(rows[0].size());
  float* channels[] = {rows[0].data(), rows[1].data()};
  if (feed == 0)
  {
    RunLoudnessAndTruePeak(&tasker, l, p, channels, 2, frames, 0);
  }
  else
  {
    for (int at = 0; at < frames; at += feed)
    {
      int const n = std::min(feed, frames - at);
      float* block[] = {channels[0] + at, channels[1] + at};
      RunLoudnessAndTruePeak(&tasker, nullptr, p, block, 2, n, 0);
      RunLoudnessAndTruePeak(&tasker, l, nullptr, block, 2, n, 0);
    }
  }
  TAllResults results;
  results.values = {loudness.momentary,    loudness.shortTerm,    loudness.integrated,
                    loudness.maxMomentary, loudness.minMomentary, loudness.maxShortTerm,
                    loudness.minShortTerm, loudness.range,        loudness.rangeHigh,
                    loudness.rangeLow,     peak.GetMaxPeak(),     peak.GetChannelPeak(0),
                    peak.GetChannelPeak(1)};
  return results;
}
} // namespace

TEST(Loudness, ThePoolReadsBitForBitAsOneThread)
{
  // Three minutes of stereo noise of a fixed generator whose level walks; under ThreadSanitizer,
  // whose every load and store is checked, 45 s still spans two whole runs of blocks and a part.
#if defined(__SANITIZE_THREAD__)
  size_t const frames = size_t(48000) * 45;
#else
  size_t const frames = size_t(48000) * 180;
#endif
  std::vector<std::vector<float>> rows(2, std::vector<float>(frames));
  uint32_t noise = 4711;
  for (size_t i = 0; i < frames; ++i)
    for (auto& row : rows)
    {
      noise = noise * 1664525u + 1013904223u;
      double const level = 0.2 + 0.15 * std::sin(double(i) / (48000 * 5.0));
      row[i] = float(level * (double(noise >> 8) / double(1 << 24) - 0.5));
    }
  struct TRow
  {
    bool loudness;
    bool peak;
  };
  TRow const meters[] = {{true, false}, {false, true}, {true, true}};
  for (TRow const& row : meters)
  {
    SCOPED_TRACE(std::string(row.loudness ? "loudness " : "") + (row.peak ? "true peak" : ""));
    TAllResults const alone = MeasureThroughHelper(rows, row.loudness, row.peak, 0, false);
    EXPECT_EQ(alone.values[10] > 0.1f, row.peak);
    if (row.loudness)
    {
      EXPECT_GT(alone.values[2], -30.0f);
      EXPECT_GT(alone.values[7], 1.0f); // the walking level has a range
    }
    EXPECT_TRUE(MeasureThroughHelper(rows, row.loudness, row.peak, 0, true) == alone);
    // Calls of one block give what one call gives (a call of one block never uses the pool; the
    // meta-normalizer's unit gathers blocks for it, compared in its own tests).
    EXPECT_TRUE(MeasureThroughHelper(rows, row.loudness, row.peak, 2048, false) == alone);
  }
}
