/*
 * Cuts each channel into half-waves and scales each by one gain, found from its peak and a slowly
 * falling envelope, while it is still in the ring. Init builds the rings; Process writes a sample,
 * closes the open segment when due and then reads the oldest slot; Flush sends zeros through
 * Process to bring out the rest. After Flush or a failed Init there are no rings, and Process
 * returns 0 until Init succeeds. Envelope, release count and open segment belong to the channel,
 * so channels are limited independently of each other.
 */
#include "source/AudioEngine/TLimiter.h"

#include "core/runtime/NumericUtilities.h"
#include "platform/fendrel/FendrelVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

float const kLimiterReleaseConstants[11] = {0.1f,   0.04f,  0.02f,  0.01f,  0.008f, 0.007f,
                                            0.006f, 0.005f, 0.004f, 0.003f, 0.002f};

namespace
{
float ReleaseConstant(int step)
{
  return kLimiterReleaseConstants[std::clamp(step + 5, 0, 10)];
}
} // namespace

float ToLimiterValue(int index, float value)
{
  switch (index)
  {
  case 0:
  case 1:
    return static_cast<float>(std::pow(10.0, static_cast<double>(value) / 20.0));
  case 2:
    // The step is truncated after the shift: -2.5 becomes 2.5, then index 2, which is 0.02. Steps
    // beyond either end take the nearest entry.
    return kLimiterReleaseConstants[std::clamp(TruncateToInt(static_cast<double>(value + 5.0f)), 0, 10)];
  default:
    return value;
  }
}

float ToDisplayValue(int index, float value)
{
  switch (index)
  {
  case 0:
  case 1:
    return static_cast<float>(20.0 * std::log10(static_cast<double>(value)));
  case 2:
    // Exact comparison works for values that came from this table: 0.007 sits at index 5 and gives
    // step 0. The last entry needs no test, as it shares the result 5 with values that are not in
    // the table.
    for (int k = 0; k < 10; ++k)
    {
      if (kLimiterReleaseConstants[k] == value)
        return static_cast<float>(k - 5);
    }
    return 5.0f;
  default:
    return value;
  }
}

void TLimiter::SetProgram(int softnessStep, bool a, bool b, float gain, float ceil)
{
  softness = ReleaseConstant(softnessStep);
  switchA = a;
  switchB = b;
  inputGain = gain;
  ceiling = ceil;
}

bool TLimiter::Init(int rate, int channels)
{
  lines.clear();
  sampleRate = rate;
  channelCount = channels;
  started = false;
  lookAhead = rate / 8;
  // A ring of fewer than two slots has no look-ahead to scale a half-wave in.
  if (lookAhead < 2 || channels <= 0)
  {
    lookAhead = 0;
    return false;
  }
  try
  {
    lines.reserve(static_cast<std::size_t>(channels));
    for (int c = 0; c < channels; ++c)
    {
      lines.push_back(std::make_unique<TLimiterChannel>(lookAhead));
      if (!lines.back()->IsValid())
        throw std::bad_alloc();
    }
  }
  catch (std::bad_alloc const&)
  {
    // Swapping with an empty vector frees the rings already built, so Process cannot run on a
    // partial set of channels.
    std::vector<std::unique_ptr<TLimiterChannel>>().swap(lines);
    return false;
  }
  return true;
}

void TLimiter::CloseSegment(TLimiterChannel& line, int length)
{
  float* ring = line.start;
  int const start = line.segmentStart;
  // The segment in ring order: up to the end of the ring, then from its start.
  int const first = std::min(length, lookAhead - start);
  // With a ring of 10, a start of 8 and a length of 5, two samples lie at the end of the ring and
  // three at its front.
  int const second = length - first;
  float const u = std::max(VectorFindMaxAbs(ring + start, first), VectorFindMaxAbs(ring, second));

  float const g0 = inputGain;
  float const a = u * g0;
  float const w = line.envelope;
  float b;
  // In this branch m below is a itself; the mean b only serves as the envelope for later segments.
  // With gain 2 and peak 0.8, a is 1.6, the envelope goes from 1 to 1.3, and g = 2 / 1.6 = 1.25
  // puts the peak at 1.0 before the ceiling is applied.
  if (a > w)
  {
    line.logPeak = static_cast<float>(std::log(static_cast<double>(a)));
    b = 0.5f * w + 0.5f * a;
    line.envelope = b;
    line.releaseCount = 0;
    line.releasing = true;
  }
  else
  {
    line.releaseCount += 1;
    if (line.releasing)
    {
      // The n-th segment after the peak gets peak^(1 / (n * softness + 1)): 1.6 with softness
      // 0.007 has fallen to about 1.32 after 100 segments. Release is therefore counted in
      // half-waves, not in time.
      b = static_cast<float>(
          std::exp(static_cast<double>(line.logPeak) /
                   (static_cast<double>(line.releaseCount) * static_cast<double>(softness) + 1.0)));
      line.envelope = b;
      if (std::fabs(static_cast<double>(b) - 1.0) < 0.005)
      {
        line.envelope = 1.0f;
        line.releasing = false;
        b = 1.0f;
      }
    }
    else
      b = 1.0f;
  }
  float const m = std::max(a, b);
  // Written as a negation so that a NaN also returns here, leaving the samples and lastGain as
  // they were.
  if (!(m > 0.00001f))
    return;
  float g = g0 / m;
  if (u * g > ceiling)
  {
    g = ceiling / u;
    // The rounded quotient may put the peak one step above the ceiling; the ceiling is a promise.
    while (g > 0.0f && u * g > ceiling)
      g = std::nextafter(g, 0.0f);
  }
  if (g != 1.0f)
  {
    VectorMulExt(g, ring + start, ring + start, first);
    VectorMulExt(g, ring, ring, second);
  }
  line.lastGain = g;
}

int TLimiter::Process(float const* const* in, float* const* out, int frames, bool pad)
{
  if (lines.empty() || frames <= 0)
    return 0;
  int const count = static_cast<int>(lines.size());
  if (!started)
  {
    started = true;
    for (int c = 0; c < count; ++c)
    {
      // A made-up predecessor of opposite sign makes the first sample count as a crossing, which
      // opens the first segment. For a first sample of 0 any nonzero value does, since the product
      // is 0.
      float const x0 = in[c][0];
      lines[static_cast<std::size_t>(c)]->previousSample = x0 == 0.0f ? 1.0f : -x0;
    }
  }
  int produced = 0;
  int const longest = lookAhead - 1;
  for (int c = 0; c < count; ++c)
  {
    TLimiterChannel& line = *lines[static_cast<std::size_t>(c)];
    float* ring = line.start;
    float const* src = in[c];
    float* dst = out[c];
    auto wp = static_cast<int>(line.write - ring);
    produced = 0;
    for (int i = 0; i < frames; ++i)
    {
      float const x = src[i];
      int const slot = wp;
      ring[slot] = x;
      float const h = line.previousSample;
      line.previousSample = x;
      wp = wp + 1 == lookAhead ? 0 : wp + 1;
      line.written += 1;

      // A half-wave as long as the look-ahead is closed here, so that no sample ever leaves unscaled.
      bool const crossing = h != 0.0f && x * h <= 0.0f;
      // A zero ends the half-wave before it, but a sample that follows a zero is no crossing: 0.5,
      // 0, 0.3 opens one new segment at the zero, and 0.3 joins it.
      if (crossing || line.segmentLength >= longest)
      {
        if (line.segmentStart >= 0 && line.segmentLength > 0)
          CloseSegment(line, line.segmentLength);
        line.segmentStart = slot;
        line.segmentLength = 1;
      }
      else if (line.segmentStart >= 0)
        line.segmentLength += 1;

      // Must follow the close above, because the oldest sample, now at wp, may belong to the
      // segment just scaled. With a ring of 4, the fourth sample written brings out the first.
      if (line.written >= lookAhead)
        dst[produced++] = ring[wp];
      else if (pad)
        dst[produced++] = 0.0f;
    }
    line.write = ring + wp;
    line.lastWritten = ring + (wp == 0 ? lookAhead - 1 : wp - 1);
  }
  return produced;
}

int TLimiter::HeldSamples() const
{
  if (lines.empty())
    return 0;
  return static_cast<int>(std::min<int64_t>(lines.front()->written, lookAhead));
}

bool TLimiter::Flush(bool flush, void* data, int value, int* flushedFrames, bool pad)
{
  if (flushedFrames)
    *flushedFrames = 0;
  bool result = true;
  int const held = HeldSamples();
  if (flush && held >= 1)
  {
    // With a ring of 6000 and 100 samples held, these 5999 zeros bring out 100 frames without pad,
    // and 5999 with it, silence first.
    int const tail = lookAhead - 1;
    try
    {
      auto const count = static_cast<std::size_t>(channelCount);
      std::vector<float> zeros(static_cast<std::size_t>(tail), 0.0f);
      std::vector<std::vector<float>> output(count, std::vector<float>(static_cast<std::size_t>(tail), 0.0f));
      std::vector<float const*> inPtrs(count, zeros.data());
      std::vector<float*> outPtrs(count);
      for (std::size_t c = 0; c < count; ++c)
        outPtrs[c] = output[c].data();
      // What is pending: all held samples before the ring wrapped, L - 1 after.
      int const frames = Process(inPtrs.data(), outPtrs.data(), tail, pad);
      if (flushedFrames)
        *flushedFrames = frames;
      result = Deliver(outPtrs.data(), frames, 0, data, value) != 0;
    }
    catch (std::bad_alloc const&)
    {
      result = false;
    }
  }
  std::vector<std::unique_ptr<TLimiterChannel>>().swap(lines);
  return result;
}

int TLimiter::Deliver(float* const* channels, int frames, int, void* data, int value)
{
  // Null data still returns the frame count, so Flush reports success although nothing was copied.
  if (!data || frames <= 0)
    return frames;
  auto* const* targets = static_cast<float* const*>(data);
  for (int c = 0; c < channelCount; ++c)
    std::memcpy(targets[c] + value, channels[c], sizeof(float) * static_cast<std::size_t>(frames));
  return frames;
}
