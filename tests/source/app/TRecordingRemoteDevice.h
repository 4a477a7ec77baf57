// A remote device for tests that keeps every value the remote-control manager sends to any program
// parameter, as lines such as "value Global/CorvaneEqMode[0]=1": it has one receiving control per
// registered parameter (the program's tables are registered first). Listed for its lifetime.
#pragma once

#include "tests/support/TScriptedRemoteDevice.h"

#include <QStringList>

class TRecordingRemoteDevice
{
public:
  ~TRecordingRemoteDevice() { g_remoteControlManager.RemoveDevice(m_device); }

  TScriptedRemoteDevice* m_device = Create();
  QStringList& lines = m_device->log;

private:
  static TScriptedRemoteDevice* Create()
  {
    g_remoteControlManager.RegisterProgramParameters();
    auto device = std::make_unique<TScriptedRemoteDevice>(QByteArrayLiteral("recording"));
    for (TControllableParameter const* parameter : g_remoteControlManager.Parameters())
      device->AddControl(QString::fromLatin1(parameter->GetName()), {parameter->GetAddress()},
                         TRemoteControl::EFlagReceiver);
    TScriptedRemoteDevice* const created = device.get();
    g_remoteControlManager.AddDevice(std::move(device), false);
    return created;
  }
};
