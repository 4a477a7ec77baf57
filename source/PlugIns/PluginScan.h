// The start-up plug-in scan. Main thread. Plug-in discovery is not here yet: the scan finds nothing.
#pragma once

void InitPlugIns();
