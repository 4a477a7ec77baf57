// An audio file document whose play range changes while it plays asks for the transport's play
// region: the bar of the window its view lives in answers, with the bar's loop count. Filled once,
// before main.
#include "platform/ambrel/ViewList.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/WavePlayRequests.h"
#include "source/transport/ui/TTransportBar.h"

#include <QWidget>

namespace
{
bool BarPlaybackRegion(TAudioObject const* document, TPlayRegion& region)
{
  if (!document)
    return false;
  for (QObject* const view : GetViewObjectsOf(document))
    if (auto* const widget = qobject_cast<QWidget*>(view))
      if (TTransportBar* const bar = FindTransportBar(widget->window()))
        return bar->GetPlaybackRegion(1, const_cast<TAudioObject*>(document), region);
  return false;
}

bool InstallTransportBarDocumentHooks()
{
  g_documentPlaybackHooks.transportPlaybackRegion = BarPlaybackRegion;
  return true;
}

bool const s_transportBarDocumentHooksInstalled = InstallTransportBarDocumentHooks();
} // namespace
