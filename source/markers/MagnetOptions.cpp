/*
 * Keeps the process-wide magnet settings; switching magnets off leaves the stored mask untouched.
 */
#include "source/markers/MagnetOptions.h"

TMagnetOptions g_magnetOptions;

int WaveMagnetsInForce()
{
  return g_magnetOptions.useWaveUserMagnets ? g_magnetOptions.magnetMask : 0;
}
