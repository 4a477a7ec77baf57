// TRemoteControlManager: the registry of remotely controllable parameters and of the remote devices.
// No remote device exists yet, so no feedback is ever sent. Main thread only.
#pragma once

class TRemoteControlManager
{
public:
  // Sends the feedback values of the context "Global" to every remote device.
  static void UpdateGlobalContext();
};
