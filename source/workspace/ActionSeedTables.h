// The program's action seed tables and menu tables, constant data registered once by the application
// (the action tables in its constructor, the menu tables in PostCtorInit when there is a user
// interface). The record window's table is kRecordActionSeeds (transport/ui/RecordActions.h).
#pragma once

#include "platform/ambrel/ActionSeeds.h"

extern TActionSeed const g_applicationActionSeeds[];
extern TActionSeed const g_sharedActionSeeds[];
extern TActionSeed const g_waveActionSeeds[];
extern TActionSeed const g_montageActionSeeds[];
extern TActionSeed const g_podcastActionSeeds[];

extern TMenuSeed const g_mainMenuSeeds[];
extern TMenuSeed const g_sharedMenuSeeds[];
extern TMenuSeed const g_waveMenuSeeds[];
extern TMenuSeed const g_waveZoomMenuSeeds[];
extern TMenuSeed const g_montageMenuSeeds[];
extern TMenuSeed const g_montagePopupMenuSeeds[];

// In registration order; the record window's table fourth.
void RegisterProgramActionSeedTables();
void RegisterProgramMenuSeedTables();
