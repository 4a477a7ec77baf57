#include "source/mastersection/PluginScan.h"

#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/AudioEngine/TPostReaderPlugin.h"
#include "source/AudioEngine/TPrePlaybackPlugin.h"
#include "source/AudioEngine/TVarneloLimiter.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/TResamplerPlugin.h"
#include "source/render/RenderWriters.h"
#include "source/transport/TPlaybackInputPlugin.h"
#include "source/transport/TPlaybackOutputPlugin.h"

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

void ExitPlugIns()
{
  if (g_masterSection)
    g_masterSection->Reset();
  for (int step = 0; step < 99 && g_playbackQueueRunning.load(); ++step)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (g_audioEngine)
    g_audioEngine->KillAllQueues();
}
