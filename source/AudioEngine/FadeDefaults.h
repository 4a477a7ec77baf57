// The default fade of the audio-file preferences ("DefFadeTimeAsMs", "DefFadeShape"), used where a
// fade or crossfade is given no length or shape of its own; filled by the preferences' reader of the
// group "WavePref". Written on the main thread, read by engine and rendering threads (relaxed atomics).
#pragma once

#include "core/runtime/TRelaxedAtomic.h"

struct TFadeDefaults
{
  // Milliseconds; frames = rate x ms / 1000.
  TRelaxedAtomic<int> timeAsMs = 10;
  // A fade shape code.
  TRelaxedAtomic<int> shape = 0;
};

extern TFadeDefaults g_fadeDefaults;

// The gain of fade shape index 0..6 at t in 0..1, clamped to 0..1: linear, sinus, square root,
// sinusoid, logarithmic, exponential (t squared), exponential+; any other index is linear.
float FadeShapeGain(int shape, double t);
