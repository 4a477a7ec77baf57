/*
 * Clearing calls the installed hook, if there is one, and only then resets the track index.
 */
#include "source/documents/MontageClipboard.h"

int g_montageClipboardTrackIndex = -1;

namespace
{
void (*s_clearHook)() = nullptr;
} // namespace

void ClearMontageClipboard()
{
  if (s_clearHook)
    s_clearHook();
  g_montageClipboardTrackIndex = -1;
}

void SetMontageClipboardClearHook(void (*hook)())
{
  s_clearHook = hook;
}
