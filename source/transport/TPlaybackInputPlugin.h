// The head of the Master Section's playback queue, "File Real-time Reader": per block it pulls the
// playback engine's source (the collector, the file source, then the CD source), keeps the source's
// format, pads the end with the queue's latency of silence and copies each block into the
// pre-playback element's dry ring. Process runs on the queue thread and allocates only when the dry
// ring must grow at the first block of a pass.
#pragma once

#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TPrePlaybackPlugin.h"
#include "source/documents/base/TSamplePattern.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// A one-shot request to end the current pass at the reader's next block. Process-wide, so that no
// caller writes through a reader the queue may have deleted.
extern std::atomic<bool> g_playbackInputEndOfPass;
// Frames the writer must have written before the output stream is finished; 0 until the reader knows.
extern std::atomic<int64_t> g_playbackEndFrames;

void SetPlaybackInputEndOfPass(bool flag);

class TPlaybackInputPlugin : public TAbstractAudioQueueElement, public TPlaybackInputTaps
{
public:
  TPlaybackInputPlugin(CBQueueDispatcher callback, void* userData);
  ~TPlaybackInputPlugin() override;

  int Dispatcher(int opcode, void* ptr, int value, void* extra) override;
  int Process(TElementBuffers* block, int unused) override;
  int ProcessFlushedSamples(TElementBuffers*) override { return EResNotSupported; }
  void SetOpcodes(TRefOpcodes*) override {}
  void GetOpcodes(TRefOpcodes*) override {}
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) override;
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext* context, int value) override;
  int OnStopProcessing(FnCollectFlushedSamples collect, void* userData) override;
  int OnFormatChange(int channels, int* outputChannels, int* sampleRate, int* reserved,
                     int* channelLayout) override;
  void OnRefreshFormat() override;
  int GetDelay() override { return 0; }
  int GetLatency() override { return 0; }
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override { return 1.0; }

private:
  // Silence after the source ended: the latency first, then blocks of at most 1024 frames while the
  // end position is known. The block's result.
  int Tail(float* const* channels, int frames);
  void CopyToDryRing(float* const* channels, int frames);

  std::recursive_mutex formatMutex;
  TSamplePattern sourceFormat;
  int32_t tailFrames = 0;
  int64_t sourceFrames = 0;
};

TPluginRef const& PlaybackInputPluginRef();
TPlugin* CreatePlaybackInputPlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);
