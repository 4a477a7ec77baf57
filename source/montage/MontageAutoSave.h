// The automatic save of the open montages. Montages are written only when the user saves them: a
// pass saves each in the automatic mode, which writes nothing. Main thread only.
#pragma once

// The preference: montages are backed up automatically while they are open (on by default).
extern bool g_montageAutoSave;

// One auto-save pass over the open montages with a file; warns once ("WarnAutoSaveError") when some
// refer to untitled audio files.
void AutoSaveMontages();
