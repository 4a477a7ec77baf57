// The transport bar's clip anchors on a real X server (the test "TransportEnvelopePointsOnXvfb" under
// xvfb-run, without GL): in a montage window of three clips made from sox files, two of them with
// selected points on their level envelopes, the user picks "Clip Start" in the navigation anchors
// menu of the forward button and clicks forward: the edit cursor stops at every clip start and every
// selected point in order, and clicks on rewind bring it back the same way. The screenshot
// TransportEnvelopePointsOnXvfb.png keeps the window with the cursor on a selected point. Skipped on
// other platforms.
#include "core/runtime/TOperation.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "tests/source/transport/ui/TransportBarControls.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A held button repeats by this clock: frozen, a click on a busy machine stays one step.
class TFrozenClock : public TOperationClock
{
public:
  int64_t GetMilliseconds() const override { return 1000; }
};

// The bar steps by a frozen clock while the test runs and keeps the anchors it had, however the test
// ends.
class TBarRestored
{
public:
  explicit TBarRestored(TTransportBar& bar)
      : m_bar(bar), m_anchors(bar.GetCurrentConfig().anchorKind), m_wrap(bar.GetCurrentConfig().wrapAnchors)
  {
    m_bar.SetRepeatClock(&m_clock);
  }
  ~TBarRestored()
  {
    m_bar.SetRepeatClock(nullptr);
    m_bar.GetCurrentConfig().anchorKind = m_anchors;
    m_bar.GetCurrentConfig().wrapAnchors = m_wrap;
    m_bar.Refresh();
  }

private:
  TFrozenClock m_clock;
  TTransportBar& m_bar;
  int m_anchors;
  bool m_wrap;
};

// Selects a new point of the clip's level envelope at each position (frames from the clip start).
void SelectLevelPoints(TClip& clip, std::vector<frame_t> const& positions)
{
  clip.EnsureLevelEnvelope(false, false);
  int const index = clip.m_envelopes.IndexOf(clip.m_envelopes.FindLevelEnvelope(true));
  ASSERT_GE(index, 0);
  TClipEnvelope& level = clip.m_envelopes[index];
  for (frame_t position : positions)
  {
    ASSERT_TRUE(level.InsertPoint(position, -1)) << position;
    for (int k = 0; k < level.PointCount(); ++k)
      if (frame_t(level.Point(k).position) == position)
        level.MutablePoint(k).flags |= EnvPointSelected;
  }
  level.UpdateCurve();
}
} // namespace

TEST(TransportEnvelopePointsOnXvfb, ForwardAndRewindStopAtClipStartsAndSelectedEnvelopePoints)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  TFileNameList files;
  for (QString const& path :
       TMainWindowHarness::SoxSines(folder.path(), {"one.wav", "two.wav", "three.wav"}, 2, 2))
    files.Append(new TFileName(path));
  ASSERT_EQ(files.GetCount(), 3);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TMontage* const montage = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                   TFilePlacement::DefaultValid(), QStringLiteral("Anchors"));
  ASSERT_TRUE(montage);
  TDiscardedAtEnd const discard{montage};
  std::vector<TClip*> const clips = montage->GetClips();
  ASSERT_EQ(clips.size(), 3u);
  SelectLevelPoints(*clips[0], {22050, 66150});
  SelectLevelPoints(*clips[1], {44100});
  // The stops in order: every clip start and every selected point, none twice.
  std::vector<frame_t> stops{clips[0]->m_start + 22050, clips[0]->m_start + 66150, clips[1]->m_start + 44100};
  for (TClip const* clip : clips)
    stops.push_back(clip->m_start);
  std::sort(stops.begin(), stops.end());
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  ASSERT_EQ(stops.size(), 6u);
  ASSERT_EQ(stops.front(), 0);

  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_TRUE(view);
  ASSERT_EQ(view->GetMontage(), montage);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  area->SetRange({0, clips[2]->m_end + 44100}, true, false);
  area->UpdateClipViews();
  montage->SetCursorPosition(0);

  TTransportBar* const bar = FindTransportBar(&window);
  ASSERT_TRUE(bar);
  TBarRestored const restored(*bar);
  bar->GetCurrentConfig().wrapAnchors = false;
  TTransportBarControls const ui(*bar);

  // 1. The anchors menu of the forward button, opened with a right click: "Clip Start".
  ASSERT_TRUE(TMainWindowHarness::IsStill(ui.m_forward));
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(ui.m_forward));
  QAction* const clipStart = TransportAnchorEntry(*bar, 128);
  ASSERT_TRUE(clipStart);
  EXPECT_EQ(clipStart->text(), QStringLiteral("Clip Start"));
  std::vector<TMainWindowHarness::TStep> steps{{[&ui]
                                                {
                                                  QStringList click =
                                                      TMainWindowHarness::ClickOn(ui.m_forward);
                                                  click.last() = QStringLiteral("3");
                                                  return click;
                                                },
                                                [clipStart]
                                                {
                                                  auto* const menu =
                                                      qobject_cast<QMenu*>(QApplication::activePopupWidget());
                                                  return menu && menu->actions().contains(clipStart);
                                                }}};
  for (TMainWindowHarness::TStep const& step : TMainWindowHarness::ChooseInOpenMenu(
           QByteArray::number(128), [bar] { return bar->GetCurrentConfig().anchorKind == 128; }))
    steps.push_back(step);
  ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  EXPECT_TRUE(clipStart->isChecked());

  // Each click a few pixels from the last one: xdotool's synced move waits for a motion.
  int clicks = 0;
  auto click = [&clicks](QToolButton* button)
  {
    QPoint const at = button->rect().center() + QPoint(++clicks % 2 == 0 ? -3 : 3, 0);
    return TMainWindowHarness::ClickWithMouse(button, at);
  };

  // 2. Forward, click by click, to every stop after the cursor; past the last, it stays.
  for (size_t k = 1; k < stops.size(); ++k)
  {
    ASSERT_TRUE(click(ui.m_forward)) << k;
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetCursorPosition() == stops[k]; }))
        << k << ": " << montage->GetCursorPosition() << " instead of " << stops[k];
    EXPECT_FALSE(TransportFastMoving(*bar));
    if (k == 4)
    {
      // On the second clip's selected point, a second into it: the time display follows.
      ASSERT_EQ(stops[k], clips[1]->m_start + 44100);
      QString const seconds = QStringLiteral(" %1 s ").arg(stops[k] / 44100, 2, 10, QLatin1Char('0'));
      EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return ui.m_time->text().contains(seconds); }))
          << ui.m_time->text().toStdString();
      TMainWindowHarness::Screenshot("TransportEnvelopePointsOnXvfb.png");
    }
  }
  ASSERT_TRUE(click(ui.m_forward));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return !ui.m_forward->isDown() && !TransportFastMoving(*bar); }));
  EXPECT_EQ(montage->GetCursorPosition(), stops.back());

  // 3. Rewind, back over the same stops.
  for (size_t k = stops.size() - 1; k-- > 2;)
  {
    ASSERT_TRUE(click(ui.m_rewind)) << k;
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetCursorPosition() == stops[k]; }))
        << k << ": " << montage->GetCursorPosition() << " instead of " << stops[k];
  }
}
