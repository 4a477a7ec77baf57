// The DSP library's streaming sample-rate converter: planar float channels in, planar float channels
// out, in calls of any size. The converter's own delay is removed, so input frame k lands at output
// frame round(k * output rate / input rate). One thread at a time; the object belongs to its creator.
#pragma once

enum EResamplerQuality : int
{
  EResamplerStandard = 0,
  EResamplerHigh = 1,
  EResamplerVeryHigh = 2,
  EResamplerBest = 3
};

enum BMultiCore : int
{
  BNoMultiCore = 0,
  BUseMultiCore = 1
};

class IResampler
{
public:
  virtual ~IResampler() = default;

  // Asked once after creation: false when the converter could not be built.
  virtual bool IsValid() const = 0;
  // On entry the frames available and the room in frames; on return the frames consumed and produced.
  virtual void Process(float const* const* input, float* const* output, int* inputFrames,
                       int* outputFrames) = 0;
  // After the last input: writes what remains of the tail, up to the room, and reports the frames
  // written (0 when nothing is left).
  virtual void Flush(float* const* output, int* outputFrames) = 0;

  virtual int GetInputRate() const = 0;
  virtual int GetOutputRate() const = 0;
  virtual EResamplerQuality GetQuality() const = 0;
};

// The quality a converter is built with: outside 0 .. 3, EResamplerVeryHigh.
EResamplerQuality ResamplerQualityUsed(int quality);
// Quality outside 0 .. 3 is taken as EResamplerVeryHigh. Never null; check IsValid.
IResampler* CreateResampler2(int channels, int inputRate, int outputRate, EResamplerQuality quality,
                             BMultiCore multiCore);
