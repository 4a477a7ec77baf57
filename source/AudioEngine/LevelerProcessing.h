// The arithmetic of the leveler element: a linear gain per channel from a volume in dB, and the three
// ways a block leaves it (mono, stereo, stereo mixed to one channel), replacing or adding to the output.
// Stateless; callable from any thread.
#pragma once

// 10^(dB / 20) computed in double and kept as a float; the way back is 20 log10(gain).
float LevelerGainFromDb(double dB);
double LevelerDbFromGain(float gain);

// Replaces (or, with add, accumulates into) out0 / out1 with the gained input channels: two inputs and
// one output give gainLeft L + gainRight R (a plain sum), one input and one output gainLeft L, anything
// else gainLeft L and gainRight R. Inputs and outputs may be the same arrays.
void LevelerProcess(float const* const* in, int inputChannels, float* const* out, int outputChannels,
                    int frames, float gainLeft, float gainRight, bool add);
