/*
 * Checks joining and splitting of Qt string lists, and the filter that keeps or drops the lines of
 * a text file by the $(...) tag ahead of their text. The filter tests write a source through the
 * fixture, run FilterByTags and compare the bytes of the target, so line ends and UTF-8 units
 * count as much as the words.
 */
#include "core/text/TextLists.h"

#include "TextFileTestSupport.h"

#include "core/runtime/TException.h"

#include <gtest/gtest.h>

TEST(TextLists, TextToStringVector)
{
  QStringList list{"old"};
  // Carriage return and line feed split separately, so with empties kept "\r\n" gives an empty
  // piece between "one" and " two ".
  TextToStringVector("one\r\n two \n\nthree", list, false, true);
  EXPECT_EQ(list, (QStringList{"one", "", " two ", "", "three"}));
  TextToStringVector("one\r\n two \n\nthree", list, true, false);
  EXPECT_EQ(list, (QStringList{"one", "two", "three"}));
  TextToStringVector("", list, false, true);
  EXPECT_TRUE(list.isEmpty());
}

TEST(TextLists, StringFromStringVector)
{
  // A null separator stands for "\r\n" here; the last flag also puts the separator after the final
  // string.
  EXPECT_EQ(StringFromStringVector({"a", "b"}, nullptr, false), QString("a\r\nb"));
  EXPECT_EQ(StringFromStringVector({"a", "b"}, ", ", true), QString("a, b, "));
  EXPECT_EQ(StringFromStringVector({}, ";", true), QString());
  // The separator byte 0xB7 becomes the one character U+00B7, which is C2 B7 in UTF-8.
  EXPECT_EQ(StringFromStringVector({QString(QChar(0xe9))}, "\xb7", true),
            QString::fromUtf8("\xc3\xa9\xc2\xb7"));
}

class FilterByTagsTest : public TextFileTest
{
protected:
  std::string const m_source = "plain line\r\n"
                               "$(pro|lite) both\r\n"
                               "$(pro) pro only $(lite) later tags do not count\r\n"
                               "$(lite) lite only\r\n"
                               "  $( pro ) spaced\n"
                               "caf\xc3\xa9 $() $(x\n"
                               "\r\n";
};

TEST_F(FilterByTagsTest, KeepsUntaggedLinesAndTheTagsLines)
{
  TFileName const source = Write("in.txt", m_source);
  TFileName const target = Name("out.txt");
  FilterByTags(source, target, u"pro", true);
  EXPECT_EQ(Read(target), "plain line\r\n"
                          "both\r\n"
                          "pro only $(lite) later tags do not count\r\n"
                          "spaced\r\n"
                          "caf\xc3\xa9 $() $(x\r\n"
                          "\r\n");
  // Without trimming only the tag itself goes: two spaces before it and one after leave three
  // ahead of "spaced".
  FilterByTags(source, target, u"pro", false);
  EXPECT_EQ(Read(target), "plain line\r\n"
                          " both\r\n"
                          " pro only $(lite) later tags do not count\r\n"
                          "   spaced\r\n"
                          "caf\xc3\xa9 $() $(x\r\n"
                          "\r\n");
  FilterByTags(source, target, u"lite", true);
  EXPECT_EQ(Read(target), "plain line\r\nboth\r\nlite only\r\ncaf\xc3\xa9 $() $(x\r\n\r\n");
}

TEST_F(FilterByTagsTest, StarKeepsEveryLineWithoutItsTag)
{
  TFileName const source = Write("in.txt", m_source);
  // Source and target are one file, so the source must be read before the target is truncated.
  FilterByTags(source, source, u"*", false);
  EXPECT_EQ(Read(source), "plain line\r\n"
                          " both\r\n"
                          " pro only $(lite) later tags do not count\r\n"
                          " lite only\r\n"
                          "   spaced\r\n"
                          "caf\xc3\xa9 $() $(x\r\n"
                          "\r\n");
}

TEST_F(FilterByTagsTest, EmptySourceGivesOneLineEnd)
{
  TFileName const source = Write("empty.txt", "");
  TFileName const target = Write("out.txt", "previous");
  FilterByTags(source, target, u"pro", true);
  EXPECT_EQ(Read(target), "\r\n");
  Write("tagged.txt", "$(lite) x\n");
  FilterByTags(Name("tagged.txt"), target, u"pro", true);
  EXPECT_EQ(Read(target), "\r\n");
}

// A missing source must not wipe the target.
TEST_F(FilterByTagsTest, MissingSourceFailsAndKeepsTheTarget)
{
  TFileName const target = Write("out.txt", "keep me\r\n");
  EXPECT_THROW(FilterByTags(Name("missing.txt"), target, u"pro", true), TException);
  EXPECT_EQ(Read(target), "keep me\r\n");
}
