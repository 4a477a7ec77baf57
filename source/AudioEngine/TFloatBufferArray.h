// A multi-channel set of TFloatBuffers and the parallel array of their data pointers, so that any
// signal routine can be handed channel pointers and a frame count. After every operation both arrays
// have one entry per channel and each pointer equals its buffer's data; take pointers again after
// each call that changes a frame count. One thread at a time.
#pragma once

#include "source/AudioEngine/TFloatBuffer.h"

#include <vector>

class TFloatBufferArray
{
public:
  // The first resize of an empty array zeroes every channel whatever the flag; later ones keep the
  // samples (new ones 0) unless the flag asks for zeroes. Dropped channels are zeroed and freed.
  void Resize(int channelCount, int frames, bool zero);
  // Every channel to n frames (kept samples, new ones 0); the flag is passed on.
  void ResizeFrames(int frames, bool flag);
  // Drops surplus channels (zeroed first); when the array held channels, new ones get the first
  // channel's frame count, zeroed; otherwise they stay empty.
  void SetChannelCount(int channelCount);
  // Releases every channel.
  void Clear();

  int GetChannelCount() const { return static_cast<int>(buffers.size()); }
  float** GetChannels() { return channels.empty() ? nullptr : channels.data(); }
  float* const* GetChannels() const { return channels.empty() ? nullptr : channels.data(); }

  std::vector<TFloatBuffer> buffers;
  std::vector<float*> channels;

private:
  void SetBufferCount(int channelCount);
  void RefreshChannels();
};
