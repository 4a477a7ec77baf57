/*
 * Pins the ID3v2 frame tables by their sizes and sample rows, then checks the conversion of
 * version 2.2 ids and the order in which frames are sorted for display.
 */
#include "source/metadata/id3/Id3FrameTable.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(Id3FrameTableTest, TablesHoldTheirRows)
{
  EXPECT_EQ(Id3FrameTable().size(), 48);
  // The 48 table rows plus USLT and APIC, which are known ids without a row, make 50.
  EXPECT_EQ(Id3KnownFrameIds().size(), 50);
  EXPECT_EQ(Id3FrameDisplayOrder().size(), 20);
  EXPECT_EQ(Id3FrameDisplayName("TOWN"), QStringLiteral("File owner/licensee"));
  EXPECT_EQ(Id3FrameDisplayName("TRSN"), QStringLiteral("Internet radio station name"));
  for (char const* id : {"TXXX", "WXXX", "USLT", "APIC", "ABCD"})
    EXPECT_TRUE(Id3FrameDisplayName(id).isEmpty()) << id;
  EXPECT_TRUE(Id3KnownFrameIds().contains("USLT"));
  EXPECT_TRUE(Id3KnownFrameIds().contains("APIC"));
  EXPECT_FALSE(IsId3TableFrameId("USLT"));
  EXPECT_FALSE(IsId3TableFrameId("APIC"));
  EXPECT_TRUE(IsId3TableFrameId("TLAN"));
  EXPECT_FALSE(Id3FrameDisplayOrder().contains("TLAN"));
}

TEST(Id3FrameTableTest, ConvertsVersion22Ids)
{
  struct
  {
    char const* from;
    // Lower case, an id that already has four letters and an empty one all give an empty result.
    char const* to;
  } const cases[] = {{"TRK", "TRCK"}, {"TXX", "TXXX"}, {"PIC", "APIC"}, {"TOA", "TOPE"}, {"TOT", "TOAL"},
                     {"TRC", "TSRC"}, {"ULT", "USLT"}, {"trk", ""},     {"TRCK", ""},    {"", ""}};
  for (auto const& c : cases)
    EXPECT_EQ(ConvertId3v22FrameId(c.from), QByteArray(c.to)) << c.from;
}

TEST(Id3FrameTableTest, SortsListedIdsFirst)
{
  QList<QByteArray> ids{"COMM", "TPE1", "TIT2", "WXXX", "TALB"};
  // The alphabet does not decide: TIT2 comes before TALB.
  std::sort(ids.begin(), ids.end(), CompareId3FrameIds);
  EXPECT_EQ(ids, (QList<QByteArray>{"TIT2", "TALB", "TPE1", "COMM", "WXXX"}));
  EXPECT_TRUE(CompareId3FrameIds("TBPM", "WOAF"));
  EXPECT_FALSE(CompareId3FrameIds("WOAF", "TBPM"));
  EXPECT_TRUE(CompareId3FrameIds("POPM", "COMM"));
}
