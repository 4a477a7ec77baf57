// The montage clipboard: copied clips and tracks, and the index of the track they came from. Main
// thread only. Nothing is copied into it yet.
#pragma once

extern int g_montageClipboardTrackIndex;

// Deletes the clipboard objects and sets the track index to -1.
void ClearMontageClipboard();
