/*
 * Runs second-order recursive filters whose record holds the normalised taps and the last two
 * inputs and outputs. Each IirFilter call resumes from that memory and saves it again, so a signal
 * may be cut into blocks anywhere; taps and memory can be replaced between calls.
 */
#include "platform/fendrel/FendrelIir.h"

struct TIirBiquadState
{
  // These defaults pass the input through unchanged.
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

TIirBiquadState* IirInitBiquad(float const* taps)
{
  auto* state = new TIirBiquadState;
  if (!IirSetTaps(state, taps))
  {
    delete state;
    return nullptr;
  }
  return state;
}

bool IirSetTaps(TIirBiquadState* state, float const* taps)
{
  // Checked before anything is written, so a refused set leaves the old taps working.
  if (!state || !taps || taps[3] == 0.0f)
    return false;
  double const a0 = taps[3];
  state->b0 = taps[0] / a0;
  state->b1 = taps[1] / a0;
  state->b2 = taps[2] / a0;
  state->a1 = taps[4] / a0;
  state->a2 = taps[5] / a0;
  return true;
}

void IirSetDelayLine(TIirBiquadState* state, float const* line)
{
  if (!state)
    return;
  state->x1 = line ? line[0] : 0.0;
  state->x2 = line ? line[1] : 0.0;
  state->y1 = line ? line[2] : 0.0;
  state->y2 = line ? line[3] : 0.0;
}

void IirFilter(TIirBiquadState* state, float const* source, float* destination, int count)
{
  if (!state)
    return;
  double const b0 = state->b0, b1 = state->b1, b2 = state->b2, a1 = state->a1, a2 = state->a2;
  double x1 = state->x1, x2 = state->x2, y1 = state->y1, y2 = state->y2;
  for (int k = 0; k < count; ++k)
  {
    double const x = source[k];
    // The feedback taps are subtracted: with b0 = 1, a1 = -0.5 and the rest 0, an impulse gives 1,
    // 0.5, 0.25. Feedback uses the unrounded double y.
    double const y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    destination[k] = float(y);
  }
  state->x1 = x1;
  state->x2 = x2;
  state->y1 = y1;
  state->y2 = y2;
}

void IirFree(TIirBiquadState* state)
{
  delete state;
}
