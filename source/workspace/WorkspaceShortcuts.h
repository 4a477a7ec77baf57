// The main window's numeric shortcuts: nine families of a letter followed by a number (file tab 3,
// marker 12, ribbon tab 2 ...), the functions they call, and the insert-marker menu. Main thread
// only; every function does nothing when its target does not exist.
#pragma once

class QWidget;
class TMainWorkspace;

struct TNumShortcutFamily
{
  char const* actionName;
  int count;
  int key; // a Qt::Key letter
};

// The nine families in their order.
extern TNumShortcutFamily const g_numShortcutFamilies[9];
// The family of the action name, else null.
TNumShortcutFamily const* FindNumShortcutFamily(char const* name);

// Installs the shortcuts of the families that have a function on the main window.
void SetupWorkspaceNumericShortcuts(TMainWorkspace& window);

// The functions, called with the 0-based number of the shortcut.
void JumpToMarker(int index, bool regionStartsOnly);
void MoveCursorToSelectionEdge(TMainWorkspace& window, int index);
void ActivatePluginTab(int index);
void SelectMontageTrack(int index);
