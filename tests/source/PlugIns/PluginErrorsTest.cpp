// What a plug-in error code becomes for the user: decoration, text and where it goes (the task's
// controller or a warning), and the one overrun warning per plug-in.
#include "source/PlugIns/PluginErrors.h"
#include "tests/source/PlugIns/RecordingPluginFramework.h"

#include "core/runtime/TThread.h"
#include "source/PlugIns/TPluginRef.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Gives each test a recording framework of its own, so warnings and task errors start out empty.
class PluginErrorsTest : public testing::Test
{
protected:
  TRecordingPluginFramework framework;
  // Declared after the framework, so it is destroyed first and the previous framework is back
  // before the recording one goes away.
  TScopedPluginFramework install{&framework};
};

// The %1 is filled in by each expectation, while $APP_NAME$ stays as it is, because the recorded
// warning still carries the placeholder.
QString const kSerious =
    "A serious error has occurred inside the plug-in \"%1\".\n$APP_NAME$ could control it, but it would be "
    "best to save your work and restart $APP_NAME$.";
} // namespace

TEST_F(PluginErrorsTest, WithoutAControllerACodeWithAMessageBecomesADecoratedWarning)
{
  struct TCase
  {
    char const* name;
    int code;
    QString warning;
  };
  // The reader, the writer and the pre-playback element are named as the Master Section in
  // ordinary errors, but code 1017 calls the writer "Unknown", just like an empty name. The
  // Resampler's 1022 arrives with no decoration at all.
  TCase const cases[] = {
      {"EQ", 1006,
       "Error reported by plug-in EQ:\n\nAt this insertion point, the plug-in cannot accept the number of "
       "input "
       "channels."},
      {"File Reader", 2003, "Error reported by the Master Section:\n\nThe plug-in could not be loaded."},
      {"PrePlaybackPlugin", 1021,
       "Error reported by the Master Section:\n\nThe input sample rate is not supported."},
      {"Resampler", 1022, "bad freq ???"},
      {"File Writer", 1017, kSerious.arg("Unknown")},
      {"", 1017, kSerious.arg("Unknown")},
      {"EQ", 1017, kSerious.arg("EQ")},
  };
  for (TCase const& c : cases)
  {
    // The framework serves the whole loop, so a warning left from the case before would make the
    // list two long.
    framework.warnings.clear();
    // No controller is registered for this id, which is what sends the error to the warnings.
    int threadId = 4711;
    EXPECT_EQ(0, ShowPluginErrorMessage(threadId, c.name, c.code));
    EXPECT_EQ(QStringList({c.warning}), framework.Warnings()) << c.name << " " << c.code;
  }
  EXPECT_TRUE(framework.taskErrors.empty());
}

TEST_F(PluginErrorsTest, CodesWithoutAMessageAndSuppressedReportsStaySilent)
{
  // Code 1005 is silent only because there is no controller here; with one it fails the task, as
  // the next test shows.
  for (int code : {1005, 1018, 42, 0})
  {
    int threadId = 4711;
    ShowPluginErrorMessage(threadId, "EQ", code);
  }
  {
    // Suppression lasts as long as this object. Code 2003 is used because it has a message and
    // would otherwise be seen.
    TSuppressPluginErrors const quiet;
    int threadId = 0;
    ShowPluginErrorMessage(threadId, "EQ", 2003);
    EXPECT_EQ(0, threadId) << "a suppressed report does not even take the thread";
  }
  EXPECT_TRUE(framework.Warnings().isEmpty());
  EXPECT_TRUE(framework.taskErrors.empty());
}

TEST_F(PluginErrorsTest, AThreadWithAControllerMarksItsTaskFailedAndKeepsTheFirstError)
{
  // Zero asks for the calling thread's id, which the first report writes back. The main thread
  // reads it only after join.
  int threadId = 0;
  std::thread worker(
      [&]
      {
        TThread own("PluginErrorsTest");
        own.InitAsCurrentThread("PluginErrorsTest");
        // The thread must be registered as controlled before the first report, or the errors would
        // become warnings instead.
        framework.controlledThreads.insert(int(CurrentThreadUniqueId()));
        ShowPluginErrorMessage(threadId, "EQ", 1005);
        ShowPluginErrorMessage(threadId, "EQ", 2003);
        own.Unregister();
      });
  worker.join();
  ASSERT_NE(0, threadId) << "the thread's own id, for the caller's later calls";
  using TError = TRecordingPluginFramework::TTaskError;
  EXPECT_EQ((std::vector<TError>{{threadId, 2, QString()}}), framework.taskErrors)
      << "code 1005 has no message: the task fails with an empty text, and that first error stays";
  EXPECT_TRUE(framework.Warnings().isEmpty());

  // No thread with this id has to run: the report goes by the id it is given and by whether a
  // controller is registered for it.
  int other = 99;
  framework.controlledThreads.insert(other);
  ShowPluginErrorMessage(other, "File Reader", 2003);
  ShowPluginErrorMessage(other, "EQ", 1006);
  EXPECT_EQ(TError({99, 2, "Error reported by the Master Section:\n\nThe plug-in could not be loaded."}),
            framework.taskErrors.back());

  // An exception inside the element: the user is warned at once, the task fails with no text.
  int third = 100;
  framework.controlledThreads.insert(third);
  ShowPluginErrorMessage(third, "EQ", 2003);
  // Code 1017 is the exception to the first error staying: the text of 2003 gives way to an empty
  // one.
  ShowPluginErrorMessage(third, "EQ", 1017);
  EXPECT_EQ(TError({100, 2, QString()}), framework.taskErrors.back());
  EXPECT_EQ(QStringList({kSerious.arg("EQ")}), framework.Warnings());
}

TEST_F(PluginErrorsTest, AMemoryOverrunIsWarnedOncePerPluginAndRun)
{
  // A plug-in is warned about once per run, so these names must not have been used for an overrun
  // earlier in the same process.
  TPluginRef const first("Overrun One", 7);
  TPluginRef const second("Overrun Two", 7);
  // Two threads mark the same plug-in at about the same time, and this must still count as one
  // overrun.
  std::thread a([&] { WarnPluginMemoryOverrun(first); });
  std::thread b([&] { WarnPluginMemoryOverrun(first); });
  a.join();
  b.join();
  // Off the main thread the plug-in is only marked; the report gives the warning, once.
  EXPECT_TRUE(framework.Warnings().isEmpty());
  ReportPendingPluginOverruns();
  ReportPendingPluginOverruns();
  EXPECT_EQ(1, framework.Warnings().size());
  // On the main thread the warning comes at once, without a report call.
  WarnPluginMemoryOverrun(second);
  // A new reference with the same name and kind is the same plug-in, so it adds no third warning;
  // the memory goes by what the reference says, not by the object.
  WarnPluginMemoryOverrun(TPluginRef("Overrun One", 7));
  QStringList const warnings = framework.Warnings();
  ASSERT_EQ(2, warnings.size());
  EXPECT_EQ(
      "The plug-in <b>\"Overrun One\"</b> has written data <b>out of legal memory limits</b> (memory "
      "overrun). "
      "It is recommended to save your work and quit $APP_NAME$.\n\nIt is also recommended to stop using this "
      "plug-in and to report this error to the plug-in manufacturer.\n\nNote: this message is reported only "
      "once during this $APP_NAME$ session; the error could happen again.",
      warnings[0]);
  EXPECT_TRUE(warnings[1].contains("\"Overrun Two\""));
}
