/*
 * Runs the engine thread with its library against a null device described by a configuration file
 * and checks state, samples and messages. The usual path is to write the configuration and start
 * the thread, load the device and apply the settings, set the port maps, start streaming, and then
 * advance the device block by block with the pump. What was played is read back from a capture
 * file, what was recorded arrives as events. The proxy processor, both engines and several flags
 * are global, so the fixture stops the thread and resets them after each test. The last two tests
 * do without the fixture.
 */
#include "StreamingTestSupport.h"
#include "support/AlsaTestConfig.h"
#include "support/ProcessUntil.h"
#include "support/TScopedConfigHome.h"
#include "support/TsanQtSync.h"

#include "platform/kestro/KestroInterfaces.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/TKestroEngine.h"
#include "source/devices/TKestroStreamingEngine.h"
#include "source/devices/TProxyProcessor.h"
#include "source/documents/base/AudioConnectionState.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(void const volatile*, size_t),
                                                         void (*freeHook)(void const volatile*));
#endif

namespace
{
// The device library sees no sound card here: ALSA gets a configuration without devices.
std::string const s_alsaConfig = InstallAlsaTestConfig("/tmp/kestro-host-alsa-XXXXXX", "# no devices\n");

// Counts every allocation and release made on a thread while its flag is up.
thread_local bool t_counting = false;
// Allocations and releases go into the same sum, as the callback may do neither.
std::atomic<int> s_allocations{0};

#if defined(__SANITIZE_ADDRESS__)
// The thread's own flag keeps allocations elsewhere out of the count. The hook must not allocate
// itself, or it would call itself again.
void CountMalloc(void const volatile*, size_t)
{
  if (t_counting)
    s_allocations.fetch_add(1);
}
void CountFree(void const volatile*)
{
  if (t_counting)
    s_allocations.fetch_add(1);
}
// Installed during static initialisation. The result is 0 on failure, which the test checks first,
// because a count of 0 would mean nothing without hooks.
int const s_hooks = __sanitizer_install_malloc_and_free_hooks(&CountMalloc, &CountFree);
#endif

// Wraps the proxy processor: every block it hands on is counted.
class TCountingProcessor final : public Tolvarine::Kestro::IProcessor
{
public:
  Tolvarine::tresult queryInterface(Tolvarine::TUID const, void** object) override
  {
    *object = nullptr;
    return Tolvarine::kNoInterface;
  }
  // The count is fixed because the object lives on a test's stack and must not be deleted by a
  // release.
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  Tolvarine::tresult process(Tolvarine::int64 time, Tolvarine::int64 position,
                             Tolvarine::Kestro::IDeviceList* devices) override
  {
    // The flag is up just around the forwarded call, so work by the pump or the test does not
    // count as work of the callback.
    t_counting = true;
    Tolvarine::tresult const result = g_proxyProcessor->process(time, position, devices);
    t_counting = false;
    ++blocks;
    return result;
  }
  int blocks = 0;
};

// Gives every record buffer back at once, after keeping a copy of its samples.
class TRecorder : public QObject
{
public:
  bool event(QEvent* event) override
  {
    // Has to come before the event's content is read.
    TsanAcquireEvent(event);
    if (event->type() != QEventWAVEHDR::EventType())
      return QObject::event(event);
    auto* header = static_cast<QEventWAVEHDR*>(event);
    bytes.push_back(header->bytesRecorded);
    // The samples are copied before the buffer goes back, since it may then be filled again. The
    // length is in bytes: 4096 bytes give 1024 floats, or 512 frames of two channels.
    blocks.emplace_back(header->data, header->data + header->bytesRecorded / sizeof(float));
    // The header in the event is not the one to hand back. Its data pointer identifies the
    // matching entry in buffers, which outlives the event.
    for (wavehdr_tag& buffer : buffers)
      if (buffer.data == header->data)
        PushRecordBuffer(&buffer);
    return true;
  }
  // The headers point into this memory, so neither vector may change size while buffers are with
  // the engine.
  std::vector<std::vector<float>> memory;
  std::vector<wavehdr_tag> buffers;
  std::vector<uint32_t> bytes;
  std::vector<std::vector<float>> blocks;

  // Both vectors get their final size before the first pointer is taken. The length is in bytes: 2
  // channels of 512 frames make 4096.
  void Provide(int count, int channels, int frames)
  {
    memory.assign(static_cast<size_t>(count), std::vector<float>(static_cast<size_t>(channels * frames)));
    buffers.assign(static_cast<size_t>(count), wavehdr_tag());
    for (int i = 0; i < count; ++i)
    {
      buffers[static_cast<size_t>(i)].data = memory[static_cast<size_t>(i)].data();
      buffers[static_cast<size_t>(i)].bufferLength = channels * frames * 4;
      PushRecordBuffer(&buffers[static_cast<size_t>(i)]);
    }
  }
};

// The test's signal: different in every frame and channel, exactly representable.
float Signal(int64_t frame, int channel)
{
  // Values run from -0.5 in steps of 1/4096: frame 1 gives 3/4096 - 0.5 on channel 0 and 4/4096 -
  // 0.5 on channel 1.
  return static_cast<float>((frame * (channel + 3)) % 4096) / 4096.0f - 0.5f;
}

// What the device delivers under "input = pattern": frame 0 is -1.0 on both channels, and frame
// 16384 is -0.5 on channel 0 and 0.0 on channel 1. Division by a power of two keeps it exact.
float Pattern(int64_t k, int c)
{
  return static_cast<float>((k * (c + 1)) % 65536 - 32768) / 32768.0f;
}

// The engine thread with the library loaded under a configuration written for the test.
class KestroEngineTest : public testing::Test
{
protected:
  void Start(std::string const& config)
  {
    ASSERT_TRUE(m_folder.isValid());
    std::string const path = m_folder.filePath(QStringLiteral("null.conf")).toStdString();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // library can read it.
    std::ofstream(path) << config;
    // Must be set before the thread starts, because the library is loaded there.
    setenv("KESTRO_NULL_CONFIG", path.c_str(), 1);
    // A processor that already exists is used and left alone; one made here is deleted in
    // TearDown.
    if (!g_proxyProcessor)
    {
      g_proxyProcessor = new TProxyProcessor;
      m_ownsProcessor = true;
    }
    StartKestroEngineThread();
    ASSERT_NE(nullptr, GetKestroEngine());
    // The manager is looked at on the engine thread, where the library is used.
    OnEngineThread([] { ASSERT_NE(GetKestroEngine()->GetDeviceManager(), nullptr) << "the library loaded"; });
  }
  void TearDown() override
  {
    // The thread goes first: the processor deleted below may be in use until it has ended.
    StopKestroEngineThread();
    EXPECT_EQ(nullptr, g_kestroEngine);
    EXPECT_EQ(nullptr, g_streamingEngine);
    if (g_proxyProcessor)
    {
      EXPECT_EQ(nullptr, g_proxyProcessor->GetBufferStreamer());
    }
    // These outlive the engine. Left set, they would make the next test see a configuration as
    // applied before it has applied one.
    g_streamingConfigApplied = 0;
    g_audioConnectionApplied = false;
    g_audioDeviceConfigured = false;
    g_devicesEnumerated = false;
    if (m_ownsProcessor)
    {
      delete g_proxyProcessor;
      g_proxyProcessor = nullptr;
    }
    unsetenv("KESTRO_NULL_CONFIG");
  }
  template<typename F> static void OnEngineThread(F body)
  {
    // Waits until the body has run, so the body may hold the caller's locals by reference. Called
    // on the engine thread itself, it would wait for itself forever.
    QMetaObject::invokeMethod(GetKestroEngine(), body, Qt::BlockingQueuedConnection);
  }
  // Loads the null device, activates all its ports and applies the configuration.
  static void OpenNullDevice()
  {
    OnEngineThread(
        []
        {
          // The order matters: load the device, mark its ports active, let the manager carry that
          // out, and then apply the configuration to a device with active ports.
          Tolvarine::Kestro::IDevice* device =
              GetKestroEngine()->LoadDevice("null:duplex", QStringLiteral("Null Device"), nullptr);
          ASSERT_NE(nullptr, device);
          for (int direction : {Tolvarine::Kestro::kInput, Tolvarine::Kestro::kOutput})
            for (int k = 0; k < device->countPorts(direction); ++k)
              device->getPort(direction, k)->setActive(true);
          GetKestroEngine()->GetDeviceManager()->performPortActivations();
          ASSERT_TRUE(GetKestroEngine()->_SetAudioStreamingConfig(nullptr));
        });
  }
  // What the device preparation takes over for two channels each way.
  static void Prepare(int buffers, int rate)
  {
    // The streaming engine must exist, so the configuration has to be applied before this is
    // called.
    ASSERT_NE(nullptr, g_streamingEngine);
    g_streamingEngine->SetPortMaps({0, 1}, {{0, 1}}, {{0, 1}});
    // Tests that only record pass 0 here.
    g_streamingEngine->SetPlaybackBufferCount(buffers);
    g_streamingEngine->UpdateRecordChannels();
    g_streamingEngine->SetSampleRate(rate);
    g_streamingEngine->SetStreamingSpeakerGain(-1, -1.0f);
  }
  // Returns how many blocks really ran, which is fewer than asked for when the device stops on the
  // way.
  static int Pump(int blocks) { return GetKestroEngine()->GetNullPump()(blocks); }
  std::string File(char const* name) const
  {
    return m_folder.filePath(QString::fromLatin1(name)).toStdString();
  }
  // A file that can't be opened gives an empty vector, which the callers' size checks then report.
  // Left and right samples alternate in the result.
  static std::vector<float> ReadFloats(std::string const& path)
  {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
      return {};
    QByteArray const bytes = file.readAll();
    std::vector<float> samples(static_cast<size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
  }

private:
  QTemporaryDir m_folder;
  // Ensuring the device writes the device list's cache into the settings: never the user's own.
  TScopedConfigHome m_configHome;
  bool m_ownsProcessor = false;
};

// Records the flags the proxy processor hands over and fills every output with ones.
class TFlagStreamer final : public IKestroBufferStreamer
{
public:
  void StreamIoBuffers(TKestroIoBlock& block) override
  {
    // A block without outputs is noted as not filled, so the list keeps one entry for each call.
    firstFilled.push_back(block.outputCount > 0 && block.outputs[0].filled);
    outputs = block.outputCount;
    // Ones in every output mean that a zero in the capture must come from silencing after this
    // call.
    for (int32_t i = 0; i < block.outputCount; ++i)
      std::fill(block.outputs[i].buffer, block.outputs[i].buffer + block.blockSize, 1.0f);
  }
  std::vector<bool> firstFilled;
  int outputs = 0;
};
} // namespace

TEST_F(KestroEngineTest, TheLibraryIsLoadedAndDrivenOnTheCommandThread)
{
  Start("pacing = pump\nrate = 48000\nblock = 256\nrefuse = 96000\n");
  TAbstractKestroEngine& engine = *g_kestroEngine;
  // The conversion to a base class may move the address, so the cast has to give the pointer of
  // exactly that base.
  EXPECT_EQ(static_cast<Tolvarine::IMessageReceiver*>(GetKestroEngine()),
            GetKestroEngine()->qt_metacast("IMessageReceiver"));
  EXPECT_EQ(256, engine.GetProcessBlockSize());
  EXPECT_EQ(48000, engine.GetSampleRate2());
  EXPECT_FALSE(engine.IsStarted());
  EXPECT_FALSE(engine.HasReadyDevice());
  EXPECT_FALSE(engine.StartEngine()) << "no device loaded";
  EXPECT_FALSE(engine.CanSampleRate(96000));
  EXPECT_TRUE(engine.CanSampleRate(44100));
  EXPECT_FALSE(engine.SetSampleRate2(96000));
  // 44100 differs from the configured 48000, so reading it back proves that the change took
  // effect.
  EXPECT_TRUE(engine.SetSampleRate2(44100));
  EXPECT_EQ(44100, engine.GetSampleRate2());
  // On its own thread an operation runs directly instead of waiting for itself.
  OnEngineThread(
      []
      {
        // If this were queued and waited for like a call from outside, the thread would hang on
        // itself.
        EXPECT_EQ(256, g_kestroEngine->GetProcessBlockSize());
        bool ok = false;
        GetKestroEngine()->_InitBasis(&ok);
        EXPECT_TRUE(ok) << "already loaded";
      });
  // The operations with pointer arguments reach their slots from another thread too.
  ApplyAudioStreamingConfig(nullptr);
  EXPECT_EQ(1, g_streamingConfigApplied.load());
  EXPECT_NE(nullptr, g_proxyProcessor->GetBufferStreamer());
  GetKestroDevices(nullptr, nullptr);
  OpenNullDevice();
  EXPECT_TRUE(engine.HasReadyDevice());
  EXPECT_TRUE(engine.StartEngine());
  EXPECT_TRUE(engine.IsStarted());
  EXPECT_EQ(1, engine.startedWord.load());
  EXPECT_TRUE(engine.StopEngine());
  EXPECT_FALSE(engine.IsStarted());
  EXPECT_EQ(0, engine.startedWord.load());
  EXPECT_TRUE(engine.Suspend(true));
  EXPECT_TRUE(engine.Suspend(false));
  // Our devices have no time code.
  OnEngineThread(
      []
      {
        // Set to true beforehand, so that the false afterwards must have been written by the slot.
        bool ok = true;
        GetKestroEngine()->_CanTimeCode(0, &ok);
        EXPECT_FALSE(ok);
        ok = true;
        GetKestroEngine()->_EnableTimeCodeRead(0, true, &ok);
        EXPECT_FALSE(ok);
      });

  engine.Kill();
  EXPECT_FALSE(engine.HasReadyDevice()) << "the devices went with the library";
  // Without a manager the block size falls back to 512. The configured 256 tells the two apart,
  // here and after the reload.
  EXPECT_EQ(512, engine.GetProcessBlockSize()) << "no manager any more";
  EXPECT_EQ(44100, engine.GetSampleRate2());
  EXPECT_FALSE(engine.HasReadyDevice());
  // A second Kill finds nothing loaded and must not get in the way of the next Load.
  engine.Kill();
  EXPECT_TRUE(engine.Load()) << "loaded again";
  EXPECT_EQ(256, engine.GetProcessBlockSize());
}

TEST_F(KestroEngineTest, ASignalComesBackBitExactFromTheFirstAudibleBlock)
{
  int constexpr kFrames = 512;
  int constexpr kBlocks = 80;
  Start("pacing = pump\nrate = 48000\nblock = 512\ncapture = " + File("played.raw") + "\n");
  // The flag is only worth checking later if it is down before the device is opened.
  EXPECT_FALSE(g_audioConnectionApplied);
  OpenNullDevice();
  EXPECT_EQ(1, g_streamingConfigApplied.load());
  EXPECT_TRUE(g_audioConnectionApplied) << "applied with the library loaded";
  Prepare(16, 48000);
  ASSERT_EQ(0, StartStreaming(false, true));
  // 16 buffers of 512 frames are 8192.
  EXPECT_EQ(8192, GetStreamingLatencyFrames(-1));
  std::vector<std::vector<float>> blocks(kBlocks, std::vector<float>(2 * kFrames));
  std::vector<int32_t> status(kBlocks, 0);
  for (int b = 0; b < kBlocks; ++b)
    for (int c = 0; c < 2; ++c)
      for (int k = 0; k < kFrames; ++k)
        blocks[static_cast<size_t>(b)][static_cast<size_t>(c * kFrames + k)] =
            Signal(int64_t(b) * kFrames + k, c);
  int queued = 0;
  // As the program's producer does: it is woken once half of the ring is free, then fills it.
  auto queue = [&]
  {
    if (GetStreamingState() > 8)
      return;
    while (queued < kBlocks && GetStreamingState() < 16)
    {
      ASSERT_TRUE(WaitForFreeAudioPlaybackBuffer());
      status[static_cast<size_t>(queued)] = 1;
      QueuePlaybackBuffer(blocks[static_cast<size_t>(queued)].data(), &status[static_cast<size_t>(queued)], 2,
                          kFrames);
      ++queued;
    }
  };
  queue();
  EXPECT_EQ(16, queued);
  for (int b = 0; b < kBlocks; ++b)
  {
    ASSERT_EQ(1, Pump(1));
    queue();
  }
  StopStreaming(false, true);
  // The word is set to 1 when a buffer is queued and is 0 once the engine is done with it, which
  // also has to hold for what the stop finds in the ring.
  for (int32_t word : status)
    EXPECT_EQ(0, word) << "every buffer was given back";

  std::vector<float> const played = ReadFloats(File("played.raw"));
  // One pump writes one block, so 80 blocks of 512 frames and two channels give 81920 samples.
  ASSERT_EQ(size_t(kBlocks) * kFrames * 2, played.size());
  // Below half the rate (24000) the blocks are silent; block 47 at 24064 is the first audible one and
  // plays the 47th buffer: the lead-in is lost, not delayed.
  for (int64_t frame = 0; frame < int64_t(kBlocks) * kFrames; ++frame)
    for (int c = 0; c < 2; ++c)
    {
      float const expected = frame < 47 * kFrames ? 0.0f : Signal(frame, c);
      ASSERT_EQ(expected, played[static_cast<size_t>(frame * 2 + c)])
          << "frame " << frame << " channel " << c;
    }
}

TEST_F(KestroEngineTest, RecordedBlocksCarryTheInputPatternToTheRecorder)
{
  int constexpr kFrames = 512;
  Start("pacing = pump\nrate = 48000\nblock = 512\ninput = pattern\n");
  OpenNullDevice();
  // No playback buffers are needed, as only the recording side is started.
  Prepare(0, 48000);
  TRecorder recorder;
  ASSERT_EQ(0, StartStreaming(true, false));
  recorder.Provide(4, 2, kFrames);
  SetRecordTarget(&recorder, false, true);
  for (int b = 0; b < 12; ++b)
  {
    ASSERT_EQ(1, Pump(1));
    // Waiting for each block before pumping the next returns its buffer in time, so four buffers
    // are enough for twelve blocks.
    ASSERT_TRUE(ProcessUntil([&] { return recorder.blocks.size() == size_t(b) + 1; })) << b;
  }
  StopStreaming(true, false);
  for (size_t b = 0; b < recorder.blocks.size(); ++b)
  {
    ASSERT_EQ(uint32_t(kFrames) * 4 * 2, recorder.bytes[b]);
    // Recording has no silent lead-in: block 0 starts with frame 0 of the pattern.
    for (int k = 0; k < kFrames; ++k)
      for (int c = 0; c < 2; ++c)
        ASSERT_EQ(Pattern(int64_t(b) * kFrames + k, c), recorder.blocks[b][static_cast<size_t>(k * 2 + c)])
            << "block " << b << " frame " << k << " channel " << c;
  }
}

TEST_F(KestroEngineTest, TheCallbackNeitherAllocatesNorFreesWhilePlayingRecordingAndMonitoring)
{
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the allocation hooks come with the address sanitizer build";
#else
  ASSERT_NE(0, s_hooks) << "the hooks are installed";
  int constexpr kFrames = 64;
  Start("pacing = pump\nrate = 48000\nblock = 64\ninput = pattern\ncapture = " + File("played.raw") + "\n");
  OpenNullDevice();
  Prepare(4, 48000);
  TCountingProcessor counter;
  // Exchanged on the engine thread before streaming starts, so that the first streamed block is
  // already counted.
  OnEngineThread([&counter] { GetKestroEngine()->GetDeviceManager()->setProcessor(&counter); });
  TRecorder recorder;
  recorder.Provide(8, 2, kFrames);
  ASSERT_EQ(0, StartStreaming(true, true));
  SetRecordTarget(&recorder, true, true);
  std::vector<float> signal(2 * kFrames, 0.25f);
  std::vector<int32_t> status(4, 0);
  s_allocations = 0;
  for (int b = 0; b < 1000; ++b)
  {
    // A new buffer is queued only when the ring is empty. The status word used in turn is
    // therefore no longer in use, although there are just four.
    if (GetStreamingState() == 0)
    {
      status[static_cast<size_t>(b % 4)] = 1;
      QueuePlaybackBuffer(signal.data(), &status[static_cast<size_t>(b % 4)], 2, kFrames);
    }
    ASSERT_EQ(1, Pump(1));
    // The recorder gives its buffers back on this thread.
    if (b % 4 == 3)
    {
      // Lets the recorder fall at most about four blocks behind, so that some of its eight buffers
      // remain free: after b = 7 at least 3 blocks must have arrived.
      ASSERT_TRUE(ProcessUntil([&] { return recorder.blocks.size() + 4 >= size_t(b); }));
    }
  }
  EXPECT_EQ(1000, counter.blocks);
  EXPECT_EQ(0, s_allocations.load()) << "allocations or releases inside the callback";
  EXPECT_GT(recorder.blocks.size(), 900u);
  // The counter lives on this stack, so the manager must have the proxy back before the test ends.
  OnEngineThread([] { GetKestroEngine()->GetDeviceManager()->setProcessor(g_proxyProcessor); });
  StopStreaming(true, true);
#endif
}

TEST_F(KestroEngineTest, ThePortListsAreRebuiltAfterAStartAndTheFirstHalfSecondIsSilent)
{
  Start("pacing = pump\nrate = 44100\nblock = 512\ncapture = " + File("played.raw") + "\n");
  OpenNullDevice();
  TFlagStreamer streamer;
  // Has to follow the opening of the device, because applying the configuration installs the
  // streaming engine here.
  g_proxyProcessor->SetBufferStreamer(&streamer);
  ASSERT_TRUE(g_kestroEngine->StartEngine());
  ASSERT_EQ(50, Pump(50));
  EXPECT_EQ(2, streamer.outputs);
  ASSERT_EQ(50u, streamer.firstFilled.size());
  EXPECT_FALSE(streamer.firstFilled[0]) << "rebuilt";
  EXPECT_TRUE(streamer.firstFilled[1]) << "refreshed";
  // Clearing the map forces another rebuild in the middle of a run, and the next block shows it by
  // its flag.
  g_proxyProcessor->ClearPortMap();
  ASSERT_EQ(1, Pump(1));
  EXPECT_FALSE(streamer.firstFilled.back());
  EXPECT_EQ(512, g_lastBlockFrames.load());
  g_kestroEngine->StopEngine();
  // The local streamer is about to go out of scope, so the real one is put back.
  g_proxyProcessor->SetBufferStreamer(g_streamingEngine);
  std::vector<float> const played = ReadFloats(File("played.raw"));
  // 50 blocks and the one after the clearing make 51.
  ASSERT_EQ(51u * 512 * 2, played.size());
  // Blocks starting below 22050 (block 43 starts at 22016) are silenced, the next ones are not.
  EXPECT_EQ(0.0f, played[(43 * 512 + 511) * 2]);
  // The start of a block decides for all of it: block 43 is silent up to its last frame, 22527,
  // though that lies past 22050. Block 44 starts at 22528 and is heard.
  EXPECT_EQ(1.0f, played[44 * 512 * 2]);
}

TEST_F(KestroEngineTest, DeviceMessagesArriveOnTheCommandThreadThroughTheMessenger)
{
  TLogCollector log;
  Start("pacing = pump\nblock = 128\nat 2 deviceWasReset\nat 4 kestroStopped\n");
  OpenNullDevice();
  ASSERT_TRUE(g_kestroEngine->StartEngine());
  // The stop at block 4 ends the pumping early.
  EXPECT_EQ(4, Pump(10));
  // The messages travel through event queues, so events must be processed before the log can show
  // them.
  EXPECT_TRUE(
      ProcessUntil([&] { return log.Count(QStringLiteral("MESS from Kestro: deviceWasReset")) == 1; }));
  EXPECT_TRUE(
      ProcessUntil([&] { return log.Count(QStringLiteral("MESS from Kestro: kestroStopped")) == 1; }));
  EXPECT_FALSE(g_kestroEngine->IsStarted()) << "the device stopped by itself";
}

TEST_F(KestroEngineTest, EnsuringTheDeviceAppliesOnlyTheFirstTimeAndResumes)
{
  Start("pacing = pump\n");
  bool initJustDone = false;
  EXPECT_TRUE(EnsureAudioDevice(&initJustDone));
  EXPECT_TRUE(initJustDone);
  EXPECT_TRUE(IsAudioDeviceEnsured());
  EXPECT_NE(nullptr, g_streamingEngine);
  OpenNullDevice();
  TLogCollector log;
  // Suspended first, so that the resume is a real change and gets logged.
  EXPECT_TRUE(g_kestroEngine->Suspend(true));
  EXPECT_TRUE(EnsureAudioDevice(&initJustDone));
  EXPECT_FALSE(initJustDone);
  EXPECT_EQ(1, log.Count(QStringLiteral("device suspended: 0"))) << "ensuring the device resumes it";
}

TEST(KestroBreathingTest, TheMainThreadBreathesInTenMillisecondTurns)
{
  TLogCollector log;
  // The latency is global, so the old value is put back at the end.
  int const latency = g_kestroInitLatency;
  g_kestroInitLatency = 5;
  QElapsedTimer timer;
  timer.start();
  MainThreadBreathingAfterKestroInit();
  EXPECT_EQ(1, log.Count(QStringLiteral("Start of Main Thread Breathing After Kestro Init")));
  // The wait lasts at least as long as the latency, here 30 ms. No upper limit is checked, since a
  // busy machine may take longer.
  g_kestroInitLatency = 30;
  timer.restart();
  MainThreadBreathingAfterKestroInit();
  EXPECT_GE(timer.elapsed(), 30);
  g_kestroInitLatency = latency;
}

TEST(KestroEngineWithoutThreadTest, OperationsAnswerTheirDefaults)
{
  // Needs the engine thread to be gone, which the fixture's TearDown sees to when other tests ran
  // before.
  ASSERT_EQ(nullptr, g_kestroEngine);
  // Starts as true to show that a failed attempt writes false.
  bool initJustDone = true;
  EXPECT_FALSE(EnsureAudioDevice(&initJustDone));
  EXPECT_FALSE(initJustDone);
  EXPECT_FALSE(HasReadyAudioDevice());
  TAbstractKestroEngine withoutTarget;
  EXPECT_EQ(512, withoutTarget.GetProcessBlockSize());
  EXPECT_EQ(44100, withoutTarget.GetSampleRate2());
  // With no engine behind it there is nothing to stop, so stopping succeeds while loading fails.
  EXPECT_TRUE(withoutTarget.StopEngine());
  EXPECT_FALSE(withoutTarget.Load());
}
