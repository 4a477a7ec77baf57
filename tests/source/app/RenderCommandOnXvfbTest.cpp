// The render command on a real X server (run by the test "RenderCommandOnXvfb" under xvfb-run): with an
// audio file open, its key is the Render section's Start: with the section's settings the file renders
// to a temporary file, which opens in a window of its own with the source's length. The screenshot keeps
// the window with both files. Skipped on other platforms.
#include "platform/ambrel/TAction.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RenderCommandOnXvfb, TheRenderKeyOpensTheRenderedFileInANewWindow)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QString const path = folder.filePath("tone.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "3", "sine",
                                      "440", "vol", "0.5"}),
            0);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TWave* const source = OpenWaveInFront(harness, path);
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(1, GetProject().GetDocuments().size());

  ASSERT_TRUE(harness.Window().GetActionRegistry().UpdateAction("ActStartRender")->isEnabled());
  ASSERT_TRUE(harness.PressKeyOf("ActStartRender"));
  TWave* rendered = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        for (TDocument* const document : GetProject().GetDocuments())
          if (document != source && qobject_cast<TWave*>(document))
            rendered = qobject_cast<TWave*>(document);
        return rendered && !rendered->IsBeingProcessed() && !source->IsBeingProcessed();
      }));
  EXPECT_EQ(source->GetLength(), rendered->GetLength());
  EXPECT_NE(source->GetFileName(0).qString(), rendered->GetFileName(0).qString());
  EXPECT_FALSE(GetViewsOf(rendered).isEmpty());
  TMainWindowHarness::Screenshot("RenderCommandOnXvfb.png");
}
