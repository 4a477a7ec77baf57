// Keyboard operations of the audio file pane: the big step's width rule, the selection steps (an edge
// moved by one pixel or a big step through a replayed drag, channels kept) and the nudge of the
// selected audio, each nudge its own undo step that undoes.
#include "source/documents/TWave.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "support/ShownWaveView.h"

#include <gtest/gtest.h>

#include <memory>

TEST(WaveSceneKeySteps, BigStepFollowsTheWidth)
{
  struct
  {
    int width, step;
  } const cases[] = {{0, 5}, {40, 5}, {49, 5}, {50, 5}, {200, 20}, {300, 30}, {1000, 30}};
  for (auto const& c : cases)
    EXPECT_EQ(GetAutoScrollStep(c.width), c.step) << c.width;
  EXPECT_EQ(GetAutoScrollStep(static_cast<QWidget const*>(nullptr)), 5);
}

namespace
{
class WaveSceneNudgeTest : public TShownWaveSuite
{
protected:
  static void SetUpTestSuite() { SetUpWave("1"); }
  void SetUp() override
  {
    OpenShown(100);
    scene->SetZoom(0, 0, false, 10.0);
    ASSERT_EQ(scene->GetZoom().m_factor, 10.0);
  }
};
} // namespace

TEST_F(WaveSceneNudgeTest, LeftStopsAtTheStartRightMovesOnePixelEachUndoes)
{
  frame_t const length = document->GetLength();
  document->SelectRange(3, 1002, 3, false, false);
  scene->Nudge(false);
  EXPECT_EQ(document->GetSelection(), std::make_pair(frame_t(0), frame_t(999)));
  EXPECT_EQ(UndoName(), "Push");
  int const steps = document->GetUndoList().GetCount();
  scene->Nudge(false);
  EXPECT_EQ(document->GetSelection(), std::make_pair(frame_t(0), frame_t(999)));
  EXPECT_EQ(document->GetUndoList().GetCount(), steps);

  scene->Nudge(true);
  scene->Nudge(true);
  EXPECT_EQ(document->GetSelection(), std::make_pair(frame_t(20), frame_t(1019)));
  EXPECT_EQ(document->GetUndoList().GetCount(), steps + 2);
  EXPECT_EQ(UndoName(), "Push");
  EXPECT_EQ(document->GetLength(), length);

  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(document->UndoCurrentState());
  EXPECT_EQ(document->GetSelection(), std::make_pair(frame_t(3), frame_t(1002)));
  EXPECT_EQ(document->GetLength(), length);
}

TEST_F(WaveSceneNudgeTest, WithoutSelectionNothingHappens)
{
  document->ClearSelection(false, BUserIntent);
  scene->Nudge(true);
  EXPECT_TRUE(document->GetUndoList().IsEmpty());
}

namespace
{
class WaveSceneSelectionStepTest : public TShownWaveSuite
{
protected:
  static void SetUpTestSuite() { SetUpWave("1"); }
  void SetUp() override
  {
    // Snapping off: the steps are judged against the pixel grid alone.
    savedZeroCrossing = g_waveDocumentOptions.snapToZeroCrossing;
    g_waveDocumentOptions.snapToZeroCrossing = false;
    OpenShown(10);
    // Away from the screen's left edge: there the magnet hint of a moving start edge flips to its
    // other side, and with it the frame a column stands for.
    view->move(300, 0);
    QApplication::processEvents();
  }
  void TearDown() override
  {
    g_waveDocumentOptions.snapToZeroCrossing = savedZeroCrossing;
    TShownWaveSuite::TearDown();
  }
  bool savedZeroCrossing = false;
};
} // namespace

// Frames per pixel 10, the scene's first frame 0: a pixel's step moves an edge by 10 frames. The end
// 1998 is where a drag to column 200 leaves it (the frame before the column's last one).
TEST_F(WaveSceneSelectionStepTest, StepsMoveTheEdgeAtTheCursor)
{
  struct Row
  {
    char const* what;
    frame_t cursor;
    bool left;
    frame_t start, end;
  } const rows[] = {
      {"right at the end", 1999, false, 1000, 2008},
      {"left at the end", 1999, true, 1000, 1988},
      {"left at the start", 1000, true, 990, 1998},
      {"right at the start", 1000, false, 1010, 1998},
  };
  for (Row const& row : rows)
  {
    SCOPED_TRACE(row.what);
    document->SelectRange(1000, 1998, 3, false, false);
    document->SetCursorPosition(3, row.cursor, false, false, false);
    if (row.left)
      scene->ExtendSelectionLeftOnePoint();
    else
      scene->ExtendSelectionRightOnePoint();
    EXPECT_EQ(document->GetSelection(), std::make_pair(row.start, row.end));
    EXPECT_EQ(document->GetEditChannels(), 3u);
    // The cursor follows the moving edge.
    EXPECT_EQ(document->GetCursorPosition(), row.start != 1000 ? row.start : row.end + 1);
  }
}

TEST_F(WaveSceneSelectionStepTest, BigStepsAndChannels)
{
  int const big = GetAutoScrollStep(scene);
  document->SelectRange(1000, 1998, 2, false, false);
  document->SetCursorPosition(2, 1999, false, false, false);
  scene->ExtendSelectionRightBigStep();
  EXPECT_EQ(document->GetSelection(), std::make_pair(frame_t(1000), frame_t(1998 + 10 * big)));
  EXPECT_EQ(document->GetEditChannels(), 2u);
  document->SelectRange(1000, 1998, 1, false, false);
  document->SetCursorPosition(1, 1000, false, false, false);
  scene->ExtendSelectionLeftBigStep();
  EXPECT_EQ(document->GetSelection(), std::make_pair(frame_t(1000 - 10 * big), frame_t(1998)));
  EXPECT_EQ(document->GetEditChannels(), 1u);
}

// With the cursor off the edges, the selection goes and a new one grows from the cursor in the step's
// direction.
TEST_F(WaveSceneSelectionStepTest, OffTheEdgesANewSelectionStartsAtTheCursor)
{
  for (bool const left : {false, true})
  {
    SCOPED_TRACE(left);
    document->SelectRange(1000, 1999, 3, false, false);
    document->SetCursorPosition(3, 5000, false, false, false);
    if (left)
      scene->ExtendSelectionLeftOnePoint();
    else
      scene->ExtendSelectionRightOnePoint();
    ASSERT_TRUE(document->HasSelection());
    // The drag starts at the cursor's column (5000-5009) after the platform's start distance.
    if (left)
    {
      EXPECT_LE(document->GetSelectionStart(), 4990);
      EXPECT_LE(document->GetSelectionEnd(), 5009);
      EXPECT_EQ(document->GetCursorPosition(), document->GetSelectionStart());
    }
    else
    {
      EXPECT_EQ(document->GetSelectionStart(), 5000);
      EXPECT_GE(document->GetSelectionEnd(), 5009);
      EXPECT_EQ(document->GetCursorPosition(), document->GetSelectionEnd() + 1);
    }
  }
}

TEST_F(WaveSceneSelectionStepTest, NearestEdge)
{
  document->ClearSelection(false, BUserIntent);
  document->SetCursorPosition(3, 3000, false, false, false);
  EXPECT_EQ(scene->NearestSelectionEdge(true), std::make_pair(300, uint32_t(0)));
  document->SelectRange(1000, 2000, 3, false, false);
  struct
  {
    frame_t cursor;
    bool preferStart;
    int column;
    uint32_t flag;
  } const rows[] = {{1100, false, 100, 0x20},
                    {1900, true, 200, 0x40},
                    {1500, true, 100, 0x20},
                    {1499, false, 100, 0x20},
                    {1500, false, 200, 0x40}};
  for (auto const& row : rows)
  {
    SCOPED_TRACE(row.cursor);
    document->SetCursorPosition(3, row.cursor, false, false, false);
    EXPECT_EQ(scene->NearestSelectionEdge(row.preferStart), std::make_pair(row.column, row.flag));
  }
  // A step left of the scene does nothing.
  scene->ExtendSelectionByKeys(-1, 1, 0);
  EXPECT_EQ(document->GetSelection(), std::make_pair(frame_t(1000), frame_t(2000)));
}

// A click's gesture waits for a double click; closing the window meanwhile takes it along first.
TEST_F(WaveSceneSelectionStepTest, AGestureKeptForADoubleClickGoesWithItsWindow)
{
  SendMouse(scene, QEvent::MouseButtonPress, 300, scene->GetLayout().m_centreLine[0], Qt::NoModifier);
  SendMouse(scene, QEvent::MouseButtonRelease, 300, scene->GetLayout().m_centreLine[0], Qt::NoModifier);
  EXPECT_EQ(document->GetCursorPosition(), 3000);
  view.reset();
}
