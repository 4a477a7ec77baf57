// TAudioMeterManager: sits between a thread that produces audio and the meters that show it. The
// producer (the playback output stream for the global manager, stream 1; the recorder thread for a
// record window's own manager, stream 2) hands it every block; the manager cuts the stream into meter
// blocks of about a twentieth of a second (rounded up to a multiple of 16 frames) and passes each full
// block to its registered meters. On the main thread it drives the meters' display ballistics from
// the display ticks.
//
// Threads: FeedSamples runs on the producing thread and never waits: it only try-locks the manager
// mutex and skips metering of a block while the main thread is (re)registering or restarting meters,
// so the producer is never held up. StartFeeding takes the lock (any thread; it is the only call that
// sizes the buffers). Registration, stream selection and ticks are main-thread calls. Lock order:
// manager mutex, meter paint mutex, meter data mutex.
#pragma once

#include "platform/ambrel/TDisplayNotifier.h"
#include "source/documents/base/TSamplePattern.h"

#include <QElapsedTimer>
#include <QRecursiveMutex>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class TAbstractAudioMeter;

// One channel the meters show: its display group, its stereo pair (-1 none), its place in the group
// (0 first, 1 second) and its label.
struct TMeterChannelEntry
{
  int32_t group = 0;
  int32_t pairNumber = -1;
  int32_t position = 0;
  bool isPair = false;
  QString name;
};
using TMeterChannelList = std::vector<TMeterChannelEntry>;

// The channels of the format as the meters show them (never more than two entries).
void BuildChannelDisplayList(TMeterChannelList& list, TSamplePattern const& format);
// The group of the last entry plus 1; 1 for an empty list.
int GroupCount(TMeterChannelList const& list);

// What the manager asks of the transport; the transport fills in the playback engine and the
// recording flags before main (transport/MeterTransportHooksInstall.cpp). The record window installs
// the format source of a recording.
struct TMeterTransportHooks
{
  std::function<bool()> isPlaybackActive;
  std::function<bool()> isRecording;
  std::function<int64_t()> playbackPosition;
  std::function<bool(TSamplePattern*)> playbackFormat;
  std::function<int32_t()> streamingBufferFrames;
  // The sample format the record window would record; false without a window.
  std::function<bool(TSamplePattern*)> recordFormat;
  // Called when a manager leaves recording: a hidden record window goes.
  std::function<void()> closeHiddenRecordWindow;
};
TMeterTransportHooks& MeterTransportHooks();

class TAudioMeterManager : public IDisplaySubscriber
{
public:
  enum EStream : int32_t
  {
    EStreamNone = 0,
    EStreamPlayback = 1,
    EStreamRecording = 2,
    EStreamFrozen = 16
  };
  // Source kinds of SetSource.
  enum ESourceKind : int32_t
  {
    ESourcePlayback = 1,
    ESourceRecording = 2
  };

  // kind 0: the global playback manager; 1: a record window's.
  explicit TAudioMeterManager(int kind = 0);
  // Main thread: ticks come from the notifier (every 40 ms) until it goes or another is attached.
  void AttachDisplayNotifier(TDisplayNotifier* notifier);
  ~TAudioMeterManager() override;
  TAudioMeterManager(TAudioMeterManager const&) = delete;
  TAudioMeterManager& operator=(TAudioMeterManager const&) = delete;

  // The stream metered now (0 none, 1 playback, 2 recording, 16 frozen); never blocks.
  int GetActiveStream() const { return m_stream.load(); }
  int GetKind() const { return m_kind; }

  // Main thread. Source kind 2 meters recording in the format the record window records (the hooks'
  // recordFormat); leaving kind 2 closes a hidden record window. Kind 1 meters playback.
  void SetSource(int sourceKind, bool keepFormat = false);
  void SetMeteredStream(int stream, bool keepFormat);
  // Keeps what the meters show; ticks are ignored until another stream is set.
  void Freeze();

  // (Re)starts metering of the stream when it is the metered one: takes the pattern (null keeps the
  // format), sets the block length (0 or less: rate / 20 rounded up to a multiple of 16) and resets
  // the meters.
  void StartFeeding(TSamplePattern const* pattern, int stream, bool reset, int blockLength);
  // Producer thread, never blocks: frames of the channels that channelMask selects (bit i: channels[i];
  // the last selected channel fills the format's remaining channels), from firstFrame on. position is
  // the stream position of the first frame. Null channels end the stream: the partial block is
  // delivered, then an empty end call.
  void FeedSamples(float const* const* channels, int firstFrame, int frames, uint64_t channelMask,
                   int64_t position, bool deliverPartial = false);

  void AddMeter(TAbstractAudioMeter* meter);
  void RemoveMeter(TAbstractAudioMeter* meter);
  void AddRawMeter(TAbstractAudioMeter* meter);
  void RemoveRawMeter(TAbstractAudioMeter* meter);

  // How many measured blocks a meter keeps before they are shown.
  int GetDelayBlocks() const;

  // Main thread: one display tick (the notifier's, or a test's) with the elapsed time.
  void Tick(int elapsedMs);
  void DisplayNotification(int code) override;
  void DisplayNotifierGone() override;

  // Read by the meters (their Reset runs under the manager mutex; the rest on the main thread).
  TSamplePattern const& GetFormat() const { return m_format; }
  TMeterChannelList const& GetChannelList() const { return m_channelList; }
  int GetBlocksPerSecond() const { return m_blocksPerSecond; }
  int64_t GetFramesDelivered() const { return m_framesDelivered.load(); }
  bool IsTransportRunning() const { return m_transportRunning; }
  bool IsTransportIdle() const { return m_transportIdle; }
  bool IsPlaying() const { return m_playing; }
  int64_t GetPlaybackPosition() const { return m_playbackPosition; }

  // The rate / 20 rounded up to a multiple of 16 frames (44100 Hz: 2208).
  static int DerivedBlockLength(int sampleRate, int blocksPerSecond = 20);

private:
  void FillBlocks(float const* const* channels, int firstFrame, int frames, uint64_t channelMask,
                  int64_t position, bool deliverPartial);
  void EndBlocks();
  void DeliverBlock(int frames);

  mutable QRecursiveMutex m_mutex;
  std::vector<TAbstractAudioMeter*> m_meters;
  std::vector<TAbstractAudioMeter*> m_rawMeters;
  TSamplePattern m_format;
  TMeterChannelList m_channelList;
  int m_blocksPerSecond = 20;
  std::atomic<int> m_stream{EStreamNone}; // read lock-free by the producers
  int m_previousStream = EStreamPlayback;
  int m_blockLength = 0;
  int m_blockFill = 0;
  int64_t m_blockPosition = 0;
  std::atomic<int64_t> m_framesDelivered{0}; // read by waiting tests on the main thread
  std::vector<std::vector<float>> m_buffers;
  std::vector<float*> m_channelPointers;
  std::vector<float const*> m_selected; // sized with the buffers; the feed's chosen channels
  bool m_transportRunning = false;
  bool m_transportIdle = false;
  bool m_playing = false;
  int64_t m_playbackPosition = 0;
  int m_kind = 0;
  TDisplayNotifier* m_notifier = nullptr;
  QElapsedTimer m_tickTimer;
};

// The process-wide playback manager, null while there is none: made by CreateAudioMeterManager when
// the settings are loaded at start, deleted when they are saved at quit.
extern TAudioMeterManager* g_audioMeterManager;
// A new manager of kind 0 (playback); the caller owns it.
TAudioMeterManager* CreateAudioMeterManager();
// The process-wide manager; null before the settings are loaded and after they are saved.
TAudioMeterManager* GetAudioMeterManager();
// Main thread, before the window layout is restored: the global manager meters playback.
void StartPlaybackMetering();
