/*
 * Turns a letter followed by a number into a step to a file tab, marker, selection edge, plug-in
 * tab, track or ribbon tab. SetupWorkspaceNumericShortcuts pairs functions with the families of
 * one table, which gives the key and the count of numbers, and hands each pair to
 * SetupNumericShortcuts. The functions look up the active view or document when they are called,
 * so nothing has to be installed again when files open or close. The functors made by the main
 * window hold its pointer and must not be called after it is gone.
 */
#include "source/workspace/WorkspaceShortcuts.h"

#include "platform/ambrel/NumericShortcuts.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/transport/Playback.h"
#include "source/vst/ui/TPluginTabs.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"

#include <QtGlobal>

#include <cstring>

// The names link this table to the function list in SetupWorkspaceNumericShortcuts: a name changed
// on one side only loses its shortcuts without an error.
TNumShortcutFamily const g_numShortcutFamilies[9] = {
    {"ActNumShortcutFileTab", 50, Qt::Key_F},      {"ActNumShortcutFileGroup", 20, Qt::Key_G},
    {"ActNumShortcutMarker", 99, Qt::Key_M},       {"ActNumShortcutRegionStart", 99, Qt::Key_R},
    {"ActNumShortcutSelectionEdge", 2, Qt::Key_S}, {"ActNumShortcutPluginInChainWindow", 15, Qt::Key_E},
    {"ActNumShortcutSelectTrack", 25, Qt::Key_T},  {"ActNumShortcutControlWindow", 4, Qt::Key_W},
    {"ActNumShortcutRibbonTab", 10, Qt::Key_D},
};

TNumShortcutFamily const* FindNumShortcutFamily(char const* name)
{
  // strcmp must not be given a null pointer.
  if (!name)
    return nullptr;
  for (TNumShortcutFamily const& family : g_numShortcutFamilies)
    if (std::strcmp(family.actionName, name) == 0)
      return &family;
  return nullptr;
}

std::function<void(int)> TMainWorkspace::GetActivateFileTabFunctor()
{
  return [this](int index)
  {
    TEditArea* const area = GetEditArea();
    TFileTabGroup* const group = area ? area->ActiveTabGroup() : nullptr;
    // A group without tabs has nothing to show.
    if (!group || group->TabCount() == 0)
      return;
    // A number beyond the last tab selects the last one: with 3 tabs, index 9 becomes 2. The test
    // for an empty group has to come first, as the upper bound would then be -1, below the lower
    // one.
    group->setCurrentIndex(qBound(0, index, group->TabCount() - 1));
  };
}

void JumpToMarker(int index, bool regionStartsOnly)
{
  TAudioObject* const document = GetActiveAudioObject();
  TMarkerSequence* const markers = document ? document->GetMarkers() : nullptr;
  if (!markers)
    return;
  TMarker const* const marker =
      regionStartsOnly ? markers->FindNthVisibleStart(index) : markers->FindNthVisible(index);
  if (!marker)
    return;
  frame_t const position = marker->GetPosition();
  // During playback only the play position is moved; the cursor is not set and no view is scrolled
  // here.
  if (document->IsBeingPlayed())
  {
    MovePlaybackTo(position);
    return;
  }
  document->SetCursor(position, BUserIntent);
  // The focused montage shows it in its track area, else an audio file's main pane.
  if (TMontageView* const montageView = g_montageSignaler.GetActiveView())
  {
    if (TTrackArea* const area = montageView->GetTrackArea())
      area->EnsureVisible(position, false);
    // An active montage view ends the search even if it has no track area, so no audio file's pane
    // is scrolled in its place.
    return;
  }
  if (TWaveView* const view = g_waveSignaler.GetActiveView())
    if (TWaveControl* const pane = view->GetMainControl())
      pane->ScrollToFrame(position, false);
}

void MoveCursorToSelectionEdge(TMainWorkspace& window, int index)
{
  if (!GetActiveAudioObject())
    return;
  // Index 0 is the start of the selection, any other index its end.
  window.GetActionRegistry().TriggerAction(index == 0 ? "ActMoveCursorToStartSel" : "ActMoveCursorToEndSel");
}

std::function<void(int)> TMainWorkspace::GetActivateRibbonTabFunctor()
{
  return [this](int index)
  {
    if (index == 0)
    {
      if (TVarneloBackstageView* const backstage = GetBackstageView())
        backstage->_Toggle();
      return;
    }
    TRibbonControl* const ribbon = GetRibbon();
    if (!ribbon)
      return;
    // Indexes 1 to 7 show sections 0 to 6, because 0 is taken by the backstage view. The family
    // has 10 numbers, so 8 and 9 are left over, and they show section 0.
    ribbon->ShowNamedSection(index >= 1 && index <= 7 ? index - 1 : 0, true);
  };
}

void ActivatePluginTab(int index)
{
  SelectPluginTabByNumber(index);
}

void SelectMontageTrack(int index)
{
  TMontageView* const view = g_montageSignaler.GetActiveView();
  auto* const montage = view ? qobject_cast<TMontage*>(view->GetAudioObject()) : nullptr;
  if (!montage)
    return;
  montage->SetFocusedTrack(index, true);
  // The montage clamps the number; the track it focused is the one to show.
  if (TTrackArea* const area = view->GetTrackArea())
    area->EnsureTrackVisible(montage->GetFocusedTrack());
}

void SetupWorkspaceNumericShortcuts(TMainWorkspace& window)
{
  TMainWorkspace* const target = &window;
  struct TFunction
  {
    char const* family;
    std::function<void(int)> function;
  };
  // The file-group and control-window families are only named (for the shortcut editor).
  TFunction const functions[] = {
      {"ActNumShortcutFileTab", window.GetActivateFileTabFunctor()},
      {"ActNumShortcutMarker", [](int i) { JumpToMarker(i, false); }},
      {"ActNumShortcutRegionStart", [](int i) { JumpToMarker(i, true); }},
      {"ActNumShortcutSelectionEdge", [target](int i) { MoveCursorToSelectionEdge(*target, i); }},
      {"ActNumShortcutPluginInChainWindow", [](int i) { ActivatePluginTab(i); }},
      {"ActNumShortcutSelectTrack", [](int i) { SelectMontageTrack(i); }},
      {"ActNumShortcutRibbonTab", window.GetActivateRibbonTabFunctor()},
  };
  for (TFunction const& entry : functions)
    if (TNumShortcutFamily const* const family = FindNumShortcutFamily(entry.family))
      SetupNumericShortcuts(&window, family->count, family->key, entry.function);
}
