/*
 * Implements the queue element that lends its dry ring to the playback reader and carries a few
 * stored settings. Starting the queue publishes the ring through g_playbackInput, and stopping it
 * or destroying the element takes the ring back. Process itself never touches the ring; it only
 * forwards the block. The settings travel separately: s_smartBypassSetting names the load and save
 * functions, the constructor copies the shared values into the element, and the destructor copies
 * them back.
 */
#include "source/AudioEngine/TPrePlaybackPlugin.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/AudioEngine/TAudioQueue.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TPostReaderPlugin.h"

std::atomic<TPlaybackInputTaps*> g_playbackInput{nullptr};

namespace
{
} // namespace

void LoadSmartBypassSettings(TTaggedInputStream& stream)
{
  TSmartBypassSettings& s = SmartBypassSettings();
  s.timeRes = stream.GetValue(2, "TimeRes", 0);
  s.corr = stream.GetValue(1, "corr", 0);
  s.gain = stream.GetValue(1.0f, "Gain", 0);
  s.lastBypassMode = stream.GetValue(1, "LastBypassMode", 0);
}

void SaveSmartBypassSettings(TTaggedOutputStream& stream)
{
  TSmartBypassSettings const& s = SmartBypassSettings();
  stream.SetValue(s.timeRes, "TimeRes", 0);
  stream.SetValue(s.corr, "corr", 0);
  stream.SetValue(s.gain, "Gain", 0);
  stream.SetValue(s.lastBypassMode, "LastBypassMode", 0);
}

namespace
{
TAutoSetting s_smartBypassSetting("SmartBypassPlugin", &LoadSmartBypassSettings, &SaveSmartBypassSettings);
} // namespace

TSmartBypassSettings& SmartBypassSettings()
{
  // Built on the first call, so static initialisers in other source files can use it whatever
  // order they run in.
  static TSmartBypassSettings settings;
  return settings;
}

TPluginRef const& PrePlaybackPluginRef()
{
  static TPluginRef const ref("PrePlaybackPlugin", 64);
  return ref;
}

TPrePlaybackPlugin::TPrePlaybackPlugin(CBQueueDispatcher callback, void* userData)
    : TAbstractAudioQueueElement(callback, userData, 0)
{
  TSmartBypassSettings const& s = SmartBypassSettings();
  gain = s.gain;
  corr = s.corr;
  timeRes = s.timeRes;
  SetPluginRef(PrePlaybackPluginRef());
}

TPrePlaybackPlugin::~TPrePlaybackPlugin()
{
  // The reader must not keep the address of a ring that goes away.
  if (TPlaybackInputTaps* input = g_playbackInput.load())
  {
    TDryRing* mine = &dryRing;
    // Clears the tap only if it still holds this element's ring. If another element has published
    // its own ring since, the exchange fails and that ring stays in place.
    input->dryTap.compare_exchange_strong(mine, nullptr);
  }
  // With several elements, the last one destroyed decides the stored values. lastBypassMode has no
  // copy in the element, so the loaded value survives.
  TSmartBypassSettings& s = SmartBypassSettings();
  s.gain = gain;
  s.corr = corr;
  s.timeRes = timeRes;
}

int TPrePlaybackPlugin::Process(TElementBuffers* block, int)
{
  return PassBlockThrough(block, inputChannels);
}

int TPrePlaybackPlugin::OnInsertElement(int& sampleRate, int& channels, int& reserved, int&)
{
  outputSampleRate = sampleRate;
  inputChannels = channels;
  outputChannels = channels;
  reserved = 0;
  return 0;
}

int TPrePlaybackPlugin::OnStartProcessing(TAudioQueueContext*, int)
{
  std::lock_guard<std::recursive_mutex> lock(ringMutex);
  dryRingActive = 0;
  TDelaySummary summary;
  // Only the return value counts here; the summary's contents are not used. On 0 the start fails
  // before anything has been published.
  if (CallQueue(EQueueDelaySummary, &summary) == 0)
  {
    dryRingActive = 0;
    return -1;
  }
  if (TPlaybackInputTaps* input = g_playbackInput.load())
  {
    input->dryTap.exchange(&dryRing);
    input->dryTapArmed.exchange(&dryRingActive);
  }
  return 0;
}

int TPrePlaybackPlugin::OnStopProcessing(FnCollectFlushedSamples, void*)
{
  if (TPlaybackInputTaps* input = g_playbackInput.load())
    input->dryTap.exchange(nullptr);
  return 0;
}

int TPrePlaybackPlugin::OnFormatChange(int channels, int* outputChannelsOut, int*, int*, int*)
{
  *outputChannelsOut = channels;
  return 0;
}

TPlugin* CreatePrePlaybackElement(CBQueueDispatcher callback, void* userData, TRefOpcodes*)
{
  return &(new TPrePlaybackPlugin(callback, userData))->handle;
}

void GetFaderRange(void*, double* minimum, double* maximum)
{
  if (minimum)
    *minimum = -48.0;
  if (maximum)
    *maximum = 6.0;
}
