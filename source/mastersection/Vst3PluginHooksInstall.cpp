// A hosted VST3 plug-in hands its parameter changes to the processor itself only while nothing
// plays (else the audio thread does): the plug-in asks the transport through its hooks, which the
// Master Section fills once, before main, as it stands above both.
#include "source/transport/Playback.h"
#include "source/vst/TVst3Plugin.h"

namespace
{
bool InstallVst3PluginHooks()
{
  TVst3PluginHooks hooks = GetVst3PluginHooks();
  hooks.isPlaybackActive = [] { return IsPlaybackActive(); };
  SetVst3PluginHooks(hooks);
  return true;
}

bool const s_vst3PluginHooksInstalled = InstallVst3PluginHooks();
} // namespace
