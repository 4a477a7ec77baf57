// The device callback as it runs in the program: the null device paced by the clock at 64 frames and
// 48 kHz, configured and prepared from the connection settings, playing a queued signal, monitoring
// and recording its input pattern through the relay to a recorder,
// for VARNELO_BENCH_SECONDS (default 60) seconds. Reports the callback time's p50, p99 and max (the goal
// for p99 is 133 µs, a tenth of the block period of 1333 µs), the callback's CPU time per second of
// audio, the process's CPU time per second of audio, and the dropouts (late blocks, missed playback
// buffers, lost record blocks); for the blocks over 500 µs, how many waited (a voluntary switch), were
// preempted or touched new memory, and the most CPU time one of them used. The reference is the bare work of
// the same blocks (copying two played channels and interleaving two recorded ones) timed in the same process;
// the ratio compares the medians.
#include "bench/support/CallbackTiming.h"
#include "platform/kestro/KestroInterfaces.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/QEventWAVEHDR.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/devices/TKestroEngine.h"
#include "source/devices/TKestroStreamingEngine.h"
#include "source/devices/TProxyProcessor.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace
{
constexpr int kFrames = 64;
constexpr int kRate = 48000;
constexpr int kBuffers = 8;

double Seconds()
{
  char const* text = std::getenv("VARNELO_BENCH_SECONDS");
  return text && *text ? std::atof(text) : 60.0;
}

// Gives every record buffer back at once.
class TRecorder : public QObject
{
public:
  bool event(QEvent* event) override
  {
    if (event->type() != QEventWAVEHDR::EventType())
      return QObject::event(event);
    auto* header = static_cast<QEventWAVEHDR*>(event);
    ++received;
    for (wavehdr_tag& buffer : buffers)
      if (buffer.data == header->data)
        PushRecordBuffer(&buffer);
    return true;
  }
  std::vector<std::vector<float>> memory;
  std::vector<wavehdr_tag> buffers;
  int64_t received = 0;
};

double ProcessCpuSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The same data moves without the engine: the reference.
std::vector<int64_t> BareBlocks(size_t count)
{
  std::vector<float> in0(kFrames, 0.5f), in1(kFrames, -0.5f), out0(kFrames), out1(kFrames),
      play(2 * kFrames, 0.25f), record(2 * kFrames);
  std::vector<int64_t> durations;
  durations.reserve(count);
  for (size_t b = 0; b < count; ++b)
  {
    int64_t const start = Nanoseconds(CLOCK_MONOTONIC);
    std::memcpy(out0.data(), play.data(), sizeof(float) * kFrames);
    std::memcpy(out1.data(), play.data() + kFrames, sizeof(float) * kFrames);
    for (int k = 0; k < kFrames; ++k)
    {
      record[static_cast<size_t>(2 * k)] = in0[static_cast<size_t>(k)];
      record[static_cast<size_t>(2 * k + 1)] = in1[static_cast<size_t>(k)];
    }
    benchmark::DoNotOptimize(record.data());
    benchmark::DoNotOptimize(out1.data());
    durations.push_back(Nanoseconds(CLOCK_MONOTONIC) - start);
  }
  return durations;
}

void BM_NullDevicePlayingAndRecording(benchmark::State& state)
{
  static int argc = 1;
  static char name[] = "streaming_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  double const seconds = Seconds();
  for (auto _ : state)
  {
    QTemporaryDir folder;
    std::string const config = folder.filePath(QStringLiteral("null.conf")).toStdString();
    std::ofstream(config) << "pacing = clock\nrate = 48000\nblock = 64\ninput = pattern\n";
    setenv("KESTRO_NULL_CONFIG", config.c_str(), 1);
    if (!g_proxyProcessor)
      g_proxyProcessor = new TProxyProcessor;
    TDropoutCounter const dropouts;
    QLoggingCategory::setFilterRules(QStringLiteral("Log.AudioStreaming.info=true"));
    StartKestroEngineThread();
    TKestroEngine* engine = GetKestroEngine();
    if (!engine)
    {
      state.SkipWithError("no device engine");
      return;
    }
    auto const blocksWanted = static_cast<size_t>(seconds * kRate / kFrames) + 1000;
    TTimingProcessor timing(blocksWanted);
    // The connection as the settings give it: the null device's two channels each way, monitored on
    // the played ports, prepared for playback as the playback output stream does.
    delete g_audioStreamingConfig;
    g_audioStreamingConfig = new TAudioStreamingConfig;
    g_audioStreamingConfig->outputDeviceId = "null:duplex";
    QMetaObject::invokeMethod(
        engine, [engine, &timing] { engine->GetDeviceManager()->setProcessor(&timing); },
        Qt::BlockingQueuedConnection);
    ApplyAudioStreamingConfig(g_audioStreamingConfig);
    if (PrepareStreaming(1, g_inputPortMap, g_monitorPorts, g_outputPortMaps, kRate, kBuffers, nullptr,
                         nullptr, false) != 0)
    {
      state.SkipWithError("the device could not be prepared");
      return;
    }

    TRecorder recorder;
    recorder.memory.assign(16, std::vector<float>(2 * kFrames));
    recorder.buffers.assign(16, wavehdr_tag());
    for (size_t i = 0; i < 16; ++i)
    {
      recorder.buffers[i].data = recorder.memory[i].data();
      recorder.buffers[i].bufferLength = 2 * kFrames * 4;
      PushRecordBuffer(&recorder.buffers[i]);
    }
    StartStreaming(true, true);
    SetRecordTarget(&recorder, true, true);

    // The playback output stream: fills free buffers as the callback gives them back.
    std::atomic<bool> stop{false};
    std::vector<std::vector<float>> samples(kBuffers, std::vector<float>(2 * kFrames, 0.25f));
    std::vector<int32_t> status(kBuffers, 0);
    std::thread producer(
        [&]
        {
          while (!stop)
          {
            if (!WaitForFreeAudioPlaybackBuffer())
              continue;
            for (int b = 0; b < kBuffers; ++b)
              if (__atomic_load_n(&status[static_cast<size_t>(b)], __ATOMIC_ACQUIRE) == 0)
              {
                status[static_cast<size_t>(b)] = 1;
                QueuePlaybackBuffer(samples[static_cast<size_t>(b)].data(), &status[static_cast<size_t>(b)],
                                    2, kFrames);
                break;
              }
          }
        });
    double const cpuBefore = ProcessCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    double const cpu = ProcessCpuSeconds() - cpuBefore;
    int32_t const missed = g_streamingEngine->GetMissedBlocks();
    g_kestroEngine->StopEngine();
    stop = true;
    producer.join();
    StopStreaming(true, true);
    QMetaObject::invokeMethod(
        engine, [engine] { engine->GetDeviceManager()->setProcessor(g_proxyProcessor); },
        Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
    int64_t const blocks = timing.blocks.load();
    timing.durations.resize(std::min(timing.durations.size(), static_cast<size_t>(blocks)));
    double const audioSeconds = static_cast<double>(blocks) * kFrames / kRate;
    std::vector<int64_t> const reference = BareBlocks(timing.durations.size());
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["p50_us"] = Percentile(timing.durations, 0.50);
    state.counters["p99_us"] = Percentile(timing.durations, 0.99);
    state.counters["max_us"] = Percentile(timing.durations, 1.0);
    state.counters["callback_cpu_ms_per_audio_s"] =
        static_cast<double>(timing.cpuNanoseconds) / 1e6 / audioSeconds;
    state.counters["process_cpu_ms_per_audio_s"] = cpu * 1000.0 / audioSeconds;
    state.counters["dropouts"] = dropouts.Count();
    timing.ReportSlowBlocks(state);
    state.counters["missed_play_blocks"] = missed;
    state.counters["lost_record_blocks"] = static_cast<double>(blocks - recorder.received);
    state.counters["reference_p50_us"] = Percentile(reference, 0.50);
    state.counters["p50_ratio_to_reference"] =
        Percentile(timing.durations, 0.50) / std::max(0.001, Percentile(reference, 0.50));
    StopKestroEngineThread();
    unsetenv("KESTRO_NULL_CONFIG");
  }
}
BENCHMARK(BM_NullDevicePlayingAndRecording)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A preparation that restarts the clock-paced device for other playback ports, until its first
// block: the goal is 10 block periods (13.3 ms at 64 frames and 48 kHz).
void BM_PreparationWithRestart(benchmark::State& state)
{
  static int argc = 1;
  static char name[] = "streaming_bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance())
    new QCoreApplication(argc, argv);
  QTemporaryDir folder;
  std::string const config = folder.filePath(QStringLiteral("null.conf")).toStdString();
  std::ofstream(config) << "pacing = clock\nrate = 48000\nblock = 64\n";
  setenv("KESTRO_NULL_CONFIG", config.c_str(), 1);
  if (!g_proxyProcessor)
    g_proxyProcessor = new TProxyProcessor;
  StartKestroEngineThread();
  delete g_audioStreamingConfig;
  g_audioStreamingConfig = new TAudioStreamingConfig;
  g_audioStreamingConfig->outputDeviceId = "null:duplex";
  ApplyAudioStreamingConfig(g_audioStreamingConfig);
  std::vector<std::vector<int32_t>> const maps[2] = {{{0, 1}}, {{1, 0}}};
  PrepareStreaming(1, g_inputPortMap, g_monitorPorts, maps[0], kRate, kBuffers, nullptr, nullptr, false);
  std::vector<int64_t> durations;
  int turn = 0;
  for (auto _ : state)
  {
    int64_t const start = Nanoseconds(CLOCK_MONOTONIC);
    int32_t const result = PrepareStreaming(1, g_inputPortMap, g_monitorPorts, maps[++turn % 2], kRate,
                                            kBuffers, nullptr, nullptr, false);
    durations.push_back(Nanoseconds(CLOCK_MONOTONIC) - start);
    if (result != 0)
      state.SkipWithError("the preparation failed");
  }
  double const period = 1e6 * kFrames / kRate;
  state.counters["p50_ms"] = Percentile(durations, 0.50) / 1000.0;
  state.counters["max_ms"] = Percentile(durations, 1.0) / 1000.0;
  state.counters["p50_block_periods"] = Percentile(durations, 0.50) / period;
  state.counters["max_block_periods"] = Percentile(durations, 1.0) / period;
  StopKestroEngineThread();
  delete g_audioStreamingConfig;
  g_audioStreamingConfig = nullptr;
  unsetenv("KESTRO_NULL_CONFIG");
}
BENCHMARK(BM_PreparationWithRestart)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
