#include "source/transport/PlaybackRequests.h"

#include "source/documents/TAudioObject.h"
#include "source/transport/Playback.h"
#include "source/transport/TAbstractMedia.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/TransportPlaySettings.h"

#include <QGuiApplication>

namespace
{
frame_t MillisecondsToFrames(int ms, int sampleRate, double* seconds)
{
  if (seconds)
    *seconds = ms * 0.001;
  return frame_t(double(ms) * sampleRate * 0.001);
}
} // namespace

frame_t GetPreRollFrames(int sampleRate, double* seconds)
{
  Qt::KeyboardModifiers const keys = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                         ? QGuiApplication::queryKeyboardModifiers()
                                         : Qt::NoModifier;
  int const ms = (keys & Qt::ShiftModifier) ? 10000 : (keys & Qt::AltModifier) ? 1000 : 3000;
  return MillisecondsToFrames(ms, sampleRate, seconds);
}

frame_t GetPostRollFrames(int sampleRate, double* seconds)
{
  return MillisecondsToFrames(3000, sampleRate, seconds);
}

bool MovePlaybackTo(frame_t)
{
  return false;
}

bool IsCursorReturnToStart(TAudioObject const* document)
{
  TTransportPlaySettings const* settings = GetTransportPlaySettings();
  if (!document || !settings)
    return false;
  return settings->returnToStartNormal;
}

void OnDocumentEdited(TPlaybackEngine* engine, TAudioObject* document, int, int, int)
{
  // Without running playback there is nothing to re-synchronise.
  (void)engine;
  (void)document;
}

void FlushPlayback(TAudioObject* document)
{
  // Runs at once on the main thread; a document that is gone meanwhile is left alone.
  if (!document || !IsExistingAudioObject(document))
    return;
  if (TAbstractMedia* media = document->GetMedia())
    media->GetMediaPublisher().SendNotification(0);
}
