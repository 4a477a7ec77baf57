#include "source/remote/TRemoteControlManager.h"

void TRemoteControlManager::UpdateGlobalContext()
{
  // No remote device to send feedback to yet.
}
