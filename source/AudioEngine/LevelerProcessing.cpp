/*
 * Converts between dB and linear gain and applies gains to blocks of samples. LevelerProcess
 * rejects empty blocks, then turns its add flag into a template argument, so the sample loops
 * carry no run-time test for it. Run picks a loop by the channel counts.
 */
#include "source/AudioEngine/LevelerProcessing.h"

#include <cmath>

float LevelerGainFromDb(double dB)
{
  // For example, -20 dB gives 0.1 and 0 dB gives 1.
  return static_cast<float>(std::pow(10.0, dB / 20.0));
}

double LevelerDbFromGain(float gain)
{
  return 20.0 * std::log10(static_cast<double>(gain));
}

namespace
{
template<bool Add> void Gain(float const* in, float* out, int frames, float g)
{
  for (int k = 0; k < frames; ++k)
  {
    if (Add)
      out[k] += g * in[k];
    else
      out[k] = g * in[k];
  }
}

template<bool Add> void Mix(float const* l, float const* r, float* out, int frames, float gl, float gr)
{
  for (int k = 0; k < frames; ++k)
  {
    // Both inputs are read before the output is written, so out may be l or r.
    float const v = gl * l[k] + gr * r[k];
    if (Add)
      out[k] += v;
    else
      out[k] = v;
  }
}

template<bool Add>
void Run(float const* const* in, int inputChannels, float* const* out, int outputChannels, int frames,
         float gl, float gr)
{
  if (inputChannels == 2 && outputChannels == 1)
    Mix<Add>(in[0], in[1], out[0], frames, gl, gr);
  else if (inputChannels == 1 && outputChannels == 1)
    Gain<Add>(in[0], out[0], frames, gl);
  else if (inputChannels >= 2 && outputChannels >= 2)
  {
    // Channels after the second are neither read nor written.
    Gain<Add>(in[0], out[0], frames, gl);
    Gain<Add>(in[1], out[1], frames, gr);
  }
}
} // namespace

void LevelerProcess(float const* const* in, int inputChannels, float* const* out, int outputChannels,
                    int frames, float gainLeft, float gainRight, bool add)
{
  if (frames <= 0 || inputChannels <= 0 || outputChannels <= 0)
    return;
  if (add)
    Run<true>(in, inputChannels, out, outputChannels, frames, gainLeft, gainRight);
  else
    Run<false>(in, inputChannels, out, outputChannels, frames, gainLeft, gainRight);
}
