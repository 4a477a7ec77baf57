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
#include <vector>

namespace
{
TAutoSetting s_setting("LoudnessHelper", &ReadLoudnessHelperSetting, &WriteLoudnessHelperSetting);

// Loudness::Process of one block, stored once and given each block's arguments (the meter among
// them: a tasker may outlive the meter it first served).
class TLoudnessTask : public QtConcurrent::RunFunctionTask<void>
{
public:
  void runFunctor() override { meter->Process(channels, frames); }

  Loudness* meter = nullptr;
  float** channels = nullptr;
  int frames = 0;
};
} // namespace

void RunLoudnessAndTruePeakBlock(TMultiTasker* tasker, Loudness* loudness, TruePeak* truePeak,
                                 float** channels, int frames)
{
  if (tasker && loudness && truePeak && !tasker->tasksReady)
  {
    tasker->SetMaxParallelTasks(1);
    tasker->RegisterTask(0, new TLoudnessTask);
    tasker->tasksReady = true;
  }
  bool started = false;
  if (loudness)
  {
    auto* const task = tasker ? static_cast<TLoudnessTask*>(tasker->PrepareTask(0)) : nullptr;
    if (task)
    {
      task->meter = loudness;
      task->channels = channels;
      task->frames = frames;
      tasker->RunTask(0);
      started = true;
    }
    else
    {
      loudness->Process(channels, frames);
    }
  }
  if (truePeak)
    truePeak->Process(channels, frames);
  if (tasker && started)
    for (QFuture<void>& future : tasker->futures)
      future.waitForFinished();
}

void RunLoudnessAndTruePeak(TMultiTasker* tasker, Loudness* loudness, TruePeak* truePeak, float** channels,
                            int channelCount, int frames, int offset)
{
  if ((!loudness && !truePeak) || frames <= 0 || channelCount <= 0)
    return;
  int const block = std::max(loudness ? loudness->GetMaxBlockSize() : truePeak->GetMaxBlockSize(), 1);
  if (offset == 0 && frames <= block)
  {
    RunLoudnessAndTruePeakBlock(tasker, loudness, truePeak, channels, frames);
    return;
  }
  std::vector<float*> pointers(static_cast<size_t>(channelCount));
  for (int c = 0; c < channelCount; ++c)
    pointers[size_t(c)] = channels[c] + offset;
  for (int done = 0; done < frames;)
  {
    int const n = std::min(block, frames - done);
    RunLoudnessAndTruePeakBlock(tasker, loudness, truePeak, pointers.data(), n);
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
