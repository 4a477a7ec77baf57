// The pane's launchers of the processing tools: the gain, normalizer and silence dialogs, found again
// below the main workspace and acting on the active audio file, and the Resample command on the pane's
// own document. Always enabled; each acts only in the registry's execute context.
#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/ui/TGainDialog.h"
#include "source/waveeditor/ui/TNormalizerDialog.h"
#include "source/waveeditor/ui/TSampleRateDialog.h"
#include "source/waveeditor/ui/TSilenceDialog.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/workspace/TMainWorkspace.h"

// The tool dialogs live once below the main workspace; without one (a window of its own) below the
// pane's window.
QWidget* TWaveControl::ToolDialogParent()
{
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    return workspace;
  return window();
}

void TWaveControl::_ActSilence(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, true))
    OpenSilenceDialog(ToolDialogParent());
}

void TWaveControl::_ActGain(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, true))
    OpenGainDialog(ToolDialogParent());
}

void TWaveControl::_ActNormalizer(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, true))
    OpenNormalizerDialog(ToolDialogParent());
}

void TWaveControl::_ActConvertSampleRate(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  try
  {
    ResampleAudioFile(this, m_document);
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}
