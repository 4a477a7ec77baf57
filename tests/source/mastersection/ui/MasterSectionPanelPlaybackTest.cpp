// The Master Section as the user sets it up in its window and hears it: the built-in leveler put
// into slot 0 through the slot's menu, soloed by the current-slot command and bypassed on its row,
// fader 0 moved to -24 dB, then a WAV played through the Master Section to the null device comes
// out scaled by exactly the gain the model reports while the meters follow.
#include "../../transport/PlaybackTestSupport.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/AmbrelActions.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TLevelSliderHost.h"
#include "source/mastersection/ui/TMasterSectionChannel.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionSlider.h"
#include "source/mastersection/ui/TMasterSectionSlot.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/transport/PlayAudioFile.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/vst/ui/PluginMenus.h"
#include "source/workspace/ActionSeedTables.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace MasterSection;

namespace
{
class MasterSectionPanelPlayback : public PlaybackEngineFixture
{
protected:
  void SetUp() override
  {
    m_engine = StartPumpedPlayback();
    CreatePlaybackCommandThread();
    ASSERT_TRUE(EnsureAudioDevice(nullptr));
    StartPlaybackThreads();
    if (!g_audioEngine)
      g_audioEngine = new TAudioEngine();
    CreateMasterSection();
    ASSERT_NE(nullptr, g_masterSection);
    ClearSeedTables();
    RegisterActionSeedTable(g_ambrelActionSeeds);
    RegisterProgramActionSeedTables();
    m_window.reset(new TWindow);
    m_window->resize(420, 760);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  }
  void TearDown() override
  {
    m_window.reset();
    ReleasePluginMenuBuilder();
    ClearSeedTables();
    EndPlaybackCommandThread();
    EXPECT_TRUE(g_audioEngine->ReleaseMasterSection());
    delete m_engine;
    g_playThroughMasterSection = true;
    DeviceEngineFixture::TearDown();
  }

  TFrame& Frame() const { return *m_window->findChild<MasterSection::TFrame*>(); }

  // A device block when due, with the panel's events and its display tick between blocks.
  void PumpAndTick()
  {
    PumpPlaybackWhenDue(*m_engine);
    QCoreApplication::processEvents();
    Frame().DisplayNotification(TFrame::kTickRate);
  }

  bool PlayReader(TPlaybackSourceReader* reader)
  {
    TPlaybackRequest request;
    request.playKind = EPlayKindFile;
    request.samplePattern = reader->GetSamplePattern();
    request.useMasterSection = true;
    m_engine->SetFileSource(reader);
    std::atomic<int> started{-1};
    std::thread starter([&] { started.store(StartPlayback(request) ? 1 : 0); });
    while (started.load() < 0)
      PumpAndTick();
    starter.join();
    if (started.load() != 1)
      return false;
    return PumpPlaybackUntil(*m_engine,
                             [this]
                             {
                               QCoreApplication::processEvents();
                               Frame().DisplayNotification(TFrame::kTickRate);
                               return IsPlaybackIdle(*m_engine);
                             });
  }

  TPlaybackEngine* m_engine = nullptr;
  std::unique_ptr<TWindow> m_window;
};

float Sample(int frame, int channel)
{
  // Exact in 24 bits: multiples of 2^-23 below full scale.
  int const step = (frame * 37 + channel * 1001) % 6000 - 3000;
  return float(step) * 128.0f / 8388608.0f;
}
} // namespace

TEST_F(MasterSectionPanelPlayback, LevelerSoloedAndBypassedThenTheFaderScalesWhatIsPlayed)
{
  int constexpr kFrames = 22050;
  QString const path = FilePath("in.wav");
  {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
    ASSERT_NE(nullptr, file);
    std::vector<float> samples(size_t(kFrames) * 2);
    for (int k = 0; k < kFrames; ++k)
      for (int c = 0; c < 2; ++c)
        samples[size_t(k) * 2 + size_t(c)] = Sample(k, c);
    sf_writef_float(file, samples.data(), kFrames);
    sf_close(file);
  }

  // The slot's menu, opened by the current-slot command on the focused slot 0: "lev" typed onto
  // it and Return on the leveler.
  QByteArray const key = LevelerPluginRef().GetKey();
  Frame()._SetFocusedSlot(0);
  bool chosen = false;
  QTimer::singleShot(
      0, m_window.get(),
      [&chosen, key]
      {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, menu);
        QTest::keyClicks(menu, QStringLiteral("lev"));
        // The leveler lies in its vendor's folder: Right opens it.
        QMenu* holder = menu;
        for (QAction* folder : menu->actions())
        {
          for (QAction* action : folder->menu() ? folder->menu()->actions() : QList<QAction*>())
          {
            if (action->data().toByteArray() == key && action->isVisible() && folder->isVisible())
            {
              menu->setActiveAction(folder);
              QTest::keyClick(menu, Qt::Key_Right);
              holder = folder->menu();
              holder->setActiveAction(action);
              chosen = true;
            }
          }
        }
        QTest::keyClick(holder, chosen ? Qt::Key_Return : Qt::Key_Escape);
      });
  ASSERT_TRUE(m_window->GetActionRegistry().TriggerAction("ActMsCurrSlotPluginMenu"));
  ASSERT_TRUE(chosen);
  TPlugin* const leveler = g_masterSection->GetSlotPlugin(0);
  ASSERT_NE(nullptr, leveler);
  EXPECT_EQ(QStringLiteral("Leveler"), leveler->ref.GetName());
  QCoreApplication::processEvents();

  ASSERT_TRUE(m_window->GetActionRegistry().TriggerAction("ActMsCurrSlotSolo"));
  EXPECT_TRUE(g_masterSection->IsSoloSlot(0));
  TSlot* const row = Frame().RowOfSlot(0);
  row->_UpdateControls();
  ASSERT_NE(nullptr, row->findChild<QToolButton*>("BypassButton"));
  ASSERT_TRUE(row->findChild<QToolButton*>("BypassButton")->isEnabled());
  row->findChild<QToolButton*>("BypassButton")->click();
  EXPECT_TRUE(g_masterSection->IsSlotBypassed(0));

  // Fader 0, linked, to -24 dB: both channels follow.
  MasterSection::TSlider* const fader = Frame().Channels()[0]->Fader();
  fader->setValue(3809);
  float const gain0 = g_masterSection->GetGain(0);
  float const gain1 = g_masterSection->GetGain(1);
  EXPECT_EQ(float(TLevelSliderHost::Instance().GainOfPosition(3809)), gain0);
  EXPECT_EQ(gain0, gain1);
  EXPECT_NEAR(std::pow(10.0, -24.0 / 20.0), double(gain0), 1e-3);

  // A first playback brings the device up; the capture is compared from what follows it.
  ASSERT_TRUE(PlayReader(new TAudioFilePlaybackReader(TFileName(path))));
  qint64 const start = QFile(FilePath("played.raw")).size();
  Frame()._ActMsMixResetPeaks(nullptr);
  ASSERT_TRUE(PlayReader(new TAudioFilePlaybackReader(TFileName(path))));
  EXPECT_TRUE(m_engine->IsQueuePlayback());
  float maximum = 0;
  for (int channel = 0; channel < 2; ++channel)
  {
    std::vector<float> captured = CapturedChannel(FilePath("played.raw"), start, channel);
    // Both start at their first sound.
    auto const sound = std::find_if(captured.begin(), captured.end(), [](float v) { return v != 0.0f; });
    std::vector<float> const played(sound, captured.end());
    int first = 0;
    while (Sample(first, channel) == 0.0f)
      ++first;
    ASSERT_GE(played.size(), size_t(kFrames - first)) << channel;
    float const gain = channel == 0 ? gain0 : gain1;
    for (int k = first; k < kFrames; ++k)
    {
      ASSERT_EQ(Sample(k, channel) * gain, played[size_t(k - first)])
          << "frame " << k << " channel " << channel;
      maximum = std::max(maximum, std::fabs(Sample(k, channel) * gain));
    }
  }
  // The meters followed: the highest peak the panel kept is the highest played.
  float const kept =
      std::max(g_masterSection->GetChannelLevels(0).maximum, g_masterSection->GetChannelLevels(1).maximum);
  EXPECT_NEAR(maximum, kept, 1e-6f);
}
