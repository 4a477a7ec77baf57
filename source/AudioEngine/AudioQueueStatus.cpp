#include "source/AudioEngine/AudioQueueStatus.h"

#include "source/AudioEngine/TAudioEngine.h"

std::atomic<bool> g_playbackQueueRunning{false};

int OnAudioQueueStatus(int const* queueId, int code, QString const&)
{
  if (!queueId)
    return 0;
  bool const isPlayback = g_audioEngine && *queueId != 0 && *queueId == g_audioEngine->GetPlaybackQueueId();
  if (code == 3)
  {
    if (isPlayback)
      g_playbackQueueRunning.store(false);
    else if (g_audioEngine)
      g_audioEngine->SendQueueCommand(*queueId, 2, nullptr, 0, true);
  }
  else if (code == 2 && isPlayback)
  {
    g_playbackQueueRunning.store(true);
  }
  else if (code == 4 && isPlayback)
  {
    // Killed while it ran (the Master Section's release): its loop has ended, so it runs no more,
    // and the quit must not wait for it.
    g_playbackQueueRunning.store(false);
  }
  return 0;
}
