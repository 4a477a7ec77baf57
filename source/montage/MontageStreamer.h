// TMontageStreamer: a montage as a stream of float blocks for playback and rendering. Each pull mixes
// 2048-frame blocks: every audible clip is read from its media, shaped by its envelopes, its plug-in
// chain, gain and pan, summed per track, and each track goes through its chain, its routing and gains
// into the output channels. Plug-in delays are compensated through rings, so every source stays on
// the timeline; the stream runs that far ahead and flushes as much after the end. A pull holds the
// montage's document mutex throughout, runs on the consumer's thread and allocates nothing once the
// first pulls have sized the buffers. An error is never shown on the pull thread: it is posted, once
// per streamer, to the main thread, and the pull answers -1.
#pragma once

#include "source/AudioEngine/TSampleCollector.h"
#include "source/documents/base/FrameTypes.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TAbstractMedia;
class TAudioTrack;
class TClip;
class TDspUnit;
class TEnvelopeList;
class IMontageRenderMeasuring;
struct TPluginSlot;
class TMontage;
class TMontageReadIterator;
class TRenderingOpcodes;
class TWave;
class TWaveSampleReadAgent;

// Read-option flag words of the two uses.
constexpr int64_t kMontagePlaybackReadFlags = 10;
constexpr int64_t kMontageRenderReadFlags = 9;

namespace montage_streaming
{
// What the collector base needs of the montage: the channel mask of the output channels.
class TMontageReadSource : public TSampleReadSource
{
public:
  explicit TMontageReadSource(int outputChannels);
  std::recursive_mutex& GetReadMutex() override { return m_mutex; }
  uint64_t GetChannelMask() const override { return m_mask; }
  // An open play region ends at the end of the montage range.
  int64_t GetPlayableLength() override { return m_length; }
  void SetPlayableLength(int64_t length) { m_length = length; }

private:
  std::recursive_mutex m_mutex;
  uint64_t m_mask;
  int64_t m_length = 0;
};

// Made before the collector base that keeps a pointer to it.
struct TMontageReadSourceHolder
{
  explicit TMontageReadSourceHolder(int outputChannels) : m_source(outputChannels) {}
  TMontageReadSource m_source;
};
} // namespace montage_streaming

class TMontageStreamer : private montage_streaming::TMontageReadSourceHolder, public TSampleCollector
{
public:
  static constexpr int kBlockFrames = 2048;

  // The montage outlives the streamer. singleClip (may be null) streams that clip alone, singleTrack
  // (-1 all) one track alone.
  TMontageStreamer(TMontage* montage, TSampleReadOptions const& options, TFrameRange range,
                   bool bypassPlugins, TClip* singleClip, int singleTrack, bool envelopesOff);
  ~TMontageStreamer() override;

  // Once, after the ranges are set: marks the clips of the stream, opens their readers and sizes the
  // buffers for the montage's tracks.
  void Prepare();
  // Prepare for a render job: an analysis job's block (IMontageRenderMeasuring) gets each clip's
  // block and the mixdown measured, its finders attached at its first pass, and may exclude the
  // montage's plug-ins. The job outlives the streamer.
  void Prepare(TRenderingOpcodes* job);
  // Up to n frames into buffers[c] + offset for every output channel: the frames delivered, 0 for a
  // pull of 0 frames or after the end, -1 on an error (reported once on the main thread).
  int ReadSamples(float** buffers, int offset, int n, TReadPositionHistory* history, bool a, bool b, int mode,
                  bool d, int64_t* firstPosition) override;
  // Under the montage mutex: marks the clips of the stream again with the set-up it was built with
  // (tracks muted or unmuted while it runs).
  void Reprepare();
  // Frames of plug-in delay in the stream: the clip chains' largest plus the track chains' largest.
  int GetLatency() const { return m_clipLatency + m_trackLatency; }

  // Unique in the process, counted from 1.
  int32_t GetId() const { return m_id; }
  bool IsPlayback() const { return (m_options.flags & 2) != 0; }
  // Under the montage mutex (the track headers): the oldest peak record whose block was mixed before
  // delivered frames had been handed out, its per-track peaks into peaks (track count entries, at
  // most); false when none is due.
  bool TakePeakRecord(int64_t delivered, std::vector<float>& peaks);
  int64_t GetFramesDelivered() const { return m_delivered; }

private:
  struct TMediaReader
  {
    TAbstractMedia* media = nullptr;
    uint64_t mask = 0;
    TWave* wave = nullptr;
    std::unique_ptr<TWaveSampleReadAgent> agent;
  };
  struct TPeakRecord
  {
    int64_t delivered = 0;
    std::vector<float> peaks;
  };
  // What the stream keeps of a clip with a plug-in chain: its latency, its tail and the block it
  // was last processed in.
  struct TClipState
  {
    TClip* clip = nullptr;
    int64_t block = -2;
    int latency = 0;
    int fullTail = 0;
    int countdown = 0;
  };

  // One block of length frames, mixed at mix time m_mixed; at the end the timeline position runs on
  // past the clips so that their chains flush.
  void MixBlock(int64_t position, int length, bool atEnd);
  // The clip's frames of the block through its chain into its track's ring.
  void AddClip(TClip& clip, TClipState* state, int64_t position, int length, int midSideMode);
  void ReadClip(TClip& clip, int64_t sourceStart, int frames, int lead, int midSideMode, float** rows,
                int channels);
  // The clip's signal path over its block in rows (frames [0, frames) at clip position offset, the
  // clip's own samples from lead on; length is the block's): the volume envelope, the side-chain
  // send, the plug-in slots, the pan envelope and the loudness finder. The result rows, two
  // channels, or null when the clip is not heard in the block (a side-chain source only, a plug-in
  // failure); channels is the count the slots left, latency their sum. gains receive each channel's
  // clip gain times pan, which the caller applies as it adds the rows (1 when the finder needed
  // them applied already).
  float** ProcessClipChain(TClip& clip, int64_t offset, float** rows, int lead, int frames, int length,
                           int& channels, int& latency, float (&gains)[2]);
  // The track's plug-in chain over its two rows, unless plug-ins are bypassed, the track is muted or
  // a playback bypasses its chain; the result on two channels (a one-channel result copied into
  // the second) and the summed latency of the slots that ran. Null on a plug-in failure.
  float** ProcessTrackChain(TAudioTrack& track, float** rows, int frames, int& latency);
  // The pairing of a mid track with the side track after it, over the track chain's result rows: the
  // mid half waits in its ring and nothing is ready (0); at the side track both halves due now are
  // decoded into rows (one half on both channels when the other track is muted) and their frames
  // are ready, at latencyOut, lined up already; writeMuted lets them out although the side track is
  // muted. Any other track passes: its frames at its latency.
  int CombineMidSidePair(int track, float** rows, int frames, int latency, int& latencyOut, bool& writeMuted);
  // What both chains share: runs the active slots over rows (ping-pong with the other scratch set);
  // the rows of the result, its channel count and the summed latency of the slots that ran. Null on
  // a failure. Clip chains also give the clip's envelopes, its length and the block's offset in it,
  // for the slots' effect-level envelopes. sideChain (two rows or null) feeds the side-chain inputs
  // of the plug-ins made for one.
  float** RunSlots(TDspUnit& unit, float** rows, int& channels, int frames, int& latency,
                   TEnvelopeList const* envelopes, int64_t clipLength, int64_t offset,
                   float* const* sideChain = nullptr);
  // The clip's frames of the block into the side-chain bus of its track: the first clip of the
  // block claims the bus, the others add to it.
  void SendToSideChain(int track, float* const* rows, int channels, int frames, int length);
  // The bus the clips of the track listen to (that of the track below), zeros when none was fed.
  float* const* SideChainFor(int track);
  // A slot's mix of its wet output (in place) with its delayed dry input, by its mix mode.
  void MixSlot(TPluginSlot const& slot, uint32_t kind, TEnvelopeList const& envelopes, int64_t clipLength,
               int64_t position, float* const* wet, float* const* dry, int channels, int frames);
  void AddTrackToOutput(int track, float** rows, int length, int latency, TAudioTrack const& routing,
                        TPeakRecord* record);
  TMediaReader* FindReader(TAbstractMedia* media, uint64_t mask);
  TClipState* FindClipState(TClip* clip);
  void MeasureLatencies();
  void GrowBuffers(int tracks);
  void PostError(QString const& text);
  bool Takes(TClip const& clip) const;
  // The delivered frames go to the job's output loudness while it measures the output.
  void AnalyseOutputLoudness(float** buffers, int offset, int channelCount, int frames);

  TMontage* m_montage;
  TSampleReadOptions m_options;
  TFrameRange m_range;
  bool m_bypassPlugins;
  TClip* m_singleClip;
  int m_singleTrack;
  bool m_envelopesOff;
  int32_t m_id;
  int m_outputChannels;
  int m_peakCapacity;

  // The analysis job the stream measures for; null otherwise.
  IMontageRenderMeasuring* m_measuring = nullptr;
  bool m_measureClips = false;
  bool m_measureOutput = false;

  int m_clipFilter = 4;
  int m_clipLatency = 0;
  int m_trackLatency = 0;
  bool m_prepared = false;
  bool m_endReached = false;
  bool m_errorPosted = false;
  int64_t m_position = -1;
  int64_t m_delivered = 0;
  int64_t m_blockCounter = 0;
  // Frames mixed so far; the first latA + latB of them lie before the stream's start, and as many
  // are flushed after its end.
  int64_t m_mixed = 0;
  int64_t m_toDiscard = 0;
  int64_t m_flushRemaining = 0;

  std::vector<TClip*> m_blockClips;
  std::vector<TClip*> m_tailClips;
  std::vector<TClip*> m_nextTailClips;
  std::vector<TClipState> m_clipStates;
  // Declared before the readers, whose agents read through its buffer: it goes after them.
  std::unique_ptr<TMontageReadIterator> m_readIterator;
  std::vector<std::unique_ptr<TMediaReader>> m_readers;
  // Rings indexed by mix time modulo their capacity: per track two channels and a pair row (the
  // mid or side signal of a mid/side pair), per output channel one; then two scratch sets of two rows.
  std::vector<float> m_trackRings;
  std::vector<float> m_pairRings;
  std::vector<float> m_outputRings;
  std::vector<float> m_scratchStorage;
  // Per track two rows of a block: what its clips send to the plug-ins of the track above, valid
  // for the current block when claimed; then two rows of zeros.
  std::vector<float> m_sideChainBuses;
  std::vector<char> m_busClaimed;
  std::vector<float> m_zeroBus;
  float* m_sideChainRows[2] = {nullptr, nullptr};
  // The mid track whose half waits for its side track in this block (-1 none), and whether it sounds.
  int m_pendingMid = -1;
  bool m_midAudible = false;
  int m_trackCapacity = 0;
  int m_trackRingFrames = 0;
  int m_outputRingFrames = 0;
  std::vector<TPeakRecord> m_peakRing;
  int m_peakWrite = 0;
  int m_peakFill = 0;
};
