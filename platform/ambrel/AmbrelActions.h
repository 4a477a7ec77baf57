// The framework's own actions: their seed table (registered before the program's), and
// CreateAmbrelActions, which makes them in a registry and gives the working ones their handlers:
// saving waits for the application (ActSave is answered by its slot), undo and redo (and their "2"
// twins) step the active document's undo history, ActExitApp quits, ActAbout and ActWhatsThis help,
// ActCloseWindow and ActCloseWindow2 close the active view, ActViewFullScreen toggles the window's
// full screen. The others wait for their owners. Main thread only.
#pragma once

struct TActionSeed;
class TActionRegistry;

extern TActionSeed const g_ambrelActionSeeds[];
// The names CreateAmbrelActions makes, null-terminated.
extern char const* const g_ambrelActionNames[];

void CreateAmbrelActions(TActionRegistry& registry);
