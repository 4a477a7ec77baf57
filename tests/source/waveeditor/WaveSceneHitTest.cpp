// What a point of an audio file pane designates, on a 1000 x 400 stereo layout at 10 frames per
// pixel from frame 0: bands and halves, selection edges (5 pixels reach), the edit cursor, the ruler
// strip, marker handles and labels per marker type, and the overview's range box.
#include "source/waveeditor/TWaveSceneHit.h"

#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/TZoomFactor.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using C = EWaveHitCursor;

// The scene shared by the cases. At 10 frames per pixel the markers at 3000, 5000, 7000 and 8000
// stand at x 300, 500, 700 and 800, and the last one is of a type that is switched off.
struct TFixture
{
  TWaveSceneLayout layout = ComputeWaveSceneLayout(1000, 400, 2, 12, 16, 2);
  TZoomFactor zoom;
  TMarkerSequence markers;
  TMarker* generic = new TMarker(3000, "g", QString(), EMarkerGeneric, 0, 0);
  TMarker* trackStart = new TMarker(5000, "s", QString(), EMarkerCdTrackStart, 0, 0);
  TMarker* loopEnd = new TMarker(7000, "e", QString(), EMarkerLoopEnd, 0, 0);
  TMarker* hidden = new TMarker(8000, "h", QString(), EMarkerTemporary, 0, 0);

  TFixture()
  {
    zoom.SetRatio(10, 0);
    for (TMarker* m : {generic, trackStart, loopEnd, hidden})
      markers.Insert(m);
    markers.SetVisibleTypes(kAllMarkerTypes & ~MarkerTypeBit(EMarkerTemporary));
  }
  // Returns a new context each time, so what one case changes does not reach the next. The context
  // points into the fixture and must not outlive it. The selection of frames 1000 to 1999 covers
  // pixels 100 to 199, and the cursor stands at 150.
  TWaveHitContext Context() const
  {
    TWaveHitContext c;
    c.layout = &layout;
    c.zoom = &zoom;
    c.width = 1000;
    c.firstVisible = 0;
    c.lastVisible = 9999;
    c.channelCount = 2;
    c.selectionStart = 1000;
    c.selectionEnd = 1999;
    c.selectedChannels = 3;
    c.cursor = 1500;
    c.markers = &markers;
    return c;
  }
  // Two rows inside the outer border of a channel, far enough from the separator that only this
  // one channel is designated.
  int Upper() const { return layout.m_channelTop[0] + 2; }
  int Lower() const { return layout.m_channelBottom[1] - 2; }
  int Line() const { return MarkerLineRect(layout).center().y(); }
  int Scale() const { return TimeScaleRect(layout).center().y(); }
};

// One row of the table. The y coordinate is given as a pointer to a TFixture method because it
// follows from the layout, while x is a plain pixel.
struct TCase
{
  char const* what;
  std::function<void(TWaveHitContext&)> setup;
  int x;
  int (TFixture::*row)() const;
  uint32_t flags;
  C cursor;
};

auto const none = [](TWaveHitContext&) {};
auto const shift = [](TWaveHitContext& c) { c.shift = true; };
auto const shiftControl = [](TWaveHitContext& c) { c.shift = c.control = true; };
auto const play = [](TWaveHitContext& c) { c.tool = EWaveToolPlay; };
// An end before the start means that nothing is selected, which removes the edges and the inside
// zone.
auto const noSelection = [](TWaveHitContext& c) { c.selectionEnd = -1; };
auto const force = [](TWaveHitContext& c) { c.forceStereoSelection = true; };
auto const forceShift = [](TWaveHitContext& c) { c.forceStereoSelection = c.shift = true; };
// The main view's range 2000 to 2999 becomes a box from pixel d = 200 to f = 299. Each edge can be
// gripped from 4 pixels outside it: the left one from d - 4 = 196 to 203, the right one from f - 3
// = 296 to f + 4 = 303.
auto const overview = [](TWaveHitContext& c)
{
  c.overview = true;
  c.mainFirst = 2000;
  c.mainLast = 2999;
};
// This box spans only pixels 200 to 205, too few for grips on its inner side. The left edge
// therefore ends at 199 and the right one starts at f = 205, so that the box can still be moved.
auto const narrowBox = [](TWaveHitContext& c)
{
  c.overview = true;
  c.mainFirst = 2000;
  c.mainLast = 2059;
};
auto const boxWithControl = [](TWaveHitContext& c)
{
  overview(c);
  c.control = true;
};

TEST(WaveSceneHit, PointsAreClassifiedWithTheirCursors)
{
  TFixture f;
  // Neighbouring rows probe both sides of a border: 95 still hits the start edge at 100 and 94
  // does not. The generic handle covers 296 to 303, around its marker at 300, while the track
  // start handle extends to the right of its marker and the loop end handle to the left.
  TCase const cases[] = {
      {"left of the surface", none, -1, &TFixture::Upper, EWaveHitLeftOfSurface, C::None},
      {"right of the surface", none, 1000, &TFixture::Upper, EWaveHitRightOfSurface, C::None},
      {"upper outer half", noSelection, 600, &TFixture::Upper, 0x9, C::SelectUpperChannel},
      {"lower outer half", noSelection, 600, &TFixture::Lower, 0x6, C::SelectLowerChannel},
      {"forced stereo", force, 600, &TFixture::Upper, 0xB, C::Default},
      {"forced stereo, Shift alone", forceShift, 600, &TFixture::Upper, 0x9, C::SelectUpperChannel},
      {"start edge 5 left", none, 95, &TFixture::Upper, 0x29, C::SizeHorizontal},
      {"start edge 5 right", none, 105, &TFixture::Upper, 0x29, C::SizeHorizontal},
      {"6 left of the start", none, 94, &TFixture::Upper, 0x9, C::SelectUpperChannel},
      {"end edge", none, 204, &TFixture::Lower, 0x46, C::SizeHorizontal},
      {"inside", none, 120, &TFixture::Upper, 0x19, C::Drag},
      {"inside with Control and Shift", shiftControl, 120, &TFixture::Upper, 0x19, C::RangeMove},
      {"Shift: no edges, inside", shift, 100, &TFixture::Upper, 0x19, C::Drag},
      {"Shift on the edit cursor", shift, 151, &TFixture::Upper, 0x4009, C::SizeHorizontal},
      {"Shift on the cursor, no selection", [](TWaveHitContext& c) { c.shift = true, c.selectionEnd = -1; },
       149, &TFixture::Lower, 0x4006, C::SizeHorizontal},
      {"play tool ignores the selection", play, 120, &TFixture::Upper, 0x9, C::PlayUpperChannel},
      {"play tool, lower", play, 600, &TFixture::Lower, 0x6, C::PlayLowerChannel},
      {"time scale", none, 600, &TFixture::Scale, 0x80, C::SizeAll},
      {"time scale, play tool", play, 600, &TFixture::Scale, 0x80, C::Play},
      {"empty marker line", none, 600, &TFixture::Line, 0x100, C::MarkerLine},
      {"generic handle, first column", none, 296, &TFixture::Line, 0x300, C::MarkerHandle},
      {"generic handle, last column", none, 303, &TFixture::Line, 0x300, C::MarkerHandle},
      {"beside the generic handle", none, 295, &TFixture::Line, 0x100, C::MarkerLine},
      {"generic label starts after t + 6", none, 306, &TFixture::Line, 0x100, C::MarkerLine},
      {"generic label", none, 307, &TFixture::Line, 0x500, C::MarkerLabel},
      {"generic label ends before t + 38", none, 338, &TFixture::Line, 0x100, C::MarkerLine},
      {"track start handle reaches right", none, 507, &TFixture::Line, 0x300, C::MarkerHandle},
      {"track start handle, left", none, 499, &TFixture::Line, 0x300, C::MarkerHandle},
      {"track start handle, not left of it", none, 498, &TFixture::Line, 0x100, C::MarkerLine},
      {"loop end handle reaches left", none, 692, &TFixture::Line, 0x300, C::MarkerHandle},
      {"loop end handle, not right of it", none, 701, &TFixture::Line, 0x100, C::MarkerLine},
      {"hidden marker type", none, 800, &TFixture::Line, 0x100, C::MarkerLine},
      {"box: left margin", overview, 196, &TFixture::Scale, 0x880, C::SizeHorizontal},
      {"box: left edge", overview, 203, &TFixture::Scale, 0x880, C::SizeHorizontal},
      {"box: inside", overview, 204, &TFixture::Scale, 0x2080, C::RangeMove},
      {"box: inside up to f - 4", overview, 295, &TFixture::Scale, 0x2080, C::RangeMove},
      {"box: right edge", overview, 296, &TFixture::Scale, 0x1080, C::SizeHorizontal},
      {"box: right margin", overview, 303, &TFixture::Scale, 0x1080, C::SizeHorizontal},
      {"box: beyond", overview, 304, &TFixture::Scale, 0x80, C::SizeAll},
      {"narrow box: left", narrowBox, 199, &TFixture::Scale, 0x880, C::SizeHorizontal},
      {"narrow box: inside from d", narrowBox, 200, &TFixture::Scale, 0x2080, C::RangeMove},
      {"narrow box: inside before f", narrowBox, 204, &TFixture::Scale, 0x2080, C::RangeMove},
      {"narrow box: right from f", narrowBox, 205, &TFixture::Scale, 0x1080, C::SizeHorizontal},
      {"box with Control", boxWithControl, 250, &TFixture::Scale, 0x80, C::SizeAll},
  };
  for (TCase const& c : cases)
  {
    TWaveHitContext context = f.Context();
    c.setup(context);
    // The parentheses around f.*c.row are required, as the call would otherwise bind before the
    // member pointer is applied.
    TWaveSceneHit const hit = ComputeWaveSceneHit(context, QPoint(c.x, (f.*c.row)()));
    // The loop goes on after a mismatch, so the row's text is added to tell which case failed.
    EXPECT_EQ(hit.flags, c.flags) << c.what;
    EXPECT_EQ(hit.cursor, c.cursor) << c.what;
  }
}

// Covers what the table leaves out: the marker and the rectangle in the result, a marker to the
// left of the view, and the single-strip ruler.
TEST(WaveSceneHit, AHandleCarriesItsMarkerAndRectangleAndRulerModeOneHasNoCursors)
{
  TFixture f;
  TWaveHitContext context = f.Context();
  TWaveSceneHit hit = ComputeWaveSceneHit(context, QPoint(300, f.Line()));
  EXPECT_EQ(hit.marker, f.generic);
  QRect const line = MarkerLineRect(f.layout);
  // Both corners are inclusive, so the handle is 8 pixels wide and as high as the marker line.
  EXPECT_EQ(hit.handle, QRect(QPoint(296, line.top()), QPoint(303, line.bottom())));
  // Pixel 320 is on the label, not the handle, and still leads to the same marker.
  EXPECT_EQ(ComputeWaveSceneHit(context, QPoint(320, f.Line())).marker, f.generic);
  // A marker scrolled out on the left ends the search.
  context.firstVisible = 3500;
  // The generic marker now stands at (3000 - 3500) / 10 = -50 and its label ends at -13, so
  // nothing of it reaches x 0.
  EXPECT_EQ(ComputeWaveSceneHit(context, QPoint(0, f.Line())).marker, nullptr);

  // Ruler mode 1: the marker line is the time scale; only markers give a cursor.
  f.layout = ComputeWaveSceneLayout(1000, 400, 1, 12, 16, 2);
  // Taking a new context also sets the first visible frame back to 0, which puts the generic
  // marker at x 300 again.
  context = f.Context();
  // The context holds the ruler mode apart from the layout, so the two have to be set to match.
  context.rulerMode = 1;
  hit = ComputeWaveSceneHit(context, QPoint(600, f.Line()));
  // The one strip is time scale and marker line at once, 0x80 + 0x100. Over a handle 0x200 is
  // added, which makes 0x380 below.
  EXPECT_EQ(hit.flags, 0x180u);
  EXPECT_EQ(hit.cursor, C::None);
  hit = ComputeWaveSceneHit(context, QPoint(300, f.Line()));
  EXPECT_EQ(hit.flags, 0x380u);
  EXPECT_EQ(hit.cursor, C::MarkerHandle);
}
} // namespace
