// Applying clip envelopes in 2048-frame blocks, ours against a copy of the form before the curve
// reader (kept below as the reference), in the same run: a flat curve over 1 h of 48 kHz stereo; a
// breakpoint every 10 frames over one minute, applied 60 times (the same work per sample as one
// envelope of an hour, in a fraction of the memory); and 32 stereo clips of 10 s, each with a volume
// envelope of fades and points and a pan envelope through pan law 1. Each benchmark runs both sides
// in interleaved rounds (VARNELO_BENCH_ROUNDS, default 5), each side first in every other round, and
// reports the medians of the thread's CPU time, their spreads and their ratio (ours over the
// reference), and "mismatches": the samples whose bits differ between
// the two sides' outputs after the same work (0 when the results are unchanged).
#include "platform/fendrel/FendrelVector.h"
#include "source/montage/ClipEnvelope.h"

#include "bench/support/BenchStatistics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

namespace
{
namespace reference
{
// The application before the curve reader, as it was.
float Gain(float value, int32_t panMode, bool firstChannel, float gain)
{
  if (panMode != -1)
    GetPanLawGain(value, panMode, firstChannel);
  return value * gain;
}

bool IsConstantCurve(std::vector<TEnvelopeCurveEntry> const& curve)
{
  if (curve.size() == 2)
    return curve[0].value == curve[1].value;
  return curve.size() == 4 && curve[0].position == curve[1].position &&
         curve[2].position == curve[3].position && curve[1].value == curve[2].value;
}

int64_t constexpr kStretch = 1024;

// 0, 1, 2 ... as floats: the steps of a line within one stretch of frames. Built by the compiler, so
// the audio thread never meets a first-use guard.
struct TRamp
{
  float steps[kStretch] = {};
  constexpr TRamp()
  {
    for (int64_t k = 0; k < kStretch; ++k)
      steps[k] = float(k);
  }
};

constexpr TRamp kRamp;

// The loops go by fours so that the compiler's block vectoriser takes them.
void LayLine(float* out, int count, float first, float step)
{
  float const* const ramp = kRamp.steps;
  int k = 0;
  for (; k + 4 <= count; k += 4)
  {
    out[k] = first + step * ramp[k];
    out[k + 1] = first + step * ramp[k + 1];
    out[k + 2] = first + step * ramp[k + 2];
    out[k + 3] = first + step * ramp[k + 3];
  }
  for (; k < count; ++k)
    out[k] = first + step * ramp[k];
}

void MultiplyBy(float* data, float const* factors, int count)
{
  int k = 0;
  for (; k + 4 <= count; k += 4)
  {
    data[k] *= factors[k];
    data[k + 1] *= factors[k + 1];
    data[k + 2] *= factors[k + 2];
    data[k + 3] *= factors[k + 3];
  }
  for (; k < count; ++k)
    data[k] *= factors[k];
}

// Multiplies [from, to) of the buffers (clip frames, buffer element = frame - origin) along one
// envelope's curve, which starts at or before from. The factors of a stretch of frames are laid out
// once, then every channel is multiplied by them.
void WalkCurve(std::vector<TEnvelopeCurveEntry> const& curve, float* const* buffers, int count,
               int64_t origin, int64_t from, int64_t to, int32_t panMode, bool firstChannel, float gain)
{
  size_t const n = curve.size();
  auto const after = std::upper_bound(curve.begin(), curve.end(), from,
                                      [](int64_t p, TEnvelopeCurveEntry const& e) { return p < e.position; });
  if (after == curve.begin())
    return;
  size_t j = size_t(after - curve.begin()) - 1;
  float factors[kStretch];
  int64_t x = from;
  while (x < to)
  {
    int64_t const start = x;
    int64_t const stretchEnd = std::min(to, start + kStretch);
    while (x < stretchEnd)
    {
      float* const out = factors + (x - start);
      if (j + 1 >= n)
      {
        // Beyond the last entry the curve keeps its last value.
        std::fill(out, factors + (stretchEnd - start), Gain(curve[n - 1].value, panMode, firstChannel, gain));
        x = stretchEnd;
        break;
      }
      TEnvelopeCurveEntry const& current = curve[j];
      TEnvelopeCurveEntry const& next = curve[j + 1];
      if (next.position < x)
      {
        ++j;
        continue;
      }
      int64_t const end = std::min(stretchEnd, next.position + 1);
      int const m = int(end - x);
      if (panMode == -1)
      {
        // Without a pan law the gains' line is the curve's own times the gain.
        if (current.slope == 0)
        {
          std::fill(out, out + m, next.value * gain);
        }
        else
        {
          // Within a segment the distance from its entry is exact enough in float.
          float const first = (current.value + current.slope * float(x - current.position)) * gain;
          float const step = current.slope * gain;
          LayLine(out, m, first, step);
        }
        // A piece that reached the next entry steps on to the segment after it.
        j += end == next.position + 1;
        x = end;
        continue;
      }
      float const g0 = Gain(current.value, panMode, firstChannel, gain);
      float const g1 = Gain(next.value, panMode, firstChannel, gain);
      if (next.position != current.position && g0 != g1)
      {
        // The line through the two gains, anchored in double at the piece's first frame.
        double const slope = (double(g1) - g0) / (double(next.position) - double(current.position));
        float const first = float(g0 + slope * (double(x) - double(current.position)));
        float const step = float(slope);
        LayLine(out, m, first, step);
      }
      else
      {
        std::fill(out, out + m, g1);
      }
      j += end == next.position + 1;
      x = end;
    }
    int const length = int(stretchEnd - start);
    for (int c = 0; c < count; ++c)
    {
      MultiplyBy(buffers[c] + (start - origin), factors, length);
    }
  }
}
void LandedApplyEnvelope(TEnvelopeList const& list, int64_t clipLength, uint32_t kind, float* const* buffers,
                         int32_t channels, int64_t position, int32_t frames, float gain, int32_t panMode)
{
  if (frames <= 0 || channels <= 0 || !buffers)
    return;
  int64_t offset = 0;
  if (position < 0)
  {
    if (-position >= frames)
      return;
    frames -= int32_t(-position);
    offset = -position;
    position = 0;
  }
  TClipEnvelope const* first = nullptr;
  TClipEnvelope const* second = nullptr;
  list.FindByKind(int32_t(kind), &first, &second);
  if (!first && !second)
  {
    if (gain != 1.0f)
      for (int c = 0; c < channels; ++c)
        VectorMul(gain, buffers[c] + offset, frames);
    return;
  }
  bool const exact = first && first == second && uint32_t(first->m_kind) == kind;
  if (exact)
  {
    std::vector<TEnvelopeCurveEntry> const& curve = first->Curve();
    if (curve.size() < 2)
      return;
    if (IsConstantCurve(curve))
    {
      for (int c = 0; c < channels; ++c)
      {
        float const factor = Gain(curve[1].value, panMode, c == 0, gain);
        if (factor != 1.0f)
          VectorMul(factor, buffers[c] + offset, frames);
      }
      return;
    }
  }
  // Buffer element of clip frame f is f - origin.
  int64_t const origin = position - offset;
  int64_t from = position;
  int64_t to = position + frames;
  if (to > clipLength)
  {
    int64_t const past = std::min<int64_t>(frames, to - clipLength);
    to -= past;
    if (!IsLevelKind(int32_t(kind)))
    {
      for (int c = 0; c < channels; ++c)
      {
        TClipEnvelope const* envelope = c == 0 ? first : second;
        if (!envelope || envelope->Curve().empty())
          continue;
        float const factor = Gain(envelope->Curve().back().value, panMode, c == 0, gain);
        VectorMul(factor, buffers[c] + (to - origin), int(past));
      }
    }
    if (to <= from)
      return;
  }
  bool const shared = first == second && panMode == -1;
  for (int c = 0; c < channels; ++c)
  {
    TClipEnvelope const* envelope = c == 0 ? first : second;
    if (!envelope)
      continue;
    std::vector<TEnvelopeCurveEntry> const& curve = envelope->Curve();
    if (curve.empty() || from < curve.front().position)
      continue;
    if (shared)
    {
      WalkCurve(curve, buffers, channels, origin, from, to, panMode, true, gain);
      return;
    }
    float* const buffer[1] = {buffers[c]};
    WalkCurve(curve, buffer, 1, origin, from, to, panMode, c == 0, gain);
  }
}
} // namespace reference

int64_t const kBlock = 2048;
int64_t const kMinute = 48000 * 60;
int const kMinutes = 60;

int const kPlacements = 8;

// Two channels of one block, the pair at one of kPlacements places 512 bytes apart in a page: a
// pass over every place meets each alignment to the stack once, so neither side's timing rests on
// whether its factors happen to share their address bits with the samples. Values near 1 keep the
// samples normal over an hour of products.
struct TBlock
{
  explicit TBlock(int placement)
  {
    // A page-aligned start within the storage, then the placement's offset.
    auto const address = reinterpret_cast<uintptr_t>(storage.data());
    size_t const skip = ((4096 - address % 4096) % 4096) / sizeof(float);
    left = storage.data() + skip + size_t(placement) * 128;
    right = left + kBlock;
    std::fill(left, left + kBlock, 0.5f);
    std::fill(right, right + kBlock, 0.5f);
    buffers[0] = left;
    buffers[1] = right;
  }
  std::vector<float> storage = std::vector<float>(size_t(2 * kBlock + kPlacements * 128 + 1024), 0.0f);
  float* left = nullptr;
  float* right = nullptr;
  float* buffers[2] = {nullptr, nullptr};
};

using FnApply = void (*)(TEnvelopeList const&, int64_t, uint32_t, float* const*, int32_t, int64_t, int32_t,
                         float, int32_t);

// The work of one pass through the given application into the block.
using FnWork = std::function<void(FnApply, TBlock&)>;

// The thread's CPU time: on a shared machine the wall clock also counts what other processes took.
double ThreadMs()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One round of a side: a pass into its block at every placement.
void Pass(FnWork const& work, FnApply apply, std::vector<TBlock>& blocks)
{
  for (TBlock& block : blocks)
  {
    work(apply, block);
    benchmark::DoNotOptimize(block.left);
  }
}

void SideBySide(benchmark::State& state, FnWork const& work)
{
  std::vector<double> oursMs, referenceMs;
  std::vector<TBlock> ours, landed;
  for (int k = 0; k < kPlacements; ++k)
  {
    ours.emplace_back(k);
    landed.emplace_back(k);
  }
  for (auto _ : state)
    for (int round = 0; round < bench::Rounds(); ++round)
    {
      // Each side goes first in every other round, so that neither always meets the caches the
      // other left.
      for (int turn = 0; turn < 2; ++turn)
      {
        bool const oursNow = (turn == 0) == (round % 2 == 0);
        double const before = ThreadMs();
        if (oursNow)
          Pass(work, &ApplyEnvelope, ours);
        else
          Pass(work, &reference::LandedApplyEnvelope, landed);
        (oursNow ? oursMs : referenceMs).push_back(ThreadMs() - before);
      }
    }
  int mismatches = 0;
  for (int k = 0; k < kPlacements; ++k)
    for (size_t i = 0; i < size_t(2 * kBlock); ++i)
      mismatches += std::memcmp(&ours[size_t(k)].left[i], &landed[size_t(k)].left[i], sizeof(float)) != 0;
  bench::ReportAgainst(state, oursMs, "landed", referenceMs);
  state.counters["mismatches"] = mismatches;
}

void BM_FlatCurve(benchmark::State& state)
{
  TEnvelopeList list;
  TClipEnvelope flat;
  flat.ResetToNeutral(kMinute * kMinutes - 1, nullptr);
  flat.m_kind = 0x30003;
  flat.MutablePoint(0).value = 1.00001f;
  flat.MutablePoint(1).value = 1.00001f;
  flat.UpdateCurve();
  list.Append(flat);
  int64_t const frames = kMinute * kMinutes;
  SideBySide(state,
             [&](FnApply apply, TBlock& block)
             {
               for (int64_t start = 0; start < frames; start += kBlock)
                 apply(list, frames, 0x30003, block.buffers, 2, start, int32_t(kBlock), 1.0f, -1);
             });
}

void BM_Breakpoints(benchmark::State& state)
{
  TEnvelopeList list;
  TClipEnvelope dense;
  dense.m_kind = 0x30003;
  for (int64_t at = 0; at < kMinute; at += 10)
    dense.AppendPoint({double(at), 1.0f + 0.001f * float(std::sin(double(at))), 0, 0, nullptr});
  dense.UpdateCurve();
  list.Append(dense);
  SideBySide(state,
             [&](FnApply apply, TBlock& block)
             {
               for (int minute = 0; minute < kMinutes; ++minute)
                 for (int64_t start = 0; start < kMinute; start += kBlock)
                 {
                   int32_t const n = int32_t(std::min(kBlock, kMinute - start));
                   apply(list, kMinute, 0x30003, block.buffers, 2, start, n, 1.0f, -1);
                 }
             });
}

// 32 clips of 10 s: a volume envelope with 0.5 s sinus fades and a point every second, a pan
// envelope with a point every half second, both gently varying around 1.
void BM_StereoClipsWithVolumeAndPan(benchmark::State& state)
{
  int64_t const length = 480000;
  std::vector<TEnvelopeList> clips(32);
  for (size_t k = 0; k < clips.size(); ++k)
  {
    TClipEnvelope volume;
    volume.m_kind = 0x20002;
    volume.InitLevelPoints(length - 1, 24000, true);
    volume.SetFadeInShape(1u << 20, false);
    for (int64_t at = 48000; at < length - 48000; at += 48000)
      volume.InsertPoint(at, 1.0f - 0.002f * float((at / 48000 + int64_t(k)) % 5));
    volume.UpdateCurve();
    clips[k].Append(volume);
    TClipEnvelope pan;
    pan.ResetToNeutral(length - 1, nullptr);
    pan.m_kind = 0x10001;
    for (int64_t at = 24000; at < length - 1; at += 24000)
      pan.InsertPoint(at, 1.0f + 0.01f * float(std::sin(double(at + int64_t(k) * 1000))));
    pan.UpdateCurve();
    clips[k].Append(pan);
  }
  SideBySide(state,
             [&](FnApply apply, TBlock& block)
             {
               for (TEnvelopeList const& clip : clips)
               {
                 // Fresh samples per clip, so that its fades never take them below the normal range.
                 std::fill(block.left, block.left + kBlock, 0.5f);
                 std::fill(block.right, block.right + kBlock, 0.5f);
                 for (int64_t start = 0; start < length; start += kBlock)
                 {
                   int32_t const n = int32_t(std::min(kBlock, length - start));
                   apply(clip, length, 0x20002, block.buffers, 2, start, n, 1.0f, -1);
                   apply(clip, length, 0x10001, block.buffers, 2, start, n, 1.0f, 1);
                 }
               }
             });
}

BENCHMARK(BM_FlatCurve)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Breakpoints)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_StereoClipsWithVolumeAndPan)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
} // namespace
