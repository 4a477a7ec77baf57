/*
 * Tests classifying a word's case, recognising whole words, finding the line and column of a
 * position, and formatting into a bounded buffer. The word tests run under each locale the fixture
 * is instantiated with, and ForBothWidths repeats most of their checks on 8-bit and UTF-16 text.
 * The formatting test uses 8-bit buffers and no fixture.
 */
#include "core/text/WordRoutines.h"

#include "core/text/FormattingTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Runs check on the 8-bit and the UTF-16 form of an ASCII text.
template<class F> void ForBothWidths(char const* ascii, F const& check)
{
  std::string const narrow(ascii);
  // Widens byte by byte, which gives the right UTF-16 only for ASCII.
  std::u16string const wide(narrow.begin(), narrow.end());
  {
    SCOPED_TRACE("8-bit");
    check(narrow.c_str());
  }
  {
    SCOPED_TRACE("UTF-16");
    check(wide.c_str());
  }
}
} // namespace

class WordRoutinesTest : public TPinnedLocaleTest
{
};
VARNELO_PINNED_LOCALES(WordRoutinesTest);

TEST_P(WordRoutinesTest, FindTextCaseClassifiesTheWord)
{
  struct
  {
    char const* text;
    // A length of -1 takes the text up to its terminator; otherwise only that many units count, so
    // "HEllo" with 1 is upper case and "Hello" with 0 has no letter.
    int length;
    EWordCase expected;
  } const cases[] = {
      {"hello", -1, EWordCaseLower},       {"HELLO", -1, EWordCaseUpper},
      {"Hello", -1, EWordCaseCapitalized}, {"Hello World", -1, EWordCaseMixed},
      {"123", -1, EWordCaseNoLetter},      {"hELLO", -1, EWordCaseMixed},
      {"", -1, EWordCaseNoLetter},         {"Hello", 0, EWordCaseNoLetter},
      {"HEllo", 1, EWordCaseUpper},        {"Hello1", -1, EWordCaseMixed},
      {"a1", -1, EWordCaseLower},          {"A", -1, EWordCaseUpper},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.text);
    ForBothWidths(c.text, [&](auto const* text) { EXPECT_EQ(FindTextCase(text, c.length), c.expected); });
  }
}

TEST_P(WordRoutinesTest, BytesOfUtf8SequencesAreNeitherLettersNorWordUnits)
{
  // "É" and "é" in UTF-8: in 8-bit text these bytes never count as letters, whatever the locale.
  EXPECT_EQ(FindTextCase("\xC3\x89", -1), EWordCaseNoLetter);
  EXPECT_EQ(FindTextCase("a\xC3\xA9", -1), EWordCaseLower);
  // The literal is split because the hex escape would otherwise take in the 'c' and 'a' of "cat"
  // as digits. The word starts at 2, after the two bytes of the first character.
  EXPECT_TRUE(IsWholeWord("\xC3\xA9"
                          "cat\xC3\xA9",
                          2, 3));
}

// A letter, a digit or an underscore next to the range makes it part of a longer word;
// punctuation, a space or the end of the text does not.
TEST_P(WordRoutinesTest, IsWholeWordLooksAtTheNeighbours)
{
  struct
  {
    char const* text;
    int position, length;
    bool expected;
  } const cases[] = {
      {"a cat", 2, 3, true}, {"a cats", 2, 3, false}, {"_cat", 1, 3, false}, {"(cat)", 1, 3, true},
      {"cat", 0, 3, true},   {"xcat", 1, 3, false},   {"cat9", 0, 3, false}, {"cat.", 0, 3, true},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.text);
    ForBothWidths(c.text,
                  [&](auto const* text) { EXPECT_EQ(IsWholeWord(text, c.position, c.length), c.expected); });
  }
}

TEST_P(WordRoutinesTest, LineAndColumnOfAPosition)
{
  ForBothWidths("a\nb\nc",
                [](auto const* text)
                {
                  bool atLineFeed = true;
                  EXPECT_EQ(FindLineIndex(text, 4, &atLineFeed), 2);
                  EXPECT_FALSE(atLineFeed);
                  EXPECT_EQ(FindLineIndex(text, 3, &atLineFeed), 1);
                  EXPECT_TRUE(atLineFeed);
                  EXPECT_EQ(FindLineIndex(text, 0, nullptr), 0);
                  // Counting stops at the terminator.
                  EXPECT_EQ(FindLineIndex(text, 100, &atLineFeed), 2);
                  EXPECT_FALSE(atLineFeed);

                  EXPECT_EQ(FindOffsetFromStartOfLine(text, 4), 0);
                  EXPECT_EQ(FindOffsetFromStartOfLine(text, 3), 1);
                  EXPECT_EQ(FindOffsetFromStartOfLine(text, 1), 1);
                  EXPECT_EQ(FindOffsetFromStartOfLine(text, 0), 0);
                  // A negative position is accepted and gives 0.
                  EXPECT_EQ(FindOffsetFromStartOfLine(text, -2), 0);
                });
}

TEST(Sprintf, NeverWritesBeyondTheBuffer)
{
  char buffer[8];
  // The filler makes a missing terminator or a stray write visible.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(Sprintf(buffer, "%s=%d", "x", 3), 3);
  EXPECT_STREQ(buffer, "x=3");

  // Too long: cut to what fits, terminated, and the length says what was written.
  EXPECT_EQ(Sprintf(buffer, "%s", "0123456789"), 7);
  EXPECT_STREQ(buffer, "0123456");

  char guarded[12];
  std::memset(guarded, '#', sizeof guarded);
  // A size of 4 leaves room for three digits and the terminator, so the byte at index 4 must keep
  // its filler.
  EXPECT_EQ(Sprintf(guarded, 4, "%d", 123456), 3);
  EXPECT_STREQ(guarded, "123");
  EXPECT_EQ(guarded[4], '#');

  EXPECT_EQ(Sprintf(guarded, 0, "%d", 1), 0);
  // With size 0 not even a terminator is written, so the '1' of the previous call remains.
  EXPECT_EQ(guarded[0], '1');
}
