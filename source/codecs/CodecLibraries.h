// The encoder and decoder libraries that the codec modules load at run time. None is loaded yet, so
// ending them has nothing to do. Main thread.
#pragma once

// Ends and unloads the FLAC library.
void EndFlacLibrary();
