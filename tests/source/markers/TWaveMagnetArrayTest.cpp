// The magnets of an audio file view: the fixed ones from the view, the painters' ones, and the search
// of the magnet a dragged position snaps to, on a view of 10 frames per pixel.
#include "source/markers/TWaveMagnetArray.h"

#include "source/markers/MagnetOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// A view of `width` columns at 10 frames per pixel from `first`, rows 5..99.
struct TFakeSource : IWaveMagnetSource
{
  // The values a test may change before it calls Update. The magnets read them through the
  // interface, so a change has no effect until the next Update.
  frame_t first = 0;
  int width = 200;
  frame_t length = 1500;
  frame_t cursor = 500;
  // The last frame is part of the selection, so its right edge is at 1200, one frame behind 1199.
  TSelection selection{1000, 1199, 3};
  // The position AcceptMagnet turns down. With -1 no magnet at a real frame is rejected.
  frame_t rejected = -1;

  // Limits the value while it still has 64 bits, so a frame far outside the view cannot overflow
  // the int column.
  static int Limit(frame_t x) { return int(std::clamp<frame_t>(x, -20000, 20000)); }
  frame_t GetFirstVisibleFrame() const override { return first; }
  frame_t GetLastVisibleFrame() const override { return first + frame_t(width) * 10 - 1; }
  // The division drops the fraction towards zero: with a view starting at 5, frame 0 gives -5 / 10
  // = 0. It shares column 0 with visible frames though it lies before the view.
  int FrameToPixel(frame_t frame, int) const override { return Limit((frame - first) / 10); }
  int FrameToPixelEnd(frame_t frame, int) const override { return Limit((frame - first) / 10); }
  frame_t PixelToFrame(int x) const override { return std::max<frame_t>(0, frame_t(x) * 10 + first); }
  // The last frame of a column, where PixelToFrame gives the first: column 3 covers 30 to 39 when
  // the view starts at 0.
  frame_t PixelToFrameRange(int x) const override
  {
    return std::max<frame_t>(0, frame_t(x + 1) * 10 - 1 + first);
  }
  int MagnetTopRow() const override { return 5; }
  int MagnetBottomRow() const override { return 99; }
  frame_t DocumentCursor() const override { return cursor; }
  TSelection DocumentSelection() const override { return selection; }
  frame_t DocumentLength() const override { return length; }
  bool AcceptMagnet(TWaveMagnet const& magnet) const override { return magnet.position != rejected; }
};

// Sets the two preferences for one test and puts the previous ones back.
struct TScopedMagnetOptions
{
  // This initializer runs before the constructor's body, so it holds the options as they were. The
  // destructor puts them back even when a failed ASSERT leaves the test early.
  TMagnetOptions saved = g_magnetOptions;
  TScopedMagnetOptions(int mask, bool use) { g_magnetOptions = TMagnetOptions{mask, use}; }
  ~TScopedMagnetOptions() { g_magnetOptions = saved; }
};

// Adds a magnet one pixel wide in rows 20 to 99. Column and frame are passed separately and need
// not agree, which lets a test stack many frames on one column. Channel -1 binds the magnet to no
// single channel.
void AddMark(TWaveMagnetArray& magnets, int kind, frame_t position, int x, void const* owner,
             int channel = -1)
{
  magnets.Add(kind, position, QRect(x, 20, 1, 80), owner, channel);
}

// The fixed magnets fill the first places of the array, and the painters' ones follow. A position
// of -1 means that the fixed magnet is not in use.
std::vector<frame_t> FixedPositions(TWaveMagnetArray const& magnets)
{
  std::vector<frame_t> out;
  for (int i = 0; i < TWaveMagnetArray::EFixedCount; ++i)
    out.push_back(magnets[i].position);
  return out;
}

TEST(WaveMagnetArray, FixedMagnetsComeInOrderAndFollowTheView)
{
  struct TCase
  {
    char const* name;
    frame_t first, length, cursor, start, end;
    // start of file, cursor, left edge, right edge, end of file; then their columns (ignored when -1)
    std::vector<frame_t> positions;
    std::vector<int> columns;
  };
  // In "scrolled" the view shows 1000 to 2999: the left edge at 900 is outside, and the right edge
  // at 1049 + 1 falls on column 5. An edge or end one frame behind the view still counts, so 3000
  // gets column 200, while 3001 does not. A selection whose end lies before its start gives no
  // edges. An empty file keeps its start and cursor but has no end magnet.
  TCase const cases[] = {
      {"all visible", 0, 1500, 500, 1000, 1199, {0, 500, 1000, 1200, 1500}, {0, 50, 100, 120, 150}},
      {"scrolled", 1000, 5000, 300, 900, 1049, {-1, -1, -1, 1050, -1}, {0, 0, 0, 5, 0}},
      {"last frame at the right edge",
       1000,
       3000,
       2999,
       2990,
       2999,
       {-1, 2999, 2990, 3000, 3000},
       {0, 199, 199, 200, 200}},
      {"length just past the view",
       1000,
       3001,
       1000,
       1000,
       1000,
       {-1, 1000, 1000, 1001, -1},
       {0, 0, 0, 0, 0}},
      {"frame 0 not at column 0", 5, 1500, 5, 5, 4, {-1, 5, -1, -1, 1500}, {0, 0, 0, 0, 149}},
      {"no selection", 0, 1500, 500, 100, 99, {0, 500, -1, -1, 1500}, {0, 50, 0, 0, 150}},
      {"empty file", 0, 0, 0, 0, -1, {0, 0, -1, -1, -1}, {0, 0, 0, 0, 0}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TFakeSource source;
    source.first = c.first;
    source.length = c.length;
    source.cursor = c.cursor;
    source.selection = {c.start, c.end, 3};
    TWaveMagnetArray magnets(&source);
    // -1 has every bit set, so all kinds are refreshed.
    magnets.Update(-1, false, nullptr);
    EXPECT_EQ(FixedPositions(magnets), c.positions);
    // The kinds in array order: start of file, cursor, left edge, right edge, end of file. Each is
    // a single bit, so masks can combine them.
    int const kinds[] = {256, 16, 8, 4, 2048};
    for (int i = 0; i < TWaveMagnetArray::EFixedCount; ++i)
    {
      EXPECT_EQ(magnets[i].kind, kinds[i]);
      EXPECT_EQ(magnets[i].channel, -1);
      EXPECT_EQ(magnets[i].owner, nullptr);
      // The rectangle of an unused magnet means nothing, so only placed ones are compared.
      if (c.positions[size_t(i)] >= 0)
      {
        // The start of file reaches up to row 0, while the others begin at the top row of the
        // source. Both corner points belong to the rectangle, so it is one pixel wide and ends at
        // row 99.
        int const top = i == TWaveMagnetArray::EStartOfFile ? 0 : source.MagnetTopRow();
        EXPECT_EQ(magnets[i].rect, QRect(QPoint(c.columns[size_t(i)], top), QPoint(c.columns[size_t(i)], 99)))
            << i;
      }
    }
  }
}

TEST(WaveMagnetArray, UpdateRefreshesOnlyTheKindsAskedAndKeepsTheOrder)
{
  TFakeSource source;
  TWaveMagnetArray magnets(&source);
  EXPECT_EQ(magnets.GetCount(), 5);
  EXPECT_EQ(magnets.GetCapacity(), 20);
  // Before the first update the fixed magnets sit at 0.
  EXPECT_EQ(FixedPositions(magnets), (std::vector<frame_t>{0, 0, 0, 0, 0}));
  magnets.Update(-1, false, nullptr);
  // Only the addresses of these two serve, as the identities of two painters.
  int const scene = 0;
  int const other = 0;
  // Of 30 magnets, ten are ruler marks (kind 1) of the first owner, ten are markers (kind 2) of
  // the first owner and ten are markers of the other. With the five fixed ones that makes 35, so
  // the capacity grows from 20 to 40.
  for (int i = 0; i < 30; ++i)
    AddMark(magnets, i % 3 == 0 ? 1 : 2, i, i, i % 3 == 2 ? &other : &scene);
  EXPECT_EQ(magnets.GetCount(), 35);
  EXPECT_EQ(magnets.GetCapacity(), 40);
  magnets.m_filledKinds = 3;

  // The marker painter's refresh: its own markers go, the other owner's and the ruler marks stay.
  source.cursor = 700;
  // Only magnets that match both the kind and the owner go: ten markers are removed, while the
  // same owner's ruler marks stay. The filled mark for kind 2 is cleared even though the other
  // owner's markers remain, so 3 becomes 1.
  magnets.Update(2, true, &scene);
  EXPECT_EQ(magnets.m_filledKinds, 1u);
  EXPECT_EQ(magnets[1].position, 500); // the cursor was not asked for
  std::vector<frame_t> kept;
  // The remaining magnets must keep their order, because the search takes candidates in array
  // order and stops counting after forty.
  for (int i = 5; i < magnets.GetCount(); ++i)
    kept.push_back(magnets[i].position);
  std::vector<frame_t> expected;
  for (int i = 0; i < 30; ++i)
    if (i % 3 != 1)
      expected.push_back(i);
  EXPECT_EQ(kept, expected);

  // A paint's refresh: every dynamic magnet goes, the fixed ones follow the document.
  magnets.Update(-1, false, nullptr);
  EXPECT_EQ(magnets.GetCount(), 5);
  EXPECT_EQ(magnets.m_filledKinds, 0u);
  EXPECT_EQ(magnets[1].position, 700);
}

// The view every search case starts from: start of file at column 0, cursor 500 at 50, the
// selection's edges 1000 and 1200 at 100 and 120, end of file 1500 at 150, markers at 30, 70 and 150,
// ruler marks at 30, 72, 90 and 150.
struct TSearchView
{
  // Declared before the array, which takes its address when it is built.
  TFakeSource source;
  int const scene = 0;
  TWaveMagnetArray magnets{&source};

  TSearchView()
  {
    // This must come before the marks are added, since a full update removes every magnet that is
    // not fixed.
    magnets.Update(-1, false, nullptr);
    AddMark(magnets, 1, 300, 30, nullptr);
    AddMark(magnets, 1, 720, 72, nullptr);
    AddMark(magnets, 1, 900, 90, nullptr);
    AddMark(magnets, 1, 1500, 150, nullptr);
    AddMark(magnets, 2, 300, 30, &scene);
    AddMark(magnets, 2, 700, 70, &scene);
    AddMark(magnets, 2, 1500, 150, &scene);
  }
};

TEST(WaveMagnetArray, SearchPicksTheMagnetTheUserAimedAt)
{
  int const marker = 0;
  struct TCase
  {
    char const* name;
    // The kind and column of what is dragged on each side. Kind 0 means that side is not searched.
    int leftKind, leftX, rightKind, rightX;
    // 2334 is 2048 + 256 + 16 + 8 + 4 + 2: every kind in the view except the ruler marks, bit 1.
    int magnetMask = 2334;
    bool use = true;
    int userMask = -1;
    bool excludeScene = false;
    // Expected kind and position, or 0 for none; the side when found.
    int kind = 0;
    // Position and side are compared only when a magnet is expected; a row with kind 0 ignores
    // both.
    frame_t position = -1;
    int side = 0;
  };
  // The reach is 4 pixels: column 34 finds the marker at 30 and column 35 does not. The smaller
  // distance decides first, then the higher kind, then the right side. At 73 the ruler mark
  // (distance 1) beats the marker at 70 (distance 3). With columns 4 and 146 both file ends are 4
  // away, and 2048 beats 256. With 32 and 68 both markers are 2 away, so the right one wins. What
  // is dragged also limits the targets: a left edge ignores the cursor, and kind 4096 accepts the
  // fixed magnets.
  TCase const cases[] = {
      {"4 pixels right of a marker", 16, 34, 0, 0, 2334, true, -1, false, 2, 300, 0},
      {"5 pixels right of a marker", 16, 35, 0, 0, 2334, true, -1, false, 0, -1, 0},
      {"4 pixels left of a marker", 16, 26, 0, 0, 2334, true, -1, false, 2, 300, 0},
      {"5 pixels left of a marker", 16, 25, 0, 0, 2334, true, -1, false, 0, -1, 0},
      {"marker over graduation at the same column", 16, 31, 0, 0, 2335, true, -1, false, 2, 300, 0},
      {"a nearer graduation wins", 16, 73, 0, 0, 2335, true, -1, false, 1, 720, 0},
      {"the default mask ignores graduations", 16, 73, 0, 0, 2334, true, -1, false, 2, 700, 0},
      {"a graduation alone under the default mask", 16, 90, 0, 0, 2334, true, -1, false, 0, -1, 0},
      {"end of file over everything", 16, 151, 0, 0, 2335, true, -1, false, 2048, 1500, 0},
      {"the right edge never to the file start", 0, 0, 4, 2, 2334, true, -1, false, 0, -1, 1},
      {"the left edge to the file start", 8, 2, 0, 0, 2334, true, -1, false, 256, 0, 0},
      {"the left edge not to the cursor", 8, 50, 0, 0, 2334, true, -1, false, 0, -1, 0},
      {"the right edge not to the left edge", 0, 0, 4, 100, 2334, true, -1, false, 0, -1, 0},
      {"the left edge not to the right edge", 8, 120, 0, 0, 2334, true, -1, false, 0, -1, 0},
      {"the right edge to the end of file", 0, 0, 4, 147, 2334, true, -1, false, 2048, 1500, 1},
      {"the cursor to a selection edge", 16, 118, 0, 0, 2334, true, -1, false, 4, 1200, 0},
      {"a marker to the cursor", 2, 52, 0, 0, 2334, true, -1, false, 16, 500, 0},
      {"equal distance and kind: the right side", 8, 32, 4, 68, 2334, true, -1, false, 2, 700, 1},
      {"the nearer side", 8, 31, 4, 68, 2334, true, -1, false, 2, 300, 0},
      {"equal distance: the higher kind", 8, 4, 4, 146, 2334, true, -1, false, 2048, 1500, 1},
      {"equal distance: the higher kind on the left", 8, 2, 4, 72, 2334, true, -1, false, 256, 0, 0},
      {"user magnets off", 16, 30, 0, 0, 2334, false, -1, false, 0, -1, 0},
      {"user magnets off, every bit", 4096, 30, 16, 0, -1, false, -1, false, 0, -1, 0},
      {"mask without markers", 16, 30, 0, 0, 2334 & ~2, true, -1, false, 0, -1, 0},
      {"mask bits outside the kinds", 16, 30, 0, 0, int(0xFFFF0000u), true, -1, false, 0, -1, 0},
      {"a drop to anything", 4096, 121, 0, 0, 2334, true, -1, false, 4, 1200, 0},
      {"a drop limited to the file start", 4096, 31, 0, 0, 2334, true, 256, false, 0, -1, 0},
      {"a drop limited to the file start, near it", 4096, 3, 0, 0, 2334, true, 256, false, 256, 0, 0},
      {"another kind snaps to nothing", 1, 30, 0, 0, -1, true, -1, false, 0, -1, 0},
      {"the dragged marker still attracts", 2, 32, 0, 0, 2334, true, -1, false, 2, 300, 0},
      {"the owner left out", 2, 32, 0, 0, 2334, true, -1, true, 0, -1, 0},
      {"no side asked", 0, 30, 0, 30, 2334, true, -1, false, 0, -1, 0},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TScopedMagnetOptions const options(c.magnetMask, c.use);
    TSearchView view;
    int side = -1;
    // The address of marker belongs to no magnet, so it excludes nothing. The scene's address
    // removes all three markers from the search.
    void const* excluded = c.excludeScene ? static_cast<void const*>(&view.scene) : &marker;
    TWaveMagnet const* found =
        view.magnets.FindNearest(c.leftKind, c.leftX, c.rightKind, c.rightX, excluded, 0, c.userMask, &side);
    if (c.kind == 0)
    {
      EXPECT_EQ(found, nullptr);
      // When nothing is found, the side is left untouched, so a caller has to look at the returned
      // pointer first.
      EXPECT_EQ(side, -1);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, c.kind);
    EXPECT_EQ(found->position, c.position);
    EXPECT_EQ(side, c.side);
  }
}

TEST(WaveMagnetArray, OnlyTheFirstFortyCandidatesCount)
{
  TScopedMagnetOptions const options(2335, true);
  // The marker at column 160 is the best match, with distance 0, but it is added last. Behind 39
  // ruler marks it is candidate 40 and wins; behind 40 it is no longer considered and the first
  // mark, 1630, is taken. The view's own magnets lie out of reach and use up none of the forty
  // places.
  for (int marks : {39, 40})
  {
    SCOPED_TRACE(marks);
    TSearchView view;
    for (int i = 0; i < marks; ++i)
      AddMark(view.magnets, 1, 1630 + i, 163, nullptr);
    AddMark(view.magnets, 2, 1600, 160, &view.scene);
    TWaveMagnet const* found = view.magnets.FindNearest(16, 160, 0, 0, nullptr, 0, -1, nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->position, marks == 39 ? 1600 : 1630);
  }
}

TEST(WaveMagnetArray, ViewFilterAndChannelBoundMagnets)
{
  TScopedMagnetOptions const options(2334, true);
  // The filter is asked during the search, so changing it needs no new Update.
  TSearchView view;
  // The view's filter turns a candidate down.
  view.source.rejected = 300;
  TWaveMagnetArray::TSideResult result;
  view.magnets.FindNearestOnSide(0, result, 16, 31, nullptr, 0, -1);
  EXPECT_EQ(result.magnet, nullptr);
  view.source.rejected = -1;

  // A magnet of the dragged channel wins over a nearer one of all channels, and its side over the
  // other side's nearer one.
  AddMark(view.magnets, 2, 330, 33, &view.scene, 1);
  // For channel 1 the bound magnet at column 33 wins with distance 2 over the unbound one at 30
  // with distance 1: a channel match comes before distance.
  view.magnets.FindNearestOnSide(0, result, 16, 31, nullptr, 1, -1);
  ASSERT_NE(result.magnet, nullptr);
  EXPECT_EQ(result.magnet->position, 330);
  EXPECT_TRUE(result.channelMatch);
  EXPECT_EQ(result.distance, 2);
  int side = -1;
  // The same rule holds between the sides. The right side sits exactly on the marker at 70, but
  // the left side has the channel match, 2 pixels away, and wins.
  TWaveMagnet const* found = view.magnets.FindNearest(8, 35, 4, 70, nullptr, 1, -1, &side);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->position, 330);
  EXPECT_EQ(side, 0);
  // On another channel nothing matches: the nearest of all.
  view.magnets.FindNearestOnSide(0, result, 16, 31, nullptr, 0, -1);
  EXPECT_EQ(result.magnet->position, 300);
  EXPECT_FALSE(result.channelMatch);

  // Without a channel only a dragged edge prefers the edges of selected channels.
  AddMark(view.magnets, 8, 1240, 124, nullptr, 1);
  // A marker is dragged here, not an edge, so plain distance decides: the edge at column 120 is 1
  // pixel away and the bound one at 124 is 3.
  view.magnets.FindNearestOnSide(0, result, 2, 121, nullptr, -1, -1);
  EXPECT_EQ(result.magnet->position, 1200);
  EXPECT_FALSE(result.channelMatch);
}

TEST(WaveMagnetArray, HintTextsNameTheKinds)
{
  EXPECT_EQ(WaveMagnetHintText(1), QString("Time"));
  EXPECT_EQ(WaveMagnetHintText(2), QString("Marker"));
  EXPECT_EQ(WaveMagnetHintText(4), QString("Right Selection Edge"));
  EXPECT_EQ(WaveMagnetHintText(8), QString("Left Selection Edge"));
  EXPECT_EQ(WaveMagnetHintText(16), QString("Cursor"));
  EXPECT_EQ(WaveMagnetHintText(256), QString("Start of file"));
  EXPECT_EQ(WaveMagnetHintText(2048), QString("End of file"));
  // 4096 describes what is dragged in the search above, not a magnet, so it has no text.
  EXPECT_TRUE(WaveMagnetHintText(4096).isEmpty());
}
} // namespace
