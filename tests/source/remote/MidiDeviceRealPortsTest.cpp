// A MIDI control device on real ports: the controller stand-in tests/remote/midi-peer on a JACK
// server of the test's own (and on the ALSA sequencer where /dev/snd/seq opens). What the peer's
// fader and NRPN sequence send becomes the control events of the device's controls, each before
// the next tick, and the device's feedback reaches the peer in order, byte for byte.
#include "source/remote/TMidiControlDevice.h"

#include "platform/ambrel/TControllableParameter.h"
#include "source/remote/MidiHandlers.h"
#include "source/remote/MidiPorts.h"
#include "source/remote/MidiPresets.h"
#include "source/remote/TRemoteControlManager.h"
#include "tests/support/JackMidiPeer.h"
#include "tests/support/RealMidiPorts.h"
#include "tests/support/TScopedConfigHome.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <vector>

namespace
{
class MidiDeviceRealPorts : public TRealMidiPortsTest
{
protected:
  void SetUp() override
  {
    TRealMidiPortsTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    g_remoteControlManager.RegisterProgramParameters();
  }

  void TearDown() override
  {
    g_remoteControlManager.ProcessPendingEvents();
    g_remoteControlManager.RemoveAllDevices();
    TRealMidiPortsTest::TearDown();
  }

  // The events the words of one send became, once the MIDI thread dispatched them (at most 10 s).
  static std::vector<TRemoteControl::TEvent> EventsAfterSend(TMidiPeer& peer, QByteArray const& bytes,
                                                             size_t count)
  {
    g_remoteControlManager.ProcessPendingEvents();
    peer.Send(bytes);
    QDeadlineTimer const deadline(10000);
    std::vector<TRemoteControl::TEvent> events;
    while ((events = g_remoteControlManager.CopyPendingEvents()).size() < count && !deadline.hasExpired())
      QThread::msleep(2);
    return events;
  }

  TScopedConfigHome home;
};

TMidiControl::TGerm* Germ(char const* name, TMidiFields const& midi, TParameterAddress const& address)
{
  auto* const germ = new TMidiControl::TGerm();
  germ->name = QString::fromLatin1(name);
  germ->sender = true;
  germ->receiver = true;
  germ->addresses = {address};
  germ->midi = midi;
  return germ;
}

TEST_P(MidiDeviceRealPorts, ThePeersMovesBecomeEventsAndFeedbackReachesIt)
{
  TMidiPortSetting setting;
  setting.key = TString<char>("midiControlDevice1");
  setting.usage = 1;
  setting.active = true;
  setting.inputPort = QString::fromLatin1(kMidiPeerSource);
  setting.outputPort = QString::fromLatin1(kMidiPeerDestination);
  TMidiControlDevice* const device = g_remoteControlManager.AddDevice(setting, true, false, false);
  ASSERT_NE(device, nullptr);
  ASSERT_NE(device->GetOutputRef().Get(), nullptr);

  // The map arrives as the devices dialog imports it.
  TMidiDeviceMap map;
  map.name = QStringLiteral("Peer");
  TParameterAddress const fader("Global", "MasterSectionFader", 0);
  TParameterAddress const gain("Global", "MasterSectionFader", 1);
  map.germs.Append(Germ("Fader", {176, 1, 0, 0, 7, 0, 0, 127, 0}, fader));
  map.germs.Append(Germ("Nrpn", {176, 0, 1, 1, (130 << 16) | (6 << 8) | 38, 0, 0, 16383, 0}, gain));
  QString const file = home.Path() + QStringLiteral("/peer.xml");
  ASSERT_TRUE(map.WriteFile(TFileName(file)));
  ASSERT_TRUE(g_remoteControlManager.ReloadDevice(device, file));
  TMidiControl* const faderControl = device->FindControl(0, 176, 7, true);
  TMidiControl* const nrpnControl = device->FindControl(1, 176, (130 << 16) | (6 << 8) | 38, true);
  ASSERT_TRUE(faderControl && nrpnControl);
  TControllableParameter* const faderParameter = g_remoteControlManager.FindParameter(fader.identifier, 0);
  ASSERT_NE(faderParameter, nullptr);

  // The sweep, one move per tick.
  struct
  {
    QByteArray bytes;
    int value;
  } const sweep[] = {{"B0 07 00", 0}, {"B0 07 40", 64}, {"B0 07 7F", 127}};
  for (auto const& move : sweep)
  {
    std::vector<TRemoteControl::TEvent> const events = EventsAfterSend(peer, move.bytes, 1);
    ASSERT_EQ(events.size(), 1u) << move.bytes.constData();
    EXPECT_EQ(events[0].controlId, faderControl->GetId());
    EXPECT_EQ(events[0].values[0], move.value);
    bool valid = false;
    EXPECT_DOUBLE_EQ(faderControl->ToParameterValue(faderParameter, events[0].values[0], valid),
                     move.value / 127.0);
    EXPECT_TRUE(valid);
  }
  // NRPN 130 (MSB 1, LSB 2) with a 14-bit data entry: selection, MSB, then the LSB reports.
  for (QByteArray const bytes : {"B1 63 01", "B1 62 02", "B1 06 10"})
    EXPECT_TRUE(EventsAfterSend(peer, bytes, 0).empty()) << bytes.constData();
  std::vector<TRemoteControl::TEvent> const nrpn = EventsAfterSend(peer, "B1 26 05", 1);
  ASSERT_EQ(nrpn.size(), 1u);
  EXPECT_EQ(nrpn[0].controlId, nrpnControl->GetId());
  EXPECT_EQ(nrpn[0].values[0], 0x10 * 128 + 5);
  g_remoteControlManager.ProcessPendingEvents();

  // Feedback: a value, a repeat (suppressed) and a 14-bit NRPN value, in order.
  faderControl->SendValue(faderParameter, 0.5);
  faderControl->SendValue(faderParameter, 0.5);
  nrpnControl->SendMidiValue(0x10 * 128 + 5);
  std::vector<QByteArray> const expected{"recv B0 07 40", "recv B1 63 01", "recv B1 62 02", "recv B1 06 10",
                                         "recv B1 26 05", "recv B1 63 7F", "recv B1 62 7F"};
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

INSTANTIATE_TEST_SUITE_P(Services, MidiDeviceRealPorts,
                         testing::Values(EMidiService::Jack, EMidiService::AlsaSequencer),
                         [](testing::TestParamInfo<EMidiService> const& info) {
                           return info.param == EMidiService::Jack ? std::string("Jack")
                                                                   : std::string("Alsa");
                         });
} // namespace
