// What the montage streamer measures while it renders for an analysis job: each clip's block goes
// to the processor attached to the clip, the mixdown to the job. The streamer knows the job only
// through IMontageRenderMeasuring, which the job's parameter block implements; both run on the
// thread that pulls the stream, with the montage's mutex held.
#pragma once

#include <memory>

class TClip;
class TMontage;

// A measurement fed block by block; owned by the clip it is attached to.
class TAbstractProcessor
{
public:
  virtual ~TAbstractProcessor() = default;
  virtual void Reset() {}
  virtual void Process(float** /*channels*/, int /*channelCount*/, int /*frames*/, bool /*feedLoudness*/) {}
  virtual void Finish() {}
};

class IMontageRenderMeasuring
{
public:
  virtual ~IMontageRenderMeasuring() = default;
  // The stream is rendered without the montage's plug-ins.
  virtual bool ExcludesMontageEffects() const = 0;
  // Passes of the job already rendered; the first is 0.
  virtual int GetPassesDone() const = 0;
  virtual bool IsClipStageActive() const = 0;
  // The gain a clip is mixed with in the later passes; not above 0 keeps the clip's own.
  virtual double GetNewClipGain(TClip const& clip) const = 0;
  // Each produced block of the mixdown (frames at channels[c] + offset).
  virtual void MeasureAtOffset(float** channels, int offset, int channelCount, int frames) = 0;
};

// Makes the loudness finder of a clip of the job's stream at the montage's rate; null when the clip
// takes no part. The render jobs install theirs at start-up (the montage cannot see them).
using FnCreateClipLoudnessFinder = std::unique_ptr<TAbstractProcessor> (*)(IMontageRenderMeasuring const& job,
                                                                           TClip const& clip,
                                                                           int montageRate);
void InstallClipLoudnessFinderFactory(FnCreateClipLoudnessFinder factory);
