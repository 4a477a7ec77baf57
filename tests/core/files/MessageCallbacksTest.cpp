/*
 * Checks that the message functions pass text and title to the installed callbacks and translate
 * their answers, and that they fall back to fixed defaults when no callback is set. The fixture
 * supplies recording callbacks; a test sets s_answer, installs them with SetMessCallbacks and then
 * looks at what was recorded. The remaining tests cover helpers for UTF-8 checks, string lookup,
 * numbering and line endings, and the colour count of TSystem.
 */
#include "core/files/MessageCallbacks.h"
#include "core/files/TSystem.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// Every test starts and ends without callbacks, as the library does until the host installs them.
class MessageCallbacksTest : public testing::Test
{
protected:
  void SetUp() override { SetMessCallbacks(nullptr, nullptr, nullptr); }
  void TearDown() override { SetMessCallbacks(nullptr, nullptr, nullptr); }

  // The callbacks are plain function pointers without an object, so what they record must be
  // static. The values outlast a test, so each test sets those it relies on.
  static QString s_text;
  static QString s_title;
  static int s_okCalls;
  static int s_answer;

  static void Ok(QString const& text, QString const& title)
  {
    s_text = text;
    s_title = title;
    ++s_okCalls;
  }
  static bool OkCancel(QString const& text, QString const& title)
  {
    s_text = text;
    s_title = title;
    // Any answer other than 0 counts as OK.
    return s_answer != 0;
  }
  // Hands back the raw answer; translating it is the job of MessYesNoCancel.
  static int YesNoCancel(QString const& text, QString const& title)
  {
    s_text = text;
    s_title = title;
    return s_answer;
  }
};
QString MessageCallbacksTest::s_text;
QString MessageCallbacksTest::s_title;
int MessageCallbacksTest::s_okCalls = 0;
int MessageCallbacksTest::s_answer = 0;

TEST_F(MessageCallbacksTest, WithoutCallbacksEveryMessageGivesItsDefault)
{
  MessOk("text", "title"); // must simply return
  EXPECT_FALSE(MessOkCancel("text", "title"));
  EXPECT_EQ(MessYesNoCancel("text", "title"), kMessCancel);
  EXPECT_EQ(kMessCancel, 2);
}

TEST_F(MessageCallbacksTest, InstalledCallbacksReceiveTextThenTitle)
{
  s_okCalls = 0;
  s_answer = 1;
  SetMessCallbacks(&Ok, &OkCancel, &YesNoCancel);
  MessOk("The file cannot be written.", "Error");
  EXPECT_EQ(s_okCalls, 1);
  EXPECT_EQ(s_text, "The file cannot be written.");
  EXPECT_EQ(s_title, "Error");
  EXPECT_TRUE(MessOkCancel("Go on?", "Question"));
  EXPECT_EQ(s_title, "Question");
  s_answer = 0;
  EXPECT_FALSE(MessOkCancel("Go on?", "Question"));
}

TEST_F(MessageCallbacksTest, YesNoCancelAnswersAreMapped)
{
  // The other two callbacks stay null, as each one can be installed on its own.
  SetMessCallbacks(nullptr, nullptr, &YesNoCancel);
  // Raw answers 0, 1 and 2 become 6, 7 and 2. Any other answer counts as cancel, even 6, which is
  // itself a translated value.
  struct Case
  {
    int answer;
    int expected;
  } const cases[] = {{0, 6}, {1, 7}, {2, 2}, {5, 2}, {-1, 2}, {6, 2}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.answer);
    s_answer = c.answer;
    EXPECT_EQ(MessYesNoCancel("Save?", "Question"), c.expected);
  }
}

TEST_F(MessageCallbacksTest, NullCallbackFallsBackToDefaultAgain)
{
  s_okCalls = 0;
  s_answer = 1;
  SetMessCallbacks(&Ok, &OkCancel, &YesNoCancel);
  // Setting null must drop the earlier pointers: the counter stays 0 although Ok was installed a
  // moment before.
  SetMessCallbacks(nullptr, nullptr, nullptr);
  MessOk("x", "y");
  EXPECT_EQ(s_okCalls, 0);
  EXPECT_FALSE(MessOkCancel("x", "y"));
  EXPECT_EQ(MessYesNoCancel("x", "y"), kMessCancel);
}

TEST(TextUtilitiesTest, IsUtf8WalksWholeSequences)
{
  // The lead byte C3 needs one continuation byte: alone it is cut short, and 41 is not a
  // continuation. E2 needs two, so "\xE2\x82" fails as well. FF never occurs in UTF-8.
  struct Case
  {
    char const* text;
    bool expected;
  } const cases[] = {
      {"", true},          {"plain ascii", true},
      {"\xC3\xA9", true},  {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5", true},
      {"\xC3", false},     {"\xC3\x41", false},
      {"ok\xFF", false},   {"\xE2\x82", false},
      {"\xC0\xAF", false}, // overlong "/"
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsUtf8(c.text), c.expected);
  }
  // Null counts as valid, just like empty text.
  EXPECT_TRUE(IsUtf8(nullptr));
}

TEST(TextUtilitiesTest, IsStringFoundInStringArrayComparesExactly)
{
  // The list carries no length; the null pointer ends it, so it must come last. An empty string
  // does not match that end mark, and "ab" does not match on its first letter.
  char const* const list[] = {"a", "b", nullptr};
  EXPECT_TRUE(IsStringFoundInStringArray("b", list));
  EXPECT_TRUE(IsStringFoundInStringArray("a", list));
  EXPECT_FALSE(IsStringFoundInStringArray("B", list));
  EXPECT_FALSE(IsStringFoundInStringArray("", list));
  EXPECT_FALSE(IsStringFoundInStringArray("ab", list));
  char const* const empty[] = {nullptr};
  EXPECT_FALSE(IsStringFoundInStringArray("a", empty));
}

TEST(TextUtilitiesTest, AddCountPadsToTheDigitsOfTheTotal)
{
  // The number is padded with zeros to the digits of the total: 7 of 120 gives 007, and 3 of 10
  // gives 03. A number longer than the total is not cut, so 12 of 9 stays 12. A null format puts
  // the number in parentheses; otherwise %s marks its place.
  struct Case
  {
    char const* text;
    int count;
    int total;
    char const* format;
    bool atStart;
    char const* expected;
  } const cases[] = {
      {"Take", 7, 120, nullptr, false, "Take(007)"},
      {"Take", 7, 120, nullptr, true, "(007)Take"},
      {"Take", 12, 9, nullptr, false, "Take(12)"},
      {"Take", 3, 10, " #%s", false, "Take #03"},
      {"", 5, 5, nullptr, false, "(5)"},
      {"Pri\xC3\xA8re", 1, 100, "_%s", false, "Pri\xC3\xA8re_001"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.expected);
    QString text = QString::fromUtf8(c.text);
    AddCount(text, c.count, c.total, c.format, c.atStart);
    EXPECT_EQ(text, QString::fromUtf8(c.expected));
  }
}

TEST(TextUtilitiesTest, FixLineEndingsKeepsBytesAndLocalToUtf8KeepsUtf8)
{
  // All three kinds of line ending are in the input, and each must come through unchanged.
  QByteArray bytes("a\r\nb\rc\n");
  FixLineEndings(bytes);
  EXPECT_EQ(bytes, QByteArray("a\r\nb\rc\n"));

  // Tests run with a UTF-8 locale, in which local 8-bit text already is UTF-8.
  TString<char> const text("caf\xC3\xA9");
  EXPECT_STREQ(LocalToUtf8(text, false).c_str(), "caf\xC3\xA9");
  EXPECT_STREQ(LocalToUtf8(text, true).c_str(), "caf\xC3\xA9");
  EXPECT_STREQ(LocalToUtf8(TString<char>(), false).c_str(), "");
}

TEST(TSystemTest, NumberOfColoursIsTheLargestInt)
{
  EXPECT_EQ(TSystem::GetNumColors(), INT_MAX);
  // The literal also pins int to 32 bits.
  EXPECT_EQ(TSystem::GetNumColors(), 2147483647);
}
} // namespace
