/*
 * Checks the conversion of integers, Roman numerals and floating-point values to text, for 8-bit
 * and UTF-16 output alike. Tables of value, option bits and expected text drive the buffer-filling
 * routines; a shorter test then confirms that the string-returning wrappers give the same results
 * and can grow past a fixed buffer. The option bits are shared between the routines: 0x100 groups
 * thousands with spaces, 0x200 adds a plus sign, and 0x1000 keeps trailing zeros in the
 * floating-point form. The level, frequency and size tests rely on the same bits.
 */
#include "core/text/NumberFormatting.h"

#include "FormattingTestSupport.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
class NumberFormatting : public TPinnedLocaleTest
{
};
VARNELO_PINNED_LOCALES(NumberFormatting);

// The value is 64 bits wide so that one row type serves both the 32-bit and the 64-bit routine.
struct TIntCase
{
  long long value;
  int minDigits;
  int flags;
  char const* expected;
};
} // namespace

TEST_P(NumberFormatting, IntegersWithSignGroupingPaddingAndBlanks)
{
  // The minimum counts digits, not the sign, so -5 with 3 gives -005. Padding that takes effect
  // switches grouping off: 1234567 with 8 digits and 0x100 gives 01234567. 0x4000 pads with
  // blanks, but only where no sign is written; -7 and +7 still get zeros. Zero never takes a plus
  // sign. INT_MIN is included because its magnitude does not fit in an int.
  TIntCase const cases[] = {
      {5, 0, 0, "5"},
      {5, 2, 0, "05"},
      {5, 3, 0, "005"},
      {-5, 3, 0, "-005"},
      {7, 1, 0, "7"},
      {0, 0, 0, "0"},
      {99, 0, 0, "99"},
      {100, 0, 0, "100"},
      {1234567, 0, 0x100, "1 234 567"},
      {-1234567, 0, 0x100, "-1 234 567"},
      {1234567, 8, 0x100, "01234567"},
      {12, 0, 0x100, "12"},
      {999, 0, 0x100, "999"},
      {1000, 0, 0x100, "1 000"},
      {0, 3, 0x4000, "  0"},
      {-7, 3, 0x4000, "-007"},
      {5, 2, 0x4000, " 5"},
      {1234, 6, 0x4000, "  1234"},
      {5, 0, 0x200, "+5"},
      {0, 0, 0x200, "0"},
      {-5, 0, 0x200, "-5"},
      {7, 3, 0x4200, "+007"},
      {INT_MIN, 0, 0, "-2147483648"},
      {INT_MIN, 0, 0x100, "-2 147 483 648"},
      {INT_MAX, 12, 0, "002147483647"},
  };
  for (TIntCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.value << " min " << c.minDigits << " flags 0x" << std::hex
                                    << c.flags);
    // Loses nothing, as each value in this table lies within the range of int.
    int const v = static_cast<int>(c.value);
    ExpectBothWidths([&](auto* out) { return IntToString(v, out, c.minDigits, c.flags); }, c.expected);
    ExpectBothWidths([&](auto* out) { return Int64ToString(c.value, out, c.minDigits, c.flags); },
                     c.expected);
  }
}

TEST_P(NumberFormatting, SixtyFourBitIntegersAndNoRomanNumerals)
{
  // LLONG_MIN has no positive counterpart in 64 bits, so its digits cannot come from simple
  // negation. The Roman bit 0x10000 has no effect in the 64-bit routine.
  TIntCase const cases[] = {
      {LLONG_MIN, 0, 0, "-9223372036854775808"},
      {LLONG_MIN, 0, 0x100, "-9 223 372 036 854 775 808"},
      {1234567890123LL, 0, 0x100, "1 234 567 890 123"},
      {12, 0, 0x10000, "12"},
  };
  for (TIntCase const& c : cases)
  {
    SCOPED_TRACE(c.expected);
    ExpectBothWidths([&](auto* out) { return Int64ToString(c.value, out, c.minDigits, c.flags); },
                     c.expected);
  }
}

TEST_P(NumberFormatting, RomanNumerals)
{
  // 0x10000 asks for Roman numerals and 0x20000 turns them into capitals: 1994 is m, cm, xc, iv.
  // Only 1 to 3999 can be written; 0, negative values and 4000 give an empty text.
  struct
  {
    int value;
    int flags;
    char const* expected;
  } const cases[] = {
      {1994, 0x10000, "mcmxciv"}, {1994, 0x30000, "MCMXCIV"}, {3999, 0x10000, "mmmcmxcix"},
      {4, 0x10000, "iv"},         {9, 0x30000, "IX"},         {49, 0x30000, "XLIX"},
      {8, 0x10000, "viii"},       {1, 0x10000, "i"},          {4000, 0x10000, ""},
      {0, 0x10000, ""},           {-5, 0x30000, ""},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.value);
    ExpectBothWidths([&](auto* out) { return IntToString(c.value, out, 0, c.flags); }, c.expected);
    // The direct routine must agree with the way through IntToString's flag.
    ExpectBothWidths([&](auto* out) { return IntToRoman(c.value, out, c.flags); }, c.expected);
  }
}

TEST_P(NumberFormatting, FloatingPointRoundingDecimalsAndSigns)
{
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  // The lowest hex digit of the flags limits the decimals; the next one, if set, limits the
  // significant digits, so 123.456 with 0x40 gives 123.5. Halves round away from zero: 2.5 gives 3
  // and -2.5 gives -3. A value that rounds to zero loses its sign, so -0.001 at two decimals is
  // "0". Magnitudes stop at 2^64, which is why 1e30 prints 18446744073709551616. NaN and the
  // infinities print a question mark, signed for the latter.
  struct
  {
    double value;
    int flags;
    char const* expected;
  } const cases[] = {
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.5, 0, "1"},
      {3.14159, 2, "3.14"},
      {2.5, 2, "2.5"},
      {2.5, 0x1002, "2.50"},
      {0.001, 2, "0"},
      {-0.001, 2, "0"},
      {0.001, 0x1002, "0.00"},
      {-0.001, 0x202, "0"},
      {9.999, 2, "10"},
      {0.05, 2, "0.05"},
      {123.456, 0x40, "123.5"},
      {120, 0x40, "120"},
      {120, 0x1042, "120.00"},
      {0.999, 0x20, "1"},
      {0.000123456, 0x30, "0.000123"},
      {1.23456e-12, 0x30, "0"},
      {1234567.891, 0x102, "1 234 567.89"},
      {1234.5, 0x101, "1 234.5"},
      {5, 0x200, "+5"},
      {0, 0x200, "0"},
      {3000000000.0, 0, "3000000000"},
      {1e18, 0x100, "1 000 000 000 000 000 000"},
      {1e30, 0, "18446744073709551616"},
      {-1e30, 0x100, "-18 446 744 073 709 551 616"},
      // Rounded to significant digits, the largest magnitudes left the double range and the
      // fraction became NaN (found by fuzzing): they keep their digits.
      {-1.797496067670749e308, 0x1019, "-18446744073709551616.000000000"},
      {1.7976931348623157e308, 0x1012, "18446744073709551616.00"},
      {nan, 0, "?"},
      {inf, 0x200, "+?"},
      {-inf, 0, "-?"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.value << " flags 0x" << std::hex << c.flags);
    ExpectBothWidths([&](auto* out) { return FloatToString(c.value, out, c.flags); }, c.expected);
  }
}

TEST_P(NumberFormatting, ScientificFormMatchesTheCLibrary)
{
  // The values reach two-digit and three-digit exponents of both signs. 1234.5 at three decimals
  // is an exact tie, so there the C library's rounding is the yardstick, not the half-away rule of
  // the fixed form.
  double const values[] = {0.0, 1234.5, -0.5, 6.02214076e23, 1e-300, -1.7976931348623157e308};
  for (double v : values)
    for (int d = 0; d <= 9; d += 3)
    {
      // The longest text, -1.797693135e+308, takes 17 characters.
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.*e", d, v);
      SCOPED_TRACE(expected);
      ExpectBothWidths([&](auto* out) { return FloatToString(v, out, 0x8000 | d); }, expected);
    }
}

TEST_P(NumberFormatting, DigitCountsAndZeroJustifiedSeries)
{
  // Zero counts as one digit, and a minus sign is not counted.
  EXPECT_EQ(GetNumDigitsOf(0), 1);
  EXPECT_EQ(GetNumDigitsOf(9), 1);
  EXPECT_EQ(GetNumDigitsOf(10), 2);
  EXPECT_EQ(GetNumDigitsOf(-999), 3);
  EXPECT_EQ(GetNumDigitsOf(1000), 4);
  EXPECT_EQ(GetNumDigitsOf(INT_MAX), 10);
  EXPECT_EQ(GetNumDigitsOf(INT_MIN), 10);

  struct
  {
    int value;
    // Its digit count sets the width: 1000 has four digits, so 7 becomes 0007. From 1000000000 on
    // no padding is added.
    int maxValue;
    char const* expected;
  } const cases[] = {
      {7, 99, "07"},        {7, 9, "7"},           {7, 1000, "0007"},
      {7, 999, "007"},      {123, 99999, "00123"}, {5, 999999999, "000000005"},
      {5, 1000000000, "5"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.expected);
    ExpectBothWidths(
        [&](auto* out)
        {
          IntegerToZeroJustifiedString(out, c.value, c.maxValue);
          return -1;
        },
        c.expected);
  }
}

TEST_P(NumberFormatting, WrappersGiveTheRoutinesTexts)
{
  EXPECT_STREQ(AStringFromInt(1234567, 0, 0x100).c_str(), "1 234 567");
  EXPECT_TRUE(std::u16string(WStringFromInt(-5, 3, 0).c_str()) == u"-005");
  EXPECT_EQ(QStringFromInt(1994, 0, 0x30000), QString("MCMXCIV"));
  // Lies outside 32 bits, so a wrapper that narrowed its argument would print another number.
  EXPECT_STREQ(AStringFromInt64(-9000000000LL).c_str(), "-9000000000");
  EXPECT_TRUE(std::u16string(WStringFromInt64(12345, 0, 0x100).c_str()) == u"12 345");
  EXPECT_EQ(QStringFromInt64(7, 2), QString("07"));
  EXPECT_STREQ(AStringFromFloat(2.5, 0x1002).c_str(), "2.50");
  EXPECT_TRUE(std::u16string(WStringFromFloat(-3.14159, 2).c_str()) == u"-3.14");
  EXPECT_EQ(QStringFromFloat(1234.5, 0x101), QString("1 234.5"));

  // A minimum digit count beyond any stack buffer still gives every digit.
  TString<char> const wide = AStringFromInt(42, 300, 0);
  ASSERT_EQ(wide.GetLength(), 300);
  EXPECT_EQ(std::string(wide.c_str()), std::string(298, '0') + "42");
  // 150 digits and the minus sign.
  EXPECT_EQ(QStringFromInt(-1, 150).size(), 151);
}

TEST(NumberTables, TwoDigitTextsAndNoteNames)
{
  // Entries are padded to two digits, so 7 is stored as "07", and the note names are indexed by
  // semitones above C.
  EXPECT_STREQ(TStaticNumbers<char>::s_values100[0], "00");
  EXPECT_STREQ(TStaticNumbers<char>::s_values100[7], "07");
  EXPECT_STREQ(TStaticNumbers<char>::s_values100[99], "99");
  EXPECT_TRUE(std::u16string(TStaticNumbers<char16_t>::s_values100[42]) == u"42");
  EXPECT_STREQ(TStaticNumbers<char>::s_notes[1], "C#");
  EXPECT_TRUE(std::u16string(TStaticNumbers<char16_t>::s_notes[11]) == u"B");
}
