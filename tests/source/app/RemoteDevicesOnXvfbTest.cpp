// The Remote Devices page along a user's path through the real main window (run by
// "RemoteDevicesOnXvfb" under xvfb-run, without GL), with the controller stand-in on a JACK server of
// the test's own: File, Preferences, Remote Devices; slot 1 Active with the peer's ports; Edit Map,
// the Play row, a click on the Message field and the peer's note 36 learned; the control and the map
// saved into the user preset; Export, Reset (asked and cleared), Import back and saved; the page
// left, and the peer's note 36 starts playback. The screenshots RemoteDevicesOnXvfb-learned.png and
// RemoteDevicesOnXvfb-options.png keep the page. Skipped on other platforms.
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

namespace
{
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

// A click on a shown, enabled widget.
bool Click(QWidget* widget)
{
  bool const clicked =
      TMainWindowHarness::WaitFor([widget] { return widget->isVisible() && widget->isEnabled(); }) &&
      TMainWindowHarness::WaitFor([widget] { return TMainWindowHarness::IsSeenAt(widget); }) &&
      TMainWindowHarness::ClickWithMouse(widget);
  if (!clicked)
    ADD_FAILURE() << qPrintable(widget->objectName()) << " not in sight: "
                  << qPrintable(TMainWindowHarness::Screenshot("RemoteDevicesOnXvfb-missing.png"));
  return clicked;
}
} // namespace

TEST(RemoteDevicesOnXvfb, ANoteLearnedForPlayIsSavedSharedAndStartsPlayback)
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
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  TJackServer jack;
  QString const failure = jack.Start();
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  ChooseMidiService(EMidiService::Jack);
  TMidiPeer peer;
  ASSERT_TRUE(peer.Start(false));
  QString const source = QString::fromLatin1(kMidiPeerSource);
  QString const destination = QString::fromLatin1(kMidiPeerDestination);

  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  QTemporaryDir folder;
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"a.wav"}, 2, 30);
  ASSERT_EQ(1, files.size());
  ASSERT_NE(nullptr, harness.OpenFiles(files));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  StartRemoteControlSupport();
  // Ten empty slots, as a first start makes them.
  QList<TMidiPortSetting> const saved = g_midiPortSettings;
  g_midiPortSettings.clear();
  for (int i = 0; i < 10; ++i)
  {
    TMidiPortSetting slot;
    slot.key = MakeMidiPortSettingKey(i);
    slot.name = QStringLiteral("MIDI Control Device #%1").arg(i + 1);
    slot.usage = 1;
    g_midiPortSettings.append(slot);
  }
  LastSelectedRemoteDevice() = TString<char>("midiControlDevice1");

  TMainWorkspace& window = harness.Window();
  TVarneloBackstageView& backstage = *window.GetBackstageView();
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
      [&] { return (button = TMainWindowHarness::ShownButton<QAbstractButton>(page(), "Remote Devices")); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(button, QPoint(12, button->height() / 2)));
  TRemoteControlDevicesDialog* dialog = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        dialog = page()->GetEditor()
                     ? qobject_cast<TRemoteControlDevicesDialog*>(page()->GetEditor()->GetDialog())
                     : nullptr;
        return dialog && dialog->isVisible();
      }));
  EXPECT_TRUE(g_remoteControlManager.IsDialogShown());
  EXPECT_EQ(dialog->m_midiDeviceCombo->currentText(), QStringLiteral("MIDI Control Device #1"));
  EXPECT_FALSE(dialog->m_midiIn->isEnabled());

  // Active, then the peer's ports.
  ASSERT_TRUE(Click(dialog->m_active));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return g_midiPortSettings[0].active && dialog->m_midiIn->isEnabled(); }));
  std::vector<TMainWindowHarness::TStep> steps = TMainWindowHarness::ChooseInCombo(dialog->m_midiIn, source);
  for (TMainWindowHarness::TStep const& step :
       TMainWindowHarness::ChooseInCombo(dialog->m_midiOut, destination))
    steps.push_back(step);
  ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
  EXPECT_EQ(g_midiPortSettings[0].inputPort, source);
  EXPECT_EQ(g_midiPortSettings[0].outputPort, destination);
  TMidiControlDevice* device = dialog->GetEditedDevice();
  ASSERT_NE(device, nullptr);
  ASSERT_NE(device->GetOutputRef().Get(), nullptr);

  // Edit Map, the whole tree, the Play row.
  ASSERT_TRUE(Click(dialog->m_editButton));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return dialog->m_editButton->isChecked(); }));
  ASSERT_TRUE(Click(dialog->m_expandAll));
  QModelIndex const play = FindRow(g_remoteControlManager, "StartPlayback");
  ASSERT_TRUE(play.isValid());
  EXPECT_EQ(play.data().toString(), QStringLiteral("Play"));
  dialog->m_treeView->scrollTo(play);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return dialog->m_treeView->visualRect(play).isValid(); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(dialog->m_treeView->viewport(),
                                                 dialog->m_treeView->visualRect(play).center()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return dialog->m_paramControls->isEnabled(); }));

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
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !dialog->IsControlModified(); }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("RemoteDevicesOnXvfb-learned.png").isEmpty());

  // The map into the user preset.
  ASSERT_TRUE(Click(dialog->m_saveDevice));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !device->IsModified(); }));
  QString const presetPath =
      TFileName(TAppSettings::GetUserPresetRoot(), GetMidiPresetPath("midiControlDevice1")).qString();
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
  EXPECT_FALSE(g_remoteControlManager.IsDialogShown());
  peer.Send("90 24 64");
  EXPECT_TRUE(TMainWindowHarness::WaitFor([] { return g_playbackEngine->IsPlaying(); }));
  g_playbackEngine->Stop();

  g_remoteControlManager.RemoveAllDevices();
  g_midiPortSettings = saved;
  ChooseMidiService(EMidiService::None);
}
