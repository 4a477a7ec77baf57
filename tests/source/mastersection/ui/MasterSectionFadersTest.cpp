// The Master Section's fader scale, tick rows, channel strips, speaker gain knob and the remote
// controller's fader parameter, on a Master Section without a queue.
#include "source/mastersection/ui/TLevelSliderHost.h"
#include "source/mastersection/ui/TMasterSectionChannel.h"
#include "source/mastersection/ui/TMasterSectionFaderControllableParameter.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionKnob.h"
#include "source/mastersection/ui/TMasterSectionRuler.h"
#include "source/mastersection/ui/TMasterSectionSlider.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"

#include "tests/source/app/TRecordingRemoteDevice.h"

#include "core/text/LevelFormatting.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TModernStyle.h"
#include "platform/ambrel/TPopupText.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/base/LevelUnits.h"
#include "source/mastersection/TMasterSection.h"

#include <QImage>
#include <QLabel>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace MasterSection;

namespace
{
// The level of a fader position, from the scale's definition: y runs linearly from -96 to +30 over
// the positions, a level below 0 dB is -y²/96, one above is y²/90 (the boost is stretched threefold).
double ExpectedDbOfPosition(double position)
{
  // Position 6666 gives 6666 * 126 / 9999 - 96 = -12, and -(12²) / 96 is -1.5 dB; position 9999
  // gives y = 30 and 900 / 90 = +10 dB. Position 7618 comes out a hair below 0 dB, because the
  // exact zero lies between two whole positions.
  double const y = position * 126.0 / 9999.0 - 96.0;
  return y < 0 ? -y * y / 96.0 : y * y / 90.0;
}

// Gives each test its own section behind the global pointer the strips read. TearDown deletes
// without assigning null, so the check in the next SetUp relies on the deletion to clear the
// global.
struct TSectionFixture : testing::Test
{
  void SetUp() override
  {
    // A fatal failure here keeps the test body from running on a section left over from elsewhere.
    ASSERT_EQ(nullptr, g_masterSection);
    g_masterSection = new TMasterSection();
  }
  void TearDown() override { delete g_masterSection; }
};
} // namespace

TEST(MasterSectionFaderScale, KnownLevelsAndEnds)
{
  // For -6 dB the scale's y is -24, and (96 - 24) * 9999 / 126 = 5713.7 rounds to 5714. The +40 dB
  // and -200 dB rows lie outside the scale and have to land on its ends.
  struct
  {
    double dB;
    int position;
  } const cases[] = {{0.0, 7618},  {-1.5, 6666}, {-6.0, 5714}, {-24.0, 3809},
                     {10.0, 9999}, {40.0, 9999}, {-96.0, 0},   {-200.0, 0}};
  for (auto const& c : cases)
  {
    EXPECT_EQ(c.position, FaderPositionOfDb(c.dB)) << c.dB;
    // The same level taken as a gain must reach the same position, so the detour through the
    // logarithm may not tip a value over a rounding edge.
    EXPECT_EQ(c.position, FaderPositionOfGain(DbToGain(c.dB))) << c.dB;
  }
  // Zero and negative gains have no logarithm; both must come out as the bottom position.
  EXPECT_EQ(0, FaderPositionOfGain(0.0));
  EXPECT_EQ(0, FaderPositionOfGain(-1.0));
}

TEST(MasterSectionFaderScale, TableRoundTripsEveryPosition)
{
  TLevelSliderHost const& host = TLevelSliderHost::Instance();
  EXPECT_EQ(7618, host.UnityPosition());
  EXPECT_EQ(1.0, host.GainOfPosition(7618));
  // The tolerance is relative: the gain at -96 dB is about 0.000016, so a fixed one of 0.001 would
  // accept nearly anything, even zero.
  EXPECT_NEAR(DbToGain(-96.0), host.GainOfPosition(0), DbToGain(-96.0) * 1e-3);
  EXPECT_EQ(host.GainOfPosition(0), host.GainOfPosition(-5));
  EXPECT_EQ(host.GainOfPosition(9999), host.GainOfPosition(12000));
  // Starting from 0 makes the rising check below also demand a gain above zero at position 0.
  double previous = 0.0;
  for (int p = 0; p < kFaderPositions; ++p)
  {
    double const gain = host.GainOfPosition(p);
    // Fatal checks stop at the first bad position instead of reporting thousands of them.
    ASSERT_EQ(p, FaderPositionOfGain(gain)) << p;
    ASSERT_GT(gain, previous) << p;
    previous = gain;
    // Within half a position of the scale's own level there.
    double const low = ExpectedDbOfPosition(std::max(0.0, p - 0.5));
    // Both bounds are held inside the scale: at position 9999 the upper one is +10 dB itself, and
    // at position 0 the lower one is -96 dB itself.
    double const high = ExpectedDbOfPosition(std::min(9999.0, p + 0.5));
    double const dB = GainToDb(gain, -200.0);
    // The slack of 1e-9 dB absorbs rounding in the logarithm where a gain sits right on a bound.
    ASSERT_GE(dB, low - 1e-9) << p;
    ASSERT_LE(dB, high + 1e-9) << p;
  }
}

// The levels take their rows in this order: 0 dB, then each whole step's levels from +24 dB down to
// -144 dB, then the fine steps down to -36 dB, each level once where it first comes; a level whose
// row lies within half the tick spacing of a taken row, or too near an end, gets none.
TEST(MasterSectionFaderScale, TicksComeCoarseFirstAndOnce)
{
  // Levels are counted in hundredths of a dB, so the steps stay exact integers and duplicates can
  // be found by plain comparison.
  std::vector<int> order{0};
  // Keeps the first occurrence, which decides priority: -1200 enters with the step of 1200 and is
  // skipped when the step of 600 reaches it again.
  auto add = [&order](int c)
  {
    if (std::find(order.begin(), order.end(), c) == order.end())
      order.push_back(c);
  };
  for (int step : {2400, 1200, 600, 300, 200, 100})
    for (int c = 2400; c >= -14400; c -= step)
      add(c);
  for (int step : {50, 25, 10, 5})
    for (int c = 2400; c >= -3600; c -= step)
      add(c);
  // Half the tick spacing, taken from the label font's height; a height of 12, for example, gives
  // (12 + 4) / 2 = 8 rows.
  int const half = (TCommonFontSet::Height(0, 0) + 4) / 2;
  TLevelSliderHost& host = TLevelSliderHost::Instance();
  for (int height : {150, 260, 700})
  {
    int const travel = height - 24;
    int const margin = (height - travel) / 2;
    // One entry for each pixel row, holding the level in hundredths of a dB or kNoTick.
    std::vector<int> expected(size_t(height), kNoTick);
    for (int c : order)
    {
      // The row comes from the production function, so this test judges which levels get a tick
      // and not the mapping from dB to rows.
      int const row = FaderRowOfDb(travel, margin, c / 100.0);
      int const edge = std::max(margin, half - 4);
      // The order runs from +24 dB to -144 dB, but levels outside +10 to -96 dB are passed over
      // and must not claim a row.
      if (c < -9600 || c > 1000 || row < edge || row > height - edge - 1)
        continue;
      bool taken = false;
      // The window includes both ends and is cut to the vector. With half = 8, a tick on row 100
      // blocks rows 92 to 108, and 109 is the next free one.
      for (int r = std::max(0, row - half); r <= std::min(height - 1, row + half); ++r)
        taken = taken || expected[size_t(r)] != kNoTick;
      if (!taken)
        expected[size_t(row)] = c;
    }
    // The host is a shared singleton that keeps the last layout, so the rows have to be compared
    // before the next height is laid out.
    host.LayoutTicks(height, travel);
    EXPECT_EQ(expected, host.TickRows()) << height;
  }
}

// Checks the properties of the layout without rebuilding the selection, so it still holds a
// changed order of levels to the spacing and to the tick at 0 dB.
TEST(MasterSectionFaderScale, TicksKeepTheirDistanceAndZeroComesFirst)
{
  TLevelSliderHost& host = TLevelSliderHost::Instance();
  for (int height : {120, 233, 400, 900})
  {
    int const travel = height - 20;
    host.LayoutTicks(height, travel);
    std::vector<int> const& rows = host.TickRows();
    ASSERT_EQ(size_t(height), rows.size());
    int const half = (TCommonFontSet::Height(0, 0) + 4) / 2;
    int const margin = (height - travel) / 2;
    EXPECT_EQ(0, rows[size_t(FaderRowOfDb(travel, margin, 0.0))]) << height;
    int last = -1;
    int count = 0;
    for (int r = 0; r < height; ++r)
    {
      if (rows[size_t(r)] == kNoTick)
        continue;
      ++count;
      // A tick must stand exactly on its own level's row; it may not be shifted to make room.
      EXPECT_EQ(r, FaderRowOfDb(travel, margin, rows[size_t(r)] / 100.0)) << height;
      if (last >= 0)
      {
        // Strictly greater, because a row exactly half away is still blocked.
        EXPECT_GT(r - last, half) << height << " row " << r;
      }
      last = r;
    }
    EXPECT_GT(count, 1) << height;
  }
}

TEST(MasterSectionFaderScale, TickKindsAndLabels)
{
  // A null label means that the text is not checked for that level; the rows with one are all
  // major ticks.
  struct
  {
    int hundredths;
    bool major;
    char const* label;
  } const cases[] = {{0, true, "0"},       {100, true, "+1"},       {-300, true, "-3"},
                     {-600, true, "-6"},   {-900, false, nullptr},  {-1200, true, "-12"},
                     {-3600, true, "-36"}, {-6000, false, nullptr}, {-7200, true, "-72"},
                     {50, false, nullptr}};
  for (auto const& c : cases)
  {
    EXPECT_EQ(c.major, IsMajorTick(c.hundredths)) << c.hundredths;
    if (c.label)
    {
      EXPECT_EQ(QString::fromLatin1(c.label), TickLabelText(c.hundredths)) << c.hundredths;
    }
  }
}

TEST(MasterSectionFaderScale, RulerMakesRoomForLabels)
{
  // Declared before the rulers so that it is destroyed after them: a Qt parent that goes first
  // would try to delete its children, which here live on the stack.
  QWidget panel;
  TRuler plain(&panel, false, 132), labelled(&panel, true, 1);
  EXPECT_GT(plain.minimumWidth(), 0);
  EXPECT_GT(labelled.minimumWidth(), plain.minimumWidth());
}

TEST(MasterSectionStrips, NamesAndColours)
{
  QColor const red(0xBB, 0x41, 0x41), blue(0x4B, 0x67, 0xCB), green(0x02, 0x74, 0x04);
  // One and two channels get no name, and neither does type 9 in the row of four. With eight
  // channels the name is the index plus one, and the even indices in the table are red and the odd
  // one blue, the reverse of the stereo pair.
  struct
  {
    int count, index, type;
    char const* name;
    QColor color;
  } const cases[] = {{2, 0, 0, "", blue},     {2, 1, 1, "", red},    {1, 0, 2, "", green},
                     {6, 0, 0, "Lf", blue},   {6, 1, 1, "Rf", red},  {6, 2, 2, "C", green},
                     {6, 3, 3, "lfe", green}, {6, 4, 5, "Ls", blue}, {6, 5, 6, "Rs", red},
                     {5, 4, 4, "S", green},   {4, 3, 9, "", blue},   {8, 0, 0, "1", red},
                     {8, 1, 1, "2", blue},    {8, 6, 6, "7", red}};
  for (auto const& c : cases)
  {
    // The failure message prints count and index without a gap: 61 means six channels, index 1.
    EXPECT_EQ(QString::fromLatin1(c.name), ChannelName(c.count, c.index, c.type)) << c.count << c.index;
    EXPECT_EQ(c.color, ChannelColor(c.count, c.index, c.type)) << c.count << c.index;
  }
}

TEST(MasterSectionStrips, GainAndPeakTexts)
{
  EXPECT_EQ(QStringFromAudioLevel(1.0, 1, 514, nullptr), GainText(1.0f));
  EXPECT_EQ(QStringFromAudioLevel(0.5, 1, 8706, nullptr), GainText(0.5f));
  // Guards the first expectation: if both formats gave the same text for 1.0, it could not tell
  // which of them GainText had used.
  EXPECT_NE(GainText(1.0f), QStringFromAudioLevel(1.0, 1, 8706, nullptr));
  EXPECT_EQ(GainText(0.5f), PeakText(0.5f));
  // Above full scale the text becomes rich text with a colour, so the plain level text is looked
  // for in its escaped form.
  EXPECT_TRUE(PeakText(2.0f).startsWith(QStringLiteral("<font color=")));
  EXPECT_TRUE(PeakText(2.0f).contains(GainText(2.0f).toHtmlEscaped()));
}

using MasterSectionStrip = TSectionFixture;

TEST_F(MasterSectionStrip, ShowsTheModelAndItsColour)
{
  QWidget panel;
  // Set before the strips exist, so the values checked below show that construction itself reads
  // the section.
  g_masterSection->SetGain(0, 0.5f);
  TChannel left(&panel, 0), right(&panel, 1), third(&panel, 2);
  // The panel is never shown, so visibility is asked relative to it. The strip is hidden while its
  // fader is not, which is possible because the fader is not a child of the strip: a hidden parent
  // would hide it too.
  EXPECT_FALSE(left.isVisibleTo(&panel));
  EXPECT_TRUE(left.Fader()->isVisibleTo(&panel));
  EXPECT_FALSE(third.Fader()->isVisibleTo(&panel));
  EXPECT_EQ(2, right.Ruler()->Mode());
  EXPECT_EQ(132, left.Ruler()->Mode());
  // A gain of 0.5 is about -6.02 dB, so y is about -24.04 and the position 5710.
  EXPECT_EQ(FaderPositionOfGain(0.5), left.Fader()->value());
  EXPECT_EQ(7618, right.Fader()->value());
  EXPECT_EQ(GainText(0.5f), left.GainLabel()->text());
  EXPECT_EQ(GainText(1.0f), right.GainLabel()->text());
  EXPECT_EQ(QColor(0x4B, 0x67, 0xCB), left.Fader()->property("_ambrel_Color").value<QColor>());
  EXPECT_EQ(QColor(0xBB, 0x41, 0x41), right.Fader()->property("_ambrel_Color").value<QColor>());
  // The style that paints the handles in that colour.
  EXPECT_NE(nullptr, qobject_cast<TModernStyle*>(left.Fader()->style()));
  EXPECT_TRUE(left.Fader()->property("_ambrel_DarkBackground").toBool());
  EXPECT_EQ(QSize(18, 100), left.Fader()->minimumSize());
  EXPECT_EQ(9999, left.Fader()->maximum());
  EXPECT_EQ(Qt::AlignCenter, left.GainLabel()->alignment());
  EXPECT_EQ(panel.palette().color(QPalette::BrightText),
            left.GainLabel()->palette().color(QPalette::WindowText));
  EXPECT_EQ(TChannel::kNarrowWidth, left.Fader()->maximumWidth());
  // At least the strip's width, and as wide as a usual level text.
  EXPECT_LE(TChannel::kNarrowWidth, left.GainLabel()->minimumWidth());
  EXPECT_LE(left.GainLabel()->fontMetrics().horizontalAdvance(QStringLiteral("-88.88")),
            left.GainLabel()->minimumWidth());
  // Filling the strip did not move the model.
  EXPECT_EQ(0.5f, g_masterSection->GetGain(0));

  g_masterSection->SetFormat(g_masterSection->GetOutputRate(), 6, 0x654210);
  left.UpdateFromMasterSection();
  EXPECT_EQ(TChannel::kWideWidth, left.Fader()->maximumWidth());
  // The fader draws the channel's name: removing it changes the picture, setting it again restores it.
  QString const name = QString::fromLatin1(ChannelName(6, 0, g_masterSection->GetChannelType(0)).toLatin1());
  // With an empty name, clearing the label would change nothing and the picture comparison below
  // would have no meaning.
  ASSERT_FALSE(name.isEmpty());
  QImage const shown = left.Fader()->grab().toImage();
  left.Fader()->SetLabelText(QString());
  EXPECT_NE(shown, left.Fader()->grab().toImage());
  left.Fader()->SetLabelText(name);
  EXPECT_EQ(shown, left.Fader()->grab().toImage());
}

TEST_F(MasterSectionStrip, KeysAndMouseSetTheGain)
{
  QWidget panel;
  panel.resize(200, 400);
  TChannel left(&panel, 0), right(&panel, 1);
  MasterSection::TSlider* fader = left.Fader();
  fader->setGeometry(10, 10, 30, 300);
  panel.show();
  // Keyboard focus and the mouse events below need a window that is really on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  TLevelSliderHost const& host = TLevelSliderHost::Instance();

  fader->setFocus();
  QTest::keyClick(fader, Qt::Key_PageDown);
  // A page step is 100 positions, down from unity at 7618.
  EXPECT_EQ(7518, fader->value());
  // The section returns a float while the table holds doubles. Narrowing the table's value first
  // makes the exact comparison valid.
  EXPECT_EQ(float(host.GainOfPosition(7518)), g_masterSection->GetGain(0));
  // Linked: the right channel follows.
  EXPECT_EQ(float(host.GainOfPosition(7518)), g_masterSection->GetGain(1));

  // After true the channels move separately, and after false they follow each other again, as the
  // checks further down show. Mind this sense of the argument when adding cases.
  Q_EMIT left.SignalLinkSliders(true);
  // An arrow key moves 10 positions, from 7518 to 7508, and the right channel keeps its 7518.
  QTest::keyClick(fader, Qt::Key_Down);
  EXPECT_EQ(float(host.GainOfPosition(7508)), g_masterSection->GetGain(0));
  EXPECT_EQ(float(host.GainOfPosition(7518)), g_masterSection->GetGain(1));

  // Drag the handle down by 40 pixels.
  QStyleOptionSlider option;
  option.initFrom(fader);
  option.orientation = Qt::Vertical;
  option.minimum = fader->minimum();
  option.maximum = fader->maximum();
  option.sliderPosition = fader->sliderPosition();
  option.sliderValue = fader->value();
  // A vertical slider with its maximum at the top is upside down to the style. Without this the
  // handle would be computed at the mirrored place and the press could miss it.
  option.upsideDown = true;
  QRect const handle =
      fader->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, fader);
  QPoint const start = handle.center();
  QTest::mousePress(fader, Qt::LeftButton, {}, start);
  QMouseEvent move(QEvent::MouseMove, start + QPoint(0, 40), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(fader, &move);
  QTest::mouseRelease(fader, Qt::LeftButton, {}, start + QPoint(0, 40));
  // How far 40 pixels carry depends on the style's handle and groove, so the direction is checked
  // and then the gain against wherever the fader stopped.
  EXPECT_LT(fader->value(), 7508);
  EXPECT_EQ(float(host.GainOfPosition(fader->value())), g_masterSection->GetGain(0));

  // Unlinked, the reset touches only this channel; linked, every channel.
  Q_EMIT fader->SignalResetValueRequest();
  EXPECT_EQ(1.0f, g_masterSection->GetGain(0));
  EXPECT_EQ(float(host.GainOfPosition(7518)), g_masterSection->GetGain(1));
  Q_EMIT left.SignalLinkSliders(false);
  // A double click reaches the same reset; the right channel has stood at 7518 until here.
  QTest::mouseDClick(right.Fader(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(1.0f, g_masterSection->GetGain(1));

  // Values beyond the fader's range take the scale's ends.
  fader->_SliderChanged(-5);
  EXPECT_EQ(float(host.GainOfPosition(0)), g_masterSection->GetGain(0));
  // The handler is called directly because setValue would limit 12000 to the fader's maximum
  // before the handler saw it.
  fader->_SliderChanged(12000);
  EXPECT_EQ(float(host.GainOfPosition(9999)), g_masterSection->GetGain(0));

  Q_EMIT left.SignalFadersLocked(true);
  EXPECT_FALSE(fader->isEnabled());
}

TEST_F(MasterSectionStrip, PartsGoWithTheStripOrThePanel)
{
  auto panel = std::make_unique<QWidget>();
  // Plain new without a matching delete for the second strip: the panel owns both.
  auto* strip = new TChannel(panel.get(), 0);
  new TChannel(panel.get(), 1);
  EXPECT_EQ(2, panel->findChildren<MasterSection::TSlider*>().size());
  delete strip;
  EXPECT_EQ(1, panel->findChildren<MasterSection::TSlider*>().size());
  // The remaining strip has more than one label, so the labels are counted in pairs.
  EXPECT_EQ(1, panel->findChildren<QLabel*>().size() / 2);
  // Destroys the panel with one strip still in it. The strip deleted above must have left the
  // panel's child list, or it would be deleted twice.
  panel.reset();
}

using MasterSectionRemoteFader = TSectionFixture;

TEST_F(MasterSectionRemoteFader, TheStripSendsTheFadersValue)
{
  TRecordingRemoteDevice device;
  QWidget panel;
  TChannel left(&panel, 0);
  g_masterSection->SetGain(0, 0.25f);
  // Drops whatever building the strip and setting the gain may have sent, so the count below
  // covers UpdateFader alone.
  device.lines.clear();
  left.UpdateFader();
  ASSERT_EQ(1, device.lines.size());
  EXPECT_EQ(QStringLiteral("value Global/MasterSectionFader[0]=%1")
                .arg(NormalizedOfFaderPosition(FaderPositionOfGain(0.25))),
            device.lines[0]);
  g_masterSection->SetGain(0, 1.0f);
  left.UpdateFader();
  // Unity is 0.5 on the remote's scale. Reading with value(1) gives an empty string when no second
  // line has come, so the check fails without reading past the end.
  EXPECT_EQ(QStringLiteral("value Global/MasterSectionFader[0]=0.5"), device.lines.value(1));
  // No value, nothing sent.
  g_remoteControlManager.SendExplicitParameterValue("Global", "MasterSectionFader", 0, -1.0);
  // NaN counts as no value just like -1, which is also what the parameter answers when it finds no
  // window.
  g_remoteControlManager.SendExplicitParameterValue("Global", "MasterSectionFader", 0,
                                                    std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(2, device.lines.size());
}

// The strip sits on a plain panel, so the parameter must not find it: it reads -1 and both kinds
// of change leave fader and gain at unity.
TEST_F(MasterSectionRemoteFader, WithoutTheWindowNothing)
{
  TControllableParameter::TSeed seed;
  seed.context = "Global";
  seed.name = "MasterSectionFader";
  TMasterSectionFaderControllableParameter parameter(seed);
  QWidget panel;
  TChannel strip(&panel, 0);
  EXPECT_EQ(-1.0, parameter.GetValue());
  parameter.OnAbsoluteChange(0.1);
  parameter.OnStepChange(1, 2);
  EXPECT_EQ(7618, strip.Fader()->value());
  EXPECT_EQ(1.0f, g_masterSection->GetGain(0));
}

TEST_F(MasterSectionRemoteFader, ValuesTable)
{
  // The window's own panel holds the strips the parameter finds.
  TWindow window;
  TChannel& left = *window.findChild<MasterSection::TFrame*>()->Channels()[0];
  TChannel& right = *window.findChild<MasterSection::TFrame*>()->Channels()[1];
  TControllableParameter::TSeed seed;
  seed.context = "Global";
  seed.name = "MasterSectionFader";
  // Index 1 ties the parameter to the right channel.
  seed.index = 1;
  TMasterSectionFaderControllableParameter parameter(seed);
  EXPECT_EQ(0.5, parameter.GetValue());
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  // The lower half of the remote's range covers positions 0 to 7618, so 0.25 gives 3809.
  // Infinities and values outside 0 to 1 go to the nearer end, while NaN has no nearer end and
  // must change nothing.
  struct
  {
    double value;
    int position; // -1: unchanged
  } const cases[] = {{0.5, 7618}, {0.25, 3809}, {1.0, 9999}, {0.0, 0},   {nan, -1},
                     {inf, 9999}, {-inf, 0},    {-1.0, 0},   {2.0, 9999}};
  for (auto const& c : cases)
  {
    // Separates the channels, so that a change to one strip does not reach the other.
    Q_EMIT left.SignalLinkSliders(true);
    Q_EMIT right.SignalLinkSliders(true);
    // 5000 is no expected result of the table, so a fader that failed to move cannot pass for one
    // that did. It also sets the gain, which is why that is read afterwards.
    right.Fader()->setValue(5000);
    float const before = g_masterSection->GetGain(1);
    parameter.OnAbsoluteChange(c.value);
    int const expected = c.position < 0 ? 5000 : c.position;
    EXPECT_EQ(expected, right.Fader()->value()) << c.value;
    EXPECT_EQ(c.position < 0 ? before : float(TLevelSliderHost::Instance().GainOfPosition(expected)),
              g_masterSection->GetGain(1))
        << c.value;
  }
  parameter.OnAbsoluteChange(0.995);
  parameter.OnStepChange(1, 1);
  // 1.0 is position 10000, which the fader limits to its top.
  EXPECT_EQ(9999, right.Fader()->value());
  parameter.OnStepChange(-3, 2);
  // The step starts from the limited top, and the value comes back by way of a whole fader
  // position, so it is merely close to 0.95.
  EXPECT_NEAR(0.95, parameter.GetValue(), 1e-3);
}

namespace
{
// Puts a configuration with a single speaker set at unity in place of the global one and restores
// the old pointer afterwards. The configuration is a member, so it outlives the widgets of the
// test body.
struct TKnobFixture : testing::Test
{
  void SetUp() override
  {
    saved = g_audioStreamingConfig;
    config.speakerSetGains = {1.0f};
    g_audioStreamingConfig = &config;
  }
  void TearDown() override { g_audioStreamingConfig = saved; }

  TAudioStreamingConfig config;
  TAudioStreamingConfig* saved = nullptr;
};
} // namespace

TEST(MasterSectionKnobScale, ValuesAndGains)
{
  EXPECT_EQ(1.0f, KnobGainOfValue(500));
  EXPECT_FLOAT_EQ(float(DbToGain(-18.0)), KnobGainOfValue(0));
  EXPECT_FLOAT_EQ(float(DbToGain(18.0)), KnobGainOfValue(1000));
  // The knob spreads -18 to +18 dB evenly over 0 to 1000. A gain of 2 is 6.02 dB, and (6.02 + 18)
  // / 36 * 1000 = 667; a gain of 100 is 40 dB and stops at the top.
  struct
  {
    float gain;
    int value;
  } const cases[] = {{1.0f, 500}, {2.0f, 667}, {100.0f, 1000}, {0.01f, 0}, {0.0f, 0}, {0.5f, 333}};
  for (auto const& c : cases)
    EXPECT_EQ(c.value, KnobValueOfGain(c.gain)) << c.gain;
}

using MasterSectionKnob = TKnobFixture;

TEST_F(MasterSectionKnob, TurnsTheCurrentSetAndMarksThePresetOnce)
{
  QWidget panel;
  MasterSection::TKnob* knob = new MasterSection::TKnob(&panel);
  knob->setGeometry(10, 10, 28, 28);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  EXPECT_EQ(500, knob->value());
  // Showing the stored gain at construction must not count as a change by the user.
  EXPECT_FALSE(config.modified);

  knob->setFocus();
  QTest::keyClick(knob, Qt::Key_PageUp);
  EXPECT_EQ(600, knob->value());
  EXPECT_EQ(KnobGainOfValue(600), config.speakerSetGains[0]);
  EXPECT_TRUE(config.modified);
  EXPECT_EQ(QStringLiteral("Speaker Gain: ") + QStringFromAudioLevel(KnobGainOfValue(600), 1, 513, nullptr),
            TPopupText::GetText());

  config.modified = false;
  knob->_SetSpeakerGain(600);
  // Setting the value that is already in force must not mark the configuration as modified again.
  EXPECT_FALSE(config.modified);

  QTest::mouseDClick(knob, Qt::LeftButton, {}, QPoint(14, 14));
  EXPECT_EQ(500, knob->value());
  EXPECT_EQ(1.0f, config.speakerSetGains[0]);
  EXPECT_TRUE(config.modified);

  knob->SetKnobFromGain(2.0f);
  EXPECT_EQ(667, knob->value());
  // SetKnobFromGain moves the knob alone and does not write back to the configuration. The knob
  // now shows 667 over a stored gain of 1, so the popup text below proves that it is taken from
  // the configuration and not from the knob.
  EXPECT_EQ(1.0f, config.speakerSetGains[0]);

  // As a tool tip, without a device engine: the current gain, over the knob.
  TPopupText::Hide();
  knob->ShowGainPopup(false, -1.0f);
  EXPECT_EQ(QStringLiteral("Speaker Gain: ") + QStringFromAudioLevel(1.0, 1, 513, nullptr),
            TPopupText::GetText());
  EXPECT_EQ(0, TPopupText::GetPlacement());
  TPopupText::Hide();
  // The popup was cleared just before, so the empty text shows that a hidden knob opens none, even
  // when it is given a gain.
  knob->hide();
  knob->ShowGainPopup(true, 2.0f);
  EXPECT_EQ(QString(), TPopupText::GetText());
}
