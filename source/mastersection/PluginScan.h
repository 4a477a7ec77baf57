// The start-up plug-in scan. Main thread. Starts the audio engine and registers the built-in
// elements; plug-in discovery is not here yet: the scan finds nothing.
#pragma once

#include <cstdint>
#include <functional>

void InitPlugIns();
// Once at quit, before the modules are released: resets the Master Section, waits while its playback
// queue runs (99 steps of 20 ms at most), has the audio engine kill every queue and waits for their
// threads at most kQuitQueueWaitMs, the main thread's messages flowing meanwhile (a queue may wait
// for one); a queue still running then is abandoned with a log line. Last, unloads the modules.
void ReleasePluginsAtQuit();
// The same on the caller's monotonic clock (milliseconds): tests drive it.
void ReleasePluginsAtQuit(std::function<int64_t()> const& clock);

constexpr int kQuitQueueWaitMs = 3000;
