// The montage chains' host callback answers the output latency from the playback stream, which
// plug-in hosting cannot reach; the montage, above both, installs the reader before main.
#include "source/transport/TPlaybackOutputStream.h"
#include "source/vst/Vst2HostAnswers.h"

namespace
{
bool InstallMontageVstHooks()
{
  SetOutputLatencyHook([] { return GetStreamingBufferFrames(); });
  return true;
}

bool const s_montageVstHooksInstalled = InstallMontageVstHooks();
} // namespace
