/*
 * Pins down the exact results of string routines for 8-bit and 16-bit text: comparing, case
 * mapping, copying, searching and number parsing. Most tests are tables run once per locale
 * through the fixture, which switches the process locale and puts it back afterwards. Where the
 * locale changes a result, IsUtf8 picks the expected value. The code page and hex digit tests
 * stand outside the fixture and run once.
 */
#include "core/files/CStringRoutines.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{
// Every case runs in the plain C locale and in C.UTF-8, where the wide case mapping
// covers letters beyond ASCII.
class CStringRoutinesTest : public testing::TestWithParam<char const*>
{
protected:
  void SetUp() override
  {
    // A later setlocale call may overwrite the returned string, so the name is copied before the
    // change. If the wanted locale is missing, the fatal assertion skips the test body, but
    // TearDown still runs.
    m_savedLocale = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam();
  }
  void TearDown() override { std::setlocale(LC_ALL, m_savedLocale.c_str()); }

  bool IsUtf8() const { return std::string(GetParam()) == "C.UTF-8"; }

  static int Sign(int v) { return (v > 0) - (v < 0); }

private:
  std::string m_savedLocale;
};

INSTANTIATE_TEST_SUITE_P(Locales, CStringRoutinesTest, testing::Values("C", "C.UTF-8"),
                         [](testing::TestParamInfo<char const*> const& info)
                         { return std::string(info.param) == "C" ? "C" : "CUtf8"; });

// The result is the difference of the first unequal bytes after uppercasing, not just a sign, and
// the end of a string counts as 0: "ab" against "a" gives 'B' - 0 = 66. The byte 0xC3 is read as
// 195 - 256 = -61, so against "a" it gives -61 - 65 = -126.
TEST_P(CStringRoutinesTest, StricmpEightBitComparesUppercasedSignedBytes)
{
  struct Case
  {
    char const* left;
    char const* right;
    int expected;
  } const cases[] = {
      {"abc", "ABD", 'C' - 'D'},
      {"a", "A", 0},
      {"Hello", "hELLO", 0},
      {"", "", 0},
      {"ab", "a", 'B'},
      {"a", "ab", -'B'},
      // Bytes from 0x80 up count as negative values.
      {"\xC3", "a", -61 - 'A'},
      {"a", "\xC3", 'A' + 61},
      {"\xFF", "\x80", -1 + 128},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << '"' << c.left << "\" vs \"" << c.right << '"');
    EXPECT_EQ(Stricmp(c.left, c.right), c.expected);
  }
}

// The plain C locale leaves U+00E9 as it is, so against "a" it gives 233 - 65 = 168; in UTF-8 it
// becomes U+00C9 and gives 201 - 65 = 136. U+FFFF counts as 65535, not as -1.
TEST_P(CStringRoutinesTest, StricmpUtf16ComparesUnsignedUnitsWithWideMapping)
{
  struct Case
  {
    char16_t const* left;
    char16_t const* right;
    int inC;
    int inUtf8;
  } const cases[] = {
      {u"abc", u"ABD", 'C' - 'D', 'C' - 'D'},
      {u"a", u"A", 0, 0},
      {u"", u"x", -'X', -'X'},
      {u"\u00E9", u"a", 0xE9 - 'A', 0xC9 - 'A'},
      {u"\u00E9t\u00E9", u"\u00C9T\u00C9", 0xE9 - 0xC9, 0},
      {u"\u03B1", u"\u0391", 0x3B1 - 0x391, 0},
      {u"\xFFFF", u"a", 0xFFFF - 'A', 0xFFFF - 'A'},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(Stricmp(c.left, c.right), IsUtf8() ? c.inUtf8 : c.inC);
  }
}

// Strnicmp lowercases where Stricmp uppercases: "ab" against "abc" gives 0 - 'c' = -99, while
// uppercasing would give -67. A count beyond both strings is fine, since the comparison ends at
// the terminator.
TEST_P(CStringRoutinesTest, StrnicmpStopsAtCountOrDifferenceOrLeftEnd)
{
  struct Case
  {
    char16_t const* left;
    char16_t const* right;
    unsigned long n;
    int expected;
  } const cases[] = {
      {u"abc", u"xyz", 0, 0},   {u"abcX", u"ABCy", 3, 0}, {u"abcX", u"ABCy", 4, 'x' - 'y'},
      {u"ab", u"abc", 5, -'c'}, {u"ABC", u"abc", 100, 0}, {u"b", u"A", 1, 'b' - 'a'},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(Strnicmp(c.left, c.right, c.n), c.expected);
  }
  EXPECT_EQ(Strnicmp(u"\u0391", u"\u03B1", 1), IsUtf8() ? 0 : 0x391 - 0x3B1);
}

TEST_P(CStringRoutinesTest, UpperAndLowerCaseInPlace)
{
  char narrow[] = "aB\xE9z1";
  EXPECT_EQ(Strupr(narrow), narrow);
  EXPECT_STREQ(narrow, "AB\xE9Z1");
  EXPECT_EQ(Strlwr(narrow), narrow);
  EXPECT_STREQ(narrow, "ab\xE9z1");

  char16_t wide[] = u"aB\u00E9\u03B1\xFFFF";
  EXPECT_EQ(Strupr(wide), wide);
  EXPECT_EQ(std::u16string(wide), IsUtf8() ? u"AB\u00C9\u0391\xFFFF" : u"AB\u00E9\u03B1\xFFFF");
  EXPECT_EQ(Strlwr(wide), wide);
  EXPECT_EQ(std::u16string(wide), u"ab\u00E9\u03B1\xFFFF");
}

TEST_P(CStringRoutinesTest, CopyConcatenateAndMeasure)
{
  char16_t buffer[16] = {};
  EXPECT_EQ(Gwcscpy(buffer, u"ab"), buffer);
  EXPECT_EQ(Gwcscat(buffer, u"cd"), buffer);
  EXPECT_EQ(std::u16string(buffer), u"abcd");
  EXPECT_EQ(Gwcslen(buffer), 4u);
  EXPECT_EQ(Gwcslen(u""), 0u);
}

TEST_P(CStringRoutinesTest, GwcsncpyPadsWithNulsButNeverTerminatesALongSource)
{
  // Filler that survives marks an element the call did not write. Copying "ab" with count 5 writes
  // two letters and three nuls and leaves the sixth element. A source that fills the whole count
  // gets no terminator, so the caller has to provide one.
  char16_t const fill = u'#';
  {
    char16_t buffer[6] = {fill, fill, fill, fill, fill, fill};
    EXPECT_EQ(Gwcsncpy(buffer, u"ab", 5), buffer);
    char16_t const expected[6] = {u'a', u'b', 0, 0, 0, fill};
    EXPECT_EQ(std::u16string(buffer, 6), std::u16string(expected, 6));
  }
  {
    char16_t buffer[4] = {fill, fill, fill, fill};
    Gwcsncpy(buffer, u"abcde", 3);
    EXPECT_EQ(std::u16string(buffer, 4), u"abc#");
  }
  {
    char16_t buffer[3] = {fill, fill, fill};
    Gwcsncpy(buffer, u"ab", 2);
    EXPECT_EQ(std::u16string(buffer, 3), u"ab#");
    Gwcsncpy(buffer, u"xy", 0);
    EXPECT_EQ(std::u16string(buffer, 3), u"ab#");
  }
}

// The count n applies to Gwcsncmp alone. "abc" against "abd" with n = 2 is therefore -1 in the cmp
// column but 0 in ncmp, and "a" against "z" is -1 in the first and 97 - 122 = -25 in the second.
TEST_P(CStringRoutinesTest, GwcscmpGivesOnlySignsAndGwcsncmpTheRawDifference)
{
  struct Case
  {
    char16_t const* left;
    char16_t const* right;
    unsigned long n;
    int cmp;
    int ncmp;
  } const cases[] = {
      {u"b", u"a", 1, 1, 1},
      {u"a", u"z", 1, -1, 'a' - 'z'},
      {u"a", u"ab", 5, -1, -'b'},
      {u"same", u"same", 10, 0, 0},
      {u"abc", u"abd", 2, -1, 0},
      {u"abc", u"xyz", 0, -1, 0},
      {u"\xFFFF", u"a", 1, 1, 0xFFFF - 'a'},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(Gwcscmp(c.left, c.right), c.cmp);
    EXPECT_EQ(Gwcsncmp(c.left, c.right, c.n), c.ncmp);
  }
}

TEST_P(CStringRoutinesTest, SearchRoutines)
{
  char16_t const* text = u"abcabc";
  EXPECT_EQ(Gwcschr(text, u'b'), text + 1);
  EXPECT_EQ(Gwcsrchr(text, u'b'), text + 4);
  EXPECT_EQ(Gwcschr(text, u'z'), nullptr);
  EXPECT_EQ(Gwcsrchr(text, u'z'), nullptr);
  // The terminator counts as part of the text, so a search for 0 finds index 6 from either end.
  EXPECT_EQ(Gwcschr(text, 0), text + 6);
  EXPECT_EQ(Gwcsrchr(text, 0), text + 6);

  EXPECT_EQ(Gwcsstr(text, u""), text);
  EXPECT_EQ(Gwcsstr(text, u"ca"), text + 2);
  EXPECT_EQ(Gwcsstr(text, u"bcd"), nullptr);
  char16_t const* overlapping = u"aab";
  // After the mismatch at index 1 the search has to try index 1 again as a start; going on behind
  // it would miss the match.
  EXPECT_EQ(Gwcsstr(overlapping, u"ab"), overlapping + 1);
  EXPECT_EQ(Gwcsstr(u"", u"a"), nullptr);

  EXPECT_EQ(Gwcspbrk(text, u"xc"), text + 2);
  EXPECT_EQ(Gwcspbrk(text, u"xyz"), nullptr);
  EXPECT_EQ(Gwcspbrk(text, u""), nullptr);

  EXPECT_EQ(Gwcsspn(text, u"ba"), 2u);
  EXPECT_EQ(Gwcsspn(text, u""), 0u);
  EXPECT_EQ(Gwcsspn(text, u"abc"), 6u);
  EXPECT_EQ(Gwcscspn(text, u"c"), 2u);
  EXPECT_EQ(Gwcscspn(text, u""), 6u);

  char16_t writable[] = u"xyz";
  char16_t* found = Gwcschr(writable, u'y');
  ASSERT_NE(found, nullptr);
  *found = u'Y';
  EXPECT_EQ(std::u16string(writable), u"xYz");
}

// kUntouched: the end pointer must keep its previous value.
constexpr int kUntouched = -1;

// Base 0 takes the base from the prefix: "0x1A" is 1 * 16 + 10 = 26, "017" is 8 + 7 = 15, and "09"
// is octal and stops before the 9. A prefix without a digit after it is just a 0, so "0xZ" ends at
// offset 1. Text without digits ends at offset 0, even after blanks and a sign. An overflowing
// value is clamped, but its remaining digits are still consumed.
TEST_P(CStringRoutinesTest, GwcstolBasesSignsOverflowAndEndPointer)
{
  struct Case
  {
    char16_t const* text;
    int base;
    int expected;
    int endOffset;
  } const cases[] = {
      {u"-5", 10, -5, 2},
      {u"+7", 10, 7, 2},
      {u"0x1A", 0, 26, 4},
      {u"0X1a", 16, 26, 4},
      {u"1A", 16, 26, 2},
      {u"017", 0, 15, 3},
      {u"09", 0, 0, 1},
      {u"0x1A", 10, 0, 1},
      {u"0xZ", 0, 0, 1},
      {u"0xZ", 16, 0, 1},
      {u"\t -0x", 0, 0, 4},
      {u"  12abc", 10, 12, 4},
      {u"1010", 2, 10, 4},
      {u"zZ", 36, 35 * 36 + 35, 2},
      {u"12", 1, 0, kUntouched},
      {u"12", 37, 0, kUntouched},
      {u"12", -2, 0, kUntouched},
      {u"", 10, 0, 0},
      {u"   ", 10, 0, 0},
      {u"  -", 10, 0, 0},
      {u"\n5", 10, 0, 0},
      // The magnitude is 32-bit unsigned: up to 0xFFFFFFFF it keeps its bit pattern.
      {u"4294967295", 10, -1, 10},
      {u"4294967296", 10, INT32_MAX, 10},
      {u"99999999999x", 10, INT32_MAX, 11},
      {u"-2147483647", 10, -2147483647, 11},
      {u"-2147483648", 10, INT32_MIN, 11},
      {u"-2147483649", 10, INT32_MIN, 11},
      {u"-99999999999", 10, INT32_MIN, 12},
      // Only ASCII digits and letters count, whatever the locale maps them to.
      {u"5\u0661", 10, 5, 1},
      {u"1\u0131", 36, 1, 1},
      {u"1\uFF21", 36, 1, 1},
  };
  // An end pointer that still holds this address was never written, as expected for the invalid
  // bases 1, 37 and -2.
  char16_t sentinel[] = u"sentinel";
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases) << " base " << c.base);
    char16_t* end = sentinel;
    EXPECT_EQ(Gwcstol(c.text, &end, c.base), c.expected);
    if (c.endOffset == kUntouched)
      EXPECT_EQ(end, sentinel);
    else
      EXPECT_EQ(end - c.text, c.endOffset);
    EXPECT_EQ(Gwcstol(c.text, nullptr, c.base), c.expected);
  }
}

// A minus negates modulo 2^32, so "-0x10" gives 2^32 - 16 = 0xFFFFFFF0. On overflow the minus has
// no effect: "-4294967296" gives the maximum.
TEST_P(CStringRoutinesTest, GwcstoulOverflowAndNegation)
{
  struct Case
  {
    char16_t const* text;
    int base;
    unsigned int expected;
    int endOffset;
  } const cases[] = {
      {u"99999999999", 10, 0xFFFFFFFFu, 11},
      {u"4294967295", 10, 0xFFFFFFFFu, 10},
      {u"-1", 10, 0xFFFFFFFFu, 2},
      {u"-4294967296", 10, 0xFFFFFFFFu, 11},
      {u"-0x10", 0, 0xFFFFFFF0u, 5},
      {u"0x10", 0, 16u, 4},
      {u"0xZ", 0, 0u, 1},
      {u" 77", 8, 63u, 3},
      {u"12", 37, 0u, kUntouched},
  };
  char16_t sentinel[] = u"sentinel";
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    char16_t* end = sentinel;
    EXPECT_EQ(Gwcstoul(c.text, &end, c.base), c.expected);
    if (c.endOffset == kUntouched)
      EXPECT_EQ(end, sentinel);
    else
      EXPECT_EQ(end - c.text, c.endOffset);
  }
}

// D starts an exponent just as E does, so "2D3" is 2000. The letter is consumed even when no digit
// follows: "7d" ends at 2 and "1e-" at 3. A plus sign is not accepted, so "1e+5" is 1 and ends at
// the plus. Unlike in Gwcstol, blanks before a non-number are consumed, so "  x" ends at 2.
TEST_P(CStringRoutinesTest, GwcstodExponentsSignsAndEndPointer)
{
  struct Case
  {
    char16_t const* text;
    double expected;
    int endOffset;
  } const cases[] = {
      {u"1.5e-2", 0.015, 6},
      {u"2D3", 2000, 3},
      {u"2d-1", 0.2, 4},
      {u"1E0", 1, 3},
      {u"1e+5", 1, 2},
      {u"+1", 0, 0},
      {u"  -3.25", -3.25, 7},
      {u"\t.5", 0.5, 3},
      {u"7d", 7, 2},
      {u"1e-", 1, 3},
      {u"abc", 0, 0},
      {u"  x", 0, 2},
      {u"\n1", 0, 0},
      {u"12.5\u0665", 12.5, 4},
      {u"1e99999999999", HUGE_VAL, 13},
      {u"1e-99999999999", 0, 14},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    char16_t* end = nullptr;
    EXPECT_DOUBLE_EQ(Gwcstod(c.text, &end), c.expected);
    EXPECT_EQ(end - c.text, c.endOffset);
    EXPECT_DOUBLE_EQ(Gwcstod(c.text, nullptr), c.expected);
  }
}

// Overflow wraps here instead of clamping. 4294967297 is 2^32 + 1, so _wtol keeps 1; 2^63 has only
// zeros in its low 32 bits and gives 0 there, but LLONG_MIN in 64 bits. The wide parsers skip
// blanks and tabs, while _atoi64 also skips line breaks, vertical tabs and form feeds.
TEST_P(CStringRoutinesTest, DecimalParsersWrapAndSkipTheirOwnBlanks)
{
  struct Case
  {
    char const* text;
    int wtol;
    long long wtoi64;
    long long atoi64;
  } const cases[] = {
      {"\t 42", 42, 42, 42},
      {"\n42", 0, 0, 42},
      {"\v\f\r 9", 0, 0, 9},
      {"-17x", -17, -17, -17},
      {"+5", 5, 5, 5},
      {"--5", 0, 0, 0},
      {"", 0, 0, 0},
      {"2147483648", INT32_MIN, 2147483648LL, 2147483648LL},
      {"4294967297", 1, 4294967297LL, 4294967297LL},
      {"-2147483648", INT32_MIN, -2147483648LL, -2147483648LL},
      {"9223372036854775808", 0, LLONG_MIN, LLONG_MIN},
      {"18446744073709551617", 1, 1, 1},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    std::u16string const wide(c.text, c.text + std::char_traits<char>::length(c.text));
    EXPECT_EQ(_wtol(wide.c_str()), c.wtol);
    EXPECT_EQ(_wtoi64(wide.c_str()), c.wtoi64);
    EXPECT_EQ(_atoi64(c.text), c.atoi64);
  }
}

TEST(CStringRoutinesCodePageTest, SetReturnsThePreviousNumber)
{
  // The number is shared state, so this line relies on nothing having set it before, and the test
  // puts 0 back at the end.
  EXPECT_EQ(GetCodePage(), 0);
  EXPECT_EQ(SetCodePage(1252), 0);
  EXPECT_EQ(GetCodePage(), 1252);
  EXPECT_EQ(SetCodePage(65001), 1252);
  EXPECT_EQ(SetCodePage(0), 65001);
  EXPECT_EQ(GetCodePage(), 0);
}
} // namespace

// '/' and ':' are the direct neighbours of the decimal digits. 0xC1 is 'A' (0x41) with the top bit
// set, so code that dropped that bit would take it for a digit.
TEST(CStringRoutines, HexDigitValuesAndNonDigits)
{
  struct TCase
  {
    char c;
    int value;
  } const cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10},  {'F', 15},
                     {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {'\0', -1}, {static_cast<char>(0xC1), -1}};
  for (TCase const& c : cases)
    EXPECT_EQ(HexDigitValue(c.c), c.value) << int(c.c);
}
