#include "source/documents/AudioClipboard.h"

#include "source/documents/TWave.h"

TWave* g_audioClipboard = nullptr;

void FreeAudioClipboard()
{
  TWave* clipboard = g_audioClipboard;
  g_audioClipboard = nullptr;
  if (clipboard)
    clipboard->DeleteSelf();
}
