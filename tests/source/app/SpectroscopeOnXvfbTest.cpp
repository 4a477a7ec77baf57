// The spectroscope as a listener meets it on a real X server (the test "SpectroscopeOnXvfb" under
// xvfb-run, without GL): a sox-made 1 kHz sine opens in the main window and plays through its own
// play command on the null device, while the floating "SpectroscopeWindow" shows the playback
// meter's spectrum; after a second of sound one band stands up and the rest stay low (the screenshot
// SpectroscopeOnXvfb.png). The program has no command of its own that opens that window yet, so the
// test builds it around the pane as the floating meter windows are built. Skipped on other platforms.
#include "platform/ambrel/TApplication.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/meters/TAudioMeterManager.h"
#include "source/meters/ui/TMeterFrame.h"
#include "source/meters/ui/TSpectroscopePane.h"
#include "support/MainWindowHarness.h"

#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

TEST(SpectroscopeOnXvfb, APlayedSineStandsUpInItsBand)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QString const file = folder.filePath("sine.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", file, "synth", "10", "sine",
                                      "1000", "vol", "0.7"}),
            0);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  // The playback manager the transport feeds, ticked by the program's display notifier.
  std::unique_ptr<TAudioMeterManager> owned;
  if (!g_audioMeterManager)
  {
    owned = std::make_unique<TAudioMeterManager>(0);
    g_audioMeterManager = owned.get();
  }
  g_audioMeterManager->AttachDisplayNotifier(&g_app->GetDisplayNotifier());
  StartPlaybackMetering();

  ASSERT_NE(harness.OpenFiles({file}), nullptr);
  TAudioObject* const wave = GetActiveAudioObject();
  ASSERT_NE(wave, nullptr);

  auto* const frame = new TMeterFrame;
  frame->setObjectName(QStringLiteral("SpectroscopeWindow"));
  frame->setWindowFlags(Qt::Tool);
  frame->setWindowTitle(QStringLiteral("Spectroscope"));
  auto* const layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* const pane = new TSpectroscopePane(frame, *g_audioMeterManager, 0, false);
  layout->addWidget(pane);
  g_audioMeterManager->AddRawMeter(&pane->GetSpectroscope());
  frame->resize(600, 300);
  frame->move(harness.Window().geometry().center() - QPoint(300, 150));
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(pane));

  harness.Activate();
  ASSERT_TRUE(harness.Window().GetActionRegistry().TriggerAction("ActTogglePlayback"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->IsBeingPlayed(); }));
  TSpectroscope const& meter = pane->GetSpectroscope();
  // A second of sound, and the band of 1 kHz shown well above the rest.
  // The band that holds the bin nearest to 1 kHz.
  int const nearest = int(std::lround(1000.0 * meter.GetFftSize() / 44100.0));
  TSpectroscope::TBandRanges ranges;
  TSpectroscope::TBands weights{};
  BuildSpectroscopeBands(TSpectroscope::CentreFrequencies(), meter.GetFftSize(), ranges, weights, 44100);
  int band = -1;
  for (int j = 0; j < TSpectroscope::kBands; ++j)
    if (ranges[size_t(j)][0] <= nearest && nearest <= ranges[size_t(j)][1])
      band = j;
  ASSERT_GE(band, 0);
  auto decibels = [&](int j)
  { return 10.0 * std::log10(std::max(1e-15, double(meter.GetLevels(0)[size_t(j)]))); };
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        if (g_audioMeterManager->GetPlaybackPosition() < 44100)
          return false;
        int loudest = 0;
        for (int j = 0; j < TSpectroscope::kBands; ++j)
          if (decibels(j) > decibels(loudest))
            loudest = j;
        return loudest == band && decibels(loudest) > -20;
      }));
  TMainWindowHarness::Screenshot(QStringLiteral("SpectroscopeOnXvfb.png"));
  int loudest = 0;
  for (int j = 0; j < TSpectroscope::kBands; ++j)
    if (decibels(j) > decibels(loudest))
      loudest = j;
  for (int j = 0; j < TSpectroscope::kBands; ++j)
    if (std::abs(j - loudest) > 4)
    {
      EXPECT_LT(decibels(j), decibels(loudest) - 30) << "band " << j;
    }

  ASSERT_TRUE(harness.Window().GetActionRegistry().TriggerAction("ActTogglePlayback"));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return !wave->IsBeingPlayed(); }));
  g_audioMeterManager->RemoveRawMeter(&pane->GetSpectroscope());
  delete frame;
  if (owned)
  {
    owned.reset();
    g_audioMeterManager = nullptr;
  }
}
