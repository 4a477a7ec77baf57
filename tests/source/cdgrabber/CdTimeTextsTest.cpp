// The CD import's short duration texts: the hours, minutes and seconds forms and their boundaries.
#include "source/cdgrabber/CdTimeTexts.h"

#include <gtest/gtest.h>

TEST(CdTimeTexts, SecondsToShortTextPicksTheForm)
{
  struct Row
  {
    int64_t seconds;
    char const* text;
  };
  Row const rows[] = {
      {3725, "1h 2' 5\""}, {3600, "1h 0' 0\""}, {125, "2' 5\""},         {60, "1' 0\""},
      {45, "45\""},        {0, "0\""},          {3599, "59' 59\""},      {86399, "23h 59' 59\""},
      {-45, "-45\""},      {-125, "-2' -5\""},  {-3725, "-1h -2' -5\""}, {7200, "2h 0' 0\""},
  };
  for (Row const& row : rows)
    EXPECT_EQ(SecondsToShortText(row.seconds), QString::fromUtf8(row.text)) << row.seconds;
}
