#include "source/PlugIns/PluginScan.h"

void InitPlugIns()
{
  // No plug-in folder is scanned yet.
}
