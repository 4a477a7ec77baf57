/*
 * Init chooses between two engines, and Process follows that choice until the next Init. The
 * library engine uses up a whole block in mode 0 and grows the output to fit. The other engine
 * tops up a ring history from the caller's block, weighs m_taps history frames for each output
 * frame, then drops as many frames as the phase has passed. It remembers just an offset into the
 * block, so a mode 1 call must bring the same block as the mode 0 call before it. The end of
 * input, once seen, lasts until Init.
 */
#include "source/AudioEngine/TOfflineResampler.h"

#include "core/runtime/TException.h"
#include "platform/fendrel/FendrelResampler.h"
#include "source/audiofile/AudioFileOptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kPhases = 120;
constexpr int kLibraryBlock = 2048;

// Sums the power series of the modified Bessel function I0, each summand being the square of
// (x/2)^k / k!. It stops once a summand no longer matters to the sum: for x = 6.8 that is at k =
// 14, well under the limit of 25.
double BesselI0(double x)
{
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k <= 25; ++k)
  {
    term *= (x / 2.0) / k;
    double const squared = term * term;
    sum += squared;
    if (squared < 1e-8 * sum)
      break;
  }
  return sum;
}

// Leaves a block that is already large enough untouched. Otherwise the channel pointers are
// fetched again after the resize, because the old ones belong to the former storage. The frame
// count in first is left to the caller.
void EnsureCapacity(TSampleFifo& block, int channels, int frames)
{
  if (block.capacity >= frames && block.channelCount == channels && block.channels)
    return;
  block.storage.Resize(channels, frames, false);
  block.channelCount = channels;
  block.capacity = frames;
  block.channels = block.storage.GetChannels();
}
} // namespace

TOfflineResampler::TOfflineResampler() = default;

TOfflineResampler::~TOfflineResampler() = default;

void TOfflineResampler::Init(int32_t channels, int64_t inputLength, int32_t inputRate, int32_t& latency,
                             int32_t quality, double outputRate)
{
  // An output rate of 0 passes this check; it gets a step of 120 further down, which is one input
  // frame per output frame.
  if (inputRate < 1 || !std::isfinite(outputRate) || outputRate < 0 || channels < 1)
    TExceptionThrower(false).SetAndThrow(QStringLiteral("Invalid sample rate conversion"));
  m_history = TSampleFifo();
  m_table.clear();
  m_library.reset();
  m_channels = channels;
  m_inputLength = inputLength;
  m_inputRate = inputRate;
  m_outputRate = outputRate;
  m_integerPhase = 0;
  m_fractionalPhase = 0;
  m_consumed = 0;
  m_flushing = false;
  m_ended = false;
  m_started = false;
  m_usesLibrary = false;
  m_latency = 128;

  // The library takes the rate as an int, so a fractional rate such as 44100.5 goes to the filter,
  // and the upper limit keeps the cast in range.
  if (outputRate >= 1 && outputRate == std::round(outputRate) && outputRate < 1e7)
  {
    EResamplerQuality const libraryQuality =
        quality == 0 ? EResamplerStandard : ResamplerQualityUsed(g_audioFileOptions.SampleRateQuality);
    m_library.reset(CreateResampler2(channels, inputRate, int(outputRate), libraryQuality, BNoMultiCore));
    if (m_library && m_library->IsValid())
    {
      m_usesLibrary = true;
      m_latency = 0;
    }
    else
      m_library.reset();
  }
  if (m_usesLibrary)
  {
    latency = 0;
    return;
  }

  // The step is the distance between output frames in 120ths of an input frame: 44100 to 48000
  // gives 110.25, 96000 to 48000 gives 240.
  m_step = outputRate > 0 ? float(double(inputRate) * 120.0 / outputRate) : 120.0f;
  m_wholeStep = std::trunc(m_step);
  m_wholeStepInt = int32_t(m_wholeStep);
  // When the rate goes down the sinc is stretched by the step, which lowers the cutoff to the new
  // band. A step of 240 gives a span of 240, n = 4800, a half length of 39 and 79 taps; a step of
  // 110.25 keeps 120, with 19 and 39. Leaving one whole frame out of the half length keeps phase
  // 119 and its interpolation partner inside the table.
  m_cutoffSpan = std::max(m_wholeStepInt, kPhases);
  BuildTable();
  int32_t const n = 20 * m_cutoffSpan;
  m_halfLength = (n - kPhases) / kPhases;
  m_taps = 2 * m_halfLength + 1;
  if (m_halfLength > m_latency)
    m_latency = m_halfLength;
  // The history holds at least the filter's frames, whatever the step.
  int32_t const capacity = std::max({1024, (m_latency + 127) / 128 * 128, 2 * m_taps + 1});
  m_history.storage.Resize(channels, capacity, true);
  m_history.channelCount = channels;
  m_history.capacity = capacity;
  m_history.channels = m_history.storage.GetChannels();
  m_history.first = 0;
  m_history.second = 0;
  latency = m_latency;
}

void TOfflineResampler::BuildTable()
{
  int32_t const l = m_cutoffSpan;
  int32_t const n = 20 * l;
  // Offsets -(N + 1) .. N + 1; the ends stay 0 (partners of the interpolation).
  m_table.assign(size_t(2 * n + 3), 0.0f);
  float* const centre = m_table.data() + n + 1;
  // Points into m_table, so it must be set again whenever the table is reassigned.
  m_centre = centre;
  double const i0Beta = BesselI0(6.8);
  float const pi = 3.14159274f;
  // Set by hand, since the formula below would divide zero by zero here.
  centre[0] = 1.0f;
  for (int32_t j = 1; j < n; ++j)
  {
    double const ratio = 4.0 * double(j) * double(j) / (4.0 * double(n) * double(n));
    float const w = float(BesselI0(6.8 * std::sqrt(1.0 - ratio)) / i0Beta);
    double const x = double(j) * double(pi);
    // A sinc with zeros at the multiples of l, times the Kaiser window w. With l = 120 the zeros
    // fall on whole input frames, so phase 0 hands the centre frame through almost unchanged.
    float const h = float(double(w) * double(l) * std::sin(x / double(l)) / x);
    centre[j] = h;
    centre[-j] = h;
  }
  // Normalised by the sum of phase 0's taps, so a constant passes at unit gain; every other phase is
  // then within a few parts in ten thousand of it.
  double sum = centre[0];
  for (int32_t m = kPhases; m < n; m += kPhases)
    sum += double(centre[m]) + double(centre[-m]);
  float const scale = float(1.0 / sum);
  for (float& coefficient : m_table)
    coefficient *= scale;
}

int TOfflineResampler::Process(TSampleFifo& input, TSampleFifo& output, int mode)
{
  return m_usesLibrary ? ProcessLibrary(input, output, mode) : ProcessOwn(input, output, mode);
}

int TOfflineResampler::ProcessLibrary(TSampleFifo& input, TSampleFifo& output, int mode)
{
  output.first = 0;
  if (mode == 2 || m_flushing)
  {
    // Remembered, so that later calls go on flushing in any mode until the library has no more
    // frames to give and 3 is returned.
    m_flushing = true;
    int frames = output.capacity;
    m_library->Flush(output.channels, &frames);
    if (frames <= 0)
      return 3;
    output.first = frames;
    return 2;
  }
  // Mode 0 has already used up the block and grown the output for it, so nothing is left over for
  // a second call.
  if (mode == 1)
    return 1;
  std::vector<float const*> in(static_cast<size_t>(m_channels));
  TSampleFifo produced;
  EnsureCapacity(produced, m_channels, kLibraryBlock);
  int offset = 0;
  int remaining = input.first;
  bool any = false;
  while (remaining > 0)
  {
    int taken = 0;
    int made = 0;
    RunLibraryStep(input, offset, remaining, in, produced, output, taken, made);
    any = any || made > 0;
    // A step that neither takes nor makes anything would repeat forever.
    if (taken <= 0 && made <= 0)
      break;
    offset += taken;
    remaining -= taken;
  }
  return any ? 1 : 0;
}

void TOfflineResampler::RunLibraryStep(TSampleFifo const& input, int offset, int remaining,
                                       std::vector<float const*>& in, TSampleFifo& produced,
                                       TSampleFifo& output, int& taken, int& made)
{
  // An input with fewer channels repeats its last one, so mono feeds both sides of a stereo
  // conversion.
  for (int c = 0; c < m_channels; ++c)
    in[size_t(c)] = input.channels[std::min(c, input.channelCount - 1)] + offset;
  // Both counts go in as limits and come back as what was really taken and made.
  taken = remaining;
  made = kLibraryBlock;
  m_library->Process(in.data(), produced.channels, &taken, &made);
  if (made <= 0)
    return;
  // The output block grows to take everything the library gives.
  if (output.first + made > output.capacity)
  {
    // Frames from earlier steps of this call are copied over before the old storage is replaced;
    // the channel pointers must then follow the new storage.
    TSampleFifo grown;
    EnsureCapacity(grown, output.channelCount, output.first + made);
    for (int c = 0; c < output.channelCount; ++c)
      std::memcpy(grown.channels[c], output.channels[c], size_t(output.first) * sizeof(float));
    grown.first = output.first;
    output.storage = std::move(grown.storage);
    output.channels = output.storage.GetChannels();
    output.capacity = grown.capacity;
  }
  for (int c = 0; c < output.channelCount; ++c)
    std::memcpy(output.channels[c] + output.first, produced.channels[std::min(c, m_channels - 1)],
                size_t(made) * sizeof(float));
  output.first += made;
}

bool TOfflineResampler::Refill(TSampleFifo const& input)
{
  if (m_ended)
    RingBufferZero(m_history, m_history.capacity);
  else if (m_sourceRemaining > 0)
  {
    int const copied = RingBufferCopy(m_history, input.channels, m_sourceOffset, m_sourceRemaining, false);
    m_sourceOffset += copied;
    m_sourceRemaining -= copied;
  }
  // False means the current block ran out first; its frames stay in the history and wait for the
  // next block.
  return m_history.first >= m_history.capacity;
}

int TOfflineResampler::ProcessOwn(TSampleFifo& input, TSampleFifo& output, int mode)
{
  output.first = 0;
  if (mode == 0 && !m_ended)
  {
    m_sourceOffset = 0;
    m_sourceRemaining = input.first;
  }
  if (mode == 2 && !m_ended)
  {
    // A length of -1 is settled here, from the frames converted and those still buffered. m_ended
    // keeps later calls from settling it again.
    if (m_inputLength == -1)
      m_inputLength = m_consumed + m_history.first - (m_latency - m_halfLength);
    m_ended = true;
  }
  int const done = m_ended ? 3 : 1;
  if (!Refill(input))
    return done == 3 ? 3 : 1;
  if (!m_started)
  {
    // The oldest frames are skipped so that the filter centre meets the first frame to convert.
    m_history.first += m_halfLength - m_latency;
    m_started = true;
  }
  int const capacity = m_history.capacity;
  int const o = m_halfLength;
  // A whole step counts its phase in integers, which cannot drift; a fractional one accumulates in
  // float.
  bool const whole = m_step == m_wholeStep;
  for (int i = 0;; ++i)
  {
    if (m_inputLength >= 0 && m_consumed >= m_inputLength)
    {
      output.first = i;
      return done;
    }
    if (i >= output.capacity)
    {
      output.first = i;
      return 2;
    }
    // The ring's write position less its fill gives the oldest frame. The second modulo is for a
    // negative difference: position 10 with 1000 frames in a ring of 1024 gives -990, hence 34.
    int const oldest = ((m_history.second - m_history.first) % capacity + capacity) % capacity;
    int const phase = whole ? m_integerPhase : int(m_fractionalPhase);
    float const f = whole ? 0.0f : m_fractionalPhase - float(phase);
    for (int c = 0; c < output.channelCount; ++c)
    {
      float const* const x = m_history.channels[std::min(c, m_channels - 1)];
      double y = 0;
      int index = oldest;
      for (int k = 0; k < m_taps; ++k)
      {
        // The phase moves the filter towards later frames. At phase 110.25 the weight is taken at
        // offset -110 from each tap's frame and moved a quarter of the way to the one at -111.
        int const offset = kPhases * (k - o) - phase;
        float weight = m_centre[offset];
        if (!whole)
          weight += f * (m_centre[offset - 1] - weight);
        y += double(weight) * double(x[index]);
        if (++index == capacity)
          index = 0;
      }
      output.channels[c][i] = float(y);
    }
    bool stop = false;
    int advances = 0;
    if (whole)
    {
      m_integerPhase += m_wholeStepInt;
      while (m_integerPhase >= kPhases)
      {
        m_integerPhase -= kPhases;
        ++advances;
      }
    }
    else
    {
      // With a step of 110.25 the phase runs 0, 110.25, 100.5, 90.75; the history advances one
      // frame at each wrap past 120, so the second output frame still uses the same input frames
      // as the first.
      m_fractionalPhase += m_step;
      while (m_fractionalPhase >= float(kPhases))
      {
        m_fractionalPhase -= float(kPhases);
        ++advances;
      }
    }
    for (int a = 0; a < advances; ++a)
    {
      ++m_consumed;
      // With an empty history the remaining advances still count as consumed, which keeps the end
      // test against m_inputLength right.
      if (m_history.first == 0)
      {
        stop = true;
        continue;
      }
      int const before = m_history.first--;
      // A refill is tried once fewer than m_taps frames would remain. If the block cannot fill the
      // history, the call ends after this output frame.
      if (before <= m_taps && !Refill(input))
        stop = true;
    }
    if (stop)
    {
      output.first = i + 1;
      return done;
    }
  }
}

int ResampleBlockCallback(void* state, TSampleFifo& input, TSampleFifo& output, int mode)
{
  return static_cast<TOfflineResampler*>(state)->Process(input, output, mode);
}
