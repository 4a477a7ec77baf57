// The audio clipboard: a document that holds the last copied audio range, or none. Main thread only.
#pragma once

class TWave;

extern TWave* g_audioClipboard;

// Deletes the clipboard document when there is one and sets the clipboard to none.
void FreeAudioClipboard();
