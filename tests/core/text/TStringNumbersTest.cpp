/*
 * Checks the conversions between TString and numbers in both directions, for 8-bit and UTF-16
 * units and under the pinned locales of the fixture. Parsing tests fix where reading stops, which
 * bases and blanks are accepted, and what happens to values that do not fit. Formatting tests
 * cover the number constructors, the ToString methods and Format, including texts of several
 * thousand units. The last tests cover the grouping and filtering of digits. Results are mostly
 * compared as UTF-8 through the Utf8 helper, so one expectation serves both widths.
 */
#include "core/text/TString.h"

#include "core/text/FormattingTestSupport.h"
#include "core/text/WidthsTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
template<class T> TString<T> Str(char const* ascii)
{
  return TString<T>(ascii); // 8-bit: as it is; UTF-16: converted from UTF-8
}

// The text as UTF-8 whatever the width, for comparisons with an expectation.
template<class T> std::string Utf8(TString<T> const& s)
{
  TString<char> const narrow = s.to_astr();
  return std::string(narrow.c_str(), static_cast<size_t>(narrow.GetLength()));
}

// Forwards its arguments as a va_list, which is how the tests reach that overload of Format.
template<class T> TString<T> FormatThroughList(char const* format, ...)
{
  va_list args;
  va_start(args, format);
  TString<T> s;
  s.Format(format, args);
  // The list must be closed before returning, and Format has finished with it by then.
  va_end(args);
  return s;
}
} // namespace

class TStringNumbersTest : public TPinnedLocaleTest
{
};
VARNELO_PINNED_LOCALES(TStringNumbersTest);

TEST_P(TStringNumbersTest, ReadsTheLeadingNumber)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        // Leading blanks are skipped and reading ends at the first unit that is not a digit. A
        // text without a leading number gives 0, not an error.
        EXPECT_EQ(Str<T>("  42abc").to_int(10), 42);
        EXPECT_EQ(Str<T>("abc").to_int(10), 0);
        EXPECT_EQ(Str<T>("").to_int(), 0);
        EXPECT_EQ(Str<T>("ff").to_int(16), 255);
        // Base 0 takes the base from the prefix: "0x1F" is hexadecimal and "010" is octal, which
        // makes 8. The default base further down reads the same "010" as 10.
        EXPECT_EQ(Str<T>("0x1F").to_int(0), 31);
        EXPECT_EQ(Str<T>("010").to_int(0), 8);
        EXPECT_EQ(Str<T>("010").to_int(), 10);
        EXPECT_EQ(Str<T>("-17").to_long(), -17);
        EXPECT_EQ(Str<T>("-17").StringToLong(10), -17);
        // This value is above INT_MAX, so it would not survive a detour through a signed 32-bit
        // result.
        EXPECT_EQ(Str<T>("4000000000").to_uint32(), 4000000000u);
        EXPECT_EQ(Str<T>("4000000000").to_uint(), 4000000000u);
        EXPECT_EQ(Str<T>("123").StringToULong(10), 123u);

        // Narrow results keep the low bits of the parsed value.
        EXPECT_EQ(Str<T>("300").to_uchar(), 44);
        // 70000 - 65536 = 4464. In the same way 300 - 256 = 44 for the unsigned char, and 200 -
        // 256 = -56 for the signed one.
        EXPECT_EQ(Str<T>("70000").to_short(), 4464);
        EXPECT_EQ(Str<T>("70000").to_int16(), 4464);
        EXPECT_EQ(Str<T>("70000").to_ushort(), 4464);
        EXPECT_EQ(Str<T>("65535").to_uint16(), 65535);
        EXPECT_EQ(Str<T>("200").to_schar(), -56);
        // The text is read as a number and the number becomes the character, so the result is not
        // the first digit.
        EXPECT_EQ(Str<T>("65").to_char(), 'A');

        // True means that the leading number is not zero. A word such as "yes" has no number,
        // reads as 0 and is therefore false.
        EXPECT_TRUE(Str<T>("12").to_bool());
        EXPECT_TRUE(Str<T>("-1").to_bool());
        EXPECT_FALSE(Str<T>("0").to_bool());
        EXPECT_FALSE(Str<T>("yes").to_bool());

        EXPECT_DOUBLE_EQ(Str<T>(" 2.5e3x").to_double(), 2500.0);
        EXPECT_DOUBLE_EQ(Str<T>("-0.125").to_double(), -0.125);
        EXPECT_FLOAT_EQ(Str<T>("1.5").to_float(), 1.5f);
        EXPECT_DOUBLE_EQ(Str<T>("x").to_double(), 0.0);
      });
}

TEST_P(TStringNumbersTest, TheWidthsParseWithTheirOwnRoutines)
{
  // 8-bit: the C library (64-bit long); UTF-16: the 32-bit counterparts, which saturate.
  EXPECT_EQ(TString<char>("5000000000").to_long(), 5000000000L);
  // The value is beyond 2^31 - 1, so the result is held at that limit. Wrapping would give
  // 705032704 instead.
  EXPECT_EQ(TString<char16_t>(u"5000000000").to_long(), 2147483647L);
  EXPECT_EQ(TString<char16_t>(u"-5000000000").to_long(), -2147483647L - 1);
  // The UTF-16 reader also takes "d" before an exponent.
  EXPECT_DOUBLE_EQ(TString<char16_t>(u"1.5d2").to_double(), 150.0);
  // The 8-bit reader stops at the "d" and returns what it has read so far.
  EXPECT_DOUBLE_EQ(TString<char>("1.5d2").to_double(), 1.5);
}

TEST_P(TStringNumbersTest, Int64ParserWrapsAndSkipsItsOwnBlanks)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        EXPECT_EQ(Str<T>(" -12x").to_int64(), -12);
        EXPECT_EQ(Str<T>("+7").to_int64(), 7);
        // One sign is accepted. The second is not a digit, so reading ends before any number is
        // found.
        EXPECT_EQ(Str<T>("--5").to_int64(), 0);
        EXPECT_EQ(Str<T>("").to_int64(), 0);
        // This parser knows no base prefix. It reads the 0 and stops at the "x".
        EXPECT_EQ(Str<T>("0x10").StringToLong64(), 0);
        // LLONG_MIN has no positive counterpart in 64 bits, so it checks that the sign is applied
        // without losing the value.
        EXPECT_EQ(Str<T>("\t-9223372036854775808").to_int64(), LLONG_MIN);
        EXPECT_EQ(Str<T>("-5000000000").StringToLong64(), -5000000000LL);
        // Twenty nines, modulo 2^64.
        EXPECT_EQ(Str<T>("99999999999999999999").to_int64(), 7766279631452241919LL);
        // 2^64 - 1 has all bits set and so reads as -1. The twenty nines above are reduced by five
        // times 2^64, which leaves 7766279631452241919.
        EXPECT_EQ(Str<T>("18446744073709551615").to_int64(), -1);
      });
  EXPECT_EQ(TString<char>("\n5").to_int64(), 5);
  EXPECT_EQ(TString<char>("\v\f\r 5").to_int64(), 5);
  // Blank and tab are skipped in both widths, but a line feed is skipped by the 8-bit parser
  // alone. Here it ends the reading before the first digit.
  EXPECT_EQ(TString<char16_t>(u"\n5").to_int64(), 0);
}

TEST_P(TStringNumbersTest, NumbersAsText)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        // Real numbers get two decimals by default, so 2.5 becomes "2.50". 1.25 is exact in binary
        // and lies halfway between two results, so "%.1f" rounds to the even digit and gives
        // "1.2". An empty format gives an empty text, not the default one.
        struct
        {
          TString<T> made;
          char const* expected;
        } const cases[] = {
            {TString<T>(-5), "-5"},
            {TString<T>(7, "%03d"), "007"},
            {TString<T>(INT_MIN), "-2147483648"},
            {TString<T>(static_cast<short>(-3)), "-3"},
            {TString<T>(static_cast<short>(12), "[%d]"), "[12]"},
            {TString<T>(static_cast<unsigned short>(65535)), "65535"},
            {TString<T>(4000000000u), "4000000000"},
            {TString<T>(255u, "%x"), "ff"},
            {TString<T>(LLONG_MIN), "-9223372036854775808"},
            {TString<T>(5ULL), "5"},
            {TString<T>(2.5), "2.50"},
            {TString<T>(-0.125, "%g"), "-0.125"},
            {TString<T>(1.5f), "1.50"},
            {TString<T>(1.25f, "%.1f"), "1.2"},
            {TString<T>(3.0, ""), ""},
            {TString<T>(3, ""), ""},
            {TString<T>().LongToString(-42), "-42"},
            {TString<T>().LongToString(42, "%+d"), "+42"},
            {TString<T>().LongToString(3000000000u), "3000000000"},
            {TString<T>().Int64ToString(-1234567890123LL), "-1234567890123"},
        };
        for (auto const& c : cases)
          EXPECT_EQ(Utf8(c.made), c.expected);
      });
}

TEST_P(TStringNumbersTest, UnsignedSixtyFourBitValuesStayUnsigned)
{
  // Values above the signed range used to come out negative.
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        EXPECT_EQ(Utf8(TString<T>(ULLONG_MAX)), "18446744073709551615");
        // This is 2^63, the first value that no longer fits into a signed 64-bit number.
        EXPECT_EQ(Utf8(TString<T>(9223372036854775808ULL)), "9223372036854775808");
        // The text reads back to the same bits.
        EXPECT_EQ(static_cast<unsigned long long>(TString<T>(ULLONG_MAX).to_int64()), ULLONG_MAX);
      });
}

TEST_P(TStringNumbersTest, FormattedTextsAreCompleteWhateverTheirLength)
{
  // With no buffer and size 0, snprintf writes nothing and returns the length the text would need,
  // without the terminator.
  int const n = std::snprintf(nullptr, 0, "%f", DBL_MAX);
  // Makes sure that the text really is a long one, since a short one would prove nothing here.
  ASSERT_GT(n, 80);
  std::vector<char> expected(static_cast<size_t>(n) + 1);
  std::snprintf(expected.data(), expected.size(), "%f", DBL_MAX);
  std::string const big(300, 'x');
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        TString<T> const value(DBL_MAX, "%f");
        EXPECT_EQ(value.GetLength(), n);
        EXPECT_EQ(Utf8(value), expected.data());

        TString<T> formatted;
        formatted.Format("<%s|%s|%s|%s|%s|%s|%s|%s>", big.c_str(), big.c_str(), big.c_str(), big.c_str(),
                         big.c_str(), big.c_str(), big.c_str(), big.c_str());
        // The format adds nine units of its own: "<", seven "|" and ">". The total is 2409.
        EXPECT_EQ(formatted.GetLength(), 8 * 300 + 9);
        EXPECT_EQ(Utf8(formatted).substr(0, 4), "<xxx");
        // Position 2405 leaves the last four units, which shows that the end was not cut off.
        EXPECT_EQ(Utf8(formatted).substr(2405), "xxx>");
      });
}

TEST_P(TStringNumbersTest, FormatInBothWidths)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        TString<T> s = Str<T>("old");
        // Format replaces the old text and returns the string, so the result can be used directly.
        EXPECT_EQ(Utf8(s.Format("%s=%d", "x", 3)), "x=3");
        // One literal 0 goes to the variadic form, not to the va_list one.
        EXPECT_EQ(Utf8(s.Format("%d", 0)), "0");
        EXPECT_EQ(Utf8(FormatThroughList<T>("%s-%d-%.1f", "a", 7, 0.5)), "a-7-0.5");
        EXPECT_EQ(Utf8(s.Format("%s", "")), "");
        EXPECT_EQ(s.GetLength(), 0);
      });
  // The UTF-16 text is converted from UTF-8.
  TString<char16_t> wide;
  // The two bytes form one UTF-8 sequence, so the wide text has two units and not three.
  wide.Format("%s!", "\xC3\xA9");
  EXPECT_TRUE(std::u16string(wide.c_str()) == u"\u00E9!");
}

TEST_P(TStringNumbersTest, SetNiceIntegerGroupsByThreeFromTheEnd)
{
  // Groups are counted from the end over all units, and a sign counts like a digit. "-1234"
  // therefore becomes "-1 234", but "-123" has four units and becomes "- 123".
  struct
  {
    char const* text;
    char const* expected;
  } const cases[] = {
      {"1234567", "1 234 567"},
      {"123", "123"},
      {"-1234", "-1 234"},
      {"-123", "- 123"},
      {"1234", "1 234"},
      {"", ""},
      {"123456", "123 456"},
      {"12345678901234567890123456789012345678901234567890123",
       "12 345 678 901 234 567 890 123 456 789 012 345 678 901 234 567 890 123"},
  };
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        for (auto const& c : cases)
        {
          TString<T> s = Str<T>(c.text);
          EXPECT_EQ(Utf8(s.SetNiceInteger()), c.expected) << c.text;
        }
      });
}

TEST_P(TStringNumbersTest, KeepOnlyDigits)
{
  struct
  {
    char const* text;
    // Each flag keeps the first minus or the first dot and drops later ones: "a-1.2.3-b" gives
    // "-1.23". The minus need not come first, as "1.5-2" without dots gives "15-2".
    bool minus, dot;
    char const* expected;
  } const cases[] = {
      {"a-1.2.3-b", true, true, "-1.23"}, {"a-1.2.3-b", false, false, "123"},
      {"1.5-2", true, false, "15-2"},     {"x", true, true, ""},
      {"42", true, true, "42"},           {"--..", true, true, "-."},
  };
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        for (auto const& c : cases)
        {
          TString<T> s = Str<T>(c.text);
          EXPECT_EQ(Utf8(s.KeepOnlyDigits(c.minus, c.dot)), c.expected) << c.text;
        }
        // A copy keeps its text.
        TString<T> original = Str<T>("a1");
        TString<T> copy = original;
        // The two strings share a buffer at this point, so the edit has to work on a private one.
        copy.KeepOnlyDigits(false, false);
        EXPECT_EQ(Utf8(original), "a1");
        EXPECT_EQ(Utf8(copy), "1");
      });
}
