// The application's side of the plug-in code's framework seam (IPluginFramework): installed by the
// application object's constructor and removed by its destructor. Main thread.
#pragma once

void InstallPluginFramework();
void RemovePluginFramework();
