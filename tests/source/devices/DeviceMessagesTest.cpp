/*
 * Sends device messages to the engine and checks what each one causes: a log line, a request to
 * stop streaming, a cleared port map, a rebuild of the device list or a latency hint. Most tests
 * build the message by hand and deliver it through Send, while the last lets the null device
 * report by itself at set blocks. TStopTarget stands in for the receiver of stop requests and
 * hints, and its slots run on the test's thread, so events must be processed before its counters
 * are read.
 */
#include "DeviceEngineFixture.h"

#include "core/runtime/TTimer.h"
#include "source/devices/KestroHostObjects.h"
#include "source/documents/base/AppLogCategories.h"

#include <QCoreApplication>

// Counts the requests to stop all streaming and names the low-latency hints asked for.
class TStopTarget : public QObject
{
  Q_OBJECT
public slots:
  void _StopAnyIoStreaming() { ++stops; }
  void _LatencyChanged() { hints << QStringLiteral("_LatencyChanged"); }
  void _DropOutDetected() { hints << QStringLiteral("_DropOutDetected"); }

public:
  int stops = 0;
  QStringList hints;
};

namespace
{
class DeviceMessagesTest : public DeviceEngineFixture
{
protected:
  void SetUp() override
  {
    Start("pacing = pump\nblock = 128\n");
    // The fixture's TearDown stops the engine thread and clears this pointer while the target, a
    // member of the test, still exists.
    g_ioStreamingStopTarget = &m_stopTarget;
  }
  // Delivers the message on the engine thread; a stop it asks for is queued to this thread and has
  // arrived after one turn of its events.
  int Send(char const* id, int64_t deviceIndex = -1)
  {
    // A negative index leaves the attribute out, so the engine sees a message that names no
    // device. The message is reference counted, and release gives up the reference held here once
    // the blocking call has returned.
    auto* message = new TMessage2;
    message->setMessageID(id);
    if (deviceIndex >= 0)
      message->setInt("deviceIndex", deviceIndex);
    int answer = 0;
    OnEngineThread([&] { answer = Engine().onMessage(message); });
    message->release();
    QCoreApplication::processEvents();
    return answer;
  }
  static void SetPortMapReady()
  {
    // GetBlock gives read access only, hence the cast. No blocks run in the tests that use this,
    // so the flag is raised by hand to make a message that clears it visible.
    const_cast<TKestroIoBlock&>(g_proxyProcessor->GetBlock()).portMapReady.store(1);
  }
  static bool PortMapReady() { return g_proxyProcessor->GetBlock().portMapReady.load() != 0; }

  TStopTarget m_stopTarget;
};
} // namespace

TEST_F(DeviceMessagesTest, EachMessageHasItsLogAndItsAction)
{
  struct TCase
  {
    char const* id;
    char const* log;
    bool stops;
    bool clearsPortMap;
    bool rebuildsList;
    // The default empty text means that no hint may arrive; the check then expects an empty list.
    char const* hint = "";
  } const cases[] = {
      {"kestroStopped", "Message -> kMsgEmergencyStop", true, false, false},
      {"resyncRequested", "Message -> kMsgResyncRequest", false, false, false},
      {"sampleRateChanged", "Message -> kMsgSampleRateChanged", false, true, false},
      {"sampleRateChangeRejected", "Message -> kMsgSampleRateRejected", false, false, false},
      {"blockSizeChanged", "Message -> New ASIO block size 128", false, true, false},
      {"latencyChanged", "Message -> kMsgLatencyChanged", false, false, false, "_LatencyChanged"},
      {"dropoutDetected", "Message -> kMsgDropout", false, false, false, "_DropOutDetected"},
      {"overloadDetected", "Message -> kMsgOverload", false, false, false},
      {"deviceWasReset", "call_StopAnyIoStreaming afterkMsgDeviceWasReset", true, true, false},
      {"deviceRestartFailed", "Message -> kMsgDeviceRestartFailed", false, false, false},
      {"registeredDeviceArrived", "Message -> kMsgRegisteredDeviceArrived", false, false, true},
      {"registeredDeviceRemoved", "Message -> kMsgRegisteredDeviceRemoved", false, false, true},
      {"mmcssProAudioActivated", "Message -> kMsgMmcssProAudioActivated", false, false, false},
      {"somethingElse", "MESS from Kestro: somethingElse", false, false, false},
  };
  for (TCase const& c : cases)
  {
    TLogCollector log;
    // The previous case may have cleared the port map, set the rebuild flag or counted a stop, so
    // all of it is put back before each message.
    SetPortMapReady();
    g_rebuildDeviceList = false;
    m_stopTarget.stops = 0;
    m_stopTarget.hints.clear();
    EXPECT_EQ(1, Send(c.id)) << c.id;
    EXPECT_EQ(1, log.Count(QString::fromLatin1(c.log))) << c.id;
    EXPECT_EQ(c.stops ? 1 : 0, m_stopTarget.stops) << c.id;
    EXPECT_EQ(*c.hint ? QStringList{QString::fromLatin1(c.hint)} : QStringList(), m_stopTarget.hints) << c.id;
    EXPECT_EQ(!c.clearsPortMap, PortMapReady()) << c.id;
    EXPECT_EQ(c.rebuildsList, g_rebuildDeviceList.load()) << c.id;
  }
}

TEST_F(DeviceMessagesTest, AResetOrArrivalDuringOrShortlyAfterAPreparationBelongsToIt)
{
  for (bool running : {true, false})
  {
    g_streamingPreparations = running ? 1 : 0;
    // Each pass leaves one condition to do the work: first a preparation is counted as running
    // though it began 60 seconds ago, then none is running but the last began 100 ms ago.
    g_lastPreparationStart = GetMsCount32() - (running ? 60000 : 100);
    SetPortMapReady();
    g_rebuildDeviceList = false;
    m_stopTarget.stops = 0;
    Send("deviceWasReset");
    Send("registeredDeviceArrived");
    // The reset still invalidates the port map during a preparation; what is held back is the stop
    // and the rebuild of the list.
    EXPECT_FALSE(PortMapReady()) << running;
    EXPECT_EQ(0, m_stopTarget.stops) << running;
    EXPECT_FALSE(g_rebuildDeviceList) << running;
  }
  // Long enough after the last one, they act again.
  g_streamingPreparations = 0;
  // At 7001 ms both messages act again, so the time in which they count as part of a preparation
  // must not reach that far.
  g_lastPreparationStart = GetMsCount32() - 7001;
  Send("deviceWasReset");
  Send("registeredDeviceArrived");
  EXPECT_EQ(1, m_stopTarget.stops);
  EXPECT_TRUE(g_rebuildDeviceList);
}

TEST_F(DeviceMessagesTest, ARemovedDeviceIsForgottenWithoutUnloadingIt)
{
  OnEngineThread(
      [] { ASSERT_NE(nullptr, Engine().LoadDevice("null:duplex", QStringLiteral("Null Device"), nullptr)); });
  TLogCollector log;
  g_diagAudioStreaming = true;
  // The log must still give the name, so it has to be looked up before the entry is dropped. After
  // that the list is empty, and index 5 must yield an empty name rather than read past the end.
  Send("deviceWasRemoved", 0);
  Send("resyncRequested", 5);
  g_diagAudioStreaming = false;
  EXPECT_EQ(1, log.Count(QStringLiteral("for device index: 0 (Null Device)")));
  EXPECT_EQ(1, log.Count(QStringLiteral("for device index: 5 ()"))) << "beyond the loaded devices";
  EXPECT_EQ(1, log.Count(QStringLiteral("Num Loaded Devices: 0")));
  EXPECT_EQ(0, log.Count(QStringLiteral("Will unload device")));
  EXPECT_FALSE(g_kestroEngine->HasReadyDevice());
  EXPECT_TRUE(g_rebuildDeviceList);
  EXPECT_EQ(1, m_stopTarget.stops);
}

TEST_F(DeviceMessagesTest, TheDevicesOwnReportsStopStreamingAndRebuildThePortMap)
{
  // SetUp has already started an engine whose device reports nothing, so it is taken down and
  // started again with two timed events. TearDown also cleared the stop target, which is why it is
  // set once more.
  TearDown();
  Start("pacing = pump\nblock = 128\nat 3 blockSizeChanged 64\nat 6 kestroStopped\n");
  g_ioStreamingStopTarget = &m_stopTarget;
  TLogCollector log;
  ApplyAudioStreamingConfig(nullptr);
  g_audioStreamingConfig->outputDeviceId = "null:duplex";
  ApplyAudioStreamingConfig(g_audioStreamingConfig);
  ASSERT_TRUE(g_kestroEngine->StartEngine());
  // Four blocks pass the event at 3 but not the one at 6. The next single block makes five, enough
  // to rebuild the port map, and the last four make nine, which brings the stop.
  Pump(4);
  EXPECT_TRUE(ProcessUntil([&] { return !PortMapReady(); }));
  EXPECT_EQ(1, log.Count(QStringLiteral("Message -> New ASIO block size 64")));
  Pump(1);
  EXPECT_TRUE(PortMapReady()) << "rebuilt at the next block";
  Pump(4);
  EXPECT_TRUE(ProcessUntil([&] { return m_stopTarget.stops == 1; }));
}

#include "DeviceMessagesTest.moc"
