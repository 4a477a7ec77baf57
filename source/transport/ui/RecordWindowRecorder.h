// What the record window asks of the recorder thread, of the placement of a finished take and of the
// disk. The recorder is reached through this interface so the window stays apart from the thread.
// Every call returns within the recorder's own bounded wait. Main thread only.
#pragma once

#include "core/files/TFileName.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/transport/TRecorder.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class TAudioMeterManager;
class TFileOutputTask;
class TWaveMarkerSequence;

// A start of a recording session (monitorOnly: meters and monitoring only, nothing is written).
struct TRecordStartRequest
{
  bool stopPlaybackFirst = false;
  int64_t splitLength = 0; // frames per file; 0: no split by size
  bool monitorOnly = false;
  TFileName fileName; // empty: a temporary file
  TAudioFileFormatConfig format;
  TSamplePattern pattern;
  uint64_t channelMask = 3;
  bool startIds = false;
  bool monitorInput = false;
  bool mix = false;
  TRecordSplitNaming naming; // how the parts after the first are named
};

class TRecordWindowRecorder : public QObject
{
  Q_OBJECT

public:
  ~TRecordWindowRecorder() override = default;

  // A session runs (monitoring or recording); it only monitors; the recording is paused.
  virtual bool IsSessionActive() const = 0;
  virtual bool IsMonitorOnly() const = 0;
  virtual bool IsPaused() const = 0;
  // Frames written while not paused since the start, and into the current file (after a split).
  virtual int64_t GetFramesSinceStart() const = 0;
  virtual int64_t GetFramesWritten() const = 0;
  // The playback position when the recording started (-1 none).
  virtual int64_t GetPlaybackPositionAtStart() const = 0;

  // Start errors come back as the session not running, or as an EvRecordError posted to the target.
  virtual void Start(TRecordStartRequest const& request) = 0;
  // Ends the session; the output task of a recording (null for monitoring).
  virtual std::unique_ptr<TFileOutputTask> Stop() = 0;
  // Pauses or resumes; the signed frame adjustment of a resume.
  virtual int64_t Pause(bool pause, int keepMs) = 0;
  virtual void SetPauseMemory(int ms) = 0;
  // The oldest unread level hint; false when none is left.
  virtual bool PopLevelHint(TRecordLevelHint*) { return false; }
  // While a recording runs: the recorder writes on into a new task for the name from its next block,
  // and the task of the part so far comes back for the caller to finish (null: none). A TException
  // when the switch cannot be made: the new task is given up and the recording goes on as it was.
  virtual std::unique_ptr<TFileOutputTask> SplitNow(TFileName const& name);
  // Where the recorder posts EvRecordError, EvSplitRecord, EvRecordLevelHint and the start-ID events.
  virtual void SetNotifyTarget(QObject* target) = 0;
  // Where the recorder meters every device block (null: nowhere); the recorder keeps it alive.
  virtual void SetMeterManager(std::shared_ptr<TAudioMeterManager> const&) {}

signals:
  void SignalRecording(bool on);
  void SignalPausing(bool on);
};

// The factory of the window's recorder (tests install their own); without one the window runs the
// recorder thread (TRecorder). Null restores that.
void SetRecordWindowRecorderFactory(std::function<std::unique_ptr<TRecordWindowRecorder>()> factory);
std::unique_ptr<TRecordWindowRecorder> CreateRecordWindowRecorder();
// The recorder thread on a record device of the caller's (it must outlive the recorder).
std::unique_ptr<TRecordWindowRecorder> CreateThreadRecorder(IRecordDevice& device);

// What a finished take carries to its placement.
struct TRecordFinishing
{
  int64_t framesSinceStart = 0;
  int64_t insertPosition = 0; // -1: at the end (split parts after the first)
  bool splitMode = false;
  bool namedFile = false;
  int splitCount = 0;
  bool doNotOpen = false;
  int destination = 0; // 0 new window, 1 active audio file, 2 selected montage track
  // The document the destination named when recording started; null when none or gone.
  QPointer<TAudioObject> target;
  int64_t destinationCursor = -1;
  bool moveCursor = false;
  int64_t cursorOffset = 0;
  bool addMarkers = false;
  std::unique_ptr<TWaveMarkerSequence> markers;
};

// Closes a kept take successfully and places it (new window, insertion); true on success. Without an
// installed placer the file is closed successfully and stays where it was written.
using TRecordTakePlacer = std::function<bool(TFileOutputTask& task, TRecordFinishing& finishing)>;
void SetRecordTakePlacer(TRecordTakePlacer placer);
bool PlaceRecordedTake(TFileOutputTask& task, TRecordFinishing& finishing);
// The end of a take: without a task only the markers go; with discard, or when no frame was recorded,
// the task is closed as failed (its files removed); otherwise it is placed as above. The result of the
// close.
bool CloseRecordingTask(TFileOutputTask* task, bool discard, TRecordFinishing& finishing);

// Free bytes of the folder's drive; ok false when the query failed. Replaceable for tests.
using TRecordDiskSpaceProbe = std::function<long long(QString const& folder, bool* ok)>;
void SetRecordDiskSpaceProbe(TRecordDiskSpaceProbe probe);
long long RecordDiskSpace(QString const& folder, bool* ok);
