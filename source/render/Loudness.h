// The loudness meter of BS.1770 and EBU R128: K-weighting per channel (a high shelf, then the RLB
// high-pass), squaring, and two collectors on the overlap stage: 400 ms blocks every 100 ms
// (momentary and integrated loudness, absolute gate -70 LUFS, relative gate -10 LU) and 3 s windows
// every second (short-term loudness and the loudness range of Tech 3342: relative gate -20 LU, the
// 10th and 95th percentiles). Gating works on a 701-bin histogram of 0.1 LU from 0 to -70 LUFS, so
// every result is recomputed in constant time. LUFS and LU; -144 stands for no value. Results are
// atomics a user-interface thread may read while another measures (one value at a time).
#pragma once

#include "source/render/DspBlocks.h"

#include "platform/tolvarine/SdkThreads.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

constexpr float kNoLoudness = -144.0f;

// The channel summer of one collector: the channel-weighted mean of the last n sub-block values.
class Collector : public DSP::Algo<double>
{
public:
  Collector(int channels, int subBlocks, double sampleRate);
  int Initialize() override;
  int Terminate() override;
  void Reset() override;
  void SetWeights(float const* weights, int channels);
  // With count >= n: x = (sum over channels of weight × sum of the n ring values) / n; with fewer
  // values the previous x stays.
  float Compute(float* const* ring, int count);
  float GetResult() const { return m_result; }

private:
  int m_subBlocks;
  int m_channels;
  std::vector<float> m_sums;
  std::vector<float> m_weights;
  float m_result = 0;
};

class CollectorOverlap;

// The optional worker of one collector: it runs the updates the collector's mailbox hands it.
class CollectorProcessThread : public Tolvarine::FThread
{
public:
  CollectorProcessThread(CollectorOverlap& collector, char const* name);
  ~CollectorProcessThread() override;
  Tolvarine::int32 entry() override;
  void Signal() { m_waitForData.signal(); }
  // Raises the stop flag, wakes the body and waits for it.
  void Stop();

private:
  std::atomic<bool> m_stop{false};
  CollectorOverlap& m_collector;
  Tolvarine::FSemaphore m_waitForData;
};

// Common base of the two collectors: every hop of squared samples becomes one mean-square sub-block
// value per channel in a ring of n values; a window is the last n of them. n is the collector's own
// (4 hops of 100 ms, 3 of 1 s), not the window over the hop: the hop is truncated, and at rates such
// as 11025 Hz window / hop falls just below 4.
class CollectorOverlap : public DSP::Overlap
{
public:
  static constexpr int kBins = 701;

  CollectorOverlap(int channels, int maxBlockSize, int window, int overlap, int subBlocks, float sampleRate,
                   bool useWorker);
  ~CollectorOverlap() override;

  int Initialize() override;
  int Terminate() override;
  void Reset() override;
  int SetChannels(int inputs, int outputs) override;
  void StepSteady(float** block, int frames) override;
  void StepStartUp(float** block, int frames) override;
  void ProcessWindow(float** ring, int count) override;
  // One hop given as its per-channel sums of squared samples (the VectorSum of the hop), as
  // StepSteady would have made them from the samples.
  void AddHop(float const* sums);

  // Runs the pending window's update (worker thread).
  virtual void WorkerUpdate();

  void SetWeights(float const* weights, int channels);
  int GetSubBlocks() const { return m_subBlocks; }
  float GetLatestBlockLoudness() const { return m_latest.load(); }
  float GetGatedResult() const { return m_gated.load(); }
  bool HasWorker() const { return m_worker != nullptr; }

protected:
  // The update of one window value x (caller's thread, or the worker's under the busy flag).
  virtual void Update(float x) = 0;
  virtual void ClearRunningState();
  // The bin of a loudness above -70 LUFS, clamped at 0 LUFS.
  static int BinOf(float loudness);
  void AcquireBusy();
  void ReleaseBusy() { m_busy.store(0); }
  // The ring index advances and the window goes on (start-up counting included).
  void EndHop();

  bool m_useWorker;
  int const m_subBlocks;
  int m_ringIndex = 0;
  int m_gatedCount = 0;
  float m_reciprocalHop;
  std::atomic<float> m_latest{kNoLoudness};
  std::atomic<float> m_gated{kNoLoudness};
  std::array<float, kBins> m_energy{};
  std::array<int, kBins> m_counts{};
  std::unique_ptr<Collector> m_collector;
  std::unique_ptr<CollectorProcessThread> m_worker;
  char const* m_workerName = "";

private:
  std::atomic<int> m_busy{0};
  bool m_pending = false;
  float m_pendingX = 0;
};

// 400 ms blocks every 100 ms: the latest block's loudness (momentary) and the gated loudness of all
// blocks (integrated).
class CollectorIntegrated : public CollectorOverlap
{
public:
  CollectorIntegrated(int channels, int maxBlockSize, float sampleRate, bool useWorker);

protected:
  void Update(float x) override;
  void ClearRunningState() override;

private:
  float m_total = 0;
};

// 3 s windows every second: the published short-term loudness (alternating by +-0.001 LU from one
// window to the next, so that a reader sees a steady programme still being measured) and the range.
class CollectorLoudnessRange : public CollectorOverlap
{
public:
  CollectorLoudnessRange(int channels, int maxBlockSize, float sampleRate, bool useWorker);

  // The latest window's loudness with the alternation offset (without it: GetLatestBlockLoudness).
  float GetShortTerm() const { return m_shortTerm.load(); }
  float GetRange() const { return m_range.load(); }
  float GetLowEnergy() const { return m_lowEnergy.load(); }
  float GetHighEnergy() const { return m_highEnergy.load(); }

protected:
  void Update(float x) override;
  void ClearRunningState() override;

private:
  bool m_toggle = false;
  std::atomic<float> m_range{0};
  std::atomic<float> m_lowEnergy{0};
  std::atomic<float> m_highEnergy{0};
  std::atomic<float> m_shortTerm{kNoLoudness};
  double m_total = 0;
  int m_smallestBin = 2147483647;
  int m_largestBin = 0;
};

class Loudness : public DSP::Algo<double>
{
public:
  // The system builds it with 2048 frames and without worker threads.
  Loudness(int maxBlockSize, bool useWorkerThreads, double sampleRate);
  ~Loudness() override;

  int Initialize() override;
  int Terminate() override;
  void Reset() override;
  // A new channel count rebuilds everything (weights 1.0); then LFE and LFE 2 weigh 0, Ls and Rs
  // 1.41 (VST3 speaker bits 3, 18, 4, 5), other channels keep their weight.
  int SetSpeakerArrangement(int inputs, int outputs, int, uint64_t arrangement) override;
  int SetChannels(int, int) override { return 0; }
  // frames frames of every channel, at most the maximum block size (longer spans are refused: the
  // helper splits them). Samples that are not finite count as silence. The same as MeasureChannel
  // for every channel, then Collect.
  using DSP::Algo<double>::Process;
  void Process(float** in, int frames);
  // The per-channel step over any number of frames: K-weighting, squaring and the sums of the
  // collectors' hops and of the fine-grid pieces. It touches only that channel's state, so channels
  // may run on different threads; every channel must be given the same frames before Collect.
  void MeasureChannel(int channel, float const* in, int frames);
  // The step over all channels, in order: the hops to the collectors, the fine-grid windows to the
  // extremes, the results published.
  void Collect();

  int GetChannelCount() const { return m_channels; }

  std::atomic<float> momentary{kNoLoudness};
  std::atomic<float> shortTerm{kNoLoudness};
  std::atomic<float> integrated{kNoLoudness};
  // The extremes are taken over the windows of the fine grids (which hold the published ones),
  // without the short-term alternation offset.
  std::atomic<float> maxMomentary{kNoLoudness};
  std::atomic<float> minMomentary{48.0f};
  std::atomic<float> maxShortTerm{kNoLoudness};
  std::atomic<float> minShortTerm{48.0f};
  std::atomic<float> range{0};
  std::atomic<float> rangeHigh{0};
  std::atomic<float> rangeLow{0};

private:
  struct TChannel;
  struct TFineRing;
  // Windows of n hops, ending after every piece once the first is whole; a hop is piecesPerHop
  // pieces of step frames, the last of lastLength.
  struct TFineGrid
  {
    int hop = 1;
    int step = 1;
    int piecesPerHop = 1;
    int lastLength = 1;
    int pieces = 1; // per window
    int index = 0;  // ring position of the next piece
    int seen = 0;   // pieces since Reset, up to pieces
    double frames = 1;
    // The largest and smallest window sums the grid has measured since Reset.
    double largest = 0;
    double smallest = 0;
  };
  void Build();
  void Free();
  void DesignFilters();
  void PublishMomentary();
  void PublishShortTerm();
  // The window ending with each gathered piece, to the extremes.
  void CollectFine(TFineGrid& grid, TFineRing TChannel::*rings, std::atomic<float>& maximum,
                   std::atomic<float>& minimum);

  bool m_useWorkers;
  int m_channels = 1;
  std::vector<float> m_weights;
  std::vector<std::unique_ptr<TChannel>> m_channelStates;
  std::vector<float> m_hopSums;       // one per channel, handed to a collector
  std::vector<double> m_windowValues; // the fine grid's window sums of one Collect
  std::array<double, 5> m_shelfTaps{};
  std::array<double, 5> m_highPassTaps{};
  TFineGrid m_fineMomentary;
  TFineGrid m_fineShortTerm;
  std::unique_ptr<CollectorLoudnessRange> m_range;
  std::unique_ptr<CollectorIntegrated> m_integrated;
};
