// The half-wave limiter: each channel is cut at its zero crossings and every segment is scaled by one
// gain, from its peak, before it leaves a look-ahead ring of L = rate / 8 samples (the signal is delayed
// by L - 1). One thread at a time; the rings are made by Init and destroyed by Flush, so Process never
// allocates. Only Flush allocates, for the tail it hands on.
#pragma once

#include "platform/fendrel/TSampleDelayLine.h"

#include <cstdint>
#include <memory>
#include <vector>

// The release constants selected by the softness steps -5 ... 5.
extern float const kLimiterReleaseConstants[11];
// What a ring slot holds until it is written: the largest finite float.
constexpr float kLimiterEmptySlot = TSampleDelayLine::kEmptySample;

// The settings of a limiter. Inside the limiter the first three are linear factors and a release
// constant; inside a parameter block they hold dB, dB and a softness step.
struct TLimiterProgram
{
  float inputGain = 1.0f;
  float ceiling = 1.0f;
  float softness = 0.007f;
  // Stored and copied with the program; the algorithm does not read them.
  int32_t switchA = 0;
  int32_t switchB = 0;
  char name[32] = "Init";
};

// Block value i (0 gain in dB, 1 ceiling in dB, 2 softness step) as the limiter's program value, and
// back. Any other index keeps the value.
float ToLimiterValue(int index, float value);
float ToDisplayValue(int index, float value);

class ILimiter : public TLimiterProgram
{
public:
  virtual ~ILimiter() = default;
  virtual void SetProgram(int softnessStep, bool switchA, bool switchB, float gain, float ceiling) = 0;
  virtual bool Init(int sampleRate, int channels) = 0;
  virtual int Process(float const* const* in, float* const* out, int frames, bool pad) = 0;
  virtual bool Flush(bool flush, void* data, int value, int* flushedFrames, bool pad) = 0;
  virtual int HeldSamples() const = 0;
  virtual int Deliver(float* const* channels, int frames, int offset, void* data, int value) = 0;
};

// One channel's ring and segment state.
struct TLimiterChannel : TSampleDelayLine
{
  explicit TLimiterChannel(int length) : TSampleDelayLine(length) {}

  // Samples written since the start, so that a written slot is never mistaken for an empty one.
  int64_t written = 0;
  float previousSample = 0.0f;
  // Ring slot where the open half-wave began, and how many of its samples have been written.
  int segmentStart = -1;
  int segmentLength = 0;
  float envelope = 1.0f;
  int releaseCount = 0;
  float logPeak = 0.0f;
  bool releasing = false;
  float lastGain = 1.0f;
};

class TLimiter : public ILimiter
{
public:
  TLimiter() = default;
  TLimiter(TLimiter const&) = delete;
  TLimiter& operator=(TLimiter const&) = delete;

  void SetProgram(int softnessStep, bool switchA, bool switchB, float gain, float ceiling) override;
  bool Init(int sampleRate, int channels) override;
  // Returns the frames produced per channel; without pad only written samples come out.
  int Process(float const* const* in, float* const* out, int frames, bool pad) override;
  // With flush, pushes the held samples out through Deliver (zeros end the last half-wave); in every
  // case the rings are destroyed. False when the hand-over failed.
  bool Flush(bool flush, void* data, int value, int* flushedFrames, bool pad) override;
  int HeldSamples() const override;
  // Copies each channel's frames into the float arrays data points to, from index value on.
  int Deliver(float* const* channels, int frames, int offset, void* data, int value) override;

  int Channels() const { return channelCount; }
  TLimiterChannel const& Line(int c) const { return *lines[static_cast<std::size_t>(c)]; }

protected:
  std::vector<std::unique_ptr<TLimiterChannel>> lines;
  int sampleRate = 0;
  int channelCount = 0;
  int lookAhead = 0;
  bool started = false;

private:
  void CloseSegment(TLimiterChannel& line, int end);
};
