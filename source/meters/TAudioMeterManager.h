// TAudioMeterManager: where played and recorded blocks go to be metered. This is the sink the
// playback output feeds (stream 1); the meters themselves register with it. One process-wide
// manager, null while no meter exists. StartFeeding and FeedSamples run on the producer thread.
#pragma once

#include <cstdint>

class TSamplePattern;

class TAudioMeterManager
{
public:
  virtual ~TAudioMeterManager() = default;
  // The stream followed now (1 = playback).
  virtual int GetActiveStream() const = 0;
  // (Re)starts metering of the stream; a null pattern keeps the format.
  virtual void StartFeeding(TSamplePattern const* pattern, int stream, bool reset, int blockLength) = 0;
  virtual void FeedSamples(float const* const* channels, int firstFrame, int frames, uint64_t channelMask,
                           int64_t timeStamp) = 0;
};

extern TAudioMeterManager* g_audioMeterManager;
