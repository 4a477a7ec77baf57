/*
 * Owns the audio-file preferences and suspends scrolling on playback through a shared count of
 * holds and one saved value.
 */
#include "source/documents/base/WaveDocumentOptions.h"

// Beside its declaration, so that the preferences' reader links without the document.
TWaveDocumentOptions g_waveDocumentOptions;

namespace
{
int s_holds = 0;
int s_heldValue = 0;
} // namespace

TScrollOnPlayHold::TScrollOnPlayHold()
{
  // Only the first hold saves; a second would store the 0 already set and lose the user's value.
  if (s_holds++ == 0)
  {
    s_heldValue = g_waveDocumentOptions.scrollOnPlay;
    g_waveDocumentOptions.scrollOnPlay = 0;
  }
}

TScrollOnPlayHold::~TScrollOnPlayHold()
{
  if (--s_holds == 0)
    g_waveDocumentOptions.scrollOnPlay = s_heldValue;
}

int UserScrollOnPlay()
{
  return s_holds > 0 ? s_heldValue : g_waveDocumentOptions.scrollOnPlay;
}

void SetUserScrollOnPlay(int value)
{
  if (s_holds > 0)
    s_heldValue = value;
  else
    g_waveDocumentOptions.scrollOnPlay = value;
}
