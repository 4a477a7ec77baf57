/*
 * Runs the message functions in three states: with nothing shown, where a question answers its
 * default and is logged; under a TMessageRecorder, which answers and keeps the texts; and, given a
 * display, with real boxes. The fixture sends Qt's log through Collect into s_lines, and Log()
 * joins the lines for the checks. Recorders work by scope, the innermost one answering. The core
 * library's Mess functions answer through process-wide callbacks, so a test that installs them
 * removes them before it ends. The display tests set g_testMode to 0 just for the call.
 */
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OptionalMessages.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/ProcessMode.h"
#include "platform/ambrel/TAmbrelText.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/UploadService.h"
#include "support/ProcessUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <iostream>
#include <thread>

namespace
{
// Guards s_lines, since upload workers and the tests' own threads log too.
QMutex s_mutex;
QStringList s_lines;

// Qt takes a plain function pointer as handler, so the lines are kept at file scope rather than in
// the fixture. Messages are not passed on to the previous handler.
void Collect(QtMsgType, QMessageLogContext const&, QString const& message)
{
  QMutexLocker const lock(&s_mutex);
  s_lines << message;
}

// Catches what the boxes write to the log instead of showing it.
class MessageBoxesTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // This name replaces $APP_NAME$ in the texts checked below.
    TAmbrelText::SetApplicationName("Varnelo Bavo");
    s_lines.clear();
    m_previous = qInstallMessageHandler(Collect);
  }
  void TearDown() override { qInstallMessageHandler(m_previous); }

  // Returns a joined copy, so callers search it without holding the mutex. Call it again to see
  // later lines.
  static QString Log()
  {
    QMutexLocker const lock(&s_mutex);
    return s_lines.join('\n');
  }

  QtMessageHandler m_previous = nullptr;
};
} // namespace

TEST_F(MessageBoxesTest, WithoutUserInterfaceQuestionsAnswerTheirDefaultAndAreLogged)
{
  // Precondition of the whole test: were boxes shown, the first question would block.
  ASSERT_FALSE(ShowsMessageBoxes());
  EXPECT_TRUE(OkCancel("Launch $APP_NAME$ again?"));
  // The second argument is the index of the default button: 0 is OK and gives true, 1 is Cancel
  // and gives false.
  EXPECT_FALSE(OkCancel("Overwrite?", 1));
  EXPECT_TRUE(OkCancel("Mix down?", 0, QString(), nullptr, "Select \"Named File\" first."));
  EXPECT_EQ(YesNoCancel("Recover?"), EAnswerYes);
  EXPECT_EQ(YesNoCancel("Recover?", EAnswerCancel), EAnswerCancel);
  QString const log = Log();
  EXPECT_TRUE(log.contains("Launch Varnelo Bavo again?")) << log.toStdString();
  EXPECT_TRUE(log.contains("answered Cancel"));
  EXPECT_TRUE(log.contains("Select \"Named File\" first.")) << "a question's detail";
}

TEST_F(MessageBoxesTest, ARecorderAnswersQuestionsAndKeepsTheirTexts)
{
  {
    TMessageRecorder outer(EAnswerNo);
    {
      TMessageRecorder recorder(0);
      // The recorded answer 0 is the first button, OK, and wins over the default 1, Cancel. The
      // same 0 means Yes for the three-button question below.
      EXPECT_TRUE(OkCancel("Copy \"A\" to \"B\"?", 1));
      InfoMessage("Done");
      EXPECT_EQ(YesNoCancel("Recover?", EAnswerCancel), EAnswerYes);
      EXPECT_EQ(recorder.texts, QStringList({"Copy \"A\" to \"B\"?", "Done", "Recover?"}));
    }
    // The inner recorder is gone, so the outer one answers again. Its list holds only this
    // question, which shows that the inner one passed nothing on.
    EXPECT_EQ(YesNo("Paste?"), EAnswerNo);
    EXPECT_EQ(outer.texts, QStringList({"Paste?"}));
  }
  EXPECT_FALSE(Log().contains("Recover?")) << "recorded, not logged";
  EXPECT_FALSE(OkCancel("Overwrite?", 1)) << "the default again";
}

TEST_F(MessageBoxesTest, AQuestionIsSkippedOnlyWhenItsSuppressibleOptionIsSilenced)
{
  ASSERT_TRUE(g_app);
  SetMessageSilenced("TestQuestion", true);
  struct TCase
  {
    int flags;
    bool asked;
  };
  // With flags 0 the question is asked, the recorder answers 1 and OkCancel gives false. With the
  // suppressible flag nothing is asked, the default OK gives true and the recorder stays empty.
  for (TCase const& c : {TCase{0, true}, TCase{kMessageOptionSuppressible, false}})
  {
    TMessageRecorder recorder(1);
    // A question that was not made suppressible is asked whatever its key holds.
    EXPECT_EQ(!c.asked, OkCancel("Reset?", TMessageOption("TestQuestion", c.flags)));
    EXPECT_EQ(c.asked ? QStringList{"Reset?"} : QStringList(), recorder.texts) << c.flags;
  }
  // Clears the silenced key, which also keeps it from reaching later tests.
  ResetMessageBoxOptions();
  TMessageRecorder recorder(1);
  EXPECT_FALSE(OkCancel("Reset?", TMessageOption("TestQuestion", kMessageOptionSuppressible)));
  EXPECT_EQ(QStringList{"Reset?"}, recorder.texts) << "asked again after the options were reset";
}

TEST_F(MessageBoxesTest, TheYesNoQuestionHasNoCancel)
{
  EXPECT_EQ(YesNo("Paste anyway?"), EAnswerYes);
  EXPECT_EQ(YesNo("Paste anyway?", EAnswerNo), EAnswerNo);
  EXPECT_TRUE(Log().contains("Question (Yes/No)")) << Log().toStdString();
  InstallCoreMessageCallbacks();
  // With the callbacks installed the framework answers its default, Yes; once they are removed the
  // core library answers No by itself.
  EXPECT_EQ(MessYesNo("Paste anyway?", "Question"), kMessYes);
  RemoveCoreMessageCallbacks();
  EXPECT_EQ(MessYesNo("Paste anyway?", "Question"), kMessNo);
}

TEST_F(MessageBoxesTest, AnUploadReportsOnceAsANoticeOrAStop)
{
  InstallCoreMessageCallbacks();
  {
    // A failure stops the user with a box.
    TMessageRecorder recorder(0);
    // The empty set names no host, so the upload fails before any connection is needed.
    UploadFiles(TUploadFileSet());
    ASSERT_TRUE(ProcessUntil([&recorder] { return !recorder.texts.isEmpty(); }, 20000));
    // Gives a second report the chance to arrive; the comparison with a one-entry list would then
    // fail.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.texts, QStringList{"The upload failed:\n\nThe FTP host name \"\" is not valid."});
  }
  // Success is a notice that nothing waits for (here only logged).
  char const complete[] = "The upload is complete: 0 file(s) sent, 0 file(s) unchanged and skipped.";
  TUploadFileSet set;
  // The host is now valid and there are no files to send, so the upload completes. The recorder
  // above is out of scope, which is why the notice reaches the log.
  set.m_hostName = QStringLiteral("127.0.0.1:1");
  UploadFiles(set);
  ASSERT_TRUE(ProcessUntil([&complete] { return Log().contains(complete); }, 20000)) << Log().toStdString();
  QCoreApplication::processEvents();
  EXPECT_EQ(Log().count(complete), 1) << Log().toStdString();
  RemoveCoreMessageCallbacks();
  // Without a hook the report is only logged: the worker's line, then nothing shows.
  TMessageRecorder recorder(0);
  // The log may already hold failures from the first upload, so the wait below looks for a growing
  // count and not merely for the text.
  int const failuresBefore = Log().count("upload failed:");
  UploadFiles(TUploadFileSet());
  ASSERT_TRUE(
      ProcessUntil([failuresBefore] { return Log().count("upload failed:") > failuresBefore; }, 20000))
      << Log().toStdString();
  QCoreApplication::processEvents();
  EXPECT_TRUE(recorder.texts.isEmpty()) << "no hook after removal";
}

TEST_F(MessageBoxesTest, AChoiceAnswersTheIndexOfItsButton)
{
  QStringList const buttons{"Wait", "Skip"};
  EXPECT_EQ(1, ChoiceMessage("Still probing?", buttons, 1));
  EXPECT_EQ(0, ChoiceMessage("Still probing?", buttons, 5)) << "a default outside the list is the first";
  // With no buttons there is no index to give, so the answer is -1.
  EXPECT_EQ(-1, ChoiceMessage("Still probing?", {}));
  EXPECT_TRUE(Log().contains("Question (choice)")) << Log().toStdString();
  EXPECT_TRUE(Log().contains("-> answered Skip")) << Log().toStdString();
  TMessageRecorder recorder(1);
  EXPECT_EQ(1, ChoiceMessage("Still probing $APP_NAME$?", buttons, 0));
  // The recorder's answer is read at each question, so it can be changed between two of them.
  recorder.answer = 9;
  EXPECT_EQ(0, ChoiceMessage("Again?", buttons, 0)) << "an answer naming no button gives the default";
  EXPECT_EQ(recorder.texts, QStringList({"Still probing Varnelo Bavo?", "Again?"}));
}

// Run on a real X server (Xvfb): the user sees the buttons' texts and the one clicked is the answer.
TEST_F(MessageBoxesTest, AChoiceShownAnswersTheButtonTheUserClicks)
{
  if (!HasGui())
    GTEST_SKIP() << "needs a display";
  int const testMode = g_testMode;
  g_testMode = 0;
  QString shot;
  bool clicked = false;
  // ChoiceMessage blocks in the box's own event loop, so the click has to be queued beforehand;
  // the timer fires once that loop runs.
  QTimer::singleShot(0,
                     [&]
                     {
                       auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                       if (!box)
                         return;
                       EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
                       shot = QDir::current().absoluteFilePath("ChoiceMessageOnXvfb.png");
                       box->grab().save(shot);
                       for (QAbstractButton* button : box->buttons())
                       {
                         if (button->text() == "Skip")
                         {
                           QTest::mouseClick(button, Qt::LeftButton);
                           clicked = true;
                         }
                       }
                       // If no button reads "Skip", closing the box lets ChoiceMessage return and
                       // the test fail instead of hanging.
                       if (!clicked)
                         box->reject();
                     });
  // The default is 0, Wait, so an answer of 1 can only come from the click.
  int const answer = ChoiceMessage("The plug-in \"Echo\" does not answer.", {"Wait", "Skip"}, 0);
  g_testMode = testMode;
  EXPECT_TRUE(clicked);
  EXPECT_EQ(1, answer);
  EXPECT_FALSE(shot.isEmpty());
  std::cout << "screenshot: " << shot.toStdString() << std::endl;
}

TEST_F(MessageBoxesTest, AWarningPostedFromAnyThreadIsShownLaterByTheMainThread)
{
  ASSERT_TRUE(g_app);
  TMessageRecorder recorder(0);
  std::thread worker([] { g_app->PostWarning("Overrun in \"EQ\""); });
  // Joining first means the warning is already posted when the recorder is checked; it still must
  // not appear until the main thread processes events.
  worker.join();
  EXPECT_TRUE(recorder.texts.isEmpty()) << "posted, not shown on the calling thread";
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.texts, QStringList({"Overrun in \"EQ\""}));
}

TEST_F(MessageBoxesTest, ASelfClosingInformationWithoutUserInterfaceIsLogged)
{
  EXPECT_EQ(AutoCloseMessage_Info("Not documented", 2000), nullptr);
  EXPECT_TRUE(Log().contains("Not documented")) << Log().toStdString();
}

// Run on a real X server (Xvfb): where boxes are shown it goes by itself, nothing waits for it.
TEST_F(MessageBoxesTest, ASelfClosingInformationShownClosesItself)
{
  if (!HasGui())
    GTEST_SKIP() << "needs a display";
  int const testMode = g_testMode;
  g_testMode = 0;
  // QPointer turns null when the box deletes itself, which the loop below waits for.
  QPointer<QWidget> const box = AutoCloseMessage_Info("Not documented", 20);
  // Restored before the ASSERT, which leaves the test at once on failure.
  g_testMode = testMode;
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  QElapsedTimer waited;
  waited.start();
  while (box && waited.elapsed() < 60000)
  {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // processEvents() does not carry out deleteLater() requests here, so they are delivered
    // explicitly; without this the pointer could stay set until the time limit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(box.isNull());
}

TEST_F(MessageBoxesTest, CoreLibraryMessagesGoThroughTheFramework)
{
  InstallCoreMessageCallbacks();
  EXPECT_TRUE(MessOkCancel("Continue?", "Question"));
  EXPECT_EQ(MessYesNoCancel("Save?", "Question"), kMessYes);
  MessOk("The backup file could not be created.", "Error");
  // From another thread as well, answered at once since nothing is shown.
  int answer = 0;
  // The worker writes `answer` by reference, so it is read only after join().
  std::thread worker([&] { answer = MessYesNoCancel("Worker asks", "Question"); });
  worker.join();
  EXPECT_EQ(answer, kMessYes);
  QString const log = Log();
  EXPECT_TRUE(log.contains("The backup file could not be created.")) << log.toStdString();
  EXPECT_TRUE(log.contains("Worker asks"));
  RemoveCoreMessageCallbacks();
  // Without callbacks the core library answers Cancel, where the framework answered Yes to the
  // same question.
  EXPECT_EQ(MessYesNoCancel("Save?", "Question"), kMessCancel);
}

TEST_F(MessageBoxesTest, NoticesWithoutUserInterfaceAreOnlyLogged)
{
  // No box exists without a user interface, so callers must expect null.
  EXPECT_EQ(InfoNotice("$APP_NAME$ reset its settings.", "Kept as \"x.damaged\"."), nullptr);
  QString const log = Log();
  EXPECT_TRUE(log.contains("Varnelo Bavo reset its settings.")) << log.toStdString();
  EXPECT_TRUE(log.contains("x.damaged"));
}

TEST_F(MessageBoxesTest, MessagesGetTheFrameworkTitleOfTheirKind)
{
  InfoMessage("Processing is complete for %1.", "take.wav");
  StopMessage("Failed.");
  QString const log = Log();
  EXPECT_TRUE(log.contains(TAmbrelText::GetTitle(TAmbrelText::ETitleInformation)));
  EXPECT_TRUE(log.contains("take.wav"));
  EXPECT_TRUE(log.contains(TAmbrelText::GetTitle(TAmbrelText::ETitleError)));
}

TEST(MessageRecorderTest, ContinueCancelAndPickupListAnswerAsRecorded)
{
  {
    TMessageRecorder recorder(0);
    EXPECT_TRUE(ContinueCancel("go on?", TMessageOption("RenderAgain")));
    EXPECT_EQ(recorder.texts, QStringList{"go on?"});
  }
  {
    // Answer 1 is the second button, Cancel, so ContinueCancel gives false.
    TMessageRecorder recorder(1);
    EXPECT_FALSE(ContinueCancel("go on?", TMessageOption("RenderAgain")));
  }
  struct TCase
  {
    char const* what;
    int answer;
    QStringList entries;
    int picked;
  };
  // An answer outside the entries counts as a cancel: 5 with two entries gives -1, not the
  // preselected entry 0. ChoiceMessage differs here, as it falls back to its default.
  TCase const cases[] = {
      {"second entry", 1, {"a", "b"}, 1},
      {"cancel", -1, {"a", "b"}, -1},
      {"beyond the list", 5, {"a", "b"}, -1},
      {"empty list asks nothing", 0, {}, -1},
  };
  for (TCase const& c : cases)
  {
    TMessageRecorder recorder(c.answer);
    EXPECT_EQ(PickupList(nullptr, "Pick", c.entries, 0), c.picked) << c.what;
    // The recorder keeps the prompt followed by the entries, here "Pick", "a", "b". An empty list
    // returns before asking, so nothing is recorded.
    EXPECT_EQ(recorder.texts, c.entries.isEmpty() ? QStringList() : QStringList{"Pick"} + c.entries)
        << c.what;
  }
}
