#include "platform/ambrel/FrameworkPreferences.h"

namespace Midi
{
TMidiNoteDisplay s_midiNoteDisplay;
} // namespace Midi

int g_behaviorAfterClosingTab = EActivatePreviousTab;
int g_toolWindowTransparency = 20;
int g_maxHistoryMenu = 10;
bool g_useAltFileBrowser = false;
TFileName g_altFileBrowser;
QString g_altFileBrowserCmdLine = QStringLiteral("%1");
QString g_altFileBrowserTitle;
