/*
 * Checks the analysis behind the three-dimensional spectrum from its parts up to whole files: the
 * band frequencies, colour ramp and time texts, the window and the Hartley transform, then the
 * heights of generated audio. AnalyseFile opens a file made by sox, runs the analysis and clears
 * up the document and its audio file before it returns. The heights of tones are compared with
 * those numpy computes from the same file. Refusal and cancelling are tested without a file,
 * through a source filled in by hand.
 */
#include "core/runtime/TException.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/meters/TSpectrum3dAnalysis.h"
#include "tests/source/meters/support/Spectrum3dJudge.h"
#include "tests/source/waveeditor/support/SoxWave.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace
{
// The analysis of 20 Hz to 20 kHz over a file sox makes; empty when the file cannot be opened.
struct TAnalysed
{
  // Stays false when the file could not be opened, and also when the analysis refused the range.
  bool ran = false;
  TSpectrum3dAnalysis analysis;
};

TAnalysed AnalyseFile(QString const& path, bool logarithmic = true)
{
  TAnalysed result;
  result.analysis.lowFrequency = 20;
  result.analysis.highFrequency = 20000;
  result.analysis.logarithmic = logarithmic;
  std::unique_ptr<TWave> wave = OpenDocument(path);
  // An EXPECT, because googletest's ASSERT macros return without a value and so cannot be used in
  // a function that returns one.
  EXPECT_TRUE(wave) << path.toStdString();
  if (wave)
    result.ran = RunSpectrum3dAnalysis(result.analysis, nullptr, wave.get());
  // The document has to end first: its end posts the messages that are run next, and only after
  // those can the marked audio files be deleted and the open list be empty.
  wave.reset();
  // The audio file goes with the messages its document's end posted (its peak job may still run).
  g_mainThreadVitalMessageManager.ExecuteAll();
  DeleteAudioFilesMarkedForDeletion();
  EXPECT_EQ(TAudioFile::GetOpenList().size(), 0) << path.toStdString();
  return result;
}

} // namespace

TEST(Spectrum3dAnalysis, BandsFollowTheAxisAndAlwaysSpanAtLeastOneOctave)
{
  // The first values are 20 * 2^(i/6) cut to whole numbers: 22.4 gives 22, 25.2 gives 25, 44.9
  // gives 44, and the sixth step doubles 20 to 40. Ten octaves of six steps and the starting value
  // make 61.
  std::vector<int> const log = Spectrum3dBandFrequencies(20, 20000, true);
  ASSERT_EQ(log.size(), 61u);
  EXPECT_EQ(std::vector<int>(log.begin(), log.begin() + 8),
            (std::vector<int>{20, 22, 25, 28, 31, 35, 40, 44}));
  // The last band lies above the 20000 asked for, since the axis runs on to the end of the tenth
  // octave.
  EXPECT_EQ(log.back(), 20500);
  std::vector<int> const linear = Spectrum3dBandFrequencies(20, 20000, false);
  ASSERT_EQ(linear.size(), 61u);
  EXPECT_EQ(std::vector<int>(linear.begin(), linear.begin() + 4), (std::vector<int>{20, 360, 700, 1040}));
  EXPECT_EQ(linear.back(), 20500);
  // Equal, zero or reversed frequencies would give no octave and a division by zero.
  for (auto const& pair : {std::pair{440, 440}, std::pair{0, 0}, std::pair{1000, 20}, std::pair{-5, 100}})
  {
    // At least two bands means at least one step between them, whatever the pair.
    std::vector<int> const bands = Spectrum3dBandFrequencies(pair.first, pair.second, true);
    EXPECT_GE(bands.size(), 2u) << pair.first << " " << pair.second;
  }
}

TEST(Spectrum3dAnalysis, TheRampAndTheTimeTextsAreTheViewsOwn)
{
  struct Case
  {
    int value;
    QRgb colour;
  };
  // Every 200 steps one colour component has gone fully up or down: from red to yellow green
  // rises, from yellow to green red falls, and so on to magenta at 1000.
  for (Case const c :
       {Case{0, qRgb(255, 0, 0)}, Case{200, qRgb(255, 255, 0)}, Case{400, qRgb(0, 255, 0)},
        Case{600, qRgb(0, 255, 255)}, Case{800, qRgb(0, 0, 255)}, Case{1000, qRgb(255, 0, 255)}})
    EXPECT_EQ(Spectrum3dColorRamp(c.value), c.colour) << c.value;
  EXPECT_EQ(qAlpha(Spectrum3dColorRamp(333)), 255);
  // The text has three forms: milliseconds below a second, seconds with three decimals, and whole
  // seconds for long times, where 12345 ms loses its 345.
  EXPECT_EQ(Spectrum3dTimeText(900), "900 ms");
  EXPECT_EQ(Spectrum3dTimeText(1050), "1.050 s");
  EXPECT_EQ(Spectrum3dTimeText(12345), "12 s");
}

TEST(Spectrum3dAnalysis, TheWindowTapersAQuarterAtEachEnd)
{
  // A quarter of 16384 is 4096, so the flat part runs from 4096 to 12287. The two are mirror
  // images, as are 100 and 16283: both pairs add up to 16383.
  std::vector<double> const& w = Spectrum3dWindow();
  ASSERT_EQ(w.size(), 16384u);
  EXPECT_NEAR(w[0], 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(w[4096], 1.0);
  EXPECT_DOUBLE_EQ(w[12287], 1.0);
  EXPECT_DOUBLE_EQ(w[100], w[16383 - 100]);
}

TEST(Spectrum3dAnalysis, TheHartleyTransformGivesTheAmplitudeOfASineOnItsBin)
{
  int const n = 1024;
  // Exactly 37 periods fit into the 1024 points, so nothing leaks into the neighbouring bin 36.
  // The phase of 0.3 spreads the tone over both halves of the transform.
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i)
    x[size_t(i)] = 0.75 * std::cos(2 * M_PI * 37 * i / n + 0.3);
  FastHartleyTransform(x.data(), n);
  for (int k : {37, 36, 100})
  {
    // The sum and difference of bins k and n - k give the cosine and sine parts. Here they are
    // 0.75 * cos(0.3) and, up to its sign, 0.75 * sin(0.3), whose squares add up to 0.75 squared
    // whatever the phase. The transform must therefore already be divided by n. The formula needs
    // k of at least 1, as k = 0 would read x[n], past the end.
    double const p = x[size_t(k)] + x[size_t(n - k)], q = x[size_t(k)] - x[size_t(n - k)];
    EXPECT_NEAR(std::sqrt(p * p + q * q), k == 37 ? 0.75 : 0.0, 1e-9) << k;
  }
}

TEST(Spectrum3dAnalysis, TwoTonesAndABinToneGiveNumpysHeights)
{
  QTemporaryDir dir;
  QString const twoTones =
      Sox(dir, "t.wav", {"-r", "44100", "-c", "2", "-b", "16", "synth", "3", "sine", "1000", "sine", "5000"});
  for (bool const log : {true, false})
  {
    TAnalysed const a = AnalyseFile(twoTones, log);
    ASSERT_TRUE(a.ran);
    EXPECT_EQ(a.analysis.bandCount, 61);
    EXPECT_EQ(a.analysis.sliceCount, 60);
    ExpectHeightsAsNumpy(a.analysis, NumpyHeights(twoTones, log));
    EXPECT_EQ(a.analysis.frequencyLabels[0].text, "20 Hz");
    // Nine labels, 0 to 8, are used; the last one names the end of the axis and the next is empty.
    // The last time label likewise stands at the end of the three seconds.
    EXPECT_EQ(a.analysis.frequencyLabels[8].text, "20500 Hz");
    EXPECT_TRUE(a.analysis.frequencyLabels[9].text.isEmpty());
    EXPECT_EQ(a.analysis.timeLabels[8].text, "3.000 s");
  }
  // A tone on bin 372 of the 16384-point transform, amplitude 0.5.
  QString const bin = Sox(dir, "bin.wav",
                          {"-r", "44100", "-c", "1", "-b", "16", "synth", "1", "sine",
                           QString::number(372 * 44100.0 / 16384, 'f', 6), "vol", "0.5"});
  // 372 * 44100 / 16384 is about 1001.29 Hz, so whole periods fill the transform and the tone sits
  // on one bin.
  TAnalysed const b = AnalyseFile(bin);
  ASSERT_TRUE(b.ran);
  ExpectHeightsAsNumpy(b.analysis, NumpyHeights(bin, true));
}

TEST(Spectrum3dAnalysis, SilenceIsFlatAShortRangeRepeatsAndAnEmptyRangeIsRefused)
{
  QTemporaryDir dir;
  TAnalysed const silent = AnalyseFile(
      Sox(dir, "s.wav", {"-r", "48000", "-c", "1", "-b", "16", "synth", "1", "sine", "1000", "vol", "0"}));
  ASSERT_TRUE(silent.ran);
  // Silence reports a largest magnitude of 1, not 0.
  EXPECT_EQ(silent.analysis.largestMagnitude, 1.0);
  for (int h : silent.analysis.linearHeights)
    ASSERT_EQ(h, 0);

  struct Case
  {
    int frames;
    int channels;
    int rate;
  };
  // The lengths run from a single frame over 16383, one short of the transform, to ranges longer
  // than it, with different channel counts and rates.
  for (Case const c : {Case{1, 1, 44100}, Case{1000, 2, 44100}, Case{16383, 2, 44100}, Case{20000, 6, 48000},
                       Case{30000, 2, 192000}})
  {
    QString const path = Sox(dir, QStringLiteral("c%1.wav").arg(c.frames),
                             {"-r", QString::number(c.rate), "-c", QString::number(c.channels), "-b", "16",
                              "synth", QStringLiteral("%1s").arg(c.frames), "sine", "3000"});
    TAnalysed const a = AnalyseFile(path);
    ASSERT_TRUE(a.ran) << c.frames;
    // Both ends of the range belong to it, hence the 1.
    EXPECT_EQ(a.analysis.rangeEnd - a.analysis.rangeStart + 1, c.frames);
    // A range no longer than one transform gives all 60 slices the same audio. The heights lie
    // slice after slice, so band b of slice s is at s * bandCount + b and is compared with slice
    // 0.
    if (c.frames <= 16384)
    {
      for (int s = 1; s < 60; ++s)
        for (int band = 0; band < a.analysis.bandCount; ++band)
          ASSERT_EQ(a.analysis.linearHeights[size_t(s * a.analysis.bandCount + band)],
                    a.analysis.linearHeights[size_t(band)])
              << c.frames;
    }
  }

  TSpectrum3dAnalysis kept;
  kept.lowFrequency = 20;
  kept.highFrequency = 20000;
  // A value no analysis of this range would give, to show that the refused call left the result
  // alone.
  kept.bandCount = 7;
  TSpectrum3dSource empty;
  empty.sampleRate = 44100;
  // With both ends included, 1 to 0 holds no frame.
  empty.start = 1;
  empty.end = 0;
  empty.channels = 3;
  EXPECT_FALSE(RunSpectrum3dAnalysis(kept, empty, nullptr));
  EXPECT_EQ(kept.bandCount, 7) << "a refused range changes nothing";
}

TEST(Spectrum3dAnalysis, ACancelThrowsOutOfTheAnalysis)
{
  TCancelAllProgress cancel;
  // The display is installed for the whole process and points to a local object, so it must be
  // taken out again before the test ends. EXPECT_THROW goes on after a failure and still reaches
  // that line.
  TScopedProgressBar::InstallDisplay(&cancel);
  TSpectrum3dAnalysis a;
  a.lowFrequency = 20;
  a.highFrequency = 20000;
  TSpectrum3dSource source;
  source.sampleRate = 44100;
  source.start = 0;
  source.end = 99999;
  source.channels = 1;
  // Audio without a file: a constant in the first channel for as many frames as asked. The second
  // buffer stays unfilled, as the source has one channel.
  source.read = [](frame_t, int count, int16_t* first, int16_t*)
  {
    std::fill(first, first + count, int16_t(1000));
    return count;
  };
  EXPECT_THROW(RunSpectrum3dAnalysis(a, source, nullptr), TException);
  TScopedProgressBar::InstallDisplay(nullptr);
}
