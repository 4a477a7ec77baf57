// A recording through the real device layer: the null device's pattern input, the streaming engine's
// record side and its relay, the recorder and its writer thread, down to a file that sox reads back.
#include "../devices/DeviceEngineFixture.h"

#include "source/audiofile/AudioFileLog.h"
#include "source/render/TFileOutputTask.h"
#include "source/transport/Playback.h"
#include "source/transport/RecordingState.h"
#include "source/transport/TRecorder.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr int kBlock = 512;

// The null device's pattern input at device frame k of channel c, as a 16-bit value.
int32_t Pattern(int64_t k, int c)
{
  return int32_t((k * (c + 1)) % 65536 - 32768);
}

// The file's samples as 16-bit values, interleaved.
std::vector<int16_t> Samples(QString const& file)
{
  QProcess sox;
  sox.start(QStringLiteral("sox"), {file, QStringLiteral("-t"), QStringLiteral("s16"), QStringLiteral("-")});
  EXPECT_TRUE(sox.waitForFinished(60000));
  QByteArray const bytes = sox.readAllStandardOutput();
  std::vector<int16_t> words(size_t(bytes.size()) / 2);
  std::memcpy(words.data(), bytes.constData(), words.size() * 2);
  return words;
}

class RecordDeviceTest : public DeviceEngineFixture
{
protected:
  // The null device with three pattern inputs, its input channels fed by the ports given, as the
  // audio connections page sets them.
  void Open(TPortVector const& inputPorts)
  {
    Start("pacing = pump\nblock = 512\ninputs = 3\ninput = pattern\n");
    LoadAudioFileLog();
    g_audioStreamingConfig->outputDeviceId = "null:duplex";
    g_audioStreamingConfig->inputPorts = inputPorts;
    g_audioStreamingConfig->outputPorts = {{0, 1}};
    ApplyAudioStreamingConfig(g_audioStreamingConfig);
    ASSERT_TRUE(EnsureAudioDevice(nullptr));
  }
  void TearDown() override
  {
    g_postAudioConnectionConfigWarning = nullptr;
    EndAudioFileLog();
    DeviceEngineFixture::TearDown();
  }
  // The device's clock: a block every millisecond (ten times real time) on a thread of its own, as a
  // sound card's callback runs, also while a start waits for the device's first block.
  class TClock
  {
  public:
    TClock()
        : m_thread(
              [this]
              {
                while (!m_stop.load())
                {
                  Pump(1);
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
              })
    {
    }
    ~TClock()
    {
      m_stop.store(true);
      m_thread.join();
    }

  private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
  };
};
} // namespace

struct TRecordCase
{
  char const* name;
  TPortVector inputPorts; // device port of each input channel
  uint64_t mask;          // the input channels recorded
  std::vector<int> ports; // the device port each channel of the file holds
};

class RecordDeviceCases : public RecordDeviceTest, public testing::WithParamInterface<TRecordCase>
{
};

// Whole device blocks of the pattern, each channel from its port, in the device's order: a block the
// callback could not take (its lock was busy) may be missing, but none is torn, repeated or misplaced.
TEST_P(RecordDeviceCases, ThePatternInputLandsInTheFileBlockForBlock)
{
  TRecordCase const& c = GetParam();
  Open(c.inputPorts);
  int const channels = int(c.ports.size());
  TFileName const name(FilePath("device.wav"));
  int64_t const wanted = 40 * kBlock;
  {
    TClock const clock;
    TRecorder recorder;
    TAudioFileFormatConfig const format(
        TSamplePattern(EFormat16Bit | EFormatRightJustified | EFormatSigned | EFormatLittleEndian, channels,
                       true, 44100),
        0);
    recorder.StartRecording(false, 0, &name, format, c.mask, false, false, false);
    ASSERT_TRUE(g_recorderRunning.load());
    ASSERT_TRUE(ProcessUntil([&] { return recorder.GetFramesSinceStart() >= wanted; }));
    TFileOutputTask* task = recorder.Stop();
    ASSERT_NE(task, nullptr);
    EXPECT_FALSE(g_recorderRunning.load());
    EXPECT_TRUE(TRecorder::FinishTask(task));
  }
  std::vector<int16_t> const words = Samples(name.qString());
  int64_t const frames = int64_t(words.size()) / channels;
  ASSERT_GE(frames, wanted);
  ASSERT_EQ(frames % kBlock, 0);
  int64_t previous = -1;
  for (int64_t block = 0; block < frames / kBlock; ++block)
  {
    int16_t const* first = words.data() + block * kBlock * channels;
    // The block's device position: the first whole block after the previous one that holds it (the
    // first block may come after any number of blocks the start let pass).
    auto const holds = [&](int64_t at)
    {
      for (int i = 0; i < kBlock; ++i)
        for (int k = 0; k < channels; ++k)
          if (first[i * channels + k] != Pattern(at + i, c.ports[size_t(k)]))
            return false;
      return true;
    };
    int64_t start = previous < 0 ? 0 : previous + kBlock;
    int64_t const last = start + 100000 * kBlock;
    while (start < last && !holds(start))
      start += kBlock;
    ASSERT_LT(start, last) << "block " << block << " is no block of the input";
    previous = start;
  }
}

INSTANTIATE_TEST_SUITE_P(Connections, RecordDeviceCases,
                         testing::Values(TRecordCase{"InOrder", {0, 1}, 3, {0, 1}},
                                         TRecordCase{"LeftOnTheHigherPort", {2, 0}, 3, {2, 0}},
                                         TRecordCase{"SecondChannelOnly", {0, 1}, 2, {1}}),
                         [](testing::TestParamInfo<TRecordCase> const& info) { return info.param.name; });

// Asked channels that no port feeds: no recording, and the user is sent to the audio connections.
TEST_F(RecordDeviceTest, AChannelWithoutAPortStartsNothingAndAsksForTheConnections)
{
  Open({0, -1});
  static int s_warnings = 0;
  s_warnings = 0;
  g_postAudioConnectionConfigWarning = [] { ++s_warnings; };
  TFileName const name(FilePath("none.wav"));
  // The record window's side: no message reaches it, the connections warning is all the user sees.
  struct TMessageSpy : QObject
  {
    int messages = 0;
    void customEvent(QEvent* event) override
    {
      messages += event->type() == TRecorderMessageEvent::EventType() ? 1 : 0;
    }
  } spy;
  TClock const clock;
  TRecorder recorder;
  recorder.SetNotifyTarget(&spy);
  recorder.StartRecording(false, 0, &name,
                          TAudioFileFormatConfig(TSamplePattern(EFormatFloat32, 2, true, 44100), 0), 3, false,
                          false, false);
  EXPECT_FALSE(g_recorderRunning.load());
  QCoreApplication::sendPostedEvents(&spy);
  EXPECT_EQ(spy.messages, 0);
  EXPECT_EQ(s_warnings, 1);
  EXPECT_FALSE(QFile::exists(name.qString()));
}
