#include "source/workspace/ActionSeedTables.h"

#include "source/transport/ui/RecordActions.h"

void RegisterProgramActionSeedTables()
{
  RegisterActionSeedTable(g_applicationActionSeeds);
  RegisterActionSeedTable(g_sharedActionSeeds);
  RegisterActionSeedTable(g_waveActionSeeds);
  RegisterActionSeedTable(kRecordActionSeeds);
  RegisterActionSeedTable(g_montageActionSeeds);
  RegisterActionSeedTable(g_podcastActionSeeds);
}

void RegisterProgramMenuSeedTables()
{
  RegisterMenuSeedTable(g_mainMenuSeeds);
  RegisterMenuSeedTable(g_sharedMenuSeeds);
  RegisterMenuSeedTable(g_waveMenuSeeds);
  RegisterMenuSeedTable(g_waveZoomMenuSeeds);
  RegisterMenuSeedTable(g_montageMenuSeeds);
  RegisterMenuSeedTable(g_montagePopupMenuSeeds);
}
