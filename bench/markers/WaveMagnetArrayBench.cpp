// One paint's magnets and a drag's searches: the array's refresh, 10,000 marker magnets added and
// 1,000 nearest-magnet searches, against the same work over a std::vector of plain records with the
// same scan (kinds in force, distance under 5 pixels, at most 40 candidates, nearest then highest
// kind). Compare the two times: the array should stay within twice the plain vector's.
#include "source/markers/MagnetOptions.h"
#include "source/markers/TWaveMagnetArray.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
// Times the same load twice, once through TWaveMagnetArray and once through a hand-written scan.
// TBenchSource gives the array a fixed view, and the plain version pushes matching records by
// hand, so a change to one has to be made in the other. MarkerColumn and SearchColumn feed both
// with the same repeatable columns. Filling and searching both lie inside the timed loop.
constexpr int kMarkers = 10000;
constexpr int kSearches = 1000;
constexpr int kWidth = 2000;

// 10 frames per pixel from frame 0 over kWidth columns.
struct TBenchSource : IWaveMagnetSource
{
  frame_t GetFirstVisibleFrame() const override { return 0; }
  frame_t GetLastVisibleFrame() const override { return frame_t(kWidth) * 10 - 1; }
  int FrameToPixel(frame_t frame, int) const override { return int(frame / 10); }
  int FrameToPixelEnd(frame_t frame, int) const override { return int(frame / 10); }
  frame_t PixelToFrame(int x) const override { return frame_t(x) * 10; }
  // Last frame of the column: column 3 covers 30 to 39, and FrameToPixel takes both back to 3.
  frame_t PixelToFrameRange(int x) const override { return frame_t(x) * 10 + 9; }
  int MagnetTopRow() const override { return 0; }
  int MagnetBottomRow() const override { return 299; }
  frame_t DocumentCursor() const override { return 5000; }
  TSelection DocumentSelection() const override { return {1000, 1999, 3}; }
  frame_t DocumentLength() const override { return frame_t(kWidth) * 10; }
  bool AcceptMagnet(TWaveMagnet const&) const override { return true; }
};

// 7919 shares no factor with 2000, so the 10,000 markers land five times on each column, in
// scattered order: 0, 1919, 1838 and so on.
int MarkerColumn(int i)
{
  return int((int64_t(i) * 7919) % kWidth);
}

int SearchColumn(int i)
{
  return int((int64_t(i) * 104729) % kWidth);
}

void BM_WaveMagnetArray(benchmark::State& state)
{
  TBenchSource const source;
  TWaveMagnetArray magnets(&source);
  int const owner = 0;
  for (auto _ : state)
  {
    magnets.Update(-1, false, nullptr);
    for (int i = 0; i < kMarkers; ++i)
      magnets.Add(EWaveMagnetKindMarker, frame_t(MarkerColumn(i)) * 10, QRect(MarkerColumn(i), 20, 1, 280),
                  &owner, -1);
    int64_t sum = 0;
    for (int i = 0; i < kSearches; ++i)
      if (TWaveMagnet const* m = magnets.FindNearest(16, SearchColumn(i), 0, 0, nullptr, 0, -1, nullptr))
        sum += m->position;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_WaveMagnetArray)->Unit(benchmark::kMicrosecond);

struct TPlain
{
  int64_t position;
  int left;
  int kind;
};

void BM_PlainVectorScan(benchmark::State& state)
{
  std::vector<TPlain> magnets;
  magnets.reserve(20);
  for (auto _ : state)
  {
    magnets.clear();
    magnets.push_back({0, 0, 256});
    magnets.push_back({5000, 500, 16});
    magnets.push_back({1000, 100, 8});
    // The source's selection runs to 1999; this record stands one past it, at frame 2000, column
    // 200.
    magnets.push_back({2000, 200, 4});
    magnets.push_back({kWidth * 10, kWidth, 2048});
    for (int i = 0; i < kMarkers; ++i)
      magnets.push_back({int64_t(MarkerColumn(i)) * 10, MarkerColumn(i), EWaveMagnetKindMarker});
    // 2319 is 2048 + 256 + 15, which leaves out bit 16, so the record of kind 16 is walked over
    // but never chosen.
    int const enabled = WaveMagnetsInForce() & 2319;
    int64_t sum = 0;
    for (int i = 0; i < kSearches; ++i)
    {
      int const x = SearchColumn(i);
      TPlain const* best = nullptr;
      int bestDistance = 0;
      int candidates = 0;
      for (TPlain const& m : magnets)
      {
        int const distance = std::abs(m.left - x);
        if (m.position < 0 || !(m.kind & enabled) || distance > 4)
          continue;
        // On equal distance and kind the earlier record stays.
        if (!best || distance < bestDistance || (distance == bestDistance && m.kind > best->kind))
        {
          best = &m;
          bestDistance = distance;
        }
        // Counts each record that passed the filter, not just improvements. With markers in force
        // an inner column has 9 * 5 = 45 of them in reach, so the walk can end early with the best
        // of the first 40.
        if (++candidates == 40)
          break;
      }
      if (best)
        sum += best->position;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainVectorScan)->Unit(benchmark::kMicrosecond);
} // namespace
