// What other parts of the program ask of the audio file editor without knowing its windows: the
// edit mode of a document's view, the main pane of a document's first window and its time origin.
// Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

class TWave;
class TWaveControl;

// Left and right channels are edited as they are: always 0.
int GetMidSideMode(TWave const* document);
int GetActiveMidSideMode();
// The main pane of the document's first view when that is an audio file editor window, else null.
TWaveControl* GetMainWaveControl(TWave const* document);
// The origin offset of that pane's time ruler; 0 without one.
frame_t GetWaveTimeOrigin(TWave const* document);
