// The recorder at 8 channels, 96 kHz, 24 bits. Real time: a device thread hands over one 512-frame
// block every period for 60 s, as the streaming engine's callback does; its per-block work (take a
// free block, fill it, post it) is timed and a block that finds no free buffer counts as dropped.
// Full speed: the same input as fast as the recorder takes it, finished to disk (fsync), against dd
// writing the same bytes with conv=fsync.
#include "source/render/TFileOutputTask.h"
#include "source/transport/RecordingState.h"
#include "source/transport/TRecorder.h"
#include "tests/support/TestRecordDevice.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// At these values one block lasts 512 / 96000 s, about 5.33 ms, and holds 4096 samples over the 8
// interleaved channels.
constexpr int kRate = 96000;
constexpr int kChannels = 8;
constexpr int kFrames = TTestRecordDevice::kBlockFrames;

QCoreApplication& App()
{
  // QCoreApplication keeps references to argc and argv, so they must live as long as the
  // application does; static storage gives them that.
  static int argc = 1;
  static char name[] = "transport_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

class TBenchDevice : public TTestRecordDevice
{
public:
  // One device block; wait: for a free buffer (full speed), else a missing one is a drop.
  bool Deliver(bool wait)
  {
    wavehdr_tag* header = nullptr;
    QObject* target = nullptr;
    if (!TakeFreeBlock(&header, &target, wait ? 20000 : 0))
      return false;
    // A second of the sine, made once: the device copies, it does not compute.
    if (m_second.empty())
    {
      m_second.resize(size_t(kRate) * kChannels);
      for (int i = 0; i < kRate; ++i)
        for (int c = 0; c < kChannels; ++c)
          m_second[size_t(i) * kChannels + size_t(c)] =
              float(0.5 * std::sin(2.0 * M_PI * 997.0 * i / kRate + c));
    }
    // Taking the remainder by kRate - kFrames keeps the whole block inside the table: the largest
    // start is 95487 and the copy ends at frame 95999. After 187 blocks m_next is 95744, so the
    // read starts again at frame 256.
    int64_t const at = m_next % (kRate - kFrames);
    std::memcpy(header->data, m_second.data() + at * kChannels, size_t(kFrames) * kChannels * sizeof(float));
    header->bytesRecorded = uint32_t(kFrames * kChannels * 4);
    // Only a posted block moves the position, so a dropped one leaves no gap in the input.
    m_next += kFrames;
    // postEvent takes ownership of the event, which therefore has to come from the heap.
    QCoreApplication::postEvent(target, new QEventWAVEHDR(*header), Qt::HighEventPriority);
    return true;
  }

private:
  // Counted in frames, not samples; the copy multiplies by kChannels.
  int64_t m_next = 0;
  std::vector<float> m_second;
};

TAudioFileFormatConfig Format()
{
  return TAudioFileFormatConfig(
      TSamplePattern(EFormat24Bit | EFormatRightJustified | EFormatSigned | EFormatLittleEndian, kChannels,
                     true, kRate),
      0);
}

void BM_RecordRealTime(benchmark::State& state)
{
  App();
  // The folder is made under the working directory, so that directory's file system is the one
  // measured.
  QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
  int const seconds = int(state.range(0));
  // 60 s gives 60 * 96000 / 512 = 11250 blocks.
  int const blocks = seconds * kRate / kFrames;
  std::vector<double> costs;
  int dropped = 0;
  for (auto _ : state)
  {
    // Declared before the recorder that is built on it, so it is destroyed after it.
    TBenchDevice device;
    TRecorder recorder(device);
    TFileName const name(dir.filePath(QStringLiteral("realtime.wav")));
    recorder.StartRecording(false, 0, &name, Format(), (1u << kChannels) - 1, false, true, true);
    // Reserved up front so that the paced loop does not reallocate.
    costs.reserve(size_t(blocks));
    auto const period = std::chrono::nanoseconds(int64_t(1e9 * kFrames / kRate));
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < blocks; ++i)
    {
      // Each wake-up time is counted from the previous one, not from now, so a late wake-up does
      // not shift the later blocks.
      next += period;
      std::this_thread::sleep_until(next);
      auto const t0 = std::chrono::steady_clock::now();
      if (!device.Deliver(false))
        ++dropped;
      costs.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    QDeadlineTimer const deadline(30000);
    // Dropped blocks never reach the recorder, so they are left out of the expected count; the
    // deadline ends the wait if the count is not reached.
    while (recorder.GetFramesTaken() < int64_t(blocks - dropped) * kFrames && !deadline.hasExpired())
      QThread::msleep(5);
    TRecorder::FinishTask(recorder.Stop());
  }
  std::sort(costs.begin(), costs.end());
  double const periodUs = 1e6 * kFrames / kRate;
  state.counters["dropped"] = dropped;
  state.counters["p50_us"] = costs[costs.size() / 2];
  // With 11250 sorted costs this is index 11137, with 112 entries above it. The costs of dropped
  // blocks are included.
  state.counters["p99_us"] = costs[costs.size() * 99 / 100];
  state.counters["max_us"] = costs.back();
  state.counters["p99_of_period_%"] = 100.0 * costs[costs.size() * 99 / 100] / periodUs;
}
BENCHMARK(BM_RecordRealTime)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RecordFullSpeedAgainstDd(benchmark::State& state)
{
  App();
  QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-XXXXXX")));
  int const blocks = int(state.range(0)) * kRate / kFrames;
  // Three bytes per sample on disk, although the device delivers four-byte floats: 11250 * 512 * 8
  // * 3 = 138240000 bytes, without the file's header.
  int64_t const bytes = int64_t(blocks) * kFrames * kChannels * 3;
  double recorderSeconds = 0;
  double ddSeconds = 0;
  double writeSeconds = 0;
  for (auto _ : state)
  {
    {
      TBenchDevice device;
      TRecorder recorder(device);
      TFileName const name(dir.filePath(QStringLiteral("fullspeed.wav")));
      QElapsedTimer timer;
      timer.start();
      recorder.StartRecording(false, 0, &name, Format(), (1u << kChannels) - 1, false, true, true);
      for (int i = 0; i < blocks; ++i)
        device.Deliver(true);
      while (recorder.GetFramesTaken() < int64_t(blocks) * kFrames)
        QThread::usleep(200);
      // Read once every frame is taken but before Stop, so finish_s covers stopping and finishing
      // the file.
      writeSeconds = double(timer.nsecsElapsed()) * 1e-9;
      TRecorder::FinishTask(recorder.Stop());
      recorderSeconds = double(timer.nsecsElapsed()) * 1e-9;
      // Removed after the clock is read, so the deletion is not charged to the recorder.
      QFile::remove(name.qString());
    }
    QElapsedTimer timer;
    timer.start();
    QProcess dd;
    dd.start(QStringLiteral("dd"),
             {QStringLiteral("if=/dev/zero"), "of=" + dir.filePath(QStringLiteral("dd.raw")),
              QStringLiteral("bs=%1").arg(kFrames * kChannels * 3), QStringLiteral("count=%1").arg(blocks),
              QStringLiteral("conv=fsync")});
    dd.waitForFinished(600000);
    ddSeconds = double(timer.nsecsElapsed()) * 1e-9;
  }
  state.counters["MB"] = double(bytes) / 1e6;
  state.counters["recorder_MB_per_s"] = double(bytes) / 1e6 / recorderSeconds;
  state.counters["dd_MB_per_s"] = double(bytes) / 1e6 / ddSeconds;
  state.counters["finish_s"] = recorderSeconds - writeSeconds;
  // Above 1 the recorder was faster: 2 s for dd against 1 s for the recorder gives 2.
  state.counters["ratio_vs_dd"] = ddSeconds / recorderSeconds;
}
BENCHMARK(BM_RecordFullSpeedAgainstDd)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
