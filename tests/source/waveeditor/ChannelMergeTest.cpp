// Merging the channels of sox-made stereo documents into new mono documents: the sum against sox's
// remix 1v1,2v1 sample for sample, a clipping sum scaled to full scale, a quiet one never halved, the
// difference of identical channels silent, and the two passes' captions.
#include "source/waveeditor/ChannelMerge.h"

#include "platform/ambrel/TScopedProgressBar.h"
#include "source/waveeditor/support/EditFixture.h"

namespace
{
// A progress display without a window. It keeps each caption in the order shown, so a test can
// check which passes ran.
struct TCaptions : TScopedProgressBar::TDisplay
{
  void Show(QObject*, QString const& text, int64_t, int, bool) override { captions << text; }
  bool Advance(int64_t) override { return true; }
  void Hide() override {}
  QStringList captions;
};

class ChannelMergeTest : public EditFixture
{
protected:
  void SetUp() override { TScopedProgressBar::InstallDisplay(&m_display); }
  void TearDown() override
  {
    // The display is a member of this fixture and dies with it, so it is uninstalled first;
    // otherwise the installed pointer would outlive it.
    TScopedProgressBar::InstallDisplay(nullptr);
    EditFixture::TearDown();
  }
  // Makes 3000 stereo frames of constant level. A sine of 0 Hz with its phase at 25 percent stays
  // at its peak of 1, and remix then scales each channel to the level asked for.
  QString Constant(QString const& name, QString const& left, QString const& right)
  {
    QString const path = Path(name);
    SoxRaw({"-r", "44100", "-n", "-b",   "24", "-c", "2",  path,    "synth",     "3000s",     "sine",
            "0",  "0",     "25", "sine", "0",  "0",  "25", "remix", "1v" + left, "2v" + right});
    return path;
  }

  TCaptions m_display;
};
} // namespace

TEST_F(ChannelMergeTest, TheSumMatchesSox)
{
  QString const in = StereoSource(5000);
  TPlanar const expected = FileSamples(Sox(in, "mono.wav", {"remix", "1v1,2v1"}));
  TWave& document = Keep(OpenDocument(in).release());
  TWave& mono = Keep(MergeChannels(document, nullptr, 0, 4999, false, true, 0, TFilePlacement()));
  EXPECT_EQ(mono.m_channelCount, 1);
  EXPECT_TRUE(SameSamples(DocumentSamples(mono), expected));
  // Comparing the whole list also fixes the order of the two passes and rules out a third caption.
  EXPECT_EQ(m_display.captions, (QStringList{"Merging Channels", "Merging Channels (pass #2)"}));
}

TEST_F(ChannelMergeTest, ScaledOnlyWhenTheSumClips)
{
  struct TRow
  {
    char const* left;
    char const* right;
    bool subtract;
    // Only the sign counts: above 0 the sum is scaled to full scale, 0 leaves it as it is, and
    // below 0 silence is expected.
    float peak;
  };
  // 0.6 + 0.6 = 1.2 clips and is scaled down to 1. 0.4 + 0.4 = 0.8 fits and must not be halved to
  // 0.4. 0.4 - 0.4 leaves 0.
  for (TRow const& row :
       {TRow{"0.6", "0.6", false, 1.0f}, TRow{"0.4", "0.4", false, 0.0f}, TRow{"0.4", "0.4", true, -1.0f}})
  {
    SCOPED_TRACE(std::string(row.left) + (row.subtract ? " - " : " + ") + row.right);
    TWave& document = Keep(
        OpenDocument(Constant(QString("c%1.wav").arg(m_documents.size()), row.left, row.right)).release());
    TPlanar const source = DocumentSamples(document);
    TWave& mono = Keep(MergeChannels(document, nullptr, 0, 2999, row.subtract, true, 0, TFilePlacement()));
    TPlanar const merged = DocumentSamples(mono);
    ASSERT_EQ(merged.size(), 1u);
    ASSERT_EQ(merged[0].size(), 3000u);
    // The levels are read back from the document, so the 24-bit rounding of the file is already
    // part of the expected value.
    float const sum = source[0][0] + (row.subtract ? -source[1][0] : source[1][0]);
    // The product is written out instead of 1.0f because the rounded reciprocal need not give
    // exactly 1, and the comparison below is exact.
    float const expected = row.peak > 0 ? sum * (1.0f / sum) : row.peak < 0 ? 0.0f : sum;
    for (float sample : merged[0])
      ASSERT_EQ(sample, expected);
  }
}
