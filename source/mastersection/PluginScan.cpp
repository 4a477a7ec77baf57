#include "source/mastersection/PluginScan.h"

#include "core/runtime/PlatformServices.h"
#include "core/runtime/Trace.h"
#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/AudioEngine/TPostReaderPlugin.h"
#include "source/AudioEngine/TPrePlaybackPlugin.h"
#include "source/AudioEngine/TVarneloLimiter.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/TResamplerPlugin.h"
#include "source/render/RenderWriters.h"
#include "source/transport/TPlaybackInputPlugin.h"
#include "source/transport/TPlaybackOutputPlugin.h"
#include "source/vst/VstModules.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

void InitPlugIns()
{
  if (!g_audioEngine)
    return;
  g_audioEngine->Start();
  // No plug-in folder is scanned yet: only the built-ins that exist are registered.
  QString const vendor = QStringLiteral("Tolvarine");
  QString const mastering = QCoreApplication::translate("Plugins", "Mastering");
  QString const builtIn = QCoreApplication::translate("Plugins", "Master Section built-in");
  g_audioEngine->RegisterBuiltInPlugins(
      DitherPluginRef(), vendor, mastering, &CreateDitherElement,
      [](TRefOpcodes* block, TPluginRef const&) { return CreateDitherEditor(block); }, &CreateDitherOpcodes,
      builtIn);
  g_audioEngine->RegisterBuiltInPlugins(PlaybackInputPluginRef(), vendor, QString(),
                                        &CreatePlaybackInputPlugin, nullptr, nullptr, QString());
  g_audioEngine->RegisterBuiltInPlugins(PlaybackOutputPluginRef(), vendor, QString(),
                                        &CreatePlaybackOutputPlugin, nullptr, nullptr, QString());
  g_audioEngine->RegisterBuiltInPlugins(PostReaderPluginRef(), vendor, QString(), &CreatePostReaderElement,
                                        nullptr, nullptr, QString());
  g_audioEngine->RegisterBuiltInPlugins(PrePlaybackPluginRef(), vendor, QString(), &CreatePrePlaybackElement,
                                        nullptr, nullptr, QString());
  g_audioEngine->RegisterBuiltInPlugins(
      LevelerPluginRef(), vendor, mastering, &CreateLevelerElement,
      [](TRefOpcodes* block, TPluginRef const&) { return CreateLevelerEditor(block); }, &CreateLevelerOpcodes,
      QString());
  g_audioEngine->RegisterBuiltInPlugins(
      LimiterPluginRef(), vendor, mastering, &CreateLimiterElement,
      [](TRefOpcodes* block, TPluginRef const&) { return CreateLimiterEditor(block); }, &CreateLimiterOpcodes,
      QString());
  g_audioEngine->RegisterBuiltInPlugins(
      ResamplerPluginRef(), vendor, mastering, &CreateResamplerPlugin,
      [](TRefOpcodes*, TPluginRef const&) { return CreateResamplerUi(nullptr); }, &CreateResamplerOpcodes,
      QString());
  RegisterRenderElements();
}

void ReleasePluginsAtQuit()
{
  ReleasePluginsAtQuit([] { return int64_t(GetMacMilliseconds()); });
}

void ReleasePluginsAtQuit(std::function<int64_t()> const& clock)
{
  IPluginFramework& framework = GetPluginFramework();
  if (g_masterSection)
    g_masterSection->Reset();
  for (int step = 0; step < 99 && g_playbackQueueRunning.load(); ++step)
    framework.WaitWhileProcessingApplicationEvents(20);
  if (g_audioEngine)
  {
    g_audioEngine->KillAllQueues();
    // A Master Section the engine still holds has a playback queue that did not end: its messages
    // would reach elements that queue may be deleting, so then the wait only sleeps.
    bool const sectionHeld = g_audioEngine->GetPlaybackQueueOwner() != nullptr;
    int64_t const begin = clock();
    int running = g_audioEngine->DeleteEndedKilledQueues();
    while (running > 0 && clock() - begin < kQuitQueueWaitMs)
    {
      if (sectionHeld)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      else
        framework.WaitWhileProcessingApplicationEvents(10);
      running = g_audioEngine->DeleteEndedKilledQueues();
    }
    if (running > 0)
      TraceFormatted(EMsgError,
                     "Warning: ReleasePluginsAtQuit: %d audio queue(s) did not end within %d ms: abandoned",
                     g_audioEngine->AbandonKilledQueues(), kQuitQueueWaitMs);
  }
  CleanupVstDlls();
}
