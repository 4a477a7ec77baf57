/*
 * Ties the signals of an audio document, its editor view and the application to the names of the
 * actions that depend on them, in the registry the caller passes in. Registration enters lists of
 * names per sender and signal; unregistration takes the entries of the same senders out again.
 * DetachFromMainWindow accepts a document of any type and hands audio files on to
 * UnregisterWaveActionUpdates. An action that depends on the selection, the cursor or the undo
 * state belongs in the list of each signal that affects it.
 */
#include "source/workspace/TActionRegistry.h"

#include "platform/ambrel/ViewList.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

namespace
{
// The first view alone counts: when it is of another type the result is null, even if an audio
// view comes later in the list.
TWaveView* FirstWaveView(TWave& document)
{
  QList<QObject*> const views = GetViewObjectsOf(&document);
  return views.isEmpty() ? nullptr : qobject_cast<TWaveView*>(views.first());
}

// The leading 2 is the mark that Qt's SIGNAL() macro puts before a signal's text, written out by
// hand here. Registration and removal share the constant, since they must name the very same
// signal.
char const kClipboardSignal[] = "2SignalUpdatedAudioClipboard()";
} // namespace

void RegisterWaveActionUpdates(TActionRegistry& registry, TWave& document, QObject* application)
{
  // Without an audio view the entries for the pane and the scene are left out, while those of the
  // document and the application are still made.
  if (TWaveView* const view = FirstWaveView(document))
  {
    // Each part is tested on its own, so a view with just one of them still gets that part's
    // entries.
    TWaveViewParts const parts = GetWaveViewParts(*view);
    if (parts.mainPane)
    {
      // Three pairs of backward and forward actions follow the same navigation event, so all six
      // are entered for it.
      char const navigation[] = "2SignalNavigationEvent()";
      registry.AddToActionMaps2(parts.mainPane, navigation, "ActNavigateBackwards", "ActNavigateForwards",
                                false);
      registry.AddToActionMaps2(parts.mainPane, navigation, "ActNavigateBackwards2", "ActNavigateForwards2",
                                false);
      registry.AddToActionMaps2(parts.mainPane, navigation, "ActNavigateBackwards3", "ActNavigateForwards3",
                                false);
    }
    if (parts.scene)
      registry.AddActionsToActionMap(parts.scene, "2SignalUpdatedSpectrumRegion()",
                                     {"ActTimeFreqDeselect",
                                      "ActTimeFreqSwapChannels",
                                      "ActTimeFreqZoom",
                                      "ActTimeFreqSelectTillSOF",
                                      "ActTimeFreqSelectTillEOF",
                                      "ActTimeFreqSelectSelectAllLength",
                                      "ActTimeFreqSelectTillTopFreq",
                                      "ActTimeFreqSelectTillBotFreq",
                                      "ActTimeFreqMoveForw",
                                      "ActTimeFreqMoveBack",
                                      "ActTimeFreqMoveUp",
                                      "ActTimeFreqMoveDown",
                                      "ActTimeFreqMoveUp1Octave",
                                      "ActTimeFreqMoveDown1Octave",
                                      "ActDefineSource",
                                      "ActDefineTarget",
                                      "ActClearAllTimeRanges",
                                      "ActDefineSourceAtCursor",
                                      "ActDefineDestinationAtCursor",
                                      "ActCopySourceToCursor",
                                      "ActCopyFromCursorToDest",
                                      "ActCopyFromCursorToSelection",
                                      "ActCopySrceToDest",
                                      "ActTimeFreqProcess"},
                                     false);
  }
  registry.AddActionsToActionMap(&document, "2SignalNewFileName()", {"ActTriggerSequencerEventUpdate"},
                                 false);
  // The undo and redo names are entered apart from the other names of the same signal, here and
  // for SignalDataChanged() below. Both calls are needed to cover all actions of the signal.
  registry.AddActionsToActionMap(&document, "2SignalSaved()", {"ActUndo", "ActUndo2", "ActRedo", "ActRedo2"},
                                 false);
  registry.AddActionsToActionMap(&document, "2SignalSaved()",
                                 {"ActSave", "ActPurgeUndo", "ActRevertToSavedDoc"}, false);
  registry.AddActionsToActionMap(&document, "2SignalMarkerSelection()", {"ActDeleteSelectedMarkers"}, false);
  // The clipboard belongs to the application and not to the document, hence the other sender. With
  // a null application the paste and crossfade actions get no clipboard entry.
  if (application)
    registry.AddActionsToActionMap(application, kClipboardSignal,
                                   {"ActPasteWave", "ActPasteOverwrite", "ActPasteAppend", "ActPastePrepend",
                                    "ActPasteMultipleCopies", "ActPasteMix", "ActXFade", "ActXFadeLinear",
                                    "ActXFadeSinus", "ActXFadeSquareRoot"},
                                   false);
  registry.AddActionsToActionMap(&document, "2SignalDataChanged()",
                                 {"ActUndo", "ActUndo2", "ActRedo", "ActRedo2"}, false);
  registry.AddActionsToActionMap(&document, "2SignalDataChanged()",
                                 {"ActPurgeUndo", "ActRevertToSavedDoc",
                                  "ActCreateGenericRegionFromSelection", "ActSelectWaveLoopRegion",
                                  "ActSelectWaveMuteRegion", "ActSelectWaveGenericRegion"},
                                 false);
  registry.AddActionsToActionMap(&document, "2SignalMarkerSelection()", {"ActDeselectMarkers"}, false);
  // Qt finds a signal by its text, so the argument types must be spelled as the document class
  // declares them; the compiler does not notice a signature that has changed. The crossfade
  // actions stand here and in the clipboard list, as they follow both the selection and the
  // clipboard.
  registry.AddActionsToActionMap(&document, "2SignalUpdatedSelectedRange(const TAudioObject*, BUserAction)",
                                 {"ActSaveSelection",
                                  "ActSelectMarkersInTimeRange",
                                  "ActCutWave",
                                  "ActSelectAllWave",
                                  "ActToggleWaveSelection",
                                  "ActSelectWaveExtendTillStart",
                                  "ActSelectWaveExtendTillEnd",
                                  "ActSelectWaveExtendTillPrevEdge",
                                  "ActSelectWaveExtendTillNextEdge",
                                  "ActSelectWaveExtendTillCursor",
                                  "ActDoubleWaveSelection",
                                  "ActHalveWaveSelection",
                                  "ActSelectAllWaveChannels",
                                  "ActSelectLeftChannelOnly",
                                  "ActSelectRightChannelOnly",
                                  "ActCreateGenericRegionFromSelection",
                                  "ActWaveCopyAsIs",
                                  "ActWaveCopyToStereo",
                                  "ActWaveCopyToMono",
                                  "ActWaveCopyToMonoAlt",
                                  "ActTrimWave",
                                  "ActWaveNudgeLeft",
                                  "ActWaveNudgeRight",
                                  "ActRemoveWaveRange",
                                  "ActFastMute",
                                  "ActZoomSelection",
                                  "ActScrollToSelectionStart",
                                  "ActScrollToSelectionEnd",
                                  "ActMoveCursorToStartSel",
                                  "ActMoveCursorToEndSel",
                                  "ActInvertPhase",
                                  "ActReverseWave",
                                  "ActEliminateDcOffset",
                                  "ActFadeIn",
                                  "ActFadeOut",
                                  "ActXFade",
                                  "ActXFadeLinear",
                                  "ActXFadeSinus",
                                  "ActXFadeSquareRoot",
                                  "ActCopySelectionLength",
                                  "ActSwapChannels",
                                  "ActSpectrum3D"},
                                 false);
  // Names may recur across signals: ActTimeFreqDeselect is also listed for the spectrum region and
  // ActSelectWaveLoopRegion for changed data, so either event reaches them.
  registry.AddActionsToActionMap(
      &document, "2SignalNewCursorPosition(const TAudioObject*, BUserAction)",
      {"ActScrollToCursor", "ActMoveCursorToStart", "ActMoveCursorToEnd", "ActMoveCursorLeftOnePoint",
       "ActMoveCursorLeftBigStep", "ActMoveCursorLeftBigStepSel", "ActMoveCursorLeftOnePointSel",
       "ActSelectWaveFromCursorTillStart", "ActSelectWaveFromCursorTillEnd",
       "ActSelectWaveFromCursorTillPrevEdge", "ActSelectWaveFromCursorTillNextEdge",
       "ActSelectWaveLoopRegion", "ActSelectWaveMuteRegion", "ActSelectWaveGenericRegion",
       "ActTimeFreqDeselect", "ActTimeFreqSwapChannels", "ActDefineSourceAtCursor",
       "ActDefineDestinationAtCursor"},
      false);
}

void UnregisterWaveActionUpdates(TActionRegistry& registry, TWave& document, QObject* view,
                                 QObject* application)
{
  // The view comes from the caller, unlike in registration, where it is looked up as the
  // document's first one. A null view or one of another type skips the pane and the scene.
  if (auto* const waveView = qobject_cast<TWaveView*>(view))
  {
    TWaveViewParts const parts = GetWaveViewParts(*waveView);
    // A null signal stands for all signals of the sender, so one call takes out the three
    // navigation pairs.
    if (parts.mainPane)
      registry.RemoveActionMap(parts.mainPane, nullptr, false);
    if (parts.scene)
      registry.RemoveActionMap(parts.scene, nullptr, false);
  }
  registry.RemoveActionMap(&document, nullptr, false);
  // Cuts the direct connections that still lead from the document to the registry's receiver; Qt
  // reads the null signal and slot as wildcards.
  QObject::disconnect(&document, nullptr, registry.GetActionReceiver(), nullptr);
  // The removal is limited to the clipboard signal, because the application lives on and may have
  // entries under other signals.
  if (application)
    registry.RemoveActionMap(application, kClipboardSignal, false);
}

void DetachFromMainWindow(TActionRegistry& registry, TDocument& document, QObject* view, QObject* application)
{
  // An audio file has entries beyond its view and document, so it takes the fuller path and
  // returns before the general removal.
  if (auto* const wave = qobject_cast<TWave*>(&document))
  {
    UnregisterWaveActionUpdates(registry, *wave, view, application);
    return;
  }
  if (view)
    registry.RemoveActionMap(view, nullptr, false);
  registry.RemoveActionMap(&document, nullptr, false);
}
