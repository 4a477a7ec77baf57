#include "platform/ambrel/TControllableParameterProxy.h"

void TControllableParameterProxy::OnRemoteValueChange(QByteArray const&, int, double) {}

void TControllableParameterProxy::OnRemoteTrigger(QByteArray const&) {}

double TControllableParameterProxy::GetRemoteValue(QByteArray const&) const
{
  return -1.0;
}
