// What the playback tests on the null device share: pumping the device in step with the producer,
// the engine's idle state and one channel of the captured output.
#pragma once

#include "../devices/DeviceEngineFixture.h"

#include "source/devices/TAudioStreamingConfig.h"
#include "source/transport/TPlaybackEngine.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// The null device, pumped by the test in blocks of the size, captures what it plays to "played.raw";
// four buffers without short fades; a new playback engine is the process's one.
class PlaybackEngineFixture : public DeviceEngineFixture
{
protected:
  TPlaybackEngine* StartPumpedPlayback(int block = 512)
  {
    Start("pacing = pump\nblock = " + std::to_string(block) +
          "\ncapture = " + FilePath("played.raw").toStdString() + "\n");
    g_audioStreamingConfig->shortFades = false;
    g_audioStreamingConfig->bufferNumber = 4;
    auto* engine = new TPlaybackEngine;
    TPlaybackEngine::SetProcessEngine(engine);
    return engine;
  }
};

// One device block, but only when the producer is ahead: while the stream runs without a queued
// buffer the device would fall behind and the streaming engine would drop buffers to catch up, so a
// loaded machine could never pass. Otherwise waits a little for the producer. While nothing plays the
// device still runs, but at most a block a millisecond: a playback that never starts would otherwise
// capture silence at the disk's speed until the pumping's time bound, gigabytes of it.
inline void PumpPlaybackWhenDue(TPlaybackEngine& engine)
{
  if (!engine.IsPlaybackActive())
  {
    GetKestroEngine()->GetNullPump()(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  else if (GetStreamingState() > 0)
    GetKestroEngine()->GetNullPump()(1);
  else
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// Pumps until the condition holds. The producer and the engine's threads run beside the pumping:
// how many pumps they need depends on the machine, so the bound is a time, far beyond any run.
template<typename F> bool PumpPlaybackUntil(TPlaybackEngine& engine, F condition)
{
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!condition())
  {
    if (std::chrono::steady_clock::now() > deadline)
      return condition();
    PumpPlaybackWhenDue(engine);
  }
  return true;
}

// Nothing to start, both sides finished and nothing playing.
inline bool IsPlaybackIdle(TPlaybackEngine& engine)
{
  return !engine.IsStartPending() && engine.GetInputFinishedEvent().IsSet() &&
         engine.GetOutputFinishedEvent().IsSet() && !engine.IsPlaybackActive();
}

// One channel of a two-output capture from the byte offset on. When another thread holds the
// streaming engine's mutex, the callback plays a silent block rather than wait: those whole blocks of
// silence, once the signal began, are left out, so that a comparison does not depend on how busy the
// machine is.
inline std::vector<float> CapturedChannel(QString const& path, qint64 start, int channel)
{
  int constexpr kBlock = 512;
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  file.seek(start);
  QByteArray const bytes = file.readAll();
  std::vector<float> all(size_t(bytes.size()) / sizeof(float));
  // Nothing captured yet: an empty vector's data may be null, which memcpy must not get.
  if (!all.empty())
    std::memcpy(all.data(), bytes.constData(), all.size() * sizeof(float));
  std::vector<float> one;
  bool began = false;
  for (size_t first = 0; first < all.size(); first += 2 * kBlock)
  {
    size_t const last = std::min(all.size(), first + 2 * kBlock);
    bool const silent = std::all_of(all.begin() + long(first), all.begin() + long(last),
                                    [](float sample) { return sample == 0.0f; });
    if (silent && began)
      continue;
    began = began || !silent;
    for (size_t k = first + size_t(channel); k < last; k += 2)
      one.push_back(all[k]);
  }
  return one;
}
