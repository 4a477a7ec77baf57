// The track layout: which tracks fit the available height (folded rows, the room left above the
// last tracks, a kept track, clamped indexes, no tracks or no room), the row heights, and the track
// under the pointer with its hysteresis of a third of a row.
#include "source/montage/views/TTrackLayout.h"

#include "tests/source/montage/views/TrackAreaTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using track_area_test::UseFixedRowMetrics;

struct TLayoutCase
{
  char const* name;
  int tracks;
  std::vector<int> folded;
  int available;
  // A first layout (first, count) before the one judged, none when first is -2.
  int priorFirst, priorCount;
  int first, last, count;
  int keep;
  int expectedFirst, expectedRows;
};

class TTrackLayoutTest : public ::testing::Test
{
protected:
  TTrackLayoutTest()
      : m_montage(TSamplePattern(0x8105, 2, true, 44100), 0, "M"), m_layout(&m_montage, nullptr)
  {
    UseFixedRowMetrics();
    m_layout.SetTop(40);
  }
  void MakeTracks(int count, std::vector<int> const& folded)
  {
    montage_test::EnsureTracks(m_montage, count);
    for (int index : folded)
      m_montage.GetTrack(index)->m_folded = true;
  }

  TMontage m_montage;
  TTrackLayout m_layout;
};

TEST_F(TTrackLayoutTest, ChoosesTheTracksThatFit)
{
  // Folded rows are 17 high, a stereo row 64.
  std::vector<TLayoutCase> const cases = {
      {"all folded: as many as fit", 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 100, -2, 0, 0, -1, 4, -1, 0, 5},
      {"all folded, fewer tracks than room", 3, {0, 1, 2}, 100, -2, 0, 0, -1, 4, -1, 0, 3},
      {"unfolded: the count asked", 10, {}, 300, -2, 0, 2, -1, 3, -1, 2, 3},
      {"unfolded: fewer when they do not fit", 10, {}, 150, -2, 0, 0, -1, 4, -1, 0, 2},
      {"last tracks and room left: folded above and one unfolded",
       10,
       {6, 7},
       250,
       8,
       2,
       -1,
       -1,
       2,
       -1,
       5,
       5},
      {"a given first track adds nothing above", 10, {6, 7}, 250, -2, 0, 8, -1, 2, -1, 8, 2},
      {"upwards from the last track", 10, {}, 200, -2, 0, -1, 9, 4, -1, 7, 3},
      {"a first track beyond the list is clamped", 10, {}, 300, -2, 0, 50, -1, 4, -1, 9, 1},
      {"a kept track below the window comes into it", 10, {}, 200, 0, 3, -1, -1, -1, 7, 5, 3},
      {"a kept track above the window starts it", 10, {}, 200, 6, 3, -1, -1, -1, 2, 2, 3},
      {"no room: no rows", 10, {}, 0, -2, 0, 0, -1, 4, -1, 0, 0},
      {"no tracks: no rows", 0, {}, 300, -2, 0, 0, -1, 4, -1, 0, 0},
  };
  for (TLayoutCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
    TTrackLayout layout(&montage, nullptr);
    layout.SetTop(40);
    montage_test::EnsureTracks(montage, c.tracks);
    for (int index : c.folded)
      montage.GetTrack(index)->m_folded = true;
    if (c.tracks == 0)
    {
      // A montage made for reading has no track until its file gives it some.
      TMontage empty;
      TTrackLayout emptyLayout(&empty, nullptr);
      emptyLayout.SetAvailableHeight(c.available);
      emptyLayout.Layout(c.first, c.last, c.count, nullptr, false);
      EXPECT_EQ(emptyLayout.GetRowCount(), 0);
      EXPECT_EQ(emptyLayout.GetRow(0), nullptr);
      EXPECT_EQ(emptyLayout.TrackAtY(100, false, -1), -1);
      continue;
    }
    layout.SetAvailableHeight(c.available);
    if (c.priorFirst != -2)
      layout.Layout(c.priorFirst, -1, c.priorCount, nullptr, false);
    TAudioTrack const* keep = c.keep >= 0 ? montage.GetTrack(c.keep) : nullptr;
    layout.Layout(c.first, c.last, c.count, keep, false);
    ASSERT_EQ(layout.GetRowCount(), c.expectedRows);
    if (c.expectedRows == 0)
      continue;
    EXPECT_EQ(layout.GetFirstTrack(), c.expectedFirst);
    EXPECT_EQ(layout.GetTrackCount(), c.expectedRows);
    for (int i = 0; i < c.expectedRows; ++i)
      EXPECT_EQ(layout.RowAt(i).track, c.expectedFirst + i);
    if (keep != nullptr)
    {
      EXPECT_NE(layout.GetRow(c.keep), nullptr);
    }
  }
}

TEST_F(TTrackLayoutTest, UnfoldedRowsShareWhatTheFoldedOnesLeave)
{
  MakeTracks(3, {1});
  m_layout.SetAvailableHeight(317);
  m_layout.Layout(0, -1, 3, nullptr, false);
  ASSERT_EQ(m_layout.GetRowCount(), 3);
  // 317 - 17 = 300 for two stereo rows: 150 each, stacked from the top.
  EXPECT_EQ(m_layout.RowAt(0).top, 40);
  EXPECT_EQ(m_layout.RowAt(0).bottom, 190);
  EXPECT_EQ(m_layout.RowAt(1).bottom, 207);
  EXPECT_EQ(m_layout.RowAt(2).bottom, 357);
  EXPECT_EQ(m_layout.RowAt(1).offsetBefore, 150);
  EXPECT_EQ(m_layout.RowAt(1).offsetAfter, 167);

  // A height divisor halves a row's share.
  m_montage.GetTrack(2)->m_heightDivisor = 2;
  m_layout.Layout(0, -1, 3, nullptr, false);
  // 300 / (2 + 1) = 100 per channel: 200 and 100.
  EXPECT_EQ(m_layout.RowAt(0).bottom - m_layout.RowAt(0).top, 200);
  EXPECT_EQ(m_layout.RowAt(2).bottom - m_layout.RowAt(2).top, 100);
}

TEST_F(TTrackLayoutTest, TellsWhetherTheVisibleSetChanged)
{
  MakeTracks(6, {});
  m_layout.SetAvailableHeight(200);
  EXPECT_TRUE(m_layout.Layout(0, -1, 3, nullptr, false));
  EXPECT_FALSE(m_layout.Layout(0, -1, 3, nullptr, false));
  EXPECT_TRUE(m_layout.Layout(1, -1, 3, nullptr, false));
  m_layout.SetAvailableHeight(260);
  EXPECT_TRUE(m_layout.Layout(1, -1, 3, nullptr, false));
}

TEST_F(TTrackLayoutTest, TheTrackUnderThePointerChangesAThirdIntoTheNextRow)
{
  MakeTracks(3, {});
  m_layout.SetAvailableHeight(300);
  m_layout.Layout(0, -1, 2, nullptr, false);
  // Rows 40..190 (track 0) and 190..340 (track 1): a third is 50.
  struct TCase
  {
    int y, current, expected;
  };
  TCase const cases[] = {
      {195, 0, 0},  {239, 0, 0},   {240, 0, 1}, // downwards
      {180, 1, 1},  {141, 1, 1},   {140, 1, 0}, // upwards
      {100, -1, 0}, {300, 5, 1},                // no current, a far current
      {0, -1, 0},   {1000, -1, 1},              // above the first row, below the last
  };
  for (TCase const& c : cases)
    EXPECT_EQ(m_layout.TrackAtY(c.y, false, c.current), c.expected) << "y " << c.y << " from " << c.current;
  EXPECT_EQ(m_layout.TrackAtY(200, true, -1), 1);
}

TEST_F(TTrackLayoutTest, ARowClampsItsTrackToTheList)
{
  MakeTracks(10, {});
  TTrackRow row;
  row.montage = &m_montage;
  for (auto [track, expected] : {std::pair{5, 5}, {50, 9}, {-3, 0}})
  {
    row.track = track;
    EXPECT_EQ(row.GetTrack(), expected) << track;
  }
}

TEST_F(TTrackLayoutTest, AHiddenTrackFindsTheLastRow)
{
  EXPECT_EQ(m_layout.FindTrackRow(0), nullptr);
  MakeTracks(10, {});
  m_layout.SetAvailableHeight(300);
  m_layout.Layout(2, -1, 3, nullptr, false);
  ASSERT_EQ(m_layout.GetRowCount(), 3);
  EXPECT_EQ(m_layout.FindTrackRow(3), &m_layout.RowAt(1));
  for (int hidden : {0, 8, -1})
  {
    EXPECT_EQ(m_layout.FindTrackRow(hidden), &m_layout.RowAt(2)) << hidden;
    EXPECT_EQ(m_layout.GetRow(hidden), nullptr) << hidden;
  }
  // Without the header column there is no button to find.
  EXPECT_EQ(m_layout.FindHeaderButton(2, 0), nullptr);
}

TEST_F(TTrackLayoutTest, TheSharedMetricsFollowTheFonts)
{
  TTrackMetrics const metrics = TTrackMetrics::FromFontHeights(14, 12);
  EXPECT_EQ(metrics.headerA, 17);
  EXPECT_EQ(metrics.foldedHeight, 17);
  EXPECT_EQ(metrics.headerB, 14);
  EXPECT_EQ(metrics.h, 16);
  EXPECT_EQ(metrics.rowUnit, 32);
  EXPECT_EQ(metrics.minRowSpace, 64);
  // A small font: F - 12 negative divides towards zero.
  TTrackMetrics const small = TTrackMetrics::FromFontHeights(8, 5);
  EXPECT_EQ(small.foldedHeight, 10);
  EXPECT_EQ(small.h, 5 + 2 * ((10 - 12) / 2));
  EXPECT_EQ(small.rowUnit, 20);
  EXPECT_EQ(small.minRowSpace, 40);
}
} // namespace
