// The step of a montage nudge: how far one nudge of a kind moves a time, a level or an envelope
// point value, from the options "nudgeTimeAsSeconds" and "nudgeLevelStep". Pure arithmetic; any
// thread.
#pragma once

#include "source/documents/base/FrameTypes.h"

struct TGlobalMontageOptions;

struct TNudgeStep
{
  // Time in seconds, signed by the direction.
  double seconds = 0;
  // Level step in dB (never signed) and the gain factor it gives, inverted backwards.
  double db = 0;
  double gain = 1;
  // Envelope point value offset, signed by the direction.
  double point = 0;
  // The time in frames rounded to the closest integer; 0 when the step is no number or too large.
  frame_t frames = 0;
};

// Kind -4..4 (0 the default step, 3 of the playback offset one second), value at least 0.
TNudgeStep ComputeNudgeStep(int target, int kind, double value, int sampleRate,
                            TGlobalMontageOptions const& options);
