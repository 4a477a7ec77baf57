/*
 * Measures true peaks by oversampling each channel and keeping the largest absolute value found. A
 * block goes from TruePeak::Process to ProcessChannel, on the pool or the calling thread, then
 * through that channel's UpsamplerSinc; the channel peaks are merged into the overall peak once
 * the channels are done. Whole factors up to 64 use a polyphase filter, other factors stuff zeros
 * and run Fir. Both filters carry input history between blocks, so a channel's blocks must arrive
 * in order. Buffers are sized when the channels are built, which is why block lengths are capped
 * at the maximum.
 */
#include "source/render/TruePeak.h"

#include "platform/fendrel/FendrelVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

Fir::Fir(int maxBlockSize, int tapCount, float const* taps, float sampleRate)
    : DSP::Algo<double>(double(sampleRate), std::max(maxBlockSize, 0)),
      m_output(size_t(std::max(maxBlockSize, 0)))
{
  if (taps && tapCount > 0)
    m_taps.assign(taps, taps + tapCount);
  // Sized for the history plus the largest block, so Filter never has to grow it. Null taps or a
  // count of 0 leave no history, and Filter then gives zeros.
  m_line.assign((m_taps.empty() ? 0 : m_taps.size() - 1) + size_t(m_maxBlockSize), 0.0f);
}

void Fir::Reset()
{
  std::fill(m_line.begin(), m_line.end(), 0.0f);
}

// Clears the history for either value, unlike UpsamplerSinc, which does so only when processing is
// switched off.
void Fir::SetProcessing(bool processing)
{
  m_processing = processing;
  Reset();
}

void Fir::Filter(float const* in, float* out, int frames)
{
  frames = std::min(frames, m_maxBlockSize);
  if (frames <= 0)
    return;
  size_t const history = m_taps.empty() ? 0 : m_taps.size() - 1;
  float* const line = m_line.data();
  // The block goes behind the history so that every tap can look back without a bounds test. With
  // 3 taps and 4 frames, entries 0 and 1 are old inputs and 2 to 5 the block; tap 2 starts reading
  // at entry 0.
  std::memcpy(line + history, in, size_t(frames) * sizeof(float));
  float* const y = m_output.data();
  std::fill(y, y + frames, 0.0f);
  // y[n] = sum over k of h[k] x[n - k]; the inner loop over n vectorises.
  for (size_t k = 0; k < m_taps.size(); ++k)
  {
    float const h = m_taps[k];
    if (h == 0.0f)
      continue;
    float const* const x = line + history - k;
    for (int n = 0; n < frames; ++n)
      y[n] += h * x[n];
  }
  // Keeps the newest inputs as the next block's history. The ranges overlap when the block is
  // shorter than the history, hence memmove.
  std::memmove(line, line + frames, history * sizeof(float));
  std::memcpy(out, y, size_t(frames) * sizeof(float));
}

UpsamplerSinc::UpsamplerSinc(int maxBlockSize, double sampleRate, float factor)
    : DSP::Algo<double>(sampleRate, maxBlockSize), m_factor(factor)
{
}

void UpsamplerSinc::SetProcessing(bool processing)
{
  m_processing = processing;
  if (!processing)
    Reset();
}

void UpsamplerSinc::Process(float** in, float** out, int frames)
{
  if (in && out)
    UpsampleInto(in[0], out[0], frames);
}

// Builds the windowed-sinc taps, then the state of both filter paths. For factor 4, n is 80 and
// the centre 40, so 81 taps reach ten input samples to either side. The upsampler does nothing
// until this has run.
int UpsamplerSinc::Initialize()
{
  int const n = int(20.0f * m_factor);
  int const centre = int(n * 0.5);
  m_taps.assign(size_t(n) + 1, 0.0f);
  m_taps[size_t(centre)] = 1.0f;
  float const step = 1.0f / m_factor;
  double x = 0;
  for (int k = 1; k <= n - centre; ++k)
  {
    x += double(step);
    double const px = 3.14159265358 * x;
    float const value = float(std::sin(px) / px);
    m_taps[size_t(centre + k)] = value;
    // Needed when n is odd: factor 1.25 gives n 25 and centre 12, so the last k, 13, has no
    // partner on the left.
    if (centre - k >= 0)
      m_taps[size_t(centre - k)] = value;
  }
  float const b = float(6.28318530716 / n);
  for (int j = 0; j <= n; ++j)
  {
    double const w = 0.41999998688697815 - 0.5 * std::cos(double(float(b * float(j)))) +
                     0.08 * std::cos(double(float(2.0f * b * float(j))));
    m_taps[size_t(j)] = float(double(m_taps[size_t(j)]) * w);
  }
  int const frames = int(float(m_maxBlockSize) * m_factor);
  m_fir = std::make_unique<Fir>(frames, n + 1, m_taps.data(), float(m_factor * m_sampleRate));
  m_output.assign(size_t(std::max(frames, 0)), 0.0f);
  // Factor 4 gives 4 phases; 2.5, or a whole factor above 64, gives 0 and selects the
  // zero-stuffing path.
  m_phases = m_factor >= 1.0f && m_factor == std::floor(m_factor) && m_factor <= 64.0f ? int(m_factor) : 0;
  if (m_phases > 0)
  {
    // The tap count divided by the phases, rounded up: 81 taps in 4 phases give 21 frames. The
    // longest reach is 20, so reads stay inside the line.
    m_history = (n + 1 + m_phases - 1) / m_phases;
    m_line.assign(size_t(m_history + std::max(m_maxBlockSize, 0)), 0.0f);
    m_phaseTaps.clear();
    m_phaseReach.clear();
    // Holds one entry more than there are phases, so that entry p + 1 is the end of phase p, the
    // last one included.
    m_phaseStarts.assign(1, 0);
    for (int p = 0; p < m_phases; ++p)
    {
      // Zero taps are left out: they add nothing, not even a no-number sample's NaN.
      for (int j = 0, k = p; k < n + 1; ++j, k += m_phases)
        if (m_taps[size_t(k)] != 0.0f)
        {
          m_phaseTaps.push_back(m_taps[size_t(k)]);
          m_phaseReach.push_back(j);
        }
      m_phaseStarts.push_back(int(m_phaseTaps.size()));
    }
  }
  m_initialized = true;
  return 0;
}

namespace
{
// Four floats computed lane by lane, each as the scalar code would (no reassociation).
typedef float TFloats4 __attribute__((vector_size(16)));

// Copies through memcpy because the reach of a tap can put the address at any float, not just at a
// 16-byte boundary.
TFloats4 LoadFloats4(float const* at)
{
  TFloats4 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}
} // namespace

// Expects frames already capped by UpsampleInto, since the copy into the line is not checked here.
void UpsamplerSinc::UpsamplePhases(float const* in, float* out, int frames)
{
  float* const line = m_line.data();
  std::memcpy(line + m_history, in, size_t(frames) * sizeof(float));
  size_t const phases = size_t(m_phases);
  for (size_t p = 0; p < phases; ++p)
  {
    // Output L·i + p sums h[p + L·j] · in[i - j] over the phase's non-zero taps, j ascending; eight
    // outputs at a time stay in registers over all taps.
    size_t const first = size_t(m_phaseStarts[p]), last = size_t(m_phaseStarts[p + 1]);
    float const* const taps = m_phaseTaps.data();
    int const* const reach = m_phaseReach.data();
    float const* const x = line + m_history;
    int i = 0;
    for (; i + 8 <= frames; i += 8)
    {
      TFloats4 low = {0, 0, 0, 0}, high = {0, 0, 0, 0};
      for (size_t t = first; t < last; ++t)
      {
        float const h = taps[t];
        float const* const at = x + i - reach[t];
        low += h * LoadFloats4(at);
        high += h * LoadFloats4(at + 4);
      }
      for (int q = 0; q < 4; ++q)
      {
        // Phases interleave in the output: with factor 4, input frame 2 in phase 3 lands at index
        // 11.
        out[size_t(i + q) * phases + p] = low[q];
        out[size_t(i + 4 + q) * phases + p] = high[q];
      }
    }
    // Takes the up to seven frames left over from the groups of eight, adding the taps in the same
    // order.
    for (; i < frames; ++i)
    {
      float acc = 0;
      for (size_t t = first; t < last; ++t)
        acc += taps[t] * x[i - reach[t]];
      out[size_t(i) * phases + p] = acc;
    }
  }
  std::memmove(line, line + frames, size_t(m_history) * sizeof(float));
}

int UpsamplerSinc::Terminate()
{
  m_fir.reset();
  m_taps.clear();
  m_output.clear();
  m_line.clear();
  m_phaseTaps.clear();
  m_phaseReach.clear();
  m_phaseStarts.clear();
  m_phases = 0;
  m_terminated = true;
  return 0;
}

void UpsamplerSinc::Reset()
{
  m_writePhase = 0;
  std::fill(m_line.begin(), m_line.end(), 0.0f);
  if (m_fir)
    m_fir->Reset();
}

void UpsamplerSinc::UpsampleInto(float const* in, float* out, int frames)
{
  // The Fir exists from Initialize to Terminate and so also marks the upsampler as ready; outside
  // that span the output is left untouched.
  if (!m_fir || frames <= 0)
    return;
  frames = std::min(frames, m_maxBlockSize);
  if (m_phases > 0)
  {
    UpsamplePhases(in, out, frames);
    return;
  }
  int const m = int(float(frames) * m_factor);
  // Clears out before in is read, so on this path the two must not overlap.
  std::fill(out, out + m, 0.0f);
  int p = m_writePhase;
  for (int i = 0; i < frames; ++i)
  {
    if (p >= 0 && p < m)
      out[p] = in[i];
    p = int(float(p) + m_factor);
  }
  m_writePhase = p - m;
  m_fir->Filter(out, out, m);
}

// The returned buffer belongs to the upsampler and is overwritten by its next call.
float* UpsamplerSinc::Upsample(float const* in, int frames)
{
  UpsampleInto(in, m_output.data(), frames);
  return m_output.data();
}

// The per-channel step of one block, stored once per channel and given the block's arguments.
class TruePeak::TChannelTask : public QtConcurrent::RunFunctionTask<void>
{
public:
  explicit TChannelTask(TruePeak& owner, int channel) : m_owner(owner), m_channel(channel) {}
  void runFunctor() override { m_owner.ProcessChannel(in, frames, m_channel); }

  float const* in = nullptr;
  int frames = 0;

private:
  TruePeak& m_owner;
  int m_channel;
};

TruePeak::TruePeak(int maxBlockSize, EThreadPool pool, double sampleRate, float oversamplingFactor)
    : DSP::Algo<double>(sampleRate, maxBlockSize), m_factor(oversamplingFactor), m_tasker(pool)
{
}

// Running tasks hold a reference to this object, so its members may go only after they finish.
TruePeak::~TruePeak()
{
  for (QFuture<void>& future : m_tasker.futures)
    future.waitForFinished();
}

int TruePeak::Initialize()
{
  // The count starts at 1 and survives Terminate, so this builds one channel by default or
  // restores the last layout.
  int const channels = m_channels;
  m_channels = 0; // forces the build
  SetChannels(channels, channels);
  m_initialized = true;
  return 0;
}

int TruePeak::Terminate()
{
  FreeChannels();
  m_terminated = true;
  return 0;
}

void TruePeak::FreeChannels()
{
  // Waits before anything is freed, because a running task uses its channel's upsampler and peak.
  for (QFuture<void>& future : m_tasker.futures)
    future.waitForFinished();
  m_tasker.tasksReady = false;
  m_tasker.SetMaxParallelTasks(0);
  for (auto& upsampler : m_upsamplers)
    upsampler->Terminate();
  m_upsamplers.clear();
  m_channelPeaks.clear();
  m_latest.clear();
}

void TruePeak::RegisterTasks()
{
  // n - 1 tasks: the calling thread takes the last channel instead of idling.
  int const tasks = m_channels - 1;
  m_tasker.SetMaxParallelTasks(tasks);
  for (int c = 0; c < tasks; ++c)
    m_tasker.RegisterTask(c, new TChannelTask(*this, c));
  m_tasker.tasksReady = true;
}

void TruePeak::Reset()
{
  m_maxPeak = 0;
  std::fill(m_channelPeaks.begin(), m_channelPeaks.end(), 0.0f);
}

int TruePeak::SetChannels(int inputs, int outputs)
{
  if (inputs != outputs || inputs < 1)
    return 1;
  // The size test catches the state after Terminate, where the count is kept but the upsamplers
  // are gone.
  if (inputs == m_channels && int(m_upsamplers.size()) == inputs)
    return 0;
  FreeChannels();
  m_channels = inputs;
  for (int c = 0; c < inputs; ++c)
  {
    m_upsamplers.push_back(std::make_unique<UpsamplerSinc>(m_maxBlockSize, m_sampleRate, m_factor));
    m_upsamplers.back()->Initialize();
    m_upsamplers.back()->Reset();
  }
  m_channelPeaks.assign(size_t(inputs), 0.0f);
  m_latest.assign(size_t(inputs), nullptr);
  m_maxPeak = 0;
  RegisterTasks();
  return 0;
}

// Writes only this channel's entries, so different channels can run at once without a lock. One
// channel must not run twice at the same time, as its upsampler has a single history and output
// buffer.
void TruePeak::ProcessChannel(float const* in, int frames, int channel)
{
  float* const u = m_upsamplers[size_t(channel)]->Upsample(in, frames);
  m_latest[size_t(channel)] = u;
  float const p = VectorFindMaxAbs(u, int(float(frames) * m_factor));
  if (p > m_channelPeaks[size_t(channel)])
    m_channelPeaks[size_t(channel)] = p;
}

void TruePeak::Process(float** in, int frames)
{
  frames = std::min(frames, m_maxBlockSize);
  if (frames <= 0)
    return;
  int const channels = int(m_upsamplers.size());
  m_tasksStarted = 0;
  for (int c = 0; c < channels; ++c)
  {
    // The last channel, and any for which no task is prepared, runs right here. In stereo, channel
    // 0 can go to the pool while this thread takes channel 1.
    auto* const task = c < channels - 1 ? static_cast<TChannelTask*>(m_tasker.PrepareTask(c)) : nullptr;
    if (task)
    {
      task->in = in[c];
      task->frames = frames;
      m_tasker.RunTask(c);
      ++m_tasksStarted;
    }
    else
      ProcessChannel(in[c], frames, c);
  }
  // The peaks may be read, and the caller may reuse its input, only once the tasks are done.
  for (int c = 0; c < channels - 1 && m_tasksStarted > 0; ++c)
    m_tasker.futures[c].waitForFinished();
  for (float const peak : m_channelPeaks)
    m_maxPeak = std::max(m_maxPeak, peak);
}

void TruePeak::MeasureChannelBlocks(int channel, float const* in, int frames)
{
  // A block size of 0 would keep the loop below from advancing.
  if (channel < 0 || channel >= int(m_upsamplers.size()) || !in || m_maxBlockSize <= 0)
    return;
  // With blocks of 2048, 5000 frames run as 2048, 2048 and 904. The overall peak is left alone
  // here because other threads may be measuring their channels.
  for (int done = 0; done < frames; done += m_maxBlockSize)
    ProcessChannel(in + done, std::min(m_maxBlockSize, frames - done), channel);
}

// Call it after the measuring threads have finished, since it reads every channel's peak without a
// lock. The frame count serves only to skip an empty run.
void TruePeak::AddMeasured(int frames)
{
  if (frames <= 0)
    return;
  for (float const peak : m_channelPeaks)
    m_maxPeak = std::max(m_maxPeak, peak);
}

float TruePeak::GetChannelPeak(int channel) const
{
  return channel >= 0 && channel < int(m_channelPeaks.size()) ? m_channelPeaks[size_t(channel)] : 0.0f;
}

int TruePeak::GetTailFrames() const
{
  // Half the taps at the oversampled rate, rounded up to whole input frames.
  int const n = int(20.0f * m_factor);
  // For factor 4: n is 80, (40 + 1) / 4 is 10.25, so 11 frames.
  return m_factor > 0 ? int(std::ceil((n * 0.5 + 1.0) / double(m_factor))) : 0;
}
