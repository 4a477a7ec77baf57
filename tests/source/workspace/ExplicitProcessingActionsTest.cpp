// The main window's commands made from presets: a gain preset saved in its dialog becomes a command
// that changes the active audio file, a damaged one changes nothing, and the commands are off without
// an active file.
#include "platform/ambrel/PresetCommands.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/documents/base/LevelUnits.h"
#include "source/montage/LevelEnvelope.h"
#include "source/waveeditor/LevelNormalizer.h"
#include "source/waveeditor/ui/TGainDialog.h"
#include "source/waveeditor/ui/support/ToolDialogFixture.h"
#include "support/TScopedConfigHome.h"

#include <QAction>

#include <limits>
#include <memory>

namespace
{
class ExplicitProcessingActionsTest : public ToolDialogFixture
{
protected:
  // The program's seed tables stay registered for the executable's other tests: the window is made
  // here rather than by the fixture, which clears them.
  void SetUp() override
  {
    m_window = std::make_unique<TMainWorkspace>();
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_registry = &m_window->GetActionRegistry();
  }
  void TearDown() override
  {
    m_window.reset();
    ToolDialogFixture::TearDown();
  }

  // A gain preset of half the level, "Half.dat" among the gain presets.
  static bool SaveHalfGain()
  {
    TGainConfig half;
    half.m_gain = 0.5f;
    return half.Save(half.AbsoluteFileNameFromRelative("Half.dat"));
  }

  std::unique_ptr<TMainWorkspace> m_window;
  TActionRegistry* m_registry = nullptr;
};

// The progress window whose Cancel the user presses at once.
struct TCancellingDisplay : TScopedProgressBar::TDisplay
{
  void Show(QObject*, QString const&, int64_t, int, bool) override {}
  bool Advance(int64_t) override { return false; }
  void Hide() override {}
};
} // namespace

TEST_F(ExplicitProcessingActionsTest, SavedPresetsRunOnTheActiveFile)
{
  TScopedConfigHome const home;
  TWave& document = Open(StereoSource(2000));
  TPlanar const original = DocumentSamples(document);
  TCustomActionHelper const helper{"ActExplicitGain", m_registry, "MenuBarWave", 23, 1};

  auto* dialog = new TGainDialog(m_workspace.get(), EModeless);
  dialog->m_presetBox->AllowCustomAction(helper);
  dialog->m_gain->SetGain(0.5, -1);
  ASSERT_TRUE(dialog->m_presetBox->SavePresetAs("Half"));
  QAction* command = dialog->m_presetBox->CreateCommandForCurrentPreset();
  ASSERT_NE(command, nullptr);
  QByteArray const name = command->objectName().toUtf8();

  // No active file: the explicit command is off and the custom one does nothing.
  EXPECT_FALSE(m_registry->UpdateAction("ActExplicitGain")->isEnabled());
  m_registry->TriggerAction(name);
  EXPECT_EQ(document.GetUndoList().GetCount(), 0);

  Activate(document);
  EXPECT_TRUE(m_registry->TriggerAction(name));
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  TPlanar expected = original;
  for (auto& channel : expected)
    for (float& sample : channel)
      sample *= 0.5f;
  EXPECT_TRUE(SameSamples(DocumentSamples(document), expected, false));

  // A damaged normalizer preset: its command does nothing.
  TNormalizerConfig broken;
  broken.m_level = std::numeric_limits<float>::quiet_NaN();
  ASSERT_TRUE(broken.Save(broken.AbsoluteFileNameFromRelative("Broken.dat")));
  QAction* normalize =
      CreatePresetCommand({"ActExplicitNormalize", m_registry, "MenuBarWave", 23, 1}, "Broken.dat", "Broken");
  ASSERT_NE(normalize, nullptr);
  EXPECT_TRUE(m_registry->TriggerAction(normalize->objectName().toUtf8()));
  EXPECT_EQ(document.GetUndoList().GetCount(), 1);
  for (char const* action : {"ActExplicitGain", "ActExplicitNormalize", "ActExplicitSilence",
                             "ActExplicitLevelEnvelope", "ActExplicitNewWave"})
    EXPECT_TRUE(m_registry->HasAction(action)) << action;
}

TEST_F(ExplicitProcessingActionsTest, LevelEnvelopeCommandSpreadsItsCurveOverTheSelection)
{
  TScopedConfigHome const home;
  // Five seconds at 8000 Hz drawn, ten selected: the point at 0 lands in the middle of the ten.
  TLevelEnvelopeConfig config;
  config.m_envelopes[0].StretchToLength(40000);
  ASSERT_TRUE(config.m_envelopes[0].InsertPoint(20000, 0.0f));
  ASSERT_TRUE(config.Save(config.AbsoluteFileNameFromRelative("Dip.dat")));
  QAction* command =
      CreatePresetCommand({"ActExplicitLevelEnvelope", m_registry, "MenuBarWave", 23, 1}, "Dip.dat", "Dip");
  ASSERT_NE(command, nullptr);

  TWave& document = Open(Synth("dc.wav", {"synth", "100000s", "sine", "0", "dcshift", "0.5"}, 1, 8000));
  TPlanar const original = DocumentSamples(document);
  ASSERT_NEAR(original[0][50000], 0.5, 1e-3);
  document.SelectRange(10000, 89999, 1, false, false);
  Activate(document);
  EXPECT_TRUE(m_registry->TriggerAction(command->objectName().toUtf8()));
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  EXPECT_EQ(document.GetUndoList()[0]->GetName(), "Level envelope");
  TPlanar const changed = DocumentSamples(document);
  // Frames 10000..89999 are the positions 0..79999 of a curve stretched from 0..39999.
  for (int f : {10000, 30000, 49999, 50000, 70000, 89999})
  {
    double const position = (f - 10000) * 39999.0 / 79999.0;
    double const gain = position <= 20000 ? 1 - position / 20000 : (position - 20000) / 19999;
    EXPECT_NEAR(changed[0][size_t(f)], original[0][size_t(f)] * gain, 1e-4) << f;
  }
  EXPECT_EQ(changed[0][9999], original[0][9999]);
  EXPECT_EQ(changed[0][90000], original[0][90000]);
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_TRUE(SameSamples(DocumentSamples(document), original));
}

TEST_F(ExplicitProcessingActionsTest, ACancelledCommandLeavesTheFileAsItWas)
{
  TScopedConfigHome const home;
  ASSERT_TRUE(SaveHalfGain());
  QAction* command =
      CreatePresetCommand({"ActExplicitGain", m_registry, "MenuBarWave", 23, 1}, "Half.dat", "Half");
  ASSERT_NE(command, nullptr);
  TWave& document = Open(StereoSource(20000));
  TPlanar const original = DocumentSamples(document);
  Activate(document);

  TCancellingDisplay display;
  TScopedProgressBar::InstallDisplay(&display);
  // The cancel raised by the processing stops at the command: nothing escapes into the event loop.
  EXPECT_NO_THROW(m_registry->TriggerAction(command->objectName().toUtf8()));
  TScopedProgressBar::InstallDisplay(nullptr);
  EXPECT_EQ(document.GetUndoList().GetCount(), 0);
  EXPECT_TRUE(SameSamples(DocumentSamples(document), original));
}

TEST_F(ExplicitProcessingActionsTest, ACustomActionNamesItsPresetFile)
{
  TScopedConfigHome const home;
  ASSERT_TRUE(SaveHalfGain());
  QAction* const command = m_registry->CreateAction("ActExplicitGain>Half.dat");
  ASSERT_NE(command, nullptr);
  TWave& document = Open(StereoSource(2000));
  TPlanar expected = DocumentSamples(document);
  for (auto& channel : expected)
    for (float& sample : channel)
      sample *= 0.5f;
  EXPECT_FALSE(m_registry->TriggerAction("ActExplicitGain>Half.dat")) << "off without an active file";
  Activate(document);
  EXPECT_TRUE(m_registry->TriggerAction("ActExplicitGain>Half.dat"));
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  EXPECT_TRUE(SameSamples(DocumentSamples(document), expected, false));
}
