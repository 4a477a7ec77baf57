// TPlaybackOutputStream: the device side of playback. Takes float channel blocks from one producer
// (the engine's own loop or the Master Section's output element), applies the muted lead-in, the
// start fade-in and the playback offset, cuts them into the streaming engine's fixed-size buffers and
// queues them, feeds the meters, reports the frames played, flushes, drains and closes. One instance,
// a member of the engine. Lock order: write mutex, then buffer mutex; the engine mutex may be held
// around a flush or a close, never around a block write. Nothing here allocates while streaming.
#pragma once

#include "source/documents/base/TSamplePattern.h"

#include <QMutex>

#include <atomic>
#include <cstdint>
#include <vector>

class TPlaybackEngine;
class TTimer;

// Pending playback offset (positive: silence still to insert; negative: source frames still to
// skip) and the sum applied since the stream opened. The montage's nudge changes the pending word.
extern std::atomic<int32_t> g_playbackOffsetPending;
extern std::atomic<int32_t> g_playbackOffsetApplied;
// Raised by the device callback when its block no longer fits the buffers, read and cleared by the
// application's regular tasks.
extern std::atomic<bool> g_restartPlayback;
extern std::atomic<bool> g_stopAllStreaming;
// Raised when a playback start found the audio connections invalid; read and cleared elsewhere.
extern std::atomic<bool> g_audioConnectionsInvalid;

// Prepares the streaming engine for playback (1) or recording (2): 0 ready, 2 no output ports
// configured, else the streaming engine's code. On 0 the buffer size is two planes, the assigned
// bytes one plane per used channel port, the format 32-bit float (0x40111).
int PrepareDeviceStreaming(int direction, int sampleRate, int bufferCount, int32_t* bufferSize,
                           int32_t* planeSize, uint32_t* deviceFormat, int32_t* assignedBytes = nullptr);
// Frames held by the streaming engine's queued buffers; 4410 without a streaming engine.
int32_t GetStreamingBufferFrames();
// The device callback: direction 0 or 2 raises the playback word, 1 the record word. Never blocks.
void ReportBufferSizeMismatch(int direction);
// The texts of a failed playback start: 1 the rate (value) cannot be set, 2 invalid connections, 3 a
// device reset would be needed; other types an empty text.
QString GetDeviceStreamingErrorText(int type, int value = 0);
// "Playback did not start successfully. ..."
QString GetPlaybackStartFailureText();

class TPlaybackOutputStream
{
public:
  explicit TPlaybackOutputStream(TPlaybackEngine& engine);
  ~TPlaybackOutputStream();
  TPlaybackOutputStream(TPlaybackOutputStream const&) = delete;
  TPlaybackOutputStream& operator=(TPlaybackOutputStream const&) = delete;

  // Closes what is open, prepares the device and starts playback streaming. False without memory;
  // throws TException with the failure text (an empty one when silent).
  bool Open(TSamplePattern const& pattern, int bufferCount, bool fadeInRequested, uint32_t mutedFrames,
            bool silent);
  // Producer thread, outside the engine mutex: false once the stream is closed, stopped or a free
  // device buffer did not come within 2000 ms.
  // With a read generation: a block read before a reposition (the generation moved on since) is
  // dropped, so that nothing from before a move is played after it.
  bool WriteBlock(float* const* channels, int frames, TTimer* timer,
                  std::atomic<uint32_t> const* readGeneration = nullptr, uint32_t blockGeneration = 0);
  void Flush(bool resetDeviceBase, bool keepMeters);
  // The source ended: plays out what is queued; true when playback ended by itself (then the engine
  // hears the natural end with deviceFrames, or the queued frames when negative). Closes.
  bool Drain(int64_t deviceFrames);
  // Stops streaming; waits at most 2000 ms for the device to give the buffers back.
  void Close();
  // -1 closed, 0 before the first buffer was queued, else the device's played frames.
  int64_t GetPlayedFrames();

  bool IsOpen() const { return m_open.load(std::memory_order_acquire); }
  void SetFirstFill(bool on) { m_firstFill = on; }
  int32_t GetChannels() const { return m_channels; }

private:
  // Both mutexes held: free the buffer block and the records.
  void FreeBuffers();
  bool Fill(float* const* channels, int frames);
  bool CompleteBuffer(int index);
  bool QueueReady();
  void ResetFade();
  bool IsStopRequested() const;

  TPlaybackEngine& m_engine;
  QMutex m_writeMutex{QMutex::Recursive};
  QMutex m_bufferMutex{QMutex::Recursive};
  TTimer* m_timer = nullptr;
  bool m_firstFill = false;
  std::atomic<bool> m_open{false};
  TSamplePattern m_devicePattern;
  bool m_draining = false;
  int64_t m_queuedFrames = 0;
  int64_t m_framesInBuffer = 0;
  int64_t m_firstFillFrames = 0;
  bool m_metersOn = true;
  int64_t m_devicePosition = 0;
  int32_t m_generation = 1;
  int32_t m_bufferSize = 0;
  int32_t m_bufferFrames = 0;
  int32_t m_planeSize = 0;
  int32_t m_bufferCount = 0;
  struct TBufferRecord
  {
    float* data = nullptr;
    int32_t byteCount = 0;
    int32_t reserved = 0;
    // The generation while the device holds the buffer, 0 when free; the streaming engine clears it
    // from the device thread.
    int32_t inUse = 0;
    int32_t reservedWords[3] = {0, 0, 0};
  };
  std::vector<TBufferRecord> m_records;
  std::vector<int32_t> m_ready;
  int32_t m_readyCount = 0;
  void* m_block = nullptr;
  int32_t m_currentBuffer = -1;
  int32_t m_filledFrames = 0;
  float m_fadeGain = 0;
  float m_fadeStep = 0;
  int32_t m_fadeFramesLeft = 0;
  int32_t m_channels = 2;
  int32_t m_mutedFramesLeft = 0;
  uint32_t m_deviceFormat = 0x8105;
  std::atomic<int32_t> m_flushing{0};
  int32_t m_fadeInActive = 0;
  bool m_monoDuplication = false;
  bool m_fadeInRequested = false;
  bool m_lastWriteResult = false;
  int32_t m_sampleRate = 44100;
};
