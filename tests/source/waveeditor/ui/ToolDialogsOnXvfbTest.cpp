// The processing tools on a real X server (Xvfb, no GL) along a user's path: a WAV in its editor
// window, each tool reached by its action in the main workspace: -6 dB from the gain dialog (undone
// and redone), -1 dB from the normalizer, faded silence over a selection, 48000 Hz from Resample and 24
// bit through the properties. Each dialog's screenshot is kept.
#include "platform/ambrel/TActionRegistry.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/base/LevelUnits.h"
#include "source/waveeditor/ui/AudioPropertyCombos.h"
#include "source/waveeditor/ui/TAudioPropertiesDialog.h"
#include "source/waveeditor/ui/TGainDialog.h"
#include "source/waveeditor/ui/TNormalizerDialog.h"
#include "source/waveeditor/ui/TSampleRateDialog.h"
#include "source/waveeditor/ui/TSilenceDialog.h"
#include "source/waveeditor/ui/support/ToolDialogFixture.h"
#include "support/TScopedConfigHome.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace
{
class ToolDialogsOnXvfb : public ToolDialogFixture
{
protected:
  // The tool the action opened below the main workspace.
  template<class TTool> TTool* Run(char const* action, char const* name)
  {
    // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void. After a
    // failure the lookup still runs, and callers that need the tool assert that the pointer is not
    // null.
    EXPECT_TRUE(MainWorkspace().GetActionRegistry().ExecuteAction(action)) << action;
    // Searches the whole tree below the workspace by type and object name, and gives null if
    // either does not match.
    return MainWorkspace().findChild<TTool*>(QString::fromLatin1(name));
  }
  static void Keep(QWidget* dialog, char const* name)
  {
    // The window must be on screen first; the repaint and the processed events then bring pending
    // changes into the picture.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->repaint();
    QCoreApplication::processEvents();
    // A bare file name lands in the directory the test is run from; the absolute path is printed
    // so that the picture can be found.
    QString const file = QDir::current().absoluteFilePath(QString::fromLatin1(name));
    EXPECT_TRUE(dialog->grab().save(file));
    std::printf("screenshot: %s\n", qPrintable(file));
  }
  // Largest absolute sample over all channels, 0 when there are none.
  static float Peak(TPlanar const& samples)
  {
    float peak = 0;
    for (auto const& channel : samples)
      for (float v : channel)
        peak = std::max(peak, std::fabs(v));
    return peak;
  }
};
} // namespace

TEST_F(ToolDialogsOnXvfb, UserPathThroughTheTools)
{
  // Checked before any file or window is opened, so a run on another Qt platform is skipped rather
  // than failed.
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  TScopedConfigHome const home;
  TWave& document = Open(StereoSource(44100));
  // Peaks built before the window paints, so no build runs behind the test.
  ASSERT_EQ(
      document.GetAudioFile(0)->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr), 1);
  Activate(document);
  m_views.back()->resize(900, 500);
  m_views.back()->show();
  MainWorkspace().show();
  // Taken before the first tool runs: the reference for both the gain's peak and the undo.
  TPlanar const original = DocumentSamples(document);

  TGainDialog* gain = Run<TGainDialog>("ActGain", "Gain");
  ASSERT_NE(gain, nullptr);
  gain->m_gain->SetGain(DbToGain(-6), -1);
  // The gain was set from code, so the signal lets the dialog bring Apply up to date before the
  // screenshot and the press.
  emit g_waveSignaler.SignalUpdatedWave();
  Keep(gain, "GainDialog.png");
  PressApply(gain);
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  // -6 dB is a factor of about 0.501, applied to whatever peak the source had.
  EXPECT_NEAR(Peak(DocumentSamples(document)), Peak(original) * DbToGain(-6), 1e-6);
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_TRUE(SameSamples(DocumentSamples(document), original));
  // Redone so that the following tools work on the processed samples and not on the original.
  ASSERT_TRUE(document.RedoLastUndoneState());
  gain->close();

  TNormalizerDialog* normalizer = Run<TNormalizerDialog>("ActNormalizer", "Normalizer");
  ASSERT_NE(normalizer, nullptr);
  normalizer->m_level->SetGain(DbToGain(-1), -1);
  Keep(normalizer, "NormalizerDialog.png");
  PressApply(normalizer);
  // The target is absolute: the peak ends at about 0.891 whatever level the gain step left.
  EXPECT_NEAR(Peak(DocumentSamples(document)), DbToGain(-1), 1e-6);

  TSilenceDialog* silence = Run<TSilenceDialog>("ActSilence", "Silence");
  ASSERT_NE(silence, nullptr);
  // Selected and signalled before the click below, since the replace button is disabled while the
  // file has no selection.
  document.SelectRange(10000, 19999, 3, false, true);
  emit g_waveSignaler.SignalWaveSelectionChanged(BUserAction(true));
  silence->m_replaceSel->click();
  silence->m_asSelection->setChecked(true);
  Keep(silence, "SilenceDialog.png");
  PressApply(silence);
  TPlanar const silenced = DocumentSamples(document);
  // Frame 15000 lies in the middle of the selection, far from the fades at its edges. Silence as
  // long as the selection replaces it, so the length stays 44100.
  EXPECT_EQ(silenced[0][15000], 0.0f);
  EXPECT_EQ(document.GetLength(), 44100);

  // Queued before the action runs, because the action blocks in the modal dialog until this lambda
  // has accepted it.
  QTimer::singleShot(0,
                     []
                     {
                       auto* dialog = qobject_cast<TSampleRateDialog*>(QApplication::activeModalWidget());
                       ASSERT_NE(dialog, nullptr);
                       dialog->m_sampleRate->setCurrentIndex(dialog->m_sampleRate->findData(48000));
                       Keep(dialog, "SampleRateDialog.png");
                       dialog->accept();
                     });
  Run<QWidget>("ActConvertSampleRate", "SampleRate");
  // One second stays one second: 44100 frames at 44100 Hz become 48000 frames at 48000 Hz.
  EXPECT_EQ(document.GetLength(), 48000);

  QTimer::singleShot(0,
                     []
                     {
                       auto* dialog =
                           qobject_cast<TAudioPropertiesDialog*>(QApplication::activeModalWidget());
                       ASSERT_NE(dialog, nullptr);
                       // The index is looked up from the value 24, so the test does not depend on
                       // the order of the combo's entries.
                       dialog->m_bits->setCurrentIndex(FindComboValue(dialog->m_bits, 24));
                       Keep(dialog, "AudioPropertiesDialog.png");
                       dialog->accept();
                     });
  // The returned pointer is ignored, as the dialog has already been answered by the timer when Run
  // looks for it.
  Run<QWidget>("ActEditWaveProperties", "AudioPropertiesDialog");
  EXPECT_EQ(document.GetSignedBitCount(), 24);
  // Accepting the properties with only the bit depth changed must keep the rate set by the
  // resampling step.
  EXPECT_EQ(document.m_sampleRate, 48000);
}
