// TRecorder: the engine side of recording. One long-lived thread "TRecorder" takes the input blocks the
// device posts, meters them into level hints, keeps them in a pause memory while paused and hands them
// to a TFileOutputTask, whose own writer thread puts them on disk. The window's requests (start, stop, pause,
// hold) are posted events; each carries a reference-counted reply, and every wait for one is bounded, so a
// late answer is never written to a dead slot and a late stop's file is never lost. Reports to the window are
// posted events.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TThreadEvent.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/devices/QEventWAVEHDR.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/transport/RecorderRules.h"

#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TAudioMeterManager;
class TFileOutputTask;
class TRecorderThread;
struct TRecorderReply;

// The record device the recorder drives: by default the streaming engine's record side.
class IRecordDevice
{
public:
  virtual ~IRecordDevice();
  // Window thread: sets the device up when needed; false when there is none.
  virtual bool EnsureDevice() = 0;
  // Whether the device was ever set up (a stop before that answers at once).
  virtual bool WasEverSetUp() const = 0;
  // PrepareRecording: the audio connections feed none or not all of the asked channels (the user was
  // sent to them).
  static constexpr int kNoConnections = -3;
  // Recorder thread. 0 on success, with the bytes of one device block over the recorded channels
  // (0 unknown) and the sample format code the blocks come in; -2 the rate was refused;
  // kNoConnections; other non-zero a failure.
  virtual int PrepareRecording(int sampleRate, uint64_t channelMask, int channels, int32_t* blockBytes,
                               uint32_t* sampleFormat) = 0;
  virtual int OpenRecordDevice() = 0;
  virtual void CloseRecordDevice() = 0;
  virtual void ResetRecordDevice() = 0;
  // The header goes on the device's free list; 0 on success.
  virtual int AddRecordBuffer(wavehdr_tag* header) = 0;
  virtual void StartRecordDevice(QObject* target, bool monitorInput, bool mixWithPlayback) = 0;
};
// The record side of the streaming engine (KestroStreaming).
IRecordDevice& StreamingRecordDevice();

// Posted to the notify target. EvSplitRecord: the part that just ended, for the window to place (it
// owns it now; a null part when none was handed over).
class TSplitRecordEvent : public QEvent
{
public:
  TSplitRecordEvent(TFileOutputTask* finished, TFileName const& finishedName, int part);
  // A part nobody took is finished here, so it is never lost.
  ~TSplitRecordEvent() override;
  // The window takes it (sets it to null) to place it.
  TFileOutputTask* finished;
  TFileName finishedName;
  int part;
};
// "TDatIdEvent": a start ID at the position (frames since the start of the recording).
class TDatIdEvent : public QEvent
{
public:
  explicit TDatIdEvent(int64_t position);
  static QEvent::Type EventType();
  int64_t position;
};
// "TRecorderMessage": a text for the user (a failed start, a write failure), shown by the window.
// endsTake: an EvRecordError follows, on which the window ends the take; the text tells why it ended.
class TRecorderMessageEvent : public QEvent
{
public:
  explicit TRecorderMessageEvent(QString const& text, bool endsTake = false);
  static QEvent::Type EventType();
  QString text;
  bool endsTake;
};

struct TRecordLevelHint
{
  float level = 0;
  int32_t durationMs = 0;
};

// How the parts of a split recording are named: base + number (3 digits at least) + extension, the
// next free name from the number on. Empty base: the first file's name without its extension.
struct TRecordSplitNaming
{
  TFileName base;
  int firstNumber = 1;
  QString extension;
};

class TRecorder : public QObject
{
  Q_OBJECT

public:
  // The thread runs once the constructor returns. The device must outlive the recorder.
  explicit TRecorder(IRecordDevice& device = StreamingRecordDevice());
  ~TRecorder() override;
  TRecorder(TRecorder const&) = delete;
  TRecorder& operator=(TRecorder const&) = delete;

  // How long a request waits for its answer.
  static constexpr unsigned long kReplyTimeoutMs = 20000;
  // How long the recorder stays held at most.
  static constexpr unsigned long kHoldTimeoutMs = 10000;

  // Window thread. A start while recording is ignored (the reply and SignalPausing(true) still come).
  // The outcome is the recording-active flag; a failure also posts a TRecorderMessageEvent.
  void StartRecording(bool stopPlayback, int64_t splitLength, TFileName const* fileName,
                      TAudioFileFormatConfig const& format, uint64_t channelMask, bool getStartIds,
                      bool monitorInput, bool mixWithPlayback,
                      TRecordSplitNaming const& naming = TRecordSplitNaming());
  void StartMonitoring(bool stopPlayback, TSamplePattern const& pattern, uint64_t channelMask,
                       bool mixWithPlayback);
  // The file task of the capture (the caller owns it and finishes the file), or null.
  TFileOutputTask* Stop();
  // Pauses (true) or resumes keeping keepMs of the pause memory (negative: all). See the pause result.
  int64_t Pause(bool pause, int32_t keepMs);
  // Parks the recorder thread until ReleaseThread (at most kHoldTimeoutMs); true when it is held.
  bool HoldThread();
  void ReleaseThread();
  // Only while held: installs the task and returns the previous one.
  TFileOutputTask* ExchangeFileOutputTask(TFileOutputTask* task);
  // A new task for the capture's format; logged as a recording file until it is finished and placed.
  TFileOutputTask* CreateFileOutputTask(TFileName const* fileName);
  // A task whose stop answer came after its caller had given up, or null (the caller owns it).
  TFileOutputTask* TakeOrphanedTask();

  bool PopLevelHint(TRecordLevelHint* hint);
  int64_t GetFramesWritten();
  void SetNotifyTarget(QObject* target) { m_notifyTarget.store(target); }
  void SetPauseMemory(int32_t ms) { m_pauseMemoryMs.store(ms); }
  // Where every device block is metered (stream 2); null: none.
  void SetMeterManager(TAudioMeterManager* manager) { m_meterManager.store(manager); }
  // A lower byte limit for the files made from now on (0: the format's own), so that the limit can be
  // met without writing gigabytes.
  void SetFileSizeLimit(int64_t bytes) { m_fileSizeLimit.store(bytes); }

  bool IsPaused() const { return m_paused.load(); }
  bool IsMonitorOnly() const { return m_monitorOnly.load(); }
  int64_t GetFramesSinceStart() const { return m_framesSinceStart.load(); }
  int64_t GetPlaybackPositionAtStart() const { return m_playbackPositionAtStart.load(); }
  int64_t GetFramesTaken() const { return m_framesTaken.load(); }

  // Once a recorded file is finished and placed (or given up): out of the audio-file log, and no longer
  // the file being recorded while it is still that task's.
  static void FinishedWithRecordedFile(TFileOutputTask const* task, TFileName const& name);
  // Closes the task keeping what it wrote, deletes it and calls FinishedWithRecordedFile.
  static bool FinishTask(TFileOutputTask* task);
  // The name the task writes to (a temporary name for a temporary recording).
  static TFileName GetTaskFileName(TFileOutputTask const* task);

signals:
  void SignalRecording(bool recording);
  void SignalPausing(bool pausing);

protected:
  void customEvent(QEvent* event) override;

private:
  struct AudioBlock
  {
    wavehdr_tag header;
    bool atDevice = false;
    std::vector<float> data;
  };
  struct TStartRequest;

  std::shared_ptr<TRecorderReply> Post(QEvent* event, std::shared_ptr<TRecorderReply> const& reply);
  void StartInternal(TStartRequest const& request, TRecorderReply& reply);
  TFileOutputTask* StopInternal();
  int64_t SetPausedInternal(bool pause, int32_t keepMs);
  // The block of a header the device handed back, no longer counted at the device; null when it is
  // not one of ours or came back empty (it is not queued again then).
  AudioBlock* ProcessBuffer(wavehdr_tag const& header);
  void OnBufferFull(wavehdr_tag const& header);
  bool WriteBlock(float const* const* channels, int frames, bool countAsTaken, bool meter, bool* tooLarge);
  bool WriteToFile(float const* const* channels, int frames, bool* tooLarge);
  void PrepareNextPart();
  void DeleteBlocks();
  void FailStart(QString const& text);
  void PostToTarget(QEvent* event);
  void ReportWriteFailure();
  void ReportTooLarge();
  QString FileFailureText();
  void PostRecordError(QString const& text);
  void KeepOrphan(TFileOutputTask* task);
  void StopWithoutWindow();

  IRecordDevice& m_device;
  TRecorderThread* m_thread = nullptr;
  TThreadEvent m_loopEntered;
  mutable QMutex m_mutex;                 // the file task pointer during writes and the level-hint ring
  QMutex m_requestMutex;                  // one window request at a time
  std::shared_ptr<TRecorderReply> m_hold; // the hold the window holds, until ReleaseThread
  std::atomic<QObject*> m_notifyTarget{nullptr};
  std::atomic<int32_t> m_pauseMemoryMs{2000};
  std::atomic<TAudioMeterManager*> m_meterManager{nullptr};
  std::atomic<TFileOutputTask*> m_orphan{nullptr};
  std::atomic<int64_t> m_fileSizeLimit{0};

  // Recorder thread (atomics where the window reads them).
  std::atomic<int64_t> m_playbackPositionAtStart{0};
  std::atomic<int64_t> m_framesTaken{0};
  std::atomic<int64_t> m_framesSinceStart{0};
  int64_t m_framesInCurrentFile = 0;
  std::atomic<bool> m_monitorOnly{false};
  std::atomic<bool> m_paused{false};
  std::atomic<bool> m_failed{false};
  bool m_stopping = false;
  bool m_tooLargeReported = false;
  bool m_playbackActiveAtStart = false;
  int64_t m_pauseResult = 0;
  TFileOutputTask* m_fileTask = nullptr;
  TFileOutputTask* m_nextTask = nullptr;
  TFileName m_currentName;
  TFileName m_nextName;
  int m_partNumber = 0;
  int m_nextNumber = 0;
  TRecordSplitNaming m_naming;
  int64_t m_splitLength = 0;
  TSamplePattern m_streamPattern;
  TSamplePattern m_filePattern;
  TAudioFileFormatConfig m_format;
  uint32_t m_deviceSampleFormat = 0x40111;
  int32_t m_deviceBlockBytes = 0;
  bool m_startIds = false;
  TStartIdDetector m_detector;
  std::vector<std::unique_ptr<AudioBlock>> m_blocks;
  // Level hints.
  std::vector<TRecordLevelHint> m_hints;
  int m_unreadHints = 0;
  int m_hintWrite = 0;
  std::vector<double> m_smoothing;
  double m_smoothA = 0;
  // Pause memory ring, channel-major.
  std::vector<std::vector<float>> m_ring;
  int64_t m_ringCapacity = 0;
  int64_t m_ringFill = 0;
  int64_t m_ringWrite = 0;
  // Conversion buffer.
  std::vector<std::vector<float>> m_converted;
  std::vector<float const*> m_rows;
};
