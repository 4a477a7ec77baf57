#include "source/devices/KestroEngine.h"

std::atomic<bool> g_audioConnectionChanged{false};
std::atomic<bool> g_deviceResetRequested{false};

void DeleteKestroEngine()
{
  // No device engine is created yet.
}

void ReleaseAudioDeviceWhenInactive(bool)
{
  // No device is ever opened yet.
}
