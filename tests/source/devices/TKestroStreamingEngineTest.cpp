/*
 * Drives the streaming engine block by block on the test thread, without a sound device. The
 * fixture installs a fake device engine that answers at once; a test then starts streaming, hands
 * over playback or record buffers, and for a device block calls Next on the block record followed
 * by StreamIoBuffers. Results show in the output samples, in the status words that the engine
 * clears when it gives a buffer back, and in its counters. Recorded buffers arrive as events, so
 * those tests run the event loop before they look. StartStreaming and StopStreaming take recording
 * first and playback second.
 */
#include "StreamingTestSupport.h"
#include "support/ProcessUntil.h"
#include "support/TsanQtSync.h"

#include "source/devices/KestroStreaming.h"
#include "source/devices/StreamingServices.h"
#include "source/devices/TKestroStreamingEngine.h"
#include "source/transport/Playback.h"

#include <QEvent>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace
{
// The target of a TAbstractKestroEngine: its slots run directly on the test thread.
class TFakeDeviceEngine : public QObject
{
  Q_OBJECT

public:
  // The switches a test sets before starting: whether the device already runs, whether it can
  // start, and how many frames it reports per block.
  bool started = false;
  bool canStart = true;
  int blockFrames = 512;
  int starts = 0;
  std::function<void()> onStart;

public slots:
  // The slots are reached by name through Qt's meta-object, so their names and pointer parameters
  // have to match what the device engine invokes, and the moc include at the end of the file is
  // needed.
  void _IsStarted(bool* result) { *result = started; }
  void _StartEngine(bool* ok)
  {
    // Runs before the started flag changes, so a test can look at the engine while its start is
    // still under way.
    if (onStart)
      onStart();
    ++starts;
    started = canStart;
    *ok = canStart;
  }
  void _GetProcessBlockSize(int* frames) { *frames = blockFrames; }
  void _StopEngine(bool* ok)
  {
    started = false;
    *ok = true;
  }
};

// Keeps a copy of every record buffer event it receives.
class TRecordReceiver : public QObject
{
public:
  bool event(QEvent* event) override
  {
    // Comes before the first look at the event's content, to tell the thread sanitizer that the
    // posting thread's writes happened earlier.
    TsanAcquireEvent(event);
    if (event->type() != QEventWAVEHDR::EventType())
      return QObject::event(event);
    // Qt deletes a posted event after delivery, so the header is copied. The sample memory it
    // points to is not, and stays the test's own.
    headers.push_back(*static_cast<QEventWAVEHDR*>(event));
    return true;
  }
  std::vector<wavehdr_tag> headers;
};

// Playback buffers of the test: constant per channel, a status word each.
struct TBuffers
{
  // Channels lie one after the other, channel c starting at c * frames. The value tells buffer and
  // channel apart: buffer 2 holds 3.0 on channel 0 and 3.25 on channel 1, both exact in a float,
  // so that played samples can be compared with EXPECT_EQ.
  TBuffers(int count, int channels, int frames)
      : samples(static_cast<size_t>(count)), status(static_cast<size_t>(count), 0)
  {
    for (int b = 0; b < count; ++b)
    {
      samples[static_cast<size_t>(b)].resize(static_cast<size_t>(channels * frames));
      for (int c = 0; c < channels; ++c)
        for (int k = 0; k < frames; ++k)
          samples[static_cast<size_t>(b)][static_cast<size_t>(c * frames + k)] =
              static_cast<float>(b + 1) + 0.25f * c;
    }
    m_channels = channels;
    m_frames = frames;
  }
  void Queue(TKestroStreamingEngine& engine, int b)
  {
    // The test marks the buffer as taken, and the engine sets the word back to 0 once it is done
    // with it. A buffer the engine refuses therefore keeps its 1. The engine receives addresses
    // inside the two vectors, which is why they get their full size in the constructor.
    status[static_cast<size_t>(b)] = 1;
    engine.QueuePlaybackBuffer(samples[static_cast<size_t>(b)].data(), &status[static_cast<size_t>(b)],
                               m_channels, m_frames);
  }
  std::vector<std::vector<float>> samples;
  std::vector<int32_t> status;

private:
  int m_channels;
  int m_frames;
};

// Gives each test a new engine with two inputs and two outputs on ports 0 and 1, one speaker set
// and room for 16 playback buffers.
class StreamingEngineTest : public testing::Test
{
protected:
  void SetUp() override
  {
    engine = std::make_unique<TKestroStreamingEngine>();
    engine->SetSampleRate(44100);
    engine->SetPortMaps({0, 1}, {{0, 1}}, {{0, 1}});
    engine->UpdateRecordChannels();
    engine->SetPlaybackBufferCount(16);
    engine->SetStreamingSpeakerGain(-1, -1.0f);
    // These flags are process-wide and the engine raises them when a block goes wrong, so they are
    // cleared before and after a test.
    g_restartPlayback = false;
    g_stopAllStreaming = false;
  }
  void TearDown() override
  {
    g_restartPlayback = false;
    g_stopAllStreaming = false;
  }

  // Members are destroyed from the last to the first, so the streaming engine goes while the fake
  // device engine is still installed.
  TScopedFakeEngine<TFakeDeviceEngine> device;
  std::unique_ptr<TKestroStreamingEngine> engine;
  TTestBlock io{2, 2, 512};
};
} // namespace

TEST_F(StreamingEngineTest, NoBufferYetGivesSilenceWithoutAdvancing)
{
  ASSERT_EQ(0, engine->StartStreaming(false, true));
  // The next device block clears a reported playback problem.
  g_playbackProblemTime = 12345;
  EXPECT_EQ(1, device.fake.starts);
  for (int b = 0; b < 3; ++b)
  {
    // The outputs hold 0.5 and are marked as not yet filled, so zeros afterwards prove that the
    // engine wrote the silence itself.
    io.Next(b * 512, 0.5f, false);
    engine->StreamIoBuffers(io.block);
    EXPECT_EQ(0.0f, io.out[0][0]);
    EXPECT_EQ(0.0f, io.out[1][511]);
  }
  // Blocks count as missed only once a buffer has played; waiting for the first one is not a gap.
  EXPECT_EQ(0, engine->GetMissedBlocks());
  EXPECT_EQ(0, engine->GetStreamingPosition(false));
  EXPECT_EQ(0u, g_playbackProblemTime.load());
}

TEST_F(StreamingEngineTest, PlayedBuffersReachTheirPortsAndAreGivenBack)
{
  TBuffers buffers(3, 2, 512);
  ASSERT_EQ(0, engine->StartStreaming(false, true));
  // With queued buffers at hand, each block takes one. The state is the number still queued, so it
  // is 2 here.
  buffers.Queue(*engine, 0);
  buffers.Queue(*engine, 1);
  EXPECT_EQ(2, engine->GetStreamingState());
  io.Next(0);
  engine->StreamIoBuffers(io.block);
  EXPECT_EQ(1.0f, io.out[0][0]);
  EXPECT_EQ(1.25f, io.out[1][511]);
  EXPECT_EQ(0, buffers.status[0]) << "given back";
  EXPECT_EQ(1, buffers.status[1]);
  // Right after the first played block the position is 0 (never below).
  EXPECT_EQ(0, engine->GetStreamingPosition(false));
  // The position runs behind what was handed to the device: it reads 0 after the first and second
  // played block and 512 after the third.
  io.Next(512);
  engine->StreamIoBuffers(io.block);
  EXPECT_EQ(2.0f, io.out[0][3]);
  EXPECT_EQ(0, engine->GetStreamingPosition(false));
  // A speaker gain scales what is played.
  engine->SetStreamingSpeakerGain(-1, 0.5f);
  float gain = 0.0f;
  // The call with -1 changed the gain and left speaker set 0 in use. Buffer 2 holds 3.0 on the
  // left, so the next block must give 3.0 * 0.5 = 1.5.
  EXPECT_EQ(0, engine->GetStreamingSpeakerSet(&gain));
  EXPECT_EQ(0.5f, gain);
  buffers.Queue(*engine, 2);
  io.Next(1024);
  engine->StreamIoBuffers(io.block);
  EXPECT_EQ(1.5f, io.out[0][0]);
  EXPECT_EQ(512, engine->GetStreamingPosition(false));
}

TEST_F(StreamingEngineTest, MissedBlocksAreMadeUpByDroppingTheOldestBuffers)
{
  TBuffers buffers(6, 2, 512);
  ASSERT_EQ(0, engine->StartStreaming(false, true));
  buffers.Queue(*engine, 0);
  io.Next(0);
  engine->StreamIoBuffers(io.block);
  // Three blocks find the queue empty, and each adds one to the missed count.
  for (int b = 1; b <= 3; ++b)
  {
    io.Next(b * 512);
    engine->StreamIoBuffers(io.block);
  }
  EXPECT_EQ(3, engine->GetMissedBlocks());
  for (int b = 1; b <= 4; ++b)
    buffers.Queue(*engine, b);
  // Three missed blocks cost the three oldest buffers, 1 to 3, and buffer 4 with the value 5.0
  // plays in this same block. That brings playback back to the device's time, and the count
  // returns to 0.
  io.Next(4 * 512);
  engine->StreamIoBuffers(io.block);
  EXPECT_EQ(0, buffers.status[1]);
  EXPECT_EQ(0, buffers.status[2]);
  EXPECT_EQ(0, buffers.status[3]);
  EXPECT_EQ(0, buffers.status[4]);
  EXPECT_EQ(5.0f, io.out[0][0]) << "the fourth one plays";
  EXPECT_EQ(0, engine->GetMissedBlocks());

  // Two more missed, then one buffer: it is dropped and the block counts as missed again.
  for (int b = 5; b <= 6; ++b)
  {
    io.Next(b * 512);
    engine->StreamIoBuffers(io.block);
  }
  buffers.Queue(*engine, 5);
  // The count goes from 2 to 1 by dropping buffer 5, but then nothing is left to play, so this
  // block is missed too and the count is 2 again.
  io.Next(7 * 512);
  engine->StreamIoBuffers(io.block);
  EXPECT_EQ(0, buffers.status[5]);
  EXPECT_EQ(0.0f, io.out[0][0]);
  EXPECT_EQ(2, engine->GetMissedBlocks());
}

TEST_F(StreamingEngineTest, AFadeEndsTheBlockInTenMillisecondsAndLaterBlocksAreSilent)
{
  TBuffers buffers(2, 2, 512);
  ASSERT_EQ(0, engine->StartStreaming(false, true));
  // No block runs: the wait gives up after about 200 ms and leaves the request standing.
  engine->WaitStreamingCallbackIdle();
  buffers.Queue(*engine, 0);
  io.Next(0);
  engine->StreamIoBuffers(io.block);
  // At 44100 Hz ten milliseconds are 441 frames, so index 70 is the last at full level and the
  // ramp covers 71 to 511. Its first value is 1 - 1/441 = 0.99773. Stepping down in floats ends a
  // hair below zero, hence the tiny negative number, and the right channel shows the same ramp
  // times 1.25.
  EXPECT_EQ(1.0f, io.out[0][512 - 442]);
  EXPECT_NEAR(0.99773240f, io.out[0][512 - 441], 1e-7);
  EXPECT_NEAR(-4.9383e-06f, io.out[0][511], 1e-9);
  EXPECT_NEAR(1.25f * -4.9383e-06f, io.out[1][511], 1e-9);
  // While the word stays 2 the played ports are silent.
  buffers.Queue(*engine, 1);
  io.Next(512);
  engine->StreamIoBuffers(io.block);
  EXPECT_EQ(0.0f, io.out[0][0]);
  // Silent or not, the block still uses up its buffer, so a producer waiting for free buffers is
  // not held up by the fade.
  EXPECT_EQ(0, buffers.status[1]);
  // A new playback start plays again.
  engine->StopStreaming(false, true);
  ASSERT_EQ(0, engine->StartStreaming(false, true));
  buffers.Queue(*engine, 0);
  io.Next(1024);
  engine->StreamIoBuffers(io.block);
  EXPECT_EQ(1.0f, io.out[0][0]);
}

TEST_F(StreamingEngineTest, ABufferOfAnotherBlockSizeIsConsumedSilentlyAndReported)
{
  TLogCollector log;
  TBuffers buffers(1, 2, 256);
  ASSERT_EQ(0, engine->StartStreaming(false, true));
  buffers.Queue(*engine, 0);
  // The buffer carries 256 frames for a block of 512. Nothing of it is played, and the whole block
  // must be zero, also at index 300, which the short buffer does not reach.
  io.Next(0, 0.5f, false);
  engine->StreamIoBuffers(io.block);
  EXPECT_EQ(0.0f, io.out[0][0]);
  EXPECT_EQ(0.0f, io.out[1][300]);
  EXPECT_EQ(0, buffers.status[0]);
  EXPECT_TRUE(g_restartPlayback);
  // The messages pass through the relay, so it has to be idle before the lines are counted. This
  // one block reports the mismatch twice.
  engine->WaitRelayIdle();
  EXPECT_EQ(2, log.Count(QStringLiteral(">>>> BLOCK SIZE PROBLEM PLAY !!! need 512 but 256")));
}

TEST_F(StreamingEngineTest, ABusyPreparationOrAStoppedDeviceGivesASilentBlock)
{
  TBuffers buffers(2, 2, 512);
  ASSERT_EQ(0, engine->StartStreaming(false, true));
  buffers.Queue(*engine, 0);
  {
    std::thread preparation([this] { engine->GetStreamingMutex().lock(); });
    preparation.join();
    io.Next(0, 0.5f);
    engine->StreamIoBuffers(io.block);
    EXPECT_EQ(0.0f, io.out[0][0]);
    EXPECT_EQ(1, buffers.status[0]) << "the buffer waits for the next block";
    std::thread end([this] { engine->GetStreamingMutex().unlock(); });
    end.join();
  }
  // A thread holding the engine mutex longer than the callback tries it gives a silent block too.
  {
    std::atomic<bool> locked{false}, release{false};
    // The holder keeps the mutex until it is told to let go, and the test waits for the locked
    // flag first. The block therefore surely meets a held mutex, and since the holder is released
    // only after StreamIoBuffers returns, the callback has to give up by itself.
    std::thread holder(
        [&]
        {
          engine->GetEngineMutex().lock();
          locked = true;
          while (!release)
            std::this_thread::yield();
          engine->GetEngineMutex().unlock();
        });
    while (!locked)
      std::this_thread::yield();
    io.Next(0, 0.5f);
    engine->StreamIoBuffers(io.block);
    release = true;
    holder.join();
    EXPECT_EQ(0.0f, io.out[0][0]);
    EXPECT_EQ(1, buffers.status[0]);
  }
  // With the started word at 0 the engine treats the device as stopped. Buffer 0 has outlasted all
  // the silent blocks and finally plays as 1.0 once the word is back.
  device.engine.startedWord.store(0);
  io.Next(0, 0.5f);
  engine->StreamIoBuffers(io.block);
  EXPECT_EQ(0.0f, io.out[1][0]);
  device.engine.startedWord.store(1);
  io.Next(0, 0.5f);
  engine->StreamIoBuffers(io.block);
  // The first blocks after playback started the device are cleared before they are played.
  EXPECT_EQ(1.0f, io.out[0][0]);
}

TEST_F(StreamingEngineTest, QueueingWithoutAFreeBufferTakesNothing)
{
  engine->SetPlaybackBufferCount(1);
  TBuffers buffers(2, 2, 512);
  // Playback off: nothing is taken.
  buffers.Queue(*engine, 0);
  EXPECT_EQ(0, engine->GetStreamingState());
  ASSERT_EQ(0, engine->StartStreaming(false, true));
  // The one place is taken by buffer 0, so buffer 1 is refused and the state stays at 1. Waiting
  // fails while no block runs, and succeeds as soon as one has played the queued buffer.
  buffers.Queue(*engine, 0);
  buffers.Queue(*engine, 1);
  EXPECT_EQ(1, engine->GetStreamingState());
  EXPECT_EQ(1, buffers.status[1]) << "the producer still holds it";
  EXPECT_FALSE(engine->WaitForFreeAudioPlaybackBuffer());
  io.Next(0);
  engine->StreamIoBuffers(io.block);
  EXPECT_TRUE(engine->WaitForFreeAudioPlaybackBuffer());
}

// A producer that filled the ring is let go once half of it has played, not at every block, and at
// once by a flush; what it queued plays in order, block for block.
TEST_F(StreamingEngineTest, TheProducerIsLetGoOnceHalfTheBuffersAreFree)
{
  TBuffers buffers(16, 2, 512);
  ASSERT_EQ(0, engine->StartStreaming(false, true));
  for (int b = 0; b < 16; ++b)
    buffers.Queue(*engine, b);
  EXPECT_FALSE(engine->IsFreeBufferSignalled());
  // The signal is still off ahead of the eighth block, with seven buffers free, and on after it,
  // with eight of sixteen free. Waking the producer in halves spares it a wakeup at every block.
  for (int b = 0; b < 8; ++b)
  {
    EXPECT_FALSE(engine->IsFreeBufferSignalled()) << b;
    io.Next(b * 512);
    engine->StreamIoBuffers(io.block);
    EXPECT_EQ(float(b + 1), io.out[0][0]);
    EXPECT_EQ(float(b + 1) + 0.25f, io.out[1][511]);
  }
  EXPECT_TRUE(engine->IsFreeBufferSignalled());
  EXPECT_TRUE(engine->WaitForFreeAudioPlaybackBuffer());
  // Refilled: free buffers remain after each queue but the last.
  for (int b = 0; b < 8; ++b)
  {
    EXPECT_TRUE(engine->WaitForFreeAudioPlaybackBuffer());
    buffers.Queue(*engine, b);
  }
  EXPECT_FALSE(engine->IsFreeBufferSignalled());
  for (int b = 8; b < 16; ++b)
  {
    io.Next(b * 512);
    engine->StreamIoBuffers(io.block);
    EXPECT_EQ(float(b + 1), io.out[0][7]);
  }
  // The first eight buffers were queued a second time behind 8 to 15, so the ring has wrapped
  // around and buffer 0 with the value 1.0 is next.
  io.Next(16 * 512);
  engine->StreamIoBuffers(io.block);
  EXPECT_EQ(1.0f, io.out[0][0]) << "the refilled buffers follow in order";
  EXPECT_TRUE(engine->IsFreeBufferSignalled());
  // Nine are free now: filled again, none is.
  for (int b = 8; b < 17; ++b)
    buffers.Queue(*engine, b % 16);
  // Seven were still queued and nine were added, which fills all sixteen places and turns the
  // signal off again. Index 16 wraps to buffer 0, which has just been given back.
  EXPECT_FALSE(engine->IsFreeBufferSignalled());
  // One block played: not yet; a flush: at once.
  io.Next(17 * 512);
  engine->StreamIoBuffers(io.block);
  EXPECT_FALSE(engine->IsFreeBufferSignalled());
  engine->FlushStreaming(false);
  EXPECT_TRUE(engine->IsFreeBufferSignalled());
  EXPECT_EQ(0, engine->GetStreamingState());
  EXPECT_EQ(0, engine->GetMissedBlocks());
}

TEST_F(StreamingEngineTest, StartingWaitsForTheDeviceEngineWithoutHoldingTheEngineMutex)
{
  // A device block arriving while the device engine starts must find the engine mutex free.
  bool freeDuringStart = false;
  device.fake.onStart = [&]
  {
    // The attempt is made from another thread, as a device block would come from one. Joining it
    // inside the callback means the result is there before the start goes on, and the lock is
    // released again at once.
    std::thread block(
        [&]
        {
          freeDuringStart = engine->GetEngineMutex().tryLock();
          if (freeDuringStart)
            engine->GetEngineMutex().unlock();
        });
    block.join();
  };
  ASSERT_EQ(0, engine->StartStreaming(true, true));
  EXPECT_EQ(1, device.fake.starts);
  EXPECT_TRUE(freeDuringStart);
}

TEST_F(StreamingEngineTest, TheDeviceThatCannotStartFailsTheStart)
{
  TLogCollector log;
  device.fake.canStart = false;
  // Both kinds of start report -1 when the device refuses, and the number in the log line tells
  // them apart: #1 for playback, #2 for recording.
  EXPECT_EQ(-1, engine->StartStreaming(false, true));
  EXPECT_EQ(1, log.Count(QStringLiteral("ASIOStart #1 error")));
  EXPECT_EQ(-1, engine->StartStreaming(true, false));
  EXPECT_EQ(1, log.Count(QStringLiteral("ASIOStart #2 error")));
}

TEST_F(StreamingEngineTest, LatencyIsBlockTimesBuffers)
{
  ASSERT_EQ(0, engine->StartStreaming(false, true));
  // With -1 the engine uses its own buffer count, 512 * 16 = 8192 frames; a given count replaces
  // it, 512 * 2 = 1024.
  EXPECT_EQ(8192, engine->GetStreamingLatencyFrames(-1));
  EXPECT_EQ(1024, engine->GetStreamingLatencyFrames(2));
  // The free functions do not know the fixture's engine and fall back to fixed answers: 44100 Hz
  // and a tenth of a second of latency.
  EXPECT_EQ(4410, GetStreamingLatencyFrames(-1)) << "without engine";
  EXPECT_EQ(44100, GetStreamingSampleRate());
  EXPECT_EQ(0, StartStreaming(true, true));
}

// The device preparation starts the device before playback or recording streams: the latency and the
// played position still count the device's blocks.
TEST_F(StreamingEngineTest, ADeviceStartedBeforeTheStreamingStillGivesItsLatency)
{
  for (bool record : {false, true})
  {
    SCOPED_TRACE(record);
    // A new engine for each pass has no block size left over from an earlier start. It must ask
    // the running device for its 256 frames, which gives 256 * 16 = 4096 and 256 * 2 = 512.
    auto streaming = std::make_unique<TKestroStreamingEngine>();
    streaming->SetPlaybackBufferCount(16);
    device.fake.started = true;
    device.fake.blockFrames = 256;
    int const startsBefore = device.fake.starts;
    ASSERT_EQ(0, streaming->StartStreaming(record, !record));
    EXPECT_EQ(startsBefore, device.fake.starts) << "already started";
    EXPECT_EQ(4096, streaming->GetStreamingLatencyFrames(-1));
    EXPECT_EQ(512, streaming->GetStreamingLatencyFrames(2));
  }
}

TEST_F(StreamingEngineTest, RecordedBlocksReachTheRecorderInterleaved)
{
  TRecordReceiver recorder;
  std::vector<float> memory(512 * 2, -1.0f);
  wavehdr_tag header;
  header.data = memory.data();
  // Room for exactly one block: 512 frames of two channels with 4 bytes each, 4096 bytes.
  header.bufferLength = 512 * 2 * 4;
  // Record buffers may be handed over before recording starts; the start must not drop them.
  engine->PushRecordBuffer(&header);
  ASSERT_EQ(0, engine->StartStreaming(true, false));
  engine->SetRecordTarget(&recorder, false, true);
  for (int k = 0; k < 512; ++k)
  {
    // Rising values on the left and their negatives on the right show both a swapped channel and a
    // shifted frame: frame k has to land at 2k and 2k + 1.
    io.in[0][static_cast<size_t>(k)] = static_cast<float>(k);
    io.in[1][static_cast<size_t>(k)] = -static_cast<float>(k);
  }
  io.Next(0);
  engine->StreamIoBuffers(io.block);
  // The header comes back as a posted event, so nothing arrives until the test thread processes
  // its events.
  ASSERT_TRUE(ProcessUntil([&] { return recorder.headers.size() == 1; }));
  EXPECT_EQ(memory.data(), recorder.headers[0].data);
  EXPECT_EQ(512u * 4 * 2, recorder.headers[0].bytesRecorded);
  for (int k = 0; k < 512; ++k)
  {
    ASSERT_EQ(static_cast<float>(k), memory[static_cast<size_t>(2 * k)]);
    ASSERT_EQ(-static_cast<float>(k), memory[static_cast<size_t>(2 * k + 1)]);
  }
  // No buffer pushed back: the next block records nothing.
  io.Next(512);
  // The engine got its single buffer back to the recorder with the first block. The relay and then
  // the event loop are run dry, so that a wrongly sent second header would be seen.
  engine->StreamIoBuffers(io.block);
  engine->WaitRelayIdle();
  QCoreApplication::processEvents();
  EXPECT_EQ(1u, recorder.headers.size());
  // Stopping forgets the target: a buffer recorded before reaches nobody afterwards.
  engine->StopStreaming(true, false);
}

TEST_F(StreamingEngineTest, AReturnedRecordBufferNeverWaitsForTheEngineMutex)
{
  // The recorder gives a buffer back while another thread holds the engine mutex, as a device block
  // or a status query may: waiting there would let the recorder's thread hold up the next block.
  TRecordReceiver recorder;
  std::vector<float> memory(512 * 2, -1.0f);
  wavehdr_tag header;
  header.data = memory.data();
  header.bufferLength = 512 * 2 * 4;
  ASSERT_EQ(0, engine->StartStreaming(true, false));
  engine->SetRecordTarget(&recorder, false, true);
  engine->GetEngineMutex().lock();
  auto returned = std::async(std::launch::async, [&] { engine->PushRecordBuffer(&header); });
  // The time limit turns a blocked call into a failed check. The mutex is released before the
  // final wait, so even then the call can finish and the test cannot hang.
  bool const withoutWaiting = returned.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  engine->GetEngineMutex().unlock();
  returned.wait();
  EXPECT_TRUE(withoutWaiting);
  std::fill(io.in[0].begin(), io.in[0].end(), 0.25f);
  io.Next(0);
  // The returned buffer must not only get in without waiting but also be found by the next block,
  // which records the 0.25 into it.
  engine->StreamIoBuffers(io.block);
  ASSERT_TRUE(ProcessUntil([&] { return recorder.headers.size() == 1; }));
  EXPECT_EQ(memory.data(), recorder.headers[0].data);
  EXPECT_EQ(0.25f, memory[0]);
}

TEST_F(StreamingEngineTest, AShortRecordBufferRecordsItsWholeFramesAsZeros)
{
  TRecordReceiver recorder;
  std::vector<float> memory(512 * 2, -1.0f);
  wavehdr_tag header;
  header.data = memory.data();
  // 803 bytes hold 100 frames of 8 bytes, and the 3 bytes left over belong to no whole frame. The
  // header therefore reports 800 bytes, or 200 samples.
  header.bufferLength = 100 * 2 * 4 + 3;
  engine->PushRecordBuffer(&header);
  ASSERT_EQ(0, engine->StartStreaming(true, false));
  engine->SetRecordTarget(&recorder, false, true);
  std::fill(io.in[0].begin(), io.in[0].end(), 0.5f);
  io.Next(0);
  engine->StreamIoBuffers(io.block);
  ASSERT_TRUE(ProcessUntil([&] { return recorder.headers.size() == 1; }));
  EXPECT_EQ(100u * 2 * 4, recorder.headers[0].bytesRecorded);
  // The input carries 0.5, so zeros prove that a buffer too short for the block is blanked rather
  // than filled with part of it.
  for (int k = 0; k < 200; ++k)
    ASSERT_EQ(0.0f, memory[static_cast<size_t>(k)]);
  EXPECT_EQ(-1.0f, memory[200]) << "nothing written beyond the buffer's length";
  // A record buffer that does not fit the block also asks for all streaming to stop.
  EXPECT_TRUE(g_stopAllStreaming);
}

TEST_F(StreamingEngineTest, MonitoredInputsReplaceOrJoinThePlayback)
{
  TRecordReceiver recorder;
  std::vector<float> memory(512 * 2);
  TBuffers buffers(2, 2, 512);
  std::fill(io.in[0].begin(), io.in[0].end(), 0.125f);
  std::fill(io.in[1].begin(), io.in[1].end(), 0.0625f);
  for (bool mix : {false, true})
  {
    SCOPED_TRACE(mix);
    wavehdr_tag header;
    header.data = memory.data();
    header.bufferLength = 512 * 2 * 4;
    engine->PushRecordBuffer(&header);
    ASSERT_EQ(0, engine->StartStreaming(true, true));
    engine->SetRecordTarget(&recorder, true, mix);
    // The second pass plays buffer 1, with 2.0 on the left and 2.25 on the right. Mixed with the
    // inputs this gives 2.125 and 2.3125; without mixing the inputs alone are heard.
    buffers.Queue(*engine, mix ? 1 : 0);
    io.Next(0);
    engine->StreamIoBuffers(io.block);
    float const played = mix ? 2.0f : 1.0f;
    // Input 0 is monitored on port 0, input 1 on port 1.
    EXPECT_EQ(mix ? 0.125f + played : 0.125f, io.out[0][7]);
    EXPECT_EQ(mix ? 0.0625f + played + 0.25f : 0.0625f, io.out[1][7]);
    // The header ends with this pass while the engine was given its address, so streaming stops
    // and the relay runs empty first.
    engine->StopStreaming(true, true);
    engine->WaitRelayIdle();
  }
}

#include "TKestroStreamingEngineTest.moc"
