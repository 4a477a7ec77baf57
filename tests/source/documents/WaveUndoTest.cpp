// The elapsed-time text of finished edits.
#include "source/documents/WaveUndo.h"
#include "core/text/StringUtilities.h"

#include <gtest/gtest.h>

TEST(WaveUndo, ElapsedTimeText)
{
  EXPECT_EQ(ElapsedTimeTextFor(0), "1 ms");
  EXPECT_EQ(ElapsedTimeTextFor(1), "1 ms");
  EXPECT_EQ(ElapsedTimeTextFor(2), "2 ms");
  EXPECT_EQ(ElapsedTimeTextFor(50), "50 ms");
  EXPECT_EQ(ElapsedTimeTextFor(99), "99 ms");
  EXPECT_EQ(ElapsedTimeTextFor(2500), StringFromMilliseconds(2500));
  int ms = -1;
  ElapsedTimeText(QTime::currentTime().addSecs(-3), &ms);
  EXPECT_GE(ms, 3000);
}
