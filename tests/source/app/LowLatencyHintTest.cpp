// The low-latency hint from the device's own messages: the engine's message handler, on the engine
// thread of the null device library, queues the application's slot, which gives the hint when the
// device's blocks are 128 frames or less; "LowLatency" silences it.
#include "source/app/TVarneloApplication.h"
#include "source/devices/DeviceEngineFixture.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OptionalMessages.h"
#include "source/devices/KestroHostObjects.h"
#include "support/TestChild.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace
{
class LowLatencyHintTest : public DeviceEngineFixture
{
protected:
  // The device's settings folder and connection settings are the fixture's; the application keeps its
  // own.
  void TearDown() override
  {
    if (!m_started)
      return;
    m_started = false;
    DeviceEngineFixture::TearDown();
    qputenv("XDG_CONFIG_HOME", m_configHome);
    g_audioStreamingConfig = m_config;
    g_kestroDevices = m_devices;
  }
  void StartWithBlocks(int frames)
  {
    m_started = true;
    m_config = g_audioStreamingConfig;
    m_devices = g_kestroDevices;
    Start("pacing = pump\nblock = " + std::to_string(frames) + "\n");
  }
  // The message as the library delivers it; the queued slot has run once the events are taken.
  QStringList HintsFor(char const* id)
  {
    TMessageRecorder recorder(0);
    auto* message = new TMessage2;
    message->setMessageID(id);
    int answer = 0;
    OnEngineThread([&] { answer = Engine().onMessage(message); });
    message->release();
    EXPECT_EQ(1, answer);
    QCoreApplication::processEvents();
    return recorder.texts;
  }

  QByteArray const m_configHome = qgetenv("XDG_CONFIG_HOME");
  bool m_started = false;
  // The application's own settings, back after the fixture's.
  TAudioStreamingConfig* m_config = nullptr;
  TVector<TKestroDevice>* m_devices = nullptr;
};
} // namespace

TEST_F(LowLatencyHintTest, DISABLED_EitherMessageGivesTheHintUpToBlocksOf128Frames)
{
  QString const hint = QStringLiteral("Your audio device is set up for a very low latency.");
  for (int const block : {128, 129})
    for (char const* id : {"latencyChanged", "dropoutDetected"})
    {
      SCOPED_TRACE(testing::Message() << id << " at " << block);
      StartWithBlocks(block);
      QStringList const texts = HintsFor(id);
      if (block <= 128)
      {
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].startsWith(hint)) << texts[0].toStdString();
      }
      else
        EXPECT_TRUE(texts.isEmpty());
      // The user's "do not show again" holds for both messages.
      SetMessageSilenced(QStringLiteral("LowLatency"), true);
      EXPECT_TRUE(HintsFor(id).isEmpty());
      SetMessageSilenced(QStringLiteral("LowLatency"), false);
      TearDown();
    }
}

// The hint reaches the program's own application object: in a process of its own, because a test run
// before it in the same program can leave another object behind the application's slots.
TEST(LowLatencyHint, ReachesTheApplicationInAProcessOfItsOwn)
{
  TTestChild run;
  run.filter = QStringLiteral("LowLatencyHintTest.DISABLED_EitherMessageGivesTheHintUpToBlocksOf128Frames");
  TTestChildRun const result = RunTestChild(run);
  EXPECT_TRUE(result.passed) << result.verdict.toStdString();
}
