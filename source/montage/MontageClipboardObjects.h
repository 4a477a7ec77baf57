// The montage clipboard's objects: a hidden copy of the clips last copied or cut, with its markers,
// and its companion copy; the track index kept with them is g_montageClipboardTrackIndex. The
// montage clipboard of the documents clears them through the hook set with the first copy. Main
// thread only; the clipboard owns both copies.
#pragma once

class TMontage;

// The application's notice that clips were copied to the montage clipboard (its signal); null:
// nobody listens.
extern void (*g_montageClipboardEvent)();

// Takes both copies (the old ones go first) and the track index.
void SetMontageClipboard(TMontage* clipboard, TMontage* companion, int trackIndex);
// A montage paste has something to take: a clipboard copy, the audio clipboard's range, else audio
// on the system clipboard.
bool IsMontagePastePossible();
