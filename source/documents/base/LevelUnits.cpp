/*
 * Converts between dB and gain through natural exponent and logarithm, and scales levels by a
 * factor of the square root of 2. Scaling and unscaling ask the same test, so they cancel out, up
 * to rounding, while the preference stays unchanged.
 */
#include "source/documents/base/LevelUnits.h"

#include <cmath>

TLevelUnitOptions g_levelUnitOptions;

namespace
{
double const kLn10 = 2.302585092994046;
double const kTwentyOverLn10 = 8.685889638065035;
double const kGainFloor = 1e-50;
double const kSqrt2 = 1.4142135623730951;
double const kInvSqrt2 = 0.7071067811865475;

bool Scales(int unit)
{
  return unit == 0 || (unit == 10 && g_levelUnitOptions.aes17);
}
} // namespace

double DbToGain(double db)
{
  if (db == 0)
    return 1.0;
  return std::exp((db / 20) * kLn10);
}

double GainToDb(double gain, double floor)
{
  double value;
  if (gain == 1.0)
    value = 0;
  else if (gain < kGainFloor)
    value = floor;
  else
    value = std::log(gain) * kTwentyOverLn10;
  // A NaN gain fails both comparisons above and comes back as NaN, not as the floor.
  if (std::isnan(value))
    return value;
  // With a floor of -96, gain 0.5 gives about -6.02, while 0.00001 (-100 dB) gives -96.
  return floor >= value ? floor : value;
}

float ScaleLevelForUnit(int unit, float level)
{
  return Scales(unit) ? float(double(level) * kSqrt2) : level;
}

double ScaleLevelForUnit(int unit, double level)
{
  return Scales(unit) ? level * kSqrt2 : level;
}

float UnscaleLevelForUnit(int unit, float level)
{
  return Scales(unit) ? float(double(level) * kInvSqrt2) : level;
}

void InitLevelReadout(TLevelReadout& readout, int32_t kind)
{
  readout = TLevelReadout();
  readout.kind = kind;
}
