// Keyboard operations of the audio file pane: the big step's width rule and the nudge of the
// selected audio, each nudge its own undo step that undoes.
#include "source/documents/TWave.h"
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
