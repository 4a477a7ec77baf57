// The framework's preference values that the application's general preferences load and save: how
// MIDI notes are shown, the tab activated after closing one, the tool windows' transparency and the
// alternative external file browser. Main thread only.
#pragma once

#include "core/files/TFileName.h"
#include "core/text/TMidiNoteDisplay.h"

#include <QString>

namespace Midi
{
extern TMidiNoteDisplay s_midiNoteDisplay;
} // namespace Midi

// Which tab becomes active when the active one closes.
enum EAfterClosingTab : int
{
  EActivatePreviousTab = 0,
  EActivateLeftTab = 1,
  EActivateRightTab = 2
};
extern int g_behaviorAfterClosingTab;
// The transparency of tool windows that have it switched on (0 opaque, 100 the most).
extern int g_toolWindowTransparency;
// The most files the recent-file menus list (4 to 40).
extern int g_maxHistoryMenu;
// Files and folders are shown in this program instead of the system's file browser ...
extern bool g_useAltFileBrowser;
extern TFileName g_altFileBrowser;
// ... with this command line, "%1" standing for the file or folder ...
extern QString g_altFileBrowserCmdLine;
// ... and this title: the program's file title without extension (derived, never stored).
extern QString g_altFileBrowserTitle;
