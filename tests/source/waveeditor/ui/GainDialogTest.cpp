// The gain dialog below the workspace: found again by its name, Apply enabled by the active file, its
// range and a gain other than 0 dB, acting on the file active when pressed and on nothing once that
// closed; a preset saved in it runs as the explicit command.
#include "source/waveeditor/ui/TGainDialog.h"

#include "source/documents/base/LevelUnits.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/waveeditor/ui/support/ToolDialogFixture.h"
#include "support/TScopedConfigHome.h"

namespace
{
class GainDialogTest : public ToolDialogFixture
{
};
} // namespace

TEST_F(GainDialogTest, ApplyFollowsTheActiveFileAndActsOnIt)
{
  TGainDialog* dialog = OpenGainDialog(m_workspace.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(OpenGainDialog(m_workspace.get()), dialog);
  EXPECT_EQ(dialog->objectName(), "Gain");
  EXPECT_EQ(dialog->windowTitle(), "Gain");
  EXPECT_TRUE(dialog->windowFlags() & Qt::Tool);
  EXPECT_TRUE(dialog->m_buttonBox->button(QDialogButtonBox::Close)->isHidden());
  EXPECT_FALSE(ApplyEnabled(dialog));
  EXPECT_FALSE(dialog->m_findPeak->isEnabled());

  TWave& first = Open(StereoSource(2000, "first.wav"));
  TWave& second = Open(StereoSource(2000, "second.wav"));
  TPlanar const firstSamples = DocumentSamples(first);
  TPlanar const secondSamples = DocumentSamples(second);
  bool const processAll = g_waveDocumentOptions.processAllIfNoSelection;

  struct TCase
  {
    bool processAll;
    bool selection;
    double db;
    bool enabled;
  } const cases[] = {
      {true, false, 0.0, false}, {true, false, -6.0, true}, {false, false, -6.0, false},
      {false, true, -6.0, true}, {false, true, 0.0, false}, {true, true, 3.0, true},
  };
  Activate(first);
  for (TCase const& test : cases)
  {
    g_waveDocumentOptions.processAllIfNoSelection = test.processAll;
    if (test.selection)
      first.SelectRange(10, 19, 3, false, true);
    else
      first.ClearSelection(false, BUserAction(true));
    dialog->m_gain->SetGain(DbToGain(test.db), -1);
    emit g_waveSignaler.SignalWaveSelectionChanged(BUserAction(true));
    EXPECT_EQ(ApplyEnabled(dialog), test.enabled) << test.processAll << test.selection << test.db;
    EXPECT_EQ(dialog->m_findPeak->isEnabled(), test.processAll || test.selection);
  }
  g_waveDocumentOptions.processAllIfNoSelection = processAll;

  // The file active at the press is processed, over its selection.
  dialog->m_gain->SetGain(0.5, -1);
  Activate(second);
  second.SelectRange(100, 199, 3, false, true);
  ASSERT_TRUE(ApplyEnabled(dialog));
  PressApply(dialog);
  EXPECT_EQ(first.GetUndoList().GetCount(), 0);
  ASSERT_EQ(second.GetUndoList().GetCount(), 1);
  TPlanar expected = secondSamples;
  for (auto& channel : expected)
    for (size_t f = 100; f < 200; ++f)
      channel[f] *= 0.5f;
  EXPECT_TRUE(SameSamples(DocumentSamples(second), expected));
  EXPECT_FLOAT_EQ(dialog->GetConfig().m_gain, 0.5f);

  // Closed: the dialog stays, a press changes nothing and Apply goes off.
  CloseView(second);
  PressApply(dialog);
  EXPECT_FALSE(ApplyEnabled(dialog));
  EXPECT_EQ(second.GetUndoList().GetCount(), 1);
  EXPECT_TRUE(SameSamples(DocumentSamples(first), firstSamples));
}

TEST_F(GainDialogTest, SavedPresetRunsAsTheExplicitCommand)
{
  TScopedConfigHome const home;
  TGainDialog* dialog = OpenGainDialog(m_workspace.get());
  dialog->m_gain->SetGain(DbToGain(-6), -1);
  ASSERT_TRUE(dialog->m_presetBox->SavePresetAs("Minus six"));
  TWave& document = Open(StereoSource(1000));
  TPlanar const original = DocumentSamples(document);
  RunExplicitGain(nullptr, &document, "Minus six.dat", 0);
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  float const gain = float(DbToGain(-6));
  TPlanar expected = original;
  for (auto& channel : expected)
    for (float& sample : channel)
      sample *= gain;
  EXPECT_TRUE(SameSamples(DocumentSamples(document), expected, false));

  // Loading it into a dialog shows its level again.
  dialog->m_gain->SetGain(1.0, -1);
  ASSERT_TRUE(dialog->m_presetBox->LoadPreset("Minus six.dat"));
  EXPECT_NEAR(dialog->m_gain->GetGain(), double(gain), 1e-6);
  RegisterGainPresetLink();
  ASSERT_NE(FindPresetLink("ActGain"), nullptr);
  EXPECT_EQ(FindPresetLink("ActGain")->explicitAction, "ActExplicitGain");
}
