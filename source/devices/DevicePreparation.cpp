// Preparing the device for a playback or record configuration, and releasing it while the
// application is inactive.
#include "core/runtime/LogCategories.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/TTimer.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/StreamingServices.h"
#include "source/devices/TAbstractKestroEngine.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/devices/TKestroEngine.h"
#include "source/devices/TKestroStreamingEngine.h"
#include "source/devices/TProxyProcessor.h"
#include "source/documents/base/AppLogCategories.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <optional>

namespace
{
QLoggingCategory const& Log()
{
  return LogAudioStreaming();
}

// While the other side streams, a wanted -1 leaves its current port alone.
bool PortsDiffer(std::vector<int32_t> const& wanted, std::vector<int32_t> const& current, bool lenient)
{
  // Strict comparison: here a wanted -1 differs from a current port 5.
  if (!lenient)
    return wanted != current;
  if (wanted.size() != current.size())
    return true;
  // Lenient comparison: wanted {3, -1} against current {3, 5} counts as equal, while {4, -1}
  // differs because of its first port. Lists of different length have already been reported as
  // different.
  for (size_t i = 0; i < wanted.size(); ++i)
    if (wanted[i] != current[i] && wanted[i] != -1)
      return true;
  return false;
}

bool RecorderStreams()
{
  return g_recorderRunning.load();
}

void LogPorts(char const* title, std::vector<int32_t> const& ports)
{
  // title is itself the printf format and must contain exactly one %d, for the number of ports.
  qCInfo(Log(), title, static_cast<int>(ports.size()));
  for (size_t i = 0; i < ports.size(); ++i)
    qCInfo(Log(), "Port %d: %d", static_cast<int>(i), ports[i]);
}

void LogSets(char const* title, std::vector<std::vector<int32_t>> const& sets)
{
  // As in LogPorts, title is a format with one %d; it is printed once per set, with the size of
  // that set.
  for (size_t set = 0; set < sets.size(); ++set)
  {
    qCInfo(Log(), title, static_cast<int>(sets[set].size()));
    for (size_t i = 0; i < sets[set].size(); ++i)
      qCInfo(Log(), "Config %d Port %d: %d", static_cast<int>(set), static_cast<int>(i), sets[set][i]);
  }
}

// The count of running preparations, decremented on every way out.
struct TPreparationCount
{
  TPreparationCount()
  {
    // Atomic, so other threads can see that a preparation is running without taking the engine's
    // mutexes.
    g_streamingPreparations.fetch_add(1);
    uint32_t now = GetMsCount32();
    // 0 means "never".
    g_lastPreparationStart.store(now != 0 ? now : 1);
  }
  ~TPreparationCount() { g_streamingPreparations.fetch_sub(1); }
};
} // namespace

// Locks, counts and runs one preparation. The result is 0 when the device runs as asked, 1 when
// the sample rate could not be set, 2 when there is no usable device, engine start or playback
// connection, and 3 when a restart would disturb a running recorder.
int32_t
TKestroStreamingEngine::PrepareRecordPlayback(int32_t mode, std::vector<int32_t> const& inputPortMap,
                                              std::vector<std::vector<int32_t>> const& monitorPortLists,
                                              std::vector<std::vector<int32_t>> const& outputPortMaps,
                                              int32_t sampleRate, int32_t bufferCount, int32_t* blockBytes,
                                              int32_t* sampleType, bool hold, bool allowSampleRateChange)
{
  TScopedLoggingInfo const log(Log(), "TKestroStreamingEngine::PrepareRecordPlayback");
  if (!HasReadyAudioDevice())
    return 2;
  // Streaming mutex first, engine mutex second. Code that takes both must keep this order, or two
  // threads can block each other.
  QMutexLocker const streaming(&m_streamingMutex);
  QMutexLocker const engine(&m_engineMutex);
  // Declared after the locks, so a caller still waiting for them is not counted, and the count
  // drops before they are released.
  TPreparationCount const count;
  int32_t const result = Prepare(mode, inputPortMap, monitorPortLists, outputPortMaps, sampleRate,
                                 bufferCount, blockBytes, sampleType, hold, allowSampleRateChange);
  // An earlier failure is cleared only by a successful preparation.
  if (result == 0)
    ClearFailure();
  return result;
}

// Works in stages: compare the wanted setup with the current one, stop the engine if they
// conflict, store the new setup, change the rate, start, then wait for the first block. Expects
// both mutexes to be held by PrepareRecordPlayback.
int32_t TKestroStreamingEngine::Prepare(int32_t mode, std::vector<int32_t> const& inputPortMap,
                                        std::vector<std::vector<int32_t>> const& monitorPortLists,
                                        std::vector<std::vector<int32_t>> const& outputPortMaps, int32_t rate,
                                        int32_t bufferCount, int32_t* blockBytes, int32_t* sampleType,
                                        bool hold, bool allowSampleRateChange)
{
  TAbstractKestroEngine* device = g_kestroEngine;
  if (!device)
    return 2;
  int32_t currentRate = device->GetSampleRate2();
  m_sampleRate.store(currentRate);
  // Both stay false for a device that is not started: there is nothing to stop, but the
  // configuration below is still applied.
  bool restart = false;
  bool buffersUnchanged = false;
  if (device->IsStarted())
  {
    bool outputChange = outputPortMaps.size() != m_outputPortMaps.size();
    // Each side is compared leniently while the opposite one is on: outputs during recording,
    // inputs during playback.
    for (size_t set = 0; !outputChange && set < outputPortMaps.size(); ++set)
      outputChange = PortsDiffer(outputPortMaps[set], m_outputPortMaps[set], m_recordOn);
    bool const inputChange = PortsDiffer(inputPortMap, m_inputPortMap, m_playbackOn);
    bool const rateChange = rate != currentRate;
    // Only the side being prepared can force a restart, outputs in mode 1 and inputs otherwise. A
    // different rate, such as 48000 against a current 44100, forces one in either case.
    restart = (mode == 1 ? outputChange : inputChange) || rateChange;
    // With the same ports, rate and buffer count nothing needs configuring, and the block that
    // stores the setup is skipped.
    if (!restart)
      buffersUnchanged = bufferCount == m_bufferCount.load();
    else
    {
      QByteArray line = "! needRestart";
      for (QByteArray const& part : {MessageIfTrue(mode == 1 && outputChange, "newOutputConfig"),
                                     MessageIfTrue(mode != 1 && inputChange, "newInputConfig"),
                                     MessageIfTrue(rateChange, "newSampleRate")})
        if (!part.isEmpty())
          line += ' ' + part;
      qCInfo(Log()).noquote() << line;
      // Restarting would interrupt the recorder, so the request is refused while the engine is
      // still running. A buffer count of 0 is exempt from this check.
      if (bufferCount != 0 && RecorderStreams())
      {
        if (g_diagAudioStreaming)
        {
          qCWarning(Log()) << "Conflict";
          qCInfo(Log(), "New sample rate: %d", rate);
          qCInfo(Log(), "Current sample rate: %d", currentRate);
          LogPorts("New record channels (%d)", inputPortMap);
          LogPorts("Current record channels (%d)", m_inputPortMap);
          LogSets("New playback channels (%d)", outputPortMaps);
          LogSets("Current playback channels (%d)", m_outputPortMaps);
        }
        return 3;
      }
    }
  }
  std::optional<TKestroIdleGuard> guard;
  // Held in an optional so that it can be ended right after the engine start, before the wait
  // below gives the device idle time.
  guard.emplace(restart);
  bool suspended = false;
  // Clears its flag, so it may be called at several points and resumes the device at most once.
  auto endSuspension = [&]
  {
    if (suspended)
      device->Suspend(false);
    suspended = false;
  };
  if (restart)
  {
    // Suspends only under this setting, and remembers whether the device agreed, so that only a
    // successful suspension is undone.
    if (g_audioStreamingConfig && g_audioStreamingConfig->sampleRateAction == 1)
      suspended = device->Suspend(true);
    device->StopEngine();
  }
  if (bufferCount != 0)
    m_missedBlocks = 0;
  if (restart || !buffersUnchanged)
  {
    // Port maps in use by active playback are kept; the same holds below for the inputs and
    // monitor lists of a running recorder.
    if (!IsStreamingPlaybackActive())
      m_outputPortMaps = outputPortMaps;
    if (!RecorderStreams())
    {
      m_inputPortMap = inputPortMap;
      m_monitorPortLists = monitorPortLists;
    }
    // A count other than 0 concerns the playback buffers, which are set up again only if their
    // number changes. With 0 only the record channels are updated.
    if (bufferCount != 0)
    {
      if (bufferCount != m_bufferCount.load())
        SetPlaybackBufferCount(bufferCount);
    }
    else
      UpdateRecordChannels();
    if (allowSampleRateChange && rate != currentRate)
    {
      // The device is resumed before it is asked about the new rate.
      endSuspension();
      // The rate is read back because a device may accept the call and keep its old rate: if 96000
      // is asked for and 48000 is reported, the result is 1.
      if (!device->CanSampleRate(rate) || !device->SetSampleRate2(rate) || device->GetSampleRate2() != rate)
        return 1;
      currentRate = rate;
      m_sampleRate.store(rate);
    }
  }
  SetStreamingSpeakerGain(-1, -1.0f);
  if (mode == 1 && m_activeOutputPortMap.empty())
  {
    qCInfo(Log()) << "Invalid VST Audio Connections for playback";
    return 2;
  }
  // Must precede StartEngine. Reset afterwards, it could wipe out the size of a block that had
  // already arrived, and the loop below would wait for another.
  g_lastBlockFrames.store(0);
  endSuspension();
  bool const started = device->StartEngine();
  guard.reset();
  if (!started)
    return 2;
  qCInfo(Log()) << "buffer size after start1:" << device->GetProcessBlockSize();
  uint64_t const t0 = GetMacMilliseconds();
  // Waits until a block size is reported, for about 7 seconds at most. Running out of time is only
  // logged and the preparation still succeeds. Both mutexes stay locked meanwhile, so other
  // preparations wait too.
  while (g_lastBlockFrames.load() == 0)
  {
    if (GetMacMilliseconds() - t0 > 7000)
    {
      qCWarning(Log()) << "Restart took too long";
      break;
    }
    QThread::msleep(1);
    device->KestroIdleChance();
  }
  qCInfo(Log()) << "kestro restart waited:" << GetMacMilliseconds() - t0;
  if (g_lastBlockFrames.load() != 0)
    qCInfo(Log()) << "caught buffer size:" << g_lastBlockFrames.load();
  // Asked again after the wait, since the size may have changed since the start. At 512 frames
  // blockBytes becomes 2048. Both out parameters are optional.
  int const frames = device->GetProcessBlockSize();
  qCInfo(Log()) << "buffer size after sync:" << frames;
  if (blockBytes)
    *blockBytes = frames * 4;
  if (sampleType)
    *sampleType = 19;
  // Reached only on success; a failed preparation leaves the former hold setting.
  m_holdPlayback = hold;
  return 0;
}

int32_t PrepareStreaming(int32_t mode, std::vector<int32_t> const& inputPortMap,
                         std::vector<std::vector<int32_t>> const& monitorPortLists,
                         std::vector<std::vector<int32_t>> const& outputPortMaps, int32_t sampleRate,
                         int32_t bufferCount, int32_t* blockBytes, int32_t* sampleType, bool hold)
{
  // The free-function way in, which always permits a change of the device's sample rate; without a
  // streaming engine it answers 2.
  if (!g_streamingEngine)
    return 2;
  return g_streamingEngine->PrepareRecordPlayback(mode, inputPortMap, monitorPortLists, outputPortMaps,
                                                  sampleRate, bufferCount, blockBytes, sampleType, hold,
                                                  true);
}

void OptionallyReleaseAudioDevice(bool active)
{
  // Applies only in release mode 1. A recorder that is really recording keeps the device, one that
  // merely monitors does not. The shutdown test is a function pointer that may be unset, so it is
  // checked before the call.
  if ((g_isApplicationShuttingDown && g_isApplicationShuttingDown()) || !g_audioStreamingConfig ||
      !g_kestroEngine || g_audioStreamingConfig->releaseMode != 1 ||
      (g_recorderRunning.load() && !g_recorderMonitoringOnly.load()))
    return;
  TScopedLoggingInfo const log(Log(), "Releasing Audio Device because of mode 'when Varnelo is not active'");
  // Playback is stopped and pending events are handled before the device changes state. This also
  // happens when the application becomes active again, where Suspend(false) resumes the device.
  StopStreamingPlayback();
  ProcessApplicationEvents("void OptionallyReleaseAudioDevice(bool)", 1, QEventLoop::ExcludeUserInputEvents);
  g_kestroEngine->Suspend(!active);
}
