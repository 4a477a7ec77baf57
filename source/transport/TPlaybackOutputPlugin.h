// The tail of the Master Section's playback queue, "Playback Output": opens the playback engine's
// output side with the queue's output format, hands it every processed block and drains the output
// stream once everything the source produced was written. Process runs on the queue thread.
#pragma once

#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/documents/base/TSamplePattern.h"

#include <cstdint>

class TAudioObject;

class TPlaybackOutputPlugin : public TAbstractAudioQueueElement
{
public:
  TPlaybackOutputPlugin(CBQueueDispatcher callback, void* userData);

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
  int GetDelay() override;
  int GetLatency() override { return 0; }
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override { return 1.0; }

  // What the output opens with: the streaming depth of the playback resolution, the queue's channels
  // and rate; the document's channel class and type, else those of the start context's type.
  TSamplePattern OutputFormat(TAudioObject const* document, TAudioQueueContext const* context) const;

private:
  int64_t writtenFrames = 0;
  // The document position at the last stop: a re-arranged queue continues there.
  int64_t positionAtStop = -1;
  bool drained = false;
};

TPluginRef const& PlaybackOutputPluginRef();
TPlugin* CreatePlaybackOutputPlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);
