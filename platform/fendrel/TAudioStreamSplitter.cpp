/*
 * Converts a stereo pair to mid and side for a processor and its output back to left and right.
 * SplitChannels records the mode and MergeChannels follows it, so each merge belongs after its own
 * split.
 */
#include "platform/fendrel/TAudioStreamSplitter.h"

#include "platform/fendrel/FendrelVector.h"

#include <algorithm>

void TAudioStreamSplitter::Init(int latencyFrames)
{
  latency = std::max(0, latencyFrames);
  lastMode = EPassThrough;
}

void TAudioStreamSplitter::Reserve(int maxFrames)
{
  auto const n = static_cast<std::size_t>(std::max(0, maxFrames));
  // The buffers only grow, and growing clears them and may move them, so pointers from an earlier
  // split must not be used afterwards.
  if (mid.size() < n)
  {
    mid.assign(n, 0.0f);
    side.assign(n, 0.0f);
  }
}

float** TAudioStreamSplitter::SplitChannels(float** inputs, int frames, int maxFrames, int mode)
{
  lastMode = mode == EMidSide ? EMidSide : EPassThrough;
  if (lastMode == EPassThrough || !inputs || frames <= 0)
    return inputs;
  // Allocates only if the block exceeds what was reserved.
  Reserve(std::max(frames, maxFrames));
  LeftRightToMid(inputs[0], inputs[1], mid.data(), frames);
  LeftRightToSide(inputs[0], inputs[1], side.data(), frames);
  pointers[0] = mid.data();
  pointers[1] = side.data();
  return pointers;
}

void TAudioStreamSplitter::MergeChannels(float** outputs, int frames)
{
  if (lastMode == EPassThrough || !outputs || frames <= 0)
    return;
  // The processor wrote mid and side into the outputs: back to left (M + S) and right (M - S).
  StereoMidSideTransformInPlace(outputs, frames, EMidSideDecode);
}
