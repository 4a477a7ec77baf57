// TPlaybackEngine: the one object of the process that plays audio. It holds what is played (a
// document's sample collector, a file reader or a CD reader), the position map that turns the
// device's played frames into a document position, and the output stream. A request arrives through
// Start (command thread or a worker); the own loop thread "Playback Loop (No Audio Queue)" (or the
// Master Section's playback queue) prepares, reads, writes and finishes. Lock order: the engine mutex
// (recursive), then the position map's mutex, then a collector's mutex; the source mutex is taken
// alone; blocks are written outside the engine mutex. GetPlaybackPosition, IsPlaybackActive and
// IsPlayingDocument never block. Created when the setting "Playback" is loaded.
#pragma once

#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TEventPublisher.h"
#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"
#include "source/AudioEngine/TSampleCollector.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/TPlayRegion.h"
#include "source/transport/TPlaybackOutputStream.h"

#include <QPointer>

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class TAudioObject;
class TFile;
class TFileOutputTask;
class TTimer;

// What a file preview (kind 6) or a CD preview (kind 4) reads: frames into two channel buffers, 0 at
// the end, negative on error. Read on the loop thread under the engine's source mutex.
class TPlaybackSourceReader
{
public:
  virtual ~TPlaybackSourceReader() = default;
  virtual int Read(float* const* channels, int frames) = 0;
  // The format of what Read delivers.
  virtual TSamplePattern GetSamplePattern() const = 0;
  // The reader lets go of a file that closes; nothing by default.
  virtual void OnFileClosing(TFile const* file) { (void)file; }
};

class TPlaybackEngine : public TThread, public TEventPublisher
{
  Q_OBJECT

public:
  static constexpr int kBlockFrames = 2048;
  static constexpr int kPositionMapEntries = 50;

  TPlaybackEngine();
  // Ends the loop thread (waiting for it) and releases everything.
  ~TPlaybackEngine() override;

  TCriticalSection& GetMutex() { return m_mutex; }

  // ---- requests (command thread or worker threads) ----
  void Start(TPlaybackRequest const& request);
  // wasPlaying, when given, receives whether the output stream was open.
  void Stop(bool* wasPlaying = nullptr);
  void MoveTo(frame_t position);
  void SetPlayRegion(TPlayRegion const* region);
  void RepositionAfterEdit(TPlayRegion const* region);
  void OnDocumentEdited(TAudioObject* document, int editFlags, bool selectionChanged, bool replan);
  // After this no start is accepted (the end of the process).
  void SetFinalStop();
  bool IsFinalStop() const { return m_finalStop.load(); }
  // The source of kinds 6 (owned from here on) and 4 (not owned).
  void SetFileSource(TPlaybackSourceReader* reader);
  void SetCdSource(TPlaybackSourceReader* reader);
  // A file closes: the collector's or the file source's reader lets go of it.
  void NotifyCollector(TFile const* file);
  // Waits for both finished events at most ms; on a time-out forces the finish, output first.
  void WaitForFinishOrForce(unsigned long ms);

  // ---- the producer's side (loop thread or the Master Section's queue) ----
  bool PrepareInput(TSamplePattern const* pattern = nullptr);
  bool PrepareOutput(TSamplePattern const* pattern = nullptr, double rateFactor = 1.0);
  void FinishOutput();
  void FinishInput();
  // Master Section path: one processed block. The own loop passes the read generation of its block.
  bool WriteOutputBlock(float* const* channels, int frames, TTimer* timer,
                        std::optional<uint32_t> generation = std::nullopt);
  int32_t GetOutputLatency() const;
  // Master Section path: reads the collector, else the file source, else the CD source into the
  // channels; 0 at the end, negative on error, kNoPlaybackSource without any source.
  static constexpr int kNoPlaybackSource = INT32_MIN;
  int ReadSourceBlock(float* const* channels, int frames);
  // The format of what the source delivers (set by PrepareInput).
  TSamplePattern GetSourcePattern();
  // The collector's position after the last read; 0 without a collector.
  int64_t GetSourceStamp();
  // Starts the Master Section's playback queue for the prepared request; false when it cannot, and
  // the own loop plays instead.
  using FnStartQueuePlayback = bool (*)();
  static void SetQueuePlaybackStarter(FnStartQueuePlayback starter);
  bool IsQueuePlayback() const { return m_masterSectionPath; }
  // The output stream's drain: the source ran out at that device frame count.
  void OnNaturalEnd(int64_t deviceFrames);

  // ---- any thread, never blocking ----
  // The document position the device is playing: only try-locks; the last position while busy, the
  // frozen end after the source ran out, 0 for kinds 4 and 6, -1 when unknown.
  frame_t GetPlaybackPosition(frame_t* rangeEnd = nullptr, int64_t* deviceFrames = nullptr, bool raw = false);
  bool IsPlaybackActive() const { return m_output.IsOpen(); }
  // The input side is prepared with that document.
  bool IsPlayingDocument(TAudioObject const* document) const;
  bool IsPlaying() const { return m_inputReady.load() || m_standInPlaying.load(); }
  bool IsPlaying(TAudioObject const* document) const
  {
    return IsPlaying() && GetPlayingDocument() == document;
  }
  TAudioObject* GetPlayingDocument() const;
  int32_t GetPlaybackNumber() const { return m_playbackNumber.load(); }
  bool IsEndReached() const { return m_endReached.load(); }
  bool IsStopRequested() const { return m_stopRequested.load(std::memory_order_acquire) != 0; }
  // A start waits for the own loop to take it.
  bool IsStartPending() const { return m_wake.IsSet(); }
  TThreadEvent& GetStopAskedEvent() { return m_stopAsked; }
  TThreadEvent& GetInputFinishedEvent() { return m_inputFinished; }
  TThreadEvent& GetOutputFinishedEvent() { return m_outputFinished; }
  TPlaybackOutputStream& GetOutputStream() { return m_output; }
  // A request from the current state with another region (RestartPlayback); false for kinds above 1.
  bool BuildRestartRequest(TPlayRegion const& region, TPlaybackRequest& request);
  // Whether the last region came from the transport's playback range.
  bool IsRegionFromTransport() const;

  // Under the engine mutex: with the flag, the next stop is followed by a new start, so the cursor
  // stays.
  void SetRestartFlag(bool restart);
  // A playing state without a source or device, for callers that only show one (no sound).
  void SetPlayingState(TAudioObject* document, bool playing);
  void StopPlayingState();
  bool HasStandInState() const { return m_standInPlaying.load(); }
  // The published last position and range end.
  bool TrySetPlaybackPosition(frame_t position, frame_t secondValue);
  void SetPlaybackPosition(frame_t position, frame_t secondValue);
  frame_t GetPublishedPosition(frame_t* secondValue) const;

  static TPlaybackEngine* GetLoadedObject();
  // Sets g_playbackEngine and offers the engine's mutex as the playback lock of the audio files.
  static void SetProcessEngine(TPlaybackEngine* engine);

  // The loop thread's body.
  int MainLoop() override;
  // Ends the loop thread and waits for it; playback is finished first. The engine itself stays
  // until the setting "Playback" deletes it.
  void EndLoopThread();

signals:
  void SignalPlayStopChange(bool hiddenPass);
  void SignalPlaybackStop(int playbackNumber, frame_t lastPosition);
  void SignalProblemMaybeDoReset();

private:
  void WaitIdleWhenFading();
  void ClearPositionMap();
  void PostWarning(QString const& text);
  int ReadBlock();
  void RunLoopOnce();

  TCriticalSection m_mutex;
  // What is played.
  QPointer<TAudioObject> m_document;
  // The same document for lock-free readers.
  std::atomic<TAudioObject*> m_documentRaw{nullptr};
  std::unique_ptr<TPlaybackAgent> m_agent;
  std::unique_ptr<TSampleCollector> m_collector;
  std::recursive_mutex m_sourceMutex;
  // The loop's read of a block and a reposition (flush and seek) exclude each other; a reposition
  // moves the generation on, so that a block read before it is dropped rather than played after it.
  std::mutex m_readMutex;
  std::atomic<uint32_t> m_readGeneration{0};
  std::unique_ptr<TPlaybackSourceReader> m_fileSource;
  TPlaybackSourceReader* m_cdSource = nullptr;
  std::atomic<uint32_t> m_playKind{0};
  TPlayRegion m_region;
  uint64_t m_channelMask = ~uint64_t(0);
  uint32_t m_channelMode = 0;
  void* m_collectorContext = nullptr;
  int32_t m_markerIndex = -1;
  TSamplePattern m_inputPattern;
  TSamplePattern m_outputPattern;
  uint32_t m_sampleFormatCode = 0x40111;
  int32_t m_streamingBitDepth = 0;
  frame_t m_startPosition = 0;
  frame_t m_returnPosition = 0;
  int64_t m_rangeIndex = -1;
  bool m_returnToStart = false;
  bool m_prepareOnly = false;
  bool m_silent = false;
  bool m_fadeIn = false;
  uint32_t m_mutedLeadIn = 0;
  bool m_hiddenPass = false;
  std::unique_ptr<TFileName> m_outputFileName;
  std::unique_ptr<TAudioFileFormatConfig> m_outputFileFormat;
  // The writer of the played blocks when the request named an output file; ended on the main thread.
  std::unique_ptr<TFileOutputTask> m_outputTask;
  std::atomic<bool> m_outputWriteFailed{false};
  std::mutex m_outputTaskMutex;
  // Without a file the blocks take no lock.
  std::atomic<bool> m_hasOutputTask{false};
  int32_t m_bufferCount = 16;
  // Own-loop blocks: two channels of kBlockFrames, made once.
  std::unique_ptr<float[]> m_blockBuffers;
  float* m_blockChannels[2] = {nullptr, nullptr};

  // Position state.
  frame_t m_lastPosition = -1;
  int64_t m_lastDevicePosition = 0;
  double m_rateFactor = 1.0;
  TReadPositionHistory m_positionMap{kPositionMapEntries};
  std::atomic<int32_t> m_positionFrozen{0};

  // Flags.
  std::atomic<bool> m_inputReady{false};
  std::atomic<bool> m_outputReady{false};
  std::atomic<bool> m_endReached{false};
  bool m_restart = false;
  bool m_documentAlreadyPlaying = false;
  bool m_masterSectionPath = false;
  std::atomic<bool> m_finalStop{false};
  std::atomic<int32_t> m_stopRequested{0};
  std::atomic<int32_t> m_playbackNumber{0};
  std::atomic<bool> m_standInPlaying{false};
  bool m_regionFromTransport = false;

  TThreadEvent m_stopAsked{true};
  TThreadEvent m_inputFinished{true};
  TThreadEvent m_outputFinished{true};
  TThreadEvent m_wake{false};

  TPlaybackOutputStream m_output;

  // The published (last position, range end) pair: odd while a publish is under way.
  std::atomic<uint64_t> m_positionSequence{0};
  std::atomic<frame_t> m_publishedPosition{-1};
  std::atomic<frame_t> m_publishedRangeEnd{-1};
};

// The process-wide playback engine, null before the settings are loaded and after it is deleted.
extern TPlaybackEngine* g_playbackEngine;
// When the playback path last reported a problem (GetMacMilliseconds), 0 when none is pending.
extern std::atomic<uint64_t>& g_playbackProblemTimeStamp;
