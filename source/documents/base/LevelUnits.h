// The one pair of level conversions between dB and linear gain that every dialog, ruler, meter and
// processor calls, the AES17 display correction of a level (a full-scale sine reads 0 dB RMS) and the
// clearing of a track's level readout. Stateless apart from one preference flag; any thread.
#pragma once

#include <cstdint>

// The general preference "Aes17" (on unless the user turned it off); the preferences' reader fills it.
struct TLevelUnitOptions
{
  bool aes17 = true;
};
extern TLevelUnitOptions g_levelUnitOptions;

// 0 dB gives exactly 1; otherwise exp((dB / 20) x ln 10) in that order.
double DbToGain(double db);
// Never below the floor (the floor wins a tie): a gain of exactly 1 reads 0 unless the floor is above
// 0, a gain below 1e-50 (0 and negative gains too) reads the floor.
double GainToDb(double gain, double floor);

// The level times the square root of 2 for unit 0 always and for unit 10 under "Aes17"; other units
// unchanged. The float forms compute in double and round back.
float ScaleLevelForUnit(int unit, float level);
double ScaleLevelForUnit(int unit, double level);
// The level times 1 / square root of 2 under the same condition.
float UnscaleLevelForUnit(int unit, float level);

// A montage track's level readout: five 64-bit values, one 32-bit value and a kind.
struct TLevelReadout
{
  int64_t values[5] = {0, 0, 0, 0, 0};
  int32_t value = 0;
  int32_t kind = 0;
};
void InitLevelReadout(TLevelReadout& readout, int32_t kind);
