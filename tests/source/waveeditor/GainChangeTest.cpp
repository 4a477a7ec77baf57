// The gain command on sox-made documents: -6 dB judged by sox's stat and undone exactly, the undo
// names, the gains it refuses (a damaged preset's NaN, infinity, a negative gain), one channel of two;
// the explicit command from saved presets over the process range; -6 dB over a whole file, saved, against
// the source and against sox's own gain, as libsndfile reads them. The Resample command's processing
// against sox's length and with its markers stretched.
#include "source/waveeditor/GainChange.h"
#include "source/waveeditor/Resample.h"

#include "core/files/TTaggedOutputStream.h"
#include "source/documents/base/LevelUnits.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/support/EditFixture.h"
#include "support/PresetStreams.h"
#include "support/SndfileRead.h"

#include <QFile>
#include <QRegularExpression>

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
class GainChangeTest : public EditFixture
{
protected:
  // sox's "Maximum amplitude" of one channel of the samples.
  double SoxMaximum(std::vector<float> const& samples)
  {
    QString const raw = Path("samples.f32");
    QFile file(raw);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<char const*>(samples.data()), qint64(samples.size() * sizeof(float)));
    file.close();
    QProcess sox;
    sox.start("sox", {"-t", "f32", "-r", "44100", "-c", "1", raw, "-n", "stat"});
    EXPECT_TRUE(sox.waitForFinished(60000));
    QString const report = QString::fromUtf8(sox.readAllStandardError());
    QRegularExpressionMatch const match =
        QRegularExpression("Maximum amplitude:\\s+([-0-9.e]+)").match(report);
    EXPECT_TRUE(match.hasMatch()) << report.toStdString();
    return match.captured(1).toDouble();
  }
  QString SavePreset(float gain, QString const& name = "gain.dat")
  {
    TGainConfig config;
    config.m_gain = gain;
    QString const path = Path(name);
    EXPECT_TRUE(config.Save(TFileName(path)));
    return path;
  }
};
} // namespace

TEST_F(GainChangeTest, MinusSixDecibelsAsSoxSeesItUndoneExactly)
{
  TWave& document = Open(Synth("sine.wav", {"synth", "4410s", "sine", "441", "vol", "0.5"}));
  TPlanar const original = DocumentSamples(document);
  double const before = SoxMaximum(original[0]);
  EXPECT_NEAR(before, 0.5, 1e-3);
  float const gain = float(DbToGain(-6));
  ASSERT_TRUE(ChangeGain(document, nullptr, 1, 0, document.GetLength() - 1, 0, gain));
  TPlanar const changed = DocumentSamples(document);
  EXPECT_NEAR(SoxMaximum(changed[0]), before * double(gain), 1e-6);
  for (size_t f = 0; f < original[0].size(); ++f)
    ASSERT_EQ(changed[0][f], original[0][f] * gain) << f;
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  EXPECT_EQ(document.GetUndoList()[0]->GetName(), "Change gain");
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_TRUE(SameSamples(DocumentSamples(document), original));
}

TEST_F(GainChangeTest, RefusedGainsAndTheSilenceName)
{
  TWave& document = Open(StereoSource(3000));
  TPlanar const original = DocumentSamples(document);
  for (float const gain : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), -1.0f, -1e-30f})
  {
    EXPECT_FALSE(ChangeGain(document, nullptr, 3, 0, 2999, 0, gain)) << gain;
    EXPECT_EQ(document.GetUndoList().GetCount(), 0) << gain;
  }
  EXPECT_TRUE(SameSamples(DocumentSamples(document), original));

  // Gain 0 on the right channel only: the left keeps its samples, the step is named "Silence".
  ASSERT_TRUE(ChangeGain(document, nullptr, 2, 1000, 1999, 0, 0.0f));
  TPlanar const silenced = DocumentSamples(document);
  EXPECT_EQ(document.GetUndoList()[0]->GetName(), "Silence");
  TPlanar expected = original;
  std::fill(expected[1].begin() + 1000, expected[1].begin() + 2000, 0.0f);
  EXPECT_TRUE(SameSamples(silenced, expected, false));
}

TEST_F(GainChangeTest, ExplicitCommandAppliesUsablePresetsOverTheProcessRange)
{
  TWave& document = Open(StereoSource(3000));
  TPlanar const original = DocumentSamples(document);
  // Presets that do nothing: damaged values, a missing file, an empty name.
  for (float const bad :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -2.0f})
    RunExplicitGain(nullptr, &document, SavePreset(bad), 0);
  RunExplicitGain(nullptr, &document, Path("missing.dat"), 0);
  RunExplicitGain(nullptr, &document, QString(), 0);
  RunExplicitGain(nullptr, nullptr, SavePreset(0.5f), 0);
  EXPECT_EQ(document.GetUndoList().GetCount(), 0);
  EXPECT_TRUE(SameSamples(DocumentSamples(document), original));

  document.SelectRange(100, 199, 1, false, false);
  RunExplicitGain(nullptr, &document, SavePreset(0.5f), 0);
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  TPlanar expected = original;
  for (size_t f = 100; f < 200; ++f)
    expected[0][f] *= 0.5f;
  EXPECT_TRUE(SameSamples(DocumentSamples(document), expected));

  // Without a selection and "ProcessAllIfNoSelection" off there is no range.
  bool const processAll = g_waveDocumentOptions.processAllIfNoSelection;
  g_waveDocumentOptions.processAllIfNoSelection = false;
  document.ClearSelection(false, BProgramAction);
  RunExplicitGain(nullptr, &document, SavePreset(0.5f), 0);
  g_waveDocumentOptions.processAllIfNoSelection = processAll;
  EXPECT_EQ(document.GetUndoList().GetCount(), 1);
}

TEST_F(GainChangeTest, PresetInBothStreamForms)
{
  TGainConfig config;
  config.m_gain = 0.25f;
  for (EStreamMode const mode : {ETaggedMode, EXmlMode})
  {
    QByteArray const bytes = WritePreset(config, mode);
    if (mode == EXmlMode)
    {
      EXPECT_EQ(XmlLintVerdict(bytes), QString());
    }
    TGainConfig read;
    ASSERT_TRUE(ReadPreset(read, mode, bytes));
    EXPECT_EQ(read.m_gain, 0.25f);
    EXPECT_EQ(read.Compare(config), 0);
  }
  TGainConfig kept;
  kept.m_gain = 3.0f;
  EXPECT_FALSE(ReadPreset(kept, ETaggedMode, WritePreset(config, ETaggedMode, "Other")));
  EXPECT_EQ(kept.m_gain, 3.0f);
  EXPECT_TRUE(kept.ResetToDefaults());
  EXPECT_EQ(kept.m_gain, 1.0f);
}

TEST_F(GainChangeTest, ResampleMatchesSoxLengthAndStretchesMarkers)
{
  QString const in = StereoSource(44100);
  QString const reference = Path("ref.wav");
  SoxRaw({in, reference, "rate", "48000"});
  frame_t const soxLength = Soxi("-s", reference).toLongLong();
  TWave& document = Open(in);
  document.GetWaveMarkers().Insert(new TMarker(22050, "middle", QString(), EMarkerGeneric, 0, 0));
  // Refused: out of range or the own rate.
  for (int32_t const rate : {999, 96001, 44100, 0})
    EXPECT_FALSE(ResampleAudioFileTo(document, rate)) << rate;
  EXPECT_EQ(document.GetUndoList().GetCount(), 0);

  ASSERT_TRUE(ResampleAudioFileTo(document, 48000));
  EXPECT_EQ(document.m_sampleRate, 48000);
  EXPECT_EQ(document.GetLength(), soxLength);
  ASSERT_EQ(document.GetWaveMarkers().GetCount(), 1);
  EXPECT_NEAR(double(document.GetWaveMarkers().At(0)->GetPosition()), 22050.0 * 48000 / 44100, 1.0);
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  EXPECT_EQ(document.GetUndoList()[0]->GetName(), "Resample");
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_EQ(document.m_sampleRate, 44100);
  EXPECT_EQ(document.GetLength(), 44100);
}

// The gain writes its float working file; the save turns it into 24-bit samples: each the source's
// sample times the gain in float, truncated toward zero (the conversion rule of every writer here).
// sox computes in double and rounds, so its samples differ from ours by at most one step.
TEST_F(GainChangeTest, MinusSixDecibelsSavedMatchesTheSourceAndSox)
{
  QString const source =
      Synth("noise.wav", {"synth", "300000s", "whitenoise", "whitenoise", "vol", "0.9"}, 2);
  TWave& document = Open(source);
  float const gain = float(DbToGain(-6));
  ASSERT_TRUE(ChangeGain(document, nullptr, 3, 0, document.GetLength() - 1, 0, gain));
  std::vector<int32_t> const saved = SndfileWords(SaveCopy(document, "gained.wav"));
  QString const theirs = Path("sox.wav");
  ASSERT_TRUE(RunTool("sox", {source, theirs, "gain", "-6"}).Ok());
  std::vector<int32_t> const original = SndfileWords(source);
  std::vector<int32_t> const soxed = SndfileWords(theirs);
  ASSERT_EQ(original.size(), size_t(300000 * 2));
  ASSERT_EQ(saved.size(), original.size());
  ASSERT_EQ(soxed.size(), original.size());
  int differing = 0;
  for (size_t i = 0; i < original.size(); ++i)
  {
    float const scaled = float(original[i] >> 8) * (1.0f / 8388608.0f) * gain * 8388608.0f;
    ASSERT_EQ(saved[i] >> 8, int32_t(scaled)) << i;
    int32_t const step = (saved[i] >> 8) - (soxed[i] >> 8);
    ASSERT_LE(std::abs(step), 1) << i;
    differing += step != 0;
  }
  EXPECT_GT(differing, 0);
}
