// The Remote Devices page along a user's path through the real main window (run by
// "RemoteDevicesOnXvfb" under xvfb-run, without GL), with the controller stand-in on a JACK server of
// the test's own: File, Preferences, Remote Devices; slot 1 Active with the peer's ports; Edit Map,
// the Play row, a click on the Message field and the peer's note 36 learned; the control and the map
// saved into the user preset; Export, Reset (asked and cleared), Import back and saved; the page
// left, and the peer's note 36 starts playback. The screenshots RemoteDevicesOnXvfb-learned.png and
// RemoteDevicesOnXvfb-options.png keep the page. Then note 60 learned for Play with the Control Name
// left empty: Save gives the control the command's name "Play", the map's Save drops a control that
// learned nothing, and after the map is read again from the preset note 60 starts playback; the
// screenshot RemoteDevicesOnXvfb-unnamed.png. Skipped on other platforms.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/remote/MidiHandlers.h"
#include "source/remote/MidiPorts.h"
#include "source/remote/MidiPresets.h"
#include "source/remote/RemoteControl.h"
#include "source/remote/TMidiControlDevice.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/remote/ui/TRemoteControlDevicesDialog.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/backstage/TBackstageOptionsPage.h"
#include "support/JackMidiPeer.h"
#include "support/MainWindowHarness.h"
#include "support/TScopedConfigHome.h"

#include <QFile>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace
{
// The page's notice that the selected control has changes not yet saved.
bool ShowsControlModified(TRemoteControlDevicesDialog const* dialog)
{
  return dialog->m_labControlRequirements->text().contains(QStringLiteral("This control is modified"));
}

// The row of the parameter in the page's tree.
QModelIndex FindRow(QAbstractItemModel& model, QByteArray const& name, QModelIndex const& parent = {})
{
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

// A click on a shown, enabled widget, scrolled into view where the page is larger than its room.
bool Click(QWidget* widget)
{
  bool const clicked =
      TMainWindowHarness::WaitFor([widget] { return widget->isVisible() && widget->isEnabled(); }) &&
      TMainWindowHarness::ScrollIntoView(widget) &&
      TMainWindowHarness::WaitFor([widget] { return TMainWindowHarness::IsSeenAt(widget); }) &&
      TMainWindowHarness::ClickWithMouse(widget);
  if (!clicked)
    ADD_FAILURE() << qPrintable(widget->objectName()) << " not in sight: "
                  << qPrintable(TMainWindowHarness::Screenshot("RemoteDevicesOnXvfb-missing.png"));
  return clicked;
}
// The page on a user's path: a JACK server and the controller stand-in of the test's own, the main
// window with a sox-made file open, ten empty slots as a first start makes them.
class RemoteDevicesOnXvfb : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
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
    ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
    ASSERT_TRUE(home.IsValid());
    QString const failure = jack.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ChooseMidiService(EMidiService::Jack);
    ASSERT_TRUE(peer.Start(false));
    harness = std::make_unique<TMainWindowHarness>();
    ASSERT_TRUE(harness->IsShown());
    QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"a.wav"}, 2, 30);
    ASSERT_EQ(1, files.size());
    ASSERT_NE(nullptr, harness->OpenFiles(files));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
    StartRemoteControlSupport();
    saved = g_midiPortSettings;
    started = true;
    g_midiPortSettings.clear();
    for (int i = 0; i < 10; ++i)
    {
      TMidiPortSetting slot;
      slot.key = MakeMidiPortSettingKey(i);
      slot.name = QStringLiteral("MIDI Control Device #%1").arg(i + 1);
      slot.usage = 1;
      g_midiPortSettings.append(slot);
    }
  }
  void TearDown() override
  {
    if (!started)
      return;
    g_remoteControlManager.RemoveAllDevices();
    g_midiPortSettings = saved;
    ChooseMidiService(EMidiService::None);
  }

  TVarneloBackstageView& Backstage() { return *harness->Window().GetBackstageView(); }

  // File, Preferences, Remote Devices; slot 1 Active with the peer's ports; Edit Map, the whole tree.
  void OpenMapOnPeer()
  {
    TMainWorkspace& window = harness->Window();
    TVarneloBackstageView& backstage = Backstage();
    auto const page = [&]
    { return qobject_cast<TBackstageOptionsPage*>(backstage.PageOfKind(EBackstagePreferences)); };
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(window.GetRibbon()->GetMainButton()));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return backstage.isVisible(); }));
    QAbstractButton* button = nullptr;
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&]
        { return (button = TMainWindowHarness::ShownButton<QAbstractButton>(&backstage, "Preferences")); }));
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(button, QPoint(12, button->height() / 2)));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return page() && page()->isVisible(); }));
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&]
        { return (button = TMainWindowHarness::ShownButton<QAbstractButton>(page(), "Remote Devices")); }));
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(button, QPoint(12, button->height() / 2)));
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&]
        {
          dialog = page()->GetEditor()
                       ? qobject_cast<TRemoteControlDevicesDialog*>(page()->GetEditor()->GetDialog())
                       : nullptr;
          return dialog && dialog->isVisible();
        }));
    EXPECT_EQ(dialog->m_midiDeviceCombo->currentText(), QStringLiteral("MIDI Control Device #1"));
    EXPECT_FALSE(dialog->m_midiIn->isEnabled());

    // Active, then the peer's ports.
    ASSERT_TRUE(Click(dialog->m_active));
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&] { return g_midiPortSettings[0].active && dialog->m_midiIn->isEnabled(); }));
    QString const source = QString::fromLatin1(kMidiPeerSource);
    QString const destination = QString::fromLatin1(kMidiPeerDestination);
    std::vector<TMainWindowHarness::TStep> steps =
        TMainWindowHarness::ChooseInCombo(dialog->m_midiIn, source);
    for (TMainWindowHarness::TStep const& step :
         TMainWindowHarness::ChooseInCombo(dialog->m_midiOut, destination))
      steps.push_back(step);
    ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
    EXPECT_EQ(g_midiPortSettings[0].inputPort, source);
    EXPECT_EQ(g_midiPortSettings[0].outputPort, destination);
    ASSERT_NE(dialog->GetEditedDevice(), nullptr);
    ASSERT_NE(dialog->GetEditedDevice()->GetOutputRef().Get(), nullptr);

    ASSERT_TRUE(Click(dialog->m_editButton));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return dialog->m_editButton->isChecked(); }));
    ASSERT_TRUE(Click(dialog->m_expandAll));
  }

  // A click on the parameter's row of the tree; the editor then edits its control.
  void ClickRow(QByteArray const& parameter, QModelIndex& row)
  {
    row = FindRow(g_remoteControlManager, parameter);
    ASSERT_TRUE(row.isValid()) << parameter.constData();
    dialog->m_treeView->scrollTo(row);
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return dialog->m_treeView->visualRect(row).isValid(); }));
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(dialog->m_treeView->viewport(),
                                                   dialog->m_treeView->visualRect(row).center()));
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&]
        {
          return dialog->m_paramControls->isEnabled() &&
                 dialog->m_treeView->selectionModel()->selectedRows(0).value(0) == row;
        }));
  }

  QString PresetPath() const
  {
    return TFileName(TAppSettings::GetUserPresetRoot(), GetMidiPresetPath("midiControlDevice1")).qString();
  }

  TScopedConfigHome const home;
  TJackServer jack;
  TMidiPeer peer;
  std::unique_ptr<TMainWindowHarness> harness;
  QTemporaryDir folder;
  QList<TMidiPortSetting> saved;
  bool started = false;
  TRemoteControlDevicesDialog* dialog = nullptr;
};
} // namespace

TEST_F(RemoteDevicesOnXvfb, ANoteLearnedForPlayIsSavedSharedAndStartsPlayback)
{
  ASSERT_NO_FATAL_FAILURE(OpenMapOnPeer());
  TMainWindowHarness& harness = *this->harness;
  TVarneloBackstageView& backstage = Backstage();
  TMidiControlDevice* device = dialog->GetEditedDevice();

  // The Play row.
  QModelIndex play;
  ASSERT_NO_FATAL_FAILURE(ClickRow("StartPlayback", play));
  EXPECT_EQ(play.data().toString(), QStringLiteral("Play"));

  // The Message field clicked, the peer's note 36 caught and learned.
  ASSERT_TRUE(Click(dialog->m_midiMess));
  peer.Send("90 24 64");
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return dialog->m_midiMess->text() == FormatMidiEventText(0x90, 36, 0, 0); }));
  EXPECT_EQ(dialog->m_encodingEx->currentText(), QStringLiteral("Note On"));
  EXPECT_FALSE(g_playbackEngine->IsPlaying());
  ASSERT_TRUE(Click(dialog->m_controlName));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return dialog->m_controlName->hasFocus(); }));
  harness.Type(QStringLiteral("Play"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return dialog->m_controlName->text() == "Play"; }))
      << dialog->m_controlName->text().toStdString();
  ASSERT_TRUE(Click(dialog->m_save));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !ShowsControlModified(dialog); }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("RemoteDevicesOnXvfb-learned.png").isEmpty());

  // The map into the user preset.
  ASSERT_TRUE(Click(dialog->m_saveDevice));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !device->IsModified(); }));
  QString const presetPath = PresetPath();
  auto const presetHolds = [&presetPath](char const* text)
  {
    QFile preset(presetPath);
    return preset.open(QIODevice::ReadOnly) && preset.readAll().contains(text);
  };
  EXPECT_TRUE(presetHolds("StartPlayback"));

  // Export, Reset, Import back; the file dialog answers with the test's file.
  QString const exported = folder.filePath(QStringLiteral("shared map.xml"));
  TFileSelector::TDialogRunner const previous =
      TFileSelector::SetDialogRunner([&exported](QWidget*, QString const&, QString const&, QString const&,
                                                 int, bool) { return QStringList{exported}; });
  ASSERT_TRUE(Click(dialog->m_export));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return QFile::exists(exported); }));
  {
    TMessageRecorder recorder(0);
    ASSERT_TRUE(Click(dialog->m_resetDevice));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !recorder.texts.isEmpty(); }))
        << (dialog->GetEditedDevice() ? "device" : "none") << " "
        << qPrintable(TMainWindowHarness::Screenshot("RemoteDevicesOnXvfb-reset.png"));
    EXPECT_TRUE(recorder.texts[0].contains(
        QStringLiteral("All control definitions will be removed. Do you want to continue?")));
  }
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return dialog->GetEditedDevice() != nullptr; }));
  device = dialog->GetEditedDevice();
  EXPECT_EQ(device->FindControl(0, 0x90, 36, true), nullptr);
  EXPECT_FALSE(QFile::exists(presetPath));
  ASSERT_TRUE(Click(dialog->m_import));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return device->IsModified(); }));
  EXPECT_NE(device->FindControl(0, 0x90, 36, true), nullptr);
  TFileSelector::SetDialogRunner(previous);
  ASSERT_TRUE(Click(dialog->m_saveDevice));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !device->IsModified(); }));
  EXPECT_TRUE(presetHolds("StartPlayback"));

  // The Options tab.
  QTabBar* const tabs = dialog->tabWidget->tabBar();
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(tabs, tabs->tabRect(1).center()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return dialog->m_emulateMouseWheel->isVisible(); }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("RemoteDevicesOnXvfb-options.png").isEmpty());

  // The page left: the note plays.
  harness.Press(Qt::Key_Escape);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !backstage.isVisible(); }));
  peer.Send("90 24 64");
  EXPECT_TRUE(TMainWindowHarness::WaitFor([] { return g_playbackEngine->IsPlaying(); }));
  g_playbackEngine->Stop();
}

TEST_F(RemoteDevicesOnXvfb, ANoteLearnedWithoutANameKeepsTheCommandsNameAndPlaysAfterAReload)
{
  ASSERT_NO_FATAL_FAILURE(OpenMapOnPeer());
  TMidiControlDevice* const device = dialog->GetEditedDevice();

  // Stop selected and left with nothing learned: its control has no event.
  QModelIndex stop;
  ASSERT_NO_FATAL_FAILURE(ClickRow("StopPlayback", stop));
  TControllableParameter* const stopParameter = g_remoteControlManager.GetNode(stop)->parameter;

  // Play: note 60 learned, the name left empty, Save.
  QModelIndex play;
  ASSERT_NO_FATAL_FAILURE(ClickRow("StartPlayback", play));
  ASSERT_TRUE(Click(dialog->m_midiMess));
  peer.Send("90 3C 64");
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return dialog->m_midiMess->text() == FormatMidiEventText(0x90, 60, 0, 0); }));
  EXPECT_TRUE(dialog->m_controlName->text().isEmpty());
  ASSERT_TRUE(Click(dialog->m_save));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !ShowsControlModified(dialog); }));
  // The field shows the name the control took: the command's, as the tree shows it.
  EXPECT_EQ(dialog->m_controlName->text(), QStringLiteral("Play"));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("RemoteDevicesOnXvfb-unnamed.png").isEmpty());

  // The map saved: the preset holds the binding under that name, and Stop's empty control is gone.
  ASSERT_TRUE(Click(dialog->m_saveDevice));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !device->IsModified(); }));
  EXPECT_EQ(g_remoteControlManager.FindDeviceControl(stopParameter, device), nullptr);
  TMidiDeviceMap map;
  ASSERT_TRUE(map.ReadFile(TFileName(PresetPath())));
  int bindings = 0;
  for (TMidiControl::TGerm const* germ = map.germs.GetHead(); germ; germ = map.germs.GetNext(germ))
  {
    EXPECT_FALSE(germ->name.isEmpty());
    if (germ->midi.status == 0x90 && germ->midi.addr == 60)
    {
      ++bindings;
      EXPECT_EQ(germ->name, QStringLiteral("Play"));
    }
  }
  EXPECT_EQ(bindings, 1);

  // The page left and the map read again from the preset: note 60 starts playback.
  harness->Press(Qt::Key_Escape);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !Backstage().isVisible(); }));
  ASSERT_TRUE(g_remoteControlManager.ReloadDevice(device, PresetPath()));
  EXPECT_FALSE(g_playbackEngine->IsPlaying());
  peer.Send("90 3C 64");
  EXPECT_TRUE(TMainWindowHarness::WaitFor([] { return g_playbackEngine->IsPlaying(); }));
  g_playbackEngine->Stop();
}
