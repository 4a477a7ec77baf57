// The knob that edits what lies under the mouse, on a real X server (run by the test
// "RemoteLockOnXvfb" under xvfb-run, without GL): the X server's pointer goes over a Master Section
// fader, the main window's lock command locks onto it (the lock lamp gets 1), a remote knob turn
// moves that fader, and the lock command over the locked fader releases the lock (the lamp gets 0).
// Skipped on other platforms.
#include "platform/ambrel/TActionRegistry.h"
#include "source/mastersection/ui/TMasterSectionChannel.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionSlider.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/remote/ui/ControllableParameters.h"
#include "support/MainWindowHarness.h"
#include "support/TScriptedRemoteDevice.h"

#include <QCursor>
#include <gtest/gtest.h>

TEST(RemoteLockOnXvfb, TheLockFollowsTheCommandOverAFader)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "needs xdotool";
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_TRUE(harness.ShowMasterSection());
  QWidget* const fader =
      MasterSection::TWindow::Instance()->findChild<MasterSection::TFrame*>()->Channels()[0]->Fader();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([fader] { return TMainWindowHarness::IsSeenAt(fader); }));
  auto* const polymorph = dynamic_cast<TPolymorphControllableParameter*>(
      g_remoteControlManager.FindParameter("GlobalEditItemAtMouse"));
  ASSERT_NE(nullptr, polymorph);

  TScriptedControl* knob = nullptr;
  auto device = std::make_unique<TScriptedRemoteDevice>(QByteArrayLiteral("knob"));
  device->AddControl("Lock", {TParameterAddress("Global", "LockParamAtMouse")});
  knob = device->AddControl("Knob", {TParameterAddress("Global", "EditItemAtMouse")});
  // The knob parameters act only from a mouse-knob device.
  device->mouseKnob = true;
  auto* const listed =
      static_cast<TScriptedRemoteDevice*>(g_remoteControlManager.AddDevice(std::move(device), false));
  ASSERT_NE(nullptr, listed);
  listed->log.clear();

  QPoint const centre = fader->rect().center();
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      {{[fader, centre] { return TMainWindowHarness::MouseMoveTo(fader, centre); },
        [fader] { return QApplication::widgetAt(QCursor::pos()) == fader; }}}));
  QAction* const lock = harness.Window().GetActionRegistry().GetAction("ActLockParamAtMouse");
  ASSERT_NE(nullptr, lock);
  lock->trigger();
  EXPECT_TRUE(polymorph->IsLocked());
  EXPECT_EQ(QStringList{QStringLiteral("value Global/LockParamAtMouse[0]=1")}, listed->log);

  // A knob turn reaches the fader through an emulated wheel turn.
  int const before = static_cast<QSlider*>(fader)->value();
  TScriptedRemoteDevice::PostFromThread([knob] { TScriptedRemoteDevice::Post(knob, 1, true); });
  EXPECT_TRUE(TMainWindowHarness::WaitFor([fader, before]
                                          { return static_cast<QSlider*>(fader)->value() != before; }));
  TMainWindowHarness::Screenshot("RemoteLockOnXvfb.png");

  lock->trigger();
  EXPECT_FALSE(polymorph->IsLocked());
  EXPECT_EQ(QStringLiteral("value Global/LockParamAtMouse[0]=0"), listed->log.value(1));
  g_remoteControlManager.RemoveDevice(listed);
}
