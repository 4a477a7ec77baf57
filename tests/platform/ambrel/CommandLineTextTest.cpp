/*
 * Joins items into one command line and splits it again, expecting the same list back, with quotes
 * added only where an item needs them.
 */
#include "platform/ambrel/CommandLineText.h"

#include <gtest/gtest.h>

// Whatever the items hold, the text gives them back as they were.
TEST(CommandLineTextTest, ItemsSurviveTheTextForm)
{
  // An empty list and a list of one empty item must stay apart: the first leaves the line empty
  // and splits into nothing, the second must still yield one item.
  QStringList const lists[] = {
      {},
      {"plain.wav"},
      {""},
      {"", "", "x"},
      {"two words.wav", "tab\there"},
      {"say \"hi\"", "\"", "\"\""},
      {"C:\\path\\", "\\\\server\\share", "trail\\\\", "\\\"", "a\\\\\"b"},
      {"line\nbreak", QString::fromUtf8("\u00e9t\u00e9 \u266b.wav"), "-resetFactLay"},
  };
  for (QStringList const& items : lists)
  {
    QString line;
    for (QString const& item : items)
      line = AppendCommandLineItem(line, item);
    SCOPED_TRACE(line.toStdString());
    EXPECT_EQ(SplitCommandLineText(line), items);
  }
}

TEST(CommandLineTextTest, SimpleItemsStayUnquoted)
{
  EXPECT_EQ(QuoteCommandLineItem("/music/take.wav"), "/music/take.wav");
  EXPECT_EQ(QuoteCommandLineItem("take 1.wav"), "\"take 1.wav\"");
  EXPECT_EQ(AppendCommandLineItem("a", "b"), "a b");
}
