// Copy, cut and paste through the audio clipboard document, several copies in a row, and inserting a
// range of one document into another (what a drop does). Every change only moves segments and is one
// undo step. Main thread.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <cstdint>

class TWave;

// The application's notice that the audio clipboard changed (its signal); null: nobody listens.
extern void (*g_audioClipboardUpdated)();

void CopyToAudioClipboard(TWave& document, frame_t start, frame_t end, uint64_t channels,
                          bool fillClipboardSource);
void CopyAudio(TWave& document);
void CutAudio(TWave& document, bool withUndo);
// flags 0 paste, 2 paste over, 4 append, 8 prepend; count copies in a row, one undo step.
void PasteMultipleCopies(TWave& destination, int flags, int count);
// mode 1 copies, any other value moves; true when done.
bool InsertAudio(TWave& source, int mode, uint64_t sourceChannels, frame_t start, frame_t end,
                 TWave& destination, uint64_t destinationChannels, frame_t position, bool snap);
