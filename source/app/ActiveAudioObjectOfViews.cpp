// The active and the last active audio document from the signallers of the audio file and montage
// views, installed for GetActiveAudioObject and GetActiveOrLastAudioObject wherever the views are
// linked.
#include "source/documents/ActiveAudioObject.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

namespace
{
// The audio file view's document, else the montage view's.
TAudioObject* DocumentOf(TWaveView* waveView, TMontageView* montageView)
{
  if (waveView)
    if (TAudioObject* document = waveView->GetAudioObject())
      return document;
  if (montageView)
    if (TAudioObject* document = montageView->GetAudioObject())
      return document;
  return nullptr;
}

TAudioObject* ActiveAudioObjectOfViews()
{
  return DocumentOf(g_waveSignaler.GetActiveView(), g_montageSignaler.GetActiveView());
}

TAudioObject* LastAudioObjectOfViews()
{
  return DocumentOf(g_waveSignaler.GetLastView(), g_montageSignaler.GetLastView());
}

[[maybe_unused]] bool const s_installed = (SetActiveAudioObjectQuery(&ActiveAudioObjectOfViews),
                                           SetLastAudioObjectQuery(&LastAudioObjectOfViews), true);
} // namespace
