#include "source/remote/RemoteControl.h"

#include "core/runtime/LogCategories.h"
#include "source/montage/TMontage.h"
#include "source/remote/MidiHandlers.h"
#include "source/remote/MidiPorts.h"
#include "source/remote/TRemoteControlManager.h"

#include <QLoggingCategory>

std::atomic<uint32_t> g_lastMidiInputWord{0};

void StartRemoteControlSupport()
{
  g_remoteControlManager.RegisterProgramParameters();
  TMontage::SetRemoteRefreshHook([] { g_remoteControlManager.SendNudgeTargetValues(); });
  // The configured controllers' ports are opened once the start-up probe of the MIDI service
  // answered, never holding up the first frame.
  WhenMidiProbed(
      []
      {
        for (TMidiPortSetting const& setting : g_midiPortSettings)
          if (setting.active && !setting.inputPort.isEmpty() && setting.usage == 1)
            g_remoteControlManager.AddDevice(setting, false, true, true);
        g_remoteControlManager.UpdateDevicesForActiveDocument();
      });
}

void EndRemoteControlSupport()
{
  TScopedLoggingInfo const block(LogQuitting(), "EndRemoteControlSupport");
  g_remoteControlManager.RemoveAllDevices();
}
