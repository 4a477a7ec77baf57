// Playback through the engine's own loop to the null device.
// BM_FileAtFullSpeed: a 10-minute 48 kHz stereo 16-bit Wave file played as fast as the device is
// pumped, against "sox in.wav -t f32 /dev/null" (decoding the same file to float) in the same run; the
// goal is at least 0.1 of sox's speed. BM_RealRate: VARNELO_BENCH_SECONDS (default 60) seconds of a
// file preview at 64-frame blocks on the clock-paced device: the callback time's p50/p99/max (goal:
// p99 under a tenth of the 1333 µs period), missed playback blocks, the device's dropouts, the blocks
// over 500 µs (and how many of them waited, were preempted or faulted) and the loop's CPU per audio
// second, against a paced copy loop of the same blocks run beside it (the ratio of their CPU per audio
// second).
#include "bench/support/CallbackTiming.h"
#include "platform/kestro/KestroInterfaces.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/StreamingServices.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/devices/TKestroEngine.h"
#include "source/devices/TKestroStreamingEngine.h"
#include "source/devices/TProxyProcessor.h"
#include "source/transport/PlayAudioFile.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace
{
constexpr int kRate = 48000;

void EnsureApplication()
{
  static int argc = 1;
  static char name[] = "transport_bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance())
    new QCoreApplication(argc, argv);
}

bool WriteWave(QString const& path, int64_t frames)
{
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
  if (!file)
    return false;
  std::vector<short> block(2 * 4096);
  for (int64_t done = 0; done < frames; done += 4096)
  {
    int64_t const n = std::min<int64_t>(4096, frames - done);
    for (int64_t k = 0; k < n; ++k)
    {
      block[size_t(2 * k)] = short(((done + k) * 37) % 60000 - 30000);
      block[size_t(2 * k + 1)] = short(((done + k) * 53) % 60000 - 30000);
    }
    sf_writef_short(file, block.data(), n);
  }
  return sf_close(file) == 0;
}

// The device library, its engine and the playback engine with its two threads.
class TSetUp
{
public:
  TSetUp(QTemporaryDir const& folder, char const* nullConfig)
  {
    std::string const config = folder.filePath(QStringLiteral("null.conf")).toStdString();
    std::ofstream(config) << nullConfig;
    setenv("KESTRO_NULL_CONFIG", config.c_str(), 1);
    if (!g_proxyProcessor)
      g_proxyProcessor = new TProxyProcessor;
    StartKestroEngineThread();
    delete g_audioStreamingConfig;
    g_audioStreamingConfig = new TAudioStreamingConfig;
    g_audioStreamingConfig->outputDeviceId = "null:duplex";
    g_audioStreamingConfig->shortFades = false;
    g_audioStreamingConfig->bufferNumber = 8;
    ApplyAudioStreamingConfig(g_audioStreamingConfig);
    engine = new TPlaybackEngine;
    TPlaybackEngine::SetProcessEngine(engine);
    CreatePlaybackCommandThread();
    ok = EnsureAudioDevice(nullptr);
    StartPlaybackThreads();
  }
  ~TSetUp()
  {
    EndPlaybackCommandThread();
    delete engine;
    StopKestroEngineThread();
    unsetenv("KESTRO_NULL_CONFIG");
  }
  bool Finished() const
  {
    return engine->GetInputFinishedEvent().IsSet() && engine->GetOutputFinishedEvent().IsSet() &&
           !engine->IsPlaybackActive();
  }

  TPlaybackEngine* engine = nullptr;
  bool ok = false;
};

void BM_FileAtFullSpeed(benchmark::State& state)
{
  EnsureApplication();
  QTemporaryDir folder;
  QString const wave = folder.filePath(QStringLiteral("in.wav"));
  int64_t const frames = int64_t(kRate) * 600;
  if (!WriteWave(wave, frames))
  {
    state.SkipWithError("the test file could not be written");
    return;
  }
  double ours = 0;
  double sox = 0;
  for (auto _ : state)
  {
    TSetUp setUp(folder, "pacing = pump\nrate = 48000\nblock = 512\n");
    if (!setUp.ok)
    {
      state.SkipWithError("no device");
      return;
    }
    QElapsedTimer timer;
    timer.start();
    std::atomic<bool> started{false};
    std::thread starter([&] { started = PlayAudioFile(TFileName(wave)); });
    auto pump = GetKestroEngine()->GetNullPump();
    while (!setUp.engine->IsPlaybackActive() && timer.elapsed() < 10000)
      pump(1);
    starter.join();
    int64_t blocks = 0;
    while (!setUp.Finished())
      blocks += pump(16);
    ours = double(timer.nsecsElapsed()) / 1e9;
    state.counters["device_blocks"] = double(blocks);

    QElapsedTimer soxTimer;
    soxTimer.start();
    QProcess process;
    process.start(QStringLiteral("sox"),
                  {wave, QStringLiteral("-t"), QStringLiteral("f32"), QStringLiteral("/dev/null")});
    process.waitForFinished(600000);
    sox = double(soxTimer.nsecsElapsed()) / 1e9;
  }
  state.counters["ours_s"] = ours;
  state.counters["sox_s"] = sox;
  state.counters["x_real_time"] = 600.0 / ours;
  state.counters["speed_vs_sox"] = sox / ours;
}
BENCHMARK(BM_FileAtFullSpeed)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The reference of BM_RealRate: a thread woken at every 64-frame deadline by the clock that copies
// the block's two channels from a 16-bit interleaved source to two float planes, as the device
// gets them, each block timed as ours are. It runs beside the measured playback, so that both sides
// meet the same load of a shared machine; its thread's whole CPU time is taken out of the process's.
class TPacedCopyLoop
{
public:
  explicit TPacedCopyLoop(double seconds) : m_seconds(seconds), m_loop([this] { Run(); }) {}
  // Waits for the loop's end; its CPU time per second of audio, in ms.
  double Join()
  {
    m_loop.join();
    return double(m_loopCpu) / 1e6 / m_seconds;
  }
  // The thread's CPU time from its start to its end, set up included (after Join).
  int64_t ThreadCpu() const { return m_threadCpu; }

private:
  void Run()
  {
    std::vector<short> source(size_t(2 * kRate));
    for (size_t i = 0; i < source.size(); ++i)
      source[i] = short((int64_t(i) * 37) % 60000 - 30000);
    std::vector<float> planes[2] = {std::vector<float>(64), std::vector<float>(64)};
    int64_t const blocks = int64_t(m_seconds * kRate / 64);
    int64_t const start = Nanoseconds(CLOCK_MONOTONIC);
    int64_t const cpuBefore = Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
    for (int64_t b = 0; b < blocks; ++b)
    {
      int64_t const deadline = start + (b + 1) * 64 * 1000000000LL / kRate;
      timespec const at{time_t(deadline / 1000000000), long(deadline % 1000000000)};
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
      // Timed as TTimingProcessor times each of our blocks, so that both sides carry its calls.
      rusage before{};
      getrusage(RUSAGE_THREAD, &before);
      int64_t const blockCpu = Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
      int64_t const blockStart = Nanoseconds(CLOCK_MONOTONIC);
      size_t const offset = size_t(b * 64 % kRate) * 2;
      for (int k = 0; k < 64; ++k)
        for (int c = 0; c < 2; ++c)
          planes[c][size_t(k)] = float(source[offset + size_t(2 * k + c)]) / 32768.0f;
      benchmark::DoNotOptimize(planes[0].data());
      benchmark::DoNotOptimize(planes[1].data());
      int64_t const blockEnd = Nanoseconds(CLOCK_MONOTONIC);
      int64_t const blockUsed = Nanoseconds(CLOCK_THREAD_CPUTIME_ID) - blockCpu;
      rusage after{};
      getrusage(RUSAGE_THREAD, &after);
      benchmark::DoNotOptimize(blockEnd - blockStart + blockUsed + after.ru_nvcsw - before.ru_nvcsw);
    }
    m_threadCpu = Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
    m_loopCpu = m_threadCpu - cpuBefore;
  }

  double const m_seconds;
  int64_t m_loopCpu = 0;
  int64_t m_threadCpu = 0;
  std::thread m_loop;
};

void BM_RealRate(benchmark::State& state)
{
  EnsureApplication();
  char const* text = std::getenv("VARNELO_BENCH_SECONDS");
  double const seconds = text && *text ? std::atof(text) : 60.0;
  QTemporaryDir folder;
  QString const wave = folder.filePath(QStringLiteral("in.wav"));
  if (!WriteWave(wave, int64_t((seconds + 5) * kRate)))
  {
    state.SkipWithError("the test file could not be written");
    return;
  }
  for (auto _ : state)
  {
    TSetUp setUp(folder, "pacing = clock\nrate = 48000\nblock = 64\n");
    if (!setUp.ok)
    {
      state.SkipWithError("no device");
      return;
    }
    TKestroEngine* kestro = GetKestroEngine();
    TTimingProcessor timing(size_t(seconds * kRate / 64) + 4000);
    TDropoutCounter const dropouts;
    QLoggingCategory::setFilterRules(QStringLiteral("Log.AudioStreaming.info=true"));
    QMetaObject::invokeMethod(
        kestro, [kestro, &timing] { kestro->GetDeviceManager()->setProcessor(&timing); },
        Qt::BlockingQueuedConnection);
    if (!PlayAudioFile(TFileName(wave)))
    {
      state.SkipWithError("playback did not start");
      return;
    }
    int64_t const firstBlock = timing.blocks.load();
    int64_t const cpuBefore = Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    TPacedCopyLoop reference(seconds);
    double const referenceMs = reference.Join();
    int64_t const cpu = Nanoseconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore - reference.ThreadCpu();
    int32_t const missed = g_streamingEngine ? g_streamingEngine->GetMissedBlocks() : -1;
    StopPlayback();
    QMetaObject::invokeMethod(
        kestro, [kestro] { kestro->GetDeviceManager()->setProcessor(g_proxyProcessor); },
        Qt::BlockingQueuedConnection);
    int64_t const blocks = std::min<int64_t>(timing.blocks.load(), int64_t(timing.durations.size()));
    std::vector<int64_t> played(timing.durations.begin() + std::min(firstBlock, blocks),
                                timing.durations.begin() + blocks);
    double const period = 1e6 * 64 / kRate;
    state.counters["blocks"] = double(played.size());
    state.counters["p50_us"] = Percentile(played, 0.50);
    state.counters["p99_us"] = Percentile(played, 0.99);
    state.counters["max_us"] = Percentile(played, 1.0);
    state.counters["p99_of_period"] = Percentile(played, 0.99) / period;
    state.counters["missed_play_blocks"] = missed;
    state.counters["process_cpu_ms_per_audio_s"] = double(cpu) / 1e6 / seconds;
    state.counters["dropouts"] = dropouts.Count();
    timing.ReportSlowBlocks(state);
    state.counters["paced_copy_cpu_ms_per_audio_s"] = referenceMs;
    state.counters["ratio"] = referenceMs > 0 ? double(cpu) / 1e6 / seconds / referenceMs : 0;
  }
}
BENCHMARK(BM_RealRate)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace
