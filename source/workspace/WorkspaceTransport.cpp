/*
 * Connects the main workspace to the transport bar, the playback engine and the record window.
 * AttachWorkspaceTransport prepares the command thread, the bar and the range actions; later the
 * window's slots look the bar up again through BarOf, as no pointer to it is kept here. The slots
 * share one pattern: IsExecuteContext gets the registry and the command's enabled state, in some
 * cases the checked state too, and the work runs only when it returns true. The global play
 * functions offer the command to the focused view first and then fall back to an audio document.
 */
#include "source/workspace/WorkspaceTransport.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/MessageBoxes.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/TransportPlaySettings.h"
#include "source/transport/ui/PlayActions.h"
#include "source/transport/ui/RecordDialog.h"
#include "source/transport/ui/RecordTakePlacement.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QToolBar>

#include <utility>

namespace
{
// One row ties an action name to its source text and to the slot that answers it. The text is
// stored untranslated and looked up when the action is created, so the table can stay constant
// data.
struct TRangeAction
{
  char const* name;
  char const* text;
  void (TMainWorkspace::*handler)(TActionRegistry const*);
};

TRangeAction const kRangeActions[] = {
    {"ActTranspRangeSel", QT_TRANSLATE_NOOP("TMainWorkspace", "Time Selection"),
     &TMainWorkspace::_ActTranspRangeSel},
    {"ActTranspRangeMarkers", QT_TRANSLATE_NOOP("TMainWorkspace", "Marked Region"),
     &TMainWorkspace::_ActTranspRangeMarkers},
    {"ActTranspRangeClip", QT_TRANSLATE_NOOP("TMainWorkspace", "Clip"), &TMainWorkspace::_ActTranspRangeClip},
};

// The choice of the playback range: checkable actions answered by the window's slots, also offered
// by the play-range button. The window's own transport actions keep their keys; a window without
// them gets plain ones.
void RegisterPlayRangeActions(TMainWorkspace& workspace, TTransportBar& bar)
{
  TActionRegistry& registry = workspace.GetActionRegistry();
  for (TRangeAction const& entry : kRangeActions)
  {
    // Copied into a local so that the lambda holds the member pointer by value. The workspace is
    // captured by reference and therefore has to outlive the registered handler.
    auto const handler = entry.handler;
    auto run = [&workspace, handler](TActionRegistry& r) { (workspace.*handler)(&r); };
    if (QAction* const existing = registry.GetAction(entry.name))
    {
      existing->setCheckable(true);
      registry.SetHandler(entry.name, std::move(run));
      continue;
    }
    // The bar is the Qt parent, so a newly made action is deleted together with the bar.
    auto* action = new QAction(QCoreApplication::translate("TMainWorkspace", entry.text), &bar);
    action->setCheckable(true);
    registry.RegisterHandler(entry.name, action, std::move(run));
  }
}
} // namespace

void AttachWorkspaceTransport(TMainWorkspace& workspace)
{
  CreatePlaybackCommandThread();
  // Finished takes open in windows of this workspace.
  InstallRecordTakePlacement();
  // The edit area carries the bar; a window without one gets it as a tool bar.
  TTransportBar* bar = FindTransportBar(&workspace);
  if (!bar)
  {
    QToolBar* toolBar = workspace.addToolBar(QCoreApplication::translate("TMainWorkspace", "Transport"));
    // QMainWindow saves and restores tool bars by object name, so changing this name would lose
    // the bar's place in stored layouts.
    toolBar->setObjectName("TransportToolBar");
    bar = new TTransportBar(toolBar);
    toolBar->addWidget(bar);
  }
  // The actions are registered before the bar builds its controls and its range menu, so both
  // steps find them in the registry.
  RegisterPlayRangeActions(workspace, *bar);
  bar->BuildUi(&workspace);
  bar->BuildRangeMenu();
}

void WorkspaceGlobalPlay(TMainWorkspace&, int options)
{
  auto const range = EPlayRangeOptions(options);
  if (InvokePlayOnFocusedView(GetLastPlayResult(), range))
    return;
  // The plain play key toggles: a second press stops what the first one started.
  if (options == 0 && IsPlaybackActive())
  {
    StopPlayback();
    return;
  }
  // Reached with non-zero options even while something plays, but with options 0 only when nothing
  // does.
  GlobalStartPlayback(GetActiveOrLastAudioObject(), nullptr, range);
}

void WorkspaceGlobalPlayStart(TMainWorkspace&)
{
  if (InvokePlayOnFocusedView(GetLastPlayResult(), EPlayRangeOptions(0)))
    return;
  GlobalStartPlayback(GetActiveOrLastAudioObject(), nullptr, EPlayRangeOptions(0));
}

void WorkspaceGlobalStop(TMainWorkspace& workspace)
{
  GlobalPlayStop(GetActiveAudioObject());
  // Refreshed after the stop call, so that the action reflects the state which that call left
  // behind.
  RefreshStopAction(&workspace);
}

void WorkspaceRecord(TMainWorkspace& workspace)
{
  if (IsRecordDialogActive())
    RecordDialogStartOrStop();
  else
    WorkspaceOpenRecordWindow(workspace);
}

void WorkspaceOpenRecordWindow(TMainWorkspace& workspace)
{
  // Only a TException becomes a message box; an exception of another type leaves this function.
  try
  {
    OpenRecordDialog();
  }
  catch (TException const& error)
  {
    // GetMessage is read only when HasMessage confirms a text; otherwise the box gets an empty
    // string.
    ExclamMessage(error.HasMessage() ? QString::fromUtf16(error.GetMessage()) : QString(), QString(),
                  &workspace);
  }
}

// ---- the main window's transport commands ----

namespace
{
// Gives null for a window without a bar. The slots hand that on as the enabled state and
// dereference the bar afterwards, so they rely on IsExecuteContext not returning true for a
// disabled command.
TTransportBar* BarOf(TMainWorkspace& workspace)
{
  return FindTransportBar(&workspace);
}
} // namespace

void TMainWorkspace::_ActRecordButton(TActionRegistry const* registry)
{
  if (IsExecuteContext(registry, true))
    WorkspaceRecord(*this);
}

void TMainWorkspace::_ActPlayRange(TActionRegistry const* registry)
{
  TTransportBar* const bar = BarOf(*this);
  if (IsExecuteContext(registry, bar != nullptr))
    bar->_PlayRange();
}

void TMainWorkspace::_ActPlayRange2(TActionRegistry const* registry)
{
  _ActPlayRange(registry);
}

void TMainWorkspace::_ActStop(TActionRegistry const* registry)
{
  if (IsExecuteContext(registry, IsPlaybackActive()))
    GlobalPlayStop(GetActiveOrLastAudioObject());
}

void TMainWorkspace::_ActLoopPlayback(TActionRegistry const* registry)
{
  TTransportBar* const bar = BarOf(*this);
  if (IsExecuteContext(registry, bar != nullptr))
    bar->ToggleLoop();
}

void TMainWorkspace::_ActLoop(TActionRegistry const* registry)
{
  _ActLoopPlayback(registry);
}

void TMainWorkspace::_ActToggleTransportExtension(TActionRegistry const* registry)
{
  if (!IsExecuteContext(registry, true, GetTransportSettings().showTransportExtension))
    return;
  // The new value is the opposite of the stored one: a setting of true gives show = false.
  bool const show = !GetTransportSettings().showTransportExtension;
  // The bar shows or hides both extension areas at once; without one it builds them so.
  if (TTransportBar* const bar = BarOf(*this))
    bar->_ShowTransportExtension(show);
  else
    GetTransportSettings().showTransportExtension = show;
}

void TMainWorkspace::_ActPrevAnchor(TActionRegistry const* registry)
{
  TTransportBar* const bar = BarOf(*this);
  if (IsExecuteContext(registry, bar != nullptr))
    bar->_PrevAnchor();
}

void TMainWorkspace::_ActNextAnchor(TActionRegistry const* registry)
{
  TTransportBar* const bar = BarOf(*this);
  if (IsExecuteContext(registry, bar != nullptr))
    bar->_NextAnchor();
}

// Common body of the three range slots. If the bar's rangeKind is already ERangeClip and the clip
// action runs, chosen is true and SetPlayRangeKind gets ERangeClip with false; from another kind
// it gets true.
void TMainWorkspace::PlayRangeAction(TActionRegistry const* registry, int kind)
{
  TTransportBar* const bar = BarOf(*this);
  // Worked out before IsExecuteContext has ruled out a missing bar, hence the null test of its
  // own.
  bool const chosen = bar && bar->GetCurrentConfig().rangeKind == kind;
  if (!IsExecuteContext(registry, bar != nullptr, chosen))
    return;
  // A chosen range is the bar's own, no longer the automatic one; choosing it again clears it.
  bar->SetPlayRangeKind(kind, !chosen);
  // Cleared whether the range was chosen or given up.
  bar->GetCurrentConfig().aurFlag = false;
}

void TMainWorkspace::_ActTranspRangeClip(TActionRegistry const* registry)
{
  PlayRangeAction(registry, TTransportBar::ERangeClip);
}

void TMainWorkspace::_ActTranspRangeSel(TActionRegistry const* registry)
{
  PlayRangeAction(registry, TTransportBar::ERangeTimeSelection);
}

void TMainWorkspace::_ActTranspRangeMarkers(TActionRegistry const* registry)
{
  PlayRangeAction(registry, TTransportBar::ERangeMarkedRegion);
}

void TMainWorkspace::_ActStartLeadSequence(TActionRegistry const* registry)
{
  TAudioObject* const document = GetActiveAudioObject();
  if (!IsExecuteContext(registry, document != nullptr))
    return;
  // The resume position is dropped before the start. The start and _ActResumeLeadSequence are
  // handed the same m_resumeMap, which is what links a later resume to this playback.
  document->ClearResumePosition();
  PlayTrackedFromCursor(m_resumeMap, document);
}

void TMainWorkspace::_ActResumeLeadSequence(TActionRegistry const* registry)
{
  TAudioObject* const document = GetActiveAudioObject();
  // CanResumeTracked alone decides the enabled state; it also receives the null document when no
  // audio document is active.
  if (IsExecuteContext(registry, CanResumeTracked(m_resumeMap, document)))
    ResumeTracked(m_resumeMap, document);
}
