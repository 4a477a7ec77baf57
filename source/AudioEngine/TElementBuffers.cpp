/*
 * Builds a block's channel buffers for its mode and keeps the public pointers in step with them.
 * Only the in-place and separate-output modes own samples, and RefreshPointers must follow each
 * change of the buffers, since the pointer arrays can move.
 */
#include "source/AudioEngine/TElementBuffers.h"

#include <algorithm>

TElementBuffers::TElementBuffers(int sampleRate, int frameCapacity, int channelCount, int mode)
    : inChannels(channelCount), outChannels(channelCount), inFrames(frameCapacity), frames(frameCapacity),
      frameCapacity(frameCapacity), sampleRate(sampleRate), mode(mode)
{
  std::fill(std::begin(channelFactors), std::end(channelFactors), 1.0f);
  if (mode == EInPlace || mode == ESeparateOutput)
  {
    inBuffers.Resize(channelCount, frameCapacity, true);
    if (mode == ESeparateOutput)
      outBuffers.Resize(channelCount, frameCapacity, true);
  }
  RefreshPointers();
}

void TElementBuffers::RefreshPointers()
{
  inPtrs = nullptr;
  outPtrs = nullptr;
  if (mode == EInPlace || mode == ESeparateOutput)
    inPtrs = inBuffers.GetChannels();
  if (mode == ESeparateOutput)
    outPtrs = outBuffers.GetChannels();
}

bool TElementBuffers::SetFrameCount(int n)
{
  if (n > frameCapacity || n < 0)
    return false;
  frames = n;
  // In place there is one channel set, so both lengths move together; in the other modes inFrames
  // keeps its value.
  if (mode == EInPlace)
    inFrames = n;
  return true;
}

bool TElementBuffers::Resize(int capacity, int channelCount)
{
  if (mode == ENoBuffers)
    return false;
  int const channels = std::max(inChannels, channelCount);
  inChannels = channels;
  outChannels = channels;
  // Channels added to a filled set start at the old frame count; ResizeFrames then brings old and
  // new ones to the capacity.
  inBuffers.SetChannelCount(channels);
  inBuffers.ResizeFrames(capacity, true);
  if (mode == ESeparateOutput)
  {
    outBuffers.SetChannelCount(channels);
    outBuffers.ResizeFrames(capacity, true);
  }
  RefreshPointers();
  frameCapacity = capacity;
  return true;
}
