#include "platform/ambrel/FrameworkBusy.h"

namespace
{
int s_busyCount = 0;
} // namespace

int GetFrameworkBusyCount()
{
  return s_busyCount;
}

TScopedFrameworkBusy::TScopedFrameworkBusy()
{
  ++s_busyCount;
}

TScopedFrameworkBusy::~TScopedFrameworkBusy()
{
  --s_busyCount;
}
