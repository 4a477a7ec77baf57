// The framework's own remote parameters run the main window's commands of their names: a remote
// "Loop mode" button toggles the open file's loop when pressed and does nothing when released, and a
// held "Shift" switch holds the simulated Shift until it is let go.
#include "source/documents/TAudioObject.h"
#include "source/remote/RemoteControl.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/transport/Playback.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "support/MainWindowHarness.h"
#include "support/TScriptedRemoteDevice.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RemoteCommandParameters, ButtonsRunTheirCommandsAndASwitchHoldsItsState)
{
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  QTemporaryDir folder;
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"a.wav"}, 2, 30);
  ASSERT_EQ(1, files.size());
  ASSERT_NE(nullptr, harness.OpenFiles(files));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));

  // What the window starts with a display; offscreen the test starts it (it registers once).
  StartRemoteControlSupport();
  auto device = std::make_unique<TScriptedRemoteDevice>(QByteArrayLiteral("buttons"));
  TScriptedControl* const loop = device->AddControl("Loop", {TParameterAddress("Global", "LoopPlayback")});
  TScriptedControl* const shift = device->AddControl("Shift", {TParameterAddress("Global", "SimulShift")});
  auto* const listed =
      static_cast<TScriptedRemoteDevice*>(g_remoteControlManager.AddDevice(std::move(device), false));
  ASSERT_NE(nullptr, listed);
  TAudioObject* const document = g_waveSignaler.GetActiveView()->GetAudioObject();
  bool const before = GetTransportLoop(document);

  // Device values are hundredths: 100 is a press, 0 a release. A press toggles, a release does nothing.
  struct TStep
  {
    int value;
    bool loop;
  } const steps[] = {{100, !before}, {0, !before}, {100, before}};
  for (TStep const& step : steps)
  {
    int const value = step.value;
    TScriptedRemoteDevice::PostFromThread([loop, value]
                                          { TScriptedRemoteDevice::Post(loop, value, false, false); });
    g_remoteControlManager.ProcessPendingEvents();
    EXPECT_EQ(GetTransportLoop(document), step.loop) << value;
  }

  // The switch's state is the modifier's: the same state again changes nothing.
  for (int value : {100, 100})
  {
    TScriptedRemoteDevice::PostFromThread([shift, value]
                                          { TScriptedRemoteDevice::Post(shift, value, false, false); });
    g_remoteControlManager.ProcessPendingEvents();
    EXPECT_TRUE(g_remoteControlManager.IsSimulatedModifierSet(0));
  }
  TScriptedRemoteDevice::PostFromThread([shift] { TScriptedRemoteDevice::Post(shift, 0); });
  g_remoteControlManager.ProcessPendingEvents();
  EXPECT_FALSE(g_remoteControlManager.IsSimulatedModifierSet(0));
  g_remoteControlManager.RemoveDevice(listed);
}
