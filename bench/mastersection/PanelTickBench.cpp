// The Master Section panel's display tick with eight metered channel strips (offscreen): 10 000 ticks,
// each moving every channel's displayed level and held peak as a playing signal does, running the
// panel's tick handler and painting what it changed, against repainting eight plain QFrames of the
// meters' size in the same run. Reports the time per tick (mean, p50, p99, max) of both and
// ours / reference.
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TMasterSectionChannel.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionMeter.h"
#include "source/workspace/ActionSeedTables.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kTicks = 10000;
constexpr int kStrips = 8;

QApplication& App()
{
  static int argc = 1;
  static char name[] = "mastersection_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = []
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

struct TTickTimes
{
  double mean = 0;
  double p50 = 0;
  double p99 = 0;
  double max = 0;
};

TTickTimes Summarise(std::vector<double> times)
{
  TTickTimes out;
  for (double t : times)
    out.mean += t;
  out.mean /= double(times.size());
  std::sort(times.begin(), times.end());
  out.p50 = times[times.size() / 2];
  out.p99 = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.99))];
  out.max = times.back();
  return out;
}

// The level a channel shows at a tick: a swell with a fast ripple, different per channel.
float LevelAt(int tick, int channel)
{
  double const t = tick * 0.04;
  return float(0.5 + 0.45 * std::sin(t * 1.3 + channel) * std::cos(t * 7.0 + 0.5 * channel));
}

template<typename TTick> std::vector<double> TimeTicks(TTick tick)
{
  std::vector<double> times;
  times.reserve(kTicks);
  for (int i = 0; i < kTicks; ++i)
  {
    auto const start = std::chrono::steady_clock::now();
    tick(i);
    // What the tick changed is painted before the next one, as the event loop does.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return times;
}

TTickTimes g_ours;
TTickTimes g_reference;
QSize g_meterSize;

void BM_PanelTickEightStrips(benchmark::State& state)
{
  App();
  RegisterProgramActionSeedTables();
  CreateMasterSection();
  g_masterSection->SetFormat(g_masterSection->GetOutputRate(), kStrips, 0x76543210);
  auto frame = std::make_unique<MasterSection::TFrame>(nullptr);
  frame->resize(640, 760);
  frame->show();
  QCoreApplication::processEvents();
  frame->_SetTimer(true);
  g_meterSize = frame->Channels()[0]->Meter()->size();
  ChannelMetering::TChannelLevels* levels = g_masterSection->GetMetering();
  for (auto _ : state)
  {
    std::vector<double> const times = TimeTicks(
        [&](int tick)
        {
          // The element's readings, as the playing signal gives them.
          for (int c = 0; c < kStrips; ++c)
          {
            levels[c].displayed = LevelAt(tick, c);
            levels[c].held = std::max(levels[c].held * 0.999f, levels[c].displayed);
          }
          frame->DisplayNotification(MasterSection::TFrame::kTickRate);
        });
    g_ours = Summarise(times);
  }
  state.counters["mean_ms"] = g_ours.mean;
  state.counters["p50_ms"] = g_ours.p50;
  state.counters["p99_ms"] = g_ours.p99;
  state.counters["max_ms"] = g_ours.max;
  state.counters["strips_shown"] =
      double(std::count_if(frame->Channels().begin(), frame->Channels().end(),
                           [](auto* strip) { return strip->Meter()->isVisible(); }));
  frame.reset();
  ReleaseMasterSection();
}
BENCHMARK(BM_PanelTickEightStrips)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlainFramesReference(benchmark::State& state)
{
  App();
  QWidget panel;
  auto* layout = new QHBoxLayout(&panel);
  std::vector<QFrame*> frames;
  QSize const size = g_meterSize.isValid() ? g_meterSize : QSize(18, 400);
  for (int c = 0; c < kStrips; ++c)
  {
    auto* frame = new QFrame(&panel);
    frame->setFixedSize(size);
    frame->setFrameShape(QFrame::Box);
    layout->addWidget(frame);
    frames.push_back(frame);
  }
  panel.show();
  QCoreApplication::processEvents();
  for (auto _ : state)
  {
    std::vector<double> const times = TimeTicks(
        [&](int)
        {
          for (QFrame* frame : frames)
            frame->update();
        });
    g_reference = Summarise(times);
  }
  state.counters["mean_ms"] = g_reference.mean;
  state.counters["p50_ms"] = g_reference.p50;
  state.counters["p99_ms"] = g_reference.p99;
  state.counters["max_ms"] = g_reference.max;
  state.counters["ours_over_reference"] = g_reference.mean > 0 ? g_ours.mean / g_reference.mean : 0;
  std::printf("meter %dx%d: ours mean %.4f ms p99 %.4f ms, reference mean %.4f ms p99 %.4f ms, ratio %.2f\n",
              size.width(), size.height(), g_ours.mean, g_ours.p99, g_reference.mean, g_reference.p99,
              g_reference.mean > 0 ? g_ours.mean / g_reference.mean : 0.0);
}
BENCHMARK(BM_PlainFramesReference)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
