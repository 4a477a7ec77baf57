/*
 * Checks that a channel set keeps its count, mask, class and type in step. Setting the count or
 * the mask derives the other, and class 0 lets the type follow the count, while other classes keep
 * an explicit type. SetClassAndType changes only class and type, whereas SetLayoutType also takes
 * count and mask from the layout.
 */
#include "source/documents/base/TChannelSet.h"

#include <gtest/gtest.h>

TEST(TChannelSetTest, TypeFollowsTheCountUnlessChosenExplicitly)
{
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
  EXPECT_EQ(TChannelSet().GetType(), TChannelSet::ETypeOther);
}

TEST(TChannelSetTest, SetFillsTheCountOrTheMaskFromTheOther)
{
  // A count of -1 is derived from the mask: 0x0B is binary 1011, so three channels. A mask of 0
  // below is derived from the count instead: six channels set the low six bits, 0x3F.
  TChannelSet set(-1, 0x0B, 0, 0);
  EXPECT_EQ(set.m_channelCount, 3);
  EXPECT_EQ(set.m_channelMask, 0x0Bu);
  set.Set(6, 0, 1, 7);
  EXPECT_EQ(set.m_channelMask, 0x3Fu);
  EXPECT_EQ(set.m_channelClass, 1);
  EXPECT_EQ(set.m_channelType, 7);
  // 64 is 0 modulo 64 yet must give the full mask, unlike a count of 0, which gives an empty one.
  set.Set(64, 0, 0, 0);
  EXPECT_EQ(set.m_channelMask, ~uint64_t(0));
  // Counts are taken modulo 64 for the mask.
  EXPECT_EQ(TChannelSet::DefaultMask(65), 0x1u);
  EXPECT_EQ(TChannelSet::DefaultMask(0), 0u);
}

TEST(TChannelSetTest, CountAndMaskSettersKeepOrDeriveClassAndType)
{
  TChannelSet set(2, 0, 1, 42);
  // Class 0 ignores the type passed in: the 7 is dropped and six channels give ETypeOther.
  set.SetNumChannels(6, 0, 7);
  EXPECT_EQ(set.m_channelMask, 0x3Fu);
  EXPECT_EQ(set.m_channelClass, 0);
  EXPECT_EQ(set.m_channelType, TChannelSet::ETypeOther);

  set.Set(2, 0, 1, 42);
  // Class -1 keeps both the class and the type, so the earlier 1 and 42 survive and the 7 is
  // ignored.
  set.SetNumChannels(1, -1, 7);
  EXPECT_EQ(set.m_channelCount, 1);
  EXPECT_EQ(set.m_channelMask, 1u);
  EXPECT_EQ(set.m_channelClass, 1);
  EXPECT_EQ(set.m_channelType, 42);

  set.SetMask(0x5, 0, 9);
  EXPECT_EQ(set.m_channelCount, 2);
  EXPECT_EQ(set.m_channelType, TChannelSet::ETypeStereo);
  // With class 1 the passed type is stored as it is, even though 9 is no known layout.
  set.SetMask(0x7, 1, 9);
  EXPECT_EQ(set.m_channelCount, 3);
  EXPECT_EQ(set.m_channelType, 9);
  set.SetMask(0x1, -1, 0);
  EXPECT_EQ(set.m_channelClass, 1);
  EXPECT_EQ(set.m_channelType, 9);
}

TEST(TChannelSetTest, ExplicitLayoutsFallBackWhenTheirChannelCountDiffers)
{
  struct TCase
  {
    int32_t channelClass, type, count, expectedType;
  };
  TCase const cases[] = {
      {1, TChannelSet::ETypeOther, 6, TChannelSet::ETypeStereo}, // the open layout has 8 channels
      {1, TChannelSet::ETypeOther, 8, TChannelSet::ETypeOther},
      {1, TChannelSet::ETypeMono, 1, TChannelSet::ETypeMono},
      {1, TChannelSet::ETypeStereo, 1, TChannelSet::ETypeMono},
      {1, 77, 2, TChannelSet::ETypeStereo},                     // unknown layouts have no channels
      {2, TChannelSet::ETypeOther, 6, TChannelSet::ETypeOther}, // only class 1 is checked
      {1, TChannelSet::ETypeOther, 0, TChannelSet::ETypeOther}, // nor without a count
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.channelClass << " " << c.type << " " << c.count);
    // The set starts with two channels and must still have them afterwards: the count passed to
    // SetClassAndType is only compared with the layout. On a mismatch the type comes from that
    // count, so stereo with a count of 1 becomes mono.
    TChannelSet set(2, 0, 0, 0);
    set.SetClassAndType(c.channelClass, c.type, c.count);
    EXPECT_EQ(set.m_channelClass, c.channelClass);
    EXPECT_EQ(set.m_channelType, c.expectedType);
    EXPECT_EQ(set.m_channelCount, 2);
    EXPECT_EQ(set.m_channelMask, 3u);
  }
  TChannelSet set;
  set.SetLayoutType(TChannelSet::ETypeOther);
  EXPECT_EQ(set.m_channelCount, 8);
  EXPECT_EQ(set.m_channelMask, 0xFFu);
  EXPECT_EQ(set.m_channelClass, 1);
}

TEST(TChannelSetTest, MasksCountsAndEquality)
{
  TChannelSet set(-1, 0x2D, 0, 0);
  EXPECT_TRUE(set.HasChannel(0));
  EXPECT_FALSE(set.HasChannel(1));
  EXPECT_TRUE(set.HasChannel(64 + 2)); // modulo 64
  EXPECT_EQ(set.GetMaskWithin(~uint64_t(0)), 0x2Du);
  // 0x2D is binary 101101; within 0x0F only bits 0, 2 and 3 remain, hence three.
  EXPECT_EQ(set.CountChannels(0x0F), 3);
  EXPECT_EQ(set.GetStreamLayoutFlags(), 0);
  EXPECT_EQ(TChannelSet(2, 0, 0, 0).GetStreamLayoutFlags(), 16);
  EXPECT_EQ(CountChannelsInMask(~uint64_t(0)), 64);
  // Only the low eight bits count: 0x1FF has nine set, but the answer is 8.
  EXPECT_EQ(CountBits8(0x1FF), 8);

  TChannelSet other = set;
  EXPECT_EQ(other, set);
  // Count and mask still match here, so the class alone must make the sets unequal.
  other.m_channelClass = 1;
  EXPECT_NE(other, set);
}
