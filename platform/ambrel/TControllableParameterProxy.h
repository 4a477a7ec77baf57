// TControllableParameterProxy: the target of the remote-control commands that have no value of their
// own (zoom, scroll, select a track): the remote-control manager hands each one on by the parameter's
// name. Main thread only.
#pragma once

#include <QByteArray>

class TControllableParameterProxy
{
public:
  virtual ~TControllableParameterProxy() = default;

  // A change of the parameter: changeKind 0 fine, 1 normal, 2 coarse steps; amount signed steps.
  virtual void OnRemoteValueChange(QByteArray const& name, int changeKind, double amount);
  virtual void OnRemoteTrigger(QByteArray const& name);
  // The value to send back to the devices; negative for none.
  virtual double GetRemoteValue(QByteArray const& name) const;
};
