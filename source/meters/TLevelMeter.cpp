/*
 * Measures level, clipping and stereo balance per block and animates them for display.
 * AnalyseBlock reduces a block to one TLevelMeterFrame and puts it into the ring m_pending;
 * Animate later takes frames out and moves the values in m_live, both under the data mutex. The
 * mean square and the clip runs live in m_live itself, so they carry on from block to block. Reset
 * sizes the ring and sets the coefficients before either can do useful work, which is why the
 * constructor calls it. TakeSnapshot copies m_live to m_display, which is shown while frozen.
 */
#include "source/meters/TLevelMeter.h"

#include "source/documents/base/LevelUnits.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kLargestFloat = 3.4028235e38f;

// Balance of a pair: the louder side gets louder / quieter, the quieter 1; a silent side beside a
// sounding one gives the gain of 144 dB.
void Ratios(float left, float right, float* outLeft, float* outRight)
{
  *outLeft = *outRight = 1.0f;
  // Two silent sides count as balanced and never reach a division by zero. Otherwise 0.5 against
  // 0.25 gives 2 and 1.
  if (left == 0 && right == 0)
    return;
  float const silentRatio = float(DbToGain(144));
  if (left >= right)
    *outLeft = right == 0 ? silentRatio : left / right;
  else
    *outRight = left == 0 ? silentRatio : right / left;
}

void SetupVu(TVuMeterChannel& c, double a, double envA, float rest, bool frozen)
{
  // Clears the running mean square and the envelopes as well, so a reset starts the integration
  // from silence.
  c = TVuMeterChannel();
  c.a = a;
  c.b = 1.0 - a;
  c.envA = envA;
  c.envB = 1.0 - envA;
  c.maximum = rest;
  c.level = rest;
  c.holdMs = frozen ? 1 : 0;
}

// One tick of a held value: a new hold starts its time, a running one counts down, an ended one lets
// the value go back to rest; true when it just went back.
template<class TChannel, class TValue>
bool TickHold(TChannel& c, TValue& held, TValue rest, int hold, int elapsedMs)
{
  // The restarting tick does not count down. With a hold of 1000 ms and ticks of 40 ms, the next
  // 25 ticks bring holdMs to 0 and the one after them releases the value.
  if (c.holdRestarted)
    c.holdMs = hold;
  else if (c.holdMs > 0)
    c.holdMs = std::max(0, c.holdMs - elapsedMs);
  else if (held != rest)
  {
    held = rest;
    return true;
  }
  return false;
}
} // namespace

TLevelMeter::TLevelMeter(TAudioMeterManager& manager, IMeterView* view, TLevelMeterConfig const* config)
    : TAbstractAudioMeter(manager, true, view)
{
  if (config)
    m_config = *config;
  // The paint mutex is taken before Reset takes the data mutex, which keeps the manager's lock
  // order.
  QMutexLocker const paint(&GetPaintMutex());
  Reset(false);
}

TLevelMeter::~TLevelMeter() = default;

TLevelMeterState const& TLevelMeter::GetShownState() const
{
  return GetMeteredStream() == TAudioMeterManager::EStreamFrozen ? m_display : m_live;
}

void TLevelMeter::Reset(bool repaint)
{
  {
    QMutexLocker const lock(&GetDataMutex());
    // Comes first because the rate and channel count below are read from the adopted format.
    AdoptManagerFormat();
    // At least one slot, so the ring arithmetic never divides by zero after a reset.
    m_pending.assign(size_t(std::max(1, m_manager.GetDelayBlocks())), TLevelMeterFrame());
    m_pendingCount = 0;
    m_pendingWrite = 0;
    double const rate = std::max(1, GetFormat().m_sampleRate);
    double const bps = std::max(1, m_manager.GetBlocksPerSecond());
    // Windows of at least a millisecond keep the integrators stable whatever a preset holds.
    double const vuMs = std::max(1, m_config.m_vuResolutionMs);
    double const inertiaMs = std::max(1, m_config.m_vuRangeInertiaMs);
    // Per-sample decay of the mean square: 44100 Hz and 100 ms make 4410 samples, so a is
    // exp(-1/4410), about 0.99977, and b about 0.00023.
    double const a = std::exp(-1.0 / (rate * vuMs / 1000.0));
    double const envA = std::exp(-1.0 / (bps * inertiaMs / 1000.0));
    bool const frozen = GetMeteredStream() == TAudioMeterManager::EStreamFrozen;
    m_live = TLevelMeterState();
    // The state arrays hold two channels, so this clamp bounds each loop over channelCount.
    m_live.channelCount = std::min(2, std::max(0, GetFormat().m_channelCount));
    for (int c = 0; c < 2; ++c)
    {
      SetupVu(m_live.vu[c], a, envA, 0, frozen);
      // Balance values rest at 1, the ratio of equal sides, where levels rest at 0.
      SetupVu(m_live.panVu[c], a, envA, 1.0f, frozen);
      TPeakMeterChannel& p = m_live.panPeak[c];
      p.maximum = p.falling = p.lastPeak = p.held = 1.0f;
    }
  }
  // Done after the data mutex is released, so the view is never called with it held.
  if (repaint && m_view)
    m_view->ThreadSafeUpdate();
}

void TLevelMeter::AnalyseBlock(float const* const* channels, int count, int64_t position)
{
  QMutexLocker const lock(&GetDataMutex());
  TLevelMeterFrame frame;
  // Null channels still queue a frame, with zero peaks, the largest float as VU minimum and
  // position 0. Animate then sets the VU level to 0 from it, while the minimum cannot pull the
  // lower envelope down.
  if (channels)
  {
    frame.position = position;
    int const n = m_live.channelCount;
    for (int c = 0; c < n; ++c)
    {
      float const* x = channels[c];
      TPeakMeterChannel& p = m_live.peak[c];
      TVuMeterChannel& v = m_live.vu[c];
      float peak = 0;
      double ms = v.meanSquare;
      double msMax = 0;
      double msMin = kLargestFloat;
      for (int i = 0; i < count; ++i)
      {
        float const s = x[i];
        // Exactly -1 is not clipped but exactly 1 is. clipRun is part of the live state, so a run
        // that crosses a block border is counted as one.
        if (s < -1.0f || s > kClipThreshold)
        {
          ++p.clipRun;
          p.longestClipRun = std::max(p.longestClipRun, p.clipRun);
        }
        else
          p.clipRun = 0;
        float const a = std::fabs(s);
        peak = std::max(peak, a);
        ms = ms * v.a + double(a) * double(a) * v.b;
        msMax = std::max(msMax, ms);
        msMin = std::min(msMin, ms);
      }
      v.meanSquare = ms;
      frame.peak[c] = peak;
      frame.vuMaximum[c] = float(std::sqrt(msMax));
      // An empty block has no minimum; the largest float keeps it from lowering anything in
      // Animate.
      frame.vuMinimum[c] = count > 0 ? float(std::sqrt(msMin)) : kLargestFloat;
    }
    TMeterChannelList const& list = GetChannelList();
    for (int j = 0; j < n;)
    {
      // Two channels are compared only when the channel list marks them as a pair; the size check
      // covers a list shorter than the channel count.
      if (j + 1 < n && size_t(j) < list.size() && list[size_t(j)].isPair)
      {
        Ratios(frame.peak[j], frame.peak[j + 1], &frame.peakRatio[j], &frame.peakRatio[j + 1]);
        Ratios(frame.vuMaximum[j], frame.vuMaximum[j + 1], &frame.vuRatio[j], &frame.vuRatio[j + 1]);
        j += 2;
      }
      else
      {
        // An unpaired channel is shown as balanced. With a single channel the unused second slot
        // also gets 1, and the inner test keeps the index within the arrays.
        frame.peakRatio[j] = frame.vuRatio[j] = 1.0f;
        if (j + 1 < 2)
          frame.peakRatio[j + 1] = frame.vuRatio[j + 1] = 1.0f;
        ++j;
      }
    }
  }
  if (!m_pending.empty())
  {
    // When the ring is full this overwrites the oldest frame: m_pendingCount stays at the capacity
    // while the write index moves on.
    m_pending[size_t(m_pendingWrite)] = frame;
    m_pendingWrite = (m_pendingWrite + 1) % int(m_pending.size());
    m_pendingCount = std::min(int(m_pending.size()), m_pendingCount + 1);
  }
  MarkAnalysed();
}

void TLevelMeter::TakeSnapshot()
{
  QMutexLocker const lock(&GetDataMutex());
  m_display = m_live;
}

void TLevelMeter::ClearPendingFrames()
{
  m_pendingCount = 0;
  m_pendingWrite = 0;
}

// Works in a fixed order: decay the shown values, let due frames push them up again, then run the
// hold times. The result sums the values that are sounding or have changed; 0 comes back once
// everything is at rest and no frame waits.
double TLevelMeter::Animate(int elapsedMs)
{
  QMutexLocker const lock(&GetDataMutex());
  double sig = 0;
  int rest = 0;
  int const n = m_live.channelCount;
  bool const running = m_manager.IsTransportRunning();
  // A negative release rate from a preset holds the bars rather than letting them grow.
  float const decay = std::min(
      1.0f, float(std::pow(10.0, -(double(elapsedMs) * m_config.m_peakReleaseRate / 1000.0) / 20.0)));
  double const range = double(m_config.m_scaleTop) - double(m_config.m_scaleLow);
  // A fifth of the range below the scale: for -60 to 0 dB that is -72 dB. Envelopes below it still
  // move but no longer count in the result.
  double const floor = float(DbToGain(double(m_config.m_scaleLow) - range / 5.0));
  for (int c = 0; c < n; ++c)
  {
    TPeakMeterChannel& p = m_live.peak[c];
    TVuMeterChannel& v = m_live.vu[c];
    // A release rate of 20 dB per second over 40 ms is 0.8 dB, a factor of about 0.912. The lower
    // bound keeps the bar from shrinking to zero.
    p.falling = std::max(1e-12f, p.falling * decay);
    // While the transport runs, the level comes from the frames alone; it falls by itself only
    // after a stop.
    if (!running)
    {
      v.level *= decay;
      if (v.level < 1e-12f)
      {
        v.level = 1e-12f;
        ++rest;
      }
    }
    // Both envelopes drift towards the level; the frames below push upper up and lower down, which
    // opens the range between them.
    v.upper = v.upper * v.envA + v.level * v.envB;
    v.lower = v.lower * v.envA + v.level * v.envB;
    if (v.upper > floor)
      sig += v.upper;
    if (v.lower > floor)
      sig += v.lower;
  }
  // The envelopes would only creep towards 1e-12, so they are set to 0 once every channel is at
  // rest.
  if (rest == n)
    for (int c = 0; c < n; ++c)
      m_live.vu[c].upper = m_live.vu[c].lower = 0;
  for (int c = 0; c < n; ++c)
  {
    TPeakMeterChannel& p = m_live.panPeak[c];
    // Only the part above 1 decays, so a balance of 3 with a factor of 0.5 goes to 2 and ends at
    // 1.
    p.falling = (p.falling - 1.0f) * decay + 1.0f;
    if (p.falling < 1.00001f)
      p.falling = 1.0f;
    else
      sig += p.falling;
    if (!running)
    {
      TVuMeterChannel& v = m_live.panVu[c];
      v.level = (v.level - 1.0f) * decay + 1.0f;
      if (v.level < 1.00001f)
      {
        v.level = 1.0f;
        ++rest;
      }
      else
        sig += v.level;
    }
  }
  // Each channel counts once for its level and once for its balance, hence 2 * n. While running
  // nothing is counted, so with channels present the tick always goes on.
  if (rest == 2 * n && m_pendingCount == 0)
    return 0;
  for (int c = 0; c < 2; ++c)
  {
    // Cleared before the frames are read, so that TickHold sees only the holds restarted in this
    // tick.
    m_live.peak[c].holdRestarted = false;
    m_live.panPeak[c].holdRestarted = false;
    m_live.panVu[c].holdRestarted = false;
  }
  int const capacity = int(m_pending.size());
  bool first = true;
  while (m_pendingCount > 0)
  {
    // The oldest waiting frame. With capacity 4, write index 1 and 3 waiting, -2 wraps to slot 2;
    // the added capacity is needed because % keeps the negative sign.
    int const index = ((m_pendingWrite - m_pendingCount) % capacity + capacity) % capacity;
    TLevelMeterFrame const& f = m_pending[size_t(index)];
    // In playback the first frame is taken even when early; later ones wait for the playback
    // position. Several due frames can go in one tick, so the display catches up.
    if (m_manager.IsPlaying() && !first && f.position > m_manager.GetPlaybackPosition())
      break;
    first = false;
    for (int c = 0; c < n; ++c)
    {
      TPeakMeterChannel& p = m_live.peak[c];
      TVuMeterChannel& v = m_live.vu[c];
      if (f.peak[c] > p.maximum)
        sig += p.maximum = f.peak[c];
      if (f.peak[c] > p.falling)
      {
        sig += p.falling = f.peak[c];
        p.lastPeak = f.peak[c];
      }
      // Compared after falling was raised, so a new peak is held at once. After a release held is
      // 0, and the next frame lifts it to the current bar.
      if (p.falling > p.held)
      {
        sig += p.held = p.falling;
        p.holdRestarted = true;
      }
      if (f.vuMaximum[c] > v.maximum)
        sig += v.maximum = f.vuMaximum[c];
      if (f.vuMaximum[c] > v.upper)
        sig += v.upper = f.vuMaximum[c];
      if (f.vuMinimum[c] < v.lower)
        sig += v.lower = f.vuMinimum[c];
      v.level = f.vuMaximum[c];
      sig += v.level;

      TPeakMeterChannel& pp = m_live.panPeak[c];
      TVuMeterChannel& pv = m_live.panVu[c];
      if (f.peakRatio[c] > pp.maximum)
        sig += pp.maximum = f.peakRatio[c];
      if (f.peakRatio[c] > pp.falling)
        sig += pp.falling = f.peakRatio[c];
      if (pp.falling > pp.held)
      {
        sig += pp.held = pp.falling;
        pp.holdRestarted = true;
      }
      if (f.vuRatio[c] > pv.maximum)
        sig += pv.maximum = f.vuRatio[c];
      // For the balance, upper is itself the held mark: it does not drift like the level's
      // envelope and goes back through TickHold below.
      if (f.vuRatio[c] > pv.upper)
      {
        sig += pv.upper = f.vuRatio[c];
        pv.holdRestarted = true;
      }
      pv.level = f.vuRatio[c];
      sig += pv.level;
    }
    --m_pendingCount;
    // A recording shows one block per tick.
    if (GetMeteredStream() != TAudioMeterManager::EStreamPlayback)
      break;
  }
  int const hold = std::max(0, m_config.m_peakHoldMs);
  for (int c = 0; c < n; ++c)
  {
    TPeakMeterChannel& p = m_live.peak[c];
    // A release lowers a value and would add nothing to the result, so a fixed nonzero amount
    // marks the change.
    if (TickHold(p, p.held, 0.0f, hold, elapsedMs))
      sig += 65824 + 54 * c;
    TPeakMeterChannel& pp = m_live.panPeak[c];
    if (TickHold(pp, pp.held, 1.0f, hold, elapsedMs))
      sig += 57489 + 515 * c;
    TVuMeterChannel& pv = m_live.panVu[c];
    // The rest value must be a double here, as upper is one; 1.0f would give TickHold two
    // different types for TValue.
    if (TickHold(pv, pv.upper, 1.0, hold, elapsedMs))
      sig += 98726 + 852 * c;
  }
  return sig;
}
