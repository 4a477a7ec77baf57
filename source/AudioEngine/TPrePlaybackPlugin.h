// The built-in element right before the playback output: passes its input through unchanged and,
// while the queue runs, lends the playback reader a ring buffer into which the reader copies every
// block it produces before any processing. Also the fixed gain range of montage tracks.
#pragma once

#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TFloatBufferArray.h"

#include <atomic>
#include <mutex>

// The ring lent to the playback reader; sized by the reader on the queue thread.
struct TDryRing
{
  int channelCount = 0;
  int capacity = 0;
  int fill = 0;
  int writePosition = 0;
  float** channels = nullptr;
  TFloatBufferArray buffers;
};

// The playback reader's side of the ring: the reader (TPlaybackInputPlugin) offers it while one exists.
struct TPlaybackInputTaps
{
  // Published with atomic exchanges by the thread that starts or stops the queue; read on the
  // queue thread.
  std::atomic<TDryRing*> dryTap{nullptr};
  std::atomic<int*> dryTapArmed{nullptr};
};

// The playback reader while one exists, else null.
extern std::atomic<TPlaybackInputTaps*> g_playbackInput;

// The values of the setting group "SmartBypassPlugin": stored and saved, driving no processing.
struct TSmartBypassSettings
{
  int timeRes = 2;
  int corr = 1;
  float gain = 1.0f;
  int lastBypassMode = 1;
};

class TTaggedInputStream;
class TTaggedOutputStream;

// The process-wide copy, loaded at start and saved at quit.
TSmartBypassSettings& SmartBypassSettings();
// The setting group's load and save: "TimeRes", "corr", "Gain", "LastBypassMode" (index 0); absent
// tags give the defaults.
void LoadSmartBypassSettings(TTaggedInputStream& stream);
void SaveSmartBypassSettings(TTaggedOutputStream& stream);

class TPrePlaybackPlugin : public TAbstractAudioQueueElement
{
public:
  TPrePlaybackPlugin(CBQueueDispatcher callback, void* userData);
  // Writes "Gain", "corr" and "TimeRes" back into the setting group.
  ~TPrePlaybackPlugin() override;

  int Process(TElementBuffers* block, int unused) override;
  int ProcessFlushedSamples(TElementBuffers*) override { return 0; }
  void SetOpcodes(TRefOpcodes*) override {}
  void GetOpcodes(TRefOpcodes*) override {}
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) override;
  int OnRemoveElement() override { return 0; }
  // -1 when the queue gives no delay summary.
  int OnStartProcessing(TAudioQueueContext* context, int value) override;
  int OnStopProcessing(FnCollectFlushedSamples, void*) override;
  int OnFormatChange(int channels, int* outputChannels, int* sampleRate, int* reserved,
                     int* channelLayout) override;
  int GetDelay() override { return 0; }
  int GetLatency() override { return 0; }
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override { return 1.0; }
  int GetPassCount(int) override { return 1; }

private:
  std::recursive_mutex ringMutex;
  TDryRing dryRing;
  int dryRingActive = 0;
  int timeRes;
  int corr;
  float gain;
};

TPluginRef const& PrePlaybackPluginRef();
TPlugin* CreatePrePlaybackElement(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);

// The bounds, in dB, of a montage track's gain; the context is ignored.
void GetFaderRange(void* context, double* minimum, double* maximum);
