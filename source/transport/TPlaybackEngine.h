// TPlaybackEngine: the one process-wide playback engine: the document being played, its playing and
// stopping states, and the object mutex that also guards the deletion of audio file objects. Created
// when the setting "Playback" is loaded at start and deleted when it is saved at quit. Playback
// itself is not here yet: nothing is ever played. The mutex may be taken from any thread.
#pragma once

#include "core/runtime/TCriticalSection.h"
#include "source/documents/FrameTypes.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>

class TAudioObject;

class TPlaybackEngine : public QObject
{
  Q_OBJECT

public:
  TPlaybackEngine();
  // Clears g_playbackEngine when it points here.
  ~TPlaybackEngine() override;

  TCriticalSection& GetMutex() { return m_mutex; }

  bool IsPlaying() const { return m_isPlaying; }
  bool IsStopping() const { return m_isStopping; }
  // Whether the engine plays that document.
  bool IsPlaying(TAudioObject const* document) const;
  TAudioObject* GetPlayingDocument() const;

  // Set under the mutex before a stop, so that the stop is followed by a new start.
  void SetRestartFlag(bool restart);
  bool GetRestartFlag() const { return m_restart; }

  // Set by the playback commands when they have installed a source (document, playing true) and when
  // playback has ended (null, false); the playback path stores the position it has reached. No playback
  // command sets them yet.
  void SetPlayingState(TAudioObject* document, bool playing);
  // Ends the playing state; emits SignalPlayStopChange(false) when something was playing. The restart
  // flag is cleared afterwards, so that who follows the signal still sees it.
  void StopPlayingState();
  // The position and its second value are published together (a sequence lock): a reader never sees
  // the position of one publish with the second value of another. -1 while no position is known.
  // The playback path's publish: never waits; false when another thread's publish was under way at
  // that moment, then this one is dropped (the next block publishes again).
  bool TrySetPlaybackPosition(frame_t position, frame_t secondValue);
  // Any other thread: retries until the publish lands.
  void SetPlaybackPosition(frame_t position, frame_t secondValue);
  // Any thread; takes no lock; retries only while a publish is under way.
  frame_t GetPlaybackPosition(frame_t* secondValue) const;

  // The object that loading the settings created, or null outside CreateGlobalObjects ..
  // DeleteGlobalObjects.
  static TPlaybackEngine* GetLoadedObject();
  // Sets g_playbackEngine and offers the engine's mutex as the playback lock of the audio file objects.
  static void SetProcessEngine(TPlaybackEngine* engine);

signals:
  // Emitted after g_playbackProblemTimeStamp was set.
  void SignalProblemMaybeDoReset();
  void SignalPlayStopChange(bool playing);

private:
  TCriticalSection m_mutex;
  QPointer<TAudioObject> m_playingDocument;
  std::atomic<bool> m_isPlaying{false};
  bool m_isStopping = false;
  bool m_restart = false;
  // Odd while a publish is under way; the two values are only valid between two equal even reads.
  std::atomic<uint64_t> m_positionSequence{0};
  std::atomic<frame_t> m_position{-1};
  std::atomic<frame_t> m_secondValue{-1};
};

// The process-wide playback engine, set by the application (SetProcessEngine) from GetLoadedObject once
// the settings are loaded; null before and once the engine is deleted.
extern TPlaybackEngine* g_playbackEngine;

// When the playback path last reported a problem (GetMacMilliseconds), 0 when none is pending.
extern std::atomic<uint64_t> g_playbackProblemTimeStamp;
