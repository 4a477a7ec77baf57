#include "source/documents/MontageClipboard.h"

int g_montageClipboardTrackIndex = -1;

void ClearMontageClipboard()
{
  // Nothing is ever copied into the clipboard yet, so there are no objects to delete.
  g_montageClipboardTrackIndex = -1;
}
