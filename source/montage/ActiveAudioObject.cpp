/*
 * Looks first for the audio object of the active wave editor view, then for that of the active
 * montage view, and returns null when neither has one.
 */
#include "source/montage/ActiveAudioObject.h"

#include "source/montage/TMontageSignaler.h"
#include "source/montage/TMontageView.h"
#include "source/waveeditor/TWaveSignaler.h"
#include "source/waveeditor/TWaveView.h"

TAudioObject* GetActiveAudioObject()
{
  if (TWaveView* view = g_waveSignaler.GetActiveView())
    if (TAudioObject* document = view->GetAudioObject())
      return document;
  if (TMontageView* view = g_montageSignaler.GetActiveView())
    if (TAudioObject* document = view->GetAudioObject())
      return document;
  return nullptr;
}
