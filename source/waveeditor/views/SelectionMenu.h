// The selection context menu of an audio file editor pane ("Audio Selection"): cut, copy, paste, the
// mute and delete commands, zoom to the selection, the copies into new windows and a region from the
// selection, as the actions of a registry found by name. Main thread.
#pragma once

class QWidget;
class TActionRegistry;
class TMenu;

// The menu over the registry's actions; an action the registry lacks is left out. The caller owns it.
TMenu* BuildSelectionMenu(TActionRegistry const& registry, QWidget* parent);
