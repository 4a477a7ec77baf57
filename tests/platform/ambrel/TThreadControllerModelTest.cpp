// Which controller follows a thread, and the error state of its task: the first error wins when asked.
#include "platform/ambrel/TThreadControllerModel.h"

#include "core/runtime/TThread.h"
#include "platform/ambrel/TAbstractThreadController.h"

#include <gtest/gtest.h>

TEST(TThreadControllerModelTest, FindsTheControllerOfTheThreadUntilItIsUnregistered)
{
  TThreadControllerModel model;
  TAbstractThreadController unconnected;
  model.Register(&unconnected);
  EXPECT_EQ(nullptr, model.FindControllerOfThread(0)) << "without a thread it is not registered";

  TThread worker("ControllerModelTest");
  TAbstractThreadController controller;
  controller.ConnectToThread(&worker);
  int const workerId = controller.GetConnectedThreadId();
  ASSERT_NE(0, workerId);
  model.Register(&controller);
  EXPECT_EQ(&controller, model.FindControllerOfThread(workerId));
  EXPECT_EQ(nullptr, model.GetCurrentThreadController()) << "not the calling thread's";

  auto* main = static_cast<TThread*>(TThread::CurrentThread());
  ASSERT_NE(nullptr, main);
  TAbstractThreadController mainController;
  mainController.ConnectToThread(main);
  model.Register(&mainController);
  EXPECT_EQ(&mainController, model.GetCurrentThreadController());

  model.Unregister(&controller);
  EXPECT_EQ(nullptr, model.FindControllerOfThread(workerId));
  EXPECT_EQ(&mainController, model.GetCurrentThreadController());
  model.Unregister(&mainController);
  EXPECT_EQ(nullptr, model.GetCurrentThreadController());
}

TEST(TThreadControllerModelTest, TheTaskKeepsItsFirstErrorWhenAskedAndANewRegistrationStartsClean)
{
  TThreadControllerModel model;
  TThread worker("ControllerModelTest");
  TAbstractThreadController controller;
  controller.ConnectToThread(&worker);
  int const id = controller.GetConnectedThreadId();
  EXPECT_FALSE(model.SetError(id, 2, "lost", false)) << "nobody follows the thread yet";
  model.Register(&controller);
  EXPECT_EQ(0, model.GetErrorCode(&controller));

  EXPECT_TRUE(model.SetError(id, 2, "first", true));
  EXPECT_FALSE(model.SetError(id, 2, "second", true));
  EXPECT_EQ(2, model.GetErrorCode(&controller));
  EXPECT_EQ("first", model.GetErrorText(&controller));
  EXPECT_TRUE(model.SetError(id, 2, QString(), false)) << "without the rule the latest replaces it";
  EXPECT_EQ(QString(), model.GetErrorText(&controller));

  model.Register(&controller);
  EXPECT_EQ(0, model.GetErrorCode(&controller));
  model.Unregister(&controller);
  EXPECT_EQ(0, model.GetErrorCode(&controller));
  EXPECT_FALSE(model.SetError(id, 2, "late", false));
}
