// The montage window's command refresh: every action that one of the window's slots answers, made
// from its seed and brought up to date by the registry (each slot asked through the registry's own
// lookup) over a montage of 2,000 clips on 16 tracks with 200 selected, against as many direct
// QAction::setEnabled and setChecked calls on the same actions, in one run (offscreen). Counters:
// median, p10 and p90 of one refresh in ms, the same of the direct calls, their ratio (goal: at most
// 5) and the machine's load; the goal of one refresh is half a 16.7 ms frame. Release build.
#include "bench/support/BenchStatistics.h"
#include "bench/support/OffscreenApplication.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/workspace/ActionSeedTables.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMetaMethod>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
int const kTracks = 16;
int const kClips = 2000;
int const kRounds = 200;

class TBenchMedia : public TAbstractMedia
{
public:
  TBenchMedia() : TAbstractMedia(nullptr) {}
  frame_t GetMediaLength(int) const override { return 44100; }
};

struct TFixture
{
  TFixture() : montage(TSamplePattern(0x8105, 2, true, 44100), 0, "Bench")
  {
    EnsureOffscreenApplication();
    RegisterProgramActionSeedTables();
    for (int i = 0; i < kClips; ++i)
    {
      auto clip = std::make_unique<TClip>(&montage);
      clip->m_track = i % kTracks;
      clip->m_start = frame_t(i / kTracks) * 50000;
      clip->m_end = clip->m_start + 44099;
      clip->m_sourceEnd = 44099;
      clip->m_channelMask = 3;
      clip->m_channelCount = 2;
      clip->m_media = &media;
      TClip* const added = montage.AddClip(std::move(clip));
      if (i % 10 == 0)
        added->Select();
      if (i == 0)
        montage.SetFocusedClip(added, false);
    }
    montage.SetCursorPosition(20000);
    view = std::make_unique<TMontageView>(&montage);
    view->resize(1920, 1080);
    registry = std::make_unique<TActionRegistry>(view.get());
    TMontageView* const target = view.get();
    registry->SetTargetFinder([target](TActionRegistry const&, int) { return QList<QObject*>{target}; });
    QMetaObject const& meta = TMontageView::staticMetaObject;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
    {
      QMetaMethod const method = meta.method(i);
      if (method.methodType() == QMetaMethod::Slot && method.name().startsWith("_Act") &&
          method.parameterCount() == 1)
        if (QAction* const action = registry->CreateAction(method.name().mid(1)))
          actions.push_back(action);
    }
    registry->UpdateAllActions();
  }
  ~TFixture()
  {
    registry.reset();
    view.reset();
  }

  TMontage montage;
  TBenchMedia media;
  std::unique_ptr<TMontageView> view;
  std::unique_ptr<TActionRegistry> registry;
  std::vector<QAction*> actions;
};

void BM_MontageCommandRefresh(benchmark::State& state)
{
  TFixture f;
  std::vector<double> ours, direct;
  bool on = false;
  for (auto _ : state)
    for (int round = 0; round < kRounds; ++round)
    {
      QElapsedTimer timer;
      timer.start();
      f.registry->UpdateAllActions();
      ours.push_back(double(timer.nsecsElapsed()) / 1e6);
      // The reference changes every state each time, so that Qt does its work.
      on = !on;
      timer.restart();
      for (QAction* action : f.actions)
      {
        action->setEnabled(on);
        action->setChecked(on);
      }
      direct.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  double const median = bench::Median(ours);
  double const directMedian = bench::Median(direct);
  state.counters["actions"] = double(f.actions.size());
  state.counters["median_ms"] = median;
  state.counters["p10_ms"] = bench::Percentile(ours, 0.1);
  state.counters["p90_ms"] = bench::Percentile(ours, 0.9);
  state.counters["direct_median_ms"] = directMedian;
  state.counters["direct_p10_ms"] = bench::Percentile(direct, 0.1);
  state.counters["direct_p90_ms"] = bench::Percentile(direct, 0.9);
  state.counters["ratio"] = directMedian > 0 ? median / directMedian : 0;
  state.counters["load"] = bench::Load();
}
BENCHMARK(BM_MontageCommandRefresh)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
