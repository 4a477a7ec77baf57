// The MIDI port layer and handlers on real ports: a JACK server of the test's own (the dummy
// driver, no real-time) and the controller stand-in tests/remote/midi-peer; the same on the ALSA
// sequencer where /dev/snd/seq opens. The peer's ports are listed, shared and opened; what the peer
// sends reaches the input handler's target, and what the output handler queues reaches the peer in
// order, byte for byte.
#include "source/remote/MidiHandlers.h"

#include "source/documents/base/AppLogCategories.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TMidiEvent.h"
#include "source/remote/MidiPorts.h"
#include "source/remote/MidiPresets.h"
#include "source/remote/TMidiControlDevice.h"
#include "source/remote/TRemoteControlManager.h"
#include "tests/support/JackMidiPeer.h"
#include "tests/support/RealMidiPorts.h"
#include "tests/support/TScopedConfigHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ostream>
#include <vector>

// Readable failures.
static void PrintTo(QByteArray const& bytes, std::ostream* out)
{
  *out << '"' << bytes.toStdString() << '"';
}

namespace
{

class TEventSink : public QObject
{
public:
  std::vector<uint32_t> words;
  bool event(QEvent* e) override
  {
    if (e->type() != TMidiEvent::Type())
      return QObject::event(e);
    words.push_back(static_cast<TMidiEvent*>(e)->GetWord());
    return true;
  }
};

uint64_t ClockAtZero()
{
  return 0;
}

class MidiRealPorts : public TRealMidiPortsTest
{
protected:
  // A server carries a new connection from its next cycle on, so what the peer sends in the cycle
  // that made it goes nowhere; on a loaded machine one cycle can hold a test's whole batch. The peer
  // sends probes, each once the one before has had its time, until one reaches the handler: the
  // server delivers in order, so nothing sent before it is still on its way. The handler is left
  // without a target, its throttle at the start of time.
  bool ThePeerReaches(TMidiInputHandler& input)
  {
    TEventSink probe;
    input.SetTarget(&probe, 2);
    SetMidiInputClock(&ClockAtZero);
    bool reached = false;
    for (uint32_t value = 1; value < 100 && !reached; ++value)
    {
      peer.Send(QByteArrayLiteral("B0 10 ") + QByteArray::number(value, 16).rightJustified(2, '0'));
      uint32_t const word = 0x0010B0u | value << 16;
      QDeadlineTimer const wait(500);
      while (!reached && !wait.hasExpired())
      {
        QCoreApplication::sendPostedEvents(&probe, TMidiEvent::Type());
        reached = std::find(probe.words.begin(), probe.words.end(), word) != probe.words.end();
        QThread::msleep(5);
      }
    }
    SetMidiInputClock(nullptr);
    input.ReleaseTarget(&probe);
    return reached;
  }

  // The same the other way: probes queued until the peer says it got one.
  bool ReachesThePeer(TMidiOutputHandler& output)
  {
    for (uint32_t value = 1; value < 100; ++value)
    {
      uint32_t const word = 0x0010B0u | value << 16;
      output.Queue(&word, 1);
      QByteArray const wanted =
          "recv B0 10 " + QByteArray::number(value, 16).rightJustified(2, '0').toUpper();
      for (QByteArray line = peer.NextLine(500); !line.isEmpty(); line = peer.NextLine(500))
        if (line == wanted)
          return true;
    }
    return false;
  }

  // The peer's port among the listed ones; empty when it is not listed.
  static QString PeerPort(bool peerOutput)
  {
    QStringList names;
    QStringList identifiers;
    if (peerOutput)
      ListMidiInputPorts(names, identifiers);
    else
      ListMidiOutputPorts(names, identifiers);
    EXPECT_EQ(names, identifiers);
    QString const wanted = QString::fromLatin1(peerOutput ? kMidiPeerSource : kMidiPeerDestination);
    return identifiers.contains(wanted) ? wanted : QString();
  }
};

TEST_P(MidiRealPorts, PeerPortsAreListedSharedAndClosedWithTheirLastUser)
{
  QString const source = PeerPort(true);
  QString const destination = PeerPort(false);
  ASSERT_FALSE(source.isEmpty());
  ASSERT_FALSE(destination.isEmpty());

  EXPECT_FALSE(GetMidiInputHandler(QStringLiteral("no such port"), false));
  EXPECT_FALSE(GetMidiOutputHandler(QStringLiteral("no such port"), false));

  TMidiInputHandlerRef first = GetMidiInputHandler(source, false);
  ASSERT_TRUE(first);
  TMidiInputHandlerRef second = GetMidiInputHandler(source, false);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(first->GetUseCount(), 2);
  EXPECT_EQ(MidiInputHandlers().GetCount(), 1);
  TMidiInputHandlerRef copy = second;
  second.Reset();
  EXPECT_EQ(first->GetUseCount(), 2);
  copy = TMidiInputHandlerRef();
  EXPECT_EQ(first->GetUseCount(), 1);
  EXPECT_TRUE(first->IsOpen());
  first.Reset();
  EXPECT_EQ(MidiInputHandlers().GetCount(), 0);

  TMidiOutputHandlerRef output = GetMidiOutputHandler(destination, false);
  ASSERT_TRUE(output);
  EXPECT_EQ(GetMidiOutputHandler(destination, false).Get(), output.Get());
  EXPECT_EQ(output->GetUseCount(), 1);
  output.Reset();
  EXPECT_EQ(MidiOutputHandlers().GetCount(), 0);
}

TEST_P(MidiRealPorts, WordsSentByThePeerReachTheTarget)
{
  TMidiInputHandlerRef input = GetMidiInputHandler(PeerPort(true), false);
  ASSERT_TRUE(input);
  ASSERT_TRUE(ThePeerReaches(*input.Get()));
  TEventSink sink;
  input->SetTarget(&sink, 2);
  // A fader sweep, a note, a program change and an NRPN sequence; the clock byte is dropped.
  std::vector<QByteArray> const sends{"B0 07 00", "B0 07 40", "B0 07 7F", "90 24 64", "C3 05",   "F8",
                                      "B1 63 01", "B1 62 02", "B1 06 10", "B1 26 05", "E0 00 40"};
  // System exclusive never arrives.
  peer.Send("F0 7D 01 02 F7");
  for (QByteArray const& bytes : sends)
    peer.Send(bytes);
  std::vector<uint32_t> const expected{0x0007B0, 0x4007B0, 0x7F07B0, 0x642490, 0x0005C3,
                                       0x0163B1, 0x0262B1, 0x1006B1, 0x0526B1, 0x4000E0};
  QDeadlineTimer const deadline(10000);
  while (sink.words.size() < expected.size() && !deadline.hasExpired())
  {
    QCoreApplication::sendPostedEvents(&sink, TMidiEvent::Type());
    QThread::msleep(5);
  }
  EXPECT_EQ(sink.words, expected);
  input->ReleaseTarget(&sink);
}

TEST_P(MidiRealPorts, QueuedWordsReachThePeerInOrderByteForByte)
{
  TMidiOutputHandlerRef output = GetMidiOutputHandler(PeerPort(false), false);
  ASSERT_TRUE(output);
  ASSERT_TRUE(ReachesThePeer(*output.Get()));
  std::vector<uint32_t> words;
  std::vector<QByteArray> expected;
  // Every kind, then a run long enough to cross several periods of the server.
  uint32_t const kinds[] = {0x6407B5, 0x0009C5, 0x4000E0, 0x7F2490, 0x002480, 0x0011D2, 0x3321A1, 0xF8};
  for (uint32_t word : kinds)
    words.push_back(word);
  expected = {"recv B5 07 64", "recv C5 09", "recv E0 00 40", "recv 90 24 7F",
              "recv 80 24 00", "recv D2 11", "recv A1 21 33"};
  for (int i = 0; i < 200; ++i)
  {
    words.push_back(0xB0u | uint32_t(i % 16) | uint32_t(i % 128) << 8 | uint32_t((i * 7) % 128) << 16);
    expected.push_back(QStringLiteral("recv B%1 %2 %3")
                           .arg(i % 16, 1, 16)
                           .arg(i % 128, 2, 16, QLatin1Char('0'))
                           .arg((i * 7) % 128, 2, 16, QLatin1Char('0'))
                           .toUpper()
                           .replace(QLatin1String("RECV"), QLatin1String("recv"))
                           .toLatin1());
  }
  output->Queue(words.data(), int(words.size()));
  std::vector<QByteArray> received;
  while (received.size() < expected.size())
  {
    QByteArray const line = peer.NextLine(10000);
    if (line.isEmpty())
      break;
    received.push_back(line);
  }
  EXPECT_EQ(received, expected);
}

std::atomic<int> s_clockReads{0};

// 1000, 1050, 1100 ... one step per message read.
uint64_t SteppingClock()
{
  return 1000 + 50 * uint64_t(s_clockReads.fetch_add(1));
}

// The throttle reads the port layer's clock, which the test sets: four notes 50 ms apart on that
// clock give two events however fast they really come.
TEST_P(MidiRealPorts, ThrottleFollowsTheInjectedClock)
{
  TMidiInputHandlerRef input = GetMidiInputHandler(PeerPort(true), false);
  ASSERT_TRUE(input);
  ASSERT_TRUE(ThePeerReaches(*input.Get()));
  TEventSink sink;
  input->SetTarget(&sink, 1);
  s_clockReads = 0;
  SetMidiInputClock(&SteppingClock);
  for (char const* bytes : {"90 24 64", "90 25 64", "90 26 64", "90 27 64"})
    peer.Send(bytes);
  QDeadlineTimer const deadline(10000);
  while (s_clockReads.load() < 4 && !deadline.hasExpired())
    QThread::msleep(5);
  SetMidiInputClock(nullptr);
  input->ReleaseTarget(&sink);
  QCoreApplication::sendPostedEvents(&sink, TMidiEvent::Type());
  EXPECT_EQ(sink.words, (std::vector<uint32_t>{0x002490, 0x002690}));
}

QStringList s_logLines;
QtMessageHandler s_previousHandler = nullptr;

void CollectLog(QtMsgType type, QMessageLogContext const& context, QString const& message)
{
  s_logLines << message;
  if (s_previousHandler)
    s_previousHandler(type, context, message);
}

// With the MIDI diagnostics on, listing, opening and closing write their lines.
TEST_P(MidiRealPorts, DiagnosticsTraceListingOpeningAndClosing)
{
  s_logLines.clear();
  s_previousHandler = qInstallMessageHandler(&CollectLog);
  g_diagMidi = true;
  QString const source = PeerPort(true);
  {
    TMidiInputHandlerRef input = GetMidiInputHandler(source, false);
    EXPECT_TRUE(input);
  }
  g_diagMidi = false;
  qInstallMessageHandler(s_previousHandler);
  QString const log = s_logLines.join('\n');
  for (QString const& line :
       {QStringLiteral("Reading Midi in ports ("), QStringLiteral("Port name/id: ") + source,
        QStringLiteral("Opening Midi In port ") + source, QStringLiteral("Success when: MonitorMacMidi"),
        QStringLiteral("Closing MIDI IN port (") + source + ")",
        QStringLiteral("Success when: MIDIPortDispose")})
    EXPECT_TRUE(log.contains(line)) << line.toStdString() << " missing in:\n" << log.toStdString();
}

// The first scan of the slots finds the known controllers among the ports: the test controller's
// slot is switched on, the preset model's is left for the user.
TEST_P(MidiRealPorts, FirstScanAssignsKnownControllersToTheSlots)
{
  TMidiPeer controller;
  ASSERT_TRUE(controller.Start(GetParam() == EMidiService::AlsaSequencer, QStringLiteral("VarneloTestCtl")));
  TMidiPeer presetModel;
  ASSERT_TRUE(
      presetModel.Start(GetParam() == EMidiService::AlsaSequencer, QStringLiteral("VarneloTestPreset")));
  // Both peers' ports are listed before the scan looks at them (JACK may announce a port late).
  auto const listed = []
  {
    QStringList names;
    QStringList identifiers;
    ListMidiInputPorts(names, identifiers);
    return identifiers.contains(QStringLiteral("VarneloTestCtl:out")) &&
           identifiers.contains(QStringLiteral("VarneloTestPreset:out"));
  };
  for (int i = 0; i < 250 && !listed(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(listed());
  TTaggedOutputStream out(EXmlMode, "MidiDevices", EAutoDeleteItems);
  QByteArray const empty = out.GetAsByteArray();
  TTaggedInputStream in(EXmlMode, empty, EVerifyChecksum, ENoAutoDelete, ENoException);
  QList<TMidiPortSetting> const saved = g_midiPortSettings;
  ReadMidiDevicesSetting(in);
  QList<TMidiPortSetting> const scanned = g_midiPortSettings;
  g_midiPortSettings = saved;
  ASSERT_EQ(scanned.size(), 10);
  EXPECT_EQ(scanned[0].inputPort, QStringLiteral("VarneloTestCtl:out"));
  EXPECT_TRUE(scanned[0].active);
  EXPECT_EQ(scanned[1].inputPort, QStringLiteral("VarneloTestPreset:out"));
  EXPECT_FALSE(scanned[1].active);
  EXPECT_TRUE(scanned[2].inputPort.isEmpty());
  EXPECT_TRUE(g_midiPortsScanned);

  // Output ports: an equal name wins, else the last one containing it.
  EXPECT_EQ(FindMidiOutputPortFor(QStringLiteral("varnelotestctl-IN:in")),
            QStringLiteral("VarneloTestCtl-in:in"));
  EXPECT_EQ(FindMidiOutputPortFor(QStringLiteral("VarneloTestPreset-in")),
            QStringLiteral("VarneloTestPreset-in:in"));
  EXPECT_TRUE(FindMidiOutputPortFor(QStringLiteral("no such device")).isEmpty());
}

// A device of the known test controller on the peer's ports: the fader sweep and an NRPN sequence
// become pending control events that one tick applies, and feedback words reach the peer in order.
TEST_P(MidiRealPorts, DeviceOnThePeerTurnsItsMovesIntoEventsAndSendsFeedback)
{
  TScopedConfigHome const home;
  g_remoteControlManager.RegisterProgramParameters();
  TMidiPeer controller;
  ASSERT_TRUE(controller.Start(GetParam() == EMidiService::AlsaSequencer, QStringLiteral("VarneloTestCtl")));
  TMidiPortSetting setting;
  setting.key = "midiControlDevice1";
  setting.name = QStringLiteral("Desk");
  setting.usage = 1;
  setting.inputPort = QStringLiteral("VarneloTestCtl:out");
  setting.outputPort = QStringLiteral("VarneloTestCtl-in:in");
  setting.active = true;
  TMidiControlDevice* const device = g_remoteControlManager.AddDevice(setting, false, false, false);
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->GetOutputRef());
  TMidiControl* const fader = device->FindControl(0, 176, 7, true);
  TMidiControl* const lamp = device->FindControl(0, 144, 36, true);
  ASSERT_TRUE(fader && lamp);
  TMidiControl* nrpn = nullptr;
  {
    auto const lock = g_remoteControlManager.LockDeviceList();
    nrpn = device->AddLearnedControl(g_remoteControlManager.FindParameter("GlobalStartPlayback"), nullptr);
    ASSERT_NE(nrpn, nullptr);
    nrpn->Midi().status = 176;
    nrpn->Midi().addressEncoding = 1;
    nrpn->Midi().channel = 1;
    nrpn->Midi().addr = (300 << 16) | 6;
    nrpn->Midi().maxValue = 127;
    device->ReHashControl(nrpn);
    device->UpdateEncodingFlags();
  }
  g_remoteControlManager.ProcessPendingEvents();

  auto waitForEvent = [](int32_t id, int value)
  {
    QDeadlineTimer const deadline(10000);
    while (!deadline.hasExpired())
    {
      for (TRemoteControl::TEvent const& event : g_remoteControlManager.CopyPendingEvents())
        if (event.controlId == id && event.values[0] == value)
          return true;
      QThread::msleep(5);
    }
    return false;
  };
  for (char const* bytes : {"B0 07 00", "B0 07 40", "B0 07 7F"})
    controller.Send(bytes);
  EXPECT_TRUE(waitForEvent(fader->GetId(), 127));
  for (TRemoteControl::TEvent const& event : g_remoteControlManager.CopyPendingEvents())
    EXPECT_EQ(event.controlId, fader->GetId());
  g_remoteControlManager.ProcessPendingEvents();
  EXPECT_EQ(g_remoteControlManager.GetPendingEventCount(), 0);

  for (char const* bytes : {"B1 63 02", "B1 62 2C", "B1 06 4D"})
    controller.Send(bytes);
  EXPECT_TRUE(waitForEvent(nrpn->GetId(), 77));
  g_remoteControlManager.ProcessPendingEvents();
  EXPECT_EQ(g_remoteControlManager.GetPendingEventCount(), 0);

  // The faders only send; the lamp buttons take feedback.
  TMidiControl* const stopLamp = device->FindControl(0, 144, 37, true);
  ASSERT_NE(stopLamp, nullptr);
  fader->SendMidiValue(100);
  lamp->SendMidiValue(127);
  stopLamp->SendMidiValue(127);
  lamp->SendMidiValue(127);
  lamp->SendMidiValue(0);
  std::vector<QByteArray> received;
  for (int i = 0; i < 3; ++i)
    received.push_back(controller.NextLine(10000));
  EXPECT_EQ(received, (std::vector<QByteArray>{"recv 90 24 7F", "recv 90 25 7F", "recv 90 24 00"}));

  QString text;
  EXPECT_TRUE(device->GetInputRef()->FindAssignment(0, 144, 36, text));
  EXPECT_EQ(text, QStringLiteral("MIDI Control Device: ") + device->GetMapName());
  EXPECT_FALSE(device->GetInputRef()->FindAssignment(0, 144, 50, text));
  EXPECT_TRUE(text.isEmpty());

  g_remoteControlManager.RemoveAllDevices();
  EXPECT_EQ(MidiInputHandlers().GetCount(), 0);
  EXPECT_EQ(MidiOutputHandlers().GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Services, MidiRealPorts,
                         testing::Values(EMidiService::Jack, EMidiService::AlsaSequencer),
                         [](testing::TestParamInfo<EMidiService> const& info) {
                           return info.param == EMidiService::Jack ? std::string("Jack")
                                                                   : std::string("Alsa");
                         });
} // namespace
