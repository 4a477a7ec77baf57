#include "source/remote/RemoteControl.h"

#include "core/runtime/LogCategories.h"
#include "source/montage/MontageRemoteParameters.h"
#include "source/montage/TMontage.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/transport/TransportRemoteParameters.h"

#include <QLoggingCategory>

std::atomic<uint32_t> g_lastMidiInputWord{0};
std::atomic<bool> g_corvaneEqUpdatePending{false};

void StartRemoteControl()
{
  RegisterTransportParameters(TRemoteControlManager::GetParameterRegistry());
  RegisterMontageParameters(TRemoteControlManager::GetParameterRegistry());
  TMontage::SetRemoteRefreshHook(
      [] { TRemoteControlManager::UpdateDevices(QByteArrayLiteral("AudioMontage"), {}); });
  // No remote device is set up yet; the devices of the settings would be opened here.
  TRemoteControlManager::UpdateActiveDocumentContext();
}

void EndRemoteControlSupport()
{
  TScopedLoggingInfo const block(LogQuitting(), "EndRemoteControlSupport");
  // No remote device is set up yet.
}

void EndMidi()
{
  if (g_diagWhenQuitting)
    qCInfo(LogQuitting()) << "EndMidi";
  // No MIDI client is created yet.
}
