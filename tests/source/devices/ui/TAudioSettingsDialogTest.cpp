#include "source/devices/ui/TAudioSettingsDialog.h"

#include "core/files/TTaggedInputStream.h"
#include "core/runtime/TVector.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "source/audiofile/SampleRateMenu.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/StreamingServices.h"
#include "source/devices/TAbstractKestroEngine.h"
#include "source/devices/TKestroDevice.h"
#include "source/preferences/FactoryStyles.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/ui/ThemeSelector.h"
#include "support/TScopedConfigHome.h"

#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace
{
TKestroDevice Device(char const* name, char const* id, QStringList inputs, QStringList outputs)
{
  TKestroDevice device;
  device.name = QString::fromLatin1(name);
  device.identifier = id;
  device.inputPortNames = std::move(inputs);
  device.outputPortNames = std::move(outputs);
  return device;
}

QStringList Items(QComboBox const* combo)
{
  QStringList items;
  for (int i = 0; i < combo->count(); ++i)
    items << combo->itemText(i);
  return items;
}
} // namespace

class TAudioSettingsDialogTest : public testing::Test
{
protected:
  void SetUp() override
  {
    m_keptConfig = g_audioStreamingConfig;
    m_keptDevices = g_kestroDevices;
    g_audioStreamingConfig = &m_current;
    g_kestroDevices = &m_devices;
    m_devices.Append(Device("Null", "null:0", {"In 1", "In 2", "In 3"}, {"Out 1", "Out 2", "Out 3"}));
    m_devices.Append(Device("Silent", "null:noout", {"In 1"}, {}));
    // As a commit of the dialog leaves it: one device for every role.
    m_current.outputDeviceId = m_current.inputDeviceId = m_current.externalDeviceId = "null:0";
    m_current.outputDeviceName = m_current.inputDeviceName = m_current.externalDeviceName = "Null";
    TAudioSettingsServices& services = GetAudioSettingsServices();
    services.hasReadyAudioDevice = [this] { return m_ready; };
    services.applyConfig = [this](TAudioStreamingConfig const*) { ++m_applied; };
    services.enumerateDevices = [this] { ++m_enumerations; };
    services.releaseDevice = [] {};
    services.saveAsLastUsed = [this](TAudioStreamingConfig&) { ++m_saved; };
  }
  void TearDown() override
  {
    ResetAudioSettingsServices();
    g_audioStreamingConfig = m_keptConfig;
    g_kestroDevices = m_keptDevices;
    g_rebuildDeviceList = false;
  }

  TAudioStreamingConfig m_current;
  TVector<TKestroDevice> m_devices;
  TAudioStreamingConfig* m_keptConfig = nullptr;
  TVector<TKestroDevice>* m_keptDevices = nullptr;
  bool m_ready = true;
  int m_applied = 0;
  int m_saved = 0;
  int m_enumerations = 0;
};

TEST_F(TAudioSettingsDialogTest, FormAndFilledControls)
{
  m_current.preferredSampleRate = 48000;
  m_current.outputPorts[0] = {1, 2};
  m_current.bufferNumber = 12;
  TAudioSettingsDialog dialog(nullptr, m_current, EStandaloneDialog);
  EXPECT_EQ(dialog.size(), QSize(632, 491));
  EXPECT_TRUE(dialog.windowTitle().startsWith(QStringLiteral("VST Audio Connections")));
  QStringList tabs;
  for (int i = 0; i < dialog.m_tabs->count(); ++i)
    tabs << dialog.m_tabs->tabText(i);
  EXPECT_EQ(tabs, QStringList({"Playback", "Recording", "Options"}));
  EXPECT_EQ(Items(dialog.m_device), QStringList({"Null", "Silent"}));
  EXPECT_EQ(dialog.m_labelOut[0]->text(), QStringLiteral("Left"));
  EXPECT_EQ(dialog.m_labelOut[1]->text(), QStringLiteral("Right"));
  EXPECT_TRUE(dialog.m_surroundChannels->text().isEmpty());
  EXPECT_TRUE(dialog.m_kestroOut[2]->isHidden());

  std::vector<int> const sizes = {512,  1024,  1536,  2048,  3072,  4096,  6144,
                                  8192, 12288, 16384, 24576, 32768, 49152, 65536};
  EXPECT_EQ(TAudioSettingsDialog::BufferSizes(), sizes);
  ASSERT_EQ(dialog.m_bufferSize->count(), 14);
  EXPECT_EQ(dialog.m_bufferSize->itemData(13).toInt(), 65536);

  EXPECT_EQ(dialog.m_sampleRate->property("_ambrel_MandatorySampleRate").toInt(), 44100);
  EXPECT_EQ(dialog.m_sampleRate->property("_ambrel_LastSelectedSampleRate").toInt(), 48000);
  EXPECT_EQ(dialog.m_sampleRate->currentData().toInt(), 48000);
  EXPECT_EQ(Items(dialog.m_kestroOut[0]), QStringList({"Unused", "Out 1", "Out 2", "Out 3"}));
  EXPECT_EQ(dialog.m_kestroOut[0]->currentData().toInt(), 1);
  EXPECT_EQ(dialog.m_kestroOut[1]->currentData().toInt(), 2);
  EXPECT_EQ(dialog.m_playBufferNumber->value(), 12);
  EXPECT_EQ(dialog.m_playBufferNumber->property("max").toInt(), 64);
}

TEST_F(TAudioSettingsDialogTest, APortShowsInOneRowOnly)
{
  TAudioSettingsDialog dialog(nullptr, m_current, EStandaloneDialog);
  QComboBox* left = dialog.m_kestroOut[0];
  QComboBox* right = dialog.m_kestroOut[1];
  ASSERT_EQ(left->currentData().toInt(), 0);
  ASSERT_EQ(right->currentData().toInt(), 1);
  right->setCurrentIndex(right->findData(0));
  EXPECT_EQ(left->currentData().toInt(), -1);
  EXPECT_EQ(right->currentData().toInt(), 0);
  // "Unused" in a row changes nothing in the other.
  right->setCurrentIndex(0);
  EXPECT_EQ(left->currentData().toInt(), -1);
  left->setCurrentIndex(left->findData(2));
  right->setCurrentIndex(right->findData(2));
  EXPECT_EQ(left->currentData().toInt(), -1);
  dialog.m_kestroIn[1]->setCurrentIndex(dialog.m_kestroIn[1]->findData(0));
  EXPECT_EQ(dialog.m_kestroIn[0]->currentData().toInt(), -1);

  dialog.CommitData();
  EXPECT_EQ(m_current.outputPorts[0], TPortVector({-1, 2}));
  EXPECT_EQ(m_current.inputPorts, TPortVector({-1, 0}));
}

TEST_F(TAudioSettingsDialogTest, DeviceWithoutOutputsOffersOnlyUnused)
{
  TAudioSettingsDialog dialog(nullptr, m_current, EStandaloneDialog);
  dialog.m_device->setCurrentIndex(1);
  for (int row = 0; row < 2; ++row)
  {
    EXPECT_TRUE(dialog.m_kestroOut[row]->isEnabled());
    EXPECT_EQ(Items(dialog.m_kestroOut[row]), QStringList({"Unused"}));
  }
  EXPECT_EQ(Items(dialog.m_kestroIn[0]), QStringList({"Unused", "In 1"}));
  // The change of device is applied once the direct slots have run.
  EXPECT_EQ(m_applied, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(m_applied, 1);
  EXPECT_EQ(m_current.outputDeviceId, QByteArray("null:noout"));
  EXPECT_EQ(m_current.outputPorts[0], TPortVector({-1, -1}));
}

TEST_F(TAudioSettingsDialogTest, CommitRules)
{
  {
    TAudioSettingsDialog dialog(nullptr, m_current, EStandaloneDialog);
    dialog.CommitData();
    EXPECT_EQ(m_saved, 0);
    EXPECT_EQ(m_applied, 0);
  }
  {
    // A fade-only change is copied without applying, then saved.
    TAudioSettingsDialog dialog(nullptr, m_current, EStandaloneDialog);
    dialog.m_playbackFading->setChecked(!m_current.shortFades);
    bool const fades = !m_current.shortFades;
    dialog.CommitData();
    EXPECT_EQ(m_current.shortFades, fades);
    EXPECT_EQ(m_applied, 0);
    EXPECT_EQ(m_saved, 1);
  }
  {
    TAudioSettingsDialog dialog(nullptr, m_current, EStandaloneDialog);
    // A connection change is applied and saved.
    dialog.m_kestroOutLabel[0]->setText(QStringLiteral("Main L"));
    dialog.CommitData();
    EXPECT_EQ(m_applied, 1);
    EXPECT_EQ(m_saved, 2);
    EXPECT_EQ(m_current.outputChannelNames.value(0), QStringLiteral("Main L"));
  }
  // The release check box is what the commit stores.
  for (bool const release : {true, false})
  {
    TAudioSettingsDialog dialog(nullptr, m_current, EStandaloneDialog);
    dialog.m_releaseDriver->setChecked(release);
    dialog.CommitData();
    EXPECT_EQ(m_current.releaseMode, release ? 1 : 0);
  }
}

TEST_F(TAudioSettingsDialogTest, RebuildFlagRefreshesTheDeviceListWithinATick)
{
  TAudioSettingsDialog dialog(nullptr, m_current, EStandaloneDialog);
  dialog.show();
  m_devices.Append(Device("Late", "null:late", {}, {"A"}));
  g_rebuildDeviceList = true;
  QElapsedTimer clock;
  clock.start();
  // Generous bound; the dialog's tick is 250 ms.
  while (dialog.m_device->count() != 3 && clock.elapsed() < 10000)
    QTest::qWait(20);
  EXPECT_EQ(dialog.m_device->count(), 3);
  EXPECT_EQ(m_enumerations, 1);
  dialog.hide();
}

// On a real X server (the test AudioSettingsOnXvfb) and an empty settings root, as a user: the rate
// combo opens with the menu's rates, a separator and "Customize..."; a rate is picked with the mouse;
// the theme selector switches the audio-file styles to Light. The screenshot of the open combo is
// kept beside the test.
TEST_F(TAudioSettingsDialogTest, UserPicksARateAndATheme)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  {
    // A first start on the Dark user-interface theme: every group reads its defaults.
    ChooseActiveThemeData(EThemeDark);
    TTaggedInputStream empty(ETaggedMode, ECanThrow);
    ReadSampleRateMenu(empty);
    TTaggedInputStream noThemes(ETaggedMode, ECanThrow);
    ReadThemeSetting(noThemes);
  }
  m_current.preferredSampleRate = 44100;
  TAudioSettingsDialog dialog(nullptr, m_current, EStandaloneDialog);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QComboBox* const rates = dialog.m_sampleRate;
  EXPECT_EQ(Items(rates), QStringList({"22 050 Hz", "44 100 Hz", "48 000 Hz", "88 200 Hz", "96 000 Hz", "",
                                       "Customize..."}));
  QTest::mouseClick(rates, Qt::LeftButton, {}, rates->rect().center());
  QAbstractItemView* const list = rates->view();
  QElapsedTimer clock;
  clock.start();
  while (!list->isVisible() && clock.elapsed() < 10000)
    QTest::qWait(20);
  ASSERT_TRUE(list->isVisible());
  QTest::qWait(200); // the popup's first paint
  QString const shotFile = QDir::current().absoluteFilePath("AudioSettingsOnXvfb.png");
  EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(shotFile));
  std::printf("screenshot: %s\n", qPrintable(shotFile));
  // Down from 44 100 Hz to 96 000 Hz, then Return, as on the keyboard.
  for (int i = 0; i < 3; ++i)
    QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  clock.restart();
  while (list->isVisible() && clock.elapsed() < 10000)
    QTest::qWait(20);
  EXPECT_EQ(rates->currentData().toInt(), 96000);
  dialog.CommitData();
  EXPECT_EQ(m_current.preferredSampleRate, 96000);

  // The theme selector as the style pages embed it.
  QWidget page;
  auto* themes = new QComboBox(&page);
  auto* reset = new QToolButton(&page);
  reset->move(0, 40);
  FillThemeSelector(themes, reset, [](int, QString const&) {});
  ASSERT_EQ(g_waveStyleTheme, EStyleThemeDark);
  themes->setCurrentIndex(themes->findData(g_waveStyleTheme));
  QObject::connect(themes, QOverload<int>::of(&QComboBox::activated), &page,
                   [themes](int index)
                   {
                     SaveWaveStyles();
                     g_waveStyleTheme = themes->itemData(index).toInt();
                     LoadWaveStylesOfTheme(g_waveStyleTheme);
                   });
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  QTest::mouseClick(themes, Qt::LeftButton, {}, themes->rect().center());
  clock.restart();
  while (!themes->view()->isVisible() && clock.elapsed() < 10000)
    QTest::qWait(20);
  // From "Dark Theme" down to "Light Theme".
  QTest::keyClick(themes->view(), Qt::Key_Down);
  QTest::keyClick(themes->view(), Qt::Key_Return);
  clock.restart();
  while (g_waveStyleTheme != 0 && clock.elapsed() < 10000)
    QTest::qWait(20);
  EXPECT_EQ(g_waveStyleTheme, 0);
  EXPECT_EQ(themes->currentText(), "Light Theme");
  EXPECT_EQ(g_waveStyles.at(0).main, FactoryWaveStyles(0).at(0).main);
  // Nothing but Custom is ever written: the settings root stays empty.
  EXPECT_TRUE(QDir(home.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(CanEditAudioConnectionsTest, RefusesWhileTheRecorderRunsAndWithoutEngine)
{
  g_recorderRunning = true;
  EXPECT_FALSE(CanEditAudioConnections());
  g_recorderRunning = false;
  ASSERT_EQ(g_kestroEngine, nullptr);
  EXPECT_FALSE(CanEditAudioConnections());
}

TEST_F(TAudioSettingsDialogTest, EmbeddedInAnAdapterWithoutButtons)
{
  std::unique_ptr<TDialogAdapter> adapter(CreateAudioSettingsDialogAdapter(nullptr));
  auto* dialog = qobject_cast<TAudioSettingsDialog*>(adapter->GetDialog());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsEmbedded());
  EXPECT_TRUE(dialog->m_buttonBox->isHidden());
  dialog->m_kestroOutLabel[1]->setText(QStringLiteral("Main R"));
  adapter->Commit();
  EXPECT_EQ(m_current.outputChannelNames.value(1), QStringLiteral("Main R"));
  EXPECT_EQ(m_saved, 1);
}
