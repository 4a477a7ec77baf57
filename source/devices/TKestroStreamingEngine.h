// TKestroStreamingEngine: the one object between the device callback and playback and recording. In
// each device block it plays the oldest queued playback buffer through the speaker set's port map,
// records the inputs, interleaved, into a record buffer that a relay thread hands to the recorder, and
// monitors inputs on output ports. The callback never allocates, logs or waits: it tries the streaming
// mutex (a device preparation holds it) and, for a few microseconds, the engine mutex, and writes a
// silent block when either is busy. Other threads hold the engine mutex only for field updates; a
// returned record buffer takes none.
#pragma once

#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"
#include "source/devices/QEventWAVEHDR.h"
#include "source/devices/TProxyProcessor.h"
#include "source/devices/TRealtimeFlag.h"

#include <QMutex>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <vector>

class TRecordRelay;

// One playback buffer slot: the producer's samples (planar, channel c at samples + c * frames) and its
// status word, to which the engine writes 0 whenever the buffer leaves the ready list.
class TKestroQueuedBuffer : public TListElement
{
public:
  ~TKestroQueuedBuffer() override = default;

  float* samples = nullptr;
  int32_t* statusWord = nullptr;
  int32_t channels = 0;
  int32_t frames = 0;
};

using TStreamingNotify = int64_t (*)(int32_t code, int64_t value);

class TKestroStreamingEngine final : public IKestroBufferStreamer
{
public:
  TKestroStreamingEngine();
  ~TKestroStreamingEngine();
  TKestroStreamingEngine(TKestroStreamingEngine const&) = delete;
  TKestroStreamingEngine& operator=(TKestroStreamingEngine const&) = delete;

  // Device callback thread.
  void StreamIoBuffers(TKestroIoBlock& block) override;

  int StartStreaming(bool startRecord, bool startPlayback);
  void StopStreaming(bool stopRecord, bool stopPlayback);
  void FlushStreaming(bool resetOrigin);
  // Takes nothing when no buffer is free: the status word stays set and the producer waits again.
  void QueuePlaybackBuffer(float* samples, int32_t* statusWord, int32_t channels, int32_t frames);
  // True at once while buffers are free after a queue; once none is, true when the device has given
  // half of them back (a flush: at once), or when one is free after 2000 ms; false otherwise.
  bool WaitForFreeAudioPlaybackBuffer();
  // Whether a producer waiting now would be let go.
  bool IsFreeBufferSignalled() const { return m_freeBufferEvent.IsSet(); }
  int32_t GetStreamingState();
  int32_t GetStreamingLatencyFrames(int32_t buffers) const;
  int64_t GetStreamingPosition(bool reset);
  int32_t GetStreamingSampleRate() const { return m_sampleRate.load(std::memory_order_relaxed); }
  void WaitStreamingCallbackIdle();
  void PushRecordBuffer(wavehdr_tag* header);
  void SetRecordTarget(QObject* target, bool monitorOn, bool monitorMix);
  void SetRecordFlags(bool monitorOn, bool monitorMix);
  int32_t GetStreamingSpeakerSet(float* gain);
  void SetStreamingSpeakerGain(int32_t set, float gain);
  void NotifyStreamingStart() { m_startLogged.store(false, std::memory_order_relaxed); }
  void SetNotify(TStreamingNotify notify) { m_notify = notify; }

  // What a device preparation takes over, under both mutexes (streaming first).
  QMutex& GetStreamingMutex() { return m_streamingMutex; }
  QMutex& GetEngineMutex() { return m_engineMutex; }
  void SetPortMaps(std::vector<int32_t> const& inputPortMap,
                   std::vector<std::vector<int32_t>> const& monitorPortLists,
                   std::vector<std::vector<int32_t>> const& outputPortMaps);
  void SetInputPortMap(std::vector<int32_t> const& inputPortMap,
                       std::vector<std::vector<int32_t>> const& monitorPortLists);
  void SetOutputPortMaps(std::vector<std::vector<int32_t>> const& outputPortMaps);
  // Afterwards the engine owns exactly count free buffers and none ready.
  void SetPlaybackBufferCount(int32_t count);
  // recordChannels = the non-negative entries of the input port map.
  void UpdateRecordChannels();
  void SetSampleRate(int32_t rate) { m_sampleRate.store(rate, std::memory_order_relaxed); }
  // A good preparation clears a failure of the callback.
  void ClearFailure() { m_failed.store(false); }

  // Prepares the device for playback (mode 1) or recording (mode 2): takes over the maps and the
  // buffer count, sets the rate, restarts the device when the ports or the rate change and waits up to
  // 7 s for its first block. 0 ready; 1 the rate cannot be set; 2 no ready device, no playback ports
  // or no start; 3 playback would restart the device under a running recording (nothing changed).
  // Caller's thread; holds both mutexes throughout, so the callback plays silence meanwhile.
  int32_t PrepareRecordPlayback(int32_t mode, std::vector<int32_t> const& inputPortMap,
                                std::vector<std::vector<int32_t>> const& monitorPortLists,
                                std::vector<std::vector<int32_t>> const& outputPortMaps, int32_t sampleRate,
                                int32_t bufferCount, int32_t* blockBytes, int32_t* sampleType, bool hold,
                                bool allowSampleRateChange);

  // Returns once the relay has handed on what the callback gave it so far.
  void WaitRelayIdle();

  // For tests and diagnostics; under the engine mutex.
  int32_t GetMissedBlocks();
  int32_t GetBufferCount() const { return m_bufferCount.load(std::memory_order_relaxed); }

private:
  friend class TRecordRelay;

  // 12: record, monitor and play. Both mutexes held.
  void RecordMonitorPlay(TKestroIoBlock& block, int32_t fade);
  int32_t Prepare(int32_t mode, std::vector<int32_t> const& inputPortMap,
                  std::vector<std::vector<int32_t>> const& monitorPortLists,
                  std::vector<std::vector<int32_t>> const& outputPortMaps, int32_t sampleRate,
                  int32_t bufferCount, int32_t* blockBytes, int32_t* sampleType, bool hold,
                  bool allowSampleRateChange);
  void GiveBack(TKestroQueuedBuffer* buffer);
  static void ZeroOutputs(TKestroIoBlock& block, bool openOnly);

  QMutex m_engineMutex{QMutex::Recursive};
  // Read without the engine mutex (latency).
  std::atomic<int32_t> m_blockFrames{0};
  std::vector<int32_t> m_inputPortMap;
  std::vector<std::vector<int32_t>> m_outputPortMaps;
  std::vector<std::vector<int32_t>> m_monitorPortLists;
  std::vector<int32_t> m_activeOutputPortMap;
  std::vector<int32_t> m_activeMonitorPorts;
  int32_t m_speakerSet = 0;
  float m_speakerGain = 1.0f;
  int32_t m_recordChannels = 0;
  std::atomic<int32_t> m_sampleRate{0};
  int32_t m_missedBlocks = 0;
  std::atomic<int32_t> m_bufferCount{0};
  int64_t m_devicePosition = 0;
  int64_t m_startPosition = 0;
  QObject* m_recordTarget = nullptr;
  bool m_playbackOn = false;
  bool m_recordOn = false;
  bool m_holdPlayback = false;
  bool m_monitorOn = false;
  bool m_monitorMix = true;
  std::atomic<bool> m_failed{false};
  std::atomic<bool> m_startLogged{false};
  std::atomic<int32_t> m_fadeWord{0};
  QMutex m_streamingMutex{QMutex::Recursive};
  int32_t m_silentBlocks = 2;
  int64_t m_playedBlocks = 0;
  // Free record buffers. The recorder pushes without a lock, so that a buffer coming back never keeps a
  // device block from the engine mutex; taking one off (the callback) and clearing the list (a stop)
  // happen under the engine mutex, one at a time, which keeps the list free of reused-node races.
  std::atomic<wavehdr_tag*> m_recordNodes{nullptr};
  TFlexList<TKestroQueuedBuffer> m_freeBuffers{EAutoDeleteItems};
  TFlexList<TKestroQueuedBuffer> m_readyBuffers{EAutoDeleteItems};
  // Set by a queue while buffers stay free, by the callback once half of them are free again.
  TRealtimeFlag m_freeBufferEvent{false};
  TStreamingNotify m_notify = nullptr;
  TRecordRelay* m_relay = nullptr;
};
