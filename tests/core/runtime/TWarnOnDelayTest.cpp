/*
 * Tests two scope-bound loggers by capturing the messages they send to a logging category.
 * TWarnOnDelay logs a start line when created and, when its scope ends, a warning if its time
 * limit has passed. TBenchMark logs a start line, one line per step and an end line. The messages
 * are therefore read only after the inner scope has closed, and the info and warning levels are
 * switched separately to show which line depends on which.
 */
#include "core/runtime/TWarnOnDelay.h"

#include "core/runtime/MessageCapture.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace
{
QLoggingCategory& LogTestDelay()
{
  // One static object, returned by reference, so that switching a level affects the same category
  // the loggers write to. Info is off at this threshold, which is why SetUp turns it on.
  static QLoggingCategory category("Test.Delay", QtWarningMsg);
  return category;
}

// The number in "<label> <number> ms" or "Long delay for "<name>" <number> ms"; -1 when absent.
long long NumberBeforeMs(QString const& text)
{
  // The pattern is anchored at the end, so digits inside the name do not count: a text ending in "
  // 153 ms" gives 153. The -1 for no match fails the callers' lower bounds.
  QRegularExpressionMatch const match = QRegularExpression(" (-?\\d+) ms$").match(text);
  return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

class TWarnOnDelayTest : public testing::Test
{
protected:
  void SetUp() override { Enable(true, true); }
  // Returns the category to its initial levels, as it outlives each test.
  void TearDown() override { Enable(false, true); }

  static void Enable(bool info, bool warnings)
  {
    LogTestDelay().setEnabled(QtInfoMsg, info);
    LogTestDelay().setEnabled(QtWarningMsg, warnings);
  }
};
} // namespace

TEST_F(TWarnOnDelayTest, WarnsOnlyOnceTheLimitHasPassed)
{
  TMessageCapture capture;
  {
    TWarnOnDelay watch(LogTestDelay(), "x", 100);
    // Sleeps well past the limit of 100 ms, so the warning does not hang on timer precision.
    QThread::msleep(150);
  }
  std::vector<TCapturedMessage> messages = capture.Messages();
  // Stops the test here on a wrong count, because the lines below index into the messages.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].type, QtInfoMsg);
  EXPECT_EQ(messages[0].category, "Test.Delay");
  EXPECT_EQ(messages[0].text, "Starting to wait for \"x\"");
  EXPECT_EQ(messages[1].type, QtWarningMsg);
  EXPECT_TRUE(messages[1].text.startsWith("Long delay for \"x\" ")) << messages[1].text.toStdString();
  EXPECT_GE(NumberBeforeMs(messages[1].text), 150);

  // A limit far beyond the scope's duration gives the start line only.
  capture.Clear();
  {
    TWarnOnDelay watch(LogTestDelay(), "x", 600000);
    QThread::msleep(10);
  }
  EXPECT_EQ(capture.Texts(), std::vector<QString>{"Starting to wait for \"x\""});
}

TEST_F(TWarnOnDelayTest, EachLineNeedsItsLevel)
{
  TMessageCapture capture;
  // With info off, the start line disappears but the delay must still be measured and reported.
  Enable(false, true);
  {
    TWarnOnDelay watch(LogTestDelay(), "no info", 0);
  }
  std::vector<QString> texts = capture.Texts();
  ASSERT_EQ(texts.size(), 1u) << "a limit of 0 always warns";
  EXPECT_TRUE(texts[0].startsWith("Long delay for \"no info\" ")) << texts[0].toStdString();
  EXPECT_GE(NumberBeforeMs(texts[0]), 0);

  capture.Clear();
  Enable(true, false);
  {
    TWarnOnDelay watch(LogTestDelay(), "no warnings", 0);
  }
  EXPECT_EQ(capture.Texts(), std::vector<QString>{"Starting to wait for \"no warnings\""});

  capture.Clear();
  // With both levels off neither class may log anything, not even an explicit step.
  Enable(false, false);
  {
    TWarnOnDelay watch(LogTestDelay(), "silent", 0);
    TBenchMark bench(LogTestDelay(), "silent");
    bench.ShowElapsedTime("step");
  }
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(TWarnOnDelayTest, BenchMarkLogsStartStepsAndEnd)
{
  TMessageCapture capture;
  {
    TBenchMark bench(LogTestDelay(), "load");
    bench.ShowElapsedTime("step");
    // Separates the two steps, so the second must report at least 20 ms while the first may report
    // 0.
    QThread::msleep(20);
    bench.ShowElapsedTime("step");
  }
  std::vector<TCapturedMessage> const messages = capture.Messages();
  ASSERT_EQ(messages.size(), 4u);
  for (TCapturedMessage const& message : messages)
  {
    EXPECT_EQ(message.type, QtInfoMsg);
    EXPECT_EQ(message.category, "Test.Delay");
  }
  EXPECT_EQ(messages[0].text, "Start of load");
  EXPECT_TRUE(messages[1].text.startsWith("step ")) << messages[1].text.toStdString();
  EXPECT_GE(NumberBeforeMs(messages[1].text), 0);
  EXPECT_TRUE(messages[2].text.startsWith("step ")) << messages[2].text.toStdString();
  EXPECT_GE(NumberBeforeMs(messages[2].text), 20) << "time since the previous step";
  EXPECT_EQ(messages[3].text, "End of \"load\"");
}
