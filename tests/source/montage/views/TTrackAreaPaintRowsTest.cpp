// The track rows' backgrounds: the colour set a clip takes, the column codes of clips laid over each
// other (bodies, overlaps, edges) and the pixels the runs paint, compared with the style's colours.
#include "source/montage/views/TTrackAreaPaintRows.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/preferences/TMontageStyle.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
using montage_test::DistinctMontageStyle;

struct TPaintedRow
{
  QImage image;
  std::vector<uint8_t> codes;
};

// A row of 100 columns and 40 lines; the image starts magenta so that an unpainted pixel shows.
TPaintedRow Paint(TRowLook look, std::vector<TColumnClip> const& clips, TMontageStyle const& style,
                  int s0 = 0, int s1 = -1)
{
  TPaintedRow row;
  row.image = QImage(100, 40, QImage::Format_ARGB32_Premultiplied);
  row.image.fill(Qt::magenta);
  row.codes.assign(102, 0xff);
  ResetColumnCodes(row.codes.data(), 0, 99);
  for (TColumnClip const& clip : clips)
    AddClipColumns(row.codes.data(), 0, 99, clip);
  look.top = 0;
  look.bottom = 40;
  look.widgetWidth = 100;
  QPainter painter(&row.image);
  PaintRowRuns(painter, QRect(0, 0, 100, 40), look, style, row.codes.data(), 0, 99, s0, s1);
  return row;
}

TColumnClip Clip(int first, int last, int set, bool selected = false)
{
  TColumnClip clip;
  clip.first = first;
  clip.last = last;
  clip.set = set;
  clip.selected = selected;
  clip.startEdge = first;
  clip.endEdge = last;
  return clip;
}

QColor Pixel(QImage const& image, int x, int y)
{
  return image.pixelColor(x, y);
}
} // namespace

TEST(ClipColorSetTest, TheFirstRuleThatAppliesChoosesTheSet)
{
  struct TCase
  {
    int32_t flags;
    int32_t state;
    bool trackMuted;
    int32_t midSide;
    int32_t clipColor;
    int32_t trackColor;
    int expected;
  };
  TCase const cases[] = {
      {0x008, 0, false, 0, 3, 0, kMutedClipSet},         // muted clip
      {0, 0, true, 0, 3, 0, kMutedClipSet},              // muted track
      {0x008 | 0x004, 0, false, 0, 3, 0, kMutedClipSet}, // muted wins over locked
      {0x004, 0, false, 0, 3, 0, kLockedClipSet},
      {0x004, 0x010, false, 4, 3, 0, kLockedClipSet}, // locked wins over mid/side
      {0, 0x010, false, 0, 3, 0, kMidSideClipSet},
      {0, 0, false, 4, 3, 0, kMidSideClipSet},
      {0, 0, false, 5, 3, 0, kMidSideClipSet},
      {0, 0, false, 0, 3, 7, 3}, // the clip's own colour
      {0, 0, false, 0, 0, 7, 7}, // else the track's
      {0, 0, false, 0, 0, 0, 0},
      {0, 0, false, 0, 40, 0, 0}, // no code for it: the default set
  };
  for (TCase const& c : cases)
  {
    TClip clip;
    clip.m_flags = c.flags;
    clip.m_state = c.state;
    clip.m_color = c.clipColor;
    TAudioTrack track;
    track.m_muted = c.trackMuted;
    track.m_midSideLink = c.midSide;
    track.m_color = c.trackColor;
    EXPECT_EQ(ClipColorSet(clip, track), c.expected) << "flags " << c.flags << " state " << c.state;
  }
}

TEST(ColumnCodesTest, OverlapsTakeSet23AndEdgesStayOnTop)
{
  std::vector<uint8_t> codes(22, 0xff);
  ResetColumnCodes(codes.data(), 10, 29);
  EXPECT_EQ(codes[0], kColumnEmpty);
  EXPECT_EQ(codes[19], kColumnEmpty);
  EXPECT_EQ(codes[20], 0);

  // A clip from 12 to 20, a selected one from 18 to 35 (its end lies past the span).
  EXPECT_TRUE(AddClipColumns(codes.data(), 10, 29, Clip(12, 20, 3)));
  EXPECT_TRUE(AddClipColumns(codes.data(), 10, 29, Clip(18, 35, 5, true)));
  auto at = [&](int x) { return codes[size_t(x - 10)]; };
  EXPECT_EQ(at(11), kColumnEmpty);
  EXPECT_EQ(at(12), kColumnEdgeBase + 3);
  EXPECT_EQ(at(13), kColumnBodyBase + 3);
  EXPECT_EQ(at(17), kColumnBodyBase + 3);
  // The second clip's start edge overwrites the first clip's body.
  EXPECT_EQ(at(18), (kColumnEdgeBase + 5) | kColumnSelected);
  EXPECT_EQ(at(19), kColumnBodyBase + kOverlapClipSet);
  // The first clip's end edge stays under the later body, without the selection bit.
  EXPECT_EQ(at(20), kColumnEdgeBase + 3);
  EXPECT_EQ(at(21), (kColumnBodyBase + 5) | kColumnSelected);
  EXPECT_EQ(at(29), (kColumnBodyBase + 5) | kColumnSelected);
  EXPECT_EQ(codes[20], 0);

  // A clip wholly outside the span changes nothing.
  EXPECT_FALSE(AddClipColumns(codes.data(), 10, 29, Clip(40, 50, 1)));
  EXPECT_FALSE(AddClipColumns(codes.data(), 10, 29, Clip(0, 9, 1)));
  EXPECT_EQ(at(29), (kColumnBodyBase + 5) | kColumnSelected);
}

TEST(PaintRowRunsTest, EveryColumnTakesTheColourOfItsCode)
{
  TMontageStyle const style = DistinctMontageStyle();
  TRowLook look;
  look.lastRow = true;
  TPaintedRow const row = Paint(look, {Clip(10, 40, 3), Clip(30, 60, 5)}, style);
  QColor const empty = style.m_backgroundTop.m_normal;
  TWaveChannelStyle const& three = style.m_schemes[3].m_channels[0];
  TWaveChannelStyle const& five = style.m_schemes[5].m_channels[0];
  TWaveChannelStyle const& overlap = style.m_schemes[kOverlapClipSet].m_channels[0];
  struct TExpected
  {
    int x;
    QColor color;
  };
  TExpected const expected[] = {{0, empty},
                                {9, empty},
                                {10, three.m_edge.m_normal},
                                {11, three.m_backgroundTop.m_normal},
                                {29, three.m_backgroundTop.m_normal},
                                {30, five.m_edge.m_normal},
                                {31, overlap.m_backgroundTop.m_normal},
                                {39, overlap.m_backgroundTop.m_normal},
                                {40, three.m_edge.m_normal},
                                {41, five.m_backgroundTop.m_normal},
                                {60, five.m_edge.m_normal},
                                {61, empty},
                                {99, empty}};
  for (TExpected const& e : expected)
    for (int y : {0, 20, 39})
      EXPECT_EQ(Pixel(row.image, e.x, y), e.color) << "x " << e.x << " y " << y;
}

TEST(PaintRowRunsTest, SelectedClipsTakeHilOutsideTheSpanAndSelInside)
{
  TMontageStyle const style = DistinctMontageStyle();
  TRowLook look;
  look.lastRow = true;
  TWaveChannelStyle const& set = style.m_schemes[4].m_channels[0];
  // Selected clip 10..80, selected span 40..50.
  TPaintedRow const spanned = Paint(look, {Clip(10, 80, 4, true)}, style, 40, 50);
  EXPECT_EQ(Pixel(spanned.image, 20, 5), set.m_backgroundTop.m_highlighted);
  EXPECT_EQ(Pixel(spanned.image, 40, 5), set.m_backgroundTop.m_selected);
  EXPECT_EQ(Pixel(spanned.image, 50, 5), set.m_backgroundTop.m_selected);
  EXPECT_EQ(Pixel(spanned.image, 51, 5), set.m_backgroundTop.m_highlighted);
  EXPECT_EQ(Pixel(spanned.image, 5, 5), style.m_backgroundTop.m_normal);

  // An empty span across empty columns: the "sel" background of the track.
  TPaintedRow const emptySpan = Paint(look, {}, style, 0, 20);
  EXPECT_EQ(Pixel(emptySpan.image, 10, 5), style.m_backgroundTop.m_selected);
  EXPECT_EQ(Pixel(emptySpan.image, 21, 5), style.m_backgroundTop.m_normal);

  // Without a span (the track carries no selection) no "sel" colour shows anywhere.
  TPaintedRow const plain = Paint(look, {Clip(10, 80, 4, true), Clip(85, 95, 2)}, style);
  for (int x = 0; x < 100; ++x)
  {
    QColor const c = Pixel(plain.image, x, 5);
    EXPECT_NE(c.blue(), 100) << "x " << x;
    EXPECT_NE(c, style.m_backgroundTop.m_selected) << "x " << x;
  }
  EXPECT_EQ(Pixel(plain.image, 90, 5), style.m_schemes[2].m_channels[0].m_backgroundTop.m_normal);
}

TEST(PaintRowRunsTest, StereoLanesShareOneRectangleOnlyWhenTheirTopColoursMatch)
{
  TMontageStyle style = DistinctMontageStyle();
  TRowLook look;
  look.lastRow = true;
  look.channels = 2;
  // Set 3's lanes differ; set 6's are made equal.
  style.m_schemes[6].m_channels[1] = style.m_schemes[6].m_channels[0];
  TPaintedRow const row = Paint(look, {Clip(10, 40, 3), Clip(50, 80, 6)}, style);
  EXPECT_EQ(Pixel(row.image, 20, 5), style.m_schemes[3].m_channels[0].m_backgroundTop.m_normal);
  EXPECT_EQ(Pixel(row.image, 20, 19), style.m_schemes[3].m_channels[0].m_backgroundTop.m_normal);
  EXPECT_EQ(Pixel(row.image, 20, 20), style.m_schemes[3].m_channels[1].m_backgroundTop.m_normal);
  EXPECT_EQ(Pixel(row.image, 20, 39), style.m_schemes[3].m_channels[1].m_backgroundTop.m_normal);

  // Equal lanes: one gradient over the full height, so a top-to-bottom gradient runs unbroken.
  style.m_schemes[6].m_channels[0].m_backgroundBottom.m_normal = QColor(0, 0, 0);
  style.m_schemes[6].m_channels[1].m_backgroundBottom.m_normal = QColor(0, 0, 0);
  TPaintedRow const gradient = Paint(look, {Clip(50, 80, 6)}, style);
  // One band: the line just under the middle continues the upper half, not a new top colour.
  // Green runs from 40 at the top to 0 at the bottom; a second band would start again at 40.
  EXPECT_GE(Pixel(gradient.image, 60, 0).green(), 38);
  EXPECT_LE(std::abs(Pixel(gradient.image, 60, 19).green() - Pixel(gradient.image, 60, 20).green()), 1);
  EXPECT_LT(Pixel(gradient.image, 60, 20).green(), 25);
  EXPECT_LT(Pixel(gradient.image, 60, 39).green(), 3);
}

TEST(PaintRowRunsTest, AnEmptyMutedTrackIsHatchedWhiteOnDarkAndBlackOnLight)
{
  for (bool dark : {true, false})
  {
    TMontageStyle style = DistinctMontageStyle();
    QColor const background = dark ? QColor(30, 30, 40) : QColor(220, 220, 210);
    style.m_backgroundTop.m_normal = background;
    style.m_backgroundBottom.m_normal = background;
    TRowLook look;
    look.lastRow = true;
    look.muted = true;
    TPaintedRow const row = Paint(look, {}, style);
    int lighter = 0, darker = 0, same = 0;
    for (int x = 0; x < 100; ++x)
    {
      int const l = Pixel(row.image, x, 10).lightness();
      if (l > background.lightness())
        ++lighter;
      else if (l < background.lightness())
        ++darker;
      else
        ++same;
    }
    // A diagonal hatch: some columns of each line carry it, the rest show the background.
    EXPECT_GT(same, 0) << (dark ? "dark" : "light");
    if (dark)
    {
      EXPECT_GT(lighter, 0);
      EXPECT_EQ(darker, 0);
    }
    else
    {
      EXPECT_GT(darker, 0);
      EXPECT_EQ(lighter, 0);
    }
    // An unmuted empty track shows no hatch.
    look.muted = false;
    TPaintedRow const plain = Paint(look, {}, style);
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(Pixel(plain.image, x, 10), background) << "x " << x;
  }
}

TEST(PaintRowRunsTest, ClipsOfAnUnfoldedNonAudioTrackPaintNoBackgroundAndRowsEndInASeparator)
{
  TMontageStyle const style = DistinctMontageStyle();
  TRowLook look;
  look.audioTrack = false;
  TPaintedRow const row = Paint(look, {Clip(10, 40, 3)}, style);
  EXPECT_EQ(Pixel(row.image, 20, 5), QColor(Qt::magenta));
  EXPECT_EQ(Pixel(row.image, 5, 5), style.m_backgroundTop.m_normal);
  // Not the last row: a black line on its last pixel line, across the width.
  for (int x : {0, 20, 99})
    EXPECT_EQ(Pixel(row.image, x, 39), QColor(Qt::black)) << "x " << x;

  look.folded = true;
  TPaintedRow const folded = Paint(look, {Clip(10, 40, 3)}, style);
  EXPECT_EQ(Pixel(folded.image, 20, 5), style.m_schemes[3].m_channels[0].m_backgroundTop.m_normal);
}

TEST(PlaceClipIconsTest, IconsAreDroppedOnNarrowClips)
{
  struct TCase
  {
    int left, right;
    bool phase, locked;
    int expectedPhase, expectedLock;
  };
  TCase const cases[] = {
      {100, 119, true, false, 102, -1}, // 100 + 18 < 119
      {100, 118, true, false, -1, -1},  // too narrow for the phase icon
      {100, 136, true, true, 102, 119}, // the lock after the phase icon's 16 + 3
      {100, 135, true, true, 102, -1},  // 119 + 16 is not before 135
      {100, 118, true, true, -1, -1},   // the lock keeps the phase icon's room even when it is dropped
      {100, 119, false, true, -1, 102}, {100, 118, false, true, -1, -1}, {100, 300, false, false, -1, -1},
  };
  for (TCase const& c : cases)
  {
    TClipIconPlaces const places = PlaceClipIcons(c.left, c.right, c.phase, c.locked, 16);
    EXPECT_EQ(places.phase, c.expectedPhase) << c.left << ".." << c.right;
    EXPECT_EQ(places.lock, c.expectedLock) << c.left << ".." << c.right;
  }
}

TEST(PaintRowRunsTest, ARowWrittenAtOnceEqualsThePainterFillsPixelForPixel)
{
  // Gradient lanes that differ per set and lane, a selected span, overlaps and edges, stereo and mono.
  TMontageStyle style = DistinctMontageStyle();
  for (int set = 0; set < kMontageSchemeCount; ++set)
    for (int k = 0; k < 2; ++k)
    {
      TWaveChannelStyle& lane = style.m_schemes[set].m_channels[k];
      lane.m_backgroundBottom.m_normal = QColor(255 - set * 7, 250 - k * 90, 30);
      lane.m_backgroundBottom.m_selected = QColor(200, set * 5, 220 - k * 60);
      lane.m_backgroundBottom.m_highlighted = QColor(set * 3, 180, 90 + k * 70);
    }
  style.m_backgroundBottom = {QColor(20, 20, 20), QColor(90, 10, 10), QColor(10, 90, 10)};
  std::vector<TColumnClip> const clips = {Clip(5, 30, 3), Clip(20, 45, 6, true), Clip(60, 61, 2),
                                          Clip(70, 98, 23)};
  for (int channels : {1, 2})
    for (int span : {0, 1})
    {
      TRowLook look;
      look.channels = channels;
      look.top = 3;
      look.bottom = 37;
      look.widgetWidth = 100;
      std::vector<uint8_t> codes(102, 0xff);
      ResetColumnCodes(codes.data(), 0, 99);
      for (TColumnClip const& clip : clips)
        AddClipColumns(codes.data(), 0, 99, clip);
      int const s0 = span ? 25 : 0;
      int const s1 = span ? 75 : -1;
      // A part of the row only, as a partial redraw asks.
      QRect const update(2, 1, 95, 34);
      // Into the image itself, into a pixmap (through a copy of the written lines) and under a
      // clip that cuts the row (through the copy, which the clip cuts).
      enum EDevice
      {
        kImage,
        kPixmap,
        kClipped
      };
      auto paint = [&](QPainter::CompositionMode mode, EDevice device)
      {
        QImage image(100, 40, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPixmap pixmap = QPixmap::fromImage(image);
        {
          QPainter painter;
          if (device == kPixmap)
            painter.begin(&pixmap);
          else
            painter.begin(&image);
          if (device == kClipped)
            painter.setClipRect(QRect(11, 0, 50, 30));
          // Opaque fills copy under either mode; only the source-over mode takes the line writer.
          painter.setCompositionMode(mode);
          PaintRowRuns(painter, update, look, style, codes.data(), 0, 99, s0, s1);
        }
        return device == kPixmap ? pixmap.toImage().convertToFormat(QImage::Format_RGB32) : image;
      };
      QImage atOnce;
      for (EDevice device : {kImage, kPixmap, kClipped})
      {
        atOnce = paint(QPainter::CompositionMode_SourceOver, device);
        QImage const filled = paint(QPainter::CompositionMode_Source, device);
        for (int y = 0; y < 40; ++y)
          for (int x = 0; x < 100; ++x)
            ASSERT_EQ(atOnce.pixel(x, y), filled.pixel(x, y))
                << "x " << x << " y " << y << " channels " << channels << " span " << span << " device "
                << device;
      }
      atOnce = paint(QPainter::CompositionMode_SourceOver, kImage);
      // The gradients show: the lanes' first and last lines differ.
      EXPECT_NE(atOnce.pixel(10, 3), atOnce.pixel(10, 35));
    }
}
