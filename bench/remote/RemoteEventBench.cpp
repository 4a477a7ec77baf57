// 100,000 control moves over 64 controls posted into the remote-control manager's queue (merging on)
// and applied tick by tick (every 500 posts), against a std::deque of the same records under a
// std::mutex filled and drained in the same run. Posting must allocate nothing: a counting
// allocator counts what the posts allocate. The ratio of the medians is the figure.
#include "bench/remote/BenchAllocations.h"
#include "bench/support/BenchStatistics.h"
#include "source/remote/TAbstractRemoteControlDevice.h"
#include "source/remote/TRemoteControl.h"
#include "source/remote/TRemoteControlManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

// Replaces the global operator new and delete so that allocations through them are counted in one
// process-wide counter, then times two queues on the same control moves. RunManager posts to the
// shared manager and reads the counter around its posts, while RunDeque fills and drains a locked
// deque with the same values. The benchmark function registers one device whose controls supply
// the ids for both, alternates the two runs, and fails if posting has allocated. The device has to
// be added before the first run, and its reference serves only until the devices are removed.
std::atomic<long> g_allocations{0};

void* operator new(size_t size)
{
  ++g_allocations;
  // malloc(0) may return null, which would look like exhausted memory here, so a request for zero
  // bytes asks for one.
  if (void* block = std::malloc(size ? size : 1))
    return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
  std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
  std::free(block);
}

namespace
{
constexpr int kPosts = 100000;
constexpr int kControls = 64;
// Has to divide kPosts, because the inner loops run a full tick without checking the end: 100000 /
// 500 gives 200 ticks.
constexpr int kTick = 500;

class TBenchControl : public TRemoteControl
{
public:
  double ToParameterValue(TControllableParameter*, int deviceValue, bool& ok) const override
  {
    ok = true;
    // Device values run from 0 to 127 here, so 127 maps to exactly 1.0.
    return deviceValue / 127.0;
  }
};

class TBenchDevice : public TAbstractRemoteControlDevice
{
public:
  TBenchDevice() : TAbstractRemoteControlDevice("bench")
  {
    for (int i = 0; i < kControls; ++i)
    {
      controls.push_back(std::make_unique<TBenchControl>());
      controls.back()->SetDevice(this);
      controls.back()->SetName("c");
      controls.back()->SetFlags(TRemoteControl::EFlagSender);
      controls.back()->AddAddress(TParameterAddress("Global", "MasterSectionFader", i % 2));
    }
  }
  TRemoteControl* GetFirstControl() const override { return At(0); }
  TRemoteControl* GetNextControl(TRemoteControl* c) const override { return At(IndexOf(c) + 1); }
  TRemoteControl* GetFirstUsedControl() const override { return At(0); }
  TRemoteControl* GetNextUsedControl(TRemoteControl* c) const override { return At(IndexOf(c) + 1); }
  // Does nothing, so the controls vector keeps its fixed kControls entries, which At and IndexOf
  // rely on.
  void RemoveControl(TRemoteControl*) override {}
  bool IsMouseKnobDevice() const override { return false; }

  std::vector<std::unique_ptr<TBenchControl>> controls;

private:
  // Null for an index outside the range ends a walk: after control 63 the next index is 64.
  TRemoteControl* At(int i) const { return i >= 0 && i < kControls ? controls[size_t(i)].get() : nullptr; }
  int IndexOf(TRemoteControl* c) const
  {
    for (int i = 0; i < kControls; ++i)
      if (controls[size_t(i)].get() == c)
        return i;
    // A pointer that is not found gives -1, so the next-control methods then return the first
    // control.
    return -1;
  }
};

// Posts and applies; the allocations of the posts alone are added to postAllocations.
double RunManager(TBenchDevice const& device, long& postAllocations)
{
  auto const start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPosts; i += kTick)
  {
    // Read again in each tick, so that what ProcessPendingEvents allocates stays out of the sum,
    // though its time is measured.
    long const before = g_allocations.load();
    for (int j = i; j < i + kTick; ++j)
    {
      // Each control moves several times in a row, as a fader does.
      TRemoteControl const* control = device.controls[size_t((j / 8) % kControls)].get();
      // For j = 500 this is control 62 (500 / 8 % 64) with value 116 (500 % 128); j also serves as
      // a rising time stamp.
      g_remoteControlManager.PostControlEvent(control->GetId(), uint64_t(j), 0, j % 128, true, control);
    }
    postAllocations += g_allocations.load() - before;
    g_remoteControlManager.ProcessPendingEvents();
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double RunDeque(TBenchDevice const& device, long& checksum)
{
  std::deque<TRemoteControl::TEvent> queue;
  std::mutex mutex;
  auto const start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPosts; i += kTick)
  {
    for (int j = i; j < i + kTick; ++j)
    {
      TRemoteControl::TEvent event;
      event.controlId = device.controls[size_t((j / 8) % kControls)]->GetId();
      event.time = uint64_t(j);
      event.values[0] = j % 128;
      event.count = 1;
      std::lock_guard<std::mutex> const lock(mutex);
      queue.push_back(event);
    }
    for (;;)
    {
      TRemoteControl::TEvent event;
      {
        // Locked once per event, as in posting; the inner scope releases the mutex before the
        // value is summed.
        std::lock_guard<std::mutex> const lock(mutex);
        if (queue.empty())
          break;
        event = queue.front();
        queue.pop_front();
      }
      checksum += event.values[0];
    }
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_RemoteEventsAgainstDeque(benchmark::State& state)
{
  g_remoteControlManager.RegisterProgramParameters();
  TAbstractRemoteControlDevice* const listed =
      g_remoteControlManager.AddDevice(std::make_unique<TBenchDevice>(), false);
  // The downcast relies on AddDevice returning the very device passed to it.
  auto const& device = static_cast<TBenchDevice const&>(*listed);
  std::vector<double> ours, reference;
  long postAllocations = 0;
  long checksum = 0;
  for (auto _ : state)
    for (int round = 0; round < bench::Rounds(); ++round)
    {
      ours.push_back(RunManager(device, postAllocations));
      reference.push_back(RunDeque(device, checksum));
    }
  // Keeps the summed values observable, so the compiler can't drop the deque's reads as unused.
  benchmark::DoNotOptimize(checksum);
  g_remoteControlManager.RemoveAllDevices();
  state.counters["post_allocations"] = double(postAllocations);
  bench::ReportAgainst(state, ours, "deque", reference);
  // The sum covers all rounds and iterations, so a single allocation while posting fails the
  // benchmark.
  if (postAllocations != 0)
    state.SkipWithError("posting allocated");
}
BENCHMARK(BM_RemoteEventsAgainstDeque)->Iterations(4)->Unit(benchmark::kMillisecond);
} // namespace
