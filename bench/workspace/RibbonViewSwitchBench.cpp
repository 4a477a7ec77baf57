// The ribbon's View group shown for an audio file, then a montage, then back, 100 times each way
// (group functions, tabs, the shown section laid out and painted), against switching two bare
// QStackedWidget pages. Reports the median and the 99th percentile of one switch. Offscreen; run in
// a release build.
#include "bench/workspace/BenchApplication.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"
#include "source/workspace/ActionArrays.h"
#include "source/workspace/RibbonViewSections.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
// Even indices switch away from the starting state and odd ones back, so an even count gives equal
// numbers each way and ends where it began.
constexpr int kSwitches = 200;

// Sorts the caller's samples in place, so their order in time is lost. With 200 samples the median
// is ms[100], the upper of the two middle values, and the 99th percentile is ms[198], the second
// largest.
void ReportPercentiles(benchmark::State& state, std::vector<double>& ms)
{
  // Without samples, size() - 1 would wrap round and ms[0] would not exist.
  if (ms.empty())
    return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void BM_RibbonViewGroupSwitch(benchmark::State& state)
{
  Application();
  QWidget window;
  TActionRegistry registry(&window);
  CreateWaveActions(registry);
  CreateMontageActions(registry);
  CreateWorkspaceActions(registry);
  RegisterRibbonViewSections();
  auto* ribbon = new TRibbonControl(&window, nullptr, nullptr, &registry);
  ribbon->resize(1600, 160);
  window.resize(1600, 200);
  window.show();
  TWave wave(nullptr);
  TMontage montage;
  // Starts on the wave with section 3, so that the first timed switch, to the montage, is a real
  // change. The events are processed before timing so that the work posted by show() is not
  // charged to the first sample.
  ribbon->ConfigureForDocument(&wave);
  ribbon->ActivateSectionByKey(3, true, false);
  QApplication::processEvents();
  std::vector<double> ms;
  QElapsedTimer timer;
  for (auto _ : state)
    for (int i = 0; i < kSwitches; ++i)
    {
      bool const toMontage = i % 2 == 0;
      timer.start();
      // The cast gives both branches of the conditional a common type; TWave* then converts to
      // QObject* by itself.
      ribbon->ConfigureForDocument(toMontage ? static_cast<QObject*>(&montage) : &wave);
      ribbon->ActivateSectionByKey(toMontage ? 4 : 3, true, false);
      // repaint() paints before it returns, so the painting falls within the sample; update()
      // would only post it for later.
      ribbon->repaint();
      ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  ReportPercentiles(state, ms);
}
// One iteration already holds all 200 samples; the time the library itself prints is for the whole
// run, not for one switch.
BENCHMARK(BM_RibbonViewGroupSwitch)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_QStackedWidgetReference(benchmark::State& state)
{
  Application();
  QWidget window;
  auto* pages = new QStackedWidget(&window);
  pages->addWidget(new QWidget);
  pages->addWidget(new QWidget);
  pages->resize(1600, 160);
  window.resize(1600, 200);
  window.show();
  QApplication::processEvents();
  std::vector<double> ms;
  QElapsedTimer timer;
  for (auto _ : state)
    for (int i = 0; i < kSwitches; ++i)
    {
      timer.start();
      // The first page added is the current one, so i = 0 goes to page 1 and no call asks for the
      // page already shown.
      pages->setCurrentIndex(i % 2 == 0 ? 1 : 0);
      pages->repaint();
      ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  ReportPercentiles(state, ms);
}
BENCHMARK(BM_QStackedWidgetReference)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
