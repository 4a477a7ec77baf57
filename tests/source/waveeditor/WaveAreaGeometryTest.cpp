/*
 * Checks the plain arithmetic behind the wave pane: how a widget size is divided into ruler,
 * channels and centre lines, and which channel or clip zone a point falls into. The layout is
 * computed once as a set of numbers, and the query functions then work from those numbers alone.
 * The last test covers the cached image of a wave, which reports through a flag whether its
 * content must be drawn again.
 */
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/TWaveSurfaceBuffer.h"

#include <QPainter>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

TEST(WaveSceneLayout, PaneLayoutFollowsTheWidget)
{
  // Two strips of 14 and 16 rows make a ruler of 30, which leaves 270 rows, 135 for each channel.
  // The separator is the last row of the upper half, 164, and 5 rows of margin above and below
  // leave 125 for the wave.
  TWaveSceneLayout const s = ComputeWaveSceneLayout(640, 300, 2, 12, 16, 2);
  EXPECT_EQ(s.m_markerLineHeight, 14);
  EXPECT_EQ(s.m_rulerHeight, 30);
  EXPECT_EQ(s.m_top, 30);
  EXPECT_EQ(s.m_right, 640);
  EXPECT_EQ(s.m_separatorY, 30 + 135 - 1);
  EXPECT_EQ(s.m_channelHeight, 125);
  EXPECT_EQ(s.m_halfChannelHeight, 62);
  EXPECT_EQ(s.m_channelTop[1], 164 + 5);
  EXPECT_EQ(s.m_centreLine[0], 35 + 62);
  EXPECT_EQ(s.m_quarterLine[0], 35 + 31);
  EXPECT_EQ(s.m_threeQuarterLine[1], 169 + 62 + 31);
  EXPECT_EQ(s.m_channelBottom[0], 30 + 125 + 4);
  EXPECT_EQ(s.m_channelBottom[1], 164 + 125 + 4);
  EXPECT_EQ(s.m_splitY, s.m_separatorY);
  // With one channel there is no separator, marked by -1, and the split moves to the centre line.
  TWaveSceneLayout const m = ComputeWaveSceneLayout(640, 300, 1, 12, 16, 1);
  EXPECT_EQ(m.m_rulerHeight, 14);
  EXPECT_EQ(m.m_separatorY, -1);
  EXPECT_EQ(m.m_channelHeight, 300 - 14 - 10);
  EXPECT_EQ(m.m_centreLine[1], -1);
  EXPECT_EQ(m.m_splitY, m.m_centreLine[0]);
  EXPECT_EQ(ComputeWaveSceneLayout(640, 300, 0, 12, 16, 2).m_rulerHeight, 0);
}

TEST(WaveSceneLayout, ChannelQueries)
{
  TWaveSceneLayout const s = ComputeWaveSceneLayout(640, 300, 2, 12, 16, 2);
  int const sep = s.m_separatorY;
  // Rows near the outer edge of a channel select that channel alone, rows near the separator
  // select both (mask 3), and the separator row itself belongs to neither.
  struct
  {
    int y;
    int64_t mask;
    int channel;
  } const cases[] = {{s.m_top + 1, 1, 0},    {sep - 1, 3, 0}, {sep + 1, 3, 1},
                     {s.m_bottom - 1, 2, 1}, {sep, -1, -1},   {s.m_top - 1, -1, -1}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(ChannelMaskAt(s, QPoint(10, c.y), false), c.mask);
    EXPECT_EQ(ChannelAt(s, QPoint(10, c.y)), c.channel);
  }
  // The flag turns off the both-channels zone: the same row that gave mask 3 above now gives only
  // its own channel.
  EXPECT_EQ(ChannelMaskAt(s, QPoint(10, sep - 1), true), 1);
  // The right border is exclusive, so x 640 is already outside a 640 pixel pane.
  EXPECT_EQ(ChannelMaskAt(s, QPoint(640, s.m_top + 1), false), -1);
  TWaveSceneLayout const m = ComputeWaveSceneLayout(640, 300, 1, 12, 16, 1);
  for (int y = m.m_top; y < m.m_bottom; y += 7)
    EXPECT_EQ(ChannelAt(m, QPoint(0, y)), 0);
  EXPECT_EQ(ChannelMaskAt(m, QPoint(0, m.m_top), false), 1);
  EXPECT_EQ(ChannelMaskAt(m, QPoint(0, m.m_bottom - 1), false), 3);
  int top = 0;
  int bottom = 0;
  ChannelMaskExtent(s, 3, &top, &bottom);
  // The extent's bottom is exclusive while QRect's corner is inclusive, hence bottom - 1.
  EXPECT_EQ(QRect(QPoint(0, top), QPoint(639, bottom - 1)), ChannelRect(s, 5));
  ChannelMaskExtent(m, 2, &top, &bottom);
  EXPECT_EQ(top, m.m_top);
  EXPECT_EQ(bottom, m.m_bottom);
  ChannelMaskExtent(s, 1, &top, &bottom);
  EXPECT_EQ(bottom, sep);
  // Mask 4 names neither channel. The result -1 and 0 is the answer for no extent, so callers must
  // test for it before using the rows.
  ChannelMaskExtent(s, 4, &top, &bottom);
  EXPECT_EQ(top, -1);
  EXPECT_EQ(bottom, 0);
  EXPECT_EQ(ChannelTop(s, 1), sep + 1);
  EXPECT_EQ(ChannelBottom(s, 0), sep);
  EXPECT_EQ(ChannelBottom(m, 0), m.m_bottom);
  EXPECT_EQ(TimeScaleRect(m), RulerStripRect(m));
  EXPECT_EQ(TimeScaleRect(s).top(), s.m_top - s.m_rulerHeight + s.m_markerLineHeight);
  EXPECT_EQ(MarkerLineRect(s).height(), s.m_markerLineHeight);
  EXPECT_EQ(RectWithRuler(s).top(), 0);
}

TEST(WaveSceneLayout, ClipZones)
{
  TWaveSceneLayout g = ComputeWaveSceneLayout(200, 100, 0, 12, 16, 2);
  // The bands, handles and label box are set by hand, which fixes the borders the points are
  // chosen around: the bottom band starts at 100 - 6 = 94 and the right handle at 200 - 8 = 192.
  g.m_edgeBandHeight = 6;
  g.m_leftHandleWidth = 8;
  g.m_rightHandleWidth = 8;
  g.m_labelLeft = 20;
  g.m_labelTop = 10;
  g.m_labelRight = 60;
  g.m_labelBottom = 22;
  EXPECT_EQ(ClipZoneAt(g, QPoint(30, 12), true), EClipZoneLabel);
  EXPECT_EQ(ClipZoneAt(g, QPoint(30, 2), true), EClipZoneTopBand);
  EXPECT_EQ(ClipZoneAt(g, QPoint(30, 97), true), EClipZoneBottomBand);
  EXPECT_EQ(ClipZoneAt(g, QPoint(3, 20), false), EClipZoneLeftUpper);
  EXPECT_EQ(ClipZoneAt(g, QPoint(3, 60), false), EClipZoneLeftLower);
  EXPECT_EQ(ClipZoneAt(g, QPoint(195, 20), false), EClipZoneRightUpper);
  EXPECT_EQ(ClipZoneAt(g, QPoint(195, 60), false), EClipZoneRightLower);
  // This is the point that hit the label above. With the flag false the label is passed over and
  // the plain area is reported.
  EXPECT_EQ(ClipZoneAt(g, QPoint(30, 12), false), EClipZoneAboveSeparator);
  EXPECT_EQ(ClipZoneAt(g, QPoint(30, 70), false), EClipZoneBelowSeparator);
  TWaveSceneLayout mono = ComputeWaveSceneLayout(200, 100, 0, 12, 16, 1);
  EXPECT_EQ(ClipZoneAt(mono, QPoint(30, 20), false), EClipZoneAboveCentre);
  EXPECT_EQ(ClipZoneAt(mono, QPoint(30, 80), false), EClipZoneBelowCentre);
}

TEST(WaveSurfaceBuffer, AsksForARedrawOnlyWhenWhatItShowsChanged)
{
  TWaveSurfaceBuffer buffer;
  bool redraw = false;
  QSize const size(64, 20);
  // Only the channels and the selection end vary between calls. An end of 5 lies before the start
  // of 10 and so makes the selection empty.
  auto validate = [&](uint64_t channels, int64_t selectionEnd = 99) {
    return buffer.ValidateForWave(false, 6, size, 0, 999, 10, selectionEnd, 1.0, 0.0, channels, 0, &redraw);
  };
  EXPECT_TRUE(validate(3));
  EXPECT_TRUE(redraw);
  ASSERT_NE(buffer.ImageOrNull(), nullptr);
  EXPECT_EQ(buffer.ImageOrNull()->format(), QImage::Format_ARGB32_Premultiplied);
  validate(3);
  EXPECT_FALSE(redraw);
  buffer.MarkStale();
  validate(3);
  EXPECT_TRUE(redraw);
  // The selection is not empty here, so a change of channels alone changes the picture.
  validate(1);
  EXPECT_TRUE(redraw);
  // With an empty selection the channels neither count nor are stored.
  validate(1, 5);
  EXPECT_TRUE(redraw);
  validate(2, 5);
  EXPECT_FALSE(redraw);
  validate(3, 5);
  EXPECT_FALSE(redraw);
  // NaN is unequal even to itself, so the identical second call asks for a redraw too. The doubt
  // is settled by drawing, not by keeping an old image.
  buffer.ValidateForWave(false, 6, size, 0, 999, 10, 99, std::nan(""), 0.0, 1, 0, &redraw);
  EXPECT_TRUE(redraw);
  buffer.ValidateForWave(false, 6, size, 0, 999, 10, 99, std::nan(""), 0.0, 1, 0, &redraw);
  EXPECT_TRUE(redraw);
  TWaveSurfaceBuffer empty;
  // A size without width gives no image. The call returns false but still sets redraw, so the
  // return value has to be looked at before drawing.
  EXPECT_FALSE(empty.ValidateForTrackArea(false, 6, QSize(0, 100), &redraw));
  EXPECT_TRUE(redraw);
  EXPECT_EQ(empty.ImageOrNull(), nullptr);
  std::unique_ptr<QPainter> painter(buffer.NewPainter());
  EXPECT_TRUE(painter->isActive());
}
