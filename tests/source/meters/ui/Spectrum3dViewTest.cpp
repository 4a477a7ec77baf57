/*
 * Drives the 3D analysis window, its thumb wheel and its options dialog with real mouse and key
 * events, and judges the result mostly by comparing images of the drawn mesh. The fixture makes a
 * short stereo wave with sox, opens it as a document and starts each test from default settings.
 * Window, wheel and tests share the one record behind Spectrum3dSetting(), so an angle or a
 * frequency set in one step is still there in the next. Images are equal only at the same size,
 * angle and analysis, so a step that changes one of these has to put it back before the next
 * comparison.
 */
#include "core/runtime/TException.h"
#include "platform/ambrel/QtThumbWheel.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/meters/ui/TFrequencRangeDialog.h"
#include "source/meters/ui/TSpectrum3dView.h"
#include "tests/source/meters/support/Spectrum3dJudge.h"
#include "tests/source/meters/ui/Spectrum3dMesh.h"
#include "tests/source/waveeditor/support/SoxWave.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace
{
class Spectrum3dView : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The record outlives the test, so it is copied before the reset; the other way round the
    // defaults would be saved and the earlier values lost.
    m_saved = Spectrum3dSetting();
    Spectrum3dSetting() = TSpectrum3dSetting();
    m_path = m_dir.filePath("t.wav");
    // One tone for each channel, 3 s at 44100 Hz. If sox fails, the assertion keeps the test body
    // from running, but TearDown still runs.
    ASSERT_TRUE(RunTool("sox", {"-r", "44100", "-c", "2", "-n", "-b", "16", m_path, "synth", "3", "sine",
                                "1000", "sine", "5000"})
                    .Ok());
    m_document = OpenDocument(m_path);
    ASSERT_TRUE(m_document);
  }
  void TearDown() override
  {
    // A test may install a display that lives on its own stack, so the pointer is dropped before
    // anything below can report progress.
    TScopedProgressBar::InstallDisplay(nullptr);
    // The document goes first, so that messages posted by its end run here and not in the next
    // test.
    m_document.reset();
    g_mainThreadVitalMessageManager.ExecuteAll();
    DeleteAudioFilesMarkedForDeletion();
    Spectrum3dSetting() = m_saved;
    g_waveDocumentOptions.processAllIfNoSelection = true;
  }
  TSpectrum3dSetting m_saved;
  QTemporaryDir m_dir;
  QString m_path;
  std::unique_ptr<TWave> m_document;
};

} // namespace

TEST_F(Spectrum3dView, OpensOnTheRangeTurnsWithTheWheelAndReanalysesANewRange)
{
  std::unique_ptr<TSpectrum3dView> view(ShowSpectrum3dAnalysis(nullptr, m_document.get()));
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->windowTitle().endsWith(")"));
  EXPECT_TRUE(view->testAttribute(Qt::WA_DeleteOnClose));
  // The unique_ptr owns the window; with the attribute left on, closing it would delete it a
  // second time.
  view->setAttribute(Qt::WA_DeleteOnClose, false);
  view->resize(600, 400);
  TSpectrum3dAnalysis direct;
  direct.lowFrequency = 20;
  direct.highFrequency = 20000;
  direct.logarithmic = true;
  ASSERT_TRUE(RunSpectrum3dAnalysis(direct, nullptr, m_document.get()));
  // Taken at the default 30 degrees and 600 x 400; every later comparison in this test is with
  // this image.
  QImage const at30 = Spectrum3dMesh(*view);
  EXPECT_EQ(at30, Spectrum3dMeshOf(direct, *view)) << "the window draws the range's analysis";
  EXPECT_EQ(view->findChild<QPushButton*>()->text(), "20 Hz - 20000 Hz");
  EXPECT_EQ(Spectrum3dSetting().angle, 30);

  auto* const wheel = view->findChild<QtThumbWheel*>();
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->maximum(), 359);
  EXPECT_EQ(wheel->pageStep(), 10);
  wheel->setValue(100);
  EXPECT_EQ(Spectrum3dSetting().angle, 100);
  EXPECT_NE(Spectrum3dMesh(*view), at30) << "the mesh turned";
  QTest::keyClick(wheel, Qt::Key_PageDown);
  EXPECT_EQ(Spectrum3dSetting().angle, 90);
  // Dragged 300 steps on (3 pixels each) past its end, as the user rolls it.
  QPoint const grip(wheel->width() / 2, wheel->height() / 2);
  QTest::mousePress(wheel, Qt::LeftButton, Qt::NoModifier, grip);
  QMouseEvent roll(QEvent::MouseMove, grip + QPoint(900, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(wheel, &roll);
  QTest::mouseRelease(wheel, Qt::LeftButton, Qt::NoModifier, grip + QPoint(900, 0));
  // The wheel stood at 90: 900 pixels / 3 = 300 steps, 90 + 300 = 390, and 390 - 360 = 30.
  EXPECT_EQ(Spectrum3dSetting().angle, 30) << "the wheel wraps around";
  EXPECT_EQ(Spectrum3dMesh(*view), at30);
  // While the wheel is held the mesh is drawn without antialiasing, and with it again after.
  QTest::mousePress(wheel, Qt::LeftButton);
  EXPECT_NE(Spectrum3dMesh(*view), at30);
  QTest::mouseRelease(wheel, Qt::LeftButton);
  EXPECT_EQ(Spectrum3dMesh(*view), at30);
  wheel->setValue(200);
  QTest::mouseDClick(wheel, Qt::LeftButton);
  EXPECT_EQ(Spectrum3dSetting().angle, 30);
  EXPECT_EQ(Spectrum3dMesh(*view), at30) << "a double click turns it back";

  view->resize(1200, 800);
  // Angles 10, 55, 100 up to 325 put two views into each quarter turn. Only that a picture results
  // is checked here, not what it shows.
  for (int angle = 0; angle < 360; angle += 45)
  {
    view->_NewAngle(angle + 10);
    EXPECT_FALSE(view->grab().toImage().isNull()) << angle;
  }
  // Angle and size return to those of at30; otherwise the inequality after the new analysis would
  // hold for the wrong reason.
  view->_NewAngle(30);
  view->resize(600, 400);

  ChooseBottomFrequency(*view, 20, 100);
  EXPECT_NE(Spectrum3dMesh(*view), at30) << "analysed again";
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return view->findChild<QPushButton*>()->text() == "100 Hz - 20000 Hz"; }, 60000))
      << "the button follows once the events ran";
}

TEST_F(Spectrum3dView, ACancelledOrImpossibleReanalysisKeepsTheMesh)
{
  std::unique_ptr<TSpectrum3dView> view(ShowSpectrum3dAnalysis(nullptr, m_document.get()));
  ASSERT_TRUE(view);
  view->setAttribute(Qt::WA_DeleteOnClose, false);
  view->resize(600, 400);
  QImage const heights = Spectrum3dMesh(*view);
  TCancelAllProgress cancel;
  TScopedProgressBar::InstallDisplay(&cancel);
  ChooseBottomFrequency(*view, 20, 100); // the cancel stays inside the slot
  EXPECT_EQ(Spectrum3dMesh(*view), heights);
  TScopedProgressBar::InstallDisplay(nullptr);

  // The dialog opens with the bottom frequency of the setting, and the cancelled run may have left
  // 100 there, so 20 is put back for the helper's check of the shown value.
  Spectrum3dSetting().frequencies.low = 20;
  g_waveDocumentOptions.processAllIfNoSelection = false; // no selection: the range 1..0
  ChooseBottomFrequency(*view, 20, 100);
  EXPECT_EQ(Spectrum3dMesh(*view), heights) << "an empty range is refused";
  EXPECT_EQ(ShowSpectrum3dAnalysis(nullptr, m_document.get()), nullptr);
  g_waveDocumentOptions.processAllIfNoSelection = true;

  Spectrum3dSetting().frequencies.low = 20;
  m_document.reset();
  // Queued messages run before the dialog opens again, so the window meets the lost document in a
  // settled state.
  g_mainThreadVitalMessageManager.ExecuteAll();
  ChooseBottomFrequency(*view, 20, 100);
  EXPECT_EQ(Spectrum3dMesh(*view), heights);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return view->findChild<QPushButton*>()->text() == "100 Hz - 20000 Hz"; }, 60000))
      << "without its document only the text changes";
  view->hide();
  EXPECT_FALSE(Spectrum3dSetting().geometry.isEmpty()) << "hiding keeps the geometry";
}

TEST(FrequencRangeDialog, LoadsBothRecordsAndAcceptSwapsAReversedRange)
{
  TSpectrum3dFrequencies frequencies{20, 20000, true};
  TSpectrum3dDisplay display{1, 1, 1};
  {
    TFrequencRangeDialog dialog(nullptr, &frequencies, &display);
    EXPECT_EQ(dialog.windowTitle(), "3D Analysis Options");
    EXPECT_EQ(dialog.size(), QSize(295, 296));
    EXPECT_EQ(dialog.m_topFreq->GetMin(), 4);
    EXPECT_EQ(dialog.m_bottomFreq->GetMin(), 2);
    EXPECT_EQ(dialog.m_topFreq->GetMax(), 40000);
    EXPECT_EQ(dialog.m_topFreq->GetSafeValue(), 20000);
    EXPECT_TRUE(dialog.m_logAmp->isChecked());
    EXPECT_EQ(dialog.m_styleCombo->currentText(), "Grayscale");
    // The item data runs against the index: row 0 carries 2 and row 2 carries 0, so a row number
    // must not be stored as the style.
    EXPECT_EQ(dialog.m_styleCombo->itemData(0).toInt(), 2);
    EXPECT_EQ(dialog.m_styleCombo->itemData(2).toInt(), 0);
    EXPECT_EQ(dialog.m_background->currentText(), "White Background");
    dialog.m_topFreq->LimitAndUpdateCurrentValue(300);
    dialog.m_bottomFreq->LimitAndUpdateCurrentValue(5000);
    dialog.m_linearAmp->setChecked(true);
    dialog.m_styleCombo->setCurrentIndex(2);
    // Leaving by reject drops even the reversed range 5000 to 300 typed above.
    dialog.reject();
  }
  EXPECT_EQ(frequencies, (TSpectrum3dFrequencies{20, 20000, true})) << "Cancel leaves both untouched";
  EXPECT_EQ(display, (TSpectrum3dDisplay{1, 1, 1}));
  {
    TFrequencRangeDialog dialog(nullptr, &frequencies, &display);
    dialog.m_topFreq->LimitAndUpdateCurrentValue(300);
    dialog.m_bottomFreq->LimitAndUpdateCurrentValue(5000);
    dialog.m_logRuler->setChecked(false);
    dialog.m_linearAmp->setChecked(true);
    dialog.m_styleCombo->setCurrentIndex(2);
    dialog.m_background->setCurrentIndex(0);
    dialog.accept();
  }
  // Top 300 and bottom 5000 come back as low 300 and high 5000.
  EXPECT_EQ(frequencies, (TSpectrum3dFrequencies{300, 5000, false}));
  // Linear amplitude, style row 2 with its data 0, and background row 0 each give 0.
  EXPECT_EQ(display, (TSpectrum3dDisplay{0, 0, 0}));
}
