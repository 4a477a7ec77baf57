// The start-up plug-in scan. Main thread. Starts the audio engine and registers the built-in
// elements; plug-in discovery is not here yet: the scan finds nothing.
#pragma once

void InitPlugIns();
