// The status sink of every audio queue and the playback queue's running flag. Any thread.
#pragma once

#include <QString>

#include <atomic>

// Code 3 (finished) kills a queue other than the playback queue without waiting; codes 3 and 2 clear
// and set the playback-running flag, which the engine's 4 (killed: the loop has ended) clears too. 0.
int OnAudioQueueStatus(int const* queueId, int code, QString const& text);
// Whether the playback queue runs.
extern std::atomic<bool> g_playbackQueueRunning;
