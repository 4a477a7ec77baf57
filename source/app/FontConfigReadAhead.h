// Reads the system's font configuration on a thread of its own while the start goes on, so that the
// first text the main window lays out finds it loaded instead of reading it on the main thread. The
// configuration is fontconfig's own, for the whole process: the same whoever reads it first.
#pragma once

// Starts the reading once; later calls change nothing. Main thread.
void StartReadingFontConfiguration();
// Waits for a reading started (at once when it is done or none runs), before the first text: what
// the main thread then reads of the configuration comes after the reading, never beside it.
void FinishReadingFontConfiguration();
