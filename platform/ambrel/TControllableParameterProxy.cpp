#include "platform/ambrel/TControllableParameterProxy.h"

void TControllableParameterProxy::OnParameterStep(TControllableParameter*, int, double) {}

void TControllableParameterProxy::OnParameterValue(TControllableParameter*, double) {}

double TControllableParameterProxy::GetParameterValue(TControllableParameter*)
{
  return -1.0;
}
