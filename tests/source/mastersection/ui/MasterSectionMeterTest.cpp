// The channel meters of the Master Section: the display tick's metering against a metered element
// scripted on its output-peak opcode, the levels as the strips' meters read them, and the meter's
// bar and hold line on the fader scale.
#include "tests/source/mastersection/MasterSectionEditorFixture.h"

#include "source/mastersection/ui/TLevelSliderHost.h"
#include "source/mastersection/ui/TMasterSectionChannel.h"
#include "source/mastersection/ui/TMasterSectionMeter.h"
#include "source/mastersection/ui/TMasterSectionSlider.h"

#include "source/documents/base/LevelUnits.h"

#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <vector>

using namespace MasterSection;

namespace
{
// What the element answers to one output-peak read: its return value and the levels it measured.
struct TMeterReading
{
  int answer;
  std::vector<float> levels;
};

struct TMeterScript
{
  std::deque<TMeterReading> readings;
  std::vector<int> peakCounts;
  std::vector<int> overCounts;
  // Whether every array handed to the peak read arrived all zero.
  bool arraysZeroed = true;
};

// A pass-through element whose output-peak read plays the script: it writes exactly the count it is
// given (the scripted levels, zeros after them) and answers the scripted value.
class TScriptedMeterElement : public TTestElement
{
public:
  TScriptedMeterElement(CBQueueDispatcher callback, void* userData, TPluginRef const& ref,
                        TTestRecord* record, TMeterScript* s)
      : TTestElement(callback, userData, ref, TTestConfig(), record), script(s)
  {
  }
  int Dispatcher(int opcode, void* ptr, int value, void* extra) override
  {
    if (opcode == EOpReadOutputPeaks)
    {
      auto* out = static_cast<float*>(ptr);
      script->peakCounts.push_back(value);
      for (int i = 0; i < 8; ++i)
        script->arraysZeroed = script->arraysZeroed && out[i] == 0.0f;
      TMeterReading reading{1, {}};
      if (!script->readings.empty())
      {
        reading = script->readings.front();
        script->readings.pop_front();
      }
      for (int i = 0; i < value; ++i)
        out[i] = size_t(i) < reading.levels.size() ? reading.levels[size_t(i)] : 0.0f;
      return reading.answer;
    }
    if (opcode == EOpReadOutputOvers)
    {
      script->overCounts.push_back(value);
      std::fill(static_cast<int*>(ptr), static_cast<int*>(ptr) + value, 0);
      return 1;
    }
    return TTestElement::Dispatcher(opcode, ptr, value, extra);
  }

private:
  TMeterScript* script;
};

class MasterSectionMetering : public TMasterSectionEditorFixture
{
public:
  void SetUp() override
  {
    TMasterSectionEditorFixture::SetUp();
    g_masterSection = section.get();
    TPluginRef const ref(QStringLiteral("Scripted Meter"), kTestKind);
    records.emplace_back(new TTestRecord);
    TTestRecord* record = records.back().get();
    TMeterScript* s = &script;
    g_audioEngine->RegisterBuiltInPlugins(
        ref, QStringLiteral("Tolvarine"), QString(),
        [ref, record, s](CBQueueDispatcher callback, void* userData, TRefOpcodes*)
        { return &(new TScriptedMeterElement(callback, userData, ref, record, s))->handle; },
        nullptr, nullptr, QString());
    ASSERT_NE(nullptr, section->InsertSlotPlugin(0, ref, true, false, false, 0));
    section->SetMonitorSlot(0, true);
    ASSERT_EQ(section->GetSlotPlugin(0), section->GetMonitoredPlugin());
  }

  ChannelMetering::TChannelLevels Levels(int channel) const { return section->GetChannelLevels(channel); }

  TMeterScript script;
};

// A fader and meter side by side as the panel lays them out: same height, the meter told the
// fader's metrics by the strip.
struct TLaidOutStrip
{
  explicit TLaidOutStrip(int index) : strip(&panel, index)
  {
    panel.resize(200, 400);
    strip.Fader()->setGeometry(10, 10, 30, 300);
    strip.Meter()->setGeometry(50, 10, 20, 300);
    panel.show();
  }
  QWidget panel;
  TChannel strip;
};
} // namespace

TEST_F(MasterSectionMetering, TicksReadTheElementAndMoveTheLevels)
{
  script.readings = {{1, {0.5f, 0.25f}}, {1, {0.1f, 0.25f}}, {0, {0.9f, 0.9f}}, {1, {}}};
  ASSERT_EQ(2, section->GetShownChannelCount());

  EXPECT_EQ(0b11u, StepMetering(*section));
  EXPECT_EQ(0.5f, Levels(0).displayed);
  EXPECT_EQ(0.25f, Levels(1).displayed);
  EXPECT_EQ(0.5f, Levels(0).maximum);
  EXPECT_EQ(0.5f, Levels(0).held);

  // Falling: 0.7 of the shown level, 0.3 of the new one; the maximum and the held peak stay.
  EXPECT_EQ(0u, StepMetering(*section));
  EXPECT_FLOAT_EQ(0.7f * 0.5f + 0.3f * 0.1f, Levels(0).displayed);
  EXPECT_EQ(0.25f, Levels(1).displayed);
  EXPECT_EQ(0.5f, Levels(0).held);

  // An answer of 0: nothing new, whatever the array holds; the levels stay.
  float const shown = Levels(0).displayed;
  EXPECT_EQ(0u, StepMetering(*section));
  EXPECT_EQ(shown, Levels(0).displayed);
  EXPECT_EQ(0.5f, Levels(0).maximum);

  // Answered with zeros (the tap delivers nothing): the levels fall.
  StepMetering(*section);
  EXPECT_FLOAT_EQ(0.7f * shown, Levels(0).displayed);

  // Each read asks for the whole array of eight, handed over cleared.
  EXPECT_EQ(std::vector<int>(4, 8), script.peakCounts);
  EXPECT_EQ(std::vector<int>(4, 8), script.overCounts);
  EXPECT_TRUE(script.arraysZeroed);
}

TEST_F(MasterSectionMetering, HeldPeakHoldsFiftyTicksThenSinksAndResetsClearIt)
{
  script.readings.push_back({1, {0.8f, 0.8f}});
  for (int tick = 0; tick < 60; ++tick)
    script.readings.push_back({1, {0.2f, 0.2f}});
  StepMetering(*section);
  for (int tick = 1; tick <= 50; ++tick)
  {
    StepMetering(*section);
    ASSERT_EQ(0.8f, Levels(0).held) << tick;
  }
  float const held = Levels(0).held;
  StepMetering(*section);
  EXPECT_FLOAT_EQ(0.9f * held + 0.1f * Levels(0).displayed, Levels(0).held);
  EXPECT_EQ(0.8f, Levels(1).maximum);

  // The user's reset clears maximum and held peak, playback's start the displayed level too.
  ChannelMetering::ResetPeaks(section->GetMetering(), section->GetShownChannelCount());
  EXPECT_EQ(0.0f, Levels(0).maximum);
  EXPECT_EQ(0.0f, Levels(0).held);
  EXPECT_NE(0.0f, Levels(0).displayed);
  ChannelMetering::ResetLevels(section->GetMetering(), TMasterSection::kMaxChannels);
  EXPECT_EQ(0.0f, Levels(0).displayed);
}

TEST_F(MasterSectionMetering, EdgeReadingsFromTheElement)
{
  float const nan = std::numeric_limits<float>::quiet_NaN();
  // Silence, then above full scale, then no number on the left and infinity on the right.
  script.readings = {
      {1, {0.0f, 0.0f}}, {1, {2.0f, 4.0f}}, {1, {nan, std::numeric_limits<float>::infinity()}}};
  StepMetering(*section);
  EXPECT_EQ(0.0f, Levels(0).displayed);
  EXPECT_EQ(0.0f, Levels(0).maximum);
  EXPECT_EQ(0b11u, StepMetering(*section));
  EXPECT_EQ(2.0f, Levels(0).displayed);
  EXPECT_EQ(4.0f, Levels(1).maximum);
  EXPECT_EQ(0u, StepMetering(*section));
  // Neither became a level: both stay as they were, finite.
  EXPECT_EQ(2.0f, Levels(0).displayed);
  EXPECT_EQ(2.0f, Levels(0).held);
  EXPECT_EQ(4.0f, Levels(1).displayed);
  EXPECT_EQ(4.0f, Levels(1).maximum);
}

TEST_F(MasterSectionMetering, OneChannelShowsTheFirstOnTheSecond)
{
  section->SetFormat(section->GetOutputRate(), 1, 0x2);
  ASSERT_EQ(1, section->GetChannelCount());
  script.readings = {{1, {0.6f, 0.1f}}};
  StepMetering(*section);
  EXPECT_EQ(0.6f, Levels(1).displayed);
  EXPECT_EQ(0.6f, Levels(1).maximum);
  EXPECT_EQ(0.6f, Levels(1).held);
}

TEST_F(MasterSectionMetering, TheStripsMeterShowsTheChannelsLevels)
{
  script.readings = {{1, {0.5f, 1.0f}}, {1, {0.1f, 1.0f}}};
  TLaidOutStrip left(0), right(1);
  TMeter* meter = left.strip.Meter();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&left.panel));
  EXPECT_EQ(QSize(18, 100), meter->minimumSize());
  EXPECT_EQ(Qt::NoFocus, meter->focusPolicy());
  EXPECT_EQ(Qt::ActionsContextMenu, meter->contextMenuPolicy());
  EXPECT_TRUE(meter->testAttribute(Qt::WA_NoSystemBackground));
  EXPECT_EQ(0, meter->ChannelIndex());
  EXPECT_EQ(1, right.strip.Meter()->ChannelIndex());
  // The fader's layout reached the meter: it draws a bar, in a groove of the fader's travel.
  StepMetering(*section);
  left.strip.UpdateMeter();
  right.strip.UpdateMeter();
  ASSERT_NE(-1, meter->BarTop());
  // Silence lies at the bottom of the travel, the top of the scale at its top.
  int const travel = meter->RowOfLevel(0.0f) - meter->RowOfLevel(1e6f);
  EXPECT_GT(travel, 0);
  EXPECT_LE(travel, 300);
  EXPECT_EQ(meter->RowOfLevel(0.5f), meter->BarTop());
  EXPECT_EQ(meter->RowOfLevel(0.5f), meter->HoldRow());
  EXPECT_EQ(right.strip.Meter()->RowOfLevel(1.0f), right.strip.Meter()->BarTop());
  StepMetering(*section);
  left.strip.UpdateMeter();
  // The bar starts at the displayed level's row on the fader scale, the hold line at the peak's.
  int const offset = (300 - travel) / 2;
  EXPECT_EQ(FaderRowOfDb(travel, offset, GainToDb(Levels(0).displayed, -96.0)), meter->BarTop());
  EXPECT_EQ(FaderRowOfDb(travel, offset, GainToDb(0.5, -96.0)), meter->HoldRow());
  EXPECT_EQ(FaderRowOfDb(travel, offset, 0.0), right.strip.Meter()->BarTop());
  // With the fader scale's rows: 0 dB is the unity position's row.
  EXPECT_EQ(offset + QStyle::sliderPositionFromValue(0, kFaderMaximum, 7618, travel, true),
            right.strip.Meter()->BarTop());

  // The channel's name goes on the meter as on the fader.
  section->SetFormat(section->GetOutputRate(), 6, 0x654210);
  left.strip.UpdateFromMasterSection();
  QImage const shown = meter->grab().toImage();
  meter->SetLabelText(QString());
  EXPECT_NE(shown, meter->grab().toImage()) << "a label is drawn";
  meter->SetLabelText(QString::fromLatin1(ChannelName(6, 0, section->GetChannelType(0)).toLatin1()));
  EXPECT_EQ(shown, meter->grab().toImage()) << "the channel's name, as on the fader";
}

TEST(MasterSectionMeter, BarAndHoldLineOnTheFaderScale)
{
  QWidget panel;
  panel.resize(100, 400);
  TMeter meter(&panel);
  meter.setGeometry(0, 0, 20, 300);
  // No metrics yet, or a height other than the fader's: groove only, no bar, no hold line.
  meter.SetLevels(1.0f, 1.0f);
  EXPECT_EQ(-1, meter.BarTop());
  meter._UpdateSliderMetrics(280, 260);
  EXPECT_EQ(-1, meter.BarTop());
  EXPECT_EQ(-1, meter.HoldRow());
  meter._UpdateSliderMetrics(300, 280);
  int const offset = 10;
  EXPECT_EQ(FaderRowOfDb(280, offset, 0.0), meter.BarTop());

  // Full scale fills up to the 0 dB row; +6 dB reaches above it, into the over colour.
  meter.SetLevels(2.0f, 0.0f);
  int const zeroRow = FaderRowOfDb(280, offset, 0.0);
  EXPECT_LT(meter.BarTop(), zeroRow);
  EXPECT_EQ(FaderRowOfDb(280, offset, GainToDb(2.0, -96.0)), meter.BarTop());
  // Silence and a level that is no number lie at the bottom of the scale.
  EXPECT_EQ(offset + 280, meter.HoldRow());
  meter.SetLevels(std::numeric_limits<float>::quiet_NaN(), 0.0f);
  EXPECT_EQ(offset + 280, meter.BarTop());

  // The groove image: over colour above the 0 dB row, the gradient below it.
  QImage const image = meter.GrooveImage().toImage();
  ASSERT_EQ(QSize(20, 280), image.size());
  QColor const over = image.pixelColor(10, zeroRow - offset - 3);
  QColor const below = image.pixelColor(10, zeroRow - offset + 3);
  EXPECT_EQ(QColor(0xE8, 0x30, 0x30), over);
  EXPECT_NE(over, below);
  EXPECT_GT(below.alpha(), 0);

  // Painted as the user sees it: the bar's pixels come from the image at the same rows.
  meter.SetLevels(1.0f, 1.0f);
  QImage const shot = meter.grab().toImage();
  EXPECT_EQ(image.pixelColor(10, zeroRow - offset + 20), shot.pixelColor(10, zeroRow + 20));
  // Above the bar and the hold line the plain groove shows.
  EXPECT_NE(image.pixelColor(10, zeroRow - offset - 20), shot.pixelColor(10, zeroRow - 20));
}
