// What the track area tests share: a window that records what the area asks of it, and a montage
// with its layout and area at a fixed size and fixed row metrics.
#pragma once

#include "source/markers/TMarkerSequence.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/views/ITrackAreaWindow.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"
#include "tests/source/montage/MontageTestSupport.h"

#include "support/ModalAnswer.h"

#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace track_area_test
{
// Answers each pop-up menu the area runs, while its loop holds it, as a user does: answer looks at
// the menu and names the entry to choose (Return on it), or none (Escape).
class TMenuAnswerer
{
public:
  explicit TMenuAnswerer(std::function<QAction*(QMenu& menu)> answer)
      : answer(std::move(answer)), m_menus(
                                       [this](QMenu* menu)
                                       {
                                         if (QAction* const chosen = this->answer(*menu))
                                         {
                                           menu->setActiveAction(chosen);
                                           QTest::keyClick(menu, Qt::Key_Return);
                                         }
                                         else
                                           QTest::keyClick(menu, Qt::Key_Escape);
                                       })
  {
  }
  std::function<QAction*(QMenu& menu)> answer;

private:
  TModalAnswerer<QMenu> m_menus;
};

class TFakeTrackAreaWindow : public ITrackAreaWindow
{
public:
  void UpdateHorizontalScrollBar(int64_t startPixel, int width) override
  {
    ++scrollBarUpdates;
    lastStartPixel = startPixel;
    lastWidth = width;
  }
  void ResetHorizontalZoomWheel(double, frame_t) override { ++zoomWheelResets; }
  void BeginNavigationStep(bool flushFirst, bool immediate) override
  {
    ++navigationDepth, ++navigationSteps;
    lastFlush = flushFirst;
    lastImmediate = immediate;
  }
  void EndNavigationStep() override { --navigationDepth, ++navigationEnds; }
  void ClickTrackZoomButton(bool zoomIn) override { calls << QString("trackzoom:%1").arg(zoomIn); }
  void StepVerticalScrollBar(bool add) override { calls << QString("vscroll:%1").arg(add); }
  void StepVerticalZoomWheel(bool add) override { calls << QString("vzoom:%1").arg(add); }
  void PageStepHorizontalZoomWheel(bool add, int direction) override
  {
    calls << QString("hzoom:%1:%2").arg(add).arg(direction);
  }
  void StepHorizontalScrollBar(bool add) override { calls << QString("hscroll:%1").arg(add); }
  void EnableHorizontalAutoScroll(QWidget*, QRect const& rect) override { autoScroll = rect; }
  void DisableHorizontalAutoScroll() override { autoScroll = QRect(); }
  void SetCornerMinimumHeight(int height) override { cornerHeight = height; }
  void GetRememberedTracks(int& first, int& count) const override
  {
    first = rememberedFirst;
    count = rememberedCount;
  }
  void UpdateVerticalScrollBar(int, int, int) override {}
  void RelayoutTrackHeaders() override {}
  void UpdateAction(char const* name) override { calls << QString("action:%1").arg(name); }
  bool IsCoveredByBackstage() const override { return covered; }
  void ShowHintLine(QString const& html) override { hints << html; }

  QStringList calls;
  int scrollBarUpdates = 0;
  int64_t lastStartPixel = -1;
  int lastWidth = -1;
  int zoomWheelResets = 0;
  int navigationDepth = 0;
  int navigationSteps = 0;
  int navigationEnds = 0;
  bool lastFlush = false;
  bool lastImmediate = true;
  QRect autoScroll;
  int cornerHeight = -1;
  int rememberedFirst = -1;
  int rememberedCount = -1;
  bool covered = false;
  QStringList hints;
};

// Row metrics of fonts 2 and 8 of 14 and 12 pixels: folded rows 17, one channel 32, at least 64.
// The area's clip views as its rows hold them, top row first.
inline std::vector<TClipView*> ClipViewsOf(TTrackArea const& area)
{
  std::vector<TClipView*> views;
  for (int row = 0; area.GetLayout() && row < area.GetLayout()->GetRowCount(); ++row)
    for (TClipView* view : area.GetRowClipViews(row))
      views.push_back(view);
  return views;
}

inline void UseFixedRowMetrics()
{
  TrackMetrics() = TTrackMetrics::FromFontHeights(14, 12);
}

// A montage of the tracks (stereo) on an area of 1000 x 400 pixels at one frame per pixel, showing
// 0 .. 999, laid out once.
class TTrackAreaFixture : public ::testing::Test
{
protected:
  explicit TTrackAreaFixture(int tracks = 4)
      : m_montage(TSamplePattern(0x8105, 2, true, 44100), "M"), m_layout(&m_montage, &m_window)
  {
    UseFixedRowMetrics();
    montage_test::EnsureTracks(m_montage, tracks);
    m_area.resize(1000, 400);
    m_area.Init(&m_window, &m_layout, &m_montage);
    m_area._OnNewSize();
    m_area.SetRange({0, 999}, false, false);
    m_savedScrollOnPlay = MontagePreferences().scrollOnPlay;
    m_area.TakeRequestedRepaint();
  }
  ~TTrackAreaFixture() override { MontagePreferences().scrollOnPlay = m_savedScrollOnPlay; }

  TFakeTrackAreaWindow m_window;
  montage_test::TSelectingMontage m_montage;
  TTrackLayout m_layout;
  TTrackArea m_area;
  int m_savedScrollOnPlay = 0;
};
// The gesture tests' montage on that area at 1000 Hz, clips of 300 frames: track 0 two audio clips
// overlapping at 300..399 (first 100..399, second 300..599); track 1 one clip (third, 400..699); track 2
// folded; track 3 a locked clip (locked, 100..399); a marker at 700. The preferences it changes are put back.
class TGestureFixture : public TTrackAreaFixture
{
public:
  TGestureFixture() : m_media(&m_montage, 100000)
  {
    m_savedPreferences = MontagePreferences();
    // At 1000 Hz a clip of 300 frames may lose all but its 20 ms minimum.
    m_montage.m_sampleRate = 1000;
    first = montage_test::AddAudioClip(m_montage, &m_media, 0, 100, 0, 299);
    second = montage_test::AddAudioClip(m_montage, &m_media, 0, 300, 1000, 1299);
    third = montage_test::AddAudioClip(m_montage, &m_media, 1, 400, 2000, 2299);
    locked = montage_test::AddAudioClip(m_montage, &m_media, 3, 100, 0, 299);
    for (TClip* clip : {first, second, third, locked})
      clip->m_name = QStringLiteral("clip");
    locked->m_flags |= 0x004;
    m_montage.GetTrack(2)->m_folded = true;
    m_montage.GetMontageMarkers().Insert(new TMarker(700, QStringLiteral("mark"), QString(), 0, 0, 0));
    m_layout.UpdateAfterTrackChange(false);
    m_area.SetDirty(false);
    m_area.UpdateClipViews();
  }
  ~TGestureFixture() override { MontagePreferences() = m_savedPreferences; }
  using TTrackAreaFixture::m_area;
  using TTrackAreaFixture::m_layout;
  using TTrackAreaFixture::m_montage;
  using TTrackAreaFixture::m_window;

  TClipView* View(TClip const* clip)
  {
    m_area.UpdateClipViews();
    TClipView* view = m_area.FindClipView(clip);
    EXPECT_NE(view, nullptr);
    return view;
  }
  // A point in the middle of the row's height.
  QPoint RowPoint(int row, int x) const
  {
    TTrackRow const& r = m_layout.RowAt(row);
    return QPoint(x, (r.top + r.bottom) / 2);
  }
  int MarkerPixel() const { return m_area.PositionToPixel(700); }

  montage_test::TFakeMedia m_media;
  TClip* first = nullptr;
  TClip* second = nullptr;
  TClip* third = nullptr;
  TClip* locked = nullptr;
  TMontagePreferences m_savedPreferences;
};
} // namespace track_area_test
