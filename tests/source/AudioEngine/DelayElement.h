// The test plug-in of chains: an engine element that delays every channel by a fixed number of
// frames, through rings sized when it is inserted, and reports that delay as its latency.
#pragma once

#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TElementBuffers.h"

#include <vector>

// Delays every channel by a fixed number of frames through a ring sized at insertion.
class TDelayElement : public TAbstractAudioQueueElement
{
public:
  TDelayElement(CBQueueDispatcher callback, void* userData, TPluginRef const& ref, int frames)
      : TAbstractAudioQueueElement(callback, userData, 0), delay(frames)
  {
    SetPluginRef(ref);
  }
  int Process(TElementBuffers* block, int) override
  {
    for (int c = 0; c < inputChannels && c < 2; ++c)
    {
      float* samples = block->inPtrs[c];
      for (int i = 0; i < block->frames; ++i)
      {
        float const in = samples[i];
        samples[i] = ring[c][position[c]];
        ring[c][position[c]] = in;
        position[c] = (position[c] + 1) % delay;
      }
    }
    return block->frames;
  }
  int ProcessFlushedSamples(TElementBuffers*) override { return 0; }
  void SetOpcodes(TRefOpcodes*) override {}
  void GetOpcodes(TRefOpcodes*) override {}
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int&) override
  {
    outputSampleRate = sampleRate;
    inputChannels = outputChannels = channels;
    reserved = 0;
    for (auto& r : ring)
      r.assign(size_t(delay), 0.0f);
    return 0;
  }
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext*, int) override { return 0; }
  int OnStopProcessing(FnCollectFlushedSamples, void*) override { return 0; }
  int OnFormatChange(int channels, int* out, int*, int*, int*) override
  {
    *out = channels;
    return 0;
  }
  int GetDelay() override { return delay; }

private:
  int delay;
  std::vector<float> ring[2];
  int position[2] = {0, 0};
};
