/*
 * Prepares a null audio device for playback or recording and checks the answer, the device's state
 * afterwards and the log. A test opens a device, describes its wish in a request and runs the
 * preparation on a second thread while its own thread pumps blocks, because a preparation waits
 * for a block to arrive. The answers expected are 0 for prepared, 1 for a refused rate, 2 for no
 * device or an empty playback connection and 3 for a conflict with a running recording. Engines,
 * settings and recorder flags are global, so they must be set before the preparation that is to
 * see them.
 */
#include "DeviceEngineFixture.h"

#include "source/documents/base/AppLogCategories.h"

#include <QFile>

#include <chrono>
#include <cstring>
#include <future>

namespace
{
using TSets = std::vector<std::vector<int32_t>>;

// By default a playback request with two channels each way at the rate the device opens with, so a
// test changes just the fields it is about.
struct TPreparation
{
  // 1 asks for playback, 2 for recording.
  int32_t mode = 1;
  TPortVector inputs{0, 1};
  TSets monitors{{0, 1}};
  // One inner list per configuration and one port per channel: {{1, 0}} gives channel 0 port 1,
  // which the log shows as "Config 0 Port 0: 1".
  TSets outputs{{0, 1}};
  int32_t rate = 44100;
  int32_t buffers = 8;
  bool hold = false;
};

struct TOutcome
{
  // No test expects -1, so a result that was not written can't pass for a success.
  int32_t result = -1;
  int32_t blockBytes = 0;
  int32_t sampleType = 0;
};

class DevicePreparationTest : public DeviceEngineFixture
{
protected:
  void Open(char const* id, std::string const& extra = std::string())
  {
    // The extra lines go last and need their own line ends. The device id is set between the start
    // and the applying, because the applied configuration names the device to use.
    Start("pacing = pump\nrate = 44100\nblock = 64\nrefuse = 96000\ndevices = silent\n" + extra);
    g_audioStreamingConfig->outputDeviceId = id;
    ApplyAudioStreamingConfig(g_audioStreamingConfig);
    ASSERT_NE(nullptr, g_streamingEngine);
  }
  // Runs the preparation on a thread of its own, as the playback stream or the recorder do, and
  // pumps the device meanwhile.
  static TOutcome Prepare(TPreparation const& p)
  {
    TOutcome outcome;
    // The async policy is needed: a deferred task would not report ready from wait_for, and the
    // loop below would pump forever.
    std::future<void> done = std::async(std::launch::async,
                                        [&]
                                        {
                                          outcome.result = g_streamingEngine->PrepareRecordPlayback(
                                              p.mode, p.inputs, p.monitors, p.outputs, p.rate, p.buffers,
                                              &outcome.blockBytes, &outcome.sampleType, p.hold, true);
                                        });
    // The number of blocks pumped depends on timing, so a test can't rely on how many passed. The
    // loop also keeps the locals alive until the task, which holds them by reference, is done.
    while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
      Pump(1);
    // Refused preparations have to take their count back as well.
    EXPECT_EQ(0, g_streamingPreparations.load());
    return outcome;
  }
};
} // namespace

TEST_F(DevicePreparationTest, APreparationStartsTheDeviceAtTheWantedRateAndTakesItsBlockSize)
{
  Open("null:duplex");
  TLogCollector log;
  TPreparation p;
  p.rate = 48000;
  p.outputs = {{1, 0}};
  TOutcome const o = Prepare(p);
  EXPECT_EQ(0, o.result);
  // 64 frames of 4 bytes are 256; the two channels are not multiplied in.
  EXPECT_EQ(64 * 4, o.blockBytes);
  EXPECT_EQ(19, o.sampleType);
  EXPECT_TRUE(g_kestroEngine->IsStarted());
  EXPECT_EQ(48000, g_kestroEngine->GetSampleRate2());
  EXPECT_EQ(48000, g_streamingEngine->GetStreamingSampleRate());
  EXPECT_EQ(8, g_streamingEngine->GetBufferCount());
  EXPECT_EQ(1, log.Count(QStringLiteral("caught buffer size: 64")));
  EXPECT_EQ(0, log.Count(QStringLiteral("! needRestart"))) << "the device was not running";
  EXPECT_NE(0u, g_lastPreparationStart.load());

  // The same again needs no restart; it still waits for the next block.
  EXPECT_EQ(0, Prepare(p).result);
  EXPECT_EQ(0, log.Count(QStringLiteral("! needRestart")));
  EXPECT_EQ(0, log.Count(QStringLiteral("StopEngineEx")));
  // The collector's counts add up, so the second preparation raises this one from 1 to 2.
  EXPECT_EQ(2, log.Count(QStringLiteral("caught buffer size: 64")));

  // New playback ports restart it; a recording preparation takes the input map and holds playback.
  p.outputs = {{0, 1}};
  // The rate stays at 48000, which leaves the swapped ports as the sole reason for the restart.
  EXPECT_EQ(0, Prepare(p).result);
  EXPECT_EQ(1, log.Count(QStringLiteral("! needRestart newOutputConfig")));
  TPreparation record;
  record.mode = 2;
  record.rate = 48000;
  record.inputs = {1, -1};
  record.buffers = 0;
  record.hold = true;
  EXPECT_EQ(0, Prepare(record).result);
  EXPECT_EQ(1, log.Count(QStringLiteral("! needRestart newInputConfig")));
  // The input map was taken: the same recording again needs no restart.
  EXPECT_EQ(0, Prepare(record).result);
  EXPECT_EQ(1, log.Count(QStringLiteral("! needRestart newInputConfig")));
}

TEST_F(DevicePreparationTest, RefusalsAnswerTheirCodes)
{
  Start("pacing = pump\nrefuse = 96000\n");
  // Prepare calls through g_streamingEngine, so it must exist even though no device is loaded.
  GetStreamingEngine(nullptr);
  EXPECT_EQ(2, Prepare(TPreparation()).result) << "no device loaded";
  // Ends the first engine by hand so that Open can start one with another configuration. The
  // framework still runs its own TearDown at the end.
  TearDown();

  Open("null:duplex");
  TLogCollector log;
  TPreparation p;
  p.rate = 96000;
  EXPECT_EQ(1, Prepare(p).result);
  EXPECT_EQ(44100, g_kestroEngine->GetSampleRate2());
  p.rate = 44100;
  // One configuration without a port: the outer list is not empty, the connection is.
  p.outputs = {{}};
  EXPECT_EQ(2, Prepare(p).result);
  EXPECT_EQ(1, log.Count(QStringLiteral("Invalid VST Audio Connections for playback")));
}

TEST_F(DevicePreparationTest, PlaybackMayNotRestartTheDeviceUnderARunningRecording)
{
  Open("null:duplex");
  TPreparation p;
  // The device has to be running with these ports before the recorder flag goes up; otherwise
  // there would be nothing to restart.
  ASSERT_EQ(0, Prepare(p).result);
  g_recorderRunning = true;
  g_diagAudioStreaming = true;
  TLogCollector log;
  TPreparation other = p;
  other.outputs = {{1, 0}};
  EXPECT_EQ(3, Prepare(other).result);
  g_diagAudioStreaming = false;
  EXPECT_EQ(1, log.Count(QStringLiteral("Conflict")));
  EXPECT_EQ(1, log.Count(QStringLiteral("Config 0 Port 0: 1")));
  EXPECT_TRUE(g_kestroEngine->IsStarted());
  // The same ports and rate need no restart, so playback may start.
  EXPECT_EQ(0, Prepare(p).result);
  EXPECT_EQ(0, log.Count(QStringLiteral("StopEngineEx")));
}

TEST_F(DevicePreparationTest, ASilentDeviceIsWaitedForSevenSeconds)
{
  Open("null:silent");
  TLogCollector log;
  TOutcome const o = Prepare(TPreparation());
  // Running out of time is no failure: the preparation still answers 0 and falls back on the
  // reported block size.
  EXPECT_EQ(0, o.result);
  EXPECT_EQ(1, log.Count(QStringLiteral("Restart took too long")));
  EXPECT_EQ(64 * 4, o.blockBytes) << "the block size the device reports";
}

TEST_F(DevicePreparationTest, TheDeviceIsReleasedWhileInactiveOnlyInReleaseModeOne)
{
  Open("null:duplex");
  // The engine reports each change of the device's suspension.
  TLogCollector log;
  // Compares the reports since the collector began: 0 against 0 is not suspended, 1 against 0 is,
  // and after the resume 1 against 1 is not.
  auto suspended = [&log]
  {
    return log.Count(QStringLiteral("device suspended: 1")) >
           log.Count(QStringLiteral("device suspended: 0"));
  };
  OptionallyReleaseAudioDevice(false);
  EXPECT_FALSE(suspended()) << "mode 0";
  g_audioStreamingConfig->releaseMode = 1;
  g_recorderRunning = true;
  OptionallyReleaseAudioDevice(false);
  EXPECT_FALSE(suspended()) << "a recording runs";
  g_recorderMonitoringOnly = true;
  OptionallyReleaseAudioDevice(false);
  EXPECT_TRUE(suspended()) << "monitoring does not keep the device";
  OptionallyReleaseAudioDevice(true);
  EXPECT_FALSE(suspended());
  // The device is in use again at this point, so without the shutdown answer the next call would
  // suspend it as the one under monitoring did.
  g_isApplicationShuttingDown = [] { return true; };
  OptionallyReleaseAudioDevice(false);
  g_isApplicationShuttingDown = nullptr;
  EXPECT_FALSE(suspended()) << "shutting down";
}

TEST_F(DevicePreparationTest, AStartWithoutSettingsPlaysASignalBitExactThroughThePreparedConnection)
{
  int constexpr kFrames = 512;
  int constexpr kBlocks = 80;
  QString const capture = FilePath("played.raw");
  Start("pacing = pump\nblock = 512\ncapture = " + capture.toStdString() + "\n");
  ASSERT_TRUE(EnsureAudioDevice(nullptr));
  TPreparation p;
  p.inputs = g_inputPortMap;
  p.monitors = g_monitorPorts;
  p.outputs = g_outputPortMaps;
  p.rate = 48000;
  p.buffers = 16;
  ASSERT_EQ(0, Prepare(p).result);
  EXPECT_EQ(48000, g_streamingEngine->GetStreamingSampleRate());
  ASSERT_EQ(0, StartStreaming(false, true));
  // Steps of 1/4096 are exact in a float, so samples can be compared for equality. Channel 0 is
  // zero at frame 2048 and channel 1 at frame 512, but they don't meet there: at 2048 channel 1 is
  // -0.5.
  auto signal = [](int64_t frame, int c)
  { return static_cast<float>((frame * (c + 3)) % 4096) / 4096.0f - 0.5f; };
  // A block holds channel 0 in its first 512 samples and channel 1 in the next 512, while the
  // capture alternates them. Both vectors keep their size from here on, since raw pointers into
  // them are queued.
  std::vector<std::vector<float>> blocks(kBlocks, std::vector<float>(2 * kFrames));
  std::vector<int32_t> status(kBlocks, 0);
  for (int b = 0; b < kBlocks; ++b)
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < kFrames; ++k)
        blocks[size_t(b)][size_t(c * kFrames + k)] = signal(int64_t(b) * kFrames + k, c);
  int queued = 0;
  // As the program's producer does: it is woken once half of the ring is free, then fills it.
  auto queue = [&]
  {
    if (GetStreamingState() > 8)
      return;
    while (queued < kBlocks && GetStreamingState() < 16)
    {
      ASSERT_TRUE(WaitForFreeAudioPlaybackBuffer());
      status[size_t(queued)] = 1;
      QueuePlaybackBuffer(blocks[size_t(queued)].data(), &status[size_t(queued)], 2, kFrames);
      ++queued;
    }
  };
  queue();
  for (int b = 0; b < kBlocks; ++b)
  {
    ASSERT_EQ(1, Pump(1));
    queue();
  }
  StopStreaming(false, true);
  g_kestroEngine->StopEngine();

  QFile file(capture);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray const bytes = file.readAll();
  std::vector<float> played(size_t(bytes.size()) / sizeof(float));
  std::memcpy(played.data(), bytes.constData(), played.size() * sizeof(float));
  // The first audible frame starts a buffer; from there every frame is the signal, buffer after
  // buffer. A channel of the signal is zero now and then, so a frame is silent only when both are.
  size_t const total = played.size() / 2;
  size_t first = 0;
  while (first < total && played[2 * first] == 0.0f && played[2 * first + 1] == 0.0f)
    ++first;
  ASSERT_LT(first, total);
  // The preparation pumped an unknown number of blocks into the capture, so the position is
  // searched for and only its alignment to 512 is fixed.
  ASSERT_EQ(0u, first % kFrames);
  int64_t start = -1;
  // The signal repeats after 4096 frames, which is eight blocks, so this finds the earliest block
  // with the same content. Comparing from there gives the same samples.
  for (int b = 0; b < kBlocks && start < 0; ++b)
    if (signal(int64_t(b) * kFrames, 0) == played[2 * first] &&
        signal(int64_t(b) * kFrames, 1) == played[2 * first + 1])
      start = int64_t(b) * kFrames;
  ASSERT_GE(start, 0);
  size_t const frames = std::min(total - first, size_t(kBlocks) * kFrames - size_t(start));
  // More than 10240 frames must be compared, so a nearly empty capture can't pass.
  EXPECT_GT(frames, size_t(20 * kFrames));
  for (size_t k = 0; k < frames; ++k)
    for (int c = 0; c < 2; ++c)
      ASSERT_EQ(signal(start + int64_t(k), c), played[2 * (first + k) + size_t(c)]) << "frame " << k;
}
