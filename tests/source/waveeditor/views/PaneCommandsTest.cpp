// The pane's command slots run through a registry, offscreen, on a sox-made stereo file: a refresh of
// every slot changes nothing, a disabled slot does nothing, Easy Fade's choice of direction, crop with
// undo, redo and purge, the fades and zoom steps. Asserts on the document and the visible range.
#include "support/PaneCommandFixture.h"

#include "core/files/MessageCallbacks.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/audiofile/PeakFiles.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/views/TAudioObjectWidget.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/ui/TCursorPositionDialog.h"
#include "source/waveeditor/views/SelectionMenu.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

namespace
{
// Both message callbacks append their text here. It has static storage so that the lambdas need no
// capture, which also means it outlives a test and has to be emptied for the next one.
QStringList s_messages;
// What the question callback returns to the code that asked. In the purge test false stands for
// Cancel and true for OK.
bool s_answer = true;

// The refresh test walks these rows and uses each name as the key into the registry, so a slot
// without a row here escapes that test.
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
    SLOT_ROW(ActToggleCursorChannel),
    SLOT_ROW(ActZoomInAudio),
    SLOT_ROW(ActZoomInAudio10),
    SLOT_ROW(ActZoomInAudio2),
    SLOT_ROW(ActZoomOutAudio),
    SLOT_ROW(ActZoomOutAudio2),
    SLOT_ROW(ActZoomOutAudio10),
    SLOT_ROW(ActMoveCursorToStart),
    SLOT_ROW(ActMoveCursorToEnd),
    SLOT_ROW(ActMoveCursorLeftBigStep),
    SLOT_ROW(ActMoveCursorRightBigStep),
    SLOT_ROW(ActMoveCursorLeftOnePoint),
    SLOT_ROW(ActMoveCursorLeftBigStep2),
    SLOT_ROW(ActMoveCursorLeftOnePointSel),
    SLOT_ROW(ActMoveCursorRightOnePoint),
    SLOT_ROW(ActMoveCursorRightBigStep2),
    SLOT_ROW(ActMoveCursorRightOnePointSel),
    SLOT_ROW(ActMoveCursorLeftBigStepSel),
    SLOT_ROW(ActMoveCursorRightBigStepSel),
    SLOT_ROW(ActMoveCursorToStartSel),
    SLOT_ROW(ActMoveCursorToEndSel),
    SLOT_ROW(ActMoveCursorToPrevMarker),
    SLOT_ROW(ActMoveCursorToNextMarker),
    SLOT_ROW(ActMoveCursorToPrevRegionEdge),
    SLOT_ROW(ActMoveCursorToNextRegionEdge),
    SLOT_ROW(ActWaveNudgeLeft),
    SLOT_ROW(ActWaveNudgeRight),
    SLOT_ROW(ActSelectAllWave),
    SLOT_ROW(ActToggleWaveSelection),
    SLOT_ROW(ActSelectWaveFromCursorTillStart),
    SLOT_ROW(ActSelectWaveFromCursorTillEnd),
    SLOT_ROW(ActSelectWaveFromCursorTillPrevEdge),
    SLOT_ROW(ActSelectWaveFromCursorTillNextEdge),
    SLOT_ROW(ActSelectWaveExtendTillStart),
    SLOT_ROW(ActSelectWaveExtendTillEnd),
    SLOT_ROW(ActSelectWaveExtendTillPrevEdge),
    SLOT_ROW(ActSelectWaveExtendTillNextEdge),
    SLOT_ROW(ActSelectWaveExtendTillCursor),
    SLOT_ROW(ActDoubleWaveSelection),
    SLOT_ROW(ActHalveWaveSelection),
    SLOT_ROW(ActSelectAllWaveChannels),
    SLOT_ROW(ActSelectLeftChannelOnly),
    SLOT_ROW(ActSelectRightChannelOnly),
    SLOT_ROW(ActSelectWaveLoopRegion),
    SLOT_ROW(ActSelectWaveMuteRegion),
    SLOT_ROW(ActSelectWaveGenericRegion),
    SLOT_ROW(ActSelectionStartAtPlayback),
    SLOT_ROW(ActSelectionEndAtPlayback),
    SLOT_ROW(ActInsertGenericMarker),
    SLOT_ROW(ActInsertGenericMarkerEx),
    SLOT_ROW(ActInsertRegionStartMarker),
    SLOT_ROW(ActInsertRegionEndMarker),
    SLOT_ROW(ActCreateGenericRegionFromSelection),
    SLOT_ROW(ActDeleteSelectedMarkers),
    SLOT_ROW(ActSelectedAllMarkers),
    SLOT_ROW(ActSelectMarkersInTimeRange),
    SLOT_ROW(ActInvertMarkerSelection),
    SLOT_ROW(ActDeselectMarkers),
    SLOT_ROW(ActMarkerNaming),
    SLOT_ROW(ActFilterGenericMarker),
    SLOT_ROW(ActFilterRegionMarkers),
    SLOT_ROW(ActMoveCursorCustom),
    SLOT_ROW(ActSnapCursor),
};

// Adds to the fixture a recorder for messages and a few readers of the document. The tests count
// on a file of 1000 frames, so the last valid frame is 999. Channel masks use 1 for left, 2 for
// right and 3 for both.
class PaneCommandsTest : public PaneCommandFixture
{
protected:
  void SetUp() override
  {
    // Another test in the same process may have left texts or a Cancel answer behind, so both
    // statics go back to their defaults first.
    s_messages.clear();
    s_answer = true;
    // Installed before the base SetUp, so that a message raised while the fixture is being built
    // is recorded too. The first callback only records; the second also answers with s_answer.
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
    // The reverse of SetUp: the callbacks stay in place while the fixture is torn down, and are
    // cleared only after that.
    PaneCommandFixture::TearDown();
    SetMessCallbacks(nullptr, nullptr, nullptr);
  }

  // Copies the whole left channel into a fresh vector, so a result kept earlier is not touched by
  // later edits. Tests compare two such copies value by value, with no tolerance; a change in the
  // right channel alone would not show up.
  std::vector<float> Left() const
  {
    std::vector<float> samples(size_t(document->GetLength()));
    float* rows[1] = {samples.data()};
    // A document of length 0 gives an empty vector, whose data pointer may be null, so the read is
    // skipped.
    if (!samples.empty())
      ReadThroughCollector(*document, rows, 0, document->GetLength(), 1, TSampleReadOptions(), 0);
    return samples;
  }
  // Puts a marker straight into the document's sequence, without a command and so without an undo
  // step: the refresh test still counts 0 steps afterwards. The types used here are 0 for a
  // generic marker, 11 for a region's start and 12 for its end.
  TMarker* AddMarker(frame_t position, int type)
  {
    auto* const marker = new TMarker(position, QString(), QString(), type, 0, 0);
    document->GetWaveMarkers().AddMarker(document.get(), marker);
    // Has to follow each insertion: regions are derived from the markers, and the region commands
    // tested below work on them.
    document->GetWaveMarkers().UpdateRegions();
    return marker;
  }
  // Both ends are inclusive: (100, 199) is 100 frames, and the first frame after the selection is
  // 200.
  std::pair<frame_t, frame_t> Selection() const { return document->GetSelection(); }
  // Takes the name from the head of the undo list, which is the newest step. An empty list gives
  // an empty string, so a comparison with an expected name fails instead of reading through null.
  QString LastUndoName() const
  {
    auto const* step = document->GetUndoList().GetHead();
    return step ? step->GetName() : QString();
  }
};
} // namespace

TEST_F(PaneCommandsTest, ARefreshChangesNothing)
{
  // A selection, a cursor inside it and one marker give the commands something to act on. A
  // refresh that ran its command by mistake would then show: a crop, for instance, would leave 100
  // frames instead of 1000.
  document->SelectRange(100, 199, 3, false, false);
  document->SetCursorPosition(3, 150, false, false, false);
  AddMarker(300, 0);
  std::vector<float> const before = Left();
  // The view's range and zoom depend on the size of the widget, so they are taken as found and
  // compared, not written as numbers.
  frame_t const first = Main()->GetScene()->GetFirstVisibleFrame();
  frame_t const last = Main()->GetScene()->GetLastVisibleFrame();
  double const factor = Main()->GetScene()->GetZoom().m_factor;
  uint32_t const shown = document->GetWaveMarkers().GetVisibleTypes();
  for (TSlotRow const& row : kSlots)
  {
    // The checks are the same for every row, so the trace is what tells which slot broke one of
    // them.
    SCOPED_TRACE(row.name);
    registry.UpdateAction(row.name);
    EXPECT_EQ(document->GetCursorPosition(), 150);
    // Mask 3 means that both channels are still being edited; a channel command that really ran
    // would leave 1 or 2.
    EXPECT_EQ(document->GetRawEditChannels(), 3u);
    EXPECT_EQ(document->GetWaveMarkers().GetCount(), 1);
    EXPECT_FALSE(document->GetWaveMarkers().HasSelected());
    EXPECT_EQ(document->GetWaveMarkers().GetVisibleTypes(), shown);
    EXPECT_EQ(Main()->GetScene()->GetZoom().m_factor, factor);
    EXPECT_EQ(document->GetLength(), 1000);
    EXPECT_EQ(document->GetUndoList().GetCount(), 0);
    EXPECT_EQ(document->GetSelectionStart(), 100);
    EXPECT_EQ(document->GetSelectionEnd(), 199);
    EXPECT_EQ(Main()->GetScene()->GetFirstVisibleFrame(), first);
    EXPECT_EQ(Main()->GetScene()->GetLastVisibleFrame(), last);
  }
  // The samples are compared once after the loop instead of once per slot, so a failure here does
  // not name the slot that caused it.
  EXPECT_EQ(Left(), before);
  EXPECT_TRUE(s_messages.isEmpty());
  EXPECT_TRUE(view->findChildren<QDialog*>().isEmpty());
  // Enabled, checked and named as the table says.
  struct
  {
    // The expected states follow from the setup: the cursor at 150 can still go to the start and
    // 100 frames can be halved, but both channels are already selected, no marker is selected and
    // there is no region to select.
    char const* name;
    bool enabled;
  } const states[] = {{"ActMoveCursorToStart", true},      {"ActHalveWaveSelection", true},
                      {"ActSelectAllWaveChannels", false}, {"ActSelectLeftChannelOnly", true},
                      {"ActDeleteSelectedMarkers", false}, {"ActSelectWaveGenericRegion", false},
                      {"ActToggleCursorChannel", true},    {"ActWaveNudgeRight", true}};
  // Reads what the loop's UpdateAction calls left behind; no command has been executed so far.
  for (auto const& state : states)
    EXPECT_EQ(registry.GetAction(state.name)->isEnabled(), state.enabled) << state.name;
  EXPECT_EQ(registry.GetAction("ActSelectLeftChannelOnly")->text(), "Left Channel Only");
  EXPECT_EQ(registry.GetAction("ActSelectRightChannelOnly")->text(), "Right Channel Only");
  // Both filters start out checked, because generic and region markers are shown until a filter
  // command hides them.
  EXPECT_TRUE(registry.GetAction("ActFilterGenericMarker")->isChecked());
  EXPECT_TRUE(registry.GetAction("ActFilterRegionMarkers")->isChecked());
  EXPECT_TRUE(registry.GetAction("ActTrimWave")->isEnabled());
  // Undo and purge both need at least one undo step, and the list is still empty.
  EXPECT_FALSE(registry.GetAction("ActUndo")->isEnabled());
  EXPECT_FALSE(registry.GetAction("ActPurgeUndo")->isEnabled());
}

TEST_F(PaneCommandsTest, DisabledSlotsDoNothing)
{
  // No selection, no markers, no undo steps and, below, the cursor at frame 0: in this state none
  // of the listed commands has anything to work on.
  document->ClearSelection(false, BUserIntent);
  std::vector<float> const before = Left();
  document->SetCursorPosition(3, 0, false, false, false);
  // All names run on the same document with no reset between them, so a slot that did change
  // something can make the following ones fail as well; the first trace is the one to look at.
  for (char const* name : {"ActTrimWave",
                           "ActRemoveWaveRange",
                           "ActFastMute",
                           "ActUndo",
                           "ActCutWave",
                           "ActMoveCursorToStart",
                           "ActMoveCursorLeftOnePoint",
                           "ActMoveCursorLeftBigStep2",
                           "ActMoveCursorLeftOnePointSel",
                           "ActWaveNudgeLeft",
                           "ActHalveWaveSelection",
                           "ActDoubleWaveSelection",
                           "ActMoveCursorToEndSel",
                           "ActSelectWaveExtendTillCursor",
                           "ActSelectWaveFromCursorTillStart",
                           "ActSelectAllWaveChannels",
                           "ActDeleteSelectedMarkers",
                           "ActDeselectMarkers",
                           "ActCreateGenericRegionFromSelection",
                           "ActSelectWaveLoopRegion"})
  {
    SCOPED_TRACE(name);
    // The return value is left unchecked, since only the absence of an effect matters here.
    registry.ExecuteAction(name);
    EXPECT_EQ(document->GetLength(), 1000);
    EXPECT_TRUE(document->GetUndoList().IsEmpty());
    EXPECT_EQ(Left(), before);
    EXPECT_FALSE(document->HasSelection());
    // Covers the moves to the left, which have no room at 0, and the move to the selection's end,
    // which has no selection to go to.
    EXPECT_EQ(document->GetCursorPosition(), 0);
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
    // Emptied for each row, so that the count of 1 checked below belongs to this row's refusal
    // alone.
    s_messages.clear();
    document->SelectRange(row.start, row.end, 3, false, false);
    std::vector<float> const before = Left();
    // True even for the refused ranges: it says that the action was run, not that the audio was
    // changed. The undo name or the message tells the two apart.
    EXPECT_TRUE(registry.ExecuteAction("ActEasyFade"));
    if (row.undo)
    {
      EXPECT_EQ(LastUndoName(), row.undo);
      std::vector<float> const after = Left();
      EXPECT_EQ(after[size_t(row.start == 0 ? 0 : row.end)], row.start == 0 ? 0.0f : after[size_t(row.end)]);
      EXPECT_NE(after, before);
      // Takes the fade back, so that the next row starts from the original samples and an undo
      // list without this step.
      ASSERT_TRUE(document->UndoCurrentState());
      EXPECT_EQ(Left(), before);
    }
    else
    {
      // Fatal on purpose, because the next check reads element 0 of the list.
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
  // Keeps only the selected frames: 199 - 100 + 1 = 100.
  EXPECT_TRUE(registry.ExecuteAction("ActTrimWave"));
  EXPECT_EQ(document->GetLength(), 100);
  // The action's enabled state is brought up to date before it is read, as the crop has just added
  // the first undo step.
  registry.UpdateAction("ActUndo");
  EXPECT_TRUE(registry.GetAction("ActUndo")->isEnabled());
  EXPECT_TRUE(registry.ExecuteAction("ActUndo"));
  EXPECT_EQ(Left(), before);
  // Runs redo through its second slot, which has to share the undo list with the first: the length
  // is 100 again.
  EXPECT_TRUE(registry.ExecuteAction("ActRedo2"));
  EXPECT_EQ(document->GetLength(), 100);
  // Purge: the question, answered Cancel, then OK.
  s_answer = false;
  EXPECT_TRUE(registry.ExecuteAction("ActPurgeUndo"));
  // Crop, undo and redo must have stayed silent, or the count would be above 1 and element 0 would
  // not be the purge question.
  ASSERT_EQ(s_messages.size(), 1);
  // The crop has been redone, so it counts as one undo stage and no redo stage is left. Only the
  // beginning of the text is compared; what follows the two counts is left open.
  EXPECT_TRUE(s_messages[0].startsWith("Number of Undo Stages: 1\nNumber of Redo Stages: 0\n"));
  // Cancel keeps the step. The command itself still returned true, so the list is the only sign
  // that nothing was purged.
  EXPECT_EQ(document->GetUndoList().GetCount(), 1);
  s_answer = true;
  EXPECT_TRUE(registry.ExecuteAction("ActPurgeUndo"));
  EXPECT_TRUE(document->GetUndoList().IsEmpty());
  EXPECT_FALSE(registry.GetAction("ActUndo")->isEnabled());
}

TEST_F(PaneCommandsTest, FadesAndZoomSteps)
{
  // The two fades take the halves 0..499 and 500..999, so neither touches the other's samples.
  document->SelectRange(0, 499, 3, false, false);
  EXPECT_TRUE(registry.ExecuteAction("ActFadeInLinear"));
  EXPECT_EQ(LastUndoName(), "Fade In");
  // A linear fade-in starts at a gain of exactly 0, so the first sample is 0 whatever it held
  // before.
  EXPECT_EQ(Left()[0], 0.0f);
  document->SelectRange(500, 999, 3, false, false);
  EXPECT_TRUE(registry.ExecuteAction("ActFadeOutSinus"));
  EXPECT_EQ(LastUndoName(), "Fade Out");
  // One undo step per fade. The earlier step stays below the new one, while LastUndoName sees just
  // the newest.
  EXPECT_EQ(document->GetUndoList().GetCount(), 2);

  // 1:1 only when the factor differs: the second call leaves the view alone.
  EXPECT_TRUE(registry.ExecuteAction("ActZoom1_1"));
  // A smaller factor shows the audio in closer detail, so 1.0 is the reference for the microscope
  // below.
  EXPECT_EQ(Main()->GetScene()->GetZoom().m_factor, 1.0);
  frame_t const first = Main()->GetScene()->GetFirstVisibleFrame();
  EXPECT_TRUE(registry.ExecuteAction("ActZoom1_1"));
  EXPECT_EQ(Main()->GetScene()->GetFirstVisibleFrame(), first);
  // Reads the scene anew at each call, so the same lambda can be compared before and after a
  // command.
  auto const visible = [this]
  {
    return std::make_pair(Main()->GetScene()->GetFirstVisibleFrame(),
                          Main()->GetScene()->GetLastVisibleFrame());
  };
  auto const atOne = visible();
  EXPECT_TRUE(registry.ExecuteAction("ActZoomMicroscope"));
  // The value is 1/32, which a double holds exactly, so a plain equality check is enough.
  EXPECT_EQ(Main()->GetScene()->GetZoom().m_factor, 0.03125);
  auto const inMicroscope = visible();
  EXPECT_NE(inMicroscope, atOne);
  // Back through the view history to the range before the microscope, and forwards again.
  registry.UpdateAction("ActNavigateForwards");
  // There is nothing to go forwards to until a step back has been made; the same check after
  // ActNavigateBackwards expects the opposite.
  EXPECT_FALSE(registry.GetAction("ActNavigateForwards")->isEnabled());
  EXPECT_TRUE(registry.ExecuteAction("ActNavigateBackwards"));
  EXPECT_EQ(visible().first, atOne.first);
  // Going back restores the first frame exactly, but the right edge may show a little more than
  // before, so the range has to cover the old one and need not equal it.
  EXPECT_GE(visible().second, atOne.second);
  registry.UpdateAction("ActNavigateForwards3");
  EXPECT_TRUE(registry.GetAction("ActNavigateForwards3")->isEnabled());
  EXPECT_TRUE(registry.ExecuteAction("ActNavigateForwards3"));
  EXPECT_EQ(visible().first, inMicroscope.first);
  // The right edge is allowed to differ by one frame after the range has been turned into a zoom
  // and back.
  EXPECT_NEAR(double(visible().second), double(inMicroscope.second), 1.0);
  // Level presets: -6 dB fills the height (a vertical zoom of about 1.995); reset goes back to 1.
  EXPECT_TRUE(registry.ExecuteAction("ActZoom_6dB"));
  // A gain of 6 dB is 10^(6/20), about 1.995. The tolerance accepts 1.895 to 2.095.
  EXPECT_NEAR(Main()->GetScene()->GetVerticalZoom(), 1.995, 0.1);
  // Reset is enabled only while the vertical zoom differs from 1, so it is checked on both sides
  // of the reset, with a refresh before each check.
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
  // At 1/32 only a small part of the 1000 frames fits in the view, so showing the end means that
  // the first visible frame is past 900.
  EXPECT_GT(Main()->GetScene()->GetFirstVisibleFrame(), 900);
  EXPECT_TRUE(registry.ExecuteAction("ActScrollToStart"));
  EXPECT_EQ(Main()->GetScene()->GetFirstVisibleFrame(), 0);
  // The whole file with its margin.
  EXPECT_TRUE(registry.ExecuteAction("ActZoomForOverview"));
  EXPECT_EQ(Main()->GetScene()->GetFirstVisibleFrame(), 0);
  // Not an equality, since the margin may let the view reach beyond the last frame, 999.
  EXPECT_GE(Main()->GetScene()->GetLastVisibleFrame(), 999);
}

// The crossfade button pastes with the shape it holds; with none set yet, the linear one.
TEST_F(PaneCommandsTest, TheCrossfadeButtonPastesLinearUntilAShapeIsChosen)
{
  // The copy takes 200 frames, while each paste below goes over a range of 100.
  document->SelectRange(0, 199, 3, false, false);
  ASSERT_TRUE(registry.ExecuteAction("ActCopyWave"));
  std::vector<float> const before = Left();
  std::vector<std::vector<float>> results;
  // The order matters: the plain button has to run before SetLinkedAction gives it a shape, or its
  // result would no longer show the default.
  for (char const* name : {"ActXFadeLinear", "ActXFade", "ActXFadeSinus"})
  {
    SCOPED_TRACE(name);
    // The sinus row does not run its own command. It links that command to the button and then
    // runs the button, which proves that the button follows its link. QByteArray compares the
    // text, where two char pointers would compare addresses.
    if (QByteArray(name) == "ActXFadeSinus")
    {
      registry.SetLinkedAction("ActXFade", name);
      name = "ActXFade";
    }
    // Selected again for each row, so that all three pastes go to the same place whatever the one
    // before did to the selection.
    document->SelectRange(500, 599, 3, false, false);
    EXPECT_TRUE(registry.ExecuteAction(name));
    // The preceding row's step has been undone and no longer counts, so exactly one step belongs
    // to this paste.
    ASSERT_EQ(document->GetUndoList().GetCount(), 1);
    results.push_back(Left());
    // Each result has to start from the same audio, otherwise comparing the three with each other
    // would say nothing about the shapes.
    ASSERT_TRUE(document->UndoCurrentState());
    EXPECT_EQ(Left(), before);
  }
  EXPECT_NE(results[0], before);
  EXPECT_EQ(results[1], results[0]);
  EXPECT_NE(results[2], results[0]);
  // The clipboard is not part of the fixture, so the copied audio would otherwise stay for the
  // tests that follow.
  FreeAudioClipboard();
}

// Needs neither a document nor a pane: a registry filled with bare actions is enough to build the
// menu and read back its order.
TEST(SelectionMenu, ShowsTheRegistrysActionsInOrder)
{
  TActionRegistry registry;
  QWidget owner;
  // Each action belongs to owner, which deletes it. The constructor sets only the text, so the
  // object names compared below have to be given to the actions after this.
  for (char const* name : {"ActCutWave", "ActCopyWave", "ActPasteWave", "ActFastMute", "ActRemoveWaveRange",
                           "ActZoomSelection", "ActWaveCopyAsIs", "ActWaveCopyToStereo", "ActWaveCopyToMono",
                           "ActWaveCopyToMonoAlt", "ActCreateGenericRegionFromSelection"})
    registry.Register(name, new QAction(name, &owner));
  // Declared after owner, so the menu is destroyed first. With the order reversed, an owner that
  // is the menu's parent would delete it and the pointer would delete it again.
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
  // Entry 8, counted from 0 with the separators included, is the copy submenu.
  QMenu* const copies = menu->actions()[8]->menu();
  ASSERT_TRUE(copies);
  QStringList names;
  for (QAction* action : copies->actions())
    names << action->objectName();
  EXPECT_EQ(names, (QStringList{"ActWaveCopyAsIs", "ActWaveCopyToStereo", "ActWaveCopyToMono",
                                "ActWaveCopyToMonoAlt"}));
}

// Each row starts from a selection (none when end < start) and a cursor on the 1000-frame file with a
// generic marker at 300 and a region [500, 599] (its end marker at 600).
TEST_F(PaneCommandsTest, SelectionCommandsAsATable)
{
  AddMarker(300, 0);
  AddMarker(500, 11);
  AddMarker(600, 12);
  // Extending to the start depends on where the cursor stands on 200..299. At 200 it is on the
  // left edge and the result is 0..299; at 300, just past the right edge, the start is the fixed
  // side and the result flips to 0..199; at 250, inside, it is 0..250. The other extending
  // commands use the same idea of a fixed side.
  struct Row
  {
    char const* name;
    // Two rules differ by one frame: selecting from the cursor at 100 to the next edge includes
    // the marker's frame, 100..300, while extending there stops before it, 100..299, and puts the
    // cursor at 300. Extending to the cursor moves the nearer edge: with 200..299, a cursor at 280
    // gives 200..279 and one at 210 gives 210..299.
    frame_t start, end, cursor;
    // Halving sets the end to start + count / 2 in whole frames: 10 frames end at 5, 3 frames at
    // 1, and 2 or 1 frames stay as they are. Doubling 800..999 would pass the end of the file, so
    // it stays at 999. No playback runs here, and the playback commands take the cursor at 400; an
    // edge that would cross the other one sends that one to the file's start or end.
    frame_t newStart, newEnd, newCursor; // newEnd < newStart: no selection; newCursor -1: unchanged
  } const rows[] = {
      {"ActSelectAllWave", 0, -1, 10, 0, 999, -1},
      {"ActSelectWaveFromCursorTillStart", 0, -1, 100, 0, 99, -1},
      {"ActSelectWaveFromCursorTillEnd", 0, -1, 100, 100, 999, -1},
      {"ActSelectWaveFromCursorTillPrevEdge", 0, -1, 400, 300, 399, -1},
      {"ActSelectWaveFromCursorTillNextEdge", 0, -1, 100, 100, 300, -1},
      {"ActSelectWaveExtendTillStart", 0, -1, 100, 0, 100, 0},
      {"ActSelectWaveExtendTillStart", 200, 299, 300, 0, 199, 0},
      {"ActSelectWaveExtendTillStart", 200, 299, 200, 0, 299, 0},
      {"ActSelectWaveExtendTillStart", 200, 299, 250, 0, 250, 0},
      {"ActSelectWaveExtendTillEnd", 0, -1, 100, 100, 999, 1000},
      {"ActSelectWaveExtendTillEnd", 200, 299, 200, 300, 999, 1000},
      {"ActSelectWaveExtendTillEnd", 200, 299, 300, 200, 999, 1000},
      {"ActSelectWaveExtendTillPrevEdge", 0, -1, 400, 300, 399, 300},
      {"ActSelectWaveExtendTillPrevEdge", 400, 449, 400, 300, 449, 300},
      {"ActSelectWaveExtendTillPrevEdge", 200, 449, 450, 200, 299, 300},
      {"ActSelectWaveExtendTillNextEdge", 0, -1, 100, 100, 299, 300},
      {"ActSelectWaveExtendTillNextEdge", 100, 199, 200, 100, 299, 300},
      {"ActSelectWaveExtendTillNextEdge", 100, 399, 100, 300, 399, 300},
      {"ActSelectWaveExtendTillCursor", 200, 299, 280, 200, 279, -1},
      {"ActSelectWaveExtendTillCursor", 200, 299, 210, 210, 299, -1},
      {"ActDoubleWaveSelection", 200, 299, 0, 200, 399, -1},
      {"ActDoubleWaveSelection", 800, 999, 0, 800, 999, -1},
      {"ActHalveWaveSelection", 0, 9, 0, 0, 5, -1},
      {"ActHalveWaveSelection", 0, 1, 0, 0, 1, -1},
      {"ActHalveWaveSelection", 0, 2, 0, 0, 1, -1},
      {"ActHalveWaveSelection", 0, 0, 0, 0, 0, -1},
      {"ActSelectWaveGenericRegion", 0, -1, 0, 500, 599, -1},
      {"ActSelectionStartAtPlayback", 0, -1, 400, 400, 999, -1},
      {"ActSelectionEndAtPlayback", 0, -1, 400, 0, 400, -1},
      {"ActSelectionEndAtPlayback", 500, 599, 400, 0, 400, -1},
      {"ActSelectionStartAtPlayback", 100, 199, 400, 400, 999, -1},
  };
  for (Row const& row : rows)
  {
    SCOPED_TRACE(testing::Message() << row.name << " " << row.start << ".." << row.end << " @" << row.cursor);
    // Selection and cursor are both set anew, so a row does not depend on the one before it. An
    // end of -1 with a start of 0 is an empty range and leaves no selection.
    document->SelectRange(row.start, row.end, 3, false, false);
    document->SetCursorPosition(3, row.cursor, false, false, false);
    EXPECT_TRUE(registry.ExecuteAction(row.name));
    if (row.newEnd < row.newStart)
      EXPECT_FALSE(document->HasSelection());
    else
      EXPECT_EQ(Selection(), std::make_pair(row.newStart, row.newEnd));
    EXPECT_EQ(document->GetCursorPosition(), row.newCursor < 0 ? row.cursor : row.newCursor);
    // Changing the selection or the cursor is not an edit and must not add an undo step.
    EXPECT_TRUE(document->GetUndoList().IsEmpty());
  }
}

TEST_F(PaneCommandsTest, ToggleSelectionAndChannels)
{
  document->SelectRange(200, 299, 3, false, false);
  // The first call drops the range and the second brings the same one back, so the toggle has to
  // remember what it cleared.
  EXPECT_TRUE(registry.ExecuteAction("ActToggleWaveSelection"));
  EXPECT_FALSE(document->HasSelection());
  EXPECT_TRUE(registry.ExecuteAction("ActToggleWaveSelection"));
  EXPECT_EQ(Selection(), std::make_pair(frame_t(200), frame_t(299)));

  EXPECT_TRUE(registry.ExecuteAction("ActSelectLeftChannelOnly"));
  EXPECT_EQ(document->GetEditChannels(), 1u);
  // Narrowing the channels keeps the time range.
  EXPECT_EQ(Selection(), std::make_pair(frame_t(200), frame_t(299)));
  // The refresh test found this action disabled with both channels selected; with only the left
  // one it has to become available.
  registry.UpdateAction("ActSelectAllWaveChannels");
  EXPECT_TRUE(registry.GetAction("ActSelectAllWaveChannels")->isEnabled());
  EXPECT_TRUE(registry.ExecuteAction("ActSelectAllWaveChannels"));
  EXPECT_EQ(document->GetEditChannels(), 3u);
  // Without a selection the channel commands take the whole file.
  document->ClearSelection(false, BUserIntent);
  EXPECT_TRUE(registry.ExecuteAction("ActSelectRightChannelOnly"));
  EXPECT_EQ(Selection(), std::make_pair(frame_t(0), frame_t(999)));
  EXPECT_EQ(document->GetEditChannels(), 2u);
}

TEST_F(PaneCommandsTest, CursorMovesMarkersAndRegionEdges)
{
  AddMarker(300, 0);
  AddMarker(500, 11);
  AddMarker(600, 12);
  // The region rows show that "next" looks for a region's end and "previous" for its start: from 0
  // the cursor passes the start at 500 and lands on 600, from 700 it passes the end at 600 and
  // lands on 500. At 500 itself it stays put.
  struct Row
  {
    char const* name;
    frame_t cursor, newCursor;
  } const rows[] = {
      {"ActMoveCursorToEnd", 10, 1000},
      {"ActMoveCursorToStart", 10, 0},
      {"ActMoveCursorToNextMarker", 0, 300},
      {"ActMoveCursorToNextMarker", 300, 500},
      {"ActMoveCursorToPrevMarker", 700, 600},
      {"ActMoveCursorToNextRegionEdge", 0, 600},
      {"ActMoveCursorToPrevRegionEdge", 700, 500},
      {"ActMoveCursorToPrevRegionEdge", 500, 500},
  };
  for (Row const& row : rows)
  {
    SCOPED_TRACE(testing::Message() << row.name << " @" << row.cursor);
    // The moves select the marker they land on, so an old selection has to go first or it could be
    // taken for this row's.
    document->GetWaveMarkers().DeselectAll();
    document->SetCursorPosition(3, row.cursor, false, false, false);
    EXPECT_TRUE(registry.ExecuteAction(row.name));
    EXPECT_EQ(document->GetCursorPosition(), row.newCursor);
    TMarker const* const selected = document->GetWaveMarkers().FindFirstSelected();
    // Holds for rows with "Marker" in the name that really moved. The region edge rows have no
    // such part in their names, so their marker selection is not checked.
    if (row.newCursor != row.cursor && QByteArray(row.name).contains("Marker"))
    {
      EXPECT_TRUE(selected && selected->GetPosition() == row.newCursor);
    }
  }
  // The selection's edges.
  document->SelectRange(200, 299, 3, false, false);
  EXPECT_TRUE(registry.ExecuteAction("ActMoveCursorToEndSel"));
  // The selection's end as a cursor position is the frame after the last selected one: 299 + 1 =
  // 300. The start is the first selected frame itself.
  EXPECT_EQ(document->GetCursorPosition(), 300);
  EXPECT_TRUE(registry.ExecuteAction("ActMoveCursorToStartSel"));
  EXPECT_EQ(document->GetCursorPosition(), 200);
  // The cursor's channels cycle left, right, both.
  document->ClearSelection(false, BUserIntent);
  document->SetCursorPosition(3, 10, false, false, false);
  // Starting from both channels (3) the cycle runs 1, 2, 3 and then 1 again; the fourth call
  // proves that it wraps around.
  for (uint64_t const expected : {1u, 2u, 3u, 1u})
  {
    EXPECT_TRUE(registry.ExecuteAction("ActToggleCursorChannel"));
    EXPECT_EQ(document->ClampEditChannels(), expected);
  }
  // The cycle stopped on the left channel alone, so both are set again before the steps.
  document->SetCursorPosition(3, 10, true, false, false);
  // Pixel and big steps, the "2" variants as the plain ones.
  frame_t const pixel = Main()->FramesInPixels(1);
  frame_t const big = Main()->FramesInPixels(GetAutoScrollStep(Main()->GetScene()));
  struct Step
  {
    char const* name;
    frame_t delta;
  } const steps[] = {{"ActMoveCursorRightOnePoint", pixel}, {"ActMoveCursorLeftOnePoint", -pixel},
                     {"ActMoveCursorRightBigStep", big},    {"ActMoveCursorRightBigStep2", big},
                     {"ActMoveCursorLeftBigStep", -big},    {"ActMoveCursorLeftBigStep2", -big}};
  for (Step const& step : steps)
  {
    SCOPED_TRACE(step.name);
    // Starts in the middle of the file each time, since the expected value is a plain 500 plus the
    // step and allows for no stop at either end.
    document->SetCursorPosition(3, 500, false, false, false);
    EXPECT_TRUE(registry.ExecuteAction(step.name));
    EXPECT_EQ(document->GetCursorPosition(), 500 + step.delta);
  }
  EXPECT_TRUE(document->GetUndoList().IsEmpty());
}

TEST_F(PaneCommandsTest, ZoomStepsAndTenfold)
{
  // Both visible ends are inclusive, hence the + 1.
  auto const count = [this]
  { return Main()->GetScene()->GetLastVisibleFrame() - Main()->GetScene()->GetFirstVisibleFrame() + 1; };
  document->SetCursorPosition(3, 500, false, false, false);
  // Going through the microscope first makes the overview a real change of zoom, whatever the view
  // was at the start.
  EXPECT_TRUE(registry.ExecuteAction("ActZoomMicroscope"));
  EXPECT_TRUE(registry.ExecuteAction("ActZoomForOverview"));
  frame_t const whole = count();
  EXPECT_TRUE(registry.ExecuteAction("ActZoomInAudio10"));
  frame_t const tenth = count();
  // A tenth, as near as the zoom's allowed factors come.
  EXPECT_GT(tenth, whole / 20);
  EXPECT_LT(tenth, whole / 5);
  // With the cursor at 500, zooming in has to keep that frame inside the view.
  EXPECT_LE(Main()->GetScene()->GetFirstVisibleFrame(), 500);
  EXPECT_GE(Main()->GetScene()->GetLastVisibleFrame(), 500);
  EXPECT_TRUE(registry.ExecuteAction("ActZoomOutAudio10"));
  // Zooming out tenfold has to bring back at least half of the ten times, again because the
  // factors come in steps.
  EXPECT_GE(count(), tenth * 5);

  // One page of the zoom wheel per call, each way, the "2" variants alike.
  for (char const* name : {"ActZoomInAudio", "ActZoomInAudio2"})
  {
    SCOPED_TRACE(name);
    double const before = Main()->GetScene()->GetZoom().m_factor;
    EXPECT_TRUE(registry.ExecuteAction(name));
    EXPECT_LT(Main()->GetScene()->GetZoom().m_factor, before);
  }
  // Runs after the zoom-in loop, which has left the view closer in, so there is room for two steps
  // outwards.
  for (char const* name : {"ActZoomOutAudio", "ActZoomOutAudio2"})
  {
    SCOPED_TRACE(name);
    double const before = Main()->GetScene()->GetZoom().m_factor;
    EXPECT_TRUE(registry.ExecuteAction(name));
    EXPECT_GT(Main()->GetScene()->GetZoom().m_factor, before);
  }
  EXPECT_TRUE(document->GetUndoList().IsEmpty());
}

// The selection's edge at the cursor moves by a step of the scene; the zero-crossing snap after it
// leaves the cursor on the edge for the next step.
TEST_F(PaneCommandsTest, SelectionStepsAndSnappedCursor)
{
  document->SelectRange(100, 199, 3, false, false);
  // Frame 200 is just past the last selected one, so the cursor sits on the right edge and the
  // step moves that edge while the start stays at 100.
  document->SetCursorPosition(3, 200, false, false, false);
  EXPECT_TRUE(registry.ExecuteAction("ActMoveCursorRightBigStepSel"));
  EXPECT_EQ(document->GetSelectionStart(), 100);
  // Only the direction is checked, because the snap after the step may shift the edge by some
  // frames.
  EXPECT_GT(document->GetSelectionEnd(), 199);
  // The cursor has to stay one frame past the selection's end; otherwise the next step would no
  // longer find it on the edge.
  EXPECT_EQ(document->GetCursorPosition(), document->GetSelectionEnd() + 1);

  // The snapped cursor lies on a rising zero crossing of the left channel (441 Hz: every 100 frames).
  document->ClearSelection(false, BUserIntent);
  // Mask 1 limits the cursor to the left channel, the one that Left() reads for the checks below.
  document->SetCursorPosition(1, 130, true, false, false);
  ASSERT_EQ(document->ClampEditChannels(), 1u);
  EXPECT_TRUE(registry.ExecuteAction("ActSnapCursor"));
  frame_t const c = document->GetCursorPosition();
  std::vector<float> const left = Left();
  // These two bounds are fatal because they guard the indices: with c between 131 and 998, c - 1
  // and c + 1 both lie inside the 1000 samples.
  ASSERT_GT(c, 130);
  ASSERT_LT(c, 999);
  // Looks at the neighbours on both sides and leaves out the sample at c, which may itself be just
  // below, at or just above zero.
  EXPECT_LE(left[size_t(c - 1)], 0.0f) << c;
  EXPECT_GE(left[size_t(c + 1)], 0.0f) << c;
}

TEST_F(PaneCommandsTest, MarkerCommands)
{
  // Region edges go to zero crossings only when the preference asks; here they stay where put.
  struct TZeroCrossingsOff
  {
    // The initializer runs before the constructor's body, so it still sees the old value. The
    // destructor puts it back even when a failed ASSERT leaves the test early; the option is
    // global and would carry over to other tests.
    bool saved = g_waveDocumentOptions.snapToZeroCrossing;
    TZeroCrossingsOff() { g_waveDocumentOptions.snapToZeroCrossing = false; }
    ~TZeroCrossingsOff() { g_waveDocumentOptions.snapToZeroCrossing = saved; }
  } const zeroCrossingsOff;
  // A region from the selection, in one undo step, selected again by the region command.
  document->SelectRange(100, 199, 3, false, false);
  EXPECT_TRUE(registry.ExecuteAction("ActCreateGenericRegionFromSelection"));
  EXPECT_EQ(LastUndoName(), "New Region markers");
  EXPECT_EQ(document->GetUndoList().GetCount(), 1);
  // The end marker of the region 100..199 lies at 200, one frame past the last one in it. FindAt
  // takes a mask of types, not a type number.
  EXPECT_TRUE(document->GetWaveMarkers().FindAt(200, MarkerTypeBit(EMarkerRegionEnd)));
  document->ClearSelection(false, BUserIntent);
  // With the selection gone, the cursor inside the region is what tells the command which region
  // to select.
  document->SetCursorPosition(3, 150, false, false, false);
  EXPECT_TRUE(registry.ExecuteAction("ActSelectWaveGenericRegion"));
  EXPECT_EQ(Selection(), std::make_pair(frame_t(100), frame_t(199)));

  document->SetCursorPosition(3, 700, false, false, false);
  EXPECT_TRUE(registry.ExecuteAction("ActInsertGenericMarker"));
  EXPECT_EQ(LastUndoName(), "New Marker");
  // A pending position takes precedence over the cursor: the start marker goes to 800 although the
  // cursor is at 700. Setting -1 removes it, so the end marker after that goes to the cursor
  // again.
  document->SetPendingMarkerPosition(800);
  EXPECT_TRUE(registry.ExecuteAction("ActInsertRegionStartMarker"));
  document->SetPendingMarkerPosition(-1);
  EXPECT_TRUE(registry.ExecuteAction("ActInsertRegionEndMarker"));
  TWaveMarkerSequence& markers = document->GetWaveMarkers();
  // 100 and 200 from the region, then 700, 800 and 700 again. The two at 700 differ in type, which
  // is why the lookups below pass a type bit.
  ASSERT_EQ(markers.GetCount(), 5);
  EXPECT_TRUE(markers.FindAt(700, MarkerTypeBit(0)));
  EXPECT_TRUE(markers.FindAt(800, MarkerTypeBit(11)));
  EXPECT_TRUE(markers.FindAt(700, MarkerTypeBit(12)));

  // Selecting in the range includes one frame past its end; inverting, deselecting, deleting.
  document->SelectRange(100, 699, 3, false, false);
  EXPECT_TRUE(registry.ExecuteAction("ActSelectMarkersInTimeRange"));
  QList<int> const inRange = markers.GetSelectedIds();
  EXPECT_EQ(inRange.size(), 4); // 100, 200, 700 (generic) and 700 (end)
  EXPECT_TRUE(registry.ExecuteAction("ActInvertMarkerSelection"));
  // Four of the five were selected, so inverting leaves just the one at 800.
  EXPECT_EQ(markers.GetSelectedIds().size(), 1);
  EXPECT_TRUE(registry.ExecuteAction("ActDeselectMarkers"));
  EXPECT_FALSE(markers.HasSelected());
  EXPECT_TRUE(registry.ExecuteAction("ActSelectedAllMarkers"));
  EXPECT_EQ(markers.GetSelectedIds().size(), 5);
  markers.DeselectAll();
  // Selects the marker at 800 alone, so the delete has to take one away and leave four.
  markers.SelectMarker(markers.FindAt(800, MarkerTypeBit(11)), false, false);
  EXPECT_TRUE(registry.ExecuteAction("ActDeleteSelectedMarkers"));
  EXPECT_EQ(LastUndoName(), "Delete markers");
  EXPECT_EQ(markers.GetCount(), 4);
  EXPECT_FALSE(markers.FindAt(800, MarkerTypeBit(11)));
  ASSERT_TRUE(document->UndoCurrentState());
  EXPECT_EQ(document->GetWaveMarkers().GetCount(), 5);

  // The shown types: generic, then region starts and ends together.
  uint32_t const shown = document->GetWaveMarkers().GetVisibleTypes();
  EXPECT_TRUE(registry.ExecuteAction("ActFilterGenericMarker"));
  // The mask has one bit per marker type: the generic type 0 is bit 0, hence ~1u.
  EXPECT_EQ(document->GetWaveMarkers().GetVisibleTypes(), shown & ~1u);
  registry.UpdateAction("ActFilterGenericMarker");
  EXPECT_FALSE(registry.GetAction("ActFilterGenericMarker")->isChecked());
  EXPECT_TRUE(registry.ExecuteAction("ActFilterRegionMarkers"));
  // 0x1800 is bits 11 and 12, the region's start and end. One command switches both, and the
  // second call switches both back.
  EXPECT_EQ(document->GetWaveMarkers().GetVisibleTypes() & 0x1800u, 0u);
  EXPECT_TRUE(registry.ExecuteAction("ActFilterRegionMarkers"));
  EXPECT_EQ(document->GetWaveMarkers().GetVisibleTypes() & 0x1800u, 0x1800u);
  EXPECT_TRUE(registry.ExecuteAction("ActFilterGenericMarker"));
  EXPECT_EQ(document->GetWaveMarkers().GetVisibleTypes(), shown);

  // The creation dialog opens beside the view; the naming dialog runs modally over the window.
  EXPECT_TRUE(registry.ExecuteAction("ActInsertGenericMarkerEx"));
  // This dialog is not modal: the command has returned while it is still open, so the test can
  // look it up and has to close it itself.
  auto* const creation = view->findChild<QDialog*>("MarkerCreationDialog", Qt::FindDirectChildrenOnly);
  ASSERT_TRUE(creation);
  EXPECT_TRUE(creation->isVisible());
  EXPECT_EQ(creation->windowTitle(), "Create Marker");
  creation->close();
  QString seen;
  // The naming dialog keeps ExecuteAction waiting in its own event loop. The timer is queued
  // beforehand and fires inside that loop, where it notes the dialog's names and rejects it;
  // without that the call would not return.
  QTimer::singleShot(0,
                     [&seen]
                     {
                       if (auto* const naming = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                       {
                         seen = naming->objectName() + "/" + naming->windowTitle();
                         naming->reject();
                       }
                     });
  EXPECT_TRUE(registry.ExecuteAction("ActMarkerNaming"));
  // If no modal dialog had appeared, seen would still be empty and this check would fail.
  EXPECT_EQ(seen, "MarkerNaming/Default Marker Names");
}

TEST_F(PaneCommandsTest, NudgesMoveTheSelectedAudio)
{
  document->SelectRange(100, 199, 3, false, false);
  std::vector<float> const before = Left();
  EXPECT_TRUE(registry.ExecuteAction("ActWaveNudgeRight"));
  // A nudge moves by the zoom factor cut to whole frames, but by at least one: a factor of 2.7
  // gives 2, and 0.03125 gives 0, raised to 1.
  frame_t const step = std::max<frame_t>(1, frame_t(Main()->GetScene()->GetZoom().m_factor));
  EXPECT_EQ(Selection(), std::make_pair(100 + step, 199 + step));
  EXPECT_EQ(LastUndoName(), "Push");
  // The audio travels with the selection: what was at 150 is now found at 150 + step, with its
  // value unchanged.
  EXPECT_EQ(Left()[size_t(150 + step)], before[150]);
  EXPECT_TRUE(registry.ExecuteAction("ActWaveNudgeLeft"));
  EXPECT_EQ(Selection(), std::make_pair(frame_t(100), frame_t(199)));
  // Nudging back is a step of its own and does not cancel the first one, so two undos are needed
  // to get the original samples back.
  EXPECT_EQ(document->GetUndoList().GetCount(), 2);
  ASSERT_TRUE(document->UndoCurrentState());
  ASSERT_TRUE(document->UndoCurrentState());
  EXPECT_EQ(Left(), before);
}

TEST_F(PaneCommandsTest, CursorByStepsAndByTheDialog)
{
  int const big = GetAutoScrollStep(Main()->GetScene());
  // Direction 1 goes right and 2 left. Unit 0 counts pixels, 1 big steps and 2 tens of big steps.
  // The amount multiplies the unit and the result is cut to whole pixels: half a pixel is 0, and
  // 1.5 big steps of 25 pixels would be 37.
  struct
  {
    int direction, unit;
    double amount;
    int pixels;
  } const rows[] = {
      {1, 0, 3, 3},       {2, 0, 3, -3}, {1, 0, 0.5, 0}, {1, 1, 1, big}, {2, 1, 1.5, -(big * 3 / 2)},
      {1, 2, 1, 10 * big}};
  // The pane itself, the window through its base (the remote steps) and the continuous motion (the
  // speed mode is the unit) all move the main pane's cursor alike.
  TAudioObjectWidget& window = *view;
  std::function<void(int, int, double)> const callers[] = {
      [this](int direction, int unit, double amount) { Main()->MoveCursorBySteps(direction, unit, amount); },
      [&window](int direction, int unit, double amount)
      { window.MoveCursorBySteps(direction, unit, amount); },
      [&window](int direction, int unit, double amount)
      { window.MoveCursorContinuously(direction, unit, amount); }};
  // Runs each row through each of the three ways in, so a difference between them shows up as a
  // failure with the caller's index in the trace.
  for (size_t caller = 0; caller < std::size(callers); ++caller)
    for (auto const& row : rows)
    {
      SCOPED_TRACE(testing::Message()
                   << caller << ": " << row.direction << " " << row.unit << " " << row.amount);
      document->SetCursorPosition(3, 500, false, false, false);
      callers[caller](row.direction, row.unit, row.amount);
      // The pixel count is converted without its sign, which is applied afterwards. Ten big steps
      // may pass the end, so the expected value is held between 0 and the last frame of the length
      // with its margin.
      EXPECT_EQ(
          document->GetCursorPosition(),
          std::clamp<frame_t>(500 + Main()->FramesInPixels(std::abs(row.pixels)) * (row.pixels < 0 ? -1 : 1),
                              0, document->GetLengthWithMargin() - 1));
    }

  // The position dialog: OK moves the cursor there, Cancel leaves it.
  for (bool const ok : {true, false})
  {
    SCOPED_TRACE(ok);
    document->SetCursorPosition(3, 10, false, false, false);
    // Queued before the command, because the dialog is modal and ExecuteAction returns only once
    // the dialog has been accepted or rejected.
    QTimer::singleShot(0,
                       [ok]
                       {
                         auto* const dialog =
                             qobject_cast<TCursorPositionDialog*>(QApplication::activeModalWidget());
                         ASSERT_TRUE(dialog);
                         // The position is filled in for Cancel as well, so that case proves that
                         // the entered value is dropped.
                         dialog->m_position->SetInitValueInt64(640);
                         ok ? dialog->accept() : dialog->reject();
                       });
    EXPECT_TRUE(registry.ExecuteAction("ActMoveCursorCustom"));
    EXPECT_EQ(document->GetCursorPosition(), ok ? 640 : 10);
  }
  EXPECT_TRUE(document->GetUndoList().IsEmpty());
}

// The insert-marker commands name their markers from the main window's ribbon: a closing marker the
// end name only while the box is ticked, any other the marker name.
TEST_F(PaneCommandsTest, InsertedMarkersTakeTheRibbonsNames)
{
  // With snapping on, a region marker could land beside the cursor, and the lookup by exact
  // position below would miss it.
  struct TZeroCrossingsOff
  {
    bool saved = g_waveDocumentOptions.snapToZeroCrossing;
    TZeroCrossingsOff() { g_waveDocumentOptions.snapToZeroCrossing = false; }
    ~TZeroCrossingsOff() { g_waveDocumentOptions.snapToZeroCrossing = saved; }
  } const zeroCrossingsOff;
  // The commands are not handed this window: they have to find its ribbon by themselves, so it
  // must exist before the first one runs.
  auto* const workspace = new TMainWorkspace;
  TRibbonControl* const ribbon = workspace->GetRibbon();
  ASSERT_TRUE(ribbon && ribbon->findChild<TLineEdit*>(QStringLiteral("MarkerName")));
  ribbon->findChild<TLineEdit*>(QStringLiteral("MarkerName"))->setText("Verse");
  ribbon->findChild<TLineEdit*>(QStringLiteral("EndMarkerName"))->setText("Verse end");
  // The separate column is the state of the check box. Only the end marker, type 12, reacts to it:
  // "Verse" when unticked and "Verse end" when ticked. The generic marker is tried both ways to
  // show that it does not.
  struct TCase
  {
    char const* command;
    int type;
    bool separate;
    char const* name;
  } const cases[] = {
      {"ActInsertRegionStartMarker", 11, false, "Verse"}, {"ActInsertRegionEndMarker", 12, false, "Verse"},
      {"ActInsertRegionStartMarker", 11, true, "Verse"},  {"ActInsertRegionEndMarker", 12, true, "Verse end"},
      {"ActInsertGenericMarker", 0, true, "Verse"},       {"ActInsertGenericMarker", 0, false, "Verse"}};
  TWaveMarkerSequence& markers = document->GetWaveMarkers();
  frame_t position = 100;
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.separate);
    ribbon->findChild<QCheckBox*>(QStringLiteral("DifferentEndMarkerName"))->setChecked(c.separate);
    document->SetCursorPosition(3, position, false, false, false);
    EXPECT_TRUE(registry.ExecuteAction(c.command));
    // Searches by position and type together, so only the marker that this row's command made can
    // match.
    TMarker const* const made = markers.FindAt(position, MarkerTypeBit(c.type));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), QString(c.name));
    // Gives each row a place of its own: 100, 220, 340 and so on up to 700, all within the 1000
    // frames. Without it, rows of the same type would find each other's markers.
    position += 120;
  }
  ribbon->findChild<TLineEdit*>(QStringLiteral("MarkerName"))->clear();
  ribbon->findChild<TLineEdit*>(QStringLiteral("EndMarkerName"))->clear();
  delete workspace;
}
