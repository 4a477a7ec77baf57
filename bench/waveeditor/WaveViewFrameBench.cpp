// Frames of the audio file window on a sox-made 1 h 44.1 kHz stereo Wave file with its peak file, in
// a 1600 x 600 window, offscreen: from the event to the painted frame, a wheel scroll step, a
// Control+wheel zoom step and a ScrollOnPlay 3 playback tick, each against the pane's bare
// PaintWaveform of the same range at that zoom, measured in the same run. The surface is rendered
// into an image after each step, so its paint really runs (the offscreen platform may skip a
// repaint); the share of frames whose waveform buffer was redrawn is counted, so a step that
// changed nothing cannot pass for a fast one. Counters: median and p99 per frame in ms, the ratio of
// medians to the bare paint, the redrawn share, the waveform columns read rather than reused per
// redrawn frame (a scroll step reads only those that came into view), and the resident memory grown
// over the frames in MB. Also selection drag moves, keyboard nudges and Shift+arrow selection steps
// as frames the same way, and the hit test on the marker line over 1,000 visible markers. Release
// build.
#include "HourWaveFile.h"
#include "core/files/TFileName.h"
#include "platform/ambrel/TMouseObserver.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/TMarkerSequence.h"
#include "source/preferences/WaveStylePresets.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/WaveformPainter.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
int const kFrames = 2000;

// The window on the hour file, shown and past its first layout.
struct TWindowFixture
{
  TWindowFixture() : file(HourWaveFile()), document(file.document.get()) { view = ShowBenchWindow(document); }
  THourWaveFile& file;
  TWave* document;
  std::unique_ptr<TWaveView> view;
};

TWindowFixture& Window()
{
  static TWindowFixture fixture;
  return fixture;
}

double ResidentMegabytes()
{
  long pages = 0;
  long resident = 0;
  if (FILE* const f = std::fopen("/proc/self/statm", "r"))
  {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs the frames: each the step and the synchronous paint of the surface; the bare paint of the
// same range after each.
void RunFrames(benchmark::State& state, std::function<void(int)> const& step, int count = kFrames)
{
  TWindowFixture& w = Window();
  TWaveScene& scene = *w.view->GetMainScene();
  std::vector<double> frames;
  std::vector<double> bare;
  frames.reserve(size_t(count));
  bare.reserve(size_t(count));
  // The frame the surface paints, as the window's backing store would get it.
  QImage target(scene.size(), QImage::Format_ARGB32_Premultiplied);
  int redrawn = 0;
  int64_t columnsRead = 0;
  double const memoryBefore = ResidentMegabytes();
  for (auto _ : state)
  {
    for (int i = 0; i < count; ++i)
    {
      int const redrawsBefore = scene.GetBufferRedrawCount();
      QElapsedTimer timer;
      timer.start();
      step(i);
      // What the step posted (deferred updates, queued signals) runs before the paint.
      QApplication::sendPostedEvents();
      scene.render(&target);
      frames.push_back(double(timer.nsecsElapsed()) / 1e6);
      if (scene.GetBufferRedrawCount() != redrawsBefore)
      {
        ++redrawn;
        columnsRead += scene.GetColumnCache().m_computedColumns;
      }
      bare.push_back(BarePaintMs(scene));
    }
  }
  double const medianFrame = Percentile(frames, 0.5);
  double const medianBare = Percentile(bare, 0.5);
  state.counters["median_ms"] = medianFrame;
  state.counters["p99_ms"] = Percentile(frames, 0.99);
  state.counters["bare_median_ms"] = medianBare;
  state.counters["ratio"] = medianBare > 0 ? medianFrame / medianBare : 0;
  state.counters["redrawn_share"] = frames.empty() ? 0 : double(redrawn) / double(frames.size());
  state.counters["columns_read"] = redrawn > 0 ? double(columnsRead) / double(redrawn) : 0;
  state.counters["rss_growth_MB"] = ResidentMegabytes() - memoryBefore;
}

void Wheel(TWaveControl& pane, int delta, Qt::KeyboardModifiers modifiers)
{
  TWaveScene* const scene = pane.GetScene();
  QPoint const inScene(scene->width() / 2, scene->height() / 2);
  QWheelEvent event(QPointF(scene->mapTo(&pane, inScene)), scene->mapToGlobal(inScene), QPoint(),
                    QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&pane, &event);
}

void BM_WheelScrollStep(benchmark::State& state)
{
  TWaveControl& pane = *Window().view->GetMainControl();
  pane.ShowRange({0, 441000 * 10}, 0, false, false);
  // Back and forth in runs, so that the view stays inside the file.
  RunFrames(state, [&pane](int i) { Wheel(pane, (i / 500) % 2 == 0 ? -30 : 30, Qt::NoModifier); });
}
BENCHMARK(BM_WheelScrollStep)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ControlWheelZoomStep(benchmark::State& state)
{
  TWaveControl& pane = *Window().view->GetMainControl();
  pane.ShowRange({0, 441000 * 60}, 0, false, false);
  RunFrames(state, [&pane](int i) { Wheel(pane, (i / 20) % 2 == 0 ? 30 : -30, Qt::ControlModifier); });
}
BENCHMARK(BM_ControlWheelZoomStep)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScrollOnPlay3Tick(benchmark::State& state)
{
  TWindowFixture& w = Window();
  w.view->GetMainControl()->ShowRange({0, 441000 * 10}, 0, false, false);
  int const before = g_waveDocumentOptions.scrollOnPlay;
  g_waveDocumentOptions.scrollOnPlay = 3;
  // A 100 ms tick of playback from the start.
  RunFrames(state, [&w](int i) { w.document->ShowPlaybackPosition(frame_t(i) * 4410, -1); });
  g_waveDocumentOptions.scrollOnPlay = before;
}
BENCHMARK(BM_ScrollOnPlay3Tick)->Iterations(1)->Unit(benchmark::kMillisecond);

void Mouse(QWidget& widget, QEvent::Type type, QPoint const& point, Qt::KeyboardModifiers modifiers)
{
  Qt::MouseButton const button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  Qt::MouseButtons const buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(point), QPointF(widget.mapToGlobal(point)), button, buttons, modifiers);
  QApplication::sendEvent(&widget, &event);
}

// A selection drag: the moving edge sweeps back and forth over the pane, each move one frame.
void BM_SelectionDragMove(benchmark::State& state)
{
  TWindowFixture& w = Window();
  TWaveControl& pane = *w.view->GetMainControl();
  pane.ShowRange({0, 441000 * 10}, 0, false, false);
  TWaveScene& scene = *w.view->GetMainScene();
  int const y = scene.GetLayout().m_channelBottom[0] - 4;
  int const width = scene.width();
  Mouse(scene, QEvent::MouseButtonPress, QPoint(100, y), Qt::NoModifier);
  RunFrames(state,
            [&](int i)
            {
              int const phase = i % 200;
              int const x = 120 + (phase < 100 ? phase : 200 - phase) * (width - 240) / 100;
              Mouse(scene, QEvent::MouseMove, QPoint(x, y), Qt::NoModifier);
            });
  Mouse(scene, QEvent::MouseButtonRelease, QPoint(100, y), Qt::NoModifier);
  if (TMouseObserver* const observer = TMouseObserver::Of(&scene))
    observer->CancelAction();
  w.document->ClearSelection(false, BProgramAction);
}
BENCHMARK(BM_SelectionDragMove)->Iterations(1)->Unit(benchmark::kMillisecond);

// The selection nudged right by the keyboard's step, each nudge an undoable edit and a frame.
void BM_NudgeKeyStep(benchmark::State& state)
{
  TWindowFixture& w = Window();
  w.view->GetMainControl()->ShowRange({0, 441000 * 10}, 0, false, false);
  TWaveScene& scene = *w.view->GetMainScene();
  w.document->SelectRange(441000, 441000 * 2 - 1, 3, false, false);
  RunFrames(
      state, [&](int) { scene.Nudge(true); }, 200);
  w.document->ClearSelection(false, BProgramAction);
}
BENCHMARK(BM_NudgeKeyStep)->Iterations(1)->Unit(benchmark::kMillisecond);

// The selection's end stepped by Shift+arrow keys, one pixel a step, in runs of 50 right and 50
// left so that it stays in view; each step a frame.
void BM_SelectionKeyStep(benchmark::State& state)
{
  TWindowFixture& w = Window();
  w.view->GetMainControl()->ShowRange({0, 441000 * 10}, 0, false, false);
  TWaveScene& scene = *w.view->GetMainScene();
  w.document->SelectRange(441000, 441000 * 2 - 1, 3, false, false);
  w.document->SetCursorPosition(3, 441000 * 2, false, false, false);
  RunFrames(
      state,
      [&](int i)
      {
        if ((i / 50) % 2 == 0)
          scene.ExtendSelectionRightOnePoint();
        else
          scene.ExtendSelectionLeftOnePoint();
      },
      200);
  w.document->ClearSelection(false, BProgramAction);
}
BENCHMARK(BM_SelectionKeyStep)->Iterations(1)->Unit(benchmark::kMillisecond);

// The hit test on the marker line left of 1,000 visible markers: the search passes every one.
void BM_HitTestThousandMarkers(benchmark::State& state)
{
  TWindowFixture& w = Window();
  w.view->GetMainControl()->ShowRange({0, 441000 * 10}, 0, false, false);
  TWaveScene& scene = *w.view->GetMainScene();
  TWaveMarkerSequence& markers = w.document->GetWaveMarkers();
  frame_t const first = scene.PixelToFrame(scene.width() / 2);
  frame_t const last = scene.GetLastVisibleFrame() - 1000;
  for (int i = 0; i < 1000; ++i)
    markers.Insert(new TMarker(first + (last - first) * i / 1000, QString("m%1").arg(i), QString(),
                               EMarkerGeneric, 0, 0));
  QPoint const point(10, MarkerLineRect(scene.GetLayout()).top() + 1);
  std::vector<double> times;
  times.reserve(10000);
  int hits = 0;
  for (auto _ : state)
  {
    for (int i = 0; i < 10000; ++i)
    {
      QElapsedTimer timer;
      timer.start();
      TWaveSceneHit const hit = scene.HitTest(point, Qt::NoModifier);
      times.push_back(double(timer.nsecsElapsed()) / 1e6);
      hits += hit.marker ? 1 : 0;
      benchmark::DoNotOptimize(hit);
    }
  }
  state.counters["median_ms"] = Percentile(times, 0.5);
  state.counters["p99_ms"] = Percentile(times, 0.99);
  state.counters["marker_hits"] = hits;
}
BENCHMARK(BM_HitTestThousandMarkers)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
