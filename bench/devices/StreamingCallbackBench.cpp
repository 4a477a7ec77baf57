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

int64_t Nanoseconds(clockid_t clock)
{
  timespec time{};
  clock_gettime(clock, &time);
  return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

double Seconds()
{
  char const* text = std::getenv("VARNELO_BENCH_SECONDS");
  return text && *text ? std::atof(text) : 60.0;
}

// Times every block the library hands to the proxy processor.
class TTimingProcessor final : public Tolvarine::Kestro::IProcessor
{
public:
  // Touched before streaming: no page fault inside the measurement.
  explicit TTimingProcessor(size_t capacity) : durations(capacity, 0) {}
  Tolvarine::tresult queryInterface(Tolvarine::TUID const, void** object) override
  {
    *object = nullptr;
    return Tolvarine::kNoInterface;
  }
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  Tolvarine::tresult process(Tolvarine::int64 time, Tolvarine::int64 position,
                             Tolvarine::Kestro::IDeviceList* devices) override
  {
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    int64_t const cpu = Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
    int64_t const start = Nanoseconds(CLOCK_MONOTONIC);
    Tolvarine::tresult const result = g_proxyProcessor->process(time, position, devices);
    int64_t const end = Nanoseconds(CLOCK_MONOTONIC);
    int64_t const used = Nanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpu;
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    cpuNanoseconds += used;
    int64_t const block = blocks.fetch_add(1);
    if (block < static_cast<int64_t>(durations.size()))
      durations[static_cast<size_t>(block)] = end - start;
    // What a slow block did meanwhile: a voluntary switch is a wait (a lock, a sleep, a page read
    // from disk), an involuntary one the scheduler giving the processor to another thread, a fault a
    // first touch of memory; CPU time near the wall time is work of its own.
    if (end - start > kSlowNanoseconds)
    {
      ++slow;
      waited += after.ru_nvcsw != before.ru_nvcsw ? 1 : 0;
      preempted += after.ru_nivcsw != before.ru_nivcsw ? 1 : 0;
      faulted += after.ru_minflt + after.ru_majflt != before.ru_minflt + before.ru_majflt ? 1 : 0;
      readFromDisk += after.ru_majflt != before.ru_majflt ? 1 : 0;
      slowCpuMax = std::max(slowCpuMax, used);
    }
    return result;
  }
  static constexpr int64_t kSlowNanoseconds = 500000;
  std::vector<int64_t> durations;
  int64_t cpuNanoseconds = 0;
  std::atomic<int64_t> blocks{0};
  // Blocks over 500 us, and how many of them waited, were preempted or faulted.
  int64_t slow = 0;
  int64_t waited = 0;
  int64_t preempted = 0;
  int64_t faulted = 0;
  // Of those, the blocks with a fault that read a page back from disk (code or data evicted).
  int64_t readFromDisk = 0;
  int64_t slowCpuMax = 0;
};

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

std::atomic<int> s_dropouts{0};
QtMessageHandler s_previousHandler = nullptr;
void CountDropouts(QtMsgType type, QMessageLogContext const& context, QString const& message)
{
  if (message.contains(QLatin1String("dropoutDetected")))
    s_dropouts.fetch_add(1);
  if (type != QtInfoMsg && type != QtDebugMsg && s_previousHandler)
    s_previousHandler(type, context, message);
}

double Percentile(std::vector<int64_t> values, double p)
{
  if (values.empty())
    return 0.0;
  std::sort(values.begin(), values.end());
  size_t const index =
      std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
  return static_cast<double>(values[index]) / 1000.0;
}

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
    s_dropouts = 0;
    s_previousHandler = qInstallMessageHandler(&CountDropouts);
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
    state.counters["dropouts"] = s_dropouts.load();
    state.counters["over_500us"] = static_cast<double>(timing.slow);
    state.counters["over_500us_waited"] = static_cast<double>(timing.waited);
    state.counters["over_500us_preempted"] = static_cast<double>(timing.preempted);
    state.counters["over_500us_faulted"] = static_cast<double>(timing.faulted);
    state.counters["over_500us_major_fault"] = static_cast<double>(timing.readFromDisk);
    state.counters["over_500us_max_cpu_us"] = static_cast<double>(timing.slowCpuMax) / 1000.0;
    state.counters["missed_play_blocks"] = missed;
    state.counters["lost_record_blocks"] = static_cast<double>(blocks - recorder.received);
    state.counters["reference_p50_us"] = Percentile(reference, 0.50);
    state.counters["p50_ratio_to_reference"] =
        Percentile(timing.durations, 0.50) / std::max(0.001, Percentile(reference, 0.50));
    StopKestroEngineThread();
    qInstallMessageHandler(s_previousHandler);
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
