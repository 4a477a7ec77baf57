// What the device-callback benchmarks measure of each block the device library hands to the proxy
// processor: its wall and CPU time and, for a slow one, whether it waited, lost the processor or
// faulted; the device's dropout reports; percentiles in µs. Single benchmark thread plus the device
// thread: the processor's counters are written by the device thread and read after it stopped.
#pragma once

#include "platform/kestro/KestroInterfaces.h"
#include "source/devices/TProxyProcessor.h"

#include <QLoggingCategory>
#include <QString>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

inline int64_t Nanoseconds(clockid_t clock)
{
  timespec time{};
  clock_gettime(clock, &time);
  return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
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

  // The slow blocks' counters of a run.
  void ReportSlowBlocks(benchmark::State& state) const
  {
    state.counters["over_500us"] = static_cast<double>(slow);
    state.counters["over_500us_waited"] = static_cast<double>(waited);
    state.counters["over_500us_preempted"] = static_cast<double>(preempted);
    state.counters["over_500us_faulted"] = static_cast<double>(faulted);
    state.counters["over_500us_major_fault"] = static_cast<double>(readFromDisk);
    state.counters["over_500us_max_cpu_us"] = static_cast<double>(slowCpuMax) / 1000.0;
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
  // The most CPU time a slow block used: near its wall time it worked, far below it was held off.
  int64_t slowCpuMax = 0;
};

// Counts the device's "dropoutDetected" reports while it lives; other messages pass on.
class TDropoutCounter
{
public:
  TDropoutCounter()
  {
    s_dropouts = 0;
    s_previousHandler = qInstallMessageHandler(&Handle);
  }
  ~TDropoutCounter() { qInstallMessageHandler(s_previousHandler); }
  TDropoutCounter(TDropoutCounter const&) = delete;
  TDropoutCounter& operator=(TDropoutCounter const&) = delete;

  int Count() const { return s_dropouts.load(); }

private:
  static void Handle(QtMsgType type, QMessageLogContext const& context, QString const& message)
  {
    if (message.contains(QLatin1String("dropoutDetected")))
      s_dropouts.fetch_add(1);
    if (type != QtInfoMsg && type != QtDebugMsg && s_previousHandler)
      s_previousHandler(type, context, message);
  }
  static inline std::atomic<int> s_dropouts{0};
  static inline QtMessageHandler s_previousHandler = nullptr;
};

// The p-quantile (0..1) of durations in ns, in µs.
inline double Percentile(std::vector<int64_t> values, double p)
{
  if (values.empty())
    return 0.0;
  std::sort(values.begin(), values.end());
  size_t const index =
      std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
  return static_cast<double>(values[index]) / 1000.0;
}
