// The pane's command slots run through a registry, offscreen, on a sox-made stereo file: a refresh of
// every slot changes nothing, a disabled slot does nothing, Easy Fade's choice of direction, crop with
// undo, redo and purge, the fades and zoom steps. Asserts on the document and the visible range.
#include "support/PaneCommandFixture.h"

#include "core/files/MessageCallbacks.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TMenu.h"
#include "source/audiofile/PeakFiles.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/SampleAccess.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/views/SelectionMenu.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
QStringList s_messages;
bool s_answer = true;

TSlotRow const kSlots[] = {
    SLOT_ROW(ActNavigateBackwards),
    SLOT_ROW(ActNavigateForwards),
    SLOT_ROW(ActNavigateBackwards2),
    SLOT_ROW(ActNavigateForwards3),
    SLOT_ROW(ActUndo),
    SLOT_ROW(ActUndo2),
    SLOT_ROW(ActRedo),
    SLOT_ROW(ActRedo2),
    SLOT_ROW(ActPurgeUndo),
    SLOT_ROW(ActPasteOverwrite),
    SLOT_ROW(ActPasteAppend),
    SLOT_ROW(ActPastePrepend),
    SLOT_ROW(ActPasteMultipleCopies),
    SLOT_ROW(ActPasteMix),
    SLOT_ROW(ActTrimWave),
    SLOT_ROW(ActRemoveWaveRange),
    SLOT_ROW(ActFastMute),
    SLOT_ROW(ActSwapChannels),
    SLOT_ROW(ActCutWave),
    SLOT_ROW(ActCopyWave),
    SLOT_ROW(ActPasteWave),
    SLOT_ROW(ActZoomForOverview),
    SLOT_ROW(ZoomOutSelectionOrAll),
    SLOT_ROW(ActZoom1_1),
    SLOT_ROW(ActZoomMicroscope),
    SLOT_ROW(ActZoomSelection),
    SLOT_ROW(ActZoomCustom),
    SLOT_ROW(ActZoom_20MS),
    SLOT_ROW(ActZoom_10SEC),
    SLOT_ROW(ActZoom_20MIN),
    SLOT_ROW(ActEasyFade),
    SLOT_ROW(ActFadeIn),
    SLOT_ROW(ActFadeInLinear),
    SLOT_ROW(ActFadeInSinus),
    SLOT_ROW(ActFadeInSquareRoot),
    SLOT_ROW(ActFadeInSinusoid),
    SLOT_ROW(ActFadeInLog),
    SLOT_ROW(ActFadeInExp),
    SLOT_ROW(ActFadeInExpPlus),
    SLOT_ROW(ActFadeOut),
    SLOT_ROW(ActFadeOutLinear),
    SLOT_ROW(ActFadeOutSinus),
    SLOT_ROW(ActFadeOutSquareRoot),
    SLOT_ROW(ActFadeOutSinusoid),
    SLOT_ROW(ActFadeOutLog),
    SLOT_ROW(ActFadeOutExp),
    SLOT_ROW(ActFadeOutExpPlus),
    SLOT_ROW(ActXFade),
    SLOT_ROW(ActXFadeLinear),
    SLOT_ROW(ActXFadeSinus),
    SLOT_ROW(ActXFadeSquareRoot),
    SLOT_ROW(ActZoomOptimizeVertical),
    SLOT_ROW(ActZoomResetVertical),
    SLOT_ROW(ActZoomInVertical),
    SLOT_ROW(ActZoomOutVertical),
    SLOT_ROW(ActZoom_6dB),
    SLOT_ROW(ActZoom_96dB),
    SLOT_ROW(ActScrollToStart),
    SLOT_ROW(ActScrollToEnd),
    SLOT_ROW(ActScrollToSelectionStart),
    SLOT_ROW(ActScrollToSelectionEnd),
    SLOT_ROW(ActScrollToCursor),
    SLOT_ROW(ActInvertPhase),
    SLOT_ROW(ActReverseWave),
    SLOT_ROW(ActEliminateDcOffset),
};

class PaneCommandsTest : public PaneCommandFixture
{
protected:
  void SetUp() override
  {
    s_messages.clear();
    s_answer = true;
    SetMessCallbacks([](QString const& text, QString const&) { s_messages << text; },
                     [](QString const& text, QString const&)
                     {
                       s_messages << text;
                       return s_answer;
                     },
                     nullptr);
    PaneCommandFixture::SetUp();
  }
  void TearDown() override
  {
    PaneCommandFixture::TearDown();
    SetMessCallbacks(nullptr, nullptr, nullptr);
  }

  std::vector<float> Left() const
  {
    std::vector<float> samples(size_t(document->GetLength()));
    float* rows[1] = {samples.data()};
    if (!samples.empty())
      ReadThroughCollector(*document, rows, 0, document->GetLength(), 1, TSampleReadOptions(), 0);
    return samples;
  }
  QString LastUndoName() const
  {
    auto const* step = document->GetUndoList().GetHead();
    return step ? step->GetName() : QString();
  }
};
} // namespace

TEST_F(PaneCommandsTest, ARefreshChangesNothing)
{
  document->SelectRange(100, 199, 3, false, false);
  std::vector<float> const before = Left();
  frame_t const first = Main()->GetScene()->GetFirstVisibleFrame();
  frame_t const last = Main()->GetScene()->GetLastVisibleFrame();
  for (TSlotRow const& row : kSlots)
  {
    SCOPED_TRACE(row.name);
    registry.UpdateAction(row.name);
    EXPECT_EQ(document->GetLength(), 1000);
    EXPECT_EQ(document->GetUndoList().GetCount(), 0);
    EXPECT_EQ(document->GetSelectionStart(), 100);
    EXPECT_EQ(document->GetSelectionEnd(), 199);
    EXPECT_EQ(Main()->GetScene()->GetFirstVisibleFrame(), first);
    EXPECT_EQ(Main()->GetScene()->GetLastVisibleFrame(), last);
  }
  EXPECT_EQ(Left(), before);
  EXPECT_TRUE(s_messages.isEmpty());
  // Enabled as the table says.
  EXPECT_TRUE(registry.GetAction("ActTrimWave")->isEnabled());
  EXPECT_FALSE(registry.GetAction("ActUndo")->isEnabled());
  EXPECT_FALSE(registry.GetAction("ActPurgeUndo")->isEnabled());
}

TEST_F(PaneCommandsTest, DisabledSlotsDoNothing)
{
  document->ClearSelection(false, BUserIntent);
  std::vector<float> const before = Left();
  for (char const* name : {"ActTrimWave", "ActRemoveWaveRange", "ActFastMute", "ActUndo", "ActCutWave"})
  {
    SCOPED_TRACE(name);
    registry.ExecuteAction(name);
    EXPECT_EQ(document->GetLength(), 1000);
    EXPECT_TRUE(document->GetUndoList().IsEmpty());
    EXPECT_EQ(Left(), before);
  }
}

TEST_F(PaneCommandsTest, EasyFadeChoosesTheDirectionFromTheRange)
{
  struct Row
  {
    frame_t start, end;
    char const* undo; // null: refused
  } const rows[] = {{0, 99, "Fade In"}, {900, 999, "Fade Out"}, {0, 999, nullptr}, {100, 199, nullptr}};
  for (Row const& row : rows)
  {
    SCOPED_TRACE(row.start);
    s_messages.clear();
    document->SelectRange(row.start, row.end, 3, false, false);
    std::vector<float> const before = Left();
    EXPECT_TRUE(registry.ExecuteAction("ActEasyFade"));
    if (row.undo)
    {
      EXPECT_EQ(LastUndoName(), row.undo);
      std::vector<float> const after = Left();
      EXPECT_EQ(after[size_t(row.start == 0 ? 0 : row.end)], row.start == 0 ? 0.0f : after[size_t(row.end)]);
      EXPECT_NE(after, before);
      ASSERT_TRUE(document->UndoCurrentState());
      EXPECT_EQ(Left(), before);
    }
    else
    {
      ASSERT_EQ(s_messages.size(), 1);
      EXPECT_EQ(s_messages[0],
                "To perform an \"Easy Fade\", you need to select the start or the end of the Audio File.");
      EXPECT_EQ(Left(), before);
    }
  }
}

TEST_F(PaneCommandsTest, CropUndoRedoAndPurge)
{
  document->SelectRange(100, 199, 3, false, false);
  std::vector<float> const before = Left();
  EXPECT_TRUE(registry.ExecuteAction("ActTrimWave"));
  EXPECT_EQ(document->GetLength(), 100);
  registry.UpdateAction("ActUndo");
  EXPECT_TRUE(registry.GetAction("ActUndo")->isEnabled());
  EXPECT_TRUE(registry.ExecuteAction("ActUndo"));
  EXPECT_EQ(Left(), before);
  EXPECT_TRUE(registry.ExecuteAction("ActRedo2"));
  EXPECT_EQ(document->GetLength(), 100);
  // Purge: the question, answered Cancel, then OK.
  s_answer = false;
  EXPECT_TRUE(registry.ExecuteAction("ActPurgeUndo"));
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_TRUE(s_messages[0].startsWith("Number of Undo Stages: 1\nNumber of Redo Stages: 0\n"));
  EXPECT_EQ(document->GetUndoList().GetCount(), 1);
  s_answer = true;
  EXPECT_TRUE(registry.ExecuteAction("ActPurgeUndo"));
  EXPECT_TRUE(document->GetUndoList().IsEmpty());
  EXPECT_FALSE(registry.GetAction("ActUndo")->isEnabled());
}

TEST_F(PaneCommandsTest, FadesAndZoomSteps)
{
  document->SelectRange(0, 499, 3, false, false);
  EXPECT_TRUE(registry.ExecuteAction("ActFadeInLinear"));
  EXPECT_EQ(LastUndoName(), "Fade In");
  EXPECT_EQ(Left()[0], 0.0f);
  document->SelectRange(500, 999, 3, false, false);
  EXPECT_TRUE(registry.ExecuteAction("ActFadeOutSinus"));
  EXPECT_EQ(LastUndoName(), "Fade Out");
  EXPECT_EQ(document->GetUndoList().GetCount(), 2);

  // 1:1 only when the factor differs: the second call leaves the view alone.
  EXPECT_TRUE(registry.ExecuteAction("ActZoom1_1"));
  EXPECT_EQ(Main()->GetScene()->GetZoom().m_factor, 1.0);
  frame_t const first = Main()->GetScene()->GetFirstVisibleFrame();
  EXPECT_TRUE(registry.ExecuteAction("ActZoom1_1"));
  EXPECT_EQ(Main()->GetScene()->GetFirstVisibleFrame(), first);
  auto const visible = [this]
  {
    return std::make_pair(Main()->GetScene()->GetFirstVisibleFrame(),
                          Main()->GetScene()->GetLastVisibleFrame());
  };
  auto const atOne = visible();
  EXPECT_TRUE(registry.ExecuteAction("ActZoomMicroscope"));
  EXPECT_EQ(Main()->GetScene()->GetZoom().m_factor, 0.03125);
  auto const inMicroscope = visible();
  EXPECT_NE(inMicroscope, atOne);
  // Back through the view history to the range before the microscope, and forwards again.
  registry.UpdateAction("ActNavigateForwards");
  EXPECT_FALSE(registry.GetAction("ActNavigateForwards")->isEnabled());
  EXPECT_TRUE(registry.ExecuteAction("ActNavigateBackwards"));
  EXPECT_EQ(visible().first, atOne.first);
  EXPECT_GE(visible().second, atOne.second);
  registry.UpdateAction("ActNavigateForwards3");
  EXPECT_TRUE(registry.GetAction("ActNavigateForwards3")->isEnabled());
  EXPECT_TRUE(registry.ExecuteAction("ActNavigateForwards3"));
  EXPECT_EQ(visible().first, inMicroscope.first);
  EXPECT_NEAR(double(visible().second), double(inMicroscope.second), 1.0);
  // Level presets: -6 dB fills the height (a vertical zoom of about 1.995); reset goes back to 1.
  EXPECT_TRUE(registry.ExecuteAction("ActZoom_6dB"));
  EXPECT_NEAR(Main()->GetScene()->GetVerticalZoom(), 1.995, 0.1);
  registry.UpdateAction("ActZoomResetVertical");
  EXPECT_TRUE(registry.GetAction("ActZoomResetVertical")->isEnabled());
  EXPECT_TRUE(registry.ExecuteAction("ActZoomResetVertical"));
  EXPECT_EQ(Main()->GetScene()->GetVerticalZoom(), 1.0);
  registry.UpdateAction("ActZoomResetVertical");
  EXPECT_FALSE(registry.GetAction("ActZoomResetVertical")->isEnabled());
  // In the microscope the file's end lies outside: scrolling there makes it visible, and back.
  registry.UpdateAction("ActScrollToEnd");
  EXPECT_TRUE(registry.GetAction("ActScrollToEnd")->isEnabled());
  EXPECT_TRUE(registry.ExecuteAction("ActScrollToEnd"));
  EXPECT_GT(Main()->GetScene()->GetFirstVisibleFrame(), 900);
  EXPECT_TRUE(registry.ExecuteAction("ActScrollToStart"));
  EXPECT_EQ(Main()->GetScene()->GetFirstVisibleFrame(), 0);
  // The whole file with its margin.
  EXPECT_TRUE(registry.ExecuteAction("ActZoomForOverview"));
  EXPECT_EQ(Main()->GetScene()->GetFirstVisibleFrame(), 0);
  EXPECT_GE(Main()->GetScene()->GetLastVisibleFrame(), 999);
}

// The crossfade button pastes with the shape it holds; with none set yet, the linear one.
TEST_F(PaneCommandsTest, TheCrossfadeButtonPastesLinearUntilAShapeIsChosen)
{
  document->SelectRange(0, 199, 3, false, false);
  ASSERT_TRUE(registry.ExecuteAction("ActCopyWave"));
  std::vector<float> const before = Left();
  std::vector<std::vector<float>> results;
  for (char const* name : {"ActXFadeLinear", "ActXFade", "ActXFadeSinus"})
  {
    SCOPED_TRACE(name);
    if (QByteArray(name) == "ActXFadeSinus")
    {
      registry.SetLinkedAction("ActXFade", name);
      name = "ActXFade";
    }
    document->SelectRange(500, 599, 3, false, false);
    EXPECT_TRUE(registry.ExecuteAction(name));
    ASSERT_EQ(document->GetUndoList().GetCount(), 1);
    results.push_back(Left());
    ASSERT_TRUE(document->UndoCurrentState());
    EXPECT_EQ(Left(), before);
  }
  EXPECT_NE(results[0], before);
  EXPECT_EQ(results[1], results[0]);
  EXPECT_NE(results[2], results[0]);
  FreeAudioClipboard();
}

TEST(SelectionMenu, ShowsTheRegistrysActionsInOrder)
{
  TActionRegistry registry;
  QWidget owner;
  for (char const* name : {"ActCutWave", "ActCopyWave", "ActPasteWave", "ActFastMute", "ActRemoveWaveRange",
                           "ActZoomSelection", "ActWaveCopyAsIs", "ActWaveCopyToStereo", "ActWaveCopyToMono",
                           "ActWaveCopyToMonoAlt", "ActCreateGenericRegionFromSelection"})
    registry.Register(name, new QAction(name, &owner));
  std::unique_ptr<TMenu> const menu(BuildSelectionMenu(registry, &owner));
  EXPECT_EQ(menu->title(), "Audio Selection");
  QStringList entries;
  for (QAction* action : menu->actions())
    entries << (action->isSeparator() ? QString("-")
                : action->menu()      ? action->menu()->title()
                                      : action->objectName());
  EXPECT_EQ(entries,
            (QStringList{"ActCutWave", "ActCopyWave", "ActPasteWave", "-", "ActFastMute",
                         "ActRemoveWaveRange", "-", "ActZoomSelection", "Copy Selection to New Window", "-",
                         "ActCreateGenericRegionFromSelection"}));
  QMenu* const copies = menu->actions()[8]->menu();
  ASSERT_TRUE(copies);
  QStringList names;
  for (QAction* action : copies->actions())
    names << action->objectName();
  EXPECT_EQ(names, (QStringList{"ActWaveCopyAsIs", "ActWaveCopyToStereo", "ActWaveCopyToMono",
                                "ActWaveCopyToMonoAlt"}));
}
