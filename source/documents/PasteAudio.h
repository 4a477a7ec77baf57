// Pasting a range of one audio file document into another as one undoable step. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QString>

#include <cstdint>

class TWave;

// Flags of PasteAudio.
constexpr int kPasteReplaceSelection = 0x01;
constexpr int kPasteOverwrite = 0x02;
constexpr int kPasteAppend = 0x04;
constexpr int kPastePrepend = 0x08;
constexpr int kPasteTemporaryMarker = 0x10;
constexpr int kPasteKeepMarkers = 0x20;
constexpr int kPasteNoSourceMarkers = 0x40;

// Inserts (or with kPasteOverwrite writes over) source frames sourceStart..sourceEnd of the source's
// masked channels into the destination's channels (-1: all) at position; a mono source feeds every
// destination channel, and every destination channel after the first takes the source's right. Unless
// markers are left alone, the destination's later markers move on and the source's markers of the
// range (the one right after the end too) come along. With update the views are told and, with
// select, the pasted range is selected; withUndo records the step; with processingCheck a busy
// destination refuses (with a warning). False when nothing was pasted; an exception puts the
// destination back and goes on.
bool PasteAudio(TWave& destination, frame_t position, int64_t destinationChannels, int pasteFlags,
                TWave& source, frame_t sourceStart, frame_t sourceEnd, uint64_t sourceChannels, bool update,
                bool select, bool withUndo, bool processingCheck, QString const& undoName);
