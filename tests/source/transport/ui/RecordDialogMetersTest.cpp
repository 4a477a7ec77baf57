/*
 * Checks that the record window, its meter pane and its recorder share one meter manager, and that
 * meter settings take effect while their dialog is still open. The fake recorder keeps the manager
 * the window gave it, and the tests push samples into that manager as a running recorder would.
 * Choosing another meter replaces the pane but not the manager, and shutting the window down takes
 * the manager away from the recorder.
 */
#include "source/meters/TAudioMeterManager.h"
#include "source/meters/ui/TLevelMeterConfigDialog.h"
#include "source/meters/ui/TLevelMeterPane.h"
#include "source/meters/ui/TSpectroscopePane.h"
#include "source/render/TFileOutputTask.h"
#include "source/transport/ui/RecordDialog.h"
#include "tests/source/transport/ui/StubRecordWindowRecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <utility>
#include <vector>

namespace
{
struct TWindow
{
  TWindow()
  {
    InstallStubRecorderFactory(recorder);
    dialog = std::make_unique<TRecordDialog>();
  }
  ~TWindow()
  {
    dialog.reset();
    SetRecordWindowRecorderFactory(nullptr);
  }
  // One full meter block of a constant level in every channel.
  void Feed(float level)
  {
    // The manager the window handed its recorder.
    ASSERT_NE(recorder->meters, nullptr);
    TAudioMeterManager& manager = *recorder->meters;
    // The length comes from the manager's own sample rate, so one call completes exactly one meter
    // block whatever format the window chose.
    int const frames = TAudioMeterManager::DerivedBlockLength(manager.GetFormat().m_sampleRate);
    std::vector<float> samples(size_t(frames), level);
    // Both channels read the same buffer, which is enough for a constant level.
    float const* rows[2] = {samples.data(), samples.data()};
    manager.FeedSamples(rows, 0, frames, 3, 0);
  }
  TMeterKeepingRecorder* recorder = nullptr;
  std::unique_ptr<TRecordDialog> dialog;
};
} // namespace

TEST(RecordWindowMeters, TheMeterAreaHoldsTheChosenPaneAndTheRecorderFeedsTheWindowsManager)
{
  TWindow w;
  TRecordDialog& d = *w.dialog;
  // Entries are looked up by their data, not their position. If the entry is already current no
  // change is signalled, so _NewMeter is called as well.
  d.m_recordMeter->setCurrentIndex(d.m_recordMeter->findData(0));
  d._NewMeter();
  // The one pane in the meter area, of the chosen kind.
  auto panes = [&d]
  {
    // The pair holds the level meter panes first, then the spectroscopes. Counting both kinds also
    // catches an old pane left beside the new one.
    return std::make_pair(d.m_meterRecipient->findChildren<TLevelMeterPane*>().size(),
                          d.m_meterRecipient->findChildren<TSpectroscopePane*>().size());
  };
  EXPECT_EQ(panes(), std::make_pair(1, 0));
  ASSERT_NE(w.recorder->meters, nullptr);
  TAudioMeterManager& manager = *w.recorder->meters;
  EXPECT_EQ(manager.GetActiveStream(), TAudioMeterManager::EStreamRecording);
  EXPECT_EQ(manager.GetKind(), 1);
  EXPECT_EQ(manager.GetFormat().m_sampleRate, d.GetRecordingPattern().m_sampleRate);

  d.m_recordMeter->setCurrentIndex(d.m_recordMeter->findData(1));
  EXPECT_EQ(d.GetConfig().m_meterType, 1);
  EXPECT_EQ(panes(), std::make_pair(0, 1));
  // The recorder holds a plain pointer, so a change of pane must not replace the manager behind
  // it.
  EXPECT_EQ(w.recorder->meters, &manager);
  w.Feed(0.5f); // reaches only the registered spectroscope

  d.m_recordMeter->setCurrentIndex(d.m_recordMeter->findData(0));
  EXPECT_EQ(panes(), std::make_pair(1, 0));
  d.Shutdown();
  EXPECT_EQ(w.recorder->meters, nullptr);
}

TEST(RecordWindowMeters, ResetClearsThePeaksAndTheOptionsReachTheSettingsAndThePane)
{
  TWindow w;
  TRecordDialog& d = *w.dialog;
  d.m_recordMeter->setCurrentIndex(d.m_recordMeter->findData(0));
  d._NewMeter();
  auto* pane = d.m_meterRecipient->findChild<TLevelMeterPane*>();
  ASSERT_NE(pane, nullptr);
  TLevelMeter& meter = pane->GetLevelMeter();
  w.Feed(0.5f);
  EXPECT_EQ(meter.GetPendingCount(), 1);
  d._ActResetMeters();
  EXPECT_EQ(meter.GetPendingCount(), 0) << "the reset drops what was measured";

  // The settings dialog, driven as the user does: a change takes effect at once, Cancel reverts it.
  auto whileOpen = [](std::function<void(TLevelMeterConfigDialog&)> act)
  {
    // The options dialog blocks its caller, so the action is queued first and runs from the
    // dialog's own event loop. It has to close the dialog, or _MeterOptions would not return.
    QTimer::singleShot(0,
                       [act]
                       {
                         auto* dialog =
                             qobject_cast<TLevelMeterConfigDialog*>(QApplication::activeModalWidget());
                         ASSERT_NE(dialog, nullptr);
                         act(*dialog);
                       });
  };
  whileOpen(
      [&](TLevelMeterConfigDialog& dialog)
      {
        dialog.m_lowDb->LimitAndUpdateCurrentValue(-72);
        EXPECT_EQ(d.GetConfig().m_levelMeter.m_scaleLow, -72) << "live";
        EXPECT_EQ(meter.GetConfig().m_scaleLow, -72);
        dialog.accept();
      });
  d._MeterOptions();
  EXPECT_EQ(d.GetConfig().m_levelMeter.m_scaleLow, -72);
  whileOpen(
      [&](TLevelMeterConfigDialog& dialog)
      {
        // The value goes live at -10 before the cancel, so the return to -72 is a real revert to
        // what the previous dialog accepted.
        dialog.m_lowDb->LimitAndUpdateCurrentValue(-10);
        EXPECT_EQ(d.GetConfig().m_levelMeter.m_scaleLow, -10);
        dialog.reject();
      });
  d._MeterOptions();
  EXPECT_EQ(d.GetConfig().m_levelMeter.m_scaleLow, -72) << "a cancelled dialog reverts its changes";
  EXPECT_EQ(meter.GetConfig().m_scaleLow, -72);
}
