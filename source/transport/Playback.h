// Starting and stopping playback through the "Playback Commands" thread, called from the main thread.
// Playback does not exist yet and the thread is never started: nothing starts playing, so stopping
// only ends a playing state that the playback engine holds.
#pragma once

#include "source/documents/FrameTypes.h"

#include <QString>

#include <atomic>

class TAudioObject;

// Stops playback, waiting at most 7000 ms for the command thread.
void StopPlayback();
// True while playback runs.
bool IsPlaybackActive();
// Ends the "Playback Commands" thread at quit.
void EndPlaybackCommandThread();

// The current playback position of the played document, -1 when nothing plays; never blocks. The
// second value (preset to -1) comes with it.
frame_t GetPlaybackPosition(frame_t* secondValue = nullptr);

// The playback error text of a code, translated; code 2: the audio connections are not valid.
QString GetPlaybackErrorText(int code);

// Whether the transport loops for a document shown in a view. There is no transport bar yet: false.
bool GetTransportLoop(TAudioObject const* document);

// Set by the playback output when the device's block size no longer fits the playback buffers: stop
// all streaming (block-size type 1), or restart playback (types 0 and 2). Read and cleared by the
// application's regular tasks.
extern std::atomic<bool> g_stopAllStreaming;
extern std::atomic<bool> g_restartPlayback;
