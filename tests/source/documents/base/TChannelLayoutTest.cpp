/*
 * Checks how a layout's type determines its channel count, positions, groups and names. SetType
 * comes first in each case, since the queries answer for the type it sets. Types 0 and 1 have
 * fixed places for one and two channels, 10000 is open, and an unknown type such as 7 has no
 * channels.
 */
#include "source/documents/base/TChannelLayout.h"

#include <gtest/gtest.h>

TEST(TChannelLayoutTest, SetTypeFillsCountAndPlaces)
{
  struct TCase
  {
    int32_t type;
    int count;
    // The places of channels 0, 1 and 2 (the open layout places each channel at itself).
    int first;
    int second;
    int third;
  };
  for (TCase const c :
       {TCase{0, 1, 0, -1, -1}, TCase{1, 2, 0, 1, -1}, TCase{10000, 0, 0, 1, 2}, TCase{7, 0, -1, -1, -1}})
  {
    SCOPED_TRACE(c.type);
    TChannelLayout layout;
    layout.SetType(c.type);
    EXPECT_EQ(layout.PositionOfChannel(0), c.first);
    EXPECT_EQ(layout.PositionOfChannel(1), c.second);
    EXPECT_EQ(layout.PositionOfChannel(2), c.third);
    // The open layout has no count of its own: it follows the mask, as with 0x3F giving 6 below.
    if (c.type != 10000)
    {
      EXPECT_EQ(layout.ChannelCount(0xFF), c.count);
    }
  }
}

TEST(TChannelLayoutTest, CountsPositionsGroupsAndNames)
{
  TChannelLayout open, stereo, mono;
  open.SetType(10000);
  stereo.SetType(1);
  mono.SetType(0);
  EXPECT_EQ(open.ChannelCount(0x3F), 6);
  EXPECT_EQ(stereo.ChannelCount(0x3F), 2);
  EXPECT_EQ(stereo.PositionOfChannel(1), 1);
  EXPECT_EQ(mono.PositionOfChannel(1), -1);
  EXPECT_EQ(open.PositionOfChannel(5), 5);
  EXPECT_EQ(stereo.PositionOfChannel(-1), -1);
  EXPECT_EQ(TypeForChannelCount(1), 0);
  // Six channels still give the stereo type, not the open one.
  EXPECT_EQ(TypeForChannelCount(6), 1);

  // Starting at 7 shows that the outputs are written even on failure, when the position becomes -1
  // and the size 0.
  int position = 7, size = 7;
  EXPECT_EQ(stereo.GroupOfChannel(1, position, size), 0);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(mono.GroupOfChannel(0, position, size), 0);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(size, 1);
  EXPECT_EQ(stereo.GroupOfChannel(2, position, size), -1);
  EXPECT_EQ(position, -1);
  EXPECT_EQ(size, 0);
  // The open layout places channel 0 but puts it in no group.
  EXPECT_EQ(open.GroupOfChannel(0, position, size), -1);

  int first = 7, second = 7;
  stereo.ChannelsOfGroup(0, first, second);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  mono.ChannelsOfGroup(0, first, second);
  EXPECT_EQ(first, 0);
  // A group with a single channel reports -1 as its second.
  EXPECT_EQ(second, -1);
  stereo.ChannelsOfGroup(1, first, second);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(second, -1);

  EXPECT_EQ(stereo.ChannelName(0), "L");
  EXPECT_EQ(stereo.ChannelName(1), "R");
  EXPECT_EQ(mono.ChannelName(0), "M");
  EXPECT_EQ(mono.ChannelName(1), "Rf");
  EXPECT_EQ(open.ChannelName(0), "Lf");
  EXPECT_EQ(open.ChannelName(1), "Rf");
  EXPECT_EQ(stereo.ChannelName(2), "");
}
