#include "source/transport/Playback.h"

#include "source/transport/TPlaybackEngine.h"

#include <QCoreApplication>

std::atomic<bool> g_stopAllStreaming{false};
std::atomic<bool> g_restartPlayback{false};

void StopPlayback()
{
  // No command thread yet: the engine's playing state is ended here.
  if (g_playbackEngine)
    g_playbackEngine->StopPlayingState();
}

bool IsPlaybackActive()
{
  return g_playbackEngine && g_playbackEngine->IsPlaying();
}

void EndPlaybackCommandThread()
{
  // The command thread is never started yet.
}

frame_t GetPlaybackPosition(frame_t* secondValue)
{
  if (secondValue)
    *secondValue = -1;
  if (!g_playbackEngine || !g_playbackEngine->IsPlaying())
    return -1;
  return g_playbackEngine->GetPlaybackPosition(secondValue);
}

bool GetTransportLoop(TAudioObject const*)
{
  return false;
}

QString GetPlaybackErrorText(int code)
{
  if (code == 2)
    return QCoreApplication::translate("Playback", "The audio connections are not valid.");
  return QCoreApplication::translate("Playback", "Playback failed (error %1).").arg(code);
}
