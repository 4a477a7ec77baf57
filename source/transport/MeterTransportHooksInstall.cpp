// The meters ask the playback engine and the recording flags through their transport hooks; the
// transport fills them once, before main, so that every meter manager finds them.
#include "source/devices/StreamingServices.h"
#include "source/meters/TAudioMeterManager.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackOutputStream.h"

namespace
{
bool InstallMeterTransportHooks()
{
  TMeterTransportHooks& hooks = MeterTransportHooks();
  hooks.isPlaybackActive = [] { return IsPlaybackActive(); };
  hooks.isRecording = [] { return g_recorderRunning.load(); };
  hooks.playbackPosition = [] { return int64_t(GetPlaybackPosition()); };
  hooks.streamingBufferFrames = [] { return GetStreamingBufferFrames(); };
  return true;
}

bool const s_meterTransportHooksInstalled = InstallMeterTransportHooks();
} // namespace
