#include "source/render/LoudnessHelper.h"

#include "source/documents/base/LoudnessText.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/render/Loudness.h"
#include "source/render/TruePeak.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TTaskPool.h"
#include "platform/tolvarine/SdkMemory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
TAutoSetting s_setting("LoudnessHelper", &ReadLoudnessHelperSetting, &WriteLoudnessHelperSetting);

// One channel's share of a run of blocks: its loudness step or its true peak, given each run's
// arguments (the meters among them: a tasker may outlive the meters it first served).
class TChannelRunTask : public QtConcurrent::RunFunctionTask<void>
{
public:
  void runFunctor() override
  {
    if (loudness)
      loudness->MeasureChannel(channel, in, frames);
    else if (truePeak)
      truePeak->MeasureChannelBlocks(channel, in, frames);
  }

  Loudness* loudness = nullptr;
  TruePeak* truePeak = nullptr;
  float const* in = nullptr;
  int channel = 0;
  int frames = 0;
};

// A task has to outweigh starting it and waiting for it: each carries a run of blocks of one
// channel (512 blocks: 22 s at 48 kHz, a few milliseconds of work even for the loudness alone),
// and a span of fewer than 4 blocks stays on the calling thread.
constexpr int kBlocksPerRun = 512;
constexpr int kLeastBlocksForTasks = 4;

void RegisterRunTasks(TMultiTasker& tasker, int count)
{
  if (tasker.tasksReady && tasker.futures.size() >= count)
    return;
  tasker.SetMaxParallelTasks(count);
  for (int i = 0; i < count; ++i)
    tasker.RegisterTask(i, new TChannelRunTask);
  tasker.tasksReady = true;
}

// frames frames (a whole number of blocks but for the span's last run) with one task per channel
// and meter; the calling thread takes the last job, a true-peak channel when there is one (the
// heaviest: the pool's threads have started theirs before it waits). Then the steps over all
// channels, in order.
void MeasureRunOnTasks(TMultiTasker& tasker, Loudness* loudness, TruePeak* truePeak, float* const* channels,
                       int frames, std::vector<char>& started)
{
  int const loudnessJobs = loudness ? loudness->GetChannelCount() : 0;
  int const jobs = loudnessJobs + (truePeak ? truePeak->GetChannelCount() : 0);
  RegisterRunTasks(tasker, jobs - 1);
  started.assign(size_t(jobs), 0);
  for (int j = 0; j < jobs; ++j)
  {
    bool const peak = j >= loudnessJobs;
    int const channel = peak ? j - loudnessJobs : j;
    auto* const task = j < jobs - 1 ? dynamic_cast<TChannelRunTask*>(tasker.PrepareTask(j)) : nullptr;
    if (task)
    {
      task->loudness = peak ? nullptr : loudness;
      task->truePeak = peak ? truePeak : nullptr;
      task->in = channels[channel];
      task->channel = channel;
      task->frames = frames;
      tasker.RunTask(j);
      started[size_t(j)] = 1;
    }
    else if (peak)
      truePeak->MeasureChannelBlocks(channel, channels[channel], frames);
    else
      loudness->MeasureChannel(channel, channels[channel], frames);
  }
  for (int j = 0; j < jobs; ++j)
    if (started[size_t(j)])
      tasker.futures[j].waitForFinished();
  if (loudness)
    loudness->Collect();
  if (truePeak)
    truePeak->AddMeasured(frames);
}
} // namespace

void RunLoudnessAndTruePeakBlock(TMultiTasker*, Loudness* loudness, TruePeak* truePeak, float** channels,
                                 int frames)
{
  // One block is too little work for a task: it runs here.
  if (!channels || frames <= 0)
    return;
  if (loudness)
    loudness->Process(channels, frames);
  if (truePeak)
  {
    int const n = std::min(frames, truePeak->GetMaxBlockSize());
    for (int c = 0; c < truePeak->GetChannelCount(); ++c)
      truePeak->MeasureChannelBlocks(c, channels[c], n);
    truePeak->AddMeasured(n);
  }
}

void RunLoudnessAndTruePeak(TMultiTasker* tasker, Loudness* loudness, TruePeak* truePeak, float** channels,
                            int channelCount, int frames, int offset)
{
  // A negative offset or count would reach before the caller's buffers: nothing is measured.
  if ((!loudness && !truePeak) || !channels || frames <= 0 || offset < 0 || channelCount <= 0)
    return;
  // Nor is anything when the caller has fewer channels than a meter reads.
  if ((loudness && loudness->GetChannelCount() > channelCount) ||
      (truePeak && truePeak->GetChannelCount() > channelCount))
    return;
  int block = loudness ? loudness->GetMaxBlockSize() : truePeak->GetMaxBlockSize();
  if (loudness && truePeak)
    block = std::min(block, truePeak->GetMaxBlockSize());
  block = std::max(block, 1);
  if (offset == 0 && frames <= block)
  {
    RunLoudnessAndTruePeakBlock(tasker, loudness, truePeak, channels, frames);
    return;
  }
  std::vector<float*> pointers(static_cast<size_t>(channelCount));
  for (int c = 0; c < channelCount; ++c)
    pointers[size_t(c)] = channels[c] + offset;
  std::vector<char> started;
  int64_t const run = int64_t(block) * kBlocksPerRun;
  for (int done = 0; done < frames;)
  {
    int const n = int(std::min<int64_t>(run, frames - done));
    if (tasker && n >= kLeastBlocksForTasks * block)
    {
      MeasureRunOnTasks(*tasker, loudness, truePeak, pointers.data(), n, started);
    }
    else
    {
      for (int at = 0; at < n; at += block)
      {
        RunLoudnessAndTruePeakBlock(tasker, loudness, truePeak, pointers.data(), std::min(block, n - at));
        for (float*& pointer : pointers)
          pointer += std::min(block, n - at);
      }
      done += n;
      continue;
    }
    for (float*& pointer : pointers)
      pointer += n;
    done += n;
  }
}

float GetLoudnessAmplitude(Loudness const* loudness, int kind)
{
  if (!loudness)
    return 0.0f;
  float const value = kind == 1   ? loudness->maxShortTerm.load()
                      : kind == 2 ? loudness->rangeHigh.load()
                                  : loudness->integrated.load();
  return LoudnessToAmplitude(value);
}

uint64_t GetSpeakerArrangement(int channels)
{
  if (channels == 1)
    return 0x80000;
  uint64_t const surround = Tolvarine::Vst::SurroundArrangementForChannels(channels);
  return surround != 0 ? surround : 0x3;
}

uint64_t GetSpeakerArrangement(TSamplePattern const& pattern)
{
  return GetSpeakerArrangement(pattern.CountChannels(~uint64_t(0)));
}

void ReadLoudnessHelperSetting(TTaggedInputStream& stream)
{
  float const reference = stream.GetValue(g_loudnessReference, "ref");
  // A reference outside the gated scale (-70 LUFS to full scale) is damage: the current one stays.
  if (std::isfinite(reference) && reference >= -70.0f && reference < 0.0f)
    g_loudnessReference = reference;
}

void WriteLoudnessHelperSetting(TTaggedOutputStream& stream)
{
  stream.SetValue(g_loudnessReference, "ref");
}
