// Lets the plug-in SDK's default platform object process the application's pending events.
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/tolvarine/SdkPlatform.h"

namespace
{
void ProcessEventsForPlugins()
{
  ProcessApplicationEvents("virtual bool Tolvarine::Platform2::doUpdates()", 1,
                           QEventLoop::ExcludeUserInputEvents);
}

struct TInstall
{
  TInstall() { Tolvarine::SetPlatformEventHook(&ProcessEventsForPlugins); }
} const s_install;
} // namespace
