// The application hands the plug-in code its framework: the user-interface answers come from the
// framework's widgets, not from the headless default.
#include "platform/ambrel/GuiPresence.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/ScreenSpecs.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "source/PlugIns/PluginFramework.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <thread>

// Compares the framework's answers with those of the widget-side functions, then records messages
// to check a choice asked on the main thread and a warning posted from a worker.
TEST(PluginFrameworkInstall, TheApplicationsFrameworkAnswersThroughTheWidgets)
{
  IPluginFramework& framework = GetPluginFramework();
  EXPECT_EQ(HasGui(), framework.HasGui());
  EXPECT_FALSE(framework.IsQuitting());
  EXPECT_EQ(GetMainScreenWidth(), framework.GetMainScreenWidth());
  EXPECT_GT(framework.GetMainScreenWidth(), 0) << "a screen, unlike the headless default";
  EXPECT_EQ(GetMainScreenCenter(), framework.GetMainScreenCenter());
  EXPECT_EQ(TCommonFontSet::Font(2), framework.GetFont(2));

  TMessageRecorder recorder(1);
  // The 1 given to the recorder comes back as the answer; it differs from the 0 passed last, so
  // that argument handed back would fail.
  EXPECT_EQ(1, framework.ChoiceMessage("Still probing?", {"Wait", "Skip"}, 0));
  std::thread worker([&framework] { framework.PostWarning("Overrun"); });
  // Joined first, so the post has already returned when the texts are compared: the warning is
  // missing because it is queued, not because the worker is late.
  worker.join();
  EXPECT_EQ(QStringList({"Still probing?"}), recorder.texts) << "the warning waits for the main thread";
  QCoreApplication::processEvents();
  EXPECT_EQ(QStringList({"Still probing?", "Overrun"}), recorder.texts);
}
