// The audio file window's commands on a sox-made 1 h 44.1 kHz stereo Wave file with its peak file and
// 10,000 markers, offscreen, release build: one refresh of every command slot of the main pane
// through the registry against as many empty slots called the same way, and the zoom commands "1 min"
// and "whole file" alternated, each from the command to the painted frame, against the pane's bare
// PaintWaveform of the same range at that zoom, measured in the same run. Counters: medians and p99
// in ms and the ratios of medians.
#include "HourWaveFile.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/preferences/WaveStylePresets.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/WaveformPainter.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMetaMethod>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr int kMarkers = 10000;

// The window on the hour file with its markers, shown and past its first layout; the markers go
// again when it ends, so the other benchmarks of the executable see the file as it was.
struct TMarkedWindow
{
  TMarkedWindow() : document(HourWaveFile().document.get())
  {
    frame_t const step = document->GetLength() / kMarkers;
    for (int i = 0; i < kMarkers; ++i)
      document->GetWaveMarkers().Insert(
          new TMarker(frame_t(i) * step + 1, "m", QString(), i % 2 ? 11 : 0, 0, 0));
    view = ShowBenchWindow(document);
  }
  ~TMarkedWindow()
  {
    view.reset();
    while (document->GetWaveMarkers().GetCount() > 0)
      document->GetWaveMarkers().DeleteAt(0);
  }
  TWave* document;
  std::unique_ptr<TWaveView> view;
};

// The measured times against the reference's: medians, p99 and the ratio of medians.
void SetTimeCounters(benchmark::State& state, std::vector<double> const& measured,
                     std::vector<double> const& reference, char const* referenceName)
{
  double const median = Percentile(measured, 0.5);
  double const referenceMedian = Percentile(reference, 0.5);
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = Percentile(measured, 0.99);
  state.counters[referenceName] = referenceMedian;
  state.counters["ratio"] = referenceMedian > 0 ? median / referenceMedian : 0;
}

// Every command slot of the pane as an action; with empty, each action calls the pane's empty slot
// instead, through the same registry and meta-call.
void RegisterCommandSlots(TActionRegistry& registry, TWaveControl* pane, QObject* parent, bool empty)
{
  QMetaObject const& meta = TWaveControl::staticMetaObject;
  QMetaMethod const nothing = meta.method(meta.indexOfSlot("_ActWaveToolPen(const TActionRegistry*)"));
  for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
  {
    QMetaMethod const method = meta.method(i);
    if (method.methodType() != QMetaMethod::Slot || !method.name().startsWith("_Act") ||
        method.parameterCount() != 1)
      continue;
    QMetaMethod const called = empty ? nothing : method;
    registry.RegisterHandler(method.name().mid(1), new QAction(parent),
                             [pane, called](TActionRegistry& r)
                             {
                               TActionRegistry const* const argument = &r;
                               called.invoke(pane, Qt::DirectConnection,
                                             Q_ARG(const TActionRegistry*, argument));
                             });
  }
}

void BM_RefreshAllCommandSlots(benchmark::State& state)
{
  TMarkedWindow window;
  TWaveControl* const pane = window.view->GetMainControl();
  window.document->SelectRange(44100, 441000, 3, false, false);
  QObject owner;
  TActionRegistry commands;
  TActionRegistry empties;
  RegisterCommandSlots(commands, pane, &owner, false);
  RegisterCommandSlots(empties, pane, &owner, true);
  std::vector<double> real;
  std::vector<double> bare;
  for (auto _ : state)
  {
    for (int i = 0; i < 200; ++i)
    {
      QElapsedTimer timer;
      timer.start();
      commands.UpdateAllActions();
      real.push_back(double(timer.nsecsElapsed()) / 1e6);
      timer.restart();
      empties.UpdateAllActions();
      bare.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  }
  state.counters["slots"] = double(commands.GetActionNames().size());
  SetTimeCounters(state, real, bare, "empty_median_ms");
}
BENCHMARK(BM_RefreshAllCommandSlots)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ZoomOneMinuteAndWholeFile(benchmark::State& state)
{
  TMarkedWindow window;
  TWaveControl* const pane = window.view->GetMainControl();
  TWaveScene& scene = *pane->GetScene();
  window.document->SetCursorPosition(window.document->GetLength() / 2);
  QObject owner;
  TActionRegistry registry;
  RegisterCommandSlots(registry, pane, &owner, false);
  QImage target(scene.size(), QImage::Format_ARGB32_Premultiplied);
  std::vector<double> frames;
  std::vector<double> commands;
  std::vector<double> bare;
  for (auto _ : state)
  {
    for (int i = 0; i < 200; ++i)
    {
      QElapsedTimer timer;
      timer.start();
      registry.ExecuteAction(i % 2 == 0 ? "ActZoom_1MIN" : "ActZoomForOverview");
      QApplication::sendPostedEvents();
      commands.push_back(double(timer.nsecsElapsed()) / 1e6);
      scene.render(&target);
      frames.push_back(double(timer.nsecsElapsed()) / 1e6);
      bare.push_back(BarePaintMs(scene));
    }
  }
  SetTimeCounters(state, frames, bare, "bare_median_ms");
  // The share of the frame before the paint: the command and what it posted.
  state.counters["command_median_ms"] = Percentile(commands, 0.5);
}
BENCHMARK(BM_ZoomOneMinuteAndWholeFile)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
