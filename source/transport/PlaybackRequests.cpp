/*
 * Turns the transport's roll times into frames and forwards the documents' notices to the engine
 * or the main-thread message queue.
 */
#include "source/transport/PlaybackRequests.h"

#include "source/documents/TAudioObject.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/TransportPlaySettings.h"

#include <QGuiApplication>

namespace
{
frame_t MillisecondsToFrames(int ms, int sampleRate, double* seconds)
{
  double const time = ms * 0.001;
  if (seconds)
    *seconds = time;
  // The cast drops the fraction: 10 ms at 22050 Hz is 220.5 and gives 220 frames.
  return frame_t(double(sampleRate) * time);
}
} // namespace

frame_t GetPreRollFrames(int sampleRate, double* seconds)
{
  // The keyboard can only be queried with a GUI application; under a plain QCoreApplication no key
  // counts as held and the average pre-roll applies.
  Qt::KeyboardModifiers const keys = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                         ? QGuiApplication::queryKeyboardModifiers()
                                         : Qt::NoModifier;
  TTransportSettings const& settings = GetTransportSettings();
  // Shift is tested first, so it wins when Alt is held too.
  int const ms = (keys & Qt::ShiftModifier) ? settings.longPreRoll
                 : (keys & Qt::AltModifier) ? settings.shortPreRoll
                                            : settings.averagePreRoll;
  return MillisecondsToFrames(ms, sampleRate, seconds);
}

frame_t GetPostRollFrames(int sampleRate, double* seconds)
{
  return MillisecondsToFrames(GetTransportSettings().averagePostRoll, sampleRate, seconds);
}

bool IsCursorReturnToStart(TAudioObject const* document)
{
  return ShouldReturnToStartAfterStop(document);
}

void OnDocumentEdited(TPlaybackEngine* engine, TAudioObject* document, int editFlags, int selectionChanged,
                      int replan)
{
  if (engine)
    engine->OnDocumentEdited(document, editFlags, selectionChanged != 0, replan != 0);
}

void FlushPlayback(TAudioObject* document)
{
  // A pointer to a document that is already closed is dropped here, before a message is made for
  // it.
  if (!document || !IsExistingAudioObject(document))
    return;
  g_mainThreadVitalMessageManager.PostOrExecute(new TMessFlushPlayback(document), 0);
}
