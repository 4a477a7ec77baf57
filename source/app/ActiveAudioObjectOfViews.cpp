// The active audio document from the signallers of the audio file and montage views, installed for
// GetActiveAudioObject wherever the views are linked.
#include "source/documents/ActiveAudioObject.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

namespace
{
TAudioObject* ActiveAudioObjectOfViews()
{
  if (TWaveView* view = g_waveSignaler.GetActiveView())
    if (TAudioObject* document = view->GetAudioObject())
      return document;
  if (TMontageView* view = g_montageSignaler.GetActiveView())
    if (TAudioObject* document = view->GetAudioObject())
      return document;
  return nullptr;
}

[[maybe_unused]] bool const s_installed = (SetActiveAudioObjectQuery(&ActiveAudioObjectOfViews), true);
} // namespace
