// The main window's own command handlers: scroll modes, magnets, the File backstage pages, web pages,
// the insert-marker menu and the montage commands' refresh. Each reports its state to the asking
// registry and acts only when executed.
#include "platform/ambrel/TControllableParameter.h"
#include "source/workspace/TMainWorkspace.h"

#include "core/runtime/TEventPublisher.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/AsyncSlotCalls.h"
#include "platform/ambrel/OptionalMessages.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/ToggledOptionHint.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/MagnetOptions.h"
#include "source/meters/ui/TMeterFrame.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/TEditArea.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLocale>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// The first address is completed by WebPageUrl with a query; the second is opened as it stands.
char const kWebPageAddress[] = "https://www.varnelo.org/goto/";
char const kLegalNoticesAddress[] = "https://www.varnelo.org/legal/";

// A view that has no document yet counts as no view, so callers need not test the two cases apart.
bool HasWaveViewWithDocument()
{
  TWaveView* const view = g_waveSignaler.GetActiveView();
  return view && view->GetDocument();
}

bool HasMontageViewWithDocument()
{
  TMontageView* const view = g_montageSignaler.GetActiveView();
  return view && view->GetDocument();
}

// The scroll mode the commands show: the audio files' while an audio file view is active, else the
// montages'.
int& ScrollModeInQuestion()
{
  // The result is a reference: ScrollModeAction assigns through it, so a change lands in the
  // options of the kind chosen here, and the other kind keeps its own mode.
  return HasWaveViewWithDocument() ? g_waveDocumentOptions.scrollOnPlay : MontagePreferences().scrollOnPlay;
}
} // namespace

// The gate of the handlers below. A handler runs both when a registry asks for its state and when
// the command is executed; this passes on the enabled and checked state and returns true only for
// execution. A null registry stands for the window's own. Nothing may be changed before this call
// has returned true, or a mere state query would change it.
bool TMainWorkspace::IsExecuteContext(TActionRegistry const* registry, bool enabled, bool checked)
{
  TActionRegistry const& asking = registry ? *registry : m_actionRegistry;
  return asking.IsExecuteContext(enabled, checked, nullptr, nullptr);
}

// Shared by the three scroll commands; each is checked while the current mode equals its own
// number. With mode 1 current, pressing the command for 1 gives 0, pressing the one for 3 gives 3,
// and pressing the one for 0 gives 0.
void TMainWorkspace::ScrollModeAction(TActionRegistry const* registry, int mode)
{
  int& current = ScrollModeInQuestion();
  if (!IsExecuteContext(registry, true, current == mode))
    return;
  // The message concerns entering mode 3 for a montage only. Switching the mode off does not show
  // it, nor does an active audio file, whose own option is then the one in question. The test
  // needs the old value, so it has to precede the assignment.
  if (mode == 3 && current != 3 && HasMontageViewWithDocument() && !HasWaveViewWithDocument())
    InfoMessageWithOption(
        QCoreApplication::translate(
            "AudioMontage",
            "Unlike audio editing windows, this option requires a great amount of computer power.\nKeep this "
            "option only if you have a very powerful computer, like a dual-processor system.\nIf you "
            "experience playback problems under this mode, try switching to the mode that moves the cursor."),
        QStringLiteral("MontageScrollMode"), this);
  // The immobile view stays; the other two switch off again when pressed twice.
  current = mode != 0 && current == mode ? 0 : mode;
  // One press can move the check mark from one command to another, for example from 1 to 3, so all
  // three are refreshed and not just the one pressed.
  m_actionRegistry.UpdateActions({"ActImmobileView", "ActViewFollowsCursor", "ActScrollAudioAlways"});
}

void TMainWorkspace::_ActImmobileView(TActionRegistry const* registry)
{
  ScrollModeAction(registry, 0);
}

void TMainWorkspace::_ActViewFollowsCursor(TActionRegistry const* registry)
{
  ScrollModeAction(registry, 1);
}

// The commands cover modes 0, 1 and 3. Should the option hold another value, none of the three is
// shown as checked.
void TMainWorkspace::_ActScrollAudioAlways(TActionRegistry const* registry)
{
  ScrollModeAction(registry, 3);
}

// Flips one magnet in the shared mask. The name must be the command that belongs to the bits,
// because it selects the action the hint is shown for.
void TMainWorkspace::MagnetAction(TActionRegistry const* registry, char const* name, int bits)
{
  if (!IsExecuteContext(registry, true, (g_magnetOptions.magnetMask & bits) != 0))
    return;
  // Exclusive or changes only the given bits: a mask of 5 with bits 4 becomes 1, and a second
  // press brings back 5.
  g_magnetOptions.magnetMask ^= bits;
  m_actionRegistry.UpdateActions({"ActMagnetizeStart", "ActMagnetizeEnd", "ActMagnetizeTime",
                                  "ActMagnetizeMarkers", "ActMagnetizeSelectionEdges", "ActMagnetizeCursor"});
  // The mask is read again after the flip, so the hint tells the new state and not the one
  // reported above.
  ShowHintAboutToggledOptionWithShortcut(m_actionRegistry.GetAction(name),
                                         (g_magnetOptions.magnetMask & bits) != 0);
}

void TMainWorkspace::_ActMagnetizeStart(TActionRegistry const* registry)
{
  MagnetAction(registry, "ActMagnetizeStart", EWaveMagnetStart);
}

void TMainWorkspace::_ActMagnetizeEnd(TActionRegistry const* registry)
{
  MagnetAction(registry, "ActMagnetizeEnd", EWaveMagnetEnd);
}

void TMainWorkspace::_ActMagnetizeTime(TActionRegistry const* registry)
{
  MagnetAction(registry, "ActMagnetizeTime", EWaveMagnetTimeRuler);
}

void TMainWorkspace::_ActMagnetizeMarkers(TActionRegistry const* registry)
{
  MagnetAction(registry, "ActMagnetizeMarkers", EWaveMagnetMarkers);
}

void TMainWorkspace::_ActMagnetizeSelectionEdges(TActionRegistry const* registry)
{
  MagnetAction(registry, "ActMagnetizeSelectionEdges", EWaveMagnetSelectionEdges);
}

void TMainWorkspace::_ActMagnetizeCursor(TActionRegistry const* registry)
{
  MagnetAction(registry, "ActMagnetizeCursor", EWaveMagnetCursor);
}

void TMainWorkspace::_ActSnapToZeroCrossing(TActionRegistry const* registry)
{
  // A reference, so the flip below writes the option itself.
  bool& on = g_waveDocumentOptions.snapToZeroCrossing;
  if (!IsExecuteContext(registry, true, on))
    return;
  on = !on;
  // UpdateAction refreshes the check mark and also returns the action, which the hint needs; the
  // option must already be flipped by then.
  ShowHintAboutToggledOptionWithShortcut(m_actionRegistry.UpdateAction("ActSnapToZeroCrossing"), on);
}

// This switch is a field apart from magnetMask, so toggling it leaves the six magnet bits as they
// were.
void TMainWorkspace::_ActSnapToUserMagnets(TActionRegistry const* registry)
{
  bool& on = g_magnetOptions.useWaveUserMagnets;
  if (!IsExecuteContext(registry, true, on))
    return;
  on = !on;
  ShowHintAboutToggledOptionWithShortcut(m_actionRegistry.UpdateAction("ActSnapToUserMagnets"), on);
}

// Shared by the commands that lead to a fixed backstage page. The enabled state is reported on
// queries too, so a command that depends on an open view is shown as unavailable before anyone
// presses it. The numbers are those ShowBackstagePage takes: on both page 0 (new) and page 1
// (open), sub-page 1 is for audio files and 2 for montages.
void TMainWorkspace::BackstageAction(TActionRegistry const* registry, int page, int subPage, bool enabled)
{
  if (IsExecuteContext(registry, enabled))
    ShowBackstagePage(page, subPage);
}

void TMainWorkspace::_ActNew(TActionRegistry const* registry)
{
  BackstageAction(registry, 0, 0);
}

void TMainWorkspace::_ActNewWave(TActionRegistry const* registry)
{
  BackstageAction(registry, 0, 1);
}

void TMainWorkspace::_ActNewMontage(TActionRegistry const* registry)
{
  BackstageAction(registry, 0, 2);
}

void TMainWorkspace::_ActOpenWave(TActionRegistry const* registry)
{
  BackstageAction(registry, 1, 1);
}

void TMainWorkspace::_ActOpenMontage(TActionRegistry const* registry)
{
  BackstageAction(registry, 1, 2);
}

void TMainWorkspace::_ActOpenPodcast(TActionRegistry const* registry)
{
  BackstageAction(registry, 1, 9);
}

// Opens page 1 at the sub-page that fits best. The sending action is looked up only after the
// execution test, since a state query has no command to take the kind from.
void TMainWorkspace::_ActOpen(TActionRegistry const* registry)
{
  if (!IsExecuteContext(registry, true))
    return;
  // The kind the sending command names (its data), else the kind of the active document.
  QAction const* const action = m_actionRegistry.CurrentlyExecutedAction();
  TVarneloBackstageView const* const view = GetBackstageView();
  // Zero means that no sub-page was found. An action without data gives 0 from toInt, and that 0
  // is looked up like any other kind.
  int subPage = view && action ? view->GetSubPageOfDocType(action->data().toInt()) : 0;
  // The second choice runs only if the first found nothing. Without a backstage view both lookups
  // are skipped and page 1 is requested with sub-page 0.
  if (subPage == 0 && view)
    subPage = view->GetSubPageOfDocType(GetActiveDocType());
  ShowBackstagePage(1, subPage);
}

void TMainWorkspace::_ActImportBk(TActionRegistry const* registry)
{
  BackstageAction(registry, 2, 0);
}

// Saving needs something to save, so the command is enabled only while a view is active;
// _ActExportBk follows the same rule.
void TMainWorkspace::_ActSaveAsBk(TActionRegistry const* registry)
{
  BackstageAction(registry, 3, 0, GetActiveView() != nullptr);
}

void TMainWorkspace::_ActExportBk(TActionRegistry const* registry)
{
  BackstageAction(registry, 5, 0, GetActiveView() != nullptr);
}

void TMainWorkspace::_ActEditPreferences(TActionRegistry const* registry)
{
  BackstageAction(registry, 8, 11);
}

// Leads to the same page and sub-page as _ActEditPreferences; if that page moves, both calls have
// to change.
void TMainWorkspace::_ActEditGlobalPreferences(TActionRegistry const* registry)
{
  BackstageAction(registry, 8, 11);
}

void TMainWorkspace::_ActEditShortcuts(TActionRegistry const* registry)
{
  BackstageAction(registry, 8, 13);
}

void TMainWorkspace::_ActAudioStreamingSettings(TActionRegistry const* registry)
{
  BackstageAction(registry, 8, 12);
}

void TMainWorkspace::_ActAudioPluginSettings(TActionRegistry const* registry)
{
  BackstageAction(registry, 8, 14);
}

void TMainWorkspace::_ActRemoteControlDevices(TActionRegistry const* registry)
{
  BackstageAction(registry, 8, 15);
}

void TMainWorkspace::_ActFolderPref(TActionRegistry const* registry)
{
  BackstageAction(registry, 8, 16);
}

void TMainWorkspace::_ActEditWavePreferences(TActionRegistry const* registry)
{
  BackstageAction(registry, 8, 19);
}

void TMainWorkspace::_ActMontagePrefs(TActionRegistry const* registry)
{
  BackstageAction(registry, 8, 20);
}

// Reported as enabled only while the window has an edit area, as is _ActSwitchToControlWindow.
void TMainWorkspace::_ActToggleBackstageView(TActionRegistry const* registry)
{
  if (IsExecuteContext(registry, m_editArea != nullptr))
    GetBackstageView()->_Toggle();
}

void TMainWorkspace::_ActSwitchToControlWindow(TActionRegistry const* registry)
{
  if (IsExecuteContext(registry, m_editArea != nullptr))
    GetBackstageView()->_Show();
}

// Closes the Master Section if it is shown and reveals it otherwise. The command is enabled only
// once the panel has been registered with the window manager.
void TMainWorkspace::_ActShowHideMasterSection(TActionRegistry const* registry)
{
  TWindowManager& manager = GetWindowManager();
  int status = 0;
  manager.GetTabPanelVisibilityStatus("MasterSectionWindow", &status, nullptr);
  // A window covered by another tab counts as shown, so the command then closes it and does not
  // bring it to the front.
  bool const shown =
      status == TWindowManager::EVisibilityFront || status == TWindowManager::EVisibilityCovered;
  // The check mark tells whether the window is shown; its show and hide keep it so between updates.
  if (!IsExecuteContext(registry, manager.RegisteredTabPanel("MasterSectionWindow") != nullptr, shown))
    return;
  if (shown)
    manager.ClosePanel("MasterSectionWindow");
  else
    manager.RevealToolPanel("MasterSectionWindow", false);
}

// Builds the address of a numbered web page. Number 59 under a French locale gives the query
// id=59&plc=HM&lang=FR. Only the language of the locale matters, so Swiss German gives DE just as
// German does.
QUrl TMainWorkspace::WebPageUrl(int id, QLocale const& locale)
{
  // Stays in force for languages without a case below.
  char const* language = "EN";
  switch (locale.language())
  {
  case QLocale::French:
    language = "FR";
    break;
  case QLocale::German:
    language = "DE";
    break;
  case QLocale::Italian:
    language = "IT";
    break;
  // JP is the country code; the ISO code of the language would be JA. The codes therefore cannot
  // simply be derived from the locale's name.
  case QLocale::Japanese:
    language = "JP";
    break;
  case QLocale::Spanish:
    language = "ES";
    break;
  default:
    break;
  }
  // Only the number and the language reach the address: nothing else of the program goes out.
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("id"), QString::number(id));
  query.addQueryItem(QStringLiteral("plc"), QStringLiteral("HM"));
  query.addQueryItem(QStringLiteral("lang"), QString::fromLatin1(language));
  QUrl url(QString::fromLatin1(kWebPageAddress));
  url.setQuery(query);
  return url;
}

// Shared by the web commands, which are enabled at all times. QLocale() is the application's
// default locale, read at the moment of the click, so a changed default takes effect with the next
// page opened.
void TMainWorkspace::WebAction(TActionRegistry const* registry, int id)
{
  if (IsExecuteContext(registry, true))
    QDesktopServices::openUrl(WebPageUrl(id, QLocale()));
}

void TMainWorkspace::_ActFacebook(TActionRegistry const* registry)
{
  WebAction(registry, 59);
}

void TMainWorkspace::_ActTwitter(TActionRegistry const* registry)
{
  WebAction(registry, 60);
}

void TMainWorkspace::_ActYouTube(TActionRegistry const* registry)
{
  WebAction(registry, 61);
}

void TMainWorkspace::_ActSoundcloud(TActionRegistry const* registry)
{
  WebAction(registry, 62);
}

void TMainWorkspace::_ActInstagram(TActionRegistry const* registry)
{
  WebAction(registry, 1137);
}

void TMainWorkspace::_ActGoogle(TActionRegistry const* registry)
{
  WebAction(registry, 1138);
}

void TMainWorkspace::_ActUrlVarneloProductPage(TActionRegistry const* registry)
{
  WebAction(registry, 1221);
}

void TMainWorkspace::_ActVstPlugInZone(TActionRegistry const* registry)
{
  WebAction(registry, 1222);
}

void TMainWorkspace::_ActForum(TActionRegistry const* registry)
{
  WebAction(registry, 1226);
}

void TMainWorkspace::_ActUrlSupport(TActionRegistry const* registry)
{
  WebAction(registry, 1227);
}

void TMainWorkspace::_ActUrlUpdate(TActionRegistry const* registry)
{
  WebAction(registry, 1228);
}

void TMainWorkspace::_ActUrlTolvarineHome(TActionRegistry const* registry)
{
  WebAction(registry, 1230);
}

// Does not go through WebPageUrl: the notices have one address, with neither a page number nor a
// language.
void TMainWorkspace::_ActCopyrights(TActionRegistry const* registry)
{
  if (IsExecuteContext(registry, true))
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kLegalNoticesAddress)));
}

// The menu has no parent, so the caller owns it and must delete it. The actions stay the
// registry's: adding an action to a menu does not transfer ownership, and deleting the menu leaves
// them alive.
TMenu* TMainWorkspace::CreateInsertMarkerMenu()
{
  auto* const menu = new TMenu(QString(), nullptr);
  // A command the registry lacks leaves a gap.
  auto const add = [&](char const* name)
  {
    // UpdateAction and not GetAction, so that each entry shows its present state when the menu
    // opens.
    if (QAction* const action = m_actionRegistry.UpdateAction(name))
      menu->addAction(action);
  };
  add("ActInsertGenericMarker");
  menu->addSeparator();
  add("ActInsertRegionStartMarker");
  add("ActInsertRegionEndMarker");
  return menu;
}

void TMainWorkspace::PopupInsertMarkerMenu(QPoint const& point)
{
  // exec returns only when the menu has closed, so it can be deleted at the end of this scope.
  std::unique_ptr<TMenu> const menu(CreateInsertMarkerMenu());
  menu->exec(point);
}

namespace
{
// One row of the refresh table: when a notification carries one of the codes, the named actions
// are refreshed and, if the flag is set, the track gains are sent to the remote controls first.
struct TMontageRefresh
{
  // A code may stand in one row only, because the search stops at the first row that contains it.
  // If a code concerns further commands, they belong in its existing row.
  QList<int> codes;
  QByteArrayList actions;
  bool trackGainFeedback;
};

// Which montage commands each montage notification concerns.
QList<TMontageRefresh> const& MontageRefreshTable()
{
  // Built on the first notification that needs it and kept from then on. Code 88 has no commands
  // and only sends the gains, while 56 does both. Codes 45 and 46 need separate rows because 45
  // also concerns ActLockClip.
  static QList<TMontageRefresh> const table = {
      {{3},
       {"ActUndo", "ActUndo2", "ActRedo", "ActRedo2", "ActMonUndoAll", "ActMonUndoAllSinceSaving",
        "ActMonRedoAll", "ActMonClearHistory", "ActRevertToSavedDoc"},
       false},
      {{11, 12}, {"ActMuteTrack", "ActSoloTrack"}, false},
      {{25, 26},
       {"ActCutInMontage", "ActCopyInMontage", "ActPasteInMontage", "ActDeleteInMontage", "ActGroupClips"},
       false},
      {{33, 34},
       {"ActCutInMontage", "ActCopyInMontage", "ActPasteInMontage", "ActDeleteInMontage", "ActGroupClips",
        "ActSplitAtCursor", "ActSplitSelectedAtCursor"},
       false},
      {{44}, {"ActDeselectMarkers"}, false},
      {{45}, {"ActLockClip", "ActTimeLockClip"}, false},
      {{46}, {"ActTimeLockClip"}, false},
      {{52}, {"ActMuteClip"}, false},
      {{54, 67}, {"ActMonFxRemove", "ActMonFxCopy", "ActMonFxCopyAll"}, false},
      {{56}, {"ActMoveTrackUp", "ActMoveTrackDown"}, true},
      {{66}, {"ActMonFxAdd", "ActMonFxBypassAll", "ActMonFxPaste", "ActMonFxPasteReplace"}, false},
      {{88}, {}, true},
      {{99},
       {"ActUpdateMontageRendering", "ActExchangeFile", "ActRenameFile", "ActSelectClipsUsingFile",
        "ActOpenMontageFileLocation", "ActOpenMontageFileInVarnelo"},
       false},
      {{100},
       {"ActDeleteSnapshot", "ActUpdateSnapshot", "ActSnapshotCursor", "ActSnapshotSelection",
        "ActSnapshotRange", "ActSnapshotSelectedClips", "ActApplyWholeSnapshot"},
       false},
      {{101}, {"ActRemoveGroup"}, false},
      {{102}, {"ActMonFxPaste", "ActMonFxPasteReplace"}, false},
      {{104}, {"ActEnvAfterFx"}, false},
      {{106}, {"ActShowLessTracks", "ActShowMoreTracks", "ActTrackZoom"}, false},
  };
  return table;
}
} // namespace

void TMainWorkspace::OnNotification(int event, long, double, void*, TEventPublisher* publisher, int)
{
  // The codes have their meaning only together with this publisher; the same number from another
  // one must not refresh montage commands.
  if (!publisher || publisher->GetName() != "AudioMontage")
    return;
  // The registry lives on the main thread: a notification from elsewhere is taken there.
  if (QThread::currentThread() != thread())
  {
    // Only the event number is captured, by value, so the queued call does not depend on the
    // publisher or the data pointer still existing. Having the window as context makes Qt run the
    // call on the window's thread and drop it if the window is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, event] { RefreshMontageActions(event); }, Qt::QueuedConnection);
    return;
  }
  RefreshMontageActions(event);
}

// Must run on the window's thread. Code 67, for example, is found in the row {54, 67} and
// refreshes the three effect commands there; a code that is in no row does nothing.
void TMainWorkspace::RefreshMontageActions(int event)
{
  for (TMontageRefresh const& entry : MontageRefreshTable())
  {
    if (!entry.codes.contains(event))
      continue;
    if (entry.trackGainFeedback)
    {
      // Sent for index 0 and index 1 alike, before the actions are refreshed.
      g_remoteControlManager.SendParameterValue("AudioMontage", "TrackGain", 0);
      g_remoteControlManager.SendParameterValue("AudioMontage", "TrackGain", 1);
    }
    for (QByteArray const& name : entry.actions)
      m_actionRegistry.UpdateAction(name);
    return;
  }
}

namespace
{
// A device's amount as steps: beyond this many in one change the view cannot follow anyway.
constexpr double kMostRemoteSteps = 100.0;
} // namespace

// Carries out a relative change from a controller. A name ending in 2 addresses the overview of
// the active audio file view: ScrollTime2 becomes ScrollTime on the overview pane. Without the 2,
// an active montage view takes the command, and the main pane of the audio file view gets it only
// if there is none.
void TMainWorkspace::OnParameterStep(TControllableParameter* parameter, int changeKind, double amount)
{
  if (!parameter)
    return;
  QByteArray const name = parameter->GetName();
  // Change kinds outside 0 to 2 are dropped here, so the views receive only those three. The
  // finite test has to come before the clamp, which does not catch a NaN: its comparisons are all
  // false and the value would pass through.
  if (changeKind < 0 || changeKind > 2 || !std::isfinite(amount))
    return;
  // 250 becomes 100 and -250 becomes -100, while fractions such as 0.5 pass unchanged.
  double const steps = std::clamp(amount, -kMostRemoteSteps, kMostRemoteSteps);
  bool const overview = name.endsWith('2');
  QByteArray const command = overview ? name.left(name.size() - 1) : name;
  // Left null for overview commands, so these reach the audio file view even while a montage view
  // is active.
  TMontageView* const montage = overview ? nullptr : g_montageSignaler.GetActiveView();
  if (montage)
  {
    if (command == "ZoomTimeLine")
      montage->ZoomTimeBy(changeKind, steps);
    else if (command == "ScrollTime")
      montage->ScrollTimeBy(changeKind, steps);
    else if (command == "ZoomLevel")
      montage->ZoomLevelBy(changeKind, steps);
    else if (command == "ScrollTracks")
      montage->ScrollTracksBy(changeKind, steps);
    // An active montage view ends the matter even if it has no such command: ScrollVert is then
    // ignored and does not reach the audio file pane.
    return;
  }
  TWaveView* const view = g_waveSignaler.GetActiveView();
  // Without an active audio file view, or without the pane asked for, the change is dropped.
  TWaveControl* const pane = !view ? nullptr : overview ? view->GetOverviewControl() : view->GetMainControl();
  if (!pane)
    return;
  if (command == "ZoomTimeLine")
    pane->ZoomBySteps(changeKind, steps);
  else if (command == "ScrollTime")
    pane->ScrollBySteps(changeKind, steps);
  else if (command == "ScrollVert")
    pane->ScrollVerticallyBySteps(changeKind, steps);
  else if (command == "ZoomLevel")
    pane->ZoomVerticallyBySteps(changeKind, steps);
}

// Handles parameters that act as buttons: the value is not used, and each call moves the selection
// by one track. A null parameter gives an empty name, which matches neither command.
void TMainWorkspace::OnParameterValue(TControllableParameter* parameter, double)
{
  QByteArray const name = parameter ? parameter->GetName() : QByteArray();
  TMontageView* const montage = g_montageSignaler.GetActiveView();
  if (!montage)
    return;
  if (name == "SelectPrevTrack")
    montage->SelectTrackByDelta(-1);
  else if (name == "SelectNextTrack")
    montage->SelectTrackByDelta(1);
}

// The parameter is not examined; each query gets the same -1.0.
double TMainWorkspace::GetParameterValue(TControllableParameter*)
{
  return -1.0;
}

// The slot is named by a string that the compiler does not check, so renaming _ActGlobalPlayStart
// means changing the text here too. The same holds for the two playback commands that follow.
void TMainWorkspace::_ActStartPlayback(TActionRegistry const* registry)
{
  if (IsExecuteContext(registry, true))
    CallSlotAsync(this, "_ActGlobalPlayStart", 0);
}

void TMainWorkspace::_ActTogglePlayback(TActionRegistry const* registry)
{
  if (IsExecuteContext(registry, true))
    CallSlotAsyncArg(this, "_ActGlobalPlay", 0, 0);
}

void TMainWorkspace::_ActStopPlayback(TActionRegistry const* registry)
{
  if (IsExecuteContext(registry, true))
    CallSlotAsync(this, "_ActGlobalPlayStop", 0);
}

// The group numbers run from 0 to 6 in the order of the seven handlers below and have to agree
// with the ribbon's own numbering. While there is no ribbon, the commands are reported as
// disabled.
void TMainWorkspace::RibbonGroupAction(TActionRegistry const* registry, int group)
{
  TRibbonControl* const ribbon = GetRibbon();
  if (IsExecuteContext(registry, ribbon != nullptr))
    ribbon->ShowNamedSection(group, true);
}

void TMainWorkspace::_ActActivateRibbonView(TActionRegistry const* registry)
{
  RibbonGroupAction(registry, 0);
}

void TMainWorkspace::_ActActivateRibbonEdit(TActionRegistry const* registry)
{
  RibbonGroupAction(registry, 1);
}

void TMainWorkspace::_ActActivateRibbonInsert(TActionRegistry const* registry)
{
  RibbonGroupAction(registry, 2);
}

void TMainWorkspace::_ActActivateRibbonProcess(TActionRegistry const* registry)
{
  RibbonGroupAction(registry, 3);
}

void TMainWorkspace::_ActActivateRibbonFade(TActionRegistry const* registry)
{
  RibbonGroupAction(registry, 4);
}

void TMainWorkspace::_ActActivateRibbonEnvelope(TActionRegistry const* registry)
{
  RibbonGroupAction(registry, 5);
}

void TMainWorkspace::_ActActivateRibbonRender(TActionRegistry const* registry)
{
  RibbonGroupAction(registry, 6);
}

// Shared by the commands that create a file group; the layout comes in as a pointer to a TEditArea
// method. A further layout needs only a handler that passes another method taking no arguments and
// returning nothing.
void TMainWorkspace::NewFileGroupAction(TActionRegistry const* registry, void (TEditArea::*create)())
{
  if (IsExecuteContext(registry, m_editArea != nullptr))
    (m_editArea->*create)();
}

void TMainWorkspace::_ActNewFileGroupAsActiveFileGroup(TActionRegistry const* registry)
{
  NewFileGroupAction(registry, &TEditArea::_NewAsActiveFileGroup);
}

void TMainWorkspace::_ActNewFileGroupSingleTabGroup(TActionRegistry const* registry)
{
  NewFileGroupAction(registry, &TEditArea::_NewSingleTabGroup);
}

void TMainWorkspace::_ActNewFileGroupTwoTabGroupsHorz(TActionRegistry const* registry)
{
  NewFileGroupAction(registry, &TEditArea::_NewTwoTabGroupsHorz);
}

void TMainWorkspace::_ActNewFileGroupTwoTabGroupsVert(TActionRegistry const* registry)
{
  NewFileGroupAction(registry, &TEditArea::_NewTwoTabGroupsVert);
}

void TMainWorkspace::_ActNewFileGroupThreeTabGroupsHorz(TActionRegistry const* registry)
{
  NewFileGroupAction(registry, &TEditArea::_NewThreeTabGroupsHorz);
}

void TMainWorkspace::_ActNewFileGroupThreeTabGroupsVert(TActionRegistry const* registry)
{
  NewFileGroupAction(registry, &TEditArea::_NewThreeTabGroupsVert);
}

void TMainWorkspace::_ActNewFileGroupThreeTabGroupsExt(TActionRegistry const* registry)
{
  NewFileGroupAction(registry, &TEditArea::_NewThreeTabGroupsExt);
}

void TMainWorkspace::_ActToggleFloatingMeters(TActionRegistry const* registry)
{
  // The call with true supplies the enabled state and so runs on each state query as well; the
  // call with false is made only on execution. Exchanging the two arguments would make a query
  // act.
  if (IsExecuteContext(registry, ToggleFloatingMeters(true)))
    ToggleFloatingMeters(false);
}
