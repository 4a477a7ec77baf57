// Drives built-in elements through the opcode protocol as a queue would: a chain of handles opened
// with a format and started, blocks run through ProcessElementBlock, samples an element pushes
// downstream run through the elements after it, and every queue callback is recorded.
#pragma once

#include "source/AudioEngine/AudioQueueTypes.h"
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TElementBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using TChannels = std::vector<std::vector<float>>;

class TElementChain
{
public:
  // kind 1 real-time playback, 2 background.
  explicit TElementChain(int kind = 1) : queueKind(kind) {}
  ~TElementChain()
  {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    {
      (*it)->Dispatch(EOpStop);
      (*it)->Dispatch(EOpClose);
      (*it)->Dispatch(EOpDestroy);
    }
  }

  static intptr_t Callback(void* userData, TPlugin* caller, int opcode, void* ptr, int, void*)
  {
    auto* self = static_cast<TElementChain*>(userData);
    self->calls.push_back(opcode);
    switch (opcode)
    {
    case EQueueKind:
      return self->queueKind;
    case EQueuePushSamples:
      return self->Push(caller, *static_cast<TPushedSamples*>(ptr));
    case EQueueLaunchFlag:
      return self->launchFlag;
    default:
      return 0;
    }
  }

  // Takes the handle a factory made with this chain's callback.
  TPlugin* Add(TPlugin* handle)
  {
    elements.push_back(handle);
    return handle;
  }

  // Opens every element in order with the format and starts it; answers the first failure.
  int Open(int rate, int channels, int layout = 16)
  {
    format = {rate, channels, 0, layout};
    for (TPlugin* h : elements)
    {
      int const r = h->Dispatch(EOpOpen, &format);
      if (r != 0)
        return r;
    }
    for (TPlugin* h : elements)
    {
      int const r = h->Dispatch(EOpStart);
      if (r != 0)
        return r;
    }
    return 0;
  }

  // Stops every element in order (a flush pushes through the later ones); answers the first failure.
  int Stop()
  {
    int result = 0;
    for (TPlugin* h : elements)
    {
      int const r = h->Dispatch(EOpStop);
      if (r != 0 && result == 0)
        result = r;
    }
    return result;
  }

  // Runs the channels through the whole chain in blocks; the output gathers what leaves the last one.
  void Run(TChannels const& in, int blockFrames = 2048)
  {
    int const frames = static_cast<int>(in[0].size());
    auto const channels = static_cast<int>(in.size());
    TElementBuffers block(format.sampleRate, blockFrames, std::max(8, channels), TElementBuffers::EInPlace);
    for (int pos = 0; pos < frames; pos += blockFrames)
    {
      int const n = std::min(blockFrames, frames - pos);
      block.SetFrameCount(n);
      for (int c = 0; c < channels; ++c)
        std::memcpy(block.inPtrs[c], in[c].data() + pos, sizeof(float) * static_cast<std::size_t>(n));
      RunFrom(0, block);
    }
  }

  TChannels output;
  std::vector<int> calls;
  std::vector<TPushedSamples> pushes;
  intptr_t pushAnswer = 1;
  // What opcode 16 answers: non-zero while the queue runs.
  intptr_t launchFlag = 1;
  std::vector<TPlugin*> elements;
  TElementFormat format;
  int queueKind;
  // What each block's last element answered.
  std::vector<int> results;

private:
  void RunFrom(std::size_t first, TElementBuffers& block)
  {
    for (std::size_t i = first; i < elements.size(); ++i)
    {
      int const r = ProcessElementBlock(elements[i], &block);
      if (i + 1 == elements.size())
        results.push_back(r);
      if (r <= 0)
        return;
    }
    Collect(block);
  }

  void Collect(TElementBuffers& block)
  {
    int const channels = elements.back()->Dispatch(EOpGetOutputChannels);
    output.resize(static_cast<std::size_t>(channels));
    for (int c = 0; c < channels; ++c)
      output[c].insert(output[c].end(), block.inPtrs[c], block.inPtrs[c] + block.frames);
  }

  intptr_t Push(TPlugin* caller, TPushedSamples const& pushed)
  {
    pushes.push_back(pushed);
    if (pushAnswer == 0)
      return 0;
    auto const at = std::find(elements.begin(), elements.end(), caller);
    if (at == elements.end() || pushed.frames <= 0)
      return pushAnswer;
    TElementBuffers block(format.sampleRate, pushed.frames, std::max(8, pushed.channelCount),
                          TElementBuffers::EInPlace);
    for (int c = 0; c < pushed.channelCount; ++c)
      std::memcpy(block.inPtrs[c], pushed.channels[c],
                  sizeof(float) * static_cast<std::size_t>(pushed.frames));
    block.SetFrameCount(pushed.frames);
    auto const next = static_cast<std::size_t>(at - elements.begin()) + 1;
    if (next == elements.size())
      Collect(block);
    else
      RunFrom(next, block);
    return pushAnswer;
  }
};
