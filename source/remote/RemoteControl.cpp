#include "source/remote/RemoteControl.h"

#include "core/runtime/LogCategories.h"

#include <QLoggingCategory>

std::atomic<uint32_t> g_lastMidiInputWord{0};
std::atomic<bool> g_corvaneEqUpdatePending{false};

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
