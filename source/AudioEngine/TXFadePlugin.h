// The built-in "XFadePlugin" element of an in-place render: cross-fades the processed audio with the
// unprocessed audio the job's reader kept, over the first and the last fade length of the range. It
// holds back one fade length (in a FIFO made at start) so that the end can be faded at stop, and
// releases the rest in runs of FIFO capacity minus one fade length.
#pragma once

#include "source/AudioEngine/TAbstractAudioQueueElement.h"

#include <vector>

class IRenderCrossfadeSource;

class TXFadePlugin : public TAbstractAudioQueueElement
{
public:
  // params: the job's record carrying its cross-fade source, or null (no fades of either end).
  TXFadePlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* params);
  ~TXFadePlugin() override;

  int Process(TElementBuffers* block, int unused) override;
  int ProcessFlushedSamples(TElementBuffers*) override { return 0; }
  void SetOpcodes(TRefOpcodes*) override {}
  void GetOpcodes(TRefOpcodes*) override {}
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) override;
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext* context, int value) override;
  int OnStopProcessing(FnCollectFlushedSamples collect, void* userData) override;
  int OnFormatChange(int channels, int* outputChannels, int* sampleRate, int* reserved,
                     int* channelLayout) override;
  int GetDelay() override { return 0; }
  int GetLatency() override { return fifoCapacity; }
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override { return 1.0; }
  int GetPassCount(int) override { return 1; }

private:
  static constexpr int kStagingFrames = 4 * 2048;

  void FadeStart();
  void FadeEnd();

  IRenderCrossfadeSource* source = nullptr;
  int fadeFrames = 0;
  std::vector<std::vector<float>> fifo;
  int fifoFill = 0;
  std::vector<std::vector<float>> staging;
  std::vector<float const*> stagingPtrs;
  std::vector<float*> fifoPtrs;
  int fadeShape = 0;
  int fifoCapacity = 0;
  bool startFaded = false;
  bool active = false;
};

TPluginRef const& XFadePluginRef();
TPlugin* CreateXFadePlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* params);
