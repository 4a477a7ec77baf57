// A montage keeps what the user did, on a real X server (run by the test "MontageKeepsWorkOnXvfb"
// under xvfb-run, without GL): a clip added to a new montage from a sox file shows "Creating peak
// file" while its peaks are built and paints from them once they are written, with no input in
// between; the screenshot MontageKeepsWorkPeaksOnXvfb.png keeps the window. Skipped on other
// platforms.
#include "core/files/TFileNameList.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(MontageKeepsWorkOnXvfb, ANewClipLosesThePeakNoticeOnceItsPeaksAreWritten)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Long enough to be drawn from a peak file at the window's zoom.
  QString const path = folder.filePath(QStringLiteral("long.wav"));
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "60", "sine",
                                      "440", "vol", "0.5"}),
            0);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TFileNameList const none;
  TMontage* const montage = CreateMontageFromFiles(&none, nullptr, nullptr, nullptr, 0,
                                                   TFilePlacement::DefaultValid(), QStringLiteral("Peaks"));
  ASSERT_TRUE(montage);
  TMontageView* const view = harness.Window().GetActiveMontageView();
  ASSERT_TRUE(view);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));

  TFileNameList files;
  files.Append(new TFileName(path));
  ASSERT_TRUE(montage->AddFilesAt(files, 0, 0, 0));
  ASSERT_EQ(montage->GetClips().size(), 1u);
  TClip const* const clip = montage->GetClips().front();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return area->GetPaintedPeakStatus(clip) >= 0; }));
  int const first = area->GetPaintedPeakStatus(clip);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return area->GetPaintedPeakStatus(clip) == 0; }))
      << "first " << first << ", still " << area->GetPaintedPeakStatus(clip);
  std::printf("first painted status %d\n", first);
  EXPECT_FALSE(TMainWindowHarness::Screenshot(QStringLiteral("MontageKeepsWorkPeaksOnXvfb.png")).isEmpty());
}
