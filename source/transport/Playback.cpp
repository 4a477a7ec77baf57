#include "source/transport/Playback.h"

void StopPlayback()
{
  // Nothing can be playing: no playback command has ever run.
}

bool IsPlaybackActive()
{
  return false;
}

void EndPlaybackCommandThread()
{
  // The command thread is never started yet.
}
