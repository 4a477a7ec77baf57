// The process-wide control of the one playback: start, stop and move it from any thread, ask where it
// is without blocking, and the "Playback Commands" thread that carries the main thread's requests to
// the engine. On the main thread every call hands a command to that thread and waits at most 7000 ms;
// on any other thread it works on the engine directly.
#pragma once

#include "core/runtime/TCommandThread.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/documents/base/FrameTypes.h"
#include "source/transport/TPlaybackOutputStream.h"

#include <QString>

#include <atomic>

class QWidget;
class TAudioObject;
class TPlaybackEngine;

// Message and command ids of the "Playback Commands" thread.
constexpr int kPlaybackCommandMessage = 273;
enum EPlaybackCommand : int
{
  EPlaybackCommandStart = 1032,
  EPlaybackCommandStop = 1033,
  EPlaybackCommandMove = 1034,
  EPlaybackCommandStopNoWait = 1035,
  EPlaybackCommandSetRegion = 1036,
  EPlaybackCommandNothing = 1037,
  EPlaybackCommandFinalStop = 1038
};

// "Playback Commands": runs the command table on the one engine. Each command's argument is a
// reference-counted copy (TPlaybackCommandArgument) shared by the sender and the thread, freed by
// whichever lets go last, so a command delivered after its sender gave up still works on live data.
class TMainCommandThread : public TCommandThread
{
public:
  TMainCommandThread();
  ~TMainCommandThread() override;
  int OnCommand(int message, long id, long argument) override;
  // Sends a command with a shared argument (may be null); true when it ran within timeoutMs.
  bool Send(int id, class TPlaybackCommandArgument* argument, unsigned int timeoutMs);
};

// Throws TException when a render task uses a device input or the audio device is not usable.
bool StartPlayback(TPlaybackRequest const& request);
// False on the main thread when the command thread does not run or did not answer in time.
bool StopPlayback();
// Stop, then wait for both finish events at most 3000 ms; then forces the output, then the input.
void StopPlaybackAndWait();
bool MovePlaybackTo(frame_t frame);
void GlobalStartPlayback(TAudioObject* document, QWidget* view, EPlayRangeOptions options);
void GlobalPlayStop(TAudioObject* document);
// Replays the current document with a new region; canStart decides (for context) whether it starts
// again or only stops.
bool RestartPlayback(TPlayRegion const& region, bool (*canStart)(void*) = nullptr, void* context = nullptr);
// True while the output stream is open. Never blocks.
bool IsPlaybackActive();
// Polls IsPlaybackActive every stepMs until it is true or timeoutMs passed; the last answer.
bool WaitUntilPlaying(int timeoutMs, int stepMs);
// For a document in an audio document view: the transport's loop switch and its loop count (0 =
// endless); false for other documents.
bool GetTransportLoop(TAudioObject const* document, int* loopCount = nullptr);
// For a document in an audio document view: "mbl" when the last region came from the transport's
// range, else "mcb"; false for other documents.
bool ShouldReturnToStartAfterStop(TAudioObject const* document);
void NotifyProblemMaybeDoReset(TPlaybackEngine* engine);
// The position the device plays, -1 when nothing plays; never blocks. rangeEnd (when given) receives
// the end of the collector's current range (-1 past the last).
frame_t GetPlaybackPosition(frame_t* rangeEnd = nullptr);

// Keys that identify what a view plays, joined by "-". A play request's: the document's file name and
// identity, the range (first, last) or the position, and the play options; a position's key is that of
// the range (position, -1), which no played range has.
QString MakePlayRangeKey(TAudioObject const* document, TFrameRange const& range, int mode);
QString MakePlayPositionKey(TAudioObject const* document, frame_t position, int mode);
QString GetPlaybackKey(TAudioObject const* document, int64_t first, int64_t second);
QString GetPlaybackKey(QString const& fileName, int64_t number);

// Start-up and quit of the two threads: the workspace's hook creates the command thread; the first
// EnsureAudioDevice starts both; the application's de-initialisation ends them.
void CreatePlaybackCommandThread();
void EndPlaybackCommandThread();

// The application's side of what playback reports: showing a warning (posted to the main thread,
// never awaited), the stored warning after a failed move, and the audio-connection warning slot.
// Null: not shown.
using TPlaybackWarningHandler = void (*)(QString const& text);
void SetPlaybackWarningHandler(TPlaybackWarningHandler handler);
// Main thread: the handler shows the text.
void ShowPlaybackWarning(QString const& text);
// Any thread: posts the text to the main thread.
void PostPlaybackWarning(QString const& text);
// "The playback engine did not respond in time."
QString GetPlaybackNoResponseText();
// Whether a render task uses an audio-device input; null: never.
extern bool (*g_existPlaybackAntagonistTask)();
// Called once, asynchronously, when a start found the audio connections invalid; null: nothing.
extern void (*g_postAudioConnectionConfigWarning)();

// Old name of GetDeviceStreamingErrorText.
inline QString GetPlaybackErrorText(int code)
{
  return GetDeviceStreamingErrorText(code, 0);
}
