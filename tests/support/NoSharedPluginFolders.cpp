// Linked into every test program that carries the plug-in scan: a scan in a test searches none of
// the machine's shared plug-in folders unless the test turns them on, so that what a test finds does
// not depend on the plug-ins installed (and probing them all does not cost each test its minute).
#include "source/PlugIns/PluginUserSettings.h"

namespace
{
struct TNoSharedPluginFolders
{
  TNoSharedPluginFolders() { g_useSharedVstFolder = false; }
} const s_noSharedPluginFolders;
} // namespace
