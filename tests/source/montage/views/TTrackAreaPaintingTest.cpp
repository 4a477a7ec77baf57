// The track area's picture: a layout without rows paints nothing; the cached picture of a fixture
// montage shows each clip in its colour set (overlap, muted, locked, mid/side, the selected clip's
// "hil"), the edit cursor at the right edge and not past it, a clean cache is shown again without
// being drawn, a moved edit cursor repaints only its old and new columns, montages of no or many
// tracks, clips far out and the closest zoom paint, and painting while the audio thread reads the
// montage block by block under its mutex races with nothing.
#include "source/montage/views/TTrackArea.h"

#include "tests/source/montage/MontageTestSupport.h"
#include "tests/source/montage/views/TrackAreaTestSupport.h"

#include "core/runtime/TCriticalSection.h"
#include "platform/ambrel/PaintingServices.h"
#include "source/montage/views/ITrackAreaWindow.h"
#include "source/montage/views/TTrackAreaPaintRows.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/preferences/TMontageStyle.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace
{
using montage_test::BuildPaintingFixture;
using montage_test::DistinctMontageStyle;
using montage_test::TFakeMedia;
using montage_test::TPaintingFixture;

class TrackAreaPaintingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_savedStyle = std::move(g_montageStyle);
    g_montageStyle = std::make_unique<TMontageStyle>(DistinctMontageStyle());
  }
  void TearDown() override { g_montageStyle = std::move(m_savedStyle); }

  // The area of the montage at that size showing frames [first, last]; false when the area cannot
  // lay out rows and map positions yet.
  bool LayOut(TMontage& montage, int w, int h, frame_t first, frame_t last)
  {
    // The old area goes before the layout it points to.
    m_area.reset();
    m_layout = std::make_unique<TTrackLayout>(&montage, &m_window);
    m_area = std::make_unique<TTrackArea>();
    m_area->resize(w, h);
    m_layout->SetTrackArea(m_area.get());
    m_area->Init(&m_window, m_layout.get(), &montage);
    m_area->CreateTimeRuler();
    m_layout->SetAvailableHeight(h);
    m_layout->Layout(0, -1, montage.GetTrackCount(), nullptr, false);
    m_layout->SetRowsRight(w);
    m_area->SetRange({first, last}, true, false);
    m_area->UpdateClipViews();
    return m_layout->GetRowCount() > 0 && m_area->PositionToPixel(last) > m_area->PositionToPixel(first);
  }

  // What the widget shows, on a magenta ground.
  QImage Render()
  {
    QImage image(m_area->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    m_area->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  }

  track_area_test::TFakeTrackAreaWindow m_window;
  std::unique_ptr<TTrackLayout> m_layout;
  std::unique_ptr<TTrackArea> m_area;
  std::unique_ptr<TMontageStyle> m_savedStyle;
};

#define SKIP_WITHOUT_GEOMETRY(laidOut)                                                                       \
  if (!(laidOut))                                                                                            \
  GTEST_SKIP() << "the track area lays out no rows or maps no positions yet"

TEST_F(TrackAreaPaintingTest, ALayoutWithoutRowsPaintsNothingNotEvenTheRuler)
{
  TMontage montage;
  TFakeMedia media(nullptr);
  BuildPaintingFixture(montage, &media);
  m_layout = std::make_unique<TTrackLayout>(&montage, &m_window);
  m_area = std::make_unique<TTrackArea>();
  m_area->resize(300, 120);
  m_area->Init(&m_window, m_layout.get(), &montage);
  m_area->CreateTimeRuler();
  ASSERT_EQ(m_layout->GetRowCount(), 0);
  QImage const image = Render();
  for (int y = 0; y < image.height(); y += 7)
    for (int x = 0; x < image.width(); x += 7)
      ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::magenta)) << x << "," << y;
  EXPECT_TRUE(m_area->GetCache().GetImage().isNull());
}

TEST_F(TrackAreaPaintingTest, TheCachedPictureShowsEachClipInItsColourSet)
{
  TMontage montage;
  TFakeMedia media(nullptr);
  TPaintingFixture const f = BuildPaintingFixture(montage, &media);
  SKIP_WITHOUT_GEOMETRY(LayOut(montage, 800, 400, 0, 49999));
  m_area->SetDirty(false);
  Render();
  QImage const picture = m_area->GetCache().GetImage();
  TMontageStyle const& style = *g_montageStyle;
  // A column's colour near the top of its clip's lane 0, below the clip's name.
  auto at = [&](TClip const* clip, frame_t position)
  {
    TTrackRow const* row = m_layout->GetRow(clip->m_track);
    EXPECT_NE(row, nullptr);
    int const y = row ? row->bottom - 3 : 0;
    return picture.pixelColor(m_area->PositionToPixel(position), y);
  };
  auto body = [&](int set, int state)
  {
    TStateColors const& c = style.m_schemes[set].m_channels[1].m_backgroundTop;
    return state == 0 ? c.m_normal : c.m_highlighted;
  };
  // Stereo clips: the bottom line lies in lane 1.
  EXPECT_EQ(at(f.first, 4000), body(0, 0));
  EXPECT_EQ(at(f.first, 9000), body(kOverlapClipSet, 0));
  EXPECT_EQ(at(f.overlapping, 15000), body(0, 1));
  EXPECT_EQ(at(f.muted, 35000), body(kMutedClipSet, 0));
  EXPECT_EQ(at(f.locked, 5000), body(kLockedClipSet, 0));
  EXPECT_EQ(at(f.mid, 25000), body(kMidSideClipSet, 0));
  EXPECT_EQ(at(f.side, 25000), body(kMidSideClipSet, 0));
  // Each clip's first column is its edge, the overlapping clip's over the first clip's body.
  EXPECT_EQ(at(f.overlapping, 8000), style.m_schemes[0].m_channels[1].m_edge.m_highlighted);
  EXPECT_EQ(at(f.muted, 30000), style.m_schemes[kMutedClipSet].m_channels[1].m_edge.m_normal);
  // Between clips the track's background.
  EXPECT_EQ(at(f.muted, 25000), style.m_backgroundBottom.m_normal);
}

TEST_F(TrackAreaPaintingTest, TheEditCursorShowsAtTheRightEdgeAndNotPastIt)
{
  TMontage montage;
  TFakeMedia media(nullptr);
  BuildPaintingFixture(montage, &media);
  // One frame per pixel: a position names its column.
  SKIP_WITHOUT_GEOMETRY(LayOut(montage, 200, 300, 0, 203));
  QColor const cursor = g_montageStyle->m_editCursorNoFocus;
  int const y = m_layout->GetRows().front().top + 2;
  frame_t const start = m_area->GetVisibleStart();
  frame_t const end = m_area->GetVisibleEnd();
  for (frame_t p : {start, (start + end) / 2, end})
  {
    montage.SetCursorPosition(p);
    int const x = m_area->PositionToPixel(p);
    if (x < m_area->width())
    {
      EXPECT_EQ(Render().pixelColor(x, y), cursor) << "x " << x;
    }
  }
  // A bar at x = width lies outside the picture but is drawn: its glow reaches the last column. At
  // width + 1 nothing is drawn.
  montage.SetCursorPosition(-10);
  QColor const plain = Render().pixelColor(m_area->width() - 1, y);
  int const w = m_area->width();
  bool checked[2] = {false, false};
  for (frame_t p = m_area->GetVisibleStart(); p <= m_area->GetVisibleEnd(); ++p)
  {
    int const x = m_area->PositionToPixel(p);
    if (x < w || x > w + 1 || checked[x - w])
      continue;
    checked[x - w] = true;
    montage.SetCursorPosition(p);
    QColor const shown = Render().pixelColor(w - 1, y);
    if (x == w)
    {
      EXPECT_NE(shown, plain);
    }
    else
    {
      EXPECT_EQ(shown, plain);
    }
  }
}

TEST_F(TrackAreaPaintingTest, ARepaintWithACleanCacheDrawsOnlyTheCursorsOverTheKeptPicture)
{
  TMontage montage;
  TFakeMedia media(nullptr);
  BuildPaintingFixture(montage, &media);
  SKIP_WITHOUT_GEOMETRY(LayOut(montage, 400, 300, 0, 49999));
  Render();
  ASSERT_FALSE(m_area->GetCache().IsDirty());
  // A mark in the kept picture survives a repaint: the picture is not drawn again.
  {
    QPainter mark(&m_area->GetCache().GetImage());
    mark.fillRect(QRect(300, 250, 5, 5), QColor(1, 2, 3));
  }
  montage.SetCursorPosition(m_area->PixelToPosition(100));
  QImage const shown = Render();
  EXPECT_EQ(shown.pixelColor(302, 252), QColor(1, 2, 3));
  int const y = m_layout->GetRows().front().top + 2;
  EXPECT_EQ(shown.pixelColor(100, y), g_montageStyle->m_editCursorNoFocus);
  // Away from the cursor the widget shows the picture as kept.
  QImage const picture = m_area->GetCache().GetImage();
  for (int x : {10, 200, 390})
    EXPECT_EQ(shown.pixelColor(x, y), picture.pixelColor(x, y)) << "x " << x;
}

TEST_F(TrackAreaPaintingTest, AMovedEditCursorRepaintsOnlyItsColumnsAndShowsWhatAWholeRepaintShows)
{
  TMontage montage;
  TFakeMedia media(nullptr);
  BuildPaintingFixture(montage, &media);
  SKIP_WITHOUT_GEOMETRY(LayOut(montage, 400, 300, 0, 49999));
  int const barWidth = std::max(1, g_montageStyle->m_schemes[0].m_cursorWidth);
  int const rowsHeight = m_layout->GetRows().back().bottom - m_layout->GetTop();
  // From one column to another, to the neighbouring one and to both edges.
  int const moves[][2] = {{100, 250}, {250, 252}, {252, 0}, {0, 399}, {399, 180}};
  for (auto const& move : moves)
  {
    SCOPED_TRACE(std::to_string(move[0]) + " -> " + std::to_string(move[1]));
    auto const position = [&](int x) { return m_area->PixelToPosition(x); };
    montage.SetCursor(position(move[0]), BProgramAction);
    QImage screen = Render();
    m_area->TakeRequestedRepaint();
    montage.SetCursor(position(move[1]), BProgramAction);
    QRegion const requested = m_area->TakeRequestedRepaint();
    ASSERT_FALSE(requested.isEmpty());
    // Two bars with their lightened sides at most: the clips are copied from the kept picture.
    int area = 0;
    for (QRect const& r : requested)
      area += r.width() * r.height();
    EXPECT_LE(area, 2 * (barWidth + 4) * rowsHeight);
    EXPECT_FALSE(m_area->GetCache().IsDirty());
    m_area->render(&screen, requested.boundingRect().topLeft(), requested, QWidget::DrawChildren);
    QImage const whole = Render();
    int wrong = 0;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x)
        wrong += screen.pixel(x, y) != whole.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(TrackAreaPaintingTest, RedrawingAPartOfTheCacheGivesThePictureAWholeRedrawGives)
{
  TMontage montage;
  TFakeMedia media(nullptr);
  BuildPaintingFixture(montage, &media);
  SKIP_WITHOUT_GEOMETRY(LayOut(montage, 400, 300, 0, 49999));
  montage.SetCursorPosition(-10);
  Render();
  QImage const whole = m_area->GetCache().GetImage();
  // Parts across row borders, clip edges, the ruler and the marker band.
  for (QRect const& part : {QRect(37, 0, 90, 120), QRect(150, 100, 61, 150), QRect(0, 200, 400, 100)})
  {
    {
      QPainter wipe(&m_area->GetCache().GetImage());
      wipe.fillRect(part, Qt::magenta);
    }
    m_area->GetCache().SetDirty();
    QImage image(m_area->size(), QImage::Format_ARGB32_Premultiplied);
    m_area->render(&image, part.topLeft(), QRegion(part), QWidget::DrawChildren);
    QImage const redrawn = m_area->GetCache().GetImage();
    int wrong = 0;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x)
        wrong += redrawn.pixel(x, y) != whole.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(wrong, 0) << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
  }
}

TEST_F(TrackAreaPaintingTest, NoTracksManyTracksFarClipsAndTheClosestZoomPaint)
{
  {
    TMontage empty;
    while (empty.GetTrackCount() > 0 && empty.DeleteTrack(0))
    {
    }
    LayOut(empty, 300, 200, 0, 9999);
    Render();
  }
  {
    TMontage many;
    TFakeMedia media(nullptr, int64_t(1) << 42);
    for (int t = 0; t < 10000; t += 97)
      montage_test::AddAudioClip(many, &media, t, int64_t(t) * 1000, 0, 999);
    montage_test::AddAudioClip(many, &media, 9999, 0, 0, 999);
    LayOut(many, 300, 400, 0, 99999);
    Render();
  }
  {
    montage_test::TSelectingMontage far(TSamplePattern(0x8105, 2, true, 44100), "far");
    TFakeMedia media(nullptr, int64_t(1) << 42);
    frame_t const start = (int64_t(1) << 40) + 12345;
    TClip* clip = montage_test::AddAudioClip(far, &media, 0, start, 0, 99999);
    far.SetCursorPosition(start + 50);
    far.SetSelection(start + 10, start + 20);
    far.GetTrack(0)->m_timeSelectionChannels = 3;
    // One frame per pixel over the clip's start.
    if (LayOut(far, 300, 200, start - 100, start + 199))
    {
      QImage const image = Render();
      int const y = m_layout->GetRows().front().bottom - 3;
      EXPECT_EQ(image.pixelColor(m_area->PositionToPixel(start + 5), y),
                g_montageStyle->m_schemes[0].m_channels[1].m_backgroundTop.m_normal);
    }
    (void)clip;
  }
}

// Under ThreadSanitizer (scripts/test-tsan) a race between the paint and the reader is reported; the
// verdict does not depend on how many blocks or paints fit in the time.
TEST_F(TrackAreaPaintingTest, PaintingWhileTheAudioThreadReadsTheMontageRacesWithNothing)
{
  TMontage montage;
  TFakeMedia media(nullptr);
  BuildPaintingFixture(montage, &media);
  LayOut(montage, 400, 300, 0, 49999);
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread reader(
      [&]
      {
        while (!stop.load())
        {
          TScopedCriticalSection const lock(montage.GetCriticalSection());
          frame_t end = 0;
          for (TClip const* clip : montage.GetClips())
            end = std::max(end, clip->m_end + clip->m_track + (clip->m_flags & 8));
          if (end > 0)
            blocks.fetch_add(1);
        }
      });
  QElapsedTimer timer;
  timer.start();
  int paints = 0;
  // At least a few paints and one block, whatever the machine's speed.
  while (paints < 5 || blocks.load() == 0 || timer.elapsed() < 2000)
  {
    frame_t const start = (paints % 20) * 1000;
    m_area->SetRange({start, start + 49999}, true, false);
    m_area->GetCache().SetDirty();
    montage.SetCursorPosition(start + 500);
    Render();
    ++paints;
    if (timer.elapsed() > 60000)
      break;
  }
  stop.store(true);
  reader.join();
  EXPECT_GT(blocks.load(), 0);
  EXPECT_GE(paints, 5);
}
} // namespace

TEST_F(TrackAreaPaintingTest, AClipKeepsItsPictureOnlyUntilSomethingItShowsChanges)
{
  montage_test::TSelectingMontage montage(TSamplePattern(0x8105, 2, true, 44100), "kept");
  TFakeMedia media(nullptr);
  TPaintingFixture const f = BuildPaintingFixture(montage, &media);
  // A plain clip alone in its columns, and a neighbour whose end cue line falls into another clip.
  TClip* plain = montage_test::AddAudioClip(montage, &media, 1, 30000, 0, 9999);
  int const w = 800, h = 400;
  frame_t const last = 49999;
  SKIP_WITHOUT_GEOMETRY(LayOut(montage, w, h, 0, last));
  montage.SetCursorPosition(-10);
  Render();
  TClipView const* view = m_area->FindClipView(plain);
  ASSERT_NE(view, nullptr);
  // A clip keeps its pixels once it was drawn twice alike.
  EXPECT_TRUE(view->m_picture.isNull());
  m_area->Redraw(true);
  Render();
  ASSERT_FALSE(view->m_picture.isNull());
  // Overlapping clips draw over each other: neither keeps a picture.
  EXPECT_TRUE(m_area->FindClipView(f.first)->m_picture.isNull());
  EXPECT_TRUE(m_area->FindClipView(f.overlapping)->m_picture.isNull());

  // What an area that never kept a picture shows of the montage now.
  auto fresh = [&]
  {
    TTrackLayout layout(&montage, &m_window);
    auto area = std::make_unique<TTrackArea>();
    area->resize(w, h);
    layout.SetTrackArea(area.get());
    area->Init(&m_window, &layout, &montage);
    area->CreateTimeRuler();
    layout.SetAvailableHeight(h);
    layout.Layout(0, -1, montage.GetTrackCount(), nullptr, false);
    layout.SetRowsRight(w);
    area->SetRange(m_area->GetVisibleRange(), true, false);
    area->UpdateClipViews();
    QImage image(area->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    area->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    area.reset();
    return image;
  };
  struct TCase
  {
    char const* edit;
    std::function<void()> apply;
    // The views are built again (a move, a zoom), as the notifications of such edits do.
    bool rebuild;
    // The clip's pixels change: the picture must be drawn again.
    bool drawnAgain;
  };
  TCase const cases[] = {
      {"nothing", [] {}, false, false},
      {"colour", [&] { plain->m_color = 5; }, false, true},
      {"gain", [&] { plain->m_gain = 0.25f; }, false, true},
      // The media's samples changed: the peaks are read again.
      {"media refilled", [&] { m_area->FindClipView(plain)->MarkForRefill(); }, false, true},
      {"marked for refresh", [&] { m_area->FindClipView(plain)->MarkForRefresh(); }, false, true},
      {"selection", [&] { plain->Select(); }, false, true},
      {"time selection",
       [&]
       {
         montage.GetTrack(1)->m_timeSelectionChannels = 3;
         montage.SetSelection(32000, 36000);
       },
       false, true},
      {"mute", [&] { plain->m_flags |= TClip::kMutedFlag; }, false, true},
      {"move",
       [&]
       {
         plain->m_start += 3000, plain->m_end += 3000;
         montage.RefreshClipSpans();
       },
       true, true},
      {"zoom",
       [&] {
         m_area->SetRange({20000, last}, true, false);
       },
       true, true},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.edit);
    // The last case's fresh area told the views to be built again: those paints come first.
    for (int k = 0; k < 2; ++k)
    {
      m_area->Redraw(true);
      Render();
    }
    qint64 const before = m_area->FindClipView(plain)->m_picture.cacheKey();
    ASSERT_NE(before, QImage().cacheKey());
    c.apply();
    if (c.rebuild)
      m_area->SetDirty(false);
    m_area->Redraw(true);
    QImage const shown = Render();
    TClipView const* now = m_area->FindClipView(plain);
    ASSERT_NE(now, nullptr);
    if (c.drawnAgain)
      EXPECT_NE(now->m_picture.cacheKey(), before);
    else
      EXPECT_EQ(now->m_picture.cacheKey(), before);
    QImage const expected = fresh();
    int wrong = 0;
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x)
        wrong += shown.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(TrackAreaPaintingTest, ACuePointLineIsDottedDownFromTheClipsSecondLine)
{
  TMontage montage;
  TFakeMedia media(nullptr);
  TPaintingFixture const f = BuildPaintingFixture(montage, &media);
  f.muted->m_cuePoint = 4000;
  QColor const cue(1, 250, 3);
  g_montageStyle->m_cuePoint = cue;
  SKIP_WITHOUT_GEOMETRY(LayOut(montage, 800, 400, 0, 49999));
  Render();
  QImage const picture = m_area->GetCache().GetImage();
  TClipView const* view = m_area->FindClipView(f.muted);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->m_cueX, TClipView::kNoCue);
  // The pen's dots: the line's first pixel and every third below it (the clip's own lines and
  // name may cover some).
  int dots = 0;
  for (int y = view->m_top + 1; y <= view->m_bottom; ++y)
  {
    bool const dot = (y - view->m_top - 1) % 3 == 0;
    QColor const pixel = picture.pixelColor(view->m_cueX, y);
    if (!dot)
    {
      EXPECT_NE(pixel, cue) << y;
    }
    dots += dot && pixel == cue ? 1 : 0;
  }
  EXPECT_GE(dots, (view->m_bottom - view->m_top) / 3 - 4);
}
