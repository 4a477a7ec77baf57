#include "source/waveeditor/views/WaveEditorFunctions.h"

#include "platform/ambrel/TView.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"

int GetMidSideMode(TWave const*)
{
  return 0;
}

int GetActiveMidSideMode()
{
  return 0;
}

TWaveControl* GetMainWaveControl(TWave const* document)
{
  if (!document)
    return nullptr;
  QList<TView*> const views = GetViewsOf(document);
  auto* const view = views.isEmpty() ? nullptr : qobject_cast<TWaveView*>(views.first());
  return view ? view->GetMainControl() : nullptr;
}

frame_t GetWaveTimeOrigin(TWave const* document)
{
  TWaveControl const* const pane = GetMainWaveControl(document);
  return pane ? pane->GetScene()->GetRulerFormat().originOffset : 0;
}
