#include "source/transport/RecordingState.h"

std::atomic<bool> g_recordingRuns{false};
std::atomic<bool> g_recordingFinishing{false};
