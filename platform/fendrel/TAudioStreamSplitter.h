// Splits a stereo pair into the channels a stereo processor works on for a channel-processing mode and
// merges its outputs back into left and right. Mode 0 hands the pair through unchanged; mode 1
// processes mid and side. The buffers are sized by Reserve (or the first larger split) and reused.
// One thread at a time.
#pragma once

#include <vector>

class TAudioStreamSplitter
{
public:
  enum EMode : int
  {
    EPassThrough = 0,
    EMidSide = 1
  };

  // Forgets the previous split; the latency of the processor, which a pure matrix does not need.
  void Init(int latencyFrames);
  // Sizes the buffers for blocks of at most maxFrames, so that splits of such blocks allocate nothing.
  void Reserve(int maxFrames);
  // The two channel pointers to process: the inputs themselves for mode 0 (and unknown modes), else
  // the split channels (mid, side) of the first frames samples.
  float** SplitChannels(float** inputs, int frames, int maxFrames, int mode);
  // Writes the processed split channels back as left and right into outputs; nothing after a
  // pass-through split.
  void MergeChannels(float** outputs, int frames);

  int Latency() const { return latency; }

private:
  std::vector<float> mid;
  std::vector<float> side;
  float* pointers[2] = {nullptr, nullptr};
  int latency = 0;
  int lastMode = EPassThrough;
};
