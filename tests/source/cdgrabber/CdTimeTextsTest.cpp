// The CD import's time texts: the hours, minutes and seconds forms of a duration and their
// boundaries, and the three styles of a sector count.
#include "source/cdgrabber/CdTimeTexts.h"

#include <gtest/gtest.h>

// Units above the largest nonzero one are left out, while those below it stay even at zero, as in
// 3600 giving 1h 0' 0". With a negative count each part shown carries the sign: -3725 gives -1h
// -2' -5".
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

// The rows rest on 75 sectors to the second and 4500 to the minute. So 4574 is one minute and 74
// sectors, and 274575 is 61 minutes and 75 sectors, or 1 h 1 mn 1 s. A negative count or an
// unknown style gives an empty text.
TEST(CdTimeTexts, FormatCdTimeInEachStyle)
{
  struct Row
  {
    int64_t sectors;
    int style;
    char const* text;
  };
  Row const rows[] = {
      {0, 0, "00:00.00"},
      {4500, 0, "01:00.00"},
      {2250, 0, "00:30.00"},
      {4574, 0, "01:00.74"},
      {449999, 0, "99:59.74"},
      {450000, 0, "100:00.00"},
      {4500, 1, "1:00.00"},
      {4499, 1, "59.74"},
      {75, 1, "1.00"},
      {74, 1, "74"},
      {0, 1, "0"},
      {-1, 0, ""},
      {4500, 2, "1 mn"},
      {274575, 2, "1 h 1 mn 1 s"},
      {2250, 2, "30 s"},
      {4500, 3, ""},
      {4500, -1, ""},
  };
  for (Row const& row : rows)
    EXPECT_EQ(FormatCdTime(row.sectors, row.style), QString::fromUtf8(row.text))
        << row.sectors << " style " << row.style;
}
