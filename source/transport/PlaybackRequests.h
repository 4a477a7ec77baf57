// What the audio documents ask of playback beyond starting and stopping it (Playback.h): the pre- and
// post-roll, the cursor's return after playback, the notice that a played document was edited, and
// the flush after its audio changed. Main thread.
#pragma once

#include "source/documents/base/FrameTypes.h"
#include "source/transport/Playback.h"

class TAudioObject;
class TPlaybackEngine;

// "Long-PreRoll" with Shift, "Short-PreRoll" with Alt, else "Average-PreRoll" ("Transport"), in frames
// of the rate; the time in seconds goes to seconds when given.
frame_t GetPreRollFrames(int sampleRate, double* seconds = nullptr);
// "Average-PostRoll" in frames of the rate.
frame_t GetPostRollFrames(int sampleRate, double* seconds = nullptr);
// The name the documents use for ShouldReturnToStartAfterStop.
bool IsCursorReturnToStart(TAudioObject const* document);
// The document was edited: editFlags, whether the selection changed, whether to re-plan.
void OnDocumentEdited(TPlaybackEngine* engine, TAudioObject* document, int editFlags, int selectionChanged,
                      int replan);
// The document's audio changed: a TMessFlushPlayback for it.
void FlushPlayback(TAudioObject* document);
