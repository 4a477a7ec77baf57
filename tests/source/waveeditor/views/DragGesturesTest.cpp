// Dragging the selection of an audio file pane, offscreen, with explicit mouse events, the click
// clock set and the system's drag replaced by a hook: the drag carries the range with its channels
// and a picture of its band, a drop of it elsewhere inserts it, a click inside acts as a click,
// Shift+Control moves the selection within the file, and a drag past the pane's edge scrolls with
// the selection following.
#include "source/waveeditor/views/DragGestures.h"
#include "core/runtime/TOperation.h"
#include "platform/ambrel/TDrag.h"
#include "platform/ambrel/TMouseObserver.h"
#include "platform/ambrel/TScrollBar.h"
#include "source/documents/TWave.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/ShownWaveView.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct TTestClock : TOperationClock
{
  int64_t now = 7000000;
  int64_t GetMilliseconds() const override { return now; }
};

class DragGesturesTest : public TShownWaveSuite
{
protected:
  static void SetUpTestSuite() { SetUpWave("4"); }
  void SetUp() override
  {
    TMouseObserver::SetClock(&clock);
    snap = g_waveDocumentOptions.snapToZeroCrossing;
    g_waveDocumentOptions.snapToZeroCrossing = false;
    OpenShown(fpp);
    upper = scene->GetLayout().m_channelTop[0] + 2;
  }
  void TearDown() override
  {
    TDrag::SetExecHook(nullptr);
    TShownWaveSuite::TearDown();
    g_waveDocumentOptions.snapToZeroCrossing = snap;
    TMouseObserver::SetClock(nullptr);
  }
  void Send(QEvent::Type type, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    SendMouse(scene, type, x, y, modifiers);
  }
  void Drag(int from, int to, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int y = -1)
  {
    y = y < 0 ? upper : y;
    clock.now += 10000;
    Send(QEvent::MouseButtonPress, from, y, modifiers);
    for (int x = from; x != to;)
    {
      x += to > x ? std::min(10, to - x) : -std::min(10, x - to);
      Send(QEvent::MouseMove, x, y, modifiers);
    }
    Send(QEvent::MouseButtonRelease, to, y, modifiers);
  }
  std::pair<frame_t, frame_t> Selection() const { return document->GetSelection(); }
  TMouseAction* LiveGesture() const { return TMouseObserver::Of(scene)->GetAction(); }

  frame_t const fpp = 100;
  TTestClock clock;
  bool snap = true;
  int upper = 0;
};

struct TDragOutCase
{
  uint64_t channels;
  int band; // the rows of the picture: 0 the upper band, 1 the lower, -1 the wave rectangle
};

class DragOutTest : public DragGesturesTest, public ::testing::WithParamInterface<TDragOutCase>
{
};

} // namespace

TEST_P(DragOutTest, TheDragCarriesTheRangeAndAPictureOfItsChannels)
{
  TDragOutCase const c = GetParam();
  document->SelectRange(20000, 39999, c.channels, false, false);
  view->setWindowTitle("take 3");
  TWaveSceneLayout const& layout = scene->GetLayout();
  QRect const expected(QPoint(scene->FrameToPixel(20000, 2), ChannelRect(layout, c.band).top()),
                       QPoint(scene->FrameToPixelEnd(39999, 2) - 1, ChannelRect(layout, c.band).bottom()));
  int hooked = 0;
  TMarkerRegion region;
  QString fileName;
  QSize picture;
  TDrag::SetExecHook(
      [&](QDrag& drag)
      {
        ++hooked;
        region = ReadAudioRangeRecord(drag.mimeData()->data(kAudioRangeMimeFormat), fileName);
        picture = drag.pixmap().size() / drag.pixmap().devicePixelRatio();
        return Qt::CopyAction;
      });
  EXPECT_EQ(SelectionPictureRect(*scene), expected);
  Drag(300, 600, Qt::NoModifier, c.channels == 2 ? layout.m_channelBottom[1] - 2 : upper);
  ASSERT_EQ(hooked, 1);
  EXPECT_EQ(region.start, 20000);
  EXPECT_EQ(region.end, 39999);
  EXPECT_EQ(uint64_t(region.channels), c.channels);
  EXPECT_EQ(region.type, EMarkerRegionStart);
  EXPECT_EQ(region.name, "take 3");
  EXPECT_FALSE(region.fullRange);
  EXPECT_EQ(fileName, document->GetFileName().qString());
  EXPECT_EQ(picture, expected.size());
  // The drag's end was the release: the gesture is over and the selection untouched.
  EXPECT_EQ(LiveGesture(), nullptr);
  EXPECT_EQ(Selection(), std::make_pair(frame_t(20000), frame_t(39999)));
  // Nor does the view go on scrolling after it.
  clock.now += 100;
  EXPECT_EQ(view->GetMainControl()->findChild<TScrollBar*>("m_horzScrollBar")->AutoScrollTick(), 0);
}

INSTANTIATE_TEST_SUITE_P(Channels, DragOutTest,
                         ::testing::Values(TDragOutCase{1, 0}, TDragOutCase{2, 1}, TDragOutCase{3, -1}));

TEST_F(DragGesturesTest, TheWholeFileIsAFullRangeAndADropElsewhereInsertsIt)
{
  frame_t const length = document->GetLength();
  document->SelectRange(0, length - 1, 3, false, false);
  bool fullRange = false;
  TDrag::SetExecHook(
      [&](QDrag& drag)
      {
        QString name;
        fullRange = ReadAudioRangeRecord(drag.mimeData()->data(kAudioRangeMimeFormat), name).fullRange;
        return Qt::CopyAction;
      });
  Drag(300, 320);
  EXPECT_TRUE(fullRange);

  // A part dropped after itself in the same file: the file grows by it, in one undo step.
  document->SelectRange(10000, 19999, 3, false, false);
  TDrag::SetExecHook(
      [&](QDrag& drag)
      {
        QPoint const point(500, upper);
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(scene, &enter);
        QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, drag.mimeData(), Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(scene, &drop);
        return Qt::CopyAction;
      });
  Drag(150, 200);
  QApplication::processEvents();
  EXPECT_EQ(document->GetLength(), length + 10000);
  EXPECT_EQ(LiveGesture(), nullptr);
}

TEST_F(DragGesturesTest, AClickInsideTheSelectionActsAsAClick)
{
  document->SelectRange(20000, 39999, 3, false, false);
  int hooked = 0;
  TDrag::SetExecHook(
      [&](QDrag&)
      {
        ++hooked;
        return Qt::IgnoreAction;
      });
  clock.now += 10000;
  Send(QEvent::MouseButtonPress, 300, upper);
  Send(QEvent::MouseButtonRelease, 300, upper);
  EXPECT_EQ(hooked, 0);
  EXPECT_FALSE(document->HasSelection());
  EXPECT_EQ(document->GetCursorPosition(), 300 * fpp);
  EXPECT_EQ(document->GetRawEditChannels(), 1u);
}

TEST_F(DragGesturesTest, ShiftControlMovesTheSelectionWithinTheFile)
{
  frame_t const last = document->GetLength() - 1;
  struct
  {
    frame_t start, end;
    int from, to;
    std::pair<frame_t, frame_t> expected;
  } const cases[] = {
      {20000, 39999, 300, 350, {25000, 44999}},
      {20000, 39999, 300, 250, {15000, 34999}},
      // Against the file start and end the length stays.
      {20000, 39999, 300, 50, {0, 19999}},
      {20000, 119999, 300, 990, {last - 99999, last}},
  };
  for (auto const& c : cases)
  {
    document->SelectRange(c.start, c.end, 3, false, false);
    Drag(c.from, c.to, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Selection(), c.expected) << c.from << " to " << c.to;
    EXPECT_EQ(LiveGesture(), nullptr);
  }
}

TEST_F(DragGesturesTest, APastTheEdgeDragScrollsAndTheSelectionFollows)
{
  auto* const bar = view->GetMainControl()->findChild<TScrollBar*>("m_horzScrollBar");
  ASSERT_TRUE(bar);
  int const width = scene->width();
  clock.now += 10000;
  Send(QEvent::MouseButtonPress, 100, upper);
  for (int x = 110; x <= width + 180; x += 10)
    Send(QEvent::MouseMove, x, upper);
  frame_t const first = scene->GetFirstVisibleFrame();
  // No time has passed: nothing scrolls.
  EXPECT_EQ(bar->AutoScrollTick(), 0);
  clock.now += 100;
  int const steps = bar->AutoScrollTick();
  EXPECT_GT(steps, 0);
  EXPECT_GT(scene->GetFirstVisibleFrame(), first);
  // The moving edge is the mouse's frame of the scrolled view.
  EXPECT_EQ(Selection().first, 100 * fpp);
  EXPECT_EQ(document->GetCursorPosition(), Selection().second + 1);
  EXPECT_GE(Selection().second, scene->GetLastVisibleFrame());
  Send(QEvent::MouseButtonRelease, width + 180, upper);
  // The release ends the scrolling, however long the mouse stays past the edge.
  frame_t const released = scene->GetFirstVisibleFrame();
  clock.now += 100;
  EXPECT_EQ(bar->AutoScrollTick(), 0);
  EXPECT_EQ(scene->GetFirstVisibleFrame(), released);
}

TEST_F(DragGesturesTest, AMovedSelectionSnapsAnEdgeOntoAMarkerAndKeepsItsLength)
{
  // The start lands at column 250, three columns before a marker; the end at 450, far from any.
  document->GetWaveMarkers().Insert(new TMarker(25300, "m", QString(), EMarkerGeneric, 0, 0));
  scene->_ForceUpdate();
  scene->repaint();
  document->SelectRange(20000, 39999, 3, false, false);
  Drag(300, 350, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Selection(), std::make_pair(frame_t(25300), frame_t(45299)));
  // Ten columns further the marker is out of reach: the plain shift.
  document->SelectRange(20000, 39999, 3, false, false);
  Drag(300, 360, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Selection(), std::make_pair(frame_t(26000), frame_t(45999)));
}
