// The process-wide recording state, read anywhere: set by the recorder, shown by the record window.
#pragma once

#include <atomic>

// A recording runs; a recording is finishing (its file is being completed). Set by the recorder.
extern std::atomic<bool> g_recordingRuns;
extern std::atomic<bool> g_recordingFinishing;
