#include "source/devices/StreamingServices.h"

#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"

std::atomic<uint64_t>& g_playbackProblemTime = g_playbackProblemTimeStamp;
std::atomic<bool> g_recorderRunning{false};
std::atomic<bool> g_recorderMonitoringOnly{false};

void RaiseStreamingProblem(int kind)
{
  ReportBufferSizeMismatch(kind);
}
