// Peak search on sox-made documents: sample peaks of a range against sox's own statistics, the peak
// data of a whole one-file document used without reading, the mask's channels as first and second
// peak, and true peaks above the samples, a peak in the last frame included.
#include "source/waveeditor/PeakSearch.h"

#include "source/audiofile/PeakFiles.h"
#include "source/waveeditor/support/EditFixture.h"
#include "support/Ebur128Judge.h"

#include <QFile>

#include <cmath>

namespace
{
// sox's largest absolute sample of one channel (1-based) of frames from..to.
float SoxPeak(QString const& path, int channel, frame_t from, frame_t to)
{
  QProcess sox;
  sox.start("sox", {path, "-n", "remix", QString::number(channel), "trim", QString("%1s").arg(from),
                    QString("%1s").arg(to - from + 1), "stat"});
  sox.waitForFinished(60000);
  float peak = -1;
  for (QString const& line : QString::fromUtf8(sox.readAllStandardError()).split('\n'))
    if (line.startsWith("Maximum amplitude:") || line.startsWith("Minimum amplitude:"))
      peak = std::max(peak, std::fabs(line.section(':', 1).trimmed().toFloat()));
  return peak;
}
} // namespace

class PeakSearchTest : public EditFixture
{
};

TEST_F(PeakSearchTest, SamplePeaksOfRangesMatchSox)
{
  QString const path = Synth(
      "tones.wav",
      {"synth", "20000s", "sine", "440", "sine", "1000", "vol", "0.5", "fade", "t", "0", "20000s", "15000s"},
      2);
  TWave& document = Open(path);
  struct Case
  {
    uint64_t mask;
    frame_t start, end;
    int first, second; // sox channels
  } const cases[] = {
      {3, 0, 19999, 1, 2},     {3, 100, 2999, 1, 2},  {1, 5000, 19999, 1, 1},
      {2, 17000, 18999, 2, 2}, {3, 4999, 4999, 1, 2},
  };
  for (Case const& c : cases)
  {
    float first = -1, second = -1;
    FindPeaks(document, nullptr, kSamplePeak, c.mask, c.start, c.end, first, second, 0);
    SCOPED_TRACE(testing::Message() << c.mask << " " << c.start << ".." << c.end);
    EXPECT_NEAR(first, SoxPeak(path, c.first, c.start, c.end), 2e-6);
    EXPECT_NEAR(second, SoxPeak(path, c.second, c.start, c.end), 2e-6);
    EXPECT_GT(first, 0);
  }
}

TEST_F(PeakSearchTest, WholeOneFileDocumentAnswersFromItsPeakData)
{
  TWave& document = Open(StereoSource(30000));
  TAudioFile* const file = document.GetAudioFile(0);
  ASSERT_EQ(file->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
  TPeakData& record = file->GetPeakData(kPlainPeakTable);
  ASSERT_TRUE(record.IsAvailable());
  ASSERT_EQ(record.maxima.size(), 2);
  float first = 0, second = 0;
  FindPeaks(document, nullptr, kSamplePeak, 3, 0, 29999, first, second, 0);
  float const scannedFirst = SoxPeak(document.GetAudioFile(0)->GetFileName().qString(), 1, 0, 29999);
  EXPECT_NEAR(first, scannedFirst, 2e-6);
  // Values nothing could read from the audio show that the whole file is not read at all.
  record.maxima[0] = 0.125f;
  record.maxima[1] = 0.25f;
  FindPeaks(document, nullptr, kSamplePeak, 3, 0, 29999, first, second, 0);
  EXPECT_EQ(first, 0.125f);
  EXPECT_EQ(second, 0.25f);
  FindPeaks(document, nullptr, kSamplePeak, 2, 0, 29999, first, second, 0);
  EXPECT_EQ(first, 0.25f);
  EXPECT_EQ(second, 0.25f);
  // A part of the file or a true peak: scanned; only the whole file is answered from the data.
  struct Case
  {
    int kind;
    frame_t start, end;
  } const cases[] = {{kSamplePeak, 0, 29998}, {kSamplePeak, 1, 29999}, {kTruePeak, 0, 29999}};
  for (Case const& c : cases)
  {
    FindPeaks(document, nullptr, c.kind, 3, c.start, c.end, first, second, 0);
    EXPECT_GT(first, 0.3f) << c.kind << " " << c.start << " " << c.end;
    EXPECT_NE(first, 0.125f);
    EXPECT_EQ(FindPeaksFromPeakData(document, kPlainPeakTable, 3, c.start, c.end, first, second),
              c.start == 0 && c.end == 29999);
  }
  EXPECT_FALSE(FindPeaksFromPeakData(document, kPlainPeakTable, 3, 0, 29998, first, second));
  EXPECT_EQ(first, 0.0f);
  // A channel of two segments is no longer one whole file.
  {
    TScopedWaveLock lock(document);
    document.GetChannels()[1].RemoveRange(100, 199);
    document.GetChannels()[0].RemoveRange(100, 199);
  }
  EXPECT_FALSE(
      FindPeaksFromPeakData(document, kPlainPeakTable, 3, 0, document.GetLength() - 1, first, second));
  EXPECT_EQ(second, 0.0f);
}

TEST_F(PeakSearchTest, TruePeaksLieAboveTheSamplesUpToTheLastFrame)
{
  // A quarter-rate tone at 45 degrees: samples of ±0.707, crests of 1; faded in and out, so that no
  // filter rings where the range starts and stops and any true-peak meter reads the crests.
  QString const path = Synth("quarter.wav", {"synth", "8192s", "sine", "11025", "0", "12.5", "fade", "h",
                                             "1000s", "8192s", "1000s"});
  TWave& tone = Open(path);
  float samplePeak = 0, truePeak = 0, second = 0;
  FindPeaks(tone, nullptr, kSamplePeak, 1, 100, 8000, samplePeak, second, 0);
  EXPECT_NEAR(samplePeak, 0.7071f, 1e-3f);
  FindPeaks(tone, nullptr, kTruePeak, 1, 100, 8000, truePeak, second, 0);
  TPlanar const samples = FileSamples(path);
  std::vector<std::vector<float>> range{{samples[0].begin() + 100, samples[0].begin() + 8001}};
  std::vector<double> const expected = Ebur128TruePeaks(range, 44100);
  ASSERT_EQ(expected.size(), 1u);
  EXPECT_LT(DbApart(truePeak, expected[0]), 0.2) << truePeak << " against " << expected[0];
  EXPECT_GT(truePeak, 0.99f);
  EXPECT_EQ(second, truePeak);

  // Silence but for the last frame: the filter's delay must not swallow it.
  std::vector<float> raw(3000, 0.0f);
  raw.back() = 0.5f;
  QFile file(Path("last.f32"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<char const*>(raw.data()), qint64(raw.size() * sizeof(float)));
  file.close();
  TWave& last =
      Open(SoxRaw({"-t", "f32", "-r", "44100", "-c", "1", Path("last.f32"), "-b", "24", Path("last.wav")}));
  FindPeaks(last, nullptr, kTruePeak, 1, 0, 2999, truePeak, second, 0);
  EXPECT_GE(truePeak, 0.5f);
  EXPECT_LT(truePeak, 0.51f);
}
