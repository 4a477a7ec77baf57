// Pasting a range of one audio file document into another as one undoable step. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QString>

#include <cstdint>

class TWave;

// Inserts source frames sourceStart..sourceEnd (and the markers on them, the one right after the end
// too) into the destination's channels (-1: all) at position; the destination's later markers move
// on. pasteFlags 0 inserts (the only mode so far: any other value refuses). With update the views are
// told and, with select, the pasted range is selected; with processingCheck a busy destination refuses
// (with a warning). False when nothing was pasted.
bool PasteAudio(TWave& destination, frame_t position, int64_t destinationChannels, int pasteFlags,
                TWave& source, frame_t sourceStart, frame_t sourceEnd, uint64_t sourceChannels, bool update,
                bool select, bool thirdFlag, bool processingCheck, QString const& undoName);
