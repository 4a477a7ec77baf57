// Selection gestures on an audio file pane, offscreen, with explicit mouse events and the click clock
// set: a drag selects from the press column to the mouse's (channels by height), Shift-click extends,
// a click clears and sets the cursor, a double click selects between two markers, a triple click the
// file, a grabbed edge moves, and a gesture holds "ScrollOnPlay" at 0.
#include "../support/SoxWave.h"
#include "core/runtime/TOperation.h"
#include "platform/ambrel/TMouseObserver.h"
#include "source/audiofile/PeakFiles.h"
#include "source/documents/TWave.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/ShownWaveView.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct TTestClock : TOperationClock
{
  int64_t now = 5000000;
  int64_t GetMilliseconds() const override { return now; }
};

class WaveSelectionGesturesTest : public TShownWaveSuite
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
    TShownWaveSuite::TearDown();
    g_waveDocumentOptions.snapToZeroCrossing = snap;
    TMouseObserver::SetClock(nullptr);
  }

  void Send(QEvent::Type type, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    SendMouse(scene, type, x, y, modifiers);
  }
  void Drag(int from, int to, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    clock.now += 10000;
    Send(QEvent::MouseButtonPress, from, y, modifiers);
    for (int x = from; x != to;)
    {
      x += to > x ? std::min(10, to - x) : -std::min(10, x - to);
      Send(QEvent::MouseMove, x, y, modifiers);
    }
    Send(QEvent::MouseButtonRelease, to, y, modifiers);
  }
  void Clicks(int x, int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    clock.now += 10000;
    for (int i = 0; i < count; ++i)
    {
      clock.now += 50;
      Send(QEvent::MouseButtonPress, x, upper, modifiers);
      Send(QEvent::MouseButtonRelease, x, upper, modifiers);
    }
  }
  std::pair<frame_t, frame_t> Selection() const { return document->GetSelection(); }

  frame_t const fpp = 100;
  TTestClock clock;
  bool snap = true;
  int upper = 0;
};

} // namespace

TEST_F(WaveSelectionGesturesTest, DragShiftClickAndClick)
{
  // From column 100 to 300 in the upper channel's outer half: the first frame of the press column
  // to the frame before the last one of the mouse's column.
  Drag(100, 300, upper);
  EXPECT_EQ(Selection(), std::make_pair(frame_t(100 * fpp), frame_t(301 * fpp - 2)));
  EXPECT_EQ(document->GetRawEditChannels(), 1u);
  EXPECT_EQ(document->GetCursorPosition(), 301 * fpp - 1);

  // Shift-click right of it moves the end.
  Clicks(400, 1, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), std::make_pair(frame_t(100 * fpp), frame_t(401 * fpp - 2)));

  // Leftwards in the lower channel's outer half: the start moves, the right channel is taken.
  int const lower = scene->GetLayout().m_channelBottom[1] - 2;
  Drag(700, 600, lower);
  EXPECT_EQ(Selection(), std::make_pair(frame_t(600 * fpp), frame_t(701 * fpp - 2)));
  EXPECT_EQ(document->GetRawEditChannels(), 2u);

  // A click clears it and puts the cursor at the column's first frame.
  Clicks(800, 1);
  EXPECT_FALSE(document->HasSelection());
  EXPECT_EQ(document->GetCursorPosition(), 800 * fpp);
}

TEST_F(WaveSelectionGesturesTest, DoubleClickSelectsBetweenMarkersAndTripleClickTheFile)
{
  document->GetWaveMarkers().Insert(new TMarker(20000, "a", QString(), EMarkerGeneric, 0, 0));
  document->GetWaveMarkers().Insert(new TMarker(40000, "b", QString(), EMarkerGeneric, 0, 0));
  Clicks(300, 2);
  EXPECT_EQ(Selection(), std::make_pair(frame_t(20000), frame_t(39999)));
  Clicks(300, 3);
  EXPECT_EQ(Selection(), std::make_pair(frame_t(0), document->GetLength() - 1));
  // After the last marker the range runs to the end of the file; with Shift it joins the selection.
  document->SelectRange(20000, 39999, 3, false, false);
  Clicks(600, 2, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), std::make_pair(frame_t(20000), document->GetLength() - 1));
}

TEST_F(WaveSelectionGesturesTest, AGrabbedEdgeMovesAndTheGestureHoldsScrollOnPlay)
{
  document->SelectRange(20000, 39999, 3, false, false);
  int const start = scene->FrameToPixel(20000, 2);
  int const saved = g_waveDocumentOptions.scrollOnPlay;
  g_waveDocumentOptions.scrollOnPlay = 3;
  clock.now += 10000;
  Send(QEvent::MouseButtonPress, start + 3, upper);
  EXPECT_EQ(g_waveDocumentOptions.scrollOnPlay, 0);
  Send(QEvent::MouseMove, start - 47, upper);
  Send(QEvent::MouseButtonRelease, start - 47, upper);
  // The edge keeps its offset to the mouse: column start - 50, its first frame.
  EXPECT_EQ(Selection(), std::make_pair(frame_t((start - 50) * fpp), frame_t(39999)));
  EXPECT_EQ(document->GetCursorPosition(), (start - 50) * fpp);
  // The kept gesture waits for a double click; the next gesture's end gives the value back.
  Clicks(900, 1);
  clock.now += 10000;
  Send(QEvent::MouseButtonPress, 950, upper);
  Send(QEvent::MouseButtonRelease, 950, upper);
  TMouseObserver::Of(scene)->CancelAction();
  EXPECT_EQ(g_waveDocumentOptions.scrollOnPlay, 3);
  g_waveDocumentOptions.scrollOnPlay = saved;
}
