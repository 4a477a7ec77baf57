// The arithmetic of the master volume element: per-channel gains with a click-free linear ramp over one
// block, and the stereo downmix through the block's sixteen channel factors chosen by each channel's
// speaker role. Stateless; callable from any thread, allocation-free.
#pragma once

// Channels after the eighth have no factor pair and add nothing to the downmix.
constexpr int kDownmixChannels = 8;

// out[k] = in[k] x gain, the gain going from current to target in frames equal steps (the last frame
// gets target exactly); current == target gives a plain multiply. In and out may be the same array.
void MasterVolumeGain(float const* in, float* out, int frames, float current, float target);

// The indices into the sixteen channel factors that weigh channel j (role: its 4-bit speaker code) on
// the left and the right output.
void DownmixFactorPair(int channel, int role, int& leftIndex, int& rightIndex);

// left[k] and right[k] := the weighted sums over the channels (at most kDownmixChannels) in channel
// order; layout holds 4 bits of speaker role per channel. The outputs may alias input channels 0 and 1
// only when frames are processed in order, so callers pass separate outputs or accept that.
void MasterVolumeDownmix(float const* const* channels, int channelCount, int layout, float const* factors,
                         float* left, float* right, int frames);
