// The channel meters' live levels, tick by tick: the fall of the displayed level, the hold and sink
// of the held peak, the maximum, and readings that are no level.
#include "source/meters/ChannelMetering.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ChannelMetering;

TEST(ChannelMetering, RisesAtOnceFallsByThreeTenthsPerTick)
{
  TChannelLevels c;
  EXPECT_TRUE(Step(c, 0.5f));
  EXPECT_EQ(0.5f, c.displayed);
  EXPECT_EQ(0.5f, c.maximum);
  EXPECT_EQ(0.5f, c.held);
  EXPECT_EQ(kHoldTicks, c.holdTicks);
  // Falling: 0.7 of the old level and 0.3 of the reading.
  EXPECT_FALSE(Step(c, 0.1f));
  EXPECT_FLOAT_EQ(0.7f * 0.5f + 0.3f * 0.1f, c.displayed);
  float const previous = c.displayed;
  EXPECT_FALSE(Step(c, 0.0f));
  EXPECT_FLOAT_EQ(0.7f * previous, c.displayed);
  // A higher reading is taken whole.
  EXPECT_TRUE(Step(c, 0.8f));
  EXPECT_EQ(0.8f, c.displayed);
  EXPECT_EQ(0.8f, c.maximum);
}

TEST(ChannelMetering, HeldPeakStaysFiftyTicksThenSinksTowardsTheDisplayedLevel)
{
  TChannelLevels c;
  Step(c, 0.9f);
  for (int tick = 1; tick <= kHoldTicks; ++tick)
  {
    Step(c, 0.2f);
    ASSERT_EQ(0.9f, c.held) << tick;
  }
  // The 51st tick without a higher reading moves it a tenth of the way to the displayed level.
  float const held = c.held;
  Step(c, 0.2f);
  EXPECT_FLOAT_EQ(0.9f * held + 0.1f * c.displayed, c.held);
  float const next = c.held;
  Step(c, 0.2f);
  EXPECT_FLOAT_EQ(0.9f * next + 0.1f * c.displayed, c.held);
  // The maximum never sinks.
  EXPECT_EQ(0.9f, c.maximum);
  // A new higher reading holds again.
  Step(c, 0.95f);
  EXPECT_EQ(0.95f, c.held);
  EXPECT_EQ(kHoldTicks, c.holdTicks);
}

TEST(ChannelMetering, EdgeReadings)
{
  float const nan = std::numeric_limits<float>::quiet_NaN();
  float const inf = std::numeric_limits<float>::infinity();
  struct
  {
    char const* name;
    float reading;
    float displayed, maximum, held;
  } const cases[] = {
      // Silence from silence stays silent.
      {"silence", 0.0f, 0.0f, 0.0f, 0.0f},
      // Above full scale is a level like any other (the over colour shows it).
      {"+6 dB", 2.0f, 2.0f, 2.0f, 2.0f},
      // No number, infinite: no level; the channel moves as if its own level had been read.
      {"NaN", nan, 0.0f, 0.0f, 0.0f},
      {"+inf", inf, 0.0f, 0.0f, 0.0f},
      {"-inf", -inf, 0.0f, 0.0f, 0.0f},
  };
  for (auto const& c : cases)
  {
    TChannelLevels levels;
    Step(levels, c.reading);
    EXPECT_EQ(c.displayed, levels.displayed) << c.name;
    EXPECT_EQ(c.maximum, levels.maximum) << c.name;
    EXPECT_EQ(c.held, levels.held) << c.name;
  }
  // A NaN amid real readings leaves the levels finite and falling as without news.
  TChannelLevels levels;
  Step(levels, 0.5f);
  Step(levels, nan);
  EXPECT_EQ(0.5f, levels.displayed);
  EXPECT_EQ(0.5f, levels.held);
  Step(levels, 0.1f);
  EXPECT_FLOAT_EQ(0.7f * 0.5f + 0.3f * 0.1f, levels.displayed);
}

TEST(ChannelMetering, ChannelsWithoutNewsKeepTheirLevelsAndMonoCopiesTheFirst)
{
  TChannelLevels channels[kMaxChannels];
  float readings[kMaxChannels] = {0.5f, 0.25f, 1.5f};
  EXPECT_EQ(0b111u, StepChannels(channels, readings, 3, 3, true));
  EXPECT_EQ(0.25f, channels[1].displayed);
  EXPECT_EQ(1.5f, channels[2].maximum);
  // Channels beyond the shown ones are not touched.
  EXPECT_EQ(0.0f, channels[3].displayed);

  // No news: each channel reads its own displayed level, which is written into the readings.
  float stale[kMaxChannels] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(0u, StepChannels(channels, stale, 3, 3, false));
  EXPECT_EQ(0.5f, stale[0]);
  EXPECT_EQ(0.25f, stale[1]);
  EXPECT_EQ(9.0f, stale[3]);
  EXPECT_EQ(0.5f, channels[0].displayed);

  // One channel: the second shows the first.
  TChannelLevels mono[kMaxChannels];
  float one[kMaxChannels] = {0.75f, 0.1f};
  StepChannels(mono, one, 1, 1, true);
  EXPECT_EQ(0.75f, mono[1].displayed);
  EXPECT_EQ(0.75f, mono[1].maximum);
  EXPECT_EQ(0.75f, mono[1].held);

  ResetPeaks(channels, kMaxChannels);
  EXPECT_EQ(0.0f, channels[2].maximum);
  EXPECT_EQ(0.0f, channels[2].held);
  EXPECT_EQ(1.5f, channels[2].displayed);
  ResetLevels(channels, kMaxChannels);
  EXPECT_EQ(0.0f, channels[2].displayed);
}
