/*
 * Checks that the custom event type accessors return stable numbers within Qt's user range.
 */
#include "source/documents/base/CustomEventTypes.h"

#include <QEvent>
#include <gtest/gtest.h>

#include <iterator>
#include <set>

TEST(CustomEventTypesTest, EachTypeIsAllocatedOnceFromTheUserRange)
{
  int (*const accessors[])() = {EvAudioFileToDelete, EvRecordLevelHint,     EvSplitRecord,
                                EvRecordError,       EvRearrangeAudioQueue, EvRearrangeAudioQueue2,
                                EvKillAudioQueue,    EvStopAudioQueue};
  std::set<int> seen;
  for (auto accessor : accessors)
  {
    int const type = accessor();
    EXPECT_GE(type, QEvent::User);
    EXPECT_LE(type, QEvent::MaxUser);
    EXPECT_EQ(type, accessor());
    seen.insert(type);
  }
  // A set drops duplicates, so two accessors sharing a number would leave it smaller than the
  // array.
  EXPECT_EQ(std::size(accessors), seen.size());
}
