// The clip views of the track area: each clip of the visible range gets its rectangle in its row,
// edge flags, name, fade handles, lanes and cue pixels; views are reused from build to build, picture
// clips are kept in x order, and montages of no tracks, of 10,000 tracks or with clips beyond 2^40
// frames lay out.
#include "source/montage/views/TClipView.h"

#include "platform/ambrel/TCommonFontSet.h"
#include "source/montage/TClip.h"
#include "source/montage/views/TTrackArea.h"
#include "tests/source/montage/views/TrackAreaTestSupport.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <vector>

namespace
{
using montage_test::AddAudioClip;
using track_area_test::TTrackAreaFixture;

// Each test places clips by hand, runs UpdateClipViews and reads the resulting views. Clip fields
// are written directly, so a change shows in a view only after the next update.
class TClipViewTest : public TTrackAreaFixture
{
protected:
  // The last source frame is inclusive, hence length - 1: a clip of 200 frames uses 0 to 199. Mask
  // 3 gives a clip two lanes and mask 1 gives it one. The montage owns the returned clip until
  // RemoveClip hands it over.
  TClip* Clip(int track, frame_t start, frame_t length, uint64_t mask = 3)
  {
    TClip* clip = AddAudioClip(m_montage, nullptr, track, start, 0, length - 1, mask);
    clip->m_name = "C";
    return clip;
  }
  // Dereferences the lookup unchecked, so the track must have a row in the current layout; GetRow
  // returns null otherwise.
  TTrackRow const& Row(int track) { return *m_layout.GetRow(track); }
};

// Expected pixels for one clip. The right pixel is exclusive while the fade-out pixel is the
// clip's last frame, so frames 100 to 299 give right 300 and fade-out 299. In the edges, bit 1
// stands for a visible start and bit 2 for a visible end. A fade-out of -1 means the end is out of
// view.
struct TGeometryCase
{
  char const* name;
  int track;
  frame_t start, length;
  int left, right, edges, fadeInX, fadeOutX;
};

TEST_F(TClipViewTest, ViewsTakeTheirRowsAndTheVisiblePartOfTheirClips)
{
  // The view shows 0 .. 999 at one frame per pixel.
  std::vector<TGeometryCase> const cases = {
      {"wholly visible", 0, 100, 200, 100, 300, 3, 100, 299},
      {"ending outside", 1, 900, 600, 900, 1000, 1, 900, -1},
      {"longer than the view", 2, 0, 5000, 0, 1000, 1, 0, -1},
      {"one frame", 3, 500, 1, 500, 501, 3, 500, 500},
  };
  std::vector<TClip*> clips;
  for (TGeometryCase const& c : cases)
    clips.push_back(Clip(c.track, c.start, c.length));
  // The range includes its last frame, so 0 to 999 is 1000 pixels. A clip from 900 to 1499 is
  // therefore cut at right 1000 and loses its end edge.
  m_area.SetRange({0, 999}, false, false);
  m_area.UpdateClipViews();
  EXPECT_FALSE(m_area.IsDirty());
  // Must stop the test on a mismatch, because the last loop indexes the view list by case number.
  ASSERT_EQ(track_area_test::ClipViewsOf(m_area).size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i)
  {
    TGeometryCase const& c = cases[i];
    SCOPED_TRACE(c.name);
    TClipView const* view = m_area.FindClipView(clips[i]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_left, c.left);
    EXPECT_EQ(view->m_right, c.right);
    EXPECT_EQ(view->m_top, Row(c.track).top);
    // The view stops one pixel above the row's own bottom.
    EXPECT_EQ(view->m_bottom, Row(c.track).bottom - 1);
    EXPECT_EQ(view->m_edges, c.edges);
    EXPECT_EQ(view->m_fadeInX, c.fadeInX);
    EXPECT_EQ(view->m_fadeOutX, c.fadeOutX);
    // The name is stored with a blank on either side, which also counts in the width of the name
    // box.
    EXPECT_EQ(view->m_name, QString(" C "));
    EXPECT_TRUE(view->m_refresh);
    EXPECT_EQ(m_area.GetRowClipViews(view->m_row), std::vector<TClipView*>{m_area.FindClipView(clips[i])});
  }
  // The views in row order, top row first.
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(track_area_test::ClipViewsOf(m_area)[i]->m_clip, clips[i]);
}

TEST_F(TClipViewTest, FadeHandlesSpanFivePixelsOrMeetInTheMiddleOfAShortClip)
{
  TClip* wide = Clip(0, 100, 200);
  TClip* shortClip = Clip(1, 400, 9);
  m_area.SetZoom(-1, 0, false, false, 1, false);
  m_area.UpdateClipViews();
  TClipView const* view = m_area.FindClipView(wide);
  EXPECT_EQ(view->m_fadeInStart, 100);
  EXPECT_EQ(view->m_fadeInEnd, 105);
  // The fade-out handle is measured back from the last frame: 299 - 5 = 294.
  EXPECT_EQ(view->m_fadeOutStart, 294);
  EXPECT_EQ(view->m_fadeOutEnd, 299);
  EXPECT_EQ(view->m_fadeInWidth, 5);
  EXPECT_EQ(view->m_fadeOutWidth, 5);
  // 9 frames: 408 - 5 < 400 + 5, both at the middle 404.
  TClipView const* small = m_area.FindClipView(shortClip);
  for (frame_t edge : {small->m_fadeInStart, small->m_fadeInEnd, small->m_fadeOutStart, small->m_fadeOutEnd})
    EXPECT_EQ(edge, 404);
  // Start and end coincide here, yet the width stays at one pixel instead of dropping to zero.
  EXPECT_EQ(small->m_fadeInWidth, 1);

  // At four frames a pixel the five pixels are twenty frames.
  m_area.SetRange({0, 3999}, false, false);
  // Handle limits are frames while left and right are pixels. At four frames a pixel the handle
  // ends at 100 + 5 * 4 = 120, the clip runs from 100 / 4 = 25 to 300 / 4 = 75, and the handle
  // width is still 5 pixels.
  m_area.SetZoom(-1, 0, false, false, 4, false);
  m_area.UpdateClipViews();
  view = m_area.FindClipView(wide);
  EXPECT_EQ(view->m_fadeInEnd, 120);
  EXPECT_EQ(view->m_fadeInWidth, 5);
  EXPECT_EQ(view->m_left, 25);
  EXPECT_EQ(view->m_right, 75);
}

TEST_F(TClipViewTest, LanesSplitAStereoClipAndOneLaneLeavesTheSecondUnset)
{
  TClip* stereo = Clip(0, 100, 200, 3);
  TClip* mono = Clip(1, 100, 200, 1);
  m_area.UpdateClipViews();
  TClipView const* two = m_area.FindClipView(stereo);
  int const top = two->m_zoneTop;
  // Half the zone height, rounded down. With a zone from 0 to 40, o is 20 and q is 18: the first
  // lane runs from 1 to 18 with its quarter at 5 and middle at 10, the split is at 19, and the
  // second lane runs from 21 to 38.
  int const o = (two->m_zoneBottom - two->m_zoneTop) / 2;
  int const q = o - 2;
  EXPECT_EQ(two->m_laneCount, 2);
  EXPECT_EQ(two->m_laneTop[0], top + 1);
  EXPECT_EQ(two->m_laneQuarter[0], top + 1 + q / 4);
  EXPECT_EQ(two->m_laneMiddle[0], top + 1 + q / 2);
  EXPECT_EQ(two->m_laneBottom[0], top + o - 2);
  EXPECT_EQ(two->m_laneSplit, top + o - 1);
  EXPECT_EQ(two->m_laneTop[1], top + o + 1);
  EXPECT_EQ(two->m_laneBottom[1], top + 2 * o - 2);
  EXPECT_EQ(two->m_levelReference, two->m_laneSplit);

  TClipView const* one = m_area.FindClipView(mono);
  EXPECT_EQ(one->m_laneCount, 1);
  EXPECT_EQ(one->m_laneTop[1], -1);
  EXPECT_EQ(one->m_laneBottom[1], -1);
  EXPECT_EQ(one->m_laneSplit, -1);
  // With a single lane there is no split to measure levels from, so the lane's own middle takes
  // its place.
  EXPECT_EQ(one->m_levelReference, one->m_laneMiddle[0]);
}

TEST_F(TClipViewTest, CuePixelsShowOnlyInsideTheVisibleRange)
{
  m_montage.GetOptions().m_dfm = 10; // 441 frames at 44.1 kHz
  TClip* cued = Clip(0, 100, 200);
  // The cue point counts from the clip's start, so it shows at 100 + 50 = 150.
  cued->m_cuePoint = 50;
  // This clip ends at 900, and 900 + 441 = 1341 lies past the last visible pixel 999. It has no
  // cue point of its own either.
  TClip* plain = Clip(1, 100, 800);
  m_area.UpdateClipViews();
  EXPECT_EQ(m_area.FindClipView(cued)->m_cueX, 150);
  EXPECT_EQ(m_area.FindClipView(cued)->m_endCueX, 300 + 441);
  EXPECT_EQ(m_area.FindClipView(plain)->m_cueX, TClipView::kNoCue);
  EXPECT_EQ(m_area.FindClipView(plain)->m_endCueX, TClipView::kNoCue) << "beyond the visible end";

  // With its custom end cue the clip's own gap decides: 5 ms are 221 frames (220.5 rounded).
  cued->m_flags |= 0x400;
  cued->m_gapMs = 5;
  m_area.SetDirty(false);
  m_area.UpdateClipViews();
  EXPECT_EQ(m_area.FindClipView(cued)->m_endCueX, 300 + 221);
  EXPECT_EQ(cued->GetDfmInSamples(), 221);

  // Without end cue points among the snapping kinds no end cue is shown.
  m_montage.GetOptions().m_magnetMask = 0x7FF & ~32;
  m_area.SetDirty(false);
  m_area.UpdateClipViews();
  EXPECT_EQ(m_area.FindClipView(cued)->m_endCueX, TClipView::kNoCue);
}

TEST_F(TClipViewTest, TheNameBoxSitsCentredOnTheZoneBottom)
{
  TClip* clip = Clip(0, 100, 400);
  TClip* ruled = Clip(1, 100, 400);
  // This state bit gives the clip its own ruler.
  ruled->m_state |= 4;
  m_area.UpdateClipViews();
  TClipView const* view = m_area.FindClipView(clip);
  ASSERT_FALSE(view->m_nameBox.isEmpty());
  // QRect::bottom() is the last row inside the box, so one is added to compare it with the
  // exclusive zone bottom.
  EXPECT_EQ(view->m_nameBox.bottom() + 1, view->m_zoneBottom);
  // Halving odd widths rounds, so the two centres may differ by one pixel.
  EXPECT_LE(std::abs(view->m_nameBox.center().x() - (view->m_zoneLeft + view->m_zoneRight) / 2), 1);
  // A clip with its own ruler keeps the bands and its zone starts below the ruler.
  TClipView const* own = m_area.FindClipView(ruled);
  EXPECT_EQ(own->m_zoneTop, own->m_top + m_area.GetRulerHeight());
  EXPECT_EQ(own->m_rulerHeight, m_area.GetRulerHeight());
  EXPECT_EQ(view->m_zoneTop, view->m_top);
}

TEST_F(TClipViewTest, ARenamedClipIsMeasuredAgainWhenItsViewIsBuiltAgain)
{
  TClip* clip = Clip(0, 100, 400);
  m_area.UpdateClipViews();
  QFontMetrics const metrics(TCommonFontSet::Font(8, 0));
  // A longer, an empty and a short name in turn make the box both grow and shrink, so a width kept
  // from the previous build would be noticed. The expected width comes from the view's padded
  // name, not from the clip's.
  for (char const* name : {"A much longer name than before", "", "C"})
  {
    clip->m_name = QString::fromLatin1(name);
    m_area.UpdateClipViews();
    TClipView const* view = m_area.FindClipView(clip);
    ASSERT_NE(view, nullptr);
    SCOPED_TRACE(name);
    EXPECT_EQ(view->m_nameBox.width(), metrics.horizontalAdvance(view->m_name));
    EXPECT_EQ(view->m_nameBox.height(), metrics.height());
    EXPECT_EQ(view->m_lineHeight, metrics.height());
  }
}

TEST_F(TClipViewTest, AFoldedTrackGetsOnlyTheRectangleAndName)
{
  m_montage.GetTrack(1)->m_folded = true;
  // Row heights are set by the layout, so it has to run again after the fold flag changes and
  // before the views are built.
  m_layout.Layout(0, -1, 4, nullptr, false);
  TClip* clip = Clip(1, 100, 200);
  m_area.UpdateClipViews();
  TClipView const* view = m_area.FindClipView(clip);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_bottom - view->m_top, TrackMetrics().foldedHeight - 1);
  // A folded row has no room for handles: the fade pixel stays at -1 and the width at 0, even
  // though the clip's start is in view.
  EXPECT_EQ(view->m_fadeInX, -1);
  EXPECT_EQ(view->m_fadeInWidth, 0);
}

TEST_F(TClipViewTest, ViewsAreReusedAndThoseOfGoneClipsDeleted)
{
  TClip* kept = Clip(0, 100, 200);
  TClip* gone = Clip(1, 100, 200);
  TClip* hidden = Clip(2, 5000, 200);
  m_area.UpdateClipViews();
  TClipView* view = m_area.FindClipView(kept);
  EXPECT_EQ(m_area.FindClipView(hidden), nullptr) << "outside the visible range";
  // Cleared by hand so that the check after the next update can tell whether that update asked for
  // the peaks again.
  view->m_refill = false;
  // Holding the removed clip keeps its address valid, so the lookup below is made with a live
  // pointer that no new clip can share.
  std::unique_ptr<TClip> removed = m_montage.RemoveClip(gone, false, false);
  m_area.UpdateClipViews();
  EXPECT_EQ(m_area.FindClipView(kept), view);
  EXPECT_FALSE(view->m_refill) << "a reused view keeps its peak columns";
  EXPECT_EQ(m_area.FindClipView(removed.get()), nullptr);
  EXPECT_EQ(track_area_test::ClipViewsOf(m_area).size(), 1u);

  // A clip on a track without a row has no view.
  TClip* unseen = Clip(6, 100, 200);
  m_area.UpdateClipViews();
  EXPECT_EQ(m_area.FindClipView(unseen), nullptr);
}

TEST_F(TClipViewTest, PictureClipsOfARowAreKeptInXOrder)
{
  std::vector<TClip*> pictures;
  // Added out of order on purpose, so insertion order cannot pass for x order.
  for (frame_t start : {700, 200, 500})
  {
    TClip* clip = Clip(3, start, 50);
    clip->m_mediaType = 1;
    pictures.push_back(clip);
  }
  // An audio clip shares the row. It is left out of the order check but counted in the row's total
  // of four.
  TClip* audio = Clip(3, 0, 50);
  m_area.UpdateClipViews();
  std::vector<int> lefts;
  for (TClipView const* view : m_area.GetRowClipViews(3))
    if (view->m_clip != audio)
      lefts.push_back(view->m_left);
  EXPECT_EQ(lefts, (std::vector<int>{200, 500, 700}));
  EXPECT_EQ(m_area.GetRowClipViews(3).size(), 4u);
  // A row index past the end yields an empty list.
  EXPECT_TRUE(m_area.GetRowClipViews(99).empty());
}

TEST_F(TClipViewTest, ClipsBeyondTwoToTheFortyFramesLayOut)
{
  // The cast comes before the shift, as an int cannot hold 2^40. Positions must be subtracted in
  // the wide type before they become pixels: (far + 100) - far = 100.
  frame_t const far = frame_t(1) << 40;
  TClip* clip = Clip(0, far + 100, 300);
  TClip* longClip = Clip(1, 0, far + 2000);
  m_area.SetRange({far, far + 999}, false, false);
  ASSERT_EQ(m_area.GetVisibleStart(), far);
  m_area.UpdateClipViews();
  TClipView const* view = m_area.FindClipView(clip);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_left, 100);
  EXPECT_EQ(view->m_right, 400);
  TClipView const* wide = m_area.FindClipView(longClip);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->m_left, 0);
  EXPECT_EQ(wide->m_right, 1000);
  // The clip starts before the range and ends after it, so neither edge is visible.
  EXPECT_EQ(wide->m_edges, 0);
  EXPECT_EQ(m_area.PixelToPosition(500), far + 500);

  // At 32 pixels a frame a far position's pixel is limited, not wrapped.
  m_area.SetZoom(-1, 0, false, false, 1.0 / 32, true);
  EXPECT_EQ(m_area.GetVisibleStart(), 0);
  // 2^40 frames times 32 pixels is 2^45, far more than an int can hold.
  EXPECT_EQ(m_area.PositionToPixel(far), INT_MAX);
  EXPECT_EQ(m_area.PositionToPixelClamped(far, 2), 20000);
  m_area.UpdateClipViews();
  EXPECT_EQ(m_area.FindClipView(longClip)->m_left, 0);
}

class TManyTracksTest : public TTrackAreaFixture
{
protected:
  TManyTracksTest() : TTrackAreaFixture(10000) {}
};

TEST_F(TManyTracksTest, TenThousandTracksShowWhatFitsAndFocusAFarClip)
{
  EXPECT_EQ(m_montage.GetTrackCount(), 10000);
  EXPECT_GT(m_layout.GetRowCount(), 0);
  // Rows exist only for tracks that fit the height, not for all 10,000.
  EXPECT_LE(m_layout.GetRowCount(), 10);
  TClip* clip = AddAudioClip(m_montage, nullptr, 9000, 100, 0, 199);
  // Focusing has to scroll the layout: track 9000 gets a row, and only then can its clip get a
  // view.
  m_area.FocusClip(clip, false, false, false);
  ASSERT_NE(m_layout.GetRow(9000), nullptr);
  EXPECT_EQ(m_montage.GetFocusedTrack(), 9000);
  m_area.UpdateClipViews();
  EXPECT_NE(m_area.FindClipView(clip), nullptr);
  // Whatever navigation the focusing opened on the window has been closed again.
  EXPECT_EQ(m_window.navigationDepth, 0);
}

TEST(TNoTracksTest, AMontageWithoutTracksHasNoRowsAndNoViews)
{
  track_area_test::UseFixedRowMetrics();
  track_area_test::TFakeTrackAreaWindow window;
  TMontage montage;
  ASSERT_EQ(montage.GetTrackCount(), 0);
  TTrackLayout layout(&montage, &window);
  TTrackArea area;
  area.resize(800, 300);
  area.Init(&window, &layout, &montage);
  // Called directly because Qt holds back the resize event of a widget that has not been shown.
  area._OnNewSize();
  EXPECT_EQ(layout.GetRowCount(), 0);
  area.UpdateClipViews();
  EXPECT_TRUE(track_area_test::ClipViewsOf(area).empty());
  // Taking the pending repaint empties it, so the check below sees only what the two redraw calls
  // request.
  area.TakeRequestedRepaint();
  area.RedrawTrackRows();
  area.RedrawTrackRow(0);
  EXPECT_TRUE(area.TakeRequestedRepaint().isEmpty());
  QPoint const point(10, 200);
  TTrackArea::THitRow hit;
  EXPECT_FALSE(area.HitTrackRow(point, hit));
  EXPECT_EQ(area.TrackIndexAt(point, nullptr, true), -1);
  // With no tracks there is no length to fit, and the view must stay at frame 0.
  area.ZoomToFit(true, true);
  EXPECT_EQ(area.GetVisibleStart(), 0);
}
TEST(TMontageGoneFirstTest, AnAreaOutlivingItsMontageLetsGoOfNothing)
{
  track_area_test::UseFixedRowMetrics();
  track_area_test::TFakeTrackAreaWindow window;
  auto montage = std::make_unique<TMontage>(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
  TTrackLayout layout(montage.get(), &window);
  // Held by pointer so that the test decides the order of destruction: the montage goes first,
  // while the area and the layout still refer to it. Reaching the end without a crash is the whole
  // check.
  auto area = std::make_unique<TTrackArea>();
  area->Init(&window, &layout, montage.get());
  montage.reset();
  area.reset();
  SUCCEED();
}
} // namespace
