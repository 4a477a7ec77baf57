#include "source/transport/StreamingServices.h"

#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"

std::atomic<uint64_t>& g_playbackProblemTime = g_playbackProblemTimeStamp;
std::atomic<bool> g_recorderRunning{false};
std::atomic<bool> g_recorderMonitoringOnly{false};

void StartPlaybackThreads()
{
  // The playback engine runs without threads of its own so far.
}

void RaiseStreamingProblem(int kind)
{
  if (kind == 0 || kind == 2)
    g_restartPlayback.store(true);
  else if (kind == 1)
    g_stopAllStreaming.store(true);
}
