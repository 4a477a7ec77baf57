// The meta-normalizer's dialog offscreen: the peak options follow the mode, Apply follows the
// stages, "Only Selected Clips" needs selected audible clips, the hidden test and log flags survive a
// preset, and the two active-clip checks keep the dialog open with their messages.
#include "source/render/ui/MontageMetaNormalizer.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/HtmlLogWindow.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TPresetBox.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "support/TScopedConfigHome.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

using namespace montage_test;

namespace
{
// Builds a fresh two-clip montage for each test. Dialogs are locals of the tests, so they are gone
// before the destructor takes the montage they point to.
class MontageMetaNormalizerDialogTest : public ::testing::Test
{
protected:
  MontageMetaNormalizerDialogTest() : m_media(nullptr)
  {
    SetApplicationDocManager(&m_manager);
    m_montage = std::make_unique<TMontage>(&m_manager);
    m_montage->m_sampleRate = 44100;
    m_montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
    m_first = AddAudioClip(*m_montage, &m_media, 0, 0, 0, 9999);
    m_second = AddAudioClip(*m_montage, &m_media, 0, 20000, 0, 9999);
  }
  ~MontageMetaNormalizerDialogTest() override
  {
    // Reset by hand, since members are destroyed only after this body: left to itself, the montage
    // would outlive the registration of its manager.
    m_montage.reset();
    SetApplicationDocManager(nullptr);
  }

  // Gives the texts in row order, so one comparison checks content, order and count together.
  static QStringList Items(QComboBox const* combo)
  {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
      items << combo->itemText(i);
    return items;
  }

  static bool ApplyEnabled(TMontageMetaNormalizerDialog const& dialog)
  {
    return dialog.m_buttonBox->button(QDialogButtonBox::Apply)->isEnabled();
  }

  // Declared first, so it is set up before the other members and torn down after them.
  TScopedConfigHome m_home;
  TDocManager m_manager;
  TFakeMedia m_media;
  std::unique_ptr<TMontage> m_montage;
  TClip* m_first = nullptr;
  TClip* m_second = nullptr;
};

TEST_F(MontageMetaNormalizerDialogTest, FormCarriesTheNamesTextsAndDefaults)
{
  TMontageMetaNormalizerDialog dialog(nullptr, m_montage.get(), nullptr);
  EXPECT_EQ("MontageMetaNormalizer", dialog.objectName().toStdString());
  EXPECT_EQ("Loudness Meta Normalizer", dialog.windowTitle().toStdString());
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((QStringList{"Do Not Change Loudness", "Match Loudest Clip", "Match Loudness of Active Clip",
                         "Equalize Peak Levels"}),
            Items(dialog.m_loudnessTarget));
  EXPECT_EQ("Match Loudest Clip", dialog.m_loudnessTarget->currentText().toStdString());
  EXPECT_EQ((QStringList{"Ignore Peaks", "Limit Digital Peaks"}), Items(dialog.m_peakType));
  EXPECT_TRUE(dialog.m_clips->isChecked());
  EXPECT_TRUE(dialog.m_montageOutput->isChecked());
  EXPECT_FALSE(dialog.m_masterSection->isChecked());
  // isHidden() is true for a child only when it was hidden explicitly. isVisible() would prove
  // nothing here, because the dialog itself is never shown and all its children report false.
  EXPECT_TRUE(dialog.m_testOnly->isHidden());
  EXPECT_TRUE(dialog.m_showLog->isHidden());
  EXPECT_TRUE(dialog.m_presetBox->property("TempPresetsAllowed").toBool());
  EXPECT_TRUE(ApplyEnabled(dialog));
}

// "Equalize Peak Levels" takes "Ignore Peaks" away and keeps "Limit Digital Peaks"; another mode
// offers "Ignore Peaks" again while "Limit Digital Peaks" stays selected.
TEST_F(MontageMetaNormalizerDialogTest, PeakOptionsFollowTheMode)
{
  TMontageMetaNormalizerDialog dialog(nullptr, m_montage.get(), nullptr);
  ASSERT_EQ("Ignore Peaks", dialog.m_peakType->currentText().toStdString());
  // Modes are picked by item data, not by row: value 5 belongs to a list of only four entries.
  dialog.m_loudnessTarget->setCurrentIndex(dialog.m_loudnessTarget->findData(5));
  EXPECT_EQ(QStringList{"Limit Digital Peaks"}, Items(dialog.m_peakType));
  EXPECT_EQ("Limit Digital Peaks", dialog.m_peakType->currentText().toStdString());
  EXPECT_FALSE(dialog.m_forceEqualLoudness->isEnabled());
  // The earlier choice is not brought back: the test began at "Ignore Peaks", mode 5 forced the
  // limit, and leaving mode 5 only adds the missing entry again.
  dialog.m_loudnessTarget->setCurrentIndex(dialog.m_loudnessTarget->findData(1));
  EXPECT_EQ((QStringList{"Ignore Peaks", "Limit Digital Peaks"}), Items(dialog.m_peakType));
  EXPECT_EQ("Limit Digital Peaks", dialog.m_peakType->currentText().toStdString());
  EXPECT_TRUE(dialog.m_forceEqualLoudness->isEnabled());
  EXPECT_TRUE(dialog.m_peakLimit->isEnabled());
}

// An unchecked group disables its maximum peak; Apply needs a checked stage with something to do.
TEST_F(MontageMetaNormalizerDialogTest, ApplyFollowsTheStages)
{
  TMontageMetaNormalizerDialog dialog(nullptr, m_montage.get(), nullptr);
  EXPECT_TRUE(dialog.m_peakLimit_2->isEnabled());
  dialog.m_montageOutput->setChecked(false);
  EXPECT_FALSE(dialog.m_peakLimit_2->isEnabled());
  EXPECT_FALSE(dialog.m_labPeakLimit_2->isEnabled());
  // The clip stage is still checked and enough by itself. The master section starts unchecked, so
  // switching the clips off as well leaves no stage at all.
  EXPECT_TRUE(ApplyEnabled(dialog));
  dialog.m_clips->setChecked(false);
  EXPECT_FALSE(ApplyEnabled(dialog));
  // Checked again, but at "Do Not Change Loudness" with "Ignore Peaks": nothing to do.
  dialog.m_clips->setChecked(true);
  dialog.m_loudnessTarget->setCurrentIndex(dialog.m_loudnessTarget->findData(0));
  dialog.m_peakType->setCurrentIndex(dialog.m_peakType->findData(-1));
  EXPECT_FALSE(ApplyEnabled(dialog));
  // Value 0 is "Limit Digital Peaks", -1 is "Ignore Peaks". Limiting gives the clip stage work
  // even though the loudness stays unchanged.
  dialog.m_peakType->setCurrentIndex(dialog.m_peakType->findData(0));
  EXPECT_TRUE(ApplyEnabled(dialog));
}

TEST_F(MontageMetaNormalizerDialogTest, OnlySelectedClipsNeedsSelectedAudibleClips)
{
  // Selected but muted, so the selection holds no audible clip and the option must stay
  // unavailable.
  m_first->m_state |= TClip::kSelectedState;
  m_first->m_flags |= TClip::kMutedFlag;
  {
    TMontageMetaNormalizerDialog dialog(nullptr, m_montage.get(), nullptr);
    dialog.GetSettings().Sel = true;
    dialog.DataToUi();
    EXPECT_FALSE(dialog.m_normalizeOnlySelectedClips->isEnabled());
    EXPECT_FALSE(dialog.m_normalizeOnlySelectedClips->isChecked());
    // DataToUi alone has cleared the flag in the settings too, so a stored true does not linger
    // behind the disabled box.
    EXPECT_FALSE(dialog.GetSettings().Sel);
  }
  // One selected clip that is not muted suffices, although the muted one is still selected. A new
  // dialog is built to see the changed selection.
  m_second->m_state |= TClip::kSelectedState;
  TMontageMetaNormalizerDialog dialog(nullptr, m_montage.get(), nullptr);
  EXPECT_TRUE(dialog.m_normalizeOnlySelectedClips->isEnabled());
}

// tst and log have hidden boxes: a loaded preset's values go through the dialog unchanged.
TEST_F(MontageMetaNormalizerDialogTest, HiddenTestAndLogSurviveAPreset)
{
  {
    TMontageMetaNormalizerDialog dialog(nullptr, m_montage.get(), nullptr);
    dialog.GetSettings().tst = true;
    dialog.GetSettings().log = true;
    dialog.DataToUi();
    ASSERT_TRUE(dialog.m_presetBox->SavePresetAs("Test run"));
  }
  TMontageMetaNormalizerDialog dialog(nullptr, m_montage.get(), nullptr);
  // Both flags start cleared in this dialog, so a true at the end can only come from the loaded
  // preset.
  dialog.GetSettings().tst = dialog.GetSettings().log = false;
  dialog.DataToUi();
  // Saving takes the plain preset name, loading the file name with its extension.
  ASSERT_TRUE(dialog.m_presetBox->LoadPreset("Test run.dat"));
  // Copies the boxes back into the settings, so the expectations cover the whole trip from preset
  // through hidden boxes to data.
  dialog.UiToData();
  EXPECT_TRUE(dialog.GetSettings().tst);
  EXPECT_TRUE(dialog.GetSettings().log);
}

TEST_F(MontageMetaNormalizerDialogTest, MatchActiveClipNeedsAFocusedClip)
{
  TMontageMetaNormalizerDialog dialog(nullptr, m_montage.get(), nullptr);
  dialog.m_loudnessTarget->setCurrentIndex(dialog.m_loudnessTarget->findData(2));
  {
    ::TMessageRecorder recorder(0);
    dialog.OnApply();
    ASSERT_EQ(1, recorder.texts.size());
    EXPECT_EQ("No audio clip has the focus. \"Match active clip\" cannot be applied.",
              recorder.texts[0].toStdString());
    // An accepting OnApply would leave 1, QDialog::Accepted; 0 is the result a dialog has from the
    // start.
    EXPECT_EQ(0, dialog.result());
  }
  m_second->m_state |= TClip::kSelectedState;
  m_montage->SetFocusedClip(m_first, false);
  // Cleared after the focus is set, so the focused clip is outside the selection whatever focusing
  // does to that bit. The second clip stays selected and keeps the option available.
  m_first->m_state &= ~TClip::kSelectedState;
  TMontageMetaNormalizerDialog selected(nullptr, m_montage.get(), nullptr);
  selected.m_loudnessTarget->setCurrentIndex(selected.m_loudnessTarget->findData(2));
  selected.m_normalizeOnlySelectedClips->setChecked(true);
  {
    ::TMessageRecorder recorder(0);
    selected.OnApply();
    ASSERT_EQ(1, recorder.texts.size());
    EXPECT_EQ(
        "None of the selected clips has the focus. The options \"Match active clip\" and \"Only selected "
        "clips\" cannot be applied.",
        recorder.texts[0].toStdString());
    EXPECT_EQ(0, selected.result());
  }
  // Without the restriction to selected clips, a focused clip is enough even if unselected: the
  // same dialog now accepts without a message.
  selected.m_normalizeOnlySelectedClips->setChecked(false);
  ::TMessageRecorder recorder(0);
  selected.OnApply();
  EXPECT_TRUE(recorder.texts.isEmpty());
  EXPECT_EQ(int(QDialog::Accepted), selected.result());
}

// After a test run the report opens window-modally over the dialog, with a Close button.
TEST_F(MontageMetaNormalizerDialogTest, ReportOfATestRunOpensOverTheDialog)
{
  // A guarded pointer, because the dialog below takes the window into its child; it turns null if
  // that parent deletes the window.
  QPointer<THtmlLogWindow> log = ShowHtmlLogWindow(nullptr, "Montage - Loudness Meta-Normalizer Result",
                                                   "<b>Clip Stage</b>", QSize(1200, 600), false);
  // The plain text has lost the bold markup, which shows that the report was read as HTML.
  EXPECT_EQ("Clip Stage", log->findChild<QTextBrowser*>()->toPlainText().toStdString());
  TMontageMetaNormalizerDialog dialog(nullptr, m_montage.get(), log);
  auto* child = dialog.findChild<QDialog*>("MetaNormalizerLog");
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->isVisible());
  EXPECT_EQ(Qt::WindowModal, child->windowModality());
  EXPECT_EQ(child, log->parentWidget());
  auto* close = log->findChild<QDialogButtonBox*>("m_closeBox");
  ASSERT_TRUE(close);
  // Closing may hide the child but not delete it at once, since the raw pointer is read again
  // right after the click.
  close->button(QDialogButtonBox::Close)->click();
  EXPECT_FALSE(child->isVisible());
}

TEST(FillPeakTypeCombo, SelectsTheValueWithoutSignals)
{
  QComboBox combo;
  int changes = 0;
  QObject::connect(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged), [&] { ++changes; });
  // With true the list holds both entries, "Ignore Peaks" (-1) first, so value 0 is found at row
  // 1.
  FillPeakTypeCombo(&combo, 0, true);
  EXPECT_EQ(1, combo.currentIndex());
  // With false there is no entry for -1, so the selection falls to the single remaining one, whose
  // value is 0.
  FillPeakTypeCombo(&combo, -1, false);
  EXPECT_EQ(0, combo.currentData().toInt());
  EXPECT_EQ(1, combo.count());
  // Refilling a combo box normally emits index changes; none may arrive, even though the current
  // row went from 1 to 0.
  EXPECT_EQ(0, changes);
}
} // namespace
