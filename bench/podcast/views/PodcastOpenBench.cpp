// A podcast of 2,000 episodes opened and shown in its window against an empty podcast, in interleaved
// rounds (9 by default, VARNELO_BENCH_ROUNDS times 3), offscreen. Reports both medians and their
// ratio (goal: at most 5) with the machine's load.
#include "bench/support/BenchStatistics.h"
#include "bench/support/OffscreenApplication.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/views/TPodcastView.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
std::unique_ptr<TPodcastDoc> MakePodcast(int episodes)
{
  auto podcast = std::make_unique<TPodcastDoc>();
  while (podcast->GetItemCount() < episodes + 1)
    podcast->AddItem(0);
  while (podcast->GetItemCount() > episodes + 1)
    podcast->DeleteItem(podcast->GetItemCount() - 1);
  for (int i = 1; i < podcast->GetItemCount(); ++i)
    podcast->GetItem(i)->m_title = QStringLiteral("Episode %1").arg(i).toUtf8().constData();
  podcast->_SetChangedStatus(false);
  return podcast;
}

// Construction, the first show and one event turn, as a user's open does.
double OpenMilliseconds(TPodcastDoc& podcast)
{
  QElapsedTimer timer;
  timer.start();
  {
    TPodcastView view(&podcast);
    view.resize(800, 600);
    view.show();
    QCoreApplication::processEvents();
  }
  return double(timer.nsecsElapsed()) / 1e6;
}

void BM_LongPodcastAgainstEmptyOne(benchmark::State& state)
{
  EnsureOffscreenApplication();
  char const* value = std::getenv("VARNELO_BENCH_ROUNDS");
  int const rounds = value && std::atoi(value) > 0 ? 3 * std::atoi(value) : 9;
  std::unique_ptr<TPodcastDoc> const empty = MakePodcast(0);
  std::unique_ptr<TPodcastDoc> const full = MakePodcast(2000);
  OpenMilliseconds(*empty); // warms up the one-time tables
  std::vector<double> emptyTimes, fullTimes;
  for (auto _ : state)
  {
    emptyTimes.clear(), fullTimes.clear();
    for (int round = 0; round < rounds; ++round)
    {
      emptyTimes.push_back(OpenMilliseconds(*empty));
      fullTimes.push_back(OpenMilliseconds(*full));
    }
  }
  double const emptyMedian = bench::Median(emptyTimes), fullMedian = bench::Median(fullTimes);
  state.counters["empty_ms"] = emptyMedian;
  state.counters["episodes_2000_ms"] = fullMedian;
  state.counters["ratio"] = fullMedian / emptyMedian;
  state.counters["load"] = bench::Load();
}
} // namespace

BENCHMARK(BM_LongPodcastAgainstEmptyOne)->Iterations(1)->Unit(benchmark::kMillisecond);
