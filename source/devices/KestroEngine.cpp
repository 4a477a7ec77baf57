#include "source/devices/KestroEngine.h"

#include "source/devices/TAbstractKestroEngine.h"

std::atomic<bool> g_audioConnectionChanged{false};
std::atomic<bool> g_deviceResetRequested{false};
TAbstractKestroEngine* g_kestroEngine = nullptr;

void DeleteKestroEngine()
{
  // No device engine is created yet.
}

void ReleaseAudioDeviceWhenInactive(bool)
{
  // No device is ever opened yet.
}

bool EnsureAudioDevice()
{
  // Without an engine there is no device to open.
  return false;
}
