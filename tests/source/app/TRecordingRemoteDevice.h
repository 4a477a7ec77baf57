// A remote device for tests: it keeps what the remote-control manager sends it, as lines such as
// "value Global/CorvaneEqMode[0]=1" and "update CorvaneEqContext: EQ1_ON,EQ2_ON". Registered with the
// manager for its lifetime.
#pragma once

#include "source/remote/TRemoteControlManager.h"

#include <QStringList>

class TRecordingRemoteDevice : public TAbstractRemoteDevice
{
public:
  TRecordingRemoteDevice() { TRemoteControlManager::AddDevice(this); }
  ~TRecordingRemoteDevice() override { TRemoteControlManager::RemoveDevice(this); }

  void SendValue(QByteArray const& context, QByteArray const& name, int index, double value) override
  {
    lines << QStringLiteral("value %1/%2[%3]=%4")
                 .arg(QString::fromLatin1(context), QString::fromLatin1(name))
                 .arg(index)
                 .arg(value);
  }
  void UpdateContext(QByteArray const& context, QList<QByteArray> const& names) override
  {
    lines << QStringLiteral("update %1: %2")
                 .arg(QString::fromLatin1(context), QString::fromLatin1(names.join(',')));
  }

  QStringList lines;
};
