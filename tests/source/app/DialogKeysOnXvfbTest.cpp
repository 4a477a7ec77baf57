// Keys typed in a tool dialog act in the dialog, not on the audio file behind it (run by
// "DialogKeysOnXvfb" under xvfb-run, without GL). A stereo WAV made by sox is selected whole, the Gain
// dialog opens through the main window's registry; -6 is typed, Tab and Shift+Tab move the focus,
// Apply is clicked with the real mouse, the file is saved and sox judges both channels. Escape closes
// the dialog and leaves the selection and its channels alone; with the wave view focused Tab still
// toggles the channel. The screenshot DialogKeysOnXvfb.png is kept. Skipped on other platforms.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/ui/TGainDialog.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "support/SoxRead.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace
{
// The peak of each of the two channels of interleaved stereo words.
std::array<double, 2> StereoPeaks(std::vector<int32_t> const& words)
{
  std::array<double, 2> peaks{0, 0};
  for (size_t i = 0; i < words.size(); ++i)
    peaks[i % 2] = std::max(peaks[i % 2], std::abs(double(words[i])));
  return peaks;
}

bool IsIn(QWidget const* widget, QWidget const* window)
{
  return widget && window && (widget == window || window->isAncestorOf(widget));
}
} // namespace

TEST(DialogKeysOnXvfb, TabAndEscapeStayInTheGainDialog)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString const path = folder.filePath("stereo.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "1", "sine",
                                      "440", "sine", "660", "gain", "-1"}),
            0);
  std::array<double, 2> const before = StereoPeaks(SoxWords(path));
  ASSERT_GT(before[0], 0);
  ASSERT_GT(before[1], 0);

  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TFileTabGroup* const tabs = harness.OpenFiles({path});
  ASSERT_NE(tabs, nullptr);
  auto* const wave = qobject_cast<TWave*>(GetActiveDocument());
  ASSERT_NE(wave, nullptr);
  ASSERT_TRUE(harness.PressKeyOf("ActSelectAllWave"));
  ASSERT_EQ(wave->GetSelection(), (std::pair<frame_t, frame_t>(0, 44099)));
  ASSERT_EQ(wave->GetEditChannels(), 3u);

  ASSERT_TRUE(harness.Window().GetActionRegistry().ExecuteAction("ActGain"));
  QPointer<TGainDialog> const gain = harness.Window().findChild<TGainDialog*>(QStringLiteral("Gain"));
  ASSERT_TRUE(gain);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return gain->isVisible() && QApplication::focusWidget() == gain->m_gain; }));
  ASSERT_TRUE(TMainWindowHarness::IsStill(gain) && TMainWindowHarness::IsSeenAt(gain));
  // No help page is built: only Apply shows (Close goes in the tool window).
  QStringList shown;
  for (QAbstractButton const* button : gain->m_buttonBox->buttons())
    if (button->isVisible())
      shown << button->text();
  EXPECT_EQ(shown, QStringList{"Apply"});
  EXPECT_EQ(gain->m_buttonBox->button(QDialogButtonBox::Help), nullptr);

  harness.Press(Qt::Key_A, Qt::ControlModifier);
  harness.Type(QStringLiteral("-6"));
  harness.Press(Qt::Key_Tab);
  QWidget* const next = QApplication::focusWidget();
  EXPECT_TRUE(IsIn(next, gain) && next != gain->m_gain);
  EXPECT_EQ(wave->GetEditChannels(), 3u);
  harness.Press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), gain->m_gain);
  harness.Press(Qt::Key_Tab);
  EXPECT_NEAR(gain->m_gain->GetGain(), 0.501187, 1e-5);
  TMainWindowHarness::Screenshot("DialogKeysOnXvfb.png");

  QAbstractButton* const apply = gain->m_buttonBox->button(QDialogButtonBox::Apply);
  ASSERT_NE(apply, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return apply->isEnabled(); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(apply));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return wave->GetUndoList().GetCount() == 1 && wave->GetProcessingCount() == 0; }));
  EXPECT_EQ(wave->GetSelection(), (std::pair<frame_t, frame_t>(0, 44099)));
  EXPECT_EQ(wave->GetEditChannels(), 3u);

  // Escape closes the dialog; the selection and its channels stay.
  harness.Press(Qt::Key_Escape);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !gain || !gain->isVisible(); }));
  EXPECT_EQ(wave->GetSelection(), (std::pair<frame_t, frame_t>(0, 44099)));
  EXPECT_EQ(wave->GetEditChannels(), 3u);

  {
    TMessageRecorder const answer(EAnswerYes);
    ASSERT_TRUE(harness.Activate());
    ASSERT_TRUE(harness.PressKeyOf("ActSave"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !wave->IsChanged(); }));
  }
  std::array<double, 2> const after = StereoPeaks(SoxWords(path));
  EXPECT_NEAR(after[0] / before[0], 0.501187, 1e-3);
  EXPECT_NEAR(after[1] / before[1], 0.501187, 1e-3);

  // In the wave view Tab is still the channel toggle.
  tabs->currentWidget()->setFocus();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return IsIn(QApplication::focusWidget(), tabs); }));
  harness.Press(Qt::Key_Tab);
  EXPECT_NE(wave->GetEditChannels(), 3u);
}
