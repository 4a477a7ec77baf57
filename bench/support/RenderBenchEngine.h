// What the render benchmarks share: the engine with an empty Master Section, as the program has it
// before the user loads a plug-in; a 16-bit stereo WAV of two sines written by libsndfile; and one
// render started the program's way and waited for until its job has ended. Main thread only.
#pragma once

#include "bench/support/BenchStatistics.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/TDocManager.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/mastersection/PluginScan.h"
#include "source/mastersection/TMasterSection.h"
#include "source/render/MainThreadMessages.h"
#include "source/renderjobs/RenderPreparation.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace bench
{
struct TRenderEnd
{
  int ended = 0;
  bool success = false;
};
inline TRenderEnd& RenderEnd()
{
  static TRenderEnd end;
  return end;
}

// The application, the engine, the plug-ins and an empty Master Section, once per program; with a
// document manager of its own where montages are rendered (null otherwise).
inline TDocManager* EnsureRenderEngine(char const* programName, bool withDocManager)
{
  static TDocManager* manager = nullptr;
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(programName), nullptr};
  if (QCoreApplication::instance())
    return manager;
  new QCoreApplication(argc, argv);
  if (withDocManager)
  {
    manager = new TDocManager();
    SetApplicationDocManager(manager);
  }
  g_audioEngine = new TAudioEngine();
  InitPlugIns();
  // An empty Master Section: its chain is only free places.
  g_masterSection = new TMasterSection();
  TMainThreadMessageHandlers handlers;
  handlers.endOfBackgroundQueue = [](TMessOnEndOfBackgroundQueue& message)
  {
    ++RenderEnd().ended;
    RenderEnd().success = message.success;
    delete message.job;
    message.job = nullptr;
  };
  SetMainThreadMessageHandlers(handlers);
  return manager;
}

// frames of a 16-bit stereo WAV at rate: a sine of leftHz at leftLevel on the left, of rightHz at
// rightLevel on the right.
inline bool WriteTwoSines(QString const& path, int rate, int64_t frames, double leftHz, double leftLevel,
                          double rightHz, double rightLevel)
{
  constexpr int kBlock = 2048;
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
  if (!file)
    return false;
  std::vector<float> block(size_t(kBlock) * 2);
  for (int64_t done = 0; done < frames; done += kBlock)
  {
    int const n = int(std::min<int64_t>(kBlock, frames - done));
    for (int i = 0; i < n; ++i)
    {
      double const t = double(done + i) / rate;
      block[size_t(i) * 2] = float(leftLevel * std::sin(2 * M_PI * leftHz * t));
      block[size_t(i) * 2 + 1] = float(rightLevel * std::sin(2 * M_PI * rightHz * t));
    }
    sf_writef_float(file, block.data(), n);
  }
  return sf_close(file) == 0;
}

// Seconds from the start of one render (start returns whether it was started) until its job has
// ended and done says its document is free again, within boundMs; negative when it did not start,
// failed or outlasted the bound.
inline double TimeRender(std::function<bool(TRenderCallContext&)> const& start,
                         std::function<bool()> const& done, int boundMs)
{
  RenderEnd() = TRenderEnd();
  QElapsedTimer timer;
  timer.start();
  TRenderCallContext context;
  context.interaction = TRenderCallContext::ESilent;
  if (!start(context))
    return -1;
  context.controller.reset();
  QDeadlineTimer const deadline(boundMs);
  while (!(RenderEnd().ended == 1 && done()) && !deadline.hasExpired())
  {
    g_mainThreadVitalMessageManager.ExecuteAll();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  double const seconds = double(timer.nsecsElapsed()) / 1e9;
  return RenderEnd().success ? seconds : -1;
}
} // namespace bench

namespace bench
{
// Each state round: runs renders interleaved with runs of the reference, then the median and spread
// of each side in seconds and the ratio of the medians; a failed run ends the benchmark with an error.
// TState is benchmark::State.
template<class TState>
void RunRendersAgainst(TState& state, int runs, std::function<double()> const& ours,
                       std::function<double()> const& reference)
{
  for (auto _ : state)
  {
    std::vector<double> own, theirs;
    for (int run = 0; run < runs; ++run)
    {
      double const a = ours();
      double const b = reference();
      if (a < 0 || b < 0)
      {
        state.SkipWithError("a render or its reference failed");
        return;
      }
      own.push_back(a);
      theirs.push_back(b);
    }
    state.counters["ours_median_s"] = Median(own);
    state.counters["ours_spread_s"] = Spread(own);
    state.counters["reference_median_s"] = Median(theirs);
    state.counters["reference_spread_s"] = Spread(theirs);
    state.counters["ratio"] = Median(own) / Median(theirs);
  }
}
} // namespace bench
