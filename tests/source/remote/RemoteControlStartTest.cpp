#include "source/remote/RemoteControl.h"

#include "platform/ambrel/TControllableParameterRegistry.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/base/LevelUnits.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TMontage.h"
#include "source/remote/TRemoteControlManager.h"

#include <gtest/gtest.h>

#include <QPair>
#include <QString>
#include <QStringList>

namespace
{
// Keeps what reaches it: each value as "context/name[index]=value", each refresh as its context.
class TRecordingDevice : public TAbstractRemoteDevice
{
public:
  void SendValue(QByteArray const& context, QByteArray const& name, int index, double value) override
  {
    values << QStringLiteral("%1/%2[%3]=%4")
                  .arg(QString::fromLatin1(context), QString::fromLatin1(name))
                  .arg(index)
                  .arg(value);
  }
  void UpdateContext(QByteArray const& context, QList<QByteArray> const&) override
  {
    refreshed << QString::fromLatin1(context);
  }
  QStringList values;
  QStringList refreshed;
};

TMontage* s_active = nullptr;
TAudioObject* ActiveMontage()
{
  return s_active;
}

// The whole start in one process: the registration happens once per process.
TEST(StartRemoteControl, FillsTheManagersRegistryOnceAndLetsMontagesFeedTheirControlsBack)
{
  TControllableParameterRegistry const& registry = TRemoteControlManager::GetParameterRegistry();
  EXPECT_TRUE(registry.Parameters().isEmpty());

  StartRemoteControl();
  ASSERT_EQ(registry.Parameters().size(), 89);
  EXPECT_STREQ(registry.Parameters().front()->name, "TogglePlayback");
  EXPECT_STREQ(registry.Parameters().back()->name, "MoveCursorToNextClip");
  EXPECT_NE(registry.FindParameter("GlobalLoopPlayback"), nullptr);
  EXPECT_NE(registry.FindParameter("AudioMontageTrackGain", 1), nullptr);

  StartRemoteControl();
  EXPECT_EQ(registry.Parameters().size(), 89);

  // The active montage answers its contexts; a changed nudge target refreshes its controls.
  TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
  montage.GetTrack(0)->SetGain(1, static_cast<float>(DbToGain(-24.0)));
  TRecordingDevice device;
  TRemoteControlManager::AddDevice(&device);
  TActiveAudioObjectQuery const saved = SetActiveAudioObjectQuery(&ActiveMontage);
  TRemoteControlManager::SendParameterValue("AudioMontage", "TrackGain", 1);
  EXPECT_TRUE(device.values.isEmpty()) << "no active document";

  s_active = &montage;
  TRemoteControlManager::SendParameterValue("AudioMontage", "TrackGain", 1);
  TRemoteControlManager::SendParameterValue("AudioMontage", "TrackGain", 0);
  TRemoteControlManager::SendParameterValue("Wave", "TrackGain", 1);
  TRemoteControlManager::SendParameterValue("AudioMontage", "ScrollTracks", 0);
  EXPECT_EQ(device.values, (QStringList{"AudioMontage/TrackGain[1]=0.25", "AudioMontage/TrackGain[0]=0.5"}));
  EXPECT_NEAR(TRemoteControlManager::GetParameterValue("Wave|AudioMontage", "TrackGain", 1), 0.25, 1e-6);

  montage.SetNudgeTarget(7, true);
  EXPECT_EQ(device.refreshed, QStringList{"AudioMontage"});

  s_active = nullptr;
  SetActiveAudioObjectQuery(saved);
  TRemoteControlManager::RemoveDevice(&device);
  TMontage::SetRemoteRefreshHook(nullptr);
}
} // namespace
