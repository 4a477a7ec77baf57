/*
 * Exercises a ring of floats whose cursors the caller moves: it stores through write, notes
 * lastWritten and steps with Next, which wraps from the last slot to start. The count of valid
 * samples is checked on a fresh, a partly filled and an overwritten ring.
 */
#include "platform/fendrel/TSampleDelayLine.h"

#include <gtest/gtest.h>

TEST(SampleDelayLineTest, UnwrittenSlotsReadAsTheEmptyMarker)
{
  TSampleDelayLine line(16, false);
  ASSERT_TRUE(line.IsValid());
  EXPECT_EQ(line.GetLength(), 16);
  EXPECT_EQ(TSampleDelayLine::kEmptySample, 3.4028235e38f);
  for (float* p = line.start; p != line.end; ++p)
    EXPECT_EQ(*p, 3.4028235e38f);
  EXPECT_EQ(line.FindNumValidSamples(), 0);
  EXPECT_EQ(line.write, line.start);
  EXPECT_EQ(line.read, line.start);
  EXPECT_EQ(line.lastWritten, line.start);
}

TEST(SampleDelayLineTest, WritesAroundTheRingAreCountedOnce)
{
  TSampleDelayLine line(5);
  for (int i = 0; i < 3; ++i)
  {
    *line.write = static_cast<float>(i);
    line.lastWritten = line.write;
    line.write = line.Next(line.write);
  }
  EXPECT_EQ(line.FindNumValidSamples(), 3);
  for (int i = 3; i < 12; ++i)
  {
    *line.write = 0.0f;
    line.write = line.Next(line.write);
  }
  // The second loop wrote zeros and left lastWritten alone, yet all five slots count: silence is a
  // valid sample.
  EXPECT_EQ(line.FindNumValidSamples(), 5);
  // Twelve writes in a ring of 5 end at slot 12 mod 5 = 2.
  EXPECT_EQ(line.write, line.start + 2);
  EXPECT_EQ(line.Next(line.end - 1), line.start);
}

TEST(SampleDelayLineTest, SaveAndRestoreBracketAWalk)
{
  TSampleDelayLine line(8);
  line.read = line.start + 6;
  line.SaveState();
  for (int i = 0; i < 5; ++i)
    line.read = line.Next(line.read);
  // Five steps from slot 6 of 8 pass the end: 11 mod 8 = 3.
  EXPECT_EQ(line.read, line.start + 3);
  line.RestoreState();
  EXPECT_EQ(line.read, line.start + 6);
}

TEST(SampleDelayLineTest, AnEmptyLengthHasNoStorage)
{
  TSampleDelayLine line(0);
  EXPECT_FALSE(line.IsValid());
  EXPECT_EQ(line.GetLength(), 0);
  EXPECT_EQ(line.FindNumValidSamples(), 0);
}
