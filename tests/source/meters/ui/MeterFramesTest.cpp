/*
 * Checks how meter windows are hidden, brought back and resized, and how the panes in them lay out
 * their scale and strips. The fixture pretends that a recording runs and starts a manager on a 48
 * kHz float format. A pane's meter is registered with the manager, a tick or a grab makes the pane
 * work, and the meter is removed again before the pane is destroyed. The transport hooks, the list
 * of floating meters and the recently closed names are shared by the whole program, so the fixture
 * and TFloating put them back.
 */
#include "platform/ambrel/TModelessWindow.h"
#include "platform/ambrel/TPanelFrame.h"
#include "source/meters/TSpectrum3dAnalysis.h"
#include "source/meters/ui/TLevelMeterPane.h"
#include "source/meters/ui/TMeterFrame.h"
#include "source/meters/ui/TSpectroscopePane.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// A floating meter window: a named panel in its own frame.
struct TFloating
{
  // The object name matters: it is what the toggle writes down for a window it hides.
  explicit TFloating(char const* name)
  {
    panel = new TMeterFrame();
    panel->setObjectName(QString::fromLatin1(name));
    frame = std::make_unique<TPanelFrame>(panel);
    FloatingMeterList().append(panel);
  }
  // The body runs before the members are destroyed, so the list has let go of the panel by the
  // time the frame goes.
  ~TFloating() { FloatingMeterList().removeAll(panel); }
  TMeterFrame* panel;
  std::unique_ptr<TPanelFrame> frame;
};

class MeterFrames : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Saved before the hook is replaced, since TearDown assigns this copy back.
    m_saved = MeterTransportHooks();
    MeterTransportHooks().isRecording = [] { return true; };
    m_manager.SetMeteredStream(TAudioMeterManager::EStreamRecording, true);
    Start(2, 1);
  }
  void TearDown() override
  {
    MeterTransportHooks() = m_saved;
    RecentlyClosedMeters().clear();
  }
  void Start(int channels, int type)
  {
    // One bit for each channel: 2 gives 0b11 = 3, 6 gives 63. The shift is done in 64 bits and
    // needs a count below 64.
    uint64_t const mask = (uint64_t(1) << channels) - 1;
    TSamplePattern const format(EFormatFloat32, TChannelSet(channels, mask, 0, type), true, 48000);
    m_manager.StartFeeding(&format, TAudioMeterManager::EStreamRecording, true, 0);
  }
  TMeterTransportHooks m_saved;
  TAudioMeterManager m_manager{1};
};
} // namespace

TEST_F(MeterFrames, TheToggleHidesTheVisibleMetersAndBringsBackExactlyThose)
{
  EXPECT_FALSE(ToggleFloatingMeters(true)) << "no floating meter at all";
  TFloating a("LevelMeterWindow"), b("SpectroscopeWindow"), c("PhasescopeWindow");
  a.frame->show();
  b.frame->show();
  // With true the windows must stay as they are. Had this call hidden them, the next one would
  // bring them back and the checks for hidden frames would fail.
  EXPECT_TRUE(ToggleFloatingMeters(true));
  EXPECT_TRUE(ToggleFloatingMeters(false));
  EXPECT_FALSE(a.frame->isVisible());
  EXPECT_FALSE(b.frame->isVisible());
  EXPECT_EQ(RecentlyClosedMeters(), (QSet<QByteArray>{"LevelMeterWindow", "SpectroscopeWindow"}));
  EXPECT_TRUE(ToggleFloatingMeters(false));
  EXPECT_TRUE(a.frame->isVisible());
  EXPECT_TRUE(b.frame->isVisible());
  EXPECT_FALSE(c.frame->isVisible()) << "it was not hidden by the toggle";

  // Hidden by hand and with the names cleared, no window is left that the toggle could hide or
  // bring back.
  a.frame->hide();
  b.frame->hide();
  RecentlyClosedMeters().clear();
  EXPECT_FALSE(ToggleFloatingMeters(false)) << "only hidden meters the toggle never hid";
  EXPECT_FALSE(c.frame->isVisible());
}

TEST_F(MeterFrames, APaneKeepsItsWindowsGeometryAndGivesItBackAfterAFormatChange)
{
  TModelessWindow window;
  // The window is the pane's parent and deletes it, so the meter has to leave the manager while
  // the window still exists.
  auto* pane = new TLevelMeterPane(&window, m_manager);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(pane);
  m_manager.AddMeter(&pane->GetLevelMeter());
  window.resize(600, 220);
  window.show();
  m_manager.Tick(1);
  QByteArray first, second;
  pane->GetWindowGeometries(first, second);
  EXPECT_FALSE(first.isEmpty()) << "every tick saves the window's geometry";
  QByteArray const saved = first;
  // No tick runs between this resize and the format change, so the geometry held by the pane is
  // still that of 600 by 220.
  window.resize(700, 300);
  pane->GetLevelMeter().MarkFormatChanged();
  m_manager.Tick(1);
  EXPECT_FALSE(pane->GetLevelMeter().IsFormatChanged());
  // Lets resize events that are still queued run before the width is read.
  QApplication::processEvents();
  EXPECT_EQ(window.width(), 600) << "the saved geometry came back";
  m_manager.RemoveMeter(&pane->GetLevelMeter());
}

TEST_F(MeterFrames, EqualScaleEndsCountAsOneDecibel)
{
  TLevelMeterConfig config;
  // A scale from 0 to 0 dB has no span to divide the width by. Taken as one decibel, it must give
  // between 1 and 550 pixels, the width of the pane.
  config.m_scaleLow = 0;
  config.m_scaleTop = 0;
  TLevelMeterPane pane(nullptr, m_manager, 0, &config);
  m_manager.AddMeter(&pane.GetLevelMeter());
  pane.resize(550, 200);
  pane.show();
  EXPECT_GE(pane.XOfDb(1) - pane.XOfDb(0), 1) << "at least a pixel per decibel";
  EXPECT_LE(pane.XOfDb(1) - pane.XOfDb(0), 550);
  EXPECT_FALSE(pane.grab().toImage().isNull());
  m_manager.RemoveMeter(&pane.GetLevelMeter());
}

TEST_F(MeterFrames, SpectroscopePanesShareOneRampBrushSetAndShowAtMostTwoStrips)
{
  for (int band : {0, 30, 59})
    EXPECT_EQ(SpectroscopeBandColour(band), Spectrum3dColorRamp(band * 1000 / 59)) << band;
  EXPECT_EQ(SpectroscopeBandColour(0), qRgb(255, 0, 0));
  EXPECT_EQ(SpectroscopeBandColour(59), qRgb(255, 0, 255));
  {
    // On the heap, unlike the second pane, so that it can be destroyed while the other still
    // paints.
    auto one = std::make_unique<TSpectroscopePane>(nullptr, m_manager);
    TSpectroscopePane two(nullptr, m_manager);
    one->resize(500, 250);
    two.resize(500, 250);
    m_manager.AddRawMeter(&one->GetSpectroscope());
    m_manager.AddRawMeter(&two.GetSpectroscope());
    one->show();
    two.show();
    one->grab();
    two.grab();
    m_manager.RemoveRawMeter(&one->GetSpectroscope());
    one.reset();
    EXPECT_FALSE(two.grab().toImage().isNull()) << "the brushes outlive the first pane";
    m_manager.RemoveRawMeter(&two.GetSpectroscope());
  }

  // Six channels are fed from here on, yet the pane created next must list two.
  Start(6, 1);
  TSpectroscopePane six(nullptr, m_manager);
  m_manager.AddRawMeter(&six.GetSpectroscope());
  six.resize(500, 250);
  six.show();
  EXPECT_EQ(six.GetSpectroscope().GetChannelList().size(), 2u);
  QImage const image = six.grab().toImage();
  EXPECT_FALSE(image.isNull());
  m_manager.RemoveRawMeter(&six.GetSpectroscope());
}

TEST_F(MeterFrames, TheScaleTicksEveryThreeDecibelsAtTenPixelsPerDecibel)
{
  TLevelMeterConfig config; // -48 to 6 dB
  TLevelMeterPane pane(nullptr, m_manager, 0, &config);
  m_manager.AddMeter(&pane.GetLevelMeter());
  pane.resize(600, 200);
  pane.show();
  // Wide enough for exactly 10 pixels per decibel over the 54 dB of the scale.
  for (int width = 600; width < 800 && pane.XOfDb(6) - pane.XOfDb(-48) < 540; ++width)
    pane.resize(width, 200);
  ASSERT_EQ(pane.XOfDb(6) - pane.XOfDb(-48), 540);
  std::vector<std::pair<int, QString>> const ticks = pane.ScaleTicks();
  // At 10 pixels per decibel the step is 3 dB, so 6 down to -45 gives 51 / 3 + 1 = 18 ticks.
  ASSERT_EQ(ticks.size(), 18u) << "6, 3 ... -45; -48 lies left of the bars";
  EXPECT_EQ(ticks.front().first, 6);
  EXPECT_EQ(ticks.back().first, -45);
  EXPECT_EQ(ticks.front().second, "+6");
  m_manager.RemoveMeter(&pane.GetLevelMeter());

  config.m_vuMode = 2; // K-14
  TLevelMeterPane k14(nullptr, m_manager, 0, &config);
  k14.resize(600, 200);
  k14.show();
  // The labels move up by 14 while the scale stays: its 6 dB end reads 6 + 14 = +20.
  EXPECT_EQ(k14.ScaleTicks().front().second, "+20");
}
