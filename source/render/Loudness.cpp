#include "source/render/Loudness.h"

#include "platform/fendrel/FendrelVector.h"
#include "platform/tolvarine/SdkMemory.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace
{
float LoudnessOf(double meanSquare)
{
  return float(10.0 * std::log10(meanSquare) - 0.691);
}

void RaiseTo(std::atomic<float>& value, float candidate)
{
  if (candidate > value.load())
    value.store(candidate);
}

void LowerTo(std::atomic<float>& value, float candidate)
{
  if (candidate < value.load())
    value.store(candidate);
}

int IntegratedWindow(float fs)
{
  return int(double(fs) * 0.4000000059604645);
}

int IntegratedOverlap(float fs)
{
  return int(double(fs) * 0.4000000059604645 * 0.75);
}
} // namespace

// --- Collector ---------------------------------------------------------------------------------

Collector::Collector(int channels, int subBlocks, double sampleRate)
    : DSP::Algo<double>(sampleRate, 0), m_subBlocks(std::max(subBlocks, 1)), m_channels(std::max(channels, 1))
{
}

int Collector::Initialize()
{
  m_sums.assign(size_t(m_channels), 0.0f);
  m_weights.assign(size_t(m_channels), 1.0f);
  m_initialized = true;
  return 0;
}

int Collector::Terminate()
{
  m_sums.clear();
  m_weights.clear();
  m_terminated = true;
  return 0;
}

void Collector::Reset()
{
  std::fill(m_sums.begin(), m_sums.end(), 0.0f);
  m_result = 0;
}

void Collector::SetWeights(float const* weights, int channels)
{
  for (int c = 0; c < std::min(channels, int(m_weights.size())); ++c)
    m_weights[size_t(c)] = weights[c];
}

float Collector::Compute(float* const* ring, int count)
{
  if (count < m_subBlocks || m_sums.empty())
    return m_result;
  double x = 0;
  for (int c = 0; c < m_channels; ++c)
  {
    m_sums[size_t(c)] = VectorSum(ring[c], m_subBlocks);
    x += double(m_weights[size_t(c)]) * double(m_sums[size_t(c)]);
  }
  m_result = float(x / m_subBlocks);
  return m_result;
}

// --- CollectorProcessThread --------------------------------------------------------------------

CollectorProcessThread::CollectorProcessThread(CollectorOverlap& collector, char const* name)
    : Tolvarine::FThread(name), m_collector(collector)
{
  m_waitForData.create(0, "waitForData");
}

CollectorProcessThread::~CollectorProcessThread()
{
  Stop();
}

void CollectorProcessThread::Stop()
{
  m_stop.store(true);
  m_waitForData.signal();
  waitDead();
}

Tolvarine::int32 CollectorProcessThread::entry()
{
  while (!m_stop.load())
  {
    m_waitForData.wait();
    if (!m_stop.load())
      m_collector.WorkerUpdate();
  }
  return 0;
}

// --- CollectorOverlap --------------------------------------------------------------------------

CollectorOverlap::CollectorOverlap(int channels, int maxBlockSize, int window, int overlap, int subBlocks,
                                   float sampleRate, bool useWorker)
    : DSP::Overlap(channels, maxBlockSize, window, overlap, sampleRate), m_useWorker(useWorker),
      m_subBlocks(std::max(subBlocks, 1))
{
  m_reciprocalHop = 1.0f / float(m_hop);
}

CollectorOverlap::~CollectorOverlap()
{
  if (m_worker)
    m_worker->Stop();
}

int CollectorOverlap::Initialize()
{
  DSP::Overlap::Initialize();
  m_collector = std::make_unique<Collector>(m_channels, m_subBlocks, m_sampleRate);
  m_collector->Initialize();
  m_collector->Reset();
  if (m_useWorker && !m_worker)
  {
    m_worker = std::make_unique<CollectorProcessThread>(*this, m_workerName);
    m_worker->run();
  }
  return 0;
}

int CollectorOverlap::Terminate()
{
  if (m_worker)
  {
    m_worker->Stop();
    m_worker.reset();
  }
  if (m_collector)
  {
    m_collector->Terminate();
    m_collector.reset();
  }
  return DSP::Overlap::Terminate();
}

void CollectorOverlap::ClearRunningState()
{
  m_gated.store(kNoLoudness);
  m_latest.store(kNoLoudness);
  m_energy.fill(0.0f);
  m_counts.fill(0);
  m_gatedCount = 0;
}

void CollectorOverlap::Reset()
{
  DSP::Overlap::Reset();
  m_ringIndex = 0;
  if (m_collector)
    m_collector->Reset();
  if (m_worker)
  {
    // The worker touches the running state only under the busy flag.
    AcquireBusy();
    ClearRunningState();
    m_pending = false;
    ReleaseBusy();
  }
  else
  {
    ClearRunningState();
  }
}

int CollectorOverlap::SetChannels(int inputs, int outputs)
{
  if (inputs != outputs || inputs < 1)
    return 1;
  if (inputs == m_channels)
    return 0;
  DSP::Overlap::SetChannels(inputs, outputs);
  if (m_collector)
  {
    m_collector = std::make_unique<Collector>(m_channels, m_subBlocks, m_sampleRate);
    m_collector->Initialize();
  }
  Reset();
  return 0;
}

void CollectorOverlap::SetWeights(float const* weights, int channels)
{
  if (m_collector && m_channels >= channels)
    m_collector->SetWeights(weights, channels);
}

int CollectorOverlap::BinOf(float loudness)
{
  return int(-10.0f * std::min(loudness, 0.0f) + 0.5f);
}

void CollectorOverlap::AcquireBusy()
{
  int expected = 0;
  while (!m_busy.compare_exchange_weak(expected, 1))
    expected = 0;
}

void CollectorOverlap::StepStartUp(float** block, int frames)
{
  StepSteady(block, frames);
}

void CollectorOverlap::StepSteady(float** block, int)
{
  if (m_bypass)
    return;
  for (int c = 0; c < m_channels; ++c)
    m_window[size_t(c)][m_ringIndex] = VectorSum(block[c], m_hop) * m_reciprocalHop;
  EndHop();
}

void CollectorOverlap::AddHop(float const* sums)
{
  if (m_bypass)
    return;
  for (int c = 0; c < m_channels; ++c)
    m_window[size_t(c)][m_ringIndex] = sums[c] * m_reciprocalHop;
  EndHop();
}

void CollectorOverlap::EndHop()
{
  m_ringIndex = (m_ringIndex + 1) % m_subBlocks;
  if (m_inStartUp)
  {
    ++m_startUpCounter;
    if (m_startUpCounter >= m_subBlocks)
      m_inStartUp = false;
    ProcessWindow(m_window.data(), m_startUpCounter);
  }
  else
  {
    ProcessWindow(m_window.data(), m_subBlocks);
  }
}

void CollectorOverlap::ProcessWindow(float** ring, int count)
{
  float const x = m_collector->Compute(ring, count);
  if (!m_worker)
  {
    Update(x);
    return;
  }
  // A window arriving while the worker updates is skipped; one not yet taken is replaced.
  int expected = 0;
  if (!m_busy.compare_exchange_strong(expected, 1))
    return;
  m_pendingX = x;
  m_pending = true;
  ReleaseBusy();
  m_worker->Signal();
}

void CollectorOverlap::WorkerUpdate()
{
  AcquireBusy();
  if (m_pending)
  {
    Update(m_pendingX);
    m_pending = false;
  }
  ReleaseBusy();
}

// --- CollectorIntegrated -----------------------------------------------------------------------

CollectorIntegrated::CollectorIntegrated(int channels, int maxBlockSize, float sampleRate, bool useWorker)
    : CollectorOverlap(channels, maxBlockSize, IntegratedWindow(sampleRate), IntegratedOverlap(sampleRate), 4,
                       sampleRate, useWorker)
{
  m_workerName = "CIThread";
}

void CollectorIntegrated::ClearRunningState()
{
  CollectorOverlap::ClearRunningState();
  m_total = 0;
}

void CollectorIntegrated::Update(float x)
{
  if (!(x > 0.0f) || !std::isfinite(x))
  {
    m_latest.store(kNoLoudness);
  }
  else
  {
    float const loudness = LoudnessOf(x);
    // The momentary value is the measured one; only the histogram clamps at 0 LUFS.
    m_latest.store(loudness);
    if (loudness > -70.0f)
    {
      int const k = BinOf(loudness);
      m_energy[size_t(k)] += x;
      m_counts[size_t(k)] += 1;
      m_gatedCount += 1;
      m_total += x;
    }
  }
  if (m_gatedCount <= 0)
    return;
  float const gate = float(10.0 * std::log10(double(float(double(m_total) / m_gatedCount * 0.1))) - 0.691);
  int const g = int(0.5f - 10.0f * gate);
  if (g < 1)
    return;
  double energy = 0;
  int count = 0;
  if (g > kBins - 1)
  {
    // The relative gate lies below the absolute one: every block above -70 LUFS counts.
    for (int k = 0; k < kBins; ++k)
    {
      energy += double(m_energy[size_t(k)]);
      count += m_counts[size_t(k)];
    }
  }
  else
  {
    for (int k = 0; k < g; ++k)
    {
      energy += double(m_energy[size_t(k)]);
      count += m_counts[size_t(k)];
    }
    energy += 0.5 * double(m_energy[size_t(g)]);
    count += m_counts[size_t(g)] / 2;
  }
  if (count != 0)
    m_gated.store(LoudnessOf(energy / count));
}

// --- CollectorLoudnessRange --------------------------------------------------------------------

CollectorLoudnessRange::CollectorLoudnessRange(int channels, int maxBlockSize, float sampleRate,
                                               bool useWorker)
    : CollectorOverlap(channels, maxBlockSize, int(3.0f * sampleRate), int(2.0f * sampleRate), 3, sampleRate,
                       useWorker)
{
  m_workerName = "LRThread";
}

void CollectorLoudnessRange::ClearRunningState()
{
  CollectorOverlap::ClearRunningState();
  m_range.store(0);
  m_shortTerm.store(kNoLoudness);
  m_lowEnergy.store(0);
  m_highEnergy.store(0);
  m_total = 0;
  m_smallestBin = 2147483647;
  m_largestBin = 0;
}

void CollectorLoudnessRange::Update(float x)
{
  if (!(x > 0.0f) || !std::isfinite(x))
  {
    m_shortTerm.store(kNoLoudness);
    m_latest.store(kNoLoudness);
  }
  else
  {
    float const loudness = LoudnessOf(x);
    m_shortTerm.store(loudness + (m_toggle ? -0.001f : 0.001f));
    m_toggle = !m_toggle;
    m_latest.store(loudness);
    if (loudness > -70.0f)
    {
      int const k = BinOf(loudness);
      m_energy[size_t(k)] += x;
      m_counts[size_t(k)] += 1;
      m_gatedCount += 1;
      m_total += double(x);
      m_smallestBin = std::min(m_smallestBin, k);
      m_largestBin = std::max(m_largestBin, k);
    }
  }
  if (m_gatedCount <= 0)
    return;
  float low = 1.0f, high = 1.0f;
  float const gate = float(10.0 * std::log10(double(float(m_total / m_gatedCount) * 0.01f)) - 0.691);
  // A relative gate below the absolute one keeps the absolute gate: every window above -70 LUFS.
  int const d = std::min(int(0.5f - 10.0f * gate), kBins - 1);
  if (d >= 1)
  {
    int const top = std::min(d, m_largestBin);
    int total = 0;
    for (int k = m_smallestBin; k <= top; ++k)
      total += m_counts[size_t(k)];
    if (total != 0)
    {
      int const f = int(0.1 * total + 0.5);
      int running = 0;
      for (int k = top; k >= m_smallestBin; --k)
      {
        int const n = m_counts[size_t(k)];
        if (n == 0)
          continue;
        running += n;
        if (running > f)
        {
          low = m_energy[size_t(k)] / float(n);
          break;
        }
      }
      int const h = int(0.95 * total + 0.5);
      int remaining = total;
      for (int k = m_smallestBin; k <= top; ++k)
      {
        int const n = m_counts[size_t(k)];
        if (n == 0)
          continue;
        remaining -= n;
        if (remaining < h)
        {
          high = m_energy[size_t(k)] / float(n);
          break;
        }
      }
    }
  }
  m_lowEnergy.store(low);
  m_highEnergy.store(high);
  m_range.store(LoudnessOf(high) - LoudnessOf(low));
}

// --- Loudness ----------------------------------------------------------------------------------

namespace
{
// The largest divisor of hop that is at most limit frames (1 at worst): windows on a grid of that
// step hold every window that ends on a hop.
int LargestDivisorAtMost(int hop, double limit)
{
  for (int d = std::min(hop, int(std::floor(limit))); d > 1; --d)
    if (hop % d == 0)
      return d;
  return 1;
}
} // namespace

// The pieces of one fine grid of one channel: those gathered since the last Collect and the ring
// of a window's last pieces.
struct Loudness::TFineRing
{
  void Clear()
  {
    count = 0;
    fill = 0;
    pieceInHop = 0;
    std::fill(ring.begin(), ring.end(), 0.0);
  }

  // Room for the pieces of a call's frames is made before its loop, which stores without checks.
  void MakeRoom(int frames, TFineGrid const& grid)
  {
    size_t const needed = count + size_t(frames / grid.step) + size_t(frames / grid.hop) + 2;
    if (gathered.size() < needed)
      gathered.resize(needed);
  }

  std::vector<double> gathered;
  size_t count = 0;
  std::vector<double> ring;
  // Frames in the current piece and its place in the hop.
  int fill = 0;
  int pieceInHop = 0;
};

struct Loudness::TChannel
{
  void Clear()
  {
    std::fill(std::begin(shelf), std::end(shelf), 0.0);
    std::fill(std::begin(highPass), std::end(highPass), 0.0);
    hopIntegrated = hopRange = pieceMomentary = pieceShortTerm = 0;
    fillIntegrated = fillRange = 0;
    hopsIntegrated.clear();
    hopsRange.clear();
    momentary.Clear();
    shortTerm.Clear();
  }

  // The filter memories x[n-1], x[n-2], y[n-1], y[n-2] of the shelf and the high-pass.
  double shelf[4] = {};
  double highPass[4] = {};
  // The sums of squares of the collectors' current hops and of the fine grids' current pieces.
  double hopIntegrated = 0, hopRange = 0, pieceMomentary = 0, pieceShortTerm = 0;
  int fillIntegrated = 0, fillRange = 0;
  // Completed since the last Collect.
  std::vector<float> hopsIntegrated, hopsRange;
  TFineRing momentary, shortTerm;
};

Loudness::Loudness(int maxBlockSize, bool useWorkerThreads, double sampleRate)
    : DSP::Algo<double>(sampleRate, maxBlockSize), m_useWorkers(useWorkerThreads)
{
}

Loudness::~Loudness()
{
  Free();
}

void Loudness::DesignFilters()
{
  double const fs = m_sampleRate;
  if (fs == 48000.0)
  {
    m_shelfTaps = {1.5351249f, -2.6916962f, 1.1983929f, -1.6906593f, 0.73248076f};
    m_highPassTaps = {1.0f, -2.0f, 1.0f, -1.9900475f, 0.99007225f};
    return;
  }
  // Elsewhere both sections come from the analogue filters the 48 kHz ones sample, through the
  // bilinear transform prewarped at their corners: the cookbook forms at 1500 and 38 Hz drift from
  // the weighting curve as the rate falls (0.1 LU at 11025 Hz).
  {
    double const f0 = 1681.974450955533, q = 0.7071752369554196;
    double const k = std::tan(M_PI * f0 / fs);
    double const vh = std::pow(10.0, 3.999843853973347 / 20.0);
    double const vb = std::pow(vh, 0.4996667741545416);
    double const a0 = 1.0 + k / q + k * k;
    m_shelfTaps = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                   2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  }
  double const f0 = 38.13547087602444, q = 0.5003270373238773;
  double const k = std::tan(M_PI * f0 / fs);
  double const a0 = 1.0 + k / q + k * k;
  m_highPassTaps = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

void Loudness::Build()
{
  DesignFilters();
  m_weights.assign(size_t(m_channels), 1.0f);
  float const fs = float(m_sampleRate);
  m_range = std::make_unique<CollectorLoudnessRange>(m_channels, m_maxBlockSize, fs, m_useWorkers);
  m_range->Initialize();
  m_range->Reset();
  m_integrated = std::make_unique<CollectorIntegrated>(m_channels, m_maxBlockSize, fs, m_useWorkers);
  m_integrated->Initialize();
  m_integrated->Reset();
  // Momentary windows on a grid of at most 10 ms, short-term ones of at most 50 ms (a burst off the
  // grid by half a step then costs at most 0.06 and 0.04 LU); both of the collectors' window lengths.
  // A hop is cut into pieces of the step, the last one shorter where the step does not divide it:
  // any n hops' worth of consecutive pieces then spans one window, so windows end after every piece,
  // each hop's end among them. The step is a divisor of the hop where one lies between half the
  // limit and the limit, so that the pieces are even; else half the limit. Either way few pieces
  // make a window, so summing them stays cheap at any rate, and the last window before the end of
  // a stream ends at most half the limit before it.
  auto setUp = [](TFineGrid& grid, CollectorOverlap const& collector, double limit)
  {
    int const hop = std::max(collector.GetHop(), 1);
    int const divisor = LargestDivisorAtMost(hop, limit);
    grid.hop = hop;
    grid.step = divisor >= limit / 2 ? divisor : std::max(std::min(hop, int(std::floor(limit / 2))), 1);
    grid.piecesPerHop = (hop + grid.step - 1) / grid.step;
    grid.lastLength = hop - (grid.piecesPerHop - 1) * grid.step;
    grid.pieces = std::max(collector.GetSubBlocks(), 1) * grid.piecesPerHop;
    grid.frames = double(std::max(collector.GetSubBlocks(), 1)) * double(hop);
    grid.index = grid.seen = 0;
    grid.largest = 0;
    grid.smallest = HUGE_VAL;
  };
  setUp(m_fineMomentary, *m_integrated, m_sampleRate * 0.01);
  setUp(m_fineShortTerm, *m_range, m_sampleRate * 0.05);
  size_t const block = size_t(std::max(m_maxBlockSize, 1));
  for (int c = 0; c < m_channels; ++c)
  {
    auto channel = std::make_unique<TChannel>();
    channel->momentary.ring.assign(size_t(m_fineMomentary.pieces), 0.0);
    channel->shortTerm.ring.assign(size_t(m_fineShortTerm.pieces), 0.0);
    channel->hopsIntegrated.reserve(block / size_t(std::max(m_integrated->GetHop(), 1)) + 2);
    channel->hopsRange.reserve(block / size_t(std::max(m_range->GetHop(), 1)) + 2);
    channel->momentary.MakeRoom(int(block), m_fineMomentary);
    channel->shortTerm.MakeRoom(int(block), m_fineShortTerm);
    m_channelStates.push_back(std::move(channel));
  }
  m_hopSums.assign(size_t(m_channels), 0.0f);
  m_windowValues.reserve(
      std::max(m_channelStates[0]->momentary.gathered.size(), m_channelStates[0]->shortTerm.gathered.size()));
}

void Loudness::Free()
{
  m_weights.clear();
  if (m_range)
    m_range->Terminate();
  if (m_integrated)
    m_integrated->Terminate();
  m_range.reset();
  m_integrated.reset();
  m_channelStates.clear();
  m_hopSums.clear();
}

int Loudness::Initialize()
{
  Free();
  Build();
  m_initialized = true;
  return 0;
}

int Loudness::Terminate()
{
  Free();
  m_terminated = true;
  return 0;
}

void Loudness::Reset()
{
  for (auto const& channel : m_channelStates)
    channel->Clear();
  for (TFineGrid* grid : {&m_fineMomentary, &m_fineShortTerm})
  {
    grid->index = grid->seen = 0;
    grid->largest = 0;
    grid->smallest = HUGE_VAL;
  }
  if (m_range)
    m_range->Reset();
  if (m_integrated)
    m_integrated->Reset();
  momentary.store(kNoLoudness);
  shortTerm.store(kNoLoudness);
  integrated.store(kNoLoudness);
  maxMomentary.store(kNoLoudness);
  minMomentary.store(48.0f);
  maxShortTerm.store(kNoLoudness);
  minShortTerm.store(48.0f);
  range.store(0);
  rangeHigh.store(0);
  rangeLow.store(0);
}

int Loudness::SetSpeakerArrangement(int inputs, int, int, uint64_t arrangement)
{
  if (inputs >= 1 && inputs != m_channels)
  {
    bool const built = !m_channelStates.empty();
    Free();
    m_channels = inputs;
    if (built)
    {
      Build();
      Reset();
    }
  }
  if (m_weights.size() != size_t(m_channels))
    m_weights.assign(size_t(m_channels), 1.0f);
  struct TSpeakerWeight
  {
    uint64_t speaker;
    float weight;
  };
  TSpeakerWeight const weights[] = {
      {1ull << 3, 0.0f}, {1ull << 18, 0.0f}, {1ull << 4, 1.41f}, {1ull << 5, 1.41f}};
  for (TSpeakerWeight const& entry : weights)
  {
    Tolvarine::int32 index = -1;
    Tolvarine::Vst::speakerIndexInArrangement(arrangement, entry.speaker, index);
    if (index >= 0 && index < m_channels)
      m_weights[size_t(index)] = entry.weight;
  }
  if (m_range)
    m_range->SetWeights(m_weights.data(), m_channels);
  if (m_integrated)
    m_integrated->SetWeights(m_weights.data(), m_channels);
  return 0;
}

void Loudness::PublishShortTerm()
{
  shortTerm.store(m_range->GetShortTerm());
  // The extremes take the measured value: the offset only marks a published value as new.
  float const measured = m_range->GetLatestBlockLoudness();
  if (measured != kNoLoudness)
  {
    RaiseTo(maxShortTerm, measured);
    LowerTo(minShortTerm, measured);
  }
  range.store(m_range->GetRange());
  float const low = m_range->GetLowEnergy(), high = m_range->GetHighEnergy();
  rangeLow.store(low > 0 ? LoudnessOf(low) : kNoLoudness);
  rangeHigh.store(high > 0 ? LoudnessOf(high) : kNoLoudness);
}

void Loudness::PublishMomentary()
{
  integrated.store(m_integrated->GetGatedResult());
  float const m = m_integrated->GetLatestBlockLoudness();
  momentary.store(m);
  if (m != kNoLoudness)
  {
    RaiseTo(maxMomentary, m);
    LowerTo(minMomentary, m);
  }
}

void Loudness::Process(float** in, int frames)
{
  assert(frames <= m_maxBlockSize);
  if (frames <= 0 || frames > m_maxBlockSize || m_channelStates.empty())
    return;
  for (int c = 0; c < m_channels; ++c)
    MeasureChannel(c, in[c], frames);
  Collect();
}

void Loudness::MeasureChannel(int channel, float const* in, int frames)
{
  if (channel < 0 || channel >= int(m_channelStates.size()) || !in || frames <= 0)
    return;
  TChannel& state = *m_channelStates[size_t(channel)];
  // The biquads in double arithmetic with float between the stages, fused with the square and the
  // sums in one pass.
  double const sb0 = m_shelfTaps[0], sb1 = m_shelfTaps[1], sb2 = m_shelfTaps[2], sa1 = m_shelfTaps[3],
               sa2 = m_shelfTaps[4];
  double const hb0 = m_highPassTaps[0], hb1 = m_highPassTaps[1], hb2 = m_highPassTaps[2],
               ha1 = m_highPassTaps[3], ha2 = m_highPassTaps[4];
  double sx1 = state.shelf[0], sx2 = state.shelf[1], sy1 = state.shelf[2], sy2 = state.shelf[3];
  double hx1 = state.highPass[0], hx2 = state.highPass[1], hy1 = state.highPass[2], hy2 = state.highPass[3];
  double hopI = state.hopIntegrated, hopR = state.hopRange, pieceM = state.pieceMomentary,
         pieceS = state.pieceShortTerm;
  int fillI = state.fillIntegrated, fillR = state.fillRange, fillM = state.momentary.fill,
      fillS = state.shortTerm.fill;
  int const lengthI = m_integrated->GetHop(), lengthR = m_range->GetHop();
  TFineGrid const& gridM = m_fineMomentary;
  TFineGrid const& gridS = m_fineShortTerm;
  int inHopM = state.momentary.pieceInHop, inHopS = state.shortTerm.pieceInHop;
  // The length of the current piece: the step, or the hop's last, shorter one.
  auto pieceLength = [](TFineGrid const& grid, int inHop)
  { return inHop == grid.piecesPerHop - 1 ? grid.lastLength : grid.step; };
  int lengthM = pieceLength(gridM, inHopM), lengthS = pieceLength(gridS, inHopS);
  state.momentary.MakeRoom(frames, gridM);
  state.shortTerm.MakeRoom(frames, gridS);
  double* const piecesM = state.momentary.gathered.data();
  double* const piecesS = state.shortTerm.gathered.data();
  size_t countM = state.momentary.count, countS = state.shortTerm.count;
  for (int i = 0; i < frames; ++i)
  {
    // A sample that is no number or infinite would stay in the filter memories for good.
    float const sample = in[i];
    double const x = std::isfinite(sample) ? double(sample) : 0.0;
    // The feedback of the latest output comes last: it is the only term on the loop's chain.
    double const y = (sb0 * x + sb1 * sx1 + sb2 * sx2 - sa2 * sy2) - sa1 * sy1;
    sx2 = sx1;
    sx1 = x;
    sy2 = sy1;
    sy1 = y;
    double const u = double(float(y));
    double const z = (hb0 * u + hb1 * hx1 + hb2 * hx2 - ha2 * hy2) - ha1 * hy1;
    hx2 = hx1;
    hx1 = u;
    hy2 = hy1;
    hy1 = z;
    float const weighted = float(z);
    double const square = double(weighted * weighted);
    hopI += square;
    hopR += square;
    pieceM += square;
    pieceS += square;
    if (++fillI == lengthI)
    {
      state.hopsIntegrated.push_back(float(hopI));
      hopI = 0;
      fillI = 0;
    }
    if (++fillR == lengthR)
    {
      state.hopsRange.push_back(float(hopR));
      hopR = 0;
      fillR = 0;
    }
    if (++fillM == lengthM)
    {
      piecesM[countM++] = pieceM;
      pieceM = 0;
      fillM = 0;
      inHopM = inHopM + 1 == gridM.piecesPerHop ? 0 : inHopM + 1;
      lengthM = pieceLength(gridM, inHopM);
    }
    if (++fillS == lengthS)
    {
      piecesS[countS++] = pieceS;
      pieceS = 0;
      fillS = 0;
      inHopS = inHopS + 1 == gridS.piecesPerHop ? 0 : inHopS + 1;
      lengthS = pieceLength(gridS, inHopS);
    }
  }
  state.momentary.count = countM;
  state.shortTerm.count = countS;
  state.momentary.pieceInHop = inHopM;
  state.shortTerm.pieceInHop = inHopS;
  state.shelf[0] = sx1;
  state.shelf[1] = sx2;
  state.shelf[2] = sy1;
  state.shelf[3] = sy2;
  state.highPass[0] = hx1;
  state.highPass[1] = hx2;
  state.highPass[2] = hy1;
  state.highPass[3] = hy2;
  state.hopIntegrated = hopI;
  state.hopRange = hopR;
  state.pieceMomentary = pieceM;
  state.pieceShortTerm = pieceS;
  state.fillIntegrated = fillI;
  state.fillRange = fillR;
  state.momentary.fill = fillM;
  state.shortTerm.fill = fillS;
}

void Loudness::CollectFine(TFineGrid& grid, TFineRing TChannel::*rings, std::atomic<float>& maximum,
                           std::atomic<float>& minimum)
{
  size_t pieces = SIZE_MAX;
  for (auto const& channel : m_channelStates)
    pieces = std::min(pieces, ((*channel).*rings).count);
  if (pieces == 0)
    return;
  // Channel by channel, each piece's window sum weighted into the window values.
  m_windowValues.assign(pieces, 0.0);
  double* const values = m_windowValues.data();
  int const ringSize = grid.pieces;
  for (size_t c = 0; c < m_channelStates.size(); ++c)
  {
    TFineRing& fine = (*m_channelStates[c]).*rings;
    double const weight = m_weights[c];
    double const* const gathered = fine.gathered.data();
    double* const ring = fine.ring.data();
    int index = grid.index;
    // Summed afresh for each piece (a window holds few): no rounding outlives a window, and one
    // of digital silence sums to exactly 0.
    for (size_t k = 0; k < pieces; ++k)
    {
      ring[index] = gathered[k];
      double sum = 0;
      for (int i = 0; i < ringSize; ++i)
        sum += ring[i];
      values[k] += weight * sum;
      index = index + 1 == ringSize ? 0 : index + 1;
    }
  }
  grid.index = int((size_t(grid.index) + pieces) % size_t(ringSize));
  // The first windows are whole only once a window of pieces has been seen.
  size_t const first = grid.seen >= ringSize ? 0 : std::min(pieces, size_t(ringSize - grid.seen - 1));
  grid.seen = int(std::min<size_t>(size_t(ringSize), size_t(grid.seen) + pieces));
  // The loudness rises with a window's sum: only a sum beyond the grid's own extremes can move them.
  for (size_t k = first; k < pieces; ++k)
  {
    double const value = values[k];
    if (value > grid.largest)
    {
      double const x = value / grid.frames;
      if (x > 0 && std::isfinite(x))
      {
        grid.largest = value;
        RaiseTo(maximum, LoudnessOf(x));
      }
    }
    if (value < grid.smallest && value > 0)
    {
      double const x = value / grid.frames;
      if (x > 0 && std::isfinite(x))
      {
        grid.smallest = value;
        LowerTo(minimum, LoudnessOf(x));
      }
    }
  }
}

void Loudness::Collect()
{
  if (m_channelStates.empty())
    return;
  size_t hopsI = SIZE_MAX, hopsR = SIZE_MAX;
  for (auto const& channel : m_channelStates)
  {
    hopsI = std::min(hopsI, channel->hopsIntegrated.size());
    hopsR = std::min(hopsR, channel->hopsRange.size());
  }
  for (size_t k = 0; k < hopsR; ++k)
  {
    for (size_t c = 0; c < m_channelStates.size(); ++c)
      m_hopSums[c] = m_channelStates[c]->hopsRange[k];
    m_range->AddHop(m_hopSums.data());
    PublishShortTerm();
  }
  for (size_t k = 0; k < hopsI; ++k)
  {
    for (size_t c = 0; c < m_channelStates.size(); ++c)
      m_hopSums[c] = m_channelStates[c]->hopsIntegrated[k];
    m_integrated->AddHop(m_hopSums.data());
    PublishMomentary();
  }
  CollectFine(m_fineMomentary, &TChannel::momentary, maxMomentary, minMomentary);
  CollectFine(m_fineShortTerm, &TChannel::shortTerm, maxShortTerm, minShortTerm);
  // With workers the collectors' values change after the hop was handed over.
  if (m_range->HasWorker() || m_integrated->HasWorker())
  {
    PublishShortTerm();
    PublishMomentary();
  }
  for (auto const& channel : m_channelStates)
  {
    channel->hopsIntegrated.clear();
    channel->hopsRange.clear();
    channel->momentary.count = 0;
    channel->shortTerm.count = 0;
  }
}
