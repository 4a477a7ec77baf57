/*
 * Passes a closing file on to the engine, or does nothing without one.
 */
#include "source/transport/PlaybackFileClosing.h"

#include "source/transport/TPlaybackEngine.h"

void NotifyFileClosing(TFile const* file)
{
  if (TPlaybackEngine* engine = g_playbackEngine)
    engine->NotifyCollector(file);
}
