// Every command slot of the pane, found by its name in the pane's meta-object as the registry finds
// it, against the enabling and checking rules of the command table in four document states: a refresh
// reports the state and changes nothing, and a disabled command executed does nothing.
#include "support/PaneCommandFixture.h"

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/PeakFiles.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/SampleAccess.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/views/TLevelRuler.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMetaMethod>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The enabling codes of the table; each has a fixed answer in every state below.
enum ECode
{
  // Expected() answers 1 for this code in all four states. It comes before kS so that it stays out
  // of the codes looked up in kCodeAnswers.
  kAlways,
  // First of the codes that index kCodeAnswers: the column is the code minus kS. The codes from
  // here to kRd must therefore stay in the same order as the columns of that table, and a code
  // inserted among them needs a new column at the same place.
  kS,  // a selection exists
  kL,  // the length is above 0
  kC,  // the cursor is above 0
  kR,  // a process range exists
  kP,  // the audio clipboard (or the system clipboard) has audio, and this is not the clipboard
  kPi, // only the audio clipboard counts
  // An undo step exists. This holds just in C, whose mute is the first edit of the run.
  kU,
  // A redo step exists. This holds just in D, after C's mute has been undone.
  kRd,
  kRows,    // the row's own answers
  kAny,     // depends on the view; not judged here
  kNoState, // the slot reports nothing: the action keeps the state it had
  // The slot takes no registry argument, so its signature ends in "()". Its name and number are
  // checked, but its enabling is not.
  kNoRegistry
};

// The states: A no selection, cursor 0; B both channels of 100-199 selected, cursor 500; C the left
// channel of 100-199 selected, cursor 500, audio on the clipboard and one undo step; D C's step
// undone, no selection, cursor at the length. Per state the answers of the codes S, L, C, R, P, Pi,
// U, Rd.
constexpr int kStates = 4;
// One row per state, one column per code from kS to kRd. For example ActUndo has the code kU,
// column 6: false in A and B, true in C with its one step, false again in D, where column 7 (kRd)
// turns true. A process range exists even in A and D, so column 3 does not depend on a selection.
bool const kCodeAnswers[kStates][8] = {
    {false, true, false, true, false, false, false, false},
    {true, true, true, true, false, false, false, false},
    {true, true, true, true, true, true, true, false},
    {false, true, true, true, true, true, false, true},
};

// -1: not judged in that state.
struct TRow
{
  // The slot's index counted from the pane's own first meta-method, which is number 0 and is the
  // signal.
  int number;
  // The slot's name with its leading underscore. The registry knows the action by the same name
  // without it, so the test passes name + 1 there.
  char const* name;
  ECode code;
  // Read just for kRows, with 1 for enabled and 0 for disabled. The other row macros fill it with
  // -1 because their answer comes from the code.
  int enabled[kStates];
  // 1 for checked, 0 for not checked. The default in ROW and ROWS is 0 and not -1, so plain
  // commands are also tested for showing no check mark.
  int checked[kStates];
};

constexpr int kNo[kStates] = {0, 0, 0, 0};
constexpr int kYes[kStates] = {1, 1, 1, 1};
constexpr int kUnjudged[kStates] = {-1, -1, -1, -1};
// A row whose enabling follows from its code alone. The name is turned into a string with the
// underscore put before it, so ROW(53, ActUndo, kU) describes the slot "_ActUndo". The zeros at
// the end mean that the action must be unchecked in all four states, which is judged even when the
// code leaves the enabling open, as kAny does.
#define ROW(n, name, code)                                                                                   \
  {                                                                                                          \
    n, "_" #name, code, {-1, -1, -1, -1},                                                                    \
    {                                                                                                        \
      0, 0, 0, 0                                                                                             \
    }                                                                                                        \
  }
// A row with its own enabling answers for A, B, C and D, for commands whose rule none of the
// shared codes expresses.
#define ROWS(n, name, a, b, c, d)                                                                            \
  {                                                                                                          \
    n, "_" #name, kRows, {a, b, c, d},                                                                       \
    {                                                                                                        \
      0, 0, 0, 0                                                                                             \
    }                                                                                                        \
  }
// A row for a command with a check mark: the code gives the enabling, and a to d give the expected
// mark in A, B, C and D, with -1 where the mark is not judged.
#define CHECKED(n, name, code, a, b, c, d)                                                                   \
  {                                                                                                          \
    n, "_" #name, code, {-1, -1, -1, -1},                                                                    \
    {                                                                                                        \
      a, b, c, d                                                                                             \
    }                                                                                                        \
  }

// The rows of one time ruler's or level ruler's menu (the second ruler's commands end in 2): its units,
// clock and dB checked as the default, then its format and save-as-default commands.
#define TIME_RULER_ROWS(n, suffix)                                                                           \
  CHECKED(n, ActTimeRulerTimeCode##suffix, kAlways, 0, 0, 0, 0),                                             \
      CHECKED(n + 1, ActTimeRulerClock##suffix, kAlways, 1, 1, 1, 1),                                        \
      CHECKED(n + 2, ActTimeRulerSamples##suffix, kAlways, 0, 0, 0, 0),                                      \
      CHECKED(n + 3, ActTimeRulerMeter##suffix, kAlways, 0, 0, 0, 0),                                        \
      CHECKED(n + 4, ActTimeRulerFileSize##suffix, kAlways, 0, 0, 0, 0),                                     \
      ROW(n + 5, ActTimeRulerFormat##suffix, kAlways), ROW(n + 6, ActTimeRulerSaveDef##suffix, kAlways)
// Takes up six numbers, n to n + 5, so the second level ruler starts at 205 + 6 = 211. The suffix
// is pasted onto the name before the inner macro turns it into a string. With an empty suffix the
// plain name remains, and with 2 the string becomes "_ActLevelRulerDB2".
#define LEVEL_RULER_ROWS(n, suffix)                                                                          \
  CHECKED(n, ActLevelRulerDB##suffix, kAlways, 1, 1, 1, 1),                                                  \
      CHECKED(n + 1, ActLevelRulerPercent##suffix, kAlways, 0, 0, 0, 0),                                     \
      CHECKED(n + 2, ActLevelRulerNorm##suffix, kAlways, 0, 0, 0, 0),                                        \
      CHECKED(n + 3, ActLevelRuler16bit##suffix, kAlways, 0, 0, 0, 0),                                       \
      CHECKED(n + 4, ActLevelRuler24bit##suffix, kAlways, 0, 0, 0, 0),                                       \
      ROW(n + 5, ActLevelRulerSaveDef##suffix, kAlways)

// The numbers run without a gap from 16 to 219 in the declaration order of the pane's slots. A
// slot declared in the middle shifts the numbers of all rows after it, and the test then fails for
// them. The answers written out in ROWS follow from the states: ActMoveCursorToEnd is 1, 1, 1, 0
// because D has the cursor at the length already, and ActSwapChannels is 1, 1, 0, 1 because C
// selects a single channel.
TRow const kTable[] = {
    ROW(16, ActNavigateBackwards, kAny),
    ROW(17, ActNavigateForwards, kAny),
    ROW(18, ActNavigateBackwards2, kAny),
    ROW(19, ActNavigateForwards2, kAny),
    ROW(20, ActNavigateBackwards3, kAny),
    ROW(21, ActNavigateForwards3, kAny),
    ROWS(22, ActToggleCursorChannel, 1, 1, 1, 1),
    ROW(23, ActZoomInAudio, kAlways),
    ROW(24, ActZoomInAudio10, kAlways),
    ROW(25, OneZoomInTrigger, kNoRegistry),
    ROW(26, OneZoomOutTrigger, kNoRegistry),
    ROW(27, ActZoomInAudio2, kAlways),
    ROW(28, ActZoomOutAudio, kAlways),
    ROW(29, ActZoomOutAudio2, kAlways),
    ROW(30, ActZoomOutAudio10, kAlways),
    ROW(31, ActMoveCursorToStart, kC),
    ROWS(32, ActMoveCursorToEnd, 1, 1, 1, 0),
    ROW(33, ActMoveCursorLeftBigStep, kC),
    ROW(34, ActMoveCursorRightBigStep, kAlways),
    ROW(35, ActMoveCursorLeftOnePoint, kC),
    ROW(36, ActMoveCursorLeftBigStep2, kC),
    ROW(37, ActMoveCursorLeftOnePointSel, kC),
    ROW(38, ActMoveCursorRightOnePoint, kAlways),
    ROW(39, ActMoveCursorRightBigStep2, kAlways),
    ROW(40, ActMoveCursorRightOnePointSel, kAlways),
    ROW(41, ActMoveCursorLeftBigStepSel, kC),
    ROW(42, ActMoveCursorRightBigStepSel, kAlways),
    ROW(43, ActMoveCursorToStartSel, kS),
    ROW(44, ActMoveCursorToEndSel, kS),
    ROW(45, ActMoveCursorToPrevMarker, kAlways),
    ROW(46, ActMoveCursorToNextMarker, kAlways),
    ROW(47, ActMoveCursorToPrevRegionEdge, kAlways),
    ROW(48, ActMoveCursorToNextRegionEdge, kAlways),
    ROW(49, ActSaveSelection, kS),
    ROW(50, ActUploadToSoundCloud, kAlways),
    ROWS(51, ActSaveLeftChannel, 1, 1, 1, 1),
    ROWS(52, ActSaveRightChannel, 1, 1, 1, 1),
    ROW(53, ActUndo, kU),
    ROW(54, ActUndo2, kU),
    ROW(55, ActRedo, kRd),
    ROW(56, ActRedo2, kRd),
    ROWS(57, ActPurgeUndo, 0, 0, 1, 1),
    ROW(58, ActPasteOverwrite, kP),
    ROW(59, ActPasteAppend, kP),
    ROW(60, ActPastePrepend, kP),
    ROW(61, ActPasteMultipleCopies, kP),
    ROW(62, ActPasteMix, kPi),
    ROW(63, ActInsertWaveAtStart, kAlways),
    ROW(64, ActInsertWaveAtEnd, kAlways),
    ROW(65, ActInsertWaveAtCursor, kAlways),
    ROWS(66, ActTrimWave, 0, 1, 1, 0),
    ROW(67, ActRemoveWaveRange, kS),
    ROW(68, ActFastMute, kS),
    ROW(69, ActSilence, kAlways),
    ROWS(70, ActSwapChannels, 1, 1, 0, 1),
    ROW(71, ActWaveNudgeLeft, kS),
    ROW(72, ActWaveNudgeRight, kS),
    ROW(73, ActSelectAllWave, kL),
    ROW(74, ActToggleWaveSelection, kAny),
    ROW(75, ActSelectWaveFromCursorTillStart, kC),
    ROWS(76, ActSelectWaveFromCursorTillEnd, 1, 1, 1, 0),
    ROW(77, ActSelectWaveFromCursorTillPrevEdge, kC),
    ROWS(78, ActSelectWaveFromCursorTillNextEdge, 1, 1, 1, 0),
    ROW(79, ActSelectWaveExtendTillStart, kL),
    ROW(80, ActSelectWaveExtendTillEnd, kL),
    ROW(81, ActSelectWaveExtendTillPrevEdge, kL),
    ROW(82, ActSelectWaveExtendTillNextEdge, kL),
    ROW(83, ActSelectWaveExtendTillCursor, kS),
    ROW(84, ActDoubleWaveSelection, kS),
    ROW(85, ActHalveWaveSelection, kS),
    ROWS(86, ActSelectAllWaveChannels, 0, 0, 1, -1),
    ROWS(87, ActSelectLeftChannelOnly, 1, 1, 0, -1),
    ROWS(88, ActSelectRightChannelOnly, 1, 1, 1, -1),
    ROWS(89, ActSelectWaveLoopRegion, 0, 0, 0, 0),
    ROWS(90, ActSelectWaveMuteRegion, 0, 0, 0, 0),
    ROWS(91, ActSelectWaveGenericRegion, 0, 0, 0, 0),
    ROW(92, ActSelectionStartAtPlayback, kAlways),
    ROW(93, ActSelectionEndAtPlayback, kAlways),
    ROW(94, ActInsertGenericMarker, kAlways),
    ROW(95, ActInsertGenericMarkerEx, kAlways),
    ROW(96, ActInsertRegionStartMarker, kAlways),
    ROW(97, ActInsertRegionEndMarker, kAlways),
    ROW(98, ActCreateGenericRegionFromSelection, kS),
    ROWS(99, ActDeleteSelectedMarkers, 0, 0, 0, 0),
    ROW(100, ActSelectedAllMarkers, kAlways),
    ROW(101, ActSelectMarkersInTimeRange, kS),
    ROW(102, ActInvertMarkerSelection, kAlways),
    ROWS(103, ActDeselectMarkers, 0, 0, 0, 0),
    ROW(104, ActMarkerNaming, kAlways),
    CHECKED(105, ActFilterGenericMarker, kAlways, -1, -1, -1, -1),
    CHECKED(106, ActFilterRegionMarkers, kAlways, -1, -1, -1, -1),
    ROW(107, ActCutWave, kS),
    ROW(108, ActCopyWave, kAlways),
    ROW(109, ActPasteWave, kP),
    CHECKED(110, ActWaveToolTimeSelection, kAlways, 1, 1, 1, 1),
    ROW(111, ActWaveToolSpectrumSelection, kNoState),
    CHECKED(112, ActWaveToolPlay, kAlways, 0, 0, 0, 0),
    CHECKED(113, ActWaveToolZoom, kAlways, 0, 0, 0, 0),
    ROW(114, ActWaveToolPen, kNoState),
    ROWS(115, ActWaveLeftChannelCopy, 1, 1, 1, 1),
    ROWS(116, ActWaveRightChannelCopy, 1, 1, 0, 1),
    ROW(117, ActWaveEmptyCopy, kAlways),
    ROW(118, ActWaveCopyAsIs, kR),
    ROWS(119, ActWaveCopyToStereo, 0, 0, 1, 0),
    ROWS(120, ActWaveCopyToMono, 1, 1, 0, 1),
    ROWS(121, ActWaveCopyToMonoAlt, 1, 1, 0, 1),
    ROW(122, ActCreateAudioMontageFromWave, kAlways),
    ROW(123, ActCreatePodcastFromWave, kAlways),
    ROW(124, ActWaveLevelEnvelope, kAlways),
    ROW(125, ActGain, kAlways),
    ROW(126, ActNormalizer, kAlways),
    ROW(127, ActRebuildPeakDisplay, kAlways),
    ROW(128, ActZoomForOverview, kAlways),
    ROW(129, ZoomOutSelectionOrAll, kAlways),
    ROW(130, ActZoom1_1, kAlways),
    ROW(131, ActZoomMicroscope, kAlways),
    ROW(132, ActZoomSelection, kS),
    ROW(133, ActZoomCustom, kAlways),
    ROW(134, ActZoomOptimizeVertical, kAlways),
    ROWS(135, ActZoomResetVertical, 0, 0, 0, 0),
    ROW(136, ActZoomInVertical, kAlways),
    ROW(137, ActZoomOutVertical, kAlways),
    ROW(138, ActZoom_20MS, kAlways),
    ROW(139, ActZoom_100MS, kAlways),
    ROW(140, ActZoom_500MS, kAlways),
    ROW(141, ActZoom_2SEC, kAlways),
    ROW(142, ActZoom_10SEC, kAlways),
    ROW(143, ActZoom_30SEC, kAlways),
    ROW(144, ActZoom_1MIN, kAlways),
    ROW(145, ActZoom_4MIN, kAlways),
    ROW(146, ActZoom_20MIN, kAlways),
    ROW(147, ActZoom_6dB, kAlways),
    ROW(148, ActZoom_12dB, kAlways),
    ROW(149, ActZoom_24dB, kAlways),
    ROW(150, ActZoom_48dB, kAlways),
    ROW(151, ActZoom_96dB, kAlways),
    ROW(152, ActScrollToStart, kAny),
    ROW(153, ActScrollToEnd, kAny),
    ROW(154, ActScrollToSelectionStart, kAny),
    ROW(155, ActScrollToSelectionEnd, kAny),
    ROW(156, ActScrollToCursor, kAny),
    ROW(157, ActMoveCursorCustom, kAlways),
    ROW(158, ActSnapCursor, kAlways),
    ROW(159, ActEasyFade, kAlways),
    ROW(160, ActFadeIn, kAlways),
    ROW(161, ActFadeInLinear, kAlways),
    ROW(162, ActFadeInSinus, kAlways),
    ROW(163, ActFadeInSquareRoot, kAlways),
    ROW(164, ActFadeInSinusoid, kAlways),
    ROW(165, ActFadeInLog, kAlways),
    ROW(166, ActFadeInExp, kAlways),
    ROW(167, ActFadeInExpPlus, kAlways),
    ROW(168, ActFadeOut, kAlways),
    ROW(169, ActFadeOutLinear, kAlways),
    ROW(170, ActFadeOutSinus, kAlways),
    ROW(171, ActFadeOutSquareRoot, kAlways),
    ROW(172, ActFadeOutSinusoid, kAlways),
    ROW(173, ActFadeOutLog, kAlways),
    ROW(174, ActFadeOutExp, kAlways),
    ROW(175, ActFadeOutExpPlus, kAlways),
    ROWS(176, ActXFade, 0, 0, 1, 1),
    ROWS(177, ActXFadeLinear, 0, 0, 1, 1),
    ROWS(178, ActXFadeSinus, 0, 0, 1, 1),
    ROWS(179, ActXFadeSquareRoot, 0, 0, 1, 1),
    ROW(180, ActInvertPhase, kR),
    ROW(181, ActReverseWave, kR),
    ROW(182, ActEliminateDcOffset, kR),
    ROW(183, ActWaveformRestorer, kNoState),
    ROW(184, ActTimeStretching, kNoState),
    ROW(185, ActPitchCorrection, kNoState),
    ROW(186, ActPitchQuantize, kNoState),
    ROW(187, ActConvertSampleRate, kAlways),
    TIME_RULER_ROWS(188, ),
    ROW(195, ActTimeRulerOffset0, kAlways),
    ROW(196, ActTimeRulerOffsetBwf, kAlways),
    ROW(197, ActTimeRulerOffsetCursor, kAlways),
    TIME_RULER_ROWS(198, 2),
    LEVEL_RULER_ROWS(205, ),
    LEVEL_RULER_ROWS(211, 2),
    CHECKED(217, ActPlayThoughMasterSection, kAlways, 1, 1, 1, 1),
    ROW(218, ActSpectrum3D, kR),
    ROW(219, ActLoudnessDistribution, kAlways),
};
#undef ROW
#undef ROWS
#undef CHECKED
#undef TIME_RULER_ROWS
#undef LEVEL_RULER_ROWS

// Slots that other work of this time builds; their rows are judged once the pane declares them.
// What a command may change: the document, the view and the clipboard.
struct TObserved
{
  // clipboardLength is -1 without an audio clipboard, so creating an empty one also counts as a
  // change.
  frame_t length, selectionStart, selectionEnd, cursor, firstVisible, lastVisible, clipboardLength;
  uint64_t editChannels;
  // documents is the number of open documents in the manager, which catches a command that opens a
  // new file without touching this one.
  int undo, redo, documents, tool;
  TTimeRulerFormat ruler;
  int levelUnit;
  // Compares field by field, so a field added above has no effect on the test until it is compared
  // here too.
  bool operator==(TObserved const& o) const
  {
    return length == o.length && selectionStart == o.selectionStart && selectionEnd == o.selectionEnd &&
           cursor == o.cursor && firstVisible == o.firstVisible && lastVisible == o.lastVisible &&
           clipboardLength == o.clipboardLength && editChannels == o.editChannels && undo == o.undo &&
           redo == o.redo && documents == o.documents && tool == o.tool && ruler == o.ruler &&
           levelUnit == o.levelUnit;
  }
};

// Brings the document into one of the four states, takes a snapshot of what a command could
// change, and works out a row's expected enabling. The states build on each other, so they have to
// be entered in the order 0 to 3 on one document.
class PaneCommandTableTest : public PaneCommandFixture
{
protected:
  void SetUp() override
  {
    // Both clipboards are emptied before the document opens, because A and B expect the paste
    // commands to be disabled, and audio left by an earlier test would enable them.
    FreeAudioClipboard();
    QApplication::clipboard()->clear();
    PaneCommandFixture::SetUp();
  }
  void TearDown() override
  {
    PaneCommandFixture::TearDown();
    // State C leaves copied audio behind, which must not reach the next test.
    FreeAudioClipboard();
    QApplication::clipboard()->clear();
  }

  // B relies on running before C: it makes no edit and copies nothing, so its answers for undo and
  // paste hold just while the history and the clipboard are still empty. D relies on C for its
  // redo step and its clipboard.
  void EnterState(int state)
  {
    if (state == 0)
    {
      document->ClearSelection(false, BUserIntent);
      document->SetCursorPosition(0);
    }
    else if (state == 1)
    {
      // The third argument is a mask of channels: 3 is both, and 1 in state C is the left one. The
      // range includes its last frame, so 100 to 199 is 100 frames.
      document->SelectRange(100, 199, 3, false, false);
      document->SetCursorPosition(500);
    }
    else if (state == 2)
    {
      document->SelectRange(100, 199, 1, false, false);
      document->SetCursorPosition(500);
      // Puts the left channel of the selection on the audio clipboard, which turns the kP and kPi
      // commands on for C and for D after it.
      ASSERT_TRUE(registry.ExecuteAction("ActCopyWave"));
      // The one edit of the run. It gives C its undo step and D something to undo.
      ASSERT_TRUE(registry.ExecuteAction("ActFastMute"));
      // Selection and cursor are set again, so that C does not depend on where the copy and the
      // mute left them.
      document->SelectRange(100, 199, 1, false, false);
      document->SetCursorPosition(500);
      // Exactly one step: the copy must not have added one, and a second step would leave undo
      // enabled in D, where the table expects it disabled.
      ASSERT_EQ(document->GetUndoList().GetCount(), 1);
    }
    else
    {
      // Moves C's mute from the undo list to the redo list. The audio clipboard is not part of
      // this, so paste stays enabled in D.
      ASSERT_TRUE(document->UndoCurrentState());
      // Done after the undo, so that any selection the undo brings back is gone too.
      document->ClearSelection(false, BUserIntent);
      // With the cursor at the length there is nothing to its right, which is why the commands
      // that go or select to the end are 0 in D, while those towards the start stay enabled.
      document->SetCursorPosition(document->GetLength());
    }
  }
  TObserved Observe() const
  {
    TWaveScene* const scene = view->GetMainControl()->GetScene();
    // The values are matched to the fields of TObserved by position, so the order here must follow
    // the declaration there. Two neighbours of the same type could be swapped without a compiler
    // error.
    return {document->GetLength(),
            document->GetSelectionStart(),
            document->GetSelectionEnd(),
            document->GetCursorPosition(),
            scene->GetFirstVisibleFrame(),
            scene->GetLastVisibleFrame(),
            g_audioClipboard ? g_audioClipboard->GetLength() : -1,
            document->GetEditChannels(),
            document->GetUndoList().GetCount(),
            document->GetRedoList().GetCount(),
            int(manager.GetDocuments().size()),
            view->GetTool(),
            scene->GetRulerFormat(),
            view->GetMainControl()->GetLevelRuler()->GetUnit()};
  }
  // Returns 1 for enabled, 0 for disabled and -1 for not judged. The caller uses the 0 a second
  // time, to choose the commands that it executes.
  static int Expected(TRow const& row, int state)
  {
    switch (row.code)
    {
    case kAlways:
      return 1;
    case kRows:
      return row.enabled[state];
    case kNoState:
    case kAny:
    case kNoRegistry:
      return -1;
    default:
      // Valid just for kS to kRd, which give columns 0 to 7. A new code outside that span needs
      // its own case above, or the index leaves the table.
      return kCodeAnswers[state][row.code - kS] ? 1 : 0;
    }
  }
};
} // namespace

TEST_F(PaneCommandTableTest, EverySlotOfTheTableAnswersItsRulesAndARefreshChangesNothing)
{
  QMetaObject const& meta = TWaveControl::staticMetaObject;
  // Every row is a slot of the pane, by name, at its number in the pane's declaration order of
  // signals and slots (the one signal first): other parts of the program name slots by number.
  EXPECT_EQ(meta.indexOfSignal("SignalNavigationEvent()"), meta.methodOffset());
  for (TRow const& row : kTable)
  {
    // Qt looks a slot up by its exact normalized signature, so the argument type has to be spelled
    // as the meta-object stores it.
    QByteArray const signature =
        QByteArray(row.name) + (row.code == kNoRegistry ? "()" : "(const TActionRegistry*)");
    // methodOffset() skips the methods inherited from the base classes. A slot that is missing or
    // has other arguments gives -1 and fails here as well, so this one check covers name,
    // signature and position.
    EXPECT_EQ(meta.indexOfSlot(signature), meta.methodOffset() + row.number)
        << row.number << " " << signature.constData();
  }

  // The states run in ascending order because EnterState builds C and D on what came before.
  for (int state = 0; state < kStates; ++state)
  {
    SCOPED_TRACE(state);
    EnterState(state);
    // One snapshot serves the whole state. Once a command changes something, the comparisons of
    // later rows fail too, so the first row reported is the one to look at.
    TObserved const before = Observe();
    for (TRow const& row : kTable)
    {
      QAction* const action = registry.GetAction(row.name + 1);
      // A row without a registered action has no state to judge. Its slot was already checked
      // above.
      if (!action)
        continue;
      SCOPED_TRACE(row.name);
      // A slot that reports nothing leaves the action as it was, either way.
      for (bool const was : {false, true})
      {
        // The action is set to both values in turn, so the result cannot be a leftover from the
        // previous state or row.
        action->setEnabled(was);
        registry.UpdateAction(row.name + 1);
        EXPECT_TRUE(Observe() == before);
        if (row.code == kNoState)
        {
          EXPECT_EQ(action->isEnabled(), was);
        }
      }
      // The last refresh started from an enabled action, so where 0 is expected, the slot itself
      // must have disabled it.
      int const enabled = Expected(row, state);
      if (enabled >= 0)
      {
        EXPECT_EQ(action->isEnabled(), enabled == 1);
      }
      if (row.checked[state] >= 0)
      {
        EXPECT_EQ(action->isChecked(), row.checked[state] == 1);
      }
    }
    // A disabled command does nothing when it is executed.
    for (TRow const& row : kTable)
    {
      QAction* const action = registry.GetAction(row.name + 1);
      // Skips the rows expected to be enabled and also those not judged (-1), since running either
      // could change the document and spoil the snapshot. In A, for example, ActMoveCursorToStart
      // is run because the cursor is at 0, while ActZoomInAudio is not.
      if (!action || Expected(row, state) != 0)
        continue;
      SCOPED_TRACE(row.name);
      // Here the name keeps its underscore, because the slot is called on the pane directly and
      // not through its action.
      EXPECT_TRUE(registry.ExecuteSlot(view->GetMainControl(), row.name));
      EXPECT_TRUE(Observe() == before);
    }
  }
}
