// The fader scale's gain table judged by the fader law itself, worked out here: 10000 positions over
// -96 dB to +10 dB, the dB above 0 tripled, a square root on each side of 0 and the result spread
// over the positions. Every entry lies in its own position, the entries rise, 0 dB sits exactly at
// its position and the law's hand values hold.
#include "source/mastersection/ui/TLevelSliderHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace MasterSection;

// The law's position of a level in dB, before the nearest integer is taken.
double LawPosition(double dB)
{
  double const d = std::min(10.0, std::max(-96.0, dB));
  double const w = d > 0 ? 3 * d : d;
  double const y = w < 0 ? -96 * std::sqrt(w / -96) : w > 0 ? 30 * std::sqrt(w / 30) : 0;
  return (y + 96) * 9999 / 126;
}

double Db(double gain)
{
  return gain > 0 ? std::max(-96.0, 20 * std::log10(gain)) : -96.0;
}

TEST(LevelSliderGainTable, TheLawsHandValues)
{
  EXPECT_EQ(std::lround(LawPosition(-96)), 0);
  EXPECT_EQ(std::lround(LawPosition(-1.5)), 6666);
  EXPECT_NEAR(LawPosition(0), 7618.29, 0.005);
  EXPECT_EQ(std::lround(LawPosition(10)), 9999);
  EXPECT_EQ(std::lround(LawPosition(-200)), 0);
  EXPECT_EQ(std::lround(LawPosition(25)), 9999);
}

TEST(LevelSliderGainTable, EveryEntryLiesInItsPositionAndTheEntriesRise)
{
  ASSERT_EQ(kFaderPositions, 10000);
  TLevelSliderHost const& host = TLevelSliderHost::Instance();
  int misplaced = 0;
  int falling = 0;
  for (int p = 0; p < 10000; ++p)
  {
    double const gain = host.GainOfPosition(p);
    long const back = std::lround(LawPosition(Db(gain)));
    if (back != p && ++misplaced <= 10)
      ADD_FAILURE() << "position " << p << ": gain " << gain << " (" << Db(gain) << " dB) lies at " << back;
    if (p > 0 && !(gain > host.GainOfPosition(p - 1)) && ++falling <= 10)
      ADD_FAILURE() << "position " << p << ": gain " << gain << " after " << host.GainOfPosition(p - 1);
  }
  EXPECT_EQ(misplaced, 0);
  EXPECT_EQ(falling, 0);
  // 0 dB at 7618.29: its position holds exactly unity.
  EXPECT_EQ(host.UnityPosition(), 7618);
  EXPECT_EQ(host.GainOfPosition(7618), 1.0);
  // -1.5 dB falls on the middle of position 6666, the ends on the ends of the scale.
  EXPECT_NEAR(Db(host.GainOfPosition(6666)), -1.5, 1e-3);
  EXPECT_NEAR(Db(host.GainOfPosition(0)), -96.0, 0.05);
  EXPECT_NEAR(Db(host.GainOfPosition(9999)), 10.0, 0.01);
  // Outside the scale the ends hold.
  EXPECT_EQ(host.GainOfPosition(-5), host.GainOfPosition(0));
  EXPECT_EQ(host.GainOfPosition(kFaderPositions + 5), host.GainOfPosition(9999));
}
} // namespace
