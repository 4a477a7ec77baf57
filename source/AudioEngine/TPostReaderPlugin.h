// The built-in element right after the playback reader: passes every block on unchanged.
#pragma once

#include "source/AudioEngine/TAbstractAudioQueueElement.h"

class TPostReaderPlugin : public TAbstractAudioQueueElement
{
public:
  TPostReaderPlugin(CBQueueDispatcher callback, void* userData);

  int Process(TElementBuffers* block, int unused) override;
  int ProcessFlushedSamples(TElementBuffers*) override { return 0; }
  void SetOpcodes(TRefOpcodes*) override {}
  void GetOpcodes(TRefOpcodes*) override {}
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) override;
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext*, int) override { return 0; }
  int OnStopProcessing(FnCollectFlushedSamples, void*) override { return 0; }
  int OnFormatChange(int channels, int* outputChannels, int* sampleRate, int* reserved,
                     int* channelLayout) override;
  int GetDelay() override { return 0; }
  int GetLatency() override { return 0; }
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override { return 1.0; }
  int GetPassCount(int) override { return 1; }
};

TPluginRef const& PostReaderPluginRef();
TPlugin* CreatePostReaderElement(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);

// Copies channels [0, channels) of the block from inPtrs to outPtrs when the block has a separate
// output set; the frame count (nothing copied for 0 or less).
int PassBlockThrough(TElementBuffers* block, int channels);
