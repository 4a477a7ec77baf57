// A montage file opened as a user starts the program with it, on a real X server (run by the test
// "MontageFileOnXvfb" under xvfb-run): the ".mon" opens in a montage window in the edit area, the
// tab named after the file; the screenshot MontageFileOnXvfb.png. Skipped on other platforms.
#include "platform/ambrel/TProject.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "support/MainWindowHarness.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(MontageFileOnXvfb, AMontageFileOpensInAMontageWindow)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QString const path = folder.filePath("Show.mon");
  ASSERT_TRUE(TMainWindowHarness::SaveTwoTrackMontage(path, QStringLiteral("Show")));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_TRUE(harness.OpenFiles({path}));
  TMontage* opened = nullptr;
  for (TDocument* const document : GetProject().GetDocuments())
    if (auto* const montage = qobject_cast<TMontage*>(document))
      opened = montage;
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->GetFileName(0).qString(), path);
  EXPECT_EQ(opened->GetTrackCount(), 2);
  EXPECT_TRUE(harness.IsTabInFront("Show.mon") || harness.IsTabInFront("Show"));
  QList<TView*> const views = GetViewsOf(opened);
  ASSERT_EQ(views.size(), 1);
  auto* const view = qobject_cast<TMontageView*>(views.front());
  ASSERT_TRUE(view);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([view] { return TMainWindowHarness::IsSeenAt(view); }));
  TMainWindowHarness::Screenshot("MontageFileOnXvfb.png");
}
