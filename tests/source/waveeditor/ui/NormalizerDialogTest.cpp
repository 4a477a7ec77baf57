// The level normalizer dialog: link and mix follow a stereo range and come back with the user's choice,
// exclude each other; Apply normalises the file active at the press, to a new mono file when mixing.
#include "source/waveeditor/ui/TNormalizerDialog.h"

#include "source/documents/base/LevelUnits.h"
#include "source/waveeditor/ui/support/ToolDialogFixture.h"

#include <cmath>

namespace
{
class NormalizerDialogTest : public ToolDialogFixture
{
};
} // namespace

TEST_F(NormalizerDialogTest, LinkAndMixFollowTheActiveFile)
{
  // A one-channel sine, the case in which there is nothing to link or mix.
  TWave& mono = Open(Synth("mono.wav", {"synth", "2000s", "sine", "441", "vol", "0.5"}));
  TWave& stereo = Open(StereoSource(2000));
  TNormalizerDialog* dialog = OpenNormalizerDialog(m_workspace.get());
  EXPECT_EQ(OpenNormalizerDialog(m_workspace.get()), dialog);
  EXPECT_EQ(dialog->windowTitle(), "Level Normalizer");
  EXPECT_TRUE(dialog->m_peakType->isHidden());
  EXPECT_FALSE(ApplyEnabled(dialog));

  Activate(stereo);
  emit g_waveSignaler.SignalUpdatedWave();
  EXPECT_TRUE(ApplyEnabled(dialog));
  EXPECT_TRUE(dialog->m_stereoLink->isEnabled());
  EXPECT_TRUE(dialog->m_stereoLink->isChecked());
  // click() acts like the user's mouse and emits clicked(), which setChecked() would not; the
  // choice made here is the one expected back further down.
  dialog->m_mixToMono->click();
  EXPECT_TRUE(dialog->m_mixToMono->isChecked());
  EXPECT_FALSE(dialog->m_stereoLink->isChecked());

  Activate(mono);
  emit g_waveSignaler.SignalUpdatedWave();
  // With the mono file active both boxes are off and unchecked, yet this forced state must not
  // replace the mix choice made on the stereo file.
  EXPECT_FALSE(dialog->m_mixToMono->isEnabled());
  EXPECT_FALSE(dialog->m_mixToMono->isChecked());
  EXPECT_FALSE(dialog->m_stereoLink->isEnabled());
  EXPECT_FALSE(dialog->m_stereoLink->isChecked());

  Activate(stereo);
  emit g_waveSignaler.SignalUpdatedWave();
  // Back on the stereo file the user's mix returns rather than the initial link, and clicking link
  // then clears mix, so the exclusion is tested in both directions.
  EXPECT_TRUE(dialog->m_mixToMono->isChecked());
  EXPECT_FALSE(dialog->m_stereoLink->isChecked());
  dialog->m_stereoLink->click();
  EXPECT_FALSE(dialog->m_mixToMono->isChecked());
}

TEST_F(NormalizerDialogTest, ApplyNormalisesTheActiveFile)
{
  TWave& first = Open(Synth("first.wav", {"synth", "2000s", "sine", "441", "vol", "0.5"}));
  TWave& second = Open(Synth("second.wav", {"synth", "2000s", "sine", "441", "vol", "0.25"}));
  TPlanar const firstSamples = DocumentSamples(first);
  TNormalizerDialog* dialog = OpenNormalizerDialog(m_workspace.get());
  dialog->m_level->SetGain(DbToGain(-1), -1);
  // Both files are activated in turn, so the test can tell the file active at the press from one
  // that was active earlier.
  Activate(first);
  Activate(second);
  emit g_waveSignaler.SignalUpdatedWave();
  PressApply(dialog);
  EXPECT_EQ(first.GetUndoList().GetCount(), 0);
  ASSERT_EQ(second.GetUndoList().GetCount(), 1);
  float peak = 0;
  TPlanar const normalised = DocumentSamples(second);
  // Channel 0 is the only one in this mono file. Absolute values are compared because the sine's
  // largest swing may be negative.
  for (float v : normalised[0])
    peak = std::max(peak, std::fabs(v));
  // -1 dB is 10^(-1/20), about 0.891, so the sine made at volume 0.25 is raised roughly 3.6 times.
  EXPECT_NEAR(peak, DbToGain(-1), 1e-6);
  EXPECT_NEAR(dialog->GetConfig().m_level, DbToGain(-1), 1e-6);
  EXPECT_TRUE(SameSamples(DocumentSamples(first), firstSamples));
}
