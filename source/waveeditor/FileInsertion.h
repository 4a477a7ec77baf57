// Inserting the whole of an opened audio file document into another document at its start, its end or
// its cursor, with the file's markers, as one undo step "Insert Audio File": what the pane's insert
// commands and the ribbon's insert menus do once a source is chosen. Main thread.
#pragma once

#include "source/documents/base/FrameTypes.h"

class TWave;

// where: 0 start, 1 end, 2 cursor. A different sample rate is asked about first. The insertion reads
// the source's audio file and markers through a temporary document; a TException is shown to the user
// and leaves the destination as its undo step left it. With closeSource (the source was opened for
// this) the source is closed on every way out. The position inserted at, or -1 when nothing was.
frame_t InsertOpenedAudioFile(TWave& destination, TWave* source, bool closeSource, int where);
