#include "source/remote/RemoteControl.h"

#include "core/runtime/LogCategories.h"

#include <QLoggingCategory>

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
