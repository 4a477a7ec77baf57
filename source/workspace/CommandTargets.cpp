#include "source/workspace/CommandTargets.h"

#include "platform/ambrel/TActionRegistry.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/podcast/views/TPodcastSignaler.h"
#include "source/podcast/views/TPodcastView.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QAction>
#include <QVariant>

TView* ActiveViewOfContextFamily(int family)
{
  switch (family)
  {
  case 0x10100:
    return g_waveSignaler.GetActiveView();
  case 0x10200:
    return g_montageSignaler.GetActiveView();
  case 0x10300:
    // The commands that audio files and montages share go to the audio file while one is active.
    if (TWaveView* const wave = g_waveSignaler.GetActiveView())
      return wave;
    return g_montageSignaler.GetActiveView();
  case 0x10400:
    return g_podcastSignaler.GetActiveView();
  default:
    return nullptr;
  }
}

QObject* AudioFileTarget(TWaveView& view, QAction const* action, QVariant const& data)
{
  if (action && action->property(TActionRegistry::kWantsViewProperty).toBool())
    return &view;
  if (data.toInt() != 0 && view.GetOverviewControl())
    return view.GetOverviewControl();
  return view.GetMainControl();
}
