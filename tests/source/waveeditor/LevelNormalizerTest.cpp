// The level normalizer on sox-made stereo files: per-channel and linked gains from the worked numbers,
// a range already at its target left alone (file and undo list), levels it refuses, mixing to a new
// mono document at -1 dB, the true peak judged by libebur128 and by a quarter-rate tone of known crests; the
// preset's stream forms and the peak message.
#include "source/waveeditor/LevelNormalizer.h"

#include "source/documents/base/LevelUnits.h"
#include "source/waveeditor/GainChange.h"
#include "source/waveeditor/support/EditFixture.h"
#include "support/Ebur128Judge.h"
#include "support/PresetStreams.h"

#include <cmath>
#include <limits>

namespace
{
// The fixture writes its input with sox and opens it through the shared edit fixture; each test
// then runs the normalizer and checks samples, return value and undo list together. Expected gains
// come from peaks measured on the opened document, so float comparisons can be exact.
class LevelNormalizerTest : public EditFixture
{
protected:
  // Left a 441 Hz sine of peak left, right one of 882 Hz of peak right, 32-bit float.
  TWave& Stereo(double left, double right, QString const& name = "in.wav", int rightFrequency = 882)
  {
    // The tones are stored as floats, 4410 frames at 44100 Hz. A 441 Hz sine has 100 samples per
    // cycle and so lands on its crest at a quarter cycle, while 882 Hz has 50 and does not. A test
    // that calls this twice must pass different names, or the second file overwrites the first.
    QString const path = Path(name);
    SoxRaw({"-r", "44100", "-n", "-b", "32", "-e", "floating-point", "-c", "2", path, "synth", "4410s",
            "sine", "441", "sine", QString::number(rightFrequency), "remix", QString("1v%1").arg(left),
            QString("2v%1").arg(right)});
    return Open(path);
  }
  static float Peak(std::vector<float> const& channel)
  {
    // Starting from 0 gives an empty channel the peak 0. A NaN sample is passed over, because
    // std::max keeps its first argument when the comparison is false.
    float peak = 0;
    for (float v : channel)
      peak = std::max(peak, std::fabs(v));
    return peak;
  }
};
} // namespace

TEST_F(LevelNormalizerTest, GainsFromThePeaks)
{
  // The gain is level divided by peak, except that it is exactly 1 for silence, where the division
  // has no finite result, and for a peak already close to the level. 1 / 1.0001 still counts as
  // close, 1 / 0.9998 no longer does.
  EXPECT_EQ(NormalizerGain(1.0f, 0.5f), 2.0f);
  EXPECT_EQ(NormalizerGain(1.0f, 0.25f), 4.0f);
  EXPECT_EQ(NormalizerGain(0.5f, 0.50004f), 1.0f);
  EXPECT_EQ(NormalizerGain(1.0f, 1.0001f), 1.0f);
  EXPECT_EQ(NormalizerGain(0.7f, 0.0f), 1.0f);
  EXPECT_NE(NormalizerGain(1.0f, 0.9998f), 1.0f);

  struct TCase
  {
    bool link;
    float expectedLeft;
    // Unlinked, each channel reaches full scale alone: 1 / 0.5 = 2 and 1 / 0.25 = 4. Linked, the
    // louder channel sets both gains to 2, so the right one ends near 0.5 and the balance is kept.
    float expectedRight;
  } const cases[] = {{false, 2.0f, 4.0f}, {true, 2.0f, 2.0f}};
  for (TCase const& test : cases)
  {
    TWave& document = Stereo(0.5, 0.25, test.link ? "linked.wav" : "free.wav");
    TPlanar const original = DocumentSamples(document);
    float const left = Peak(original[0]);
    float const right = Peak(original[1]);
    TNormalizerConfig config;
    config.m_stereoLink = test.link;
    ASSERT_TRUE(NormalizeLevel(document, nullptr, 3, 0, document.GetLength() - 1, config, 0));
    TPlanar const result = DocumentSamples(document);
    // The measured peaks give the exact factor for the sample comparison below; the loose checks
    // against the table tie that factor to the worked numbers.
    float const gainLeft = NormalizerGain(1.0f, test.link ? std::max(left, right) : left);
    float const gainRight = NormalizerGain(1.0f, test.link ? std::max(left, right) : right);
    // The 882 Hz peak falls between samples: a little under 0.25.
    EXPECT_NEAR(gainLeft, test.expectedLeft, 1e-2);
    EXPECT_NEAR(gainRight, test.expectedRight, 1e-2);
    for (size_t f = 0; f < result[0].size(); ++f)
    {
      ASSERT_EQ(result[0][f], original[0][f] * gainLeft) << f;
      ASSERT_EQ(result[1][f], original[1][f] * gainRight) << f;
    }
    ASSERT_EQ(document.GetUndoList().GetCount(), 1);
    EXPECT_EQ(document.GetUndoList()[0]->GetName(), "Level Normalizer");
  }
}

TEST_F(LevelNormalizerTest, AtTargetOrRefusedLevelsChangeNothing)
{
  TWave& document = Stereo(0.5, 0.5, "in.wav", 441);
  TPlanar const original = DocumentSamples(document);
  TNormalizerConfig config;
  config.m_stereoLink = false;
  // The level is 0.005 % above the peak, inside the tolerance, so both gains come out as 1.
  config.m_level = std::max(Peak(original[0]), Peak(original[1])) * 1.00005f;
  // Both channels share the peak within the tolerance: nothing written.
  EXPECT_FALSE(NormalizeLevel(document, nullptr, 3, 0, document.GetLength() - 1, config, 0));
  for (float const level :
       {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
  {
    config.m_level = level;
    EXPECT_FALSE(NormalizeLevel(document, nullptr, 3, 0, document.GetLength() - 1, config, 0)) << level;
  }
  // One count covers all five calls above: neither the call at its target nor a refused level may
  // leave an undo step.
  EXPECT_EQ(document.GetUndoList().GetCount(), 0);
  EXPECT_TRUE(SameSamples(DocumentSamples(document), original));
}

TEST_F(LevelNormalizerTest, MixToMonoMakesANewDocumentAtTheLevel)
{
  TWave& document = Stereo(0.5, 0.25);
  TPlanar const original = DocumentSamples(document);
  TNormalizerConfig config;
  config.m_level = float(DbToGain(-1));
  // Both set (only a preset file can): the mix wins.
  config.m_mixToMono = true;
  config.m_stereoLink = true;
  TWave* created = nullptr;
  ASSERT_TRUE(NormalizeLevel(document, nullptr, 3, 0, document.GetLength() - 1, config, 0, &created));
  ASSERT_NE(created, nullptr);
  TWave& mono = Keep(created);
  EXPECT_EQ(mono.m_channelCount, 1);
  TPlanar const mixed = DocumentSamples(mono);
  EXPECT_NEAR(Peak(mixed[0]), DbToGain(-1), 1e-6);
  // The gain must come from the peak of the sum, not from the channels' own peaks. The sum cannot
  // exceed 0.75, so reaching -1 dB, about 0.891, takes a gain of at least 1.19.
  std::vector<float> sum(original[0].size());
  for (size_t f = 0; f < sum.size(); ++f)
    sum[f] = original[0][f] + original[1][f];
  float const gain = NormalizerGain(config.m_level, Peak(sum));
  for (size_t f = 0; f < sum.size(); ++f)
    ASSERT_EQ(mixed[0][f], sum[f] * gain) << f;
  // The mix goes to the new document only, so the stereo source keeps its samples and gets no undo
  // step.
  EXPECT_TRUE(SameSamples(DocumentSamples(document), original));
  EXPECT_EQ(document.GetUndoList().GetCount(), 0);
}

TEST_F(LevelNormalizerTest, TruePeakGainIsAtMostTheSamplePeakGain)
{
  // A tone near a quarter of the rate peaks between samples.
  QString const path = Path("fast.wav");
  SoxRaw({"-r", "44100", "-n", "-b", "32", "-e", "floating-point", "-c", "1", path, "synth", "4410s", "sine",
          "11000", "vol", "0.5"});
  // The file is opened twice because normalizing changes the document: both gains have to start
  // from the same untouched samples.
  TWave& sample = Open(path);
  TWave& truePeak = Open(path);
  TPlanar const original = DocumentSamples(sample);
  TNormalizerConfig config;
  config.m_level = float(DbToGain(-1));
  ASSERT_TRUE(NormalizeLevel(sample, nullptr, 1, 0, sample.GetLength() - 1, config, 0));
  config.m_peakType = 1;
  ASSERT_TRUE(NormalizeLevel(truePeak, nullptr, 1, 0, truePeak.GetLength() - 1, config, 0));
  // Dividing one frame recovers the gain, which needs a nonzero original sample. Frame 100 is
  // 24.94 cycles into the tone, clear of a zero crossing.
  float const sampleGain = DocumentSamples(sample)[0][100] / original[0][100];
  TPlanar const result = DocumentSamples(truePeak);
  float const trueGain = result[0][100] / original[0][100];
  // Equality is allowed: 11000 Hz is 25 Hz off a quarter of the rate, so within 0.1 s the sampling
  // points drift through the cycle and some fall very near a crest.
  EXPECT_LE(trueGain, sampleGain);
  std::vector<double> const peaks = Ebur128TruePeaks(result, 44100);
  ASSERT_EQ(peaks.size(), 1u);
  EXPECT_LT(DbApart(peaks[0], config.m_level), 0.2) << peaks[0];
}

TEST_F(LevelNormalizerTest, AQuarterRateToneAtFortyFiveDegreesIsNormalizedByItsCrests)
{
  // Samples of +-0.3536 on crests of 0.5: to -1 dB true peak the crests, not the samples, reach the level.
  QString const path = Path("quarter.wav");
  // 11025 Hz is exactly a quarter of the rate and the phase of 12.5 % is 45 degrees, so the
  // samples never drift onto a crest.
  SoxRaw({"-r", "44100", "-n", "-b", "32", "-e", "floating-point", "-c", "1", path, "synth", "8192s", "sine",
          "11025", "0", "12.5", "vol", "0.5"});
  TWave& tone = Open(path);
  ASSERT_NEAR(DocumentSamples(tone)[0][100], 0.5f * 0.70711f, 1e-4f);
  TNormalizerConfig config;
  config.m_level = float(DbToGain(-1));
  config.m_peakType = 1;
  ASSERT_TRUE(NormalizeLevel(tone, nullptr, 1, 0, tone.GetLength() - 1, config, 0));
  // The filter rings a little at the abrupt start and end.
  EXPECT_NEAR(Peak(DocumentSamples(tone)[0]), 0.70711 * config.m_level, 0.015 * config.m_level);
}

TEST_F(LevelNormalizerTest, PresetFormsAndExplicitCommand)
{
  TNormalizerConfig config;
  config.m_level = 0.5f;
  config.m_peakType = 1;
  config.m_stereoLink = false;
  config.m_onlyIfClipping = true;
  config.m_mixToMono = true;
  for (EStreamMode const mode : {ETaggedMode, EXmlMode})
  {
    QByteArray const bytes = WritePreset(config, mode);
    if (mode == EXmlMode)
    {
      EXPECT_EQ(XmlLintVerdict(bytes), QString());
      EXPECT_LT(bytes.indexOf("Lev"), bytes.indexOf("Pk"));
      EXPECT_LT(bytes.indexOf("Noc"), bytes.indexOf("Mix"));
    }
    TNormalizerConfig read;
    ASSERT_TRUE(ReadPreset(read, mode, bytes));
    EXPECT_FALSE(read.IsDifferent(config));
  }
  TNormalizerConfig kept;
  EXPECT_FALSE(ReadPreset(kept, ETaggedMode, WritePreset(config, ETaggedMode, "Other")));
  // A preset stored under another name is refused and must leave the receiving config at its
  // defaults.
  EXPECT_FALSE(kept.IsDifferent(TNormalizerConfig()));

  TWave& document = Stereo(0.5, 0.25);
  TNormalizerConfig broken;
  broken.m_level = std::numeric_limits<float>::infinity();
  QString const brokenFile = Path("broken.dat");
  // Saving accepts the infinite level, so it is the command that has to turn it down.
  ASSERT_TRUE(broken.Save(TFileName(brokenFile)));
  RunExplicitNormalize(nullptr, &document, brokenFile, 0);
  RunExplicitNormalize(nullptr, &document, Path("missing.dat"), 0);
  EXPECT_EQ(document.GetUndoList().GetCount(), 0);
  TNormalizerConfig good;
  QString const goodFile = Path("good.dat");
  ASSERT_TRUE(good.Save(TFileName(goodFile)));
  RunExplicitNormalize(nullptr, &document, goodFile, 0);
  EXPECT_EQ(document.GetUndoList().GetCount(), 1);
  // The default level is full scale, which takes the left channel from 0.5 to 1.
  EXPECT_NEAR(Peak(DocumentSamples(document)[0]), 1.0, 1e-6);
}

TEST(PeakValueText, ThreeDecimalsAndSilence)
{
  // 20 * log10(0.5) is -6.021; the quieter 0.25 would read -12.041. Zero has no logarithm and gets
  // its own text.
  EXPECT_EQ(PeakValueText(0.5f, 0.25f), "The peak value is -6.021 dB");
  EXPECT_EQ(PeakValueText(0.0f, 0.0f), "The peak value is -oo dB");
}
