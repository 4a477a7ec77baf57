// Starting and stopping playback through the "Playback Commands" thread, called from the main thread.
// Playback does not exist yet and the thread is never started: nothing plays, so stopping has
// nothing to do.
#pragma once

// Stops playback, waiting at most 7000 ms for the command thread.
void StopPlayback();
// True while playback runs.
bool IsPlaybackActive();
// Ends the "Playback Commands" thread at quit.
void EndPlaybackCommandThread();
