// The level envelope applied to sox-made files, read back through the document and through sox from
// a saved copy (within one LSB of 24 bits): the neutral envelope changes nothing, a point at 0 in the
// middle fades linearly out and in, one channel of two, one undo step that restores the file, a
// one-frame range, and presets from outside that hold wild values or runaway point counts.
#include "source/montage/LevelEnvelope.h"

#include "source/documents/base/WaveDocumentOptions.h"
#include "source/waveeditor/support/EditFixture.h"

#include <cmath>
#include <limits>

namespace
{
// One LSB of a 24-bit file, plus the rounding of the product.
float const kLsb = 1.5f / 8388608.0f;

class LevelEnvelopeApplyTest : public EditFixture
{
protected:
  static TClipEnvelope Envelope(std::vector<std::pair<double, float>> const& points)
  {
    TClipEnvelope envelope;
    envelope.m_kind = kLevelEnvelopeKind;
    for (size_t k = 0; k < points.size(); ++k)
    {
      uint32_t const ends = k == 0 ? 0x10043u : k + 1 == points.size() ? 0x10045u : 0x1u;
      envelope.AppendPoint({points[k].first, points[k].second, ends, 0, nullptr});
    }
    envelope.UpdateCurve();
    return envelope;
  }
  QString SavePreset(TClipEnvelope const& envelope, QString const& name)
  {
    TLevelEnvelopeConfig config;
    config.m_envelopes[0] = envelope;
    QString const path = Path(name);
    EXPECT_TRUE(config.Save(TFileName(path)));
    return path;
  }
};
} // namespace

TEST_F(LevelEnvelopeApplyTest, NeutralChangesNothingAndAMiddleZeroFadesOutAndIn)
{
  TWave& document = Open(StereoSource(3001));
  TPlanar const original = DocumentSamples(document);
  EXPECT_FALSE(ApplyLevelEnvelope(document, nullptr, 3, 0, 3000, TLevelEnvelopeConfig().m_envelopes[0], 0));
  EXPECT_EQ(document.GetUndoList().GetCount(), 0);
  EXPECT_TRUE(SameSamples(DocumentSamples(document), original));

  // Frames 500..2500: the point at 0 lands on frame 1500.
  ASSERT_TRUE(
      ApplyLevelEnvelope(document, nullptr, 3, 500, 2500, Envelope({{0, 1}, {500, 0}, {1000, 1}}), 0));
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  EXPECT_EQ(document.GetUndoList()[0]->GetName(), "Level envelope");
  TPlanar expected = original;
  for (auto& channel : expected)
    for (int f = 500; f <= 2500; ++f)
      channel[size_t(f)] *= float(std::abs(f - 1500)) / 1000.0f;
  TPlanar const changed = DocumentSamples(document);
  EXPECT_TRUE(SameSamples(changed, expected, false, kLsb));
  EXPECT_EQ(changed[0][1500], 0.0f);
  EXPECT_EQ(changed[1][1500], 0.0f);
  // Outside the range nothing moved; sox reads the saved file the same.
  for (size_t c = 0; c < 2; ++c)
  {
    EXPECT_TRUE(std::equal(changed[c].begin(), changed[c].begin() + 500, original[c].begin()));
    EXPECT_TRUE(std::equal(changed[c].begin() + 2501, changed[c].end(), original[c].begin() + 2501));
  }
  EXPECT_TRUE(SameSamples(FileSamples(SaveCopy(document, "faded.wav")), changed, false, kLsb));

  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_TRUE(SameSamples(DocumentSamples(document), original));
}

TEST_F(LevelEnvelopeApplyTest, RightChannelOnlyAndAOneFrameRange)
{
  TWave& document = Open(StereoSource(2000));
  TPlanar const original = DocumentSamples(document);
  ASSERT_TRUE(ApplyLevelEnvelope(document, nullptr, 2, 0, 1999, Envelope({{0, 0}, {1000, 0}}), 0));
  TPlanar const right = DocumentSamples(document);
  EXPECT_TRUE(SameSamples({right[0]}, {original[0]}));
  for (float const sample : right[1])
    ASSERT_EQ(sample, 0.0f);

  // One frame: every point lies at 0 and the first point's value is the gain.
  ASSERT_TRUE(
      ApplyLevelEnvelope(document, nullptr, 1, 700, 700, Envelope({{0, 0.5f}, {500, 0}, {1000, 2}}), 0));
  TPlanar expected = right;
  expected[0][700] *= 0.5f;
  EXPECT_TRUE(SameSamples(DocumentSamples(document), expected, false, kLsb));
  EXPECT_EQ(document.GetUndoList().GetCount(), 2);
  ASSERT_TRUE(document.UndoCurrentState());
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_TRUE(SameSamples(DocumentSamples(document), original));
}

TEST_F(LevelEnvelopeApplyTest, PresetFilesFromOutside)
{
  TWave& document = Open(StereoSource(2000));
  TPlanar const original = DocumentSamples(document);
  float const nan = std::numeric_limits<float>::quiet_NaN();
  // Nothing: a missing file, an empty name, no document, a runaway point count.
  std::vector<std::pair<double, float>> many;
  for (int k = 0; k <= kMaxLevelEnvelopePoints; ++k)
    many.push_back({double(k), 0.5f});
  document.SelectRange(0, 1999, 3, false, false);
  RunExplicitLevelEnvelope(nullptr, &document, Path("missing.dat"), 0);
  RunExplicitLevelEnvelope(nullptr, &document, QString(), 0);
  RunExplicitLevelEnvelope(nullptr, nullptr, SavePreset(Envelope({{0, 0}, {10, 0}}), "zero.dat"), 0);
  RunExplicitLevelEnvelope(nullptr, &document, SavePreset(Envelope(many), "many.dat"), 0);
  EXPECT_EQ(document.GetUndoList().GetCount(), 0);
  EXPECT_TRUE(SameSamples(DocumentSamples(document), original));

  // Wild values: a sound curve within 0..2.
  RunExplicitLevelEnvelope(nullptr, &document,
                           SavePreset(Envelope({{0, nan}, {500, 1e30f}, {800, -7}, {1999, 1}}), "wild.dat"),
                           0);
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  TPlanar const changed = DocumentSamples(document);
  for (size_t c = 0; c < 2; ++c)
    for (size_t f = 0; f < 2000; ++f)
      ASSERT_TRUE(std::isfinite(changed[c][f]) &&
                  std::fabs(changed[c][f]) <= 2 * std::fabs(original[c][f]) + kLsb)
          << c << " " << f;
  EXPECT_EQ(changed[0][800], 0.0f);

  // Without a selection and "ProcessAllIfNoSelection" off there is no range.
  bool const processAll = g_waveDocumentOptions.processAllIfNoSelection;
  g_waveDocumentOptions.processAllIfNoSelection = false;
  document.ClearSelection(false, BProgramAction);
  RunExplicitLevelEnvelope(nullptr, &document, SavePreset(Envelope({{0, 0}, {10, 0}}), "zero.dat"), 0);
  g_waveDocumentOptions.processAllIfNoSelection = processAll;
  EXPECT_EQ(document.GetUndoList().GetCount(), 1);
}
