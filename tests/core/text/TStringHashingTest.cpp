/*
 * Pins down the exact hash values and random texts that TString produces for 8-bit and UTF-16
 * units. The hash tests compare GetHashValue with sums worked out by hand, or with qHashBits in
 * the exact mode. The Randomize tests replay the draws on a second generator with the same seed,
 * so the order and number of draws are fixed as well as the text.
 */
#include "core/runtime/TRandomizer.h"
#include "core/text/TString.h"

#include "core/text/FormattingTestSupport.h"
#include "core/text/WidthsTestSupport.h"

#include <QHash>

#include <gtest/gtest.h>

#include <string>

namespace
{
// For tests that run in both widths from one ASCII literal.
template<class T> TString<T> Str(char const* ascii)
{
  return TString<T>(ascii);
}
} // namespace

class TStringHashingTest : public TPinnedLocaleTest
{
};
VARNELO_PINNED_LOCALES(TStringHashingTest);

TEST_P(TStringHashingTest, CaseBlindHashFoldsToUpperCase)
{
  // The argument of the lambda serves just to carry the unit type, which decltype recovers.
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        // The hash starts with the seed and, for each unit, multiplies by 31 and adds the
        // upper-case value: 65 * 31 + 66 = 2081.
        EXPECT_EQ(Str<T>("ab").GetHashValue(false, 0), 65u * 31u + 66u);
        EXPECT_EQ(Str<T>("AB").GetHashValue(false, 0), 2081u);
        EXPECT_EQ(Str<T>("aB").GetHashValue(false, 0), 2081u);
        EXPECT_EQ(Str<T>("ab").GetHashValue(false, 1), (1u * 31u + 65u) * 31u + 66u);
        // With no units to add, the seed comes back unchanged.
        EXPECT_EQ(Str<T>("").GetHashValue(false, 12345), 12345u);
        // Wrapping 32-bit arithmetic.
        uint32_t h = 0xFFFFFFFFu;
        // Repeats the calculation in uint32_t, starting from the largest seed so that it overflows
        // at the first step.
        for (char c : std::string("zzzzzzzzzz"))
          h = h * 31u + static_cast<uint32_t>(c - 'a' + 'A');
        EXPECT_EQ(Str<T>("zzzzzzzzzz").GetHashValue(false, 0xFFFFFFFFu), h);
      });
}

TEST_P(TStringHashingTest, WidthsDifferBeyondAscii)
{
  // 8-bit units from 0x80 up add their value as signed bytes and are never folded.
  TString<char> const narrow("\xC3\xA9");
  // As signed bytes 0xC3 is 195 - 256 = -61 and 0xA9 is 169 - 256 = -87. Treating them as unsigned
  // would give a different hash.
  EXPECT_EQ(narrow.GetHashValue(false, 0), static_cast<uint32_t>(-61) * 31u + static_cast<uint32_t>(-87));
  // UTF-16 units add their unsigned value.
  TString<char16_t> const wide(u"\uFFFF");
  EXPECT_EQ(wide.GetHashValue(false, 0), 0xFFFFu);
}

TEST_P(TStringHashingTest, ExactHashIsQtsOverTheBytes)
{
  TString<char> const narrow("ab");
  EXPECT_EQ(narrow.GetHashValue(true, 7), qHashBits("ab", 2, 7));
  TString<char16_t> const wide(u"ab");
  // The length is in bytes, so two UTF-16 units make 4. The same text therefore does not hash over
  // the same bytes in the two widths.
  EXPECT_EQ(wide.GetHashValue(true, 7), qHashBits(u"ab", 4, 7));
  EXPECT_NE(TString<char>("ab").GetHashValue(true, 0), TString<char>("AB").GetHashValue(true, 0));
}

TEST(TStringRandomize, DrawsLengthThenEachUnit)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        TRandomizer random(1234);
        TString<T> s;
        // Equal limits fix the length at 8. A null alphabet selects the 62 ASCII letters and
        // digits.
        s.Randomize(random, 8, 8, nullptr);
        ASSERT_EQ(s.GetLength(), 8);
        for (int i = 0; i < 8; ++i)
        {
          T const c = s.c_str()[i];
          EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << i;
        }

        // The same generator state gives the same text, drawn as length, then one unit each.
        TRandomizer a(99);
        TRandomizer b(99);
        TString<T> first;
        first.Randomize(a, 2, 6, nullptr);
        // Lengths 2 to 6 are five values, so the draw is Get(5) added to the minimum. It must come
        // before the draws for the units, or the two generators get out of step.
        unsigned int const length = 2 + b.Get(5);
        ASSERT_EQ(first.GetLength(), static_cast<int>(length));
        std::string const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (unsigned int i = 0; i < length; ++i)
          EXPECT_EQ(first.c_str()[i], static_cast<T>(alphabet[b.Get(62)]));
        // Equal states show that Randomize made no draws beyond the length and one per unit.
        EXPECT_EQ(a.GetState(), b.GetState());
      });
}

TEST(TStringRandomize, EmptyRangeAndOwnAlphabet)
{
  TRandomizer random(5);
  int const before = random.GetState();
  TString<char> s("old");
  // A minimum above the maximum empties the string, so "old" must not survive.
  s.Randomize(random, 5, 3, nullptr);
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(random.GetState(), before); // no number drawn

  TString<char16_t> xs;
  xs.Randomize(random, 1, 20, u"x");
  EXPECT_GE(xs.GetLength(), 1);
  EXPECT_LE(xs.GetLength(), 20);
  EXPECT_EQ(std::u16string(xs.c_str()), std::u16string(static_cast<size_t>(xs.GetLength()), u'x'));

  // Every length of the range occurs.
  bool seen[4] = {};
  for (int i = 0; i < 200; ++i)
  {
    TString<char> r;
    r.Randomize(random, 0, 3, "ab");
    // Besides checking the limit, this stops the test before the length is used as an index into
    // seen, which has four elements.
    ASSERT_LE(r.GetLength(), 3);
    seen[r.GetLength()] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}
