// Automatic backups of the open montages. Montage files cannot be written yet, so a pass saves
// nothing. Main thread only.
#pragma once

// The preference: montages are backed up automatically while they are open (on by default).
extern bool g_montageAutoSave;

// One auto-save pass: for every open montage, saves an automatic backup when one is due; warns when
// montages refer to untitled audio files.
void AutoSaveMontages();
