/*
 * Starts remote control support against the global manager, follows one montage's values out to a
 * scripted device and shuts the support down again. Registration comes first, then a device whose
 * controls are bound to parameter addresses, then a query that names the active montage. From
 * there values leave through explicit sends or a change in the montage, and the device's log is
 * what gets compared. The manager and the queries are process-wide, so the test clears or restores
 * them at its end.
 */
#include "source/remote/RemoteControl.h"

#include "platform/ambrel/TControllableParameterProxy.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/base/LevelUnits.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TMontage.h"
#include "source/remote/TRemoteControlManager.h"
#include "tests/support/TScriptedRemoteDevice.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace
{
TMontage* s_active = nullptr;
TAudioObject* ActiveMontage()
{
  return s_active;
}

TControllableParameterProxy s_mainWindow;
TControllableParameterProxy* MainWindow(QByteArray* name)
{
  *name = "MainWorkspace";
  return &s_mainWindow;
}

// The whole start in one process: the registration happens once per process.
TEST(StartRemoteControlSupport, FillsTheRegistryOnceAndLetsTheActiveMontageFeedItsControlsBack)
{
  TControllableParameterRegistry const& registry = g_remoteControlManager;
  StartRemoteControlSupport();
  ASSERT_EQ(registry.Parameters().size(), 89);
  EXPECT_STREQ(registry.Parameters().front()->GetSeed().name, "TogglePlayback");
  EXPECT_STREQ(registry.Parameters().back()->GetSeed().name, "EQ4_Q");
  EXPECT_NE(registry.FindParameter("GlobalLoopPlayback"), nullptr);
  EXPECT_NE(registry.FindParameter("AudioMontageTrackGain", 1), nullptr);

  StartRemoteControlSupport();
  EXPECT_EQ(registry.Parameters().size(), 89);

  TRemoteControlManager::SetMainWindowQuery(&MainWindow);
  TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
  montage.GetTrack(0)->SetGain(1, static_cast<float>(DbToGain(-24.0)));
  auto owned = std::make_unique<TScriptedRemoteDevice>("start");
  TScriptedRemoteDevice* const device = owned.get();
  device->AddControl("Gain0", {TParameterAddress("AudioMontage", "TrackGain", 0)});
  device->AddControl("Gain1", {TParameterAddress("AudioMontage", "TrackGain", 1)});
  device->AddControl("FadeIn", {TParameterAddress("AudioMontage", "MonEditFadeIn")});
  ASSERT_EQ(g_remoteControlManager.AddDevice(std::move(owned), false), device);
  TActiveAudioObjectQuery const saved = SetActiveAudioObjectQuery(&ActiveMontage);
  // The log is not cleared after AddDevice, so finding it empty also shows that adding the device
  // sent nothing.
  g_remoteControlManager.SendParameterValue("AudioMontage", "TrackGain", 1);
  EXPECT_TRUE(device->log.isEmpty()) << "no active document";

  s_active = &montage;
  // Index 1 was set to -24 dB and reads 0.25; index 0 keeps its initial gain and reads 0.5. The
  // Wave and ScrollTracks sends add no line, as the device has no control bound to those
  // addresses.
  g_remoteControlManager.SendParameterValue("AudioMontage", "TrackGain", 1);
  g_remoteControlManager.SendParameterValue("AudioMontage", "TrackGain", 0);
  g_remoteControlManager.SendParameterValue("Wave", "TrackGain", 1);
  g_remoteControlManager.SendParameterValue("AudioMontage", "ScrollTracks", 0);
  EXPECT_EQ(device->log,
            (QStringList{"value AudioMontage/TrackGain[1]=0.25", "value AudioMontage/TrackGain[0]=0.5"}));
  EXPECT_NEAR(g_remoteControlManager.GetParameterValue("AudioMontage", "TrackGain", 1), 0.25, 1e-6);

  // A chosen nudge target sends the three target lamps.
  device->log.clear();
  montage.SetNudgeTarget(7, true);
  EXPECT_EQ(device->log, QStringList{"value AudioMontage/MonEditFadeIn[0]=0"});

  EndRemoteControlSupport();
  // Ending drops the devices and their bindings, while the parameters stay registered and can
  // still be found.
  EXPECT_TRUE(g_remoteControlManager.Devices().isEmpty());
  EXPECT_EQ(g_remoteControlManager.FindParameter("AudioMontageTrackGain", 1)->GetBoundControls().size(), 0);

  // The montage is a local, so the pointer to it must not outlive this test.
  s_active = nullptr;
  SetActiveAudioObjectQuery(saved);
  TRemoteControlManager::SetMainWindowQuery(nullptr);
  TMontage::SetRemoteRefreshHook(nullptr);
}
} // namespace
