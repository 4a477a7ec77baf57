#include "source/devices/StreamingServices.h"

std::atomic<uint64_t> g_playbackProblemTime{0};
std::atomic<bool> g_recorderRunning{false};
std::atomic<bool> g_recorderMonitoringOnly{false};

namespace
{
// Constant-initialized, so the playback may fill it from any static initializer.
TStreamingServices s_services;
} // namespace

void SetStreamingServices(TStreamingServices const& services)
{
  s_services = services;
}

void StartPlaybackThreads()
{
  if (s_services.startPlaybackThreads)
    s_services.startPlaybackThreads();
}

void RaiseStreamingProblem(int kind)
{
  if (s_services.raiseStreamingProblem)
    s_services.raiseStreamingProblem(kind);
}

bool IsStreamingPlaybackActive()
{
  return s_services.isPlaybackActive && s_services.isPlaybackActive();
}

void StopStreamingPlayback()
{
  if (s_services.stopPlayback)
    s_services.stopPlayback();
}
