// The Clip List's model and the waveform match of a moved clip, each against the plain form of the
// same work in one run: listing and sorting 5,000 clips by each column against a QStandardItemModel
// filled with the same six texts and sorted through a QSortFilterProxyModel (goal: at most 1.5x), and
// the match at 44,100 Hz, "psr" 20, stereo, against a plain loop over the same mean absolute
// differences on buffers already in memory (goal: at most 1.2x). Each prints ours, plain and ratio.
#include "bench/support/BenchStatistics.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/ClipMatching.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageModels.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using TClock = std::chrono::steady_clock;

void Report(benchmark::State& state, TClock::duration ours, TClock::duration plain)
{
  double const o = std::chrono::duration<double, std::micro>(ours).count() / double(state.iterations());
  double const p = std::chrono::duration<double, std::micro>(plain).count() / double(state.iterations());
  state.counters["ours_us"] = o;
  state.counters["plain_us"] = p;
  state.counters["ratio"] = p > 0 ? o / p : 0;
  state.counters["load"] = bench::Load();
}

// Stereo audio in memory: two sines, so that no offset matches exactly and the search runs whole.
class TMemoryMedia : public TAbstractMedia
{
public:
  explicit TMemoryMedia(frame_t length) : m_channels(2, std::vector<float>(size_t(length)))
  {
    for (frame_t i = 0; i < length; ++i)
    {
      m_channels[0][size_t(i)] = float(0.5 * std::sin(double(i) * 0.0629));
      m_channels[1][size_t(i)] = float(0.4 * std::sin(double(i) * 0.142 + 0.3));
    }
  }
  frame_t GetMediaLength(int) const override { return frame_t(m_channels[0].size()); }
  int ReadSamples(float** buffers, frame_t start, int frames, uint64_t channelMask, int) override
  {
    if (start < 0 || start + frames > GetMediaLength(0))
      return 0;
    int out = 0;
    for (int c = 0; c < 2; ++c)
      if ((channelMask >> c) & 1)
        std::copy_n(m_channels[size_t(c)].begin() + start, frames, buffers[out++]);
    return frames;
  }
  std::vector<std::vector<float>> m_channels;
};

constexpr int kClips = 5000;

struct TClipListFixture
{
  TClipListFixture() : montage(TSamplePattern(0x8105, 2, true, 44100), 0, "Bench"), media(1000)
  {
    for (int i = 0; i < kClips; ++i)
    {
      auto clip = std::make_unique<TClip>();
      // Positions, lengths, names and comments in orders of their own, so every column sorts anew.
      clip->m_track = i % 8;
      clip->m_start = frame_t((i * 7919) % kClips) * 44100;
      clip->m_end = clip->m_start + 1000 + (i * 31) % 997;
      clip->m_sourceEnd = 999;
      clip->m_name = QString("Take %1").arg((i * 4253) % kClips);
      clip->m_comment = QString("note %1").arg((i * 2089) % kClips);
      clip->m_mediaUid = montage.AddMediaFile(TMediaReference(&media));
      clip->m_media = &media;
      clip->m_gapMs = 0;
      montage.AddClip(std::move(clip));
    }
    TClipListModel& model = *montage.GetClipListModel();
    model.RebuildList(2, Qt::AscendingOrder);
    for (int row = 0; row < model.rowCount(); ++row)
    {
      std::vector<QString> line;
      for (int column = 0; column < TClipListModel::kColumnCount; ++column)
        line.push_back(model.data(model.index(row, column)).toString());
      texts.push_back(line);
    }
  }
  TMontage montage;
  TMemoryMedia media;
  std::vector<std::vector<QString>> texts;
};

// Arg: the sort column (0 play, 1 name, 2 start, 3 end, 4 length, 5 comment).
void BM_ClipListRebuildAndSort(benchmark::State& state)
{
  TClipListFixture fixture;
  TClipListModel& model = *fixture.montage.GetClipListModel();
  int const column = int(state.range(0));
  TClock::duration ours{};
  TClock::duration plain{};
  bool flip = false;
  for (auto _ : state)
  {
    // Alternating orders, so neither side finds its rows already sorted.
    Qt::SortOrder const order = flip ? Qt::DescendingOrder : Qt::AscendingOrder;
    flip = !flip;
    auto const t0 = TClock::now();
    model.RebuildList(column, order);
    benchmark::DoNotOptimize(model.rowCount());
    auto const t1 = TClock::now();
    QStandardItemModel items(kClips, TClipListModel::kColumnCount);
    for (int row = 0; row < kClips; ++row)
      for (int c = 0; c < TClipListModel::kColumnCount; ++c)
        items.setItem(row, c, new QStandardItem(fixture.texts[size_t(row)][size_t(c)]));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&items);
    proxy.sort(column, order);
    benchmark::DoNotOptimize(proxy.rowCount());
    auto const t2 = TClock::now();
    ours += t1 - t0;
    plain += t2 - t1;
    if (model.rowCount() != proxy.rowCount())
      state.SkipWithError("the two sides listed different rows");
  }
  Report(state, ours, plain);
}
BENCHMARK(BM_ClipListRebuildAndSort)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The plain side of the match: the same offsets scored by the same mean absolute differences, the
// two channels combined by their geometric mean, over buffers already read.
int64_t PlainMatch(std::vector<std::vector<float>> const& a, std::vector<std::vector<float>> const& b,
                   int64_t from, int64_t to, int64_t c)
{
  double bestScore = std::numeric_limits<double>::max();
  int64_t best = from;
  for (int64_t t = from; t <= to; ++t)
  {
    double means[2];
    for (int ch = 0; ch < 2; ++ch)
    {
      double sum = 0;
      for (int64_t k = 0; k < c; ++k)
        sum += double(std::fabs(b[size_t(ch)][size_t(k)] - a[size_t(ch)][size_t(t + k)]));
      means[ch] = sum / double(c);
    }
    double const s = std::sqrt(means[0] * means[1]);
    if (s < bestScore)
    {
      bestScore = s;
      best = t;
    }
  }
  return best;
}

void BM_MatchClipWaveform(benchmark::State& state)
{
  constexpr int kRate = 44100;
  constexpr int kWindowMs = 20;
  TMemoryMedia media(kRate * 4);
  TClip neighbour;
  neighbour.m_media = &media;
  neighbour.m_start = 0;
  neighbour.m_sourceStart = 0;
  neighbour.m_sourceEnd = kRate * 2 - 1;
  neighbour.m_end = neighbour.m_sourceEnd;
  neighbour.m_channelCount = 2;
  neighbour.m_channelMask = 3;
  TClip moved = neighbour;
  moved.m_sourceStart = kRate * 3 + 17;
  moved.m_sourceEnd = kRate * 4 - 1;
  moved.m_start = neighbour.m_end - kRate / 100;
  moved.m_end = moved.m_start + moved.m_sourceEnd - moved.m_sourceStart;

  // The plain side's buffers, as the match reads them: the neighbour's last window and the moved
  // clip's first 10 ms.
  int64_t const d = int64_t(kRate) * kWindowMs / 1000;
  int64_t const c = kRate / 100;
  int64_t const o = std::min<int64_t>(neighbour.m_end, moved.m_start + c - 1);
  int64_t const l = o - (d + c) + 1;
  std::vector<std::vector<float>> a(2), b(2);
  for (int ch = 0; ch < 2; ++ch)
  {
    a[size_t(ch)].assign(media.m_channels[size_t(ch)].begin() + l,
                         media.m_channels[size_t(ch)].begin() + o + 1);
    b[size_t(ch)].assign(media.m_channels[size_t(ch)].begin() + moved.m_sourceStart,
                         media.m_channels[size_t(ch)].begin() + moved.m_sourceStart + c);
  }
  int64_t const last = int64_t(a[0].size()) - c;
  int64_t const q = kRate / 1000;

  TClock::duration ours{};
  TClock::duration plain{};
  for (auto _ : state)
  {
    auto const t0 = TClock::now();
    int64_t const found = MatchClipWaveform(kRate, moved, neighbour, 1, kWindowMs);
    benchmark::DoNotOptimize(found);
    auto const t1 = TClock::now();
    int64_t best = PlainMatch(a, b, 0, std::min(last, d), c);
    best = PlainMatch(a, b, std::max<int64_t>(best - q, 0), std::min(last, best + q), c);
    benchmark::DoNotOptimize(best);
    auto const t2 = TClock::now();
    ours += t1 - t0;
    plain += t2 - t1;
    if (found != best + l)
      state.SkipWithError("the two sides found different offsets");
  }
  Report(state, ours, plain);
}
BENCHMARK(BM_MatchClipWaveform)->Unit(benchmark::kMillisecond);
} // namespace
