// Which controller follows a thread, and the error state of its task: the first error wins when asked.
#include "platform/ambrel/TThreadControllerModel.h"

#include "core/runtime/TThread.h"
#include "platform/ambrel/TAbstractThreadController.h"

#include <QSharedPointer>
#include <QStringList>

#include <gtest/gtest.h>

TEST(TThreadControllerModelTest, FindsTheControllerOfTheThreadUntilItIsUnregistered)
{
  TThreadControllerModel model;
  // This controller is never connected to a thread. Registering it leaves nothing to be found, not
  // even under id 0.
  TAbstractThreadController unconnected;
  model.Register(&unconnected);
  EXPECT_EQ(nullptr, model.FindControllerOfThread(0)) << "without a thread it is not registered";

  TThread worker("ControllerModelTest");
  TAbstractThreadController controller;
  controller.ConnectToThread(&worker);
  // The id comes from the controller once it is connected, and it is the key for the lookups
  // below. The test itself never starts the worker.
  int const workerId = controller.GetConnectedThreadId();
  ASSERT_NE(0, workerId);
  model.Register(&controller);
  EXPECT_EQ(&controller, model.FindControllerOfThread(workerId));

  // The test's own thread serves as the second thread, so two controllers are registered at once.
  auto* main = static_cast<TThread*>(TThread::CurrentThread());
  ASSERT_NE(nullptr, main);
  TAbstractThreadController mainController;
  mainController.ConnectToThread(main);
  int const mainId = mainController.GetConnectedThreadId();
  // With equal ids the lookups below could not tell one controller from the other.
  ASSERT_NE(mainId, workerId);
  model.Register(&mainController);
  EXPECT_EQ(&mainController, model.FindControllerOfThread(mainId));

  // Unregistering takes away this controller's entry only; the main thread's controller must still
  // be found right after.
  model.Unregister(&controller);
  EXPECT_EQ(nullptr, model.FindControllerOfThread(workerId));
  EXPECT_EQ(&mainController, model.FindControllerOfThread(mainId));
  model.Unregister(&mainController);
  EXPECT_EQ(nullptr, model.FindControllerOfThread(mainId));
}

TEST(TThreadControllerModelTest, TheTaskKeepsItsFirstErrorWhenAskedAndANewRegistrationStartsClean)
{
  TThreadControllerModel model;
  TThread worker("ControllerModelTest");
  TAbstractThreadController controller;
  controller.ConnectToThread(&worker);
  int const id = controller.GetConnectedThreadId();
  // Errors are addressed by thread id, and false means that no registered controller took it. The
  // text "lost" is not kept for later: the code is still 0 after the registration below.
  EXPECT_FALSE(model.SetError(id, 2, "lost", false)) << "nobody follows the thread yet";
  model.Register(&controller);
  EXPECT_EQ(0, model.GetErrorCode(&controller));

  // The last argument asks to keep an error already there. "first" finds none and is stored;
  // "second" is refused, so the text read back is still "first".
  EXPECT_TRUE(model.SetError(id, 2, "first", true));
  EXPECT_FALSE(model.SetError(id, 2, "second", true));
  EXPECT_EQ(2, model.GetErrorCode(&controller));
  EXPECT_EQ("first", model.GetErrorText(&controller));
  // With false as the last argument the new error is stored over the old one, here with a null
  // text that compares equal to an empty one.
  EXPECT_TRUE(model.SetError(id, 2, QString(), false)) << "without the rule the latest replaces it";
  EXPECT_EQ(QString(), model.GetErrorText(&controller));

  // Registering the same controller again, with no Unregister between, sets its error code back to
  // 0.
  model.Register(&controller);
  EXPECT_EQ(0, model.GetErrorCode(&controller));
  // A controller that is not registered reads as code 0, and its thread id takes no error, just as
  // before the first registration.
  model.Unregister(&controller);
  EXPECT_EQ(0, model.GetErrorCode(&controller));
  EXPECT_FALSE(model.SetError(id, 2, "late", false));
}

namespace
{
// A task that holds the audio input, as a render with a device-input plug-in does.
class TInputTask : public TAbstractThreadController
{
public:
  using TAbstractThreadController::TAbstractThreadController;
  // This answer alone sets the class apart from the plain controllers, for which the model reports
  // no antagonist.
  bool IsPlaybackAntagonist() const override { return true; }
};
} // namespace

// The background tasks run for as long as their controllers live: their titles, the cancel of a
// visible one by its thread, and whether one holds the audio input.
TEST(TThreadControllerModelTest, BackgroundTasksAreListedWhileTheirControllersLive)
{
  // A model of its own instead of the shared Instance() starts with an empty list.
  TThreadControllerModel model;
  EXPECT_TRUE(model.ExistInstances().isEmpty());
  TThread worker("ControllerModelTest");
  auto render = QSharedPointer<TAbstractThreadController>::create(nullptr, QStringLiteral("Render"), 2, true);
  render->ConnectToThread(&worker);
  // Both tasks follow the same worker, so the thread id alone does not decide which one is
  // cancelled. The 0 here against the 2 of "Render" marks this one as not visible.
  auto hidden = QSharedPointer<TAbstractThreadController>::create(nullptr, QStringLiteral("Hidden"), 0, true);
  hidden->ConnectToThread(&worker);
  model.SmartRegister("render", render);
  model.SmartRegister("hidden", hidden);
  // The same controller under a second key adds no second entry: two titles and two tasks remain.
  model.SmartRegister("again", render);
  EXPECT_EQ((QStringList{"Render", "Hidden"}), model.ExistInstances());
  EXPECT_EQ(2, model.GetBackgroundTasks().size());
  EXPECT_FALSE(model.ExistPlaybackAntagonistTask());

  // Only a visible task is the user's to cancel, and only one that follows the thread.
  EXPECT_FALSE(model.CancelVisibleBackgroundTask(0));
  EXPECT_TRUE(model.CancelVisibleBackgroundTask(render->GetConnectedThreadId()));
  EXPECT_TRUE(render->IsCancelled());
  EXPECT_FALSE(hidden->IsCancelled());
  // The test holds the only lasting reference. Releasing it ends the controller, and the model
  // drops it from its list without an unregister call.
  render.reset();
  EXPECT_EQ(QStringList{"Hidden"}, model.ExistInstances());
  // The worker's id still has a follower, but only the hidden one, so nothing is cancelled. The id
  // is read from the thread because the render controller is gone.
  EXPECT_FALSE(model.CancelVisibleBackgroundTask(worker.GetUniqueId()));
  EXPECT_FALSE(hidden->IsCancelled());

  auto input = QSharedPointer<TInputTask>::create(nullptr, QStringLiteral("Input"), 2, true);
  model.SmartRegister("input", input);
  EXPECT_TRUE(model.ExistPlaybackAntagonistTask());
  // Passing a task leaves it out of the question, so a task can ask whether another one holds the
  // input.
  EXPECT_FALSE(model.ExistPlaybackAntagonistTask(input.data())) << "the task itself does not count";
  input.reset();
  hidden.reset();
  EXPECT_FALSE(model.ExistPlaybackAntagonistTask());
  EXPECT_TRUE(model.ExistInstances().isEmpty());
}
