// The montage's clip queries on 10,000 clips over 16 tracks, against the same scan over a
// std::vector of plain records in one run: the clips in a range of one track (and of every track),
// and the selection count after a change. Each benchmark times both sides in the same
// iterations and prints their ratio (ours / plain); the goal is at most 2.
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int kClips = 10000;
constexpr int kTracks = 16;
constexpr frame_t kLength = 44100;

struct TPlain
{
  frame_t start;
  frame_t end;
  int track;
  int mediaType;
  bool selected;
};

// Clip i on track i % 16, one after the other on each track, every third one selected.
frame_t StartOf(int i)
{
  return frame_t(i / kTracks) * kLength;
}

struct TFixture
{
  TFixture() : montage(TSamplePattern(0x8105, 2, true, 44100), 0, "Bench")
  {
    for (int i = 0; i < kClips; ++i)
    {
      auto clip = std::make_unique<TClip>();
      clip->m_start = StartOf(i);
      clip->m_end = StartOf(i) + kLength - 1;
      clip->m_track = i % kTracks;
      clip->m_gapMs = 0;
      TClip* const added = montage.AddClip(std::move(clip));
      added->SetSelected(i % 3 == 0);
      plain.push_back({StartOf(i), StartOf(i) + kLength - 1, i % kTracks, 0, i % 3 == 0});
    }
  }
  TMontage montage;
  std::vector<TPlain> plain;
};

using TClock = std::chrono::steady_clock;

void Report(benchmark::State& state, TClock::duration ours, TClock::duration plain)
{
  double const o = std::chrono::duration<double, std::micro>(ours).count() / double(state.iterations());
  double const p = std::chrono::duration<double, std::micro>(plain).count() / double(state.iterations());
  state.counters["ours_us"] = o;
  state.counters["plain_us"] = p;
  state.counters["ratio"] = p > 0 ? o / p : 0;
}

// A 20 s range in the middle of the montage, on one track (arg 0..15) or every track (-1).
void BM_GetClipsInRange(benchmark::State& state)
{
  TFixture fixture;
  int const track = int(state.range(0));
  frame_t const start = StartOf(kClips / 2);
  frame_t const end = start + 20 * kLength;
  std::vector<TClip*> found;
  std::vector<TPlain const*> plainFound;
  found.reserve(kClips);
  plainFound.reserve(kClips);
  TClock::duration ours{};
  TClock::duration plain{};
  for (auto _ : state)
  {
    auto const t0 = TClock::now();
    fixture.montage.GetClipsInRange(found, start, end, track, 0, -1, false, false);
    benchmark::DoNotOptimize(found.data());
    auto const t1 = TClock::now();
    plainFound.clear();
    for (TPlain const& clip : fixture.plain)
      if ((track < 0 || clip.track == track) && clip.end >= start && clip.start <= end)
        plainFound.push_back(&clip);
    benchmark::DoNotOptimize(plainFound.data());
    auto const t2 = TClock::now();
    ours += t1 - t0;
    plain += t2 - t1;
    if (found.size() != plainFound.size())
      state.SkipWithError("the two sides found different clips");
  }
  Report(state, ours, plain);
}
BENCHMARK(BM_GetClipsInRange)->Arg(3)->Arg(-1)->Unit(benchmark::kMicrosecond);

// One clip's selection flips, then the count of selected clips; the plain side counts them all again.
void BM_StaleCountSelectedClips(benchmark::State& state)
{
  TFixture fixture;
  TClip* const flipped = fixture.montage.GetClips()[kClips / 2];
  TPlain& plainFlipped = fixture.plain[kClips / 2];
  TClock::duration ours{};
  TClock::duration plain{};
  int64_t check = 0;
  for (auto _ : state)
  {
    auto const t0 = TClock::now();
    flipped->SetSelected(!flipped->IsSelected());
    int const count = fixture.montage.CountSelectedClips(-1);
    benchmark::DoNotOptimize(count);
    auto const t1 = TClock::now();
    plainFlipped.selected = !plainFlipped.selected;
    int plainCount = 0;
    for (TPlain const& clip : fixture.plain)
      plainCount += clip.selected ? 1 : 0;
    benchmark::DoNotOptimize(plainCount);
    auto const t2 = TClock::now();
    ours += t1 - t0;
    plain += t2 - t1;
    check += count - plainCount;
  }
  if (check != 0)
    state.SkipWithError("the two sides counted differently");
  Report(state, ours, plain);
}
BENCHMARK(BM_StaleCountSelectedClips)->Unit(benchmark::kMicrosecond);
} // namespace
