// The montage clipboard: copied clips and tracks, and the index of the track they came from. Main
// thread only. The montage keeps the copies; the documents only clear them.
#pragma once

extern int g_montageClipboardTrackIndex;

// Deletes the clipboard objects (through the hook) and sets the track index to -1.
void ClearMontageClipboard();
// What deletes the clipboard objects; the montage sets it when it first fills the clipboard.
void SetMontageClipboardClearHook(void (*hook)());
