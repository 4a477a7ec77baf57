// TMasterSection: the one Master Section of the process, the global effect chain that everything
// played passes through. Main thread only. Its playback queue, slots and panel are not here yet: the
// object exists from CreateMasterSection to ReleaseMasterSection and processes nothing.
#pragma once

#include "core/runtime/TThread.h"
#include "source/AudioEngine/TAudioQueue.h"

#include <QObject>

#include <atomic>

class TMasterSection : public QObject
{
  Q_OBJECT

public:
  TMasterSection();
  ~TMasterSection() override;

  // Back to the state after construction.
  void Reset();

  // Creates and launches the "Playback Audio Queue" at priority 5, inserts the dither and the master
  // level element and installs the queue listener; the queue's id, 0 when it could not be built.
  TThreadUniqueId InitAudio(TQueueDescription const& description, int a, int b);
  // Command 3 to the playback queue; nothing without one.
  void KillPlaybackQueue();
  // After the queue ended (and was deleted by the engine).
  void ForgetPlaybackQueue() { m_queue = nullptr; }
  // Valid while the queue is in the engine's map.
  TAudioQueue* GetPlaybackQueue() const { return m_queue; }

  static intptr_t QueueListener(TQueueListener* record, int code, TPlugin* element, int unused, int value,
                                void* ptr);

Q_SIGNALS:
  void SignalDataChange(int what);

private:
  TAudioQueue* m_queue = nullptr;
  TQueueListener m_listener;
};

// The status sink of every audio queue: code 3 (finished) kills a queue other than the playback
// queue without waiting; codes 3 and 2 clear and set the playback-running flag. 0.
int OnAudioQueueStatus(int const* queueId, int code, QString const& text);
// Whether the playback queue runs.
extern std::atomic<bool> g_playbackQueueRunning;

// The one Master Section, or null.
extern TMasterSection* g_masterSection;

// Creates the Master Section when it does not exist (nothing otherwise); creating it runs the plug-in
// scan.
void CreateMasterSection();
// At quit: resets and deletes the Master Section; nothing when it does not exist.
void ReleaseMasterSection();

// The Master Section panel does not exist yet, so the bypass, which lives on its button, is never
// on and cannot be toggled.
// Whether the panel's bypass button is checked; false without panel.
bool IsMasterSectionBypassed();
// With a panel: sets the bypass to the opposite of the panel's button and sends "MasterSectionBypass"
// in the context "Global" to the remote devices. Nothing without panel.
void ToggleMasterSectionBypass();
