// The fader law of the Master Section: where a level sits on the 10000 fader positions (-96 dB at 0,
// +10 dB at 9999, the few dB above 0 stretched threefold), and the gain of each position. The gains
// are computed from the law by a build-time program (gaintable/MakeFaderGainTable.cpp) and compiled
// in, so that no start pays for them. Stateless; any thread.
#pragma once

namespace MasterSection
{
constexpr int kFaderPositions = 10000;
constexpr int kFaderMaximum = kFaderPositions - 1;
constexpr double kFaderMinDb = -96.0;
constexpr double kFaderMaxDb = 10.0;

// The exact (unrounded) position of a level, limited to the scale.
double FaderExactPositionOfDb(double dB);
// Nearest whole position, 0-9999.
int FaderPositionOfDb(double dB);
// The level at which the law reaches an exact position (its inverse).
double DbOfFaderExactPosition(double position);

// The gain of each position: the gain whose exact position lies nearest to it, exactly 1.0 at the
// unity position.
extern double const kFaderGains[kFaderPositions];
extern int const kFaderUnityPosition;
} // namespace MasterSection
