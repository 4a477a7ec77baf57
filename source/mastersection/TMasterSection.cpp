#include "source/mastersection/TMasterSection.h"

#include "source/PlugIns/PluginScan.h"

TMasterSection* g_masterSection = nullptr;

TMasterSection::TMasterSection() = default;

TMasterSection::~TMasterSection()
{
  if (g_masterSection == this)
    g_masterSection = nullptr;
}

void TMasterSection::Reset()
{
  // No slot, queue or panel exists yet.
}

void CreateMasterSection()
{
  if (g_masterSection)
    return;
  g_masterSection = new TMasterSection();
  InitPlugIns();
}

void ReleaseMasterSection()
{
  TMasterSection* section = g_masterSection;
  if (!section)
    return;
  section->Reset();
  g_masterSection = nullptr;
  delete section;
}

bool IsMasterSectionBypassed()
{
  return false;
}

void ToggleMasterSectionBypass()
{
  // No panel, no bypass button to toggle.
}
