/*
 * Tests filling, searching and comparing of char16_t arrays by explicit count, where a zero or
 * negative count finds nothing, and a substring search on terminated text.
 */
#include "core/text/UnitArrays.h"

#include <gtest/gtest.h>

#include <string>

TEST(UnitArrays, FillFindCompare)
{
  char16_t units[5] = {u'a', u'b', u'c', u'b', 0};
  EXPECT_EQ(FindChar(units, u'b', 4), units + 1);
  EXPECT_EQ(FindChar(units, u'b', 1), nullptr);
  EXPECT_EQ(FindChar(units, u'a', 0), nullptr);
  EXPECT_EQ(FindChar(units, u'a', -3), nullptr);
  char16_t const same[4] = {u'a', u'b', u'c', u'b'};
  char16_t const high[4] = {u'a', u'b', 0xFFFF, u'b'};
  EXPECT_EQ(Wmemcmp(units, same, 4), 0);
  // Units compare as unsigned: FFFF taken as a signed 16-bit value would be -1 and sort below
  // u'c'.
  EXPECT_EQ(Wmemcmp(units, high, 4), -1);
  EXPECT_EQ(Wmemcmp(high, units, 4), 1);
  EXPECT_EQ(Wmemcmp(units, high, 2), 0);
  FillChar(units, u'z', 3);
  EXPECT_EQ(std::u16string(units), u"zzzb");
  char16_t const* text = u"abcbc";
  EXPECT_EQ(wcsstr_ex(text, u""), text);
  EXPECT_EQ(wcsstr_ex(text, u"bc"), text + 1);
  EXPECT_EQ(wcsstr_ex(text, u"cd"), nullptr);
}
