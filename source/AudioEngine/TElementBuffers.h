// The block record an audio queue builds once per run and hands, block after block, to every
// element's Process: channel and frame counts, capacity, rate, per-channel factors, timing fields
// and the channel pointers. It owns its buffers; per-block work on it is SetFrameCount only.
// One thread at a time (the queue's).
#pragma once

#include "core/runtime/TTimer.h"
#include "source/AudioEngine/TFloatBufferArray.h"

#include <cstdint>

class TElementBuffers
{
public:
  enum EMode : int
  {
    // No buffers.
    ENoBuffers = 0,
    // One channel set processed in place through inPtrs (every block the system makes).
    EInPlace = 1,
    // A separate output set in outPtrs.
    ESeparateOutput = 2
  };

  // The channels start zeroed. When the buffers cannot be built the exception passes on and
  // everything built so far is released.
  TElementBuffers(int sampleRate, int frameCapacity, int channelCount, int mode);
  TElementBuffers(TElementBuffers const&) = delete;
  TElementBuffers& operator=(TElementBuffers const&) = delete;

  // False, changing nothing, above the capacity.
  bool SetFrameCount(int n);
  // Capacity n, channel count never lowered; false in mode 0. Frames are left as they are.
  bool Resize(int frameCapacity, int channelCount);

  int32_t inChannels = 0;
  int32_t outChannels = 0;
  int32_t inFrames = 0;
  int32_t frames = 0;
  int32_t frameCapacity = 0;
  int32_t sampleRate = 0;
  float channelFactors[16];
  TTimer chainTimer{TTimer::EMilliseconds, true, TTimer::EHighResolutionCounter};
  int64_t auxWord = 0;
  uint8_t auxFlag = 0;
  int64_t sourceStamp = 0;
  float readerTime = 0.0f;
  float writerTime = 0.0f;
  float chainTime = 0.0f;
  float** inPtrs = nullptr;
  float** outPtrs = nullptr;
  int32_t mode = ENoBuffers;
  TFloatBufferArray inBuffers;
  TFloatBufferArray outBuffers;

private:
  void RefreshPointers();
};
