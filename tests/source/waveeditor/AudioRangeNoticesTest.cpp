// The notice of a missing audio range reaches the installed self-closing information with its time.
#include "source/waveeditor/AudioRangeNotices.h"

#include "source/documents/AudioClipboard.h"

#include <QString>

#include <gtest/gtest.h>

namespace
{
QString s_text;
int s_milliseconds = 0;
void Record(QString const& text, int milliseconds)
{
  s_text = text;
  s_milliseconds = milliseconds;
}
} // namespace

TEST(AudioRangeNotices, NoAudioRangeIsShownForTwoSeconds)
{
  auto* const previous = g_showAutoCloseInfo;
  g_showAutoCloseInfo = Record;
  ShowSelectAudioRangeInfo();
  g_showAutoCloseInfo = previous;
  EXPECT_EQ(s_text, "Please select an audio range.");
  EXPECT_EQ(s_milliseconds, 2000);
}
