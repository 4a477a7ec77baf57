// One-section biquad filters (direct form I) over float blocks, for the meters. The state is one
// record per filter, created once and freed by its owner; filtering allocates nothing and may run in
// place. Arithmetic is in double inside a block, stored as float between blocks.
#pragma once

struct TIirBiquadState;

// A filter with the taps b0, b1, b2, a0, a1, a2 (a0 normalises the others); null when a0 is 0.
TIirBiquadState* IirInitBiquad(float const* taps);
// New taps in the same order; the filter memory stays. False when a0 is 0 (nothing changes).
bool IirSetTaps(TIirBiquadState* state, float const* taps);
// The filter memory from a line (x[n-1], x[n-2], y[n-1], y[n-2]), or zeroed without one.
void IirSetDelayLine(TIirBiquadState* state, float const* line);
// count samples of source filtered into destination (which may be source).
void IirFilter(TIirBiquadState* state, float const* source, float* destination, int count);
void IirFree(TIirBiquadState* state);
