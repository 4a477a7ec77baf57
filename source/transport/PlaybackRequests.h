// What the audio documents ask of playback beyond starting and stopping it (Playback.h): the pre- and
// post-roll, moving the running playback, the cursor's return after playback, the notice that a
// played document's play range changed, and the flush after its audio changed. Main thread.
// Playback does not run yet: nothing moves and nothing is re-synchronised.
#pragma once

#include "source/documents/FrameTypes.h"

class TAudioObject;
class TPlaybackEngine;

// "Long-PreRoll" (10000 ms) with Shift, "Short-PreRoll" (1000 ms) with Alt, else "Average-PreRoll"
// (3000 ms), in frames of the rate; the time in seconds goes to seconds when given.
frame_t GetPreRollFrames(int sampleRate, double* seconds = nullptr);
// The post-roll time (3000 ms) in frames of the rate.
frame_t GetPostRollFrames(int sampleRate, double* seconds = nullptr);
// Moves the running playback; false when nothing plays.
bool MovePlaybackTo(frame_t frame);
// Whether the transport sends the cursor back to where playback started.
bool IsCursorReturnToStart(TAudioObject const* document);
// The document's play range or selection changed; acts only on the document being played.
void OnDocumentEdited(TPlaybackEngine* engine, TAudioObject* document, int a, int b, int c);
// The document's audio changed: its media interface sends event 0.
void FlushPlayback(TAudioObject* document);
