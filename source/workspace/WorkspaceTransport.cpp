#include "source/workspace/WorkspaceTransport.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/MessageBoxes.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/PlayActions.h"
#include "source/transport/ui/RecordDialog.h"
#include "source/transport/ui/RecordTakePlacement.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QToolBar>

namespace
{
struct TRangeAction
{
  char const* name;
  char const* text;
  int kind;
  char const* slot;
};

TRangeAction const kRangeActions[] = {
    {"ActTranspRangeSel", QT_TRANSLATE_NOOP("TMainWorkspace", "Time Selection"),
     TTransportBar::ERangeTimeSelection, SLOT(_ClickedTimeRangeClicked(bool))},
    {"ActTranspRangeMarkers", QT_TRANSLATE_NOOP("TMainWorkspace", "Marked Region"),
     TTransportBar::ERangeMarkedRegion, SLOT(_ClickedMarkedRegion(bool))},
    {"ActTranspRangeClip", QT_TRANSLATE_NOOP("TMainWorkspace", "Clip"), TTransportBar::ERangeClip,
     SLOT(_ClickedClipRange(bool))},
};

// The choice of the playback range: checkable actions that follow the bar's current configuration,
// also offered by the play-range button.
void RegisterPlayRangeActions(TMainWorkspace& workspace, TTransportBar& bar)
{
  for (TRangeAction const& entry : kRangeActions)
  {
    auto* action = new QAction(QCoreApplication::translate("TMainWorkspace", entry.text), &bar);
    action->setCheckable(true);
    QObject::connect(action, SIGNAL(triggered(bool)), &bar, entry.slot);
    int const kind = entry.kind;
    workspace.GetActionRegistry().Register(entry.name, action,
                                           [&bar, kind](QAction& a)
                                           { a.setChecked(bar.GetCurrentConfig().rangeKind == kind); });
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
    toolBar->setObjectName("TransportToolBar");
    bar = new TTransportBar(toolBar);
    toolBar->addWidget(bar);
  }
  RegisterPlayRangeActions(workspace, *bar);
  bar->BuildUi(&workspace);
  bar->BuildRangeMenu();
}

void WorkspaceGlobalPlay(TMainWorkspace&, int options)
{
  auto const range = EPlayRangeOptions(options);
  if (InvokePlayOnFocusedView(GetLastPlayResult(), range))
    return;
  GlobalStartPlayback(GetActiveAudioObject(), nullptr, range);
}

void WorkspaceGlobalStop(TMainWorkspace& workspace)
{
  GlobalPlayStop(GetActiveAudioObject());
  RefreshStopAction(&workspace);
}

void WorkspaceRecord(TMainWorkspace& workspace)
{
  if (IsRecordDialogActive())
  {
    RecordDialogStartOrStop();
    return;
  }
  try
  {
    OpenRecordDialog();
  }
  catch (TException const& error)
  {
    ExclamMessage(error.HasMessage() ? QString::fromUtf16(error.GetMessage()) : QString(), QString(),
                  &workspace);
  }
}
