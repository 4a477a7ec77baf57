/*
 * Checks how a channel set picks its type: with automatic on and class 0 the count decides, and
 * otherwise the stored type is answered.
 */
#include "source/documents/TChannelSet.h"

#include <gtest/gtest.h>

TEST(TChannelSetTest, TypeFollowsTheCountUnlessChosenExplicitly)
{
  // In the row {6, 0, 1, true} the stored 1 must lose to the count, which gives Other for six
  // channels.
  struct TCase
  {
    int32_t count;
    int32_t channelClass;
    int32_t storedType;
    bool automatic;
    int32_t expected;
  };
  TCase const cases[] = {
      {1, 0, 0, true, TChannelSet::ETypeMono},
      {2, 0, 0, true, TChannelSet::ETypeStereo},
      {6, 0, 1, true, TChannelSet::ETypeOther},
      {0, 0, 0, true, TChannelSet::ETypeOther},
      // An explicit layout keeps its type whatever the count.
      {6, 1, TChannelSet::ETypeStereo, true, TChannelSet::ETypeStereo},
      {2, 5, TChannelSet::ETypeOther, true, TChannelSet::ETypeOther},
      // Without automatic the stored type is answered.
      {6, 0, TChannelSet::ETypeStereo, false, TChannelSet::ETypeStereo},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " class " << c.channelClass << " stored "
                                    << c.storedType << " automatic " << c.automatic);
    TChannelSet set;
    set.m_channelCount = c.count;
    set.m_channelClass = c.channelClass;
    set.m_channelType = c.storedType;
    EXPECT_EQ(set.GetType(c.automatic), c.expected);
  }
  // A default set answers Other, as the row with a count of 0 does.
  EXPECT_EQ(TChannelSet().GetType(), TChannelSet::ETypeOther);
}
