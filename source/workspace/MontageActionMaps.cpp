/*
 * Binds the signals of a montage, its view and the application to lists of action keys in the
 * registry, so that each signal names the commands whose state it can change. Attaching registers
 * these maps, connects the scroll refresh, then announces the focused clip and the time format and
 * updates the remote devices. Detaching removes the maps by sender and drops the scroll
 * connection. That connection and the application's clipboard maps aren't tied to one montage, so
 * the outgoing montage has to be detached before the next one is attached.
 */
#include "source/workspace/MontageActionMaps.h"

#include "platform/ambrel/TActionRegistry.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/workspace/TTimeFormatSupplier.h"

#include <QPointer>

namespace
{
// Sent once the maps are in place, with the focused clip's address as the integer value.
constexpr int kActiveClipChanged = 54;

// The leading 2 is the code Qt's SIGNAL() macro puts before a signature. Attach and detach share
// these two strings, because the application's maps are removed by sender and signal text.
char const kMontageClipboardSignal[] = "2SignalMontageClipboardEvent()";
char const kAudioClipboardSignal[] = "2SignalUpdatedAudioClipboard()";

// Seven fade-in shapes, then the same seven for the fade-out.
QByteArrayList const& FadeShapeKeys()
{
  static QByteArrayList const keys = {
      "ActClipFadeInLinear", "ActClipFadeInSinus",   "ActClipFadeInSqRoot",    "ActClipFadeInSinusoid",
      "ActClipFadeInLog",    "ActClipFadeInExp",     "ActClipFadeInExpPlus",   "ActClipFadeOutLinear",
      "ActClipFadeOutSinus", "ActClipFadeOutSqRoot", "ActClipFadeOutSinusoid", "ActClipFadeOutLog",
      "ActClipFadeOutExp",   "ActClipFadeOutExpPlus"};
  return keys;
}

// Used alone for a selected point, with the fade shapes for a changed envelope, and inside the
// clip list, so a key added here reaches all three.
QByteArrayList const& EnvelopePointKeys()
{
  static QByteArrayList const keys = {"ActEnvDeleteSelPoints", "ActEnvResetSelectedPoints",
                                      "ActEnvDeselectAllPoints"};
  return keys;
}

// The scroll refresh of the registry that has one; replaced at each attach.
QMetaObject::Connection& ScrollConnection()
{
  // Starts as an invalid connection, which QObject::disconnect ignores, so the first attach needs
  // no special case.
  static QMetaObject::Connection connection;
  return connection;
}
} // namespace

QByteArrayList const& MontageClipActionKeys()
{
  // Filled by a lambda because the list is pieced together from shared parts and a loop. Some keys
  // also stand in another list, such as ActPlayClipSelection in the selection list, so the signals
  // of both refresh them.
  static QByteArrayList const keys = []
  {
    QByteArrayList list = {"ActZoomClipSelection",
                           "ActAttachMarkerToClipStart",
                           "ActAttachMarkerToClipEnd",
                           "ActDetachMarker",
                           "ActSplitAtCursor",
                           "ActSplitSelectedAtCursor",
                           "ActSplitActiveClip",
                           "ActDeleteClip",
                           "ActAutoSplitClip",
                           "ActReplaceClipSource",
                           "ActCutClip",
                           "ActCopyClip",
                           "ActPlayClip",
                           "ActPlayClipSelection",
                           "ActPlayClipPreRoll",
                           "ActZoomClip",
                           "ActEditClipSource",
                           "ActZoomEnvelope",
                           "ActZoomClipFadeIn",
                           "ActZoomClipFadeOut",
                           "ActCuePointAtPreGap",
                           "ActCuePointAtCursor",
                           "ActCuePointFadeIn",
                           "ActCuePointFadeOut",
                           "ActCustomEndCuePoint",
                           "ActCopyFadeOut",
                           "ActPasteFadeOut",
                           "ActPasteFadeOutShape",
                           "ActPasteFadeOutMulti",
                           "ActLockClip",
                           "ActTimeLockClip",
                           "ActMuteClip"};
    list += EnvelopePointKeys();
    list += {"ActEnvResetAll", "ActEnvSustain0", "ActAutoFadeInChanges", "ActAutoFadeOutChanges"};
    list += FadeShapeKeys();
    list += {"ActSetFadeInTime", "ActSetFadeOutTime"};
    // Both ends count: ActClipColor0 to ActClipColor20 are 21 keys, which with the 55 before them
    // make 76.
    for (int color = 0; color <= 20; ++color)
      list += "ActClipColor" + QByteArray::number(color);
    return list;
  }();
  return keys;
}

QByteArrayList const& MontageSelectionActionKeys()
{
  static QByteArrayList const keys = {"ActScrollToSelectionStart",
                                      "ActScrollToSelectionEnd",
                                      "ActMoveCursorToStartSel",
                                      "ActMoveCursorToEndSel",
                                      "ActZoomSelection",
                                      "ActPlayClipSelection",
                                      "ActDoubleSelection",
                                      "ActHalveSelection",
                                      "ActSelectClipsInTimeRange",
                                      "ActAllTracksEraseSelection",
                                      "ActAllTracksDeleteSelection",
                                      "ActCopySelectionLength"};
  return keys;
}

QByteArrayList const& MontageCursorActionKeys()
{
  static QByteArrayList const keys = {
      "ActMoveCursorToStart",     "ActMoveCursorToEnd",          "ActMoveCursorLeftOnePoint",
      "ActMoveCursorLeftBigStep", "ActMoveCursorLeftBigStepSel", "ActMoveCursorLeftOnePointSel",
      "ActScrollToCursor"};
  return keys;
}

// Apart from the first two, these keys also stand in the selection or cursor list, since a scroll
// and a new selection or cursor can each change their state.
QByteArrayList const& MontageScrollActionKeys()
{
  static QByteArrayList const keys = {"ActScrollToStart", "ActScrollToEnd", "ActScrollToSelectionStart",
                                      "ActScrollToSelectionEnd", "ActScrollToCursor"};
  return keys;
}

void AttachMontageToWorkspace(TMontageWorkspaceParts const& parts, TMontage& montage, QObject* view)
{
  // Null for a null view as well as for another kind of view, so one test covers both cases below.
  auto* const montageView = qobject_cast<TMontageView*>(view);
  if (TActionRegistry* const registry = parts.registry)
  {
    if (montageView)
    {
      // The three pairs of navigation commands follow this one signal of the view, so they are
      // refreshed together.
      char const navigation[] = "2SignalNavigationEvent()";
      registry->AddToActionMaps2(montageView, navigation, "ActNavigateBackwards", "ActNavigateForwards",
                                 false);
      registry->AddToActionMaps2(montageView, navigation, "ActNavigateBackwards2", "ActNavigateForwards2",
                                 false);
      registry->AddToActionMaps2(montageView, navigation, "ActNavigateBackwards3", "ActNavigateForwards3",
                                 false);
    }
    registry->AddActionsToActionMap(&montage, "2SignalSaved()", {"ActSave"}, false);
    if (parts.application)
    {
      // The same paste key is mapped to both clipboard signals, so a change of either clipboard
      // refreshes it.
      registry->AddActionsToActionMap(parts.application, kMontageClipboardSignal, {"ActPasteInMontage"},
                                      false);
      registry->AddActionsToActionMap(parts.application, kAudioClipboardSignal, {"ActPasteInMontage"}, false);
    }
    registry->AddActionsToActionMap(&montage, "2SignalNewCursorPosition(const TAudioObject*, BUserAction)",
                                    MontageCursorActionKeys(), false);
    registry->AddActionsToActionMap(&montage, "2SignalMarkerSelection()",
                                    {"ActDeleteSelectedMarkers", "ActAttachMarkerToClipStart",
                                     "ActAttachMarkerToClipEnd", "ActDetachMarker"},
                                    false);
    // A new active clip and a new clip selection both refresh the whole clip list; the two
    // envelope signals below carry just 17 and 3 keys.
    registry->AddActionsToActionMap(&montage, "2SignalActiveClip(TMontage*)", MontageClipActionKeys(), false);
    registry->AddActionsToActionMap(&montage, "2SignalClipSelection()", MontageClipActionKeys(), false);
    registry->AddActionsToActionMap(&montage, "2SignalModifiedActiveClipEnvelope()",
                                    FadeShapeKeys() + EnvelopePointKeys(), false);
    registry->AddActionsToActionMap(&montage, "2SignalSelectedEnvelopePoint()", EnvelopePointKeys(), false);
    registry->AddActionsToActionMap(&montage, "2SignalUpdatedSelectedRange(const TAudioObject*, BUserAction)",
                                    MontageSelectionActionKeys(), false);

    // The sender is a global object, so removing the montage's maps would leave this connection
    // alive. Without the disconnect a second attach would add another connection, and each range
    // change would refresh the actions twice. The lambda holds the registry as a plain pointer;
    // with the action receiver as context, the connection ends when that receiver is destroyed.
    QObject::disconnect(ScrollConnection());
    ScrollConnection() = QObject::connect(&g_montageSignaler, &TMontageSignaler::SignalNewVisibleRange,
                                          registry->GetActionReceiver(),
                                          [registry] { registry->UpdateActions(MontageScrollActionKeys()); });
  }
  // The clip travels as an integer, so a subscriber has to cast it back to a pointer.
  if (montageView)
    montage.SendNotification(kActiveClipChanged, reinterpret_cast<intptr_t>(montage.GetFocusedClip(false)),
                             0.0);
  // The format has no value until QueryTimeFormat fills it, so the signal goes out only after a
  // true result.
  ETimeFormat format;
  TTimeMetrics metrics;
  if (parts.timeFormats && parts.timeFormats->QueryTimeFormat(format, metrics, &montage))
    emit parts.timeFormats->GetNotifier().SignalNewTimeFormat(format, metrics);
  // The activated montage's nudge lamps and track gains reach the devices.
  g_remoteControlManager.UpdateDevices(QByteArrayLiteral("AudioMontage"), RemoteMontageNames());
}

void DetachMontageFromWorkspace(TMontageWorkspaceParts const& parts, TMontage& montage, QObject* view)
{
  if (TActionRegistry* const registry = parts.registry)
  {
    // No cast is needed here: the view serves just as the sender whose maps go, whatever its kind.
    if (view)
      registry->RemoveActionMap(view, nullptr, false);
    registry->RemoveActionMap(&montage, nullptr, false);
    QObject::disconnect(ScrollConnection());
    if (parts.application)
    {
      // The application isn't the montage's own, so its maps are removed by signal instead of all
      // at once.
      registry->RemoveActionMap(parts.application, kMontageClipboardSignal, false);
      registry->RemoveActionMap(parts.application, kAudioClipboardSignal, false);
    }
  }
  // The null checks matter: to QObject::disconnect a null receiver means any receiver, so without
  // them the call would cut every connection from the montage's signals.
  if (parts.workspace)
    QObject::disconnect(&montage, nullptr, parts.workspace, nullptr);
  if (parts.transportBar)
    QObject::disconnect(&montage, nullptr, parts.transportBar, nullptr);
  g_remoteControlManager.UpdateDevices(QByteArrayLiteral("AudioMontage"), RemoteMontageNames());
}
