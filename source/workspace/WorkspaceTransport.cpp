#include "source/workspace/WorkspaceTransport.h"

#include "source/montage/ActiveAudioObject.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/PlayActions.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/workspace/TMainWorkspace.h"

#include <QToolBar>

void AttachWorkspaceTransport(TMainWorkspace& workspace)
{
  CreatePlaybackCommandThread();
  if (!FindTransportBar(&workspace))
  {
    QToolBar* toolBar = workspace.addToolBar(QCoreApplication::translate("TMainWorkspace", "Transport"));
    toolBar->setObjectName("TransportToolBar");
    auto* bar = new TTransportBar(toolBar);
    toolBar->addWidget(bar);
    bar->BuildUi(&workspace);
  }
  if (g_playbackEngine)
    QObject::connect(
        g_playbackEngine, &TPlaybackEngine::SignalPlaybackStop, &workspace,
        [&workspace](int number, frame_t lastPosition)
        { OnTrackedPlaybackStop(workspace.GetResumeMap(), number, lastPosition); },
        Qt::QueuedConnection);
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
