// The Remote Devices page: what MIDI learn reads from caught messages (a table over the message
// forms), the message kinds per control kind, the learn field, and the page on the controller
// stand-in's JACK ports: a note learned for "StartPlayback", the control and the map saved, the
// refusals of "Control Sends and Receives Messages", and the dialog-shown flag.
#include "source/remote/ui/TRemoteControlDevicesDialog.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TMidiCatcher.h"
#include "platform/ambrel/TMidiEvent.h"
#include "source/remote/MidiPorts.h"
#include "source/remote/MidiPresets.h"
#include "source/remote/TMidiControlDevice.h"
#include "source/remote/TRemoteControlManager.h"
#include "tests/support/JackMidiPeer.h"
#include "tests/support/TScopedConfigHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <vector>

namespace
{
// The page's notice that the selected control has changes not yet saved.
bool ShowsControlModified(TRemoteControlDevicesDialog const* dialog)
{
  // Both the "modified" and "not modified" checks of the page tests go through this one sentence
  // on the label, so a reworded notice would make the negative checks pass for the wrong reason.
  return dialog->m_labControlRequirements->text().contains(QStringLiteral("This control is modified"));
}

// Control-device slots from..to-1, named as the program names new ones, each used for remote control.
void AppendMidiSlots(int from, int to)
{
  // The upper bound is exclusive and the name counts from one: AppendMidiSlots(2, 9) adds the
  // indexes 2 to 8, named #3 to #9. Slots are appended, so the list has to hold exactly `from`
  // entries beforehand for index and name to agree.
  for (int i = from; i < to; ++i)
  {
    TMidiPortSetting setting;
    setting.key = MakeMidiPortSettingKey(i);
    setting.name = QStringLiteral("MIDI Control Device #%1").arg(i + 1);
    setting.usage = 1;
    g_midiPortSettings.append(setting);
  }
}

// Packs the three MIDI bytes with the status lowest: Cc(0, 7, 64) gives 0x4007B0. The channel is
// ORed into the status byte without a mask, so it has to stay within 0 to 15.
uint32_t Cc(int channel, int controller, int value)
{
  return uint32_t(0xB0 | channel) | uint32_t(controller) << 8 | uint32_t(value) << 16;
}
// Takes the complete status byte, channel included, where Cc() adds the channel itself. Word(0x91,
// 40, 90) is a note on for the second channel and gives 0x5A2891.
uint32_t Word(int status, int d1, int d2)
{
  return uint32_t(status) | uint32_t(d1) << 8 | uint32_t(d2) << 16;
}

// One row feeds `caught` to the analysis for a control of kind `type` and states what should be
// learned. In a row that expects Rejected, the numbers after `result` are fillers that are not
// compared.
struct TLearnCase
{
  char const* what;
  int type;
  // Newest first.
  std::vector<uint32_t> caught;
  ELearnResult result;
  // The status without its channel: a caught 0x91 is expected as status 0x90 with 1 in `channel`,
  // which counts from zero.
  int status;
  // Holds up to three parts: the NRPN number from bit 16 up, a first controller times 256, and a
  // second controller in the low byte. The pair 7 and 39 is 7 * 256 + 39 = 1831. In the HUI and
  // JL-Cooper rows the low byte comes from a data value instead: 0x43 gives 3, and 5 stays 5.
  int address;
  int addressEncoding;
  int channel;
  // 127 where one 7-bit data byte carries the value, 16383 (two to the power 14, less one) where
  // two do. The relative kind 3 keeps 127 even when a 14-bit pair was caught.
  int maxValue;
  // Follows the control kind in the accepted rows: -1 for kinds 1 and 2, 64 for kind 3, 0 for kind
  // 4, and 8192, half of 16384, for kind 5.
  int midValue;
};

TEST(MidiLearn, CaughtMessagesGiveTheControlsMessage)
{
  // The number 300 arrives in two 7-bit halves: controller 99 carries 2 and controller 98 carries
  // 44, and 2 * 128 + 44 = 300. As the rows are written newest first, the sending order was 99,
  // 98, 6, 38.
  int const nrpn300 = 300 << 16;
  TLearnCase const cases[] = {
      {"note on", 1, {Word(0x90, 36, 100)}, ELearnResult::Changed, 0x90, 36, 0, 0, 127, -1},
      {"velocity 0 passed over",
       2,
       {Word(0x91, 40, 0), Word(0x91, 40, 90)},
       ELearnResult::Changed,
       0x90,
       40,
       0,
       1,
       127,
       -1},
      {"note for a fader", 4, {Word(0x90, 36, 100)}, ELearnResult::Rejected, 0, 0, 0, 0, 0, 0},
      {"note off", 1, {Word(0x80, 36, 0)}, ELearnResult::Rejected, 0, 0, 0, 0, 0, 0},
      {"plain switch", 1, {Cc(2, 20, 127)}, ELearnResult::Changed, 0xB0, 20, 0, 2, 127, -1},
      {"14-bit absolute",
       5,
       {Cc(0, 39, 3), Cc(0, 7, 64)},
       ELearnResult::Changed,
       0xB0,
       7 * 256 + 39,
       0,
       0,
       16383,
       8192},
      {"14-bit absolute, kind 4",
       4,
       {Cc(0, 39, 3), Cc(0, 7, 64)},
       ELearnResult::Changed,
       0xB0,
       7 * 256 + 39,
       0,
       0,
       16383,
       0},
      {"14-bit relative", 3, {Cc(0, 39, 3), Cc(0, 7, 64)}, ELearnResult::Changed, 0xB0, 39, 0, 0, 127, 64},
      {"NRPN for a fader",
       4,
       {Cc(0, 38, 1), Cc(0, 6, 2), Cc(0, 98, 44), Cc(0, 99, 2)},
       ELearnResult::Changed,
       0xB0,
       nrpn300 | (6 * 256 + 38),
       1,
       0,
       16383,
       0},
      {"NRPN switch",
       1,
       {Cc(0, 6, 1), Cc(0, 98, 44), Cc(0, 99, 2)},
       ELearnResult::Changed,
       0xB0,
       nrpn300 | 6,
       1,
       0,
       127,
       -1},
      {"null NRPN passed over",
       4,
       {Cc(0, 98, 127), Cc(0, 99, 127), Cc(0, 7, 10)},
       ELearnResult::Changed,
       0xB0,
       7,
       0,
       0,
       127,
       0},
      {"null NRPN after a data message",
       4,
       {Cc(0, 38, 1), Cc(0, 6, 2), Cc(0, 98, 127), Cc(0, 99, 127)},
       ELearnResult::Rejected,
       0,
       0,
       0,
       0,
       0,
       0},
      {"null NRPN half caught", 4, {Cc(0, 98, 127)}, ELearnResult::Rejected, 0, 0, 0, 0, 0, 0},
      {"NRPN number half caught", 4, {Cc(0, 6, 2), Cc(0, 98, 44)}, ELearnResult::Rejected, 0, 0, 0, 0, 0, 0},
      {"HUI switch",
       1,
       {Cc(0, 47, 0x43), Cc(0, 15, 5)},
       ELearnResult::Changed,
       0xB0,
       5 * 256 + 3,
       2,
       0,
       127,
       -1},
      {"JL-Cooper switch",
       1,
       {Cc(0, 20, 5), Cc(0, 21, 1)},
       ELearnResult::Changed,
       0xB0,
       20 * 256 + 5,
       4,
       0,
       127,
       -1},
      {"program change, trigger", 1, {Word(0xC3, 9, 0)}, ELearnResult::Changed, 0xC0, 9, 0, 3, 127, -1},
      {"program change, fader", 4, {Word(0xC3, 9, 0)}, ELearnResult::Rejected, 0, 0, 0, 0, 0, 0},
      {"pitch bend, fader", 5, {Word(0xE0, 0, 64)}, ELearnResult::Changed, 0xE0, 0, 0, 0, 16383, 8192},
      {"pitch bend, trigger", 1, {Word(0xE0, 0, 64)}, ELearnResult::Rejected, 0, 0, 0, 0, 0, 0},
      {"six silent notes", 1, std::vector<uint32_t>(6, Word(0x90, 36, 0)), ELearnResult::Rejected, 0, 0, 0, 0,
       0, 0},
      {"nothing caught", 1, {}, ELearnResult::Rejected, 0, 0, 0, 0, 0, 0},
      {"the control's own message", 1, {Word(0x90, 60, 1)}, ELearnResult::Same, 0x90, 60, 0, 0, 127, -1},
  };
  for (TLearnCase const& c : cases)
  {
    TLearnedMessage learned;
    // The analysis asks for messages by age: 1 is the newest, and anything outside the caught ones
    // answers 0. The test for k >= 1 comes before the cast, because a negative k turned into
    // size_t would become a huge index.
    auto const message = [&c](int k)
    { return k >= 1 && size_t(k) <= c.caught.size() ? c.caught[size_t(k - 1)] : 0u; };
    // The control's present message is the same in each case, status 0x90 with address 60. The
    // last row catches just that note and so expects Same; the other accepted rows differ from it
    // and expect Changed.
    ELearnResult const result = AnalyseCaughtMessages(message, c.type, 0x90, 60, 0, learned);
    EXPECT_EQ(int(result), int(c.result)) << c.what;
    // A rejection on either side leaves nothing worth comparing. When just one side rejects, the
    // check above has already failed, and skipping the rest keeps it to one failure for the row.
    if (result == ELearnResult::Rejected || c.result == ELearnResult::Rejected)
      continue;
    EXPECT_EQ(learned.status, c.status) << c.what;
    EXPECT_EQ(learned.address, c.address) << c.what;
    EXPECT_EQ(learned.addressEncoding, c.addressEncoding) << c.what;
    EXPECT_EQ(learned.channel, c.channel) << c.what;
    EXPECT_EQ(learned.maxValue, c.maxValue) << c.what;
    EXPECT_EQ(learned.midValue, c.midValue) << c.what;
  }
}

TEST(MidiLearn, MessageKindsPerControlKind)
{
  struct
  {
    int type;
    int rows;
    char const* first;
    // The low byte is the MIDI status and the bits above it tell variants of that status apart:
    // 0x1B0 and 0x103B0 both reduce to 0xB0 under the mask 0xFF. The search for the pitch bend
    // entry in the fader test relies on this.
    int firstCode;
    char const* last;
    int lastCode;
  } const cases[] = {
      {1, 6, "Note On", 0x90, "Program Change", 0xC0},
      {2, 5, "Note On/Off", 0x90, "Control Change", 0xB0},
      {3, 6, "Control Change (Linear)", 0x1B0, "NRPN Change (Tolvarine 2's Complement)", 0x103B0},
      {4, 3, "Control Change", 0xB0, "Pitch Bend", 0xE0},
      {5, 7, "Control change (linear mapping)", 0x1B0, "Pitch bend (linear mapping)", 0x1E0},
  };
  int total = 0;
  for (auto const& c : cases)
  {
    QList<QPair<QString, int>> const kinds = MessageKindsOf(c.type);
    // This has to stop the test on a mismatch, since first() and last() below must not be called
    // on an empty list.
    ASSERT_EQ(kinds.size(), c.rows) << c.type;
    EXPECT_EQ(kinds.first(), qMakePair(QString::fromLatin1(c.first), c.firstCode)) << c.type;
    EXPECT_EQ(kinds.last(), qMakePair(QString::fromLatin1(c.last), c.lastCode)) << c.type;
    total += kinds.size();
  }
  EXPECT_EQ(total, 27);
  // 0 and 6 lie just outside the kinds 1 to 5 and have to give an empty list rather than a
  // neighbour's entries.
  EXPECT_TRUE(MessageKindsOf(0).isEmpty());
  EXPECT_TRUE(MessageKindsOf(6).isEmpty());
}

TEST(MidiCatcher, KeepsTheLastSixteenAndSignalsAfterThePause)
{
  TMidiCatcher catcher;
  EXPECT_TRUE(catcher.isReadOnly());
  QSignalSpy const received(&catcher, &TMidiCatcher::SignalMessagesReceived);
  EXPECT_EQ(catcher.LastMessage(-1), 0u);
  // postEvent() takes ownership of the events, so nothing here deletes them. They wait in the
  // queue until processEvents() delivers them in order, notes 1 to 20.
  for (int i = 1; i <= 20; ++i)
    QCoreApplication::postEvent(&catcher, new TMidiEvent(Word(0x90, i, 1), 0));
  QCoreApplication::processEvents();
  // Twenty messages arrive and sixteen are kept, so notes 1 to 4 have dropped out. Counting back
  // from the newest, -1 is note 20 and -16 is note 20 - 15 = 5; -17 is past the oldest and gives
  // 0, as does 0 itself.
  EXPECT_EQ(catcher.GetCaughtCount(), 16);
  EXPECT_EQ(catcher.LastMessage(-1), Word(0x90, 20, 1));
  EXPECT_EQ(catcher.LastMessage(-16), Word(0x90, 5, 1));
  EXPECT_EQ(catcher.LastMessage(-17), 0u);
  EXPECT_EQ(catcher.LastMessage(0), 0u);
  // The messages are already stored, but the signal waits for a pause in the stream: one signal
  // covers the whole burst, and it has not come yet at this point.
  EXPECT_EQ(received.count(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 2000));
  // Gives the field some text, so that the check after Clear() shows it emptying the text as well
  // as the caught messages.
  catcher.setText(QStringLiteral("Note On 20, Ch 1"));
  catcher.Clear();
  EXPECT_EQ(catcher.GetCaughtCount(), 0);
  EXPECT_TRUE(catcher.text().isEmpty());
  // A pause pending when the field is cleared calls nothing.
  catcher.Catch(Word(0x90, 1, 1));
  catcher.Clear();
  // Twice the pause gives a timer that was still running time to fire; the count staying at 1
  // shows that Clear() stopped it.
  QTest::qWait(TMidiCatcher::kPauseMs * 2);
  EXPECT_EQ(received.count(), 1);
}

// The row of the registered parameter, in the manager's model.
QModelIndex FindRow(QAbstractItemModel& model, QByteArray const& name, QModelIndex const& parent = {})
{
  // Searches depth first, testing a row before its children. Rows without a parameter are passed
  // over but still descended into, and index 0 is demanded because a name alone need not identify
  // one parameter. An invalid index means that nothing matched, which the callers have to check.
  for (int row = 0; row < model.rowCount(parent); ++row)
  {
    QModelIndex const index = model.index(row, 0, parent);
    TControllableParameterRegistry::TNode const* const node = g_remoteControlManager.GetNode(index);
    if (node && node->parameter && node->parameter->GetName() == name && node->parameter->GetIndex() == 0)
      return index;
    QModelIndex const found = FindRow(model, name, index);
    if (found.isValid())
      return found;
  }
  return {};
}

// Gives each test a JACK server, a MIDI peer on it and two control slots. Slot 1 is active and
// wired to the peer's ports, while slot 2 is inactive and has none. The slot list is a global, so
// TearDown puts the previous one back.
class RemoteDevicesPageOnPeer : public testing::Test
{
protected:
  void SetUp() override
  {
    if (kThreadSanitizerBuild)
    {
      std::puts("skipped: libjack is not built for ThreadSanitizer");
      GTEST_SKIP() << "skipped: libjack is not built for ThreadSanitizer";
    }
    if (QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("jack_lsp")).isEmpty())
    {
      std::puts("skipped: jackd2 missing");
      GTEST_SKIP() << "skipped: jackd2 missing";
    }
    // The server has to run before the peer and the program's own MIDI client are started against
    // it, and the service is chosen before the client is asked for. An assertion that fails here
    // ends SetUp, and the test body is not run.
    QString const failure = jack.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ChooseMidiService(EMidiService::Jack);
    ASSERT_TRUE(peer.Start(false));
    ASSERT_TRUE(EnsureMidiClient());
    g_remoteControlManager.RegisterProgramParameters();
    saved = g_midiPortSettings;
    g_midiPortSettings.clear();
    AppendMidiSlots(0, 2);
    g_midiPortSettings[0].active = true;
    g_midiPortSettings[0].inputPort = QString::fromLatin1(kMidiPeerSource);
    g_midiPortSettings[0].outputPort = QString::fromLatin1(kMidiPeerDestination);
  }

  void TearDown() override
  {
    // GoogleTest calls TearDown after a skipped or failed SetUp too. Two empty lists mean that
    // there is nothing to restore, whereas after a complete SetUp the two added slots make this
    // condition false.
    if (saved.isEmpty() && g_midiPortSettings.isEmpty())
      return;
    g_remoteControlManager.RemoveAllDevices();
    g_midiPortSettings = saved;
    ChooseMidiService(EMidiService::None);
  }

  // Members are destroyed in reverse order, so the peer goes before the server it is connected to,
  // and the configuration directory outlives both. Keep this order when adding members.
  TScopedConfigHome home;
  TJackServer jack;
  TMidiPeer peer;
  QList<TMidiPortSetting> saved;
};

TEST_F(RemoteDevicesPageOnPeer, ANoteLearnedForPlayIsSavedWithTheMap)
{
  auto* const dialog = new TRemoteControlDevicesDialog(nullptr, EStandaloneDialog);
  // Deletes the page on each way out of the test, including the early return of a failed ASSERT,
  // and does so before TearDown swaps the slot list the page points into.
  std::unique_ptr<TRemoteControlDevicesDialog> const owner(dialog);
  ASSERT_EQ(dialog->m_midiDeviceCombo->currentIndex(), 0);
  EXPECT_TRUE(dialog->m_active->isChecked());
  EXPECT_EQ(dialog->m_midiIn->currentData().toString(), QString::fromLatin1(kMidiPeerSource));
  EXPECT_EQ(dialog->m_midiOut->currentData().toString(), QString::fromLatin1(kMidiPeerDestination));
  TMidiControlDevice* const device = dialog->GetEditedDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(g_remoteControlManager.columnCount(QModelIndex()), 6) << "the tree shows the device's columns";
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

  // Edit mode is entered before a row is chosen, because the checks that follow expect the
  // parameter's fields to be enabled.
  dialog->m_editButton->setChecked(true);
  QModelIndex const play = FindRow(g_remoteControlManager, "StartPlayback");
  ASSERT_TRUE(play.isValid());
  dialog->m_treeView->setCurrentIndex(play);
  dialog->m_treeView->selectionModel()->select(play, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
  EXPECT_TRUE(dialog->m_paramControls->isEnabled());
  // "StartPlayback" is a control of kind 1, so the message list has the six entries that
  // MessageKindsOf(1) returns.
  EXPECT_EQ(dialog->m_controlRequirements->currentData().toInt(), 1);
  EXPECT_EQ(dialog->m_encodingEx->count(), 6);
  EXPECT_TRUE(dialog->m_midiMess->text().isEmpty());

  // The peer's note reaches the field, not the device: playback does not start while learning.
  QSignalSpy const learned(dialog->m_midiMess, &TMidiCatcher::SignalMessagesReceived);
  // The bytes are hexadecimal: 0x24 is note 36 and 0x64 is velocity 100, hence the 36 in the
  // checks below. The spy is set up before sending so that a quick answer cannot be missed.
  peer.Send("90 24 64");
  ASSERT_TRUE(QTest::qWaitFor([&] { return learned.count() == 1; }, 5000));
  EXPECT_EQ(g_remoteControlManager.GetPendingEventCount(), 0);
  EXPECT_EQ(dialog->m_midiMess->text(), FormatMidiEventText(0x90, 36, 0, 0));
  EXPECT_EQ(dialog->m_encodingEx->currentText(), QStringLiteral("Note On"));
  EXPECT_TRUE(ShowsControlModified(dialog));
  EXPECT_FALSE(dialog->m_treeView->isEnabled()) << "learning holds the tree";

  dialog->m_controlName->setText(QStringLiteral("Play"));
  // Saving has two levels. This button moves the edited control into the device in memory, which
  // clears the control's notice but marks the device as modified; the file is written by
  // m_saveDevice further down.
  dialog->m_save->click();
  EXPECT_FALSE(ShowsControlModified(dialog));
  EXPECT_TRUE(device->IsModified());
  EXPECT_TRUE(dialog->m_saveDevice->isEnabled());
  EXPECT_FALSE(dialog->m_editButton->isEnabled());
  TMidiControl* const learnedControl = device->FindControl(0, 0x90, 36, true);
  ASSERT_NE(learnedControl, nullptr);
  EXPECT_EQ(learnedControl->GetName(), QStringLiteral("Play"));
  EXPECT_EQ(learnedControl->GetFlags() & 3, 1u);
  EXPECT_EQ(g_remoteControlManager.FindDeviceControl(g_remoteControlManager.GetNode(play)->parameter, device),
            learnedControl);
  // done() keeps the page while the map is modified.
  dialog->done(QDialog::Rejected);
  EXPECT_TRUE(dialog->isVisible());

  dialog->m_saveDevice->click();
  EXPECT_FALSE(device->IsModified());
  QFile preset(
      TFileName(TAppSettings::GetUserPresetRoot(), GetMidiPresetPath("midiControlDevice1")).qString());
  ASSERT_TRUE(preset.open(QIODevice::ReadOnly)) << preset.fileName().toStdString();
  QByteArray const xml = preset.readAll();
  EXPECT_TRUE(xml.contains("xmlMidiControlDevice"));
  EXPECT_TRUE(xml.contains("Play"));
  EXPECT_TRUE(xml.contains("StartPlayback"));

  // Clear drops the control's message; Undo brings the saved map back.
  dialog->m_treeView->selectionModel()->select(play, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
  // click() does nothing on a disabled button, so without this check a button that was off would
  // show up later as a confusing failure.
  ASSERT_TRUE(dialog->m_removeControl->isEnabled());
  dialog->m_removeControl->click();
  EXPECT_TRUE(device->IsModified());
  EXPECT_EQ(device->FindControl(0, 0x90, 36, true), nullptr);
  EXPECT_TRUE(dialog->m_midiMess->text().isEmpty());
  dialog->m_undoDevice->click();
  // The device is asked for again instead of reusing the earlier pointer, since Undo reads the map
  // back; `device` is not used after this point.
  TMidiControlDevice* const reread = dialog->GetEditedDevice();
  ASSERT_NE(reread, nullptr);
  EXPECT_FALSE(reread->IsModified());
  TMidiControl* const control = reread->FindControl(0, 0x90, 36, true);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->GetName(), QStringLiteral("Play"));

  dialog->hide();
  // With the page hidden the note drives the control again.
  peer.Send("90 24 64");
  // The note arrives through JACK at a time of its own, so the loop polls while qWait() keeps the
  // event loop running. The deadline turns a lost note into a failed size check instead of a hang.
  QDeadlineTimer const deadline(5000);
  while (g_remoteControlManager.GetPendingEventCount() == 0 && !deadline.hasExpired())
    QTest::qWait(5);
  std::vector<TRemoteControl::TEvent> const events = g_remoteControlManager.CopyPendingEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].controlId, control->GetId());
}

TEST_F(RemoteDevicesPageOnPeer, SlotsShowTheirOwnPortsAndAnInactiveSlotIgnoresPortChanges)
{
  // The page opens on the slot chosen last; one that is no longer listed leaves the selector on its
  // first slot, which is then the one remembered.
  QList<TMidiPortSetting> const two = g_midiPortSettings;
  // The page lives on the lambda's stack and is gone before the name is returned, so the slot list
  // may be replaced right after a call.
  auto const openedOn = []
  {
    TRemoteControlDevicesDialog page(nullptr, EStandaloneDialog);
    return page.m_midiDeviceCombo->currentText();
  };
  // Brings the list to nine slots. "#9" is then chosen on a page that closes at the end of its
  // block, leaving the remembered choice to be seen by the next page.
  AppendMidiSlots(2, 9);
  {
    TRemoteControlDevicesDialog page(nullptr, EStandaloneDialog);
    page.m_midiDeviceCombo->setCurrentIndex(page.m_midiDeviceCombo->findText("MIDI Control Device #9"));
  }
  EXPECT_EQ(openedOn(), "MIDI Control Device #9");
  QList<TMidiPortSetting> const nine = g_midiPortSettings;
  // The page points into the slot list: no page stays open while the test swaps it.
  g_midiPortSettings = two;
  EXPECT_EQ(openedOn(), two.first().name);
  g_midiPortSettings = nine;
  // "#9" is listed again, yet the page opens on "#1": opening it with the short list replaced the
  // remembered choice and did not just hide it for a while.
  EXPECT_EQ(openedOn(), "MIDI Control Device #1");
  g_midiPortSettings = two;
  auto* const dialog = new TRemoteControlDevicesDialog(nullptr, EStandaloneDialog);
  std::unique_ptr<TRemoteControlDevicesDialog> const owner(dialog);
  EXPECT_TRUE(dialog->m_controlMap->isEnabled());

  // Slot 2 holds no port: none is shown as its port, and its fields are off while it is inactive.
  dialog->m_midiDeviceCombo->setCurrentIndex(1);
  // Opens a second page while the first is still open, which shows that the choice is remembered
  // as soon as the selector changes. The slot list is not swapped here, so both pages keep valid
  // slots.
  EXPECT_EQ(openedOn(), "MIDI Control Device #2");
  EXPECT_EQ(dialog->m_midiIn->currentIndex(), -1);
  EXPECT_FALSE(dialog->m_midiIn->isEnabled());
  EXPECT_FALSE(dialog->m_controlMap->isEnabled());
  EXPECT_FALSE(dialog->m_editBar->isEnabled());
  // With an empty list, setCurrentIndex(0) would change nothing and the check on the ignored port
  // would prove nothing.
  ASSERT_GE(dialog->m_midiIn->count(), 1);
  dialog->m_midiIn->setCurrentIndex(0);
  EXPECT_TRUE(g_midiPortSettings[1].inputPort.isEmpty());
  EXPECT_EQ(dialog->GetEditedDevice(), nullptr);

  // Active, then the peer's port: the output port of the same name does not exist, the slot's stays.
  dialog->m_active->setChecked(true);
  EXPECT_TRUE(g_midiPortSettings[1].active);
  EXPECT_TRUE(dialog->m_midiIn->isEnabled());
  int const source = dialog->m_midiIn->findData(QString::fromLatin1(kMidiPeerSource));
  ASSERT_GE(source, 0);
  // A combo box signals only when its index really changes. The earlier call left it on 0, which
  // may be the peer's row, so it is first set to no row to make the next call count as a change.
  dialog->m_midiIn->setCurrentIndex(-1);
  dialog->m_midiIn->setCurrentIndex(source);
  EXPECT_EQ(g_midiPortSettings[1].inputPort, QString::fromLatin1(kMidiPeerSource));
  EXPECT_TRUE(g_midiPortSettings[1].outputPort.isEmpty());
  EXPECT_NE(dialog->GetEditedDevice(), nullptr);
  EXPECT_TRUE(dialog->m_editBar->isEnabled());

  // Made inactive, the slot keeps its device until the page's data are taken.
  dialog->m_active->setChecked(false);
  EXPECT_NE(g_remoteControlManager.FindDevice("midiControlDevice2"), nullptr);
  dialog->CommitConfig();
  EXPECT_EQ(g_remoteControlManager.FindDevice("midiControlDevice2"), nullptr);
  // Back on the first slot, where a first start opens the page.
  dialog->m_midiDeviceCombo->setCurrentIndex(0);
}

TEST_F(RemoteDevicesPageOnPeer, ReceivingIsRefusedWithAConditionAndForRelativeControls)
{
  auto* const dialog = new TRemoteControlDevicesDialog(nullptr, EStandaloneDialog);
  std::unique_ptr<TRemoteControlDevicesDialog> const owner(dialog);
  ASSERT_NE(dialog->GetEditedDevice(), nullptr);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

  // A failed ASSERT in here leaves just the lambda, not the test. The direct call of
  // _OnSelectedParameter() brings the page up to date with the row before the lambda returns.
  auto const select = [dialog](QByteArray const& name)
  {
    QModelIndex const row = FindRow(g_remoteControlManager, name);
    ASSERT_TRUE(row.isValid()) << name.constData();
    dialog->m_treeView->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    dialog->_OnSelectedParameter();
  };
  // A fader: the conditions start with bit 2, then a condition switches receiving off.
  select("MasterSectionFader");
  ASSERT_EQ(dialog->m_controlRequirements->count(), 2);
  // Entry 0 is the choice without a condition, so the conditions begin at 1. The fader's list has
  // 24 of them, starting with the value 1 << 2 = 4.
  EXPECT_EQ(dialog->m_condition1->itemData(1).toInt(), 1 << 2);
  EXPECT_EQ(dialog->m_condition1->count(), 1 + 24);
  EXPECT_TRUE(dialog->m_min->isVisibleTo(dialog));
  // Signals stay on so that the page's handlers run as they would for a user's choice. This first
  // request for 3 is accepted because no condition is set yet; it gives the condition below
  // something to switch off.
  ASSERT_TRUE(ComboBox::SelectFromInt(dialog->m_io, 3, BDoNotBlockSignals));
  EXPECT_TRUE(ShowsControlModified(dialog));
  {
    TMessageRecorder recorder(0);
    ComboBox::SelectFromInt(dialog->m_condition1, 1 << 4, BDoNotBlockSignals);
    EXPECT_EQ(dialog->m_io->currentData().toInt(), 1);
    // Attaching the condition takes the option back to 1 without a message. The message comes when
    // 3 is asked for again while the condition stands.
    EXPECT_TRUE(recorder.texts.isEmpty());
    ComboBox::SelectFromInt(dialog->m_io, 3, BDoNotBlockSignals);
    ASSERT_EQ(recorder.texts.size(), 1);
    EXPECT_TRUE(recorder.texts[0].contains(
        QStringLiteral("When a condition is attached to a control, this option is deactivated.")));
    EXPECT_EQ(dialog->m_io->currentData().toInt(), 1);
  }
  // Relative editing of the fader: receiving is refused for it.
  dialog->_UndoEditedControl();
  EXPECT_FALSE(ShowsControlModified(dialog));
  ComboBox::SelectFromInt(dialog->m_controlRequirements, 3, BDoNotBlockSignals);
  EXPECT_EQ(dialog->m_encodingEx->count(), 6);
  EXPECT_FALSE(dialog->m_min->isVisibleTo(dialog));
  {
    TMessageRecorder recorder(0);
    ComboBox::SelectFromInt(dialog->m_io, 3, BDoNotBlockSignals);
    ASSERT_EQ(recorder.texts.size(), 1);
    EXPECT_TRUE(recorder.texts[0].contains(
        QStringLiteral("This option is not possible for controls that send relative values.")));
    EXPECT_EQ(dialog->m_io->currentData().toInt(), 1);
  }
  // Pitch bend for the absolute fader sets its range.
  dialog->_UndoEditedControl();
  int pitchBend = -1;
  // The mask ignores the variant bits, so both 0xE0 and 0x1E0 match. There is no break, so the
  // last match wins; for kind 5 that is the linear mapping, 0x1E0.
  for (int i = 0; i < dialog->m_encodingEx->count(); ++i)
    if ((dialog->m_encodingEx->itemData(i).toInt() & 0xFF) == 0xE0)
      pitchBend = i;
  ASSERT_GE(pitchBend, 0);
  // The fader may be of kind 4 or 5 here, and a midpoint is checked just for kind 5. 8192 is then
  // the middle of the 14-bit range that ends at 16383.
  bool const withMidpoint = dialog->m_controlRequirements->currentData().toInt() == 5;
  dialog->m_encodingEx->setCurrentIndex(pitchBend);
  EXPECT_EQ(dialog->m_max->GetSafeValue(), 16383);
  if (withMidpoint)
  {
    EXPECT_EQ(dialog->m_mid->GetSafeValue(), 8192);
  }
  EXPECT_EQ(dialog->m_min->GetSafeValue(), 0);
  EXPECT_TRUE(ShowsControlModified(dialog));
  // done() keeps the page while the control is modified.
  dialog->done(QDialog::Rejected);
  EXPECT_TRUE(dialog->isVisible());
  // Discards the pitch bend edit, so that the trigger is selected on a page without pending
  // changes.
  dialog->_UndoEditedControl();

  // A trigger lists the simulated Shift and Alt first.
  select("StartPlayback");
  EXPECT_EQ(dialog->m_condition1->itemData(1).toInt(), 1);
  // Two more than the fader's 24: the trigger's list also has the conditions of bits 0 and 1,
  // which is why its first value is 1 and not 4.
  EXPECT_EQ(dialog->m_condition1->count(), 1 + 26);
  EXPECT_FALSE(dialog->m_min->isVisibleTo(dialog));
}
} // namespace
