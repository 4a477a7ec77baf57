// What the start-up log says about the screens.
#pragma once

// Logs each screen (name, geometry, available geometry, pixel ratio, logical dots per inch) at info
// level in "Log.SystemInfo"; main thread.
void DumpScreenSpecs();
