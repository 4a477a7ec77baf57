/*
 * Feeds known samples to the meters and checks the numbers they compute and the pixels their panes
 * paint. The usual path is to register a pane's meter with the manager, feed samples, tick once,
 * grab the pane and look for the config's or band's colours in the image. A grab is in device
 * pixels while the panes answer in logical ones, so positions are multiplied by the image's pixel
 * ratio. Meters are removed from the manager before their pane leaves scope. The last tests need
 * no manager: they cover label texts, the cache of text images and the menu for the recording
 * range, whose setting is global and is put back.
 */
#include "platform/ambrel/MenuPosition.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "source/meters/MeterWindowSettings.h"
#include "source/meters/ui/TLevelMeterPane.h"
#include "source/meters/ui/TSpectroscopePane.h"
#include "source/meters/ui/TTextImageCache.h"
#include "tests/source/meters/support/LevelPanePixels.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <vector>

namespace
{
// A recording is metered and runs.
class MeterPanes : public ::testing::Test
{
protected:
  // The hooks are copied before one is replaced, because TearDown restores them from that copy.
  // The stream is chosen before feeding starts on it.
  void SetUp() override
  {
    m_saved = MeterTransportHooks();
    MeterTransportHooks().isRecording = [] { return true; };
    m_manager.SetMeteredStream(TAudioMeterManager::EStreamRecording, true);
    TSamplePattern const stereo(EFormatFloat32, 2, true, 48000);
    m_manager.StartFeeding(&stereo, TAudioMeterManager::EStreamRecording, true, 0);
  }
  void TearDown() override { MeterTransportHooks() = m_saved; }
  // Whole meter blocks of a constant level in both channels.
  void FeedLevel(float level, int frames)
  {
    std::vector<float> samples(size_t(frames), level);
    // Both rows point at the same buffer, which is enough for two equal channels.
    float const* rows[2] = {samples.data(), samples.data()};
    m_manager.FeedSamples(rows, 0, frames, 3, 0);
  }

  TMeterTransportHooks m_saved;
  TAudioMeterManager m_manager{1};
};

// Takes device pixels; a caller with a logical position has to apply the pixel ratio first.
QColor At(QImage const& image, int x, int y)
{
  return QColor(image.pixel(x, y));
}
} // namespace

TEST_F(MeterPanes, TheLevelPaneTurnsWithItsShapeAndSizesItself)
{
  TLevelMeterPane pane(nullptr, m_manager);
  EXPECT_EQ(pane.sizeHint(), QSize(550, 200));
  EXPECT_EQ(pane.minimumSizeHint(), QSize(350, 150));
  // Taller than wide, so the pane turns upright and the hints swap their sides: 550 by 200 becomes
  // 200 by 550. The orientation is set by a direct call, as the pane is never shown here.
  pane.resize(100, 300);
  pane._AutoSetOrientation();
  EXPECT_EQ(pane.sizeHint(), QSize(200, 550));
  EXPECT_EQ(pane.minimumSizeHint(), QSize(150, 350));
  EXPECT_EQ(pane.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
  pane.SetOrientation(2);
  EXPECT_EQ(pane.sizeHint(), QSize(200, 550)) << "2 is no orientation of its own";
  pane.resize(300, 100);
  pane._AutoSetOrientation();
  EXPECT_EQ(pane.sizeHint(), QSize(550, 200));
  EXPECT_EQ(pane.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

TEST(LevelMeterPaneTexts, TheScaleStepMeetsTheTopAndTheMaximumShowsItsClipRun)
{
  struct Case
  {
    float pixelsPerDb;
    int top, step;
  };
  // In these cases a step covers at least 30 pixels: 10 * 3, 5 * 6 and 1 * 30 give exactly 30, 20
  // * 2 gives 40 and 100 * 1 gives 100.
  for (Case const c : {Case{10, 6, 3}, Case{5, 6, 6}, Case{1, 6, 30}, Case{20, 0, 2}, Case{100, 6, 1}})
    EXPECT_EQ(TLevelMeterPane::ScaleStep(c.pixelsPerDb, c.top), c.step) << c.pixelsPerDb << " " << c.top;
  EXPECT_TRUE(TLevelMeterPane::MaximumText(0.5f, 100).endsWith(QStringLiteral(" (100)")));
  EXPECT_FALSE(TLevelMeterPane::MaximumText(0.5f, 0).contains(QLatin1Char('(')));
}

TEST_F(MeterPanes, ALevelLightsTheZonesUpToItsPositionOnly)
{
  TLevelMeterPane pane(nullptr, m_manager);
  m_manager.AddMeter(&pane.GetLevelMeter());
  pane.resize(600, 200);
  pane.show();
  // -3 dB is an amplitude of about 0.708, and 2400 frames are 50 ms at 48 kHz.
  FeedLevel(float(std::pow(10.0, -3.0 / 20.0)), 2400);
  m_manager.Tick(1);
  QImage const image = pane.grab().toImage();
  TLevelMeterConfig const& c = pane.GetLevelMeter().GetConfig();
  qreal const ratio = image.devicePixelRatio();
  // -20 dB lies well below the level fed, so the column is lit there, and the first run from the
  // top is the upper channel's bar.
  std::pair<int, int> const bar = FirstBarRows(image, pane.XOfDb(-20), c.m_backgroundColour);
  // Also catches a missing bar: (-1, -1) counts as one row, which is not more than 4.
  ASSERT_GT(bar.second - bar.first + 1, int(4 * ratio)) << "the first peak bar";
  int const y = (bar.first + bar.second) / 2;
  // x is logical and gets scaled; y comes from the image and is in device pixels already.
  auto pixel = [&](int x) { return At(image, int(x * ratio), y); };
  EXPECT_EQ(pixel(pane.XOfDb(-20)), c.m_peakLowColour);
  EXPECT_EQ(pixel(pane.XOfDb(-4.5)), c.m_peakMiddleColour) << "between -6 and -3 dB";
  EXPECT_EQ(pixel(pane.XOfDb(-1)), c.m_backgroundColour) << "no top zone below -2 dB";
  // The readouts right of the hold mark.
  bool readout = false;
  // Starts two logical pixels right of -3 dB to leave out the end of the bar and its hold mark.
  // Whatever else differs from the background in these rows must be text.
  for (int row = bar.first; row <= bar.second; ++row)
    for (int x = int((pane.XOfDb(-3) + 2) * ratio); x < image.width(); ++x)
      readout = readout || At(image, x, row) != c.m_backgroundColour;
  EXPECT_TRUE(readout);
  m_manager.RemoveMeter(&pane.GetLevelMeter());
}

TEST_F(MeterPanes, ThePanningMeterDrawsTheLouderSideFromTheCentre)
{
  TLevelMeterConfig config;
  config.m_showPan = true;
  TLevelMeterPane pane(nullptr, m_manager, 0, &config);
  m_manager.AddMeter(&pane.GetLevelMeter());
  pane.resize(600, 300);
  pane.show();
  // The left channel louder than the right by 3 dB, then by 9 dB, beyond the range of 6 dB.
  auto balance = [&](double db)
  {
    // Feeding starts anew for each balance, so that the second measurement does not build on the
    // first.
    m_manager.StartFeeding(nullptr, TAudioMeterManager::EStreamRecording, true, 0);
    // The right channel is scaled down from 0.5: 3 dB gives about 0.354, 9 dB about 0.177.
    std::vector<float> left(2400, 0.5f), right(2400, float(0.5 * std::pow(10.0, -db / 20.0)));
    float const* rows[2] = {left.data(), right.data()};
    m_manager.FeedSamples(rows, 0, 2400, 3, 0);
    m_manager.Tick(1);
    QImage const image = pane.grab().toImage();
    EXPECT_EQ(LongestRun(image, config.m_panPeakRightColour).Length(), 0) << "the quieter side stays dark";
    return LongestRun(image, config.m_panPeakLeftColour);
  };
  TColourRun const three = balance(3);
  TColourRun const full = balance(9);
  ASSERT_GT(three.Length(), 0);
  EXPECT_GT(full.Length(), three.Length());
  EXPECT_EQ(three.right, full.right) << "both drawn leftwards from the centre";
  // LongestRun keeps the topmost of equally long rows, so both runs report the first row of the
  // same bar.
  EXPECT_EQ(three.row, full.row);
  // 9 dB is cut to the range of 6 dB and fills the whole side; 3 dB fills 3 / 6 of it, give or
  // take a pixel for rounding.
  EXPECT_NEAR(three.Length(), full.Length() / 2.0, 1.0) << "3 dB of the 6 dB range";
  m_manager.RemoveMeter(&pane.GetLevelMeter());

  TSamplePattern const mono(EFormatFloat32, 1, true, 48000);
  m_manager.StartFeeding(&mono, TAudioMeterManager::EStreamRecording, true, 0);
  // The config still asks for the panning meter, so its absence can come from the single channel
  // alone.
  TLevelMeterPane single(nullptr, m_manager, 0, &config);
  m_manager.AddMeter(&single.GetLevelMeter());
  single.resize(600, 300);
  single.show();
  std::vector<float> samples(2400, 0.5f);
  float const* rows[1] = {samples.data()};
  m_manager.FeedSamples(rows, 0, 2400, 1, 0);
  m_manager.Tick(1);
  QImage const image = single.grab().toImage();
  EXPECT_EQ(LongestRun(image, config.m_panPeakLeftColour).Length(), 0) << "no pair, no panning meter";
  EXPECT_EQ(LongestRun(image, config.m_panPeakRightColour).Length(), 0);
  // Without this the two zero lengths above would also hold for a pane that painted nothing.
  EXPECT_GT(LongestRun(image, config.m_peakLowColour).Length(), 0) << "the bar itself is lit";
  m_manager.RemoveMeter(&single.GetLevelMeter());
}

TEST_F(MeterPanes, APaneTooThinForAnyFontPaintsItsBarsWithoutTexts)
{
  TLevelMeterPane pane(nullptr, m_manager);
  m_manager.AddMeter(&pane.GetLevelMeter());
  pane.resize(400, 40);
  pane.show();
  FeedLevel(0.5f, 2400);
  m_manager.Tick(1);
  QImage const image = pane.grab().toImage();
  TLevelMeterConfig const& c = pane.GetLevelMeter().GetConfig();
  qreal const ratio = image.devicePixelRatio();
  // Searches for the low zone's colour itself and not for any difference from the background, so
  // that other marks in the column are not taken for the bar.
  std::pair<int, int> const bar = FirstBarRows(image, pane.XOfDb(-20), c.m_peakLowColour, true);
  // The thinnest bar, 2 pixels, fills its rectangle from its top to its bottom row: 3 rows.
  EXPECT_EQ(bar.second - bar.first + 1, int(3 * ratio));
  // 0.5 is about -6.02 dB, so the bar ends near -6 dB and the search begins two logical pixels to
  // its right.
  bool readout = false;
  for (int y = bar.first; y <= bar.second; ++y)
    for (int x = int((pane.XOfDb(-6) + 2) * ratio); x < image.width(); ++x)
      readout = readout || At(image, x, y) != c.m_backgroundColour;
  EXPECT_FALSE(readout) << "no readout";
  m_manager.RemoveMeter(&pane.GetLevelMeter());
}

TEST_F(MeterPanes, SettingsAtTheEndsOfTheirRangesPaintWithoutFault)
{
  struct Case
  {
    int low, top, release, hold;
  };
  // The first case spans the whole int range, where top minus low no longer fits an int. The
  // second turns the scale around and has negative times, the third is all zero, and the fourth
  // has both ends at the same extreme.
  for (Case const c :
       {Case{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX}, Case{INT32_MAX, INT32_MIN, -1000, -5},
        Case{0, 0, 0, 0}, Case{INT32_MIN, INT32_MIN, INT32_MIN, 0}})
  {
    TLevelMeterConfig config;
    config.m_scaleLow = c.low;
    config.m_scaleTop = c.top;
    // The zones are crossed on purpose: the middle one starts at the top of the scale and the top
    // one at its low end.
    config.m_peakMiddleZone = c.top;
    config.m_peakTopZone = c.low;
    config.m_peakReleaseRate = c.release;
    config.m_peakHoldMs = c.hold;
    config.m_vuResolutionMs = c.hold;
    config.m_vuRangeInertiaMs = c.release;
    config.m_vuMode = 3;
    TLevelMeterPane pane(nullptr, m_manager, 0, &config);
    m_manager.AddMeter(&pane.GetLevelMeter());
    pane.resize(500, 200);
    pane.show();
    // Several rounds, so that release and hold also work on values left by an earlier tick.
    for (int tick = 0; tick < 3; ++tick)
    {
      // 1.5 is above full scale, about +3.5 dB.
      FeedLevel(1.5f, 2400);
      m_manager.Tick(50);
      EXPECT_FALSE(pane.grab().toImage().isNull()) << c.low << " " << c.top;
    }
    m_manager.RemoveMeter(&pane.GetLevelMeter());
  }
}

TEST_F(MeterPanes, TheSpectroscopeShowsASineInItsBand)
{
  TSpectroscopePane pane(nullptr, m_manager);
  m_manager.AddRawMeter(&pane.GetSpectroscope());
  TSpectroscope& meter = pane.GetSpectroscope();
  // 48000 / 24 = 2000, and the next power of two is 2048.
  EXPECT_EQ(meter.GetFftSize(), 2048) << "the power of two of at least a 24th of a second";
  // 4096 samples are exactly two windows of 2048. The right channel stays silent to show that the
  // channels do not mix.
  std::vector<float> left(4096), right(4096, 0.0f);
  for (size_t i = 0; i < left.size(); ++i)
    left[i] = float(std::pow(10.0, -6.0 / 20.0) * std::sin(2.0 * M_PI * 1000.0 * double(i) / 48000.0));
  float const* rows[2] = {left.data(), right.data()};
  m_manager.FeedSamples(rows, 0, 4096, 3, 0);
  pane.resize(500, 250);
  pane.show();
  m_manager.Tick(1);
  TSpectroscope::TBands const& levels = meter.GetLevels(0);
  int loudest = 0;
  for (int j = 1; j < TSpectroscope::kBands; ++j)
    if (levels[size_t(j)] > levels[size_t(loudest)])
      loudest = j;
  EXPECT_NEAR(TSpectroscope::BandCentre(loudest), 1000.0, 100.0);
  // Two windows at the live factors (half the old level, half the new) leave 0.75 of a window's
  // power: the sine's power 0.25 times the band's weight, less at most the window's scalloping.
  TSpectroscope::TBandRanges ranges;
  TSpectroscope::TBands weights{};
  BuildSpectroscopeBands(TSpectroscope::CentreFrequencies(), 2048, ranges, weights, 48000);
  // From zero, the first window leaves 0.5 of its power and the second 0.5 * 0.5 + 0.5 = 0.75. The
  // sine's amplitude is 10^(-6/20), about 0.501, whose square is the 0.25.
  double const expected = 0.75 * 0.25 * double(weights[size_t(loudest)]);
  // Compared in decibels, as the tolerance is a loss relative to the window's power.
  EXPECT_NEAR(10.0 * std::log10(double(levels[size_t(loudest)])), 10.0 * std::log10(expected), 1.8);
  EXPECT_EQ(meter.GetLevels(1)[size_t(loudest)], 0.0f) << "the silent channel";
  // The loudest band's bar sits at its step from the label margin, a step less its gap wide.
  int const margin = QFontMetrics(TCommonFontSet::Font(2)).horizontalAdvance(QStringLiteral("-48dB")) + 4;
  // Whole pixels, rounded down: a margin of 40 would give 460 / 60 = 7.
  int const step = (500 - margin) / 60;
  QImage const image = pane.grab().toImage();
  ASSERT_FALSE(image.isNull());
  qreal const ratio = image.devicePixelRatio();
  // The bar is found by its exact colour, so this relies on no other part of the pane using the
  // loudest band's colour.
  QColor const colour = QColor::fromRgba(SpectroscopeBandColour(loudest));
  // Starting values for a colour that is never found: first would stay at the image's width and
  // last at -1, and both checks below would fail.
  int first = image.width(), last = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (At(image, x, y) == colour)
      {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  EXPECT_EQ(first, int((margin + loudest * step) * ratio));
  // The gap is 4 pixels for steps above 7 and otherwise 2, so a step of 7 leaves a bar of 5.
  EXPECT_EQ(last + 1 - first, int((step - (step > 7 ? 4 : 2)) * ratio));
  m_manager.RemoveRawMeter(&meter);
}

TEST_F(MeterPanes, BandsAboveHalfTheRateStayDark)
{
  TSamplePattern const low(EFormatFloat32, 1, true, 8000);
  m_manager.StartFeeding(&low, TAudioMeterManager::EStreamRecording, true, 0);
  TSpectroscopePane pane(nullptr, m_manager);
  m_manager.AddRawMeter(&pane.GetSpectroscope());
  // 8000 / 24 is about 333, and the next power of two is 512; the 2048 samples below fill four
  // such windows.
  EXPECT_EQ(pane.GetSpectroscope().GetFftSize(), 512);
  std::vector<float> noise(2048);
  // A fixed seed gives the same noise on every run. The unsigned arithmetic wraps modulo 2^32,
  // which is well defined.
  uint32_t state = 12345;
  for (float& s : noise)
  {
    state = state * 1664525u + 1013904223u;
    // Read as signed, the state covers -1 to 1 after the division; the factor then halves it to
    // -0.5 to 0.5.
    s = float(int32_t(state)) / 2147483648.0f * 0.5f;
  }
  float const* rows[1] = {noise.data()};
  m_manager.FeedSamples(rows, 0, 2048, 1, 0);
  pane.resize(500, 250);
  pane.show();
  m_manager.Tick(1);
  TSpectroscope::TBands const& levels = pane.GetSpectroscope().GetLevels(0);
  for (int j = 0; j < TSpectroscope::kBands; ++j)
  {
    double const centre = TSpectroscope::BandCentre(j);
    // Half the rate is 4000 Hz. Bands centred between there and 4200 Hz are left out, since their
    // lower edge may still reach below 4000.
    EXPECT_TRUE(centre <= 4200 || levels[size_t(j)] == 0.0f) << j;
    // Noise has power at all frequencies, so the bands between 200 and 3500 Hz must be lit; those
    // nearer the ends are not judged.
    EXPECT_TRUE(centre <= 200 || centre >= 3500 || levels[size_t(j)] > 0.0f) << j;
  }
  m_manager.RemoveRawMeter(&pane.GetSpectroscope());
}

TEST(SpectroscopeTexts, FrequenciesAreRoundedToTheirLabel)
{
  struct Case
  {
    float hertz;
    char const* text;
  };
  // From 1000 Hz on the label is in kHz with one decimal: 12690 gives 12.69, shown as 12.7. 86.2
  // loses its decimal, while a value as small as 5.04 keeps one.
  for (Case const c : {Case{670.4f, "670Hz"}, Case{86.2f, "86Hz"}, Case{12690.0f, "12.7kHz"},
                       Case{5.04f, "5.0Hz"}, Case{1330.0f, "1.3kHz"}, Case{20000.0f, "20.0kHz"}})
    EXPECT_EQ(FormatSpectroscopeFrequency(c.hertz), QString::fromLatin1(c.text)) << c.hertz;
}

// The readouts' cache draws every text on the pixels drawText gives it, when it lays the text out
// and when it draws it again from its image, in the pane's fonts, opaque and translucent, and falls
// back to drawText where an image could not match (smoothed glyphs, a turned painter).
TEST(TextImageCache, ReadoutsLookAsDrawTextDrawsThem)
{
  QStringList const texts{QStringLiteral("-3.00 dB"), QStringLiteral("+16.00 dB (100)"),
                          QStringLiteral("[2.5 dB]"), QStringLiteral("-inf"),
                          QString::fromUtf8("\u00b10.00")};
  struct TCase
  {
    bool smooth;
    double turn;
  };
  for (int font : {2, 4, TCommonFontSet::FindBestFontForHeight(12, true, -2, false)})
    for (QColor const& colour : {QColor(0, 200, 0), QColor(200, 40, 40, 120)})
      for (TCase const c : {TCase{false, 0.0}, TCase{true, 0.0}, TCase{false, -90.0}})
      {
        SCOPED_TRACE(QString("font %1, alpha %2, smooth %3, turn %4")
                         .arg(font)
                         .arg(colour.alpha())
                         .arg(c.smooth)
                         .arg(c.turn)
                         .toStdString());
        // A new cache for each combination, shared by the two cached paintings below: the first
        // has to lay the texts out, the second finds them there.
        TTextImageCache cache;
        auto paint = [&](bool cached)
        {
          QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
          image.fill(QColor(20, 20, 30));
          QPainter painter(&image);
          painter.setFont(TCommonFontSet::Font(font));
          painter.setRenderHint(QPainter::TextAntialiasing, c.smooth);
          if (c.turn != 0.0)
          {
            // Turned by -90 degrees, a point (x, y) lands on (y, -x), above the image. The shift
            // by 300 makes it (y, 300 - x), so the text at (7, 20) starts at (20, 293) and runs
            // upwards. Without it both images would stay blank and compare equal.
            painter.rotate(c.turn);
            painter.translate(-300, 0);
          }
          painter.setPen(colour);
          int y = 20;
          for (QString const& text : texts)
          {
            if (cached)
            {
              // Draw also has to return the text's advance, the same as the font metrics give,
              // whether or not it used an image.
              EXPECT_EQ(cache.Draw(painter, 7, y, text),
                        QFontMetrics(painter.font()).horizontalAdvance(text));
            }
            else
              painter.drawText(7, y, text);
            y += 25;
          }
          return image;
        };
        QImage const reference = paint(false);
        // The order counts: this painting fills the cache that the next one draws from.
        EXPECT_EQ(paint(true), reference) << "laid out";
        EXPECT_EQ(paint(true), reference) << "from the images";
      }
}

TEST(SpectroscopeRecordRange, TheMenuChecksTheStoredLowLevelAndSetsTheChosenOne)
{
  // The whole setting is copied, because the cases below write to it; the last line of the test
  // puts it back.
  TSpectroscopeSetting const saved = SpectroscopeSetting();
  QPushButton button(QStringLiteral("Options"));
  button.resize(80, 24);
  button.show();
  struct TCase
  {
    int stored;
    int downs; // key presses to the entry
    int expected;
    int checked; // the entry checked when the menu opened, -1 none
  };
  // The entries are -44, -70 and -96 in this order. The first Down goes to entry 0, so n presses
  // choose entry n - 1: 2 presses give -70. -50 matches no entry and leaves none checked.
  for (TCase const c :
       {TCase{-70, 1, -44, 1}, TCase{-44, 2, -70, 0}, TCase{-50, 3, -96, -1}, TCase{-96, 0, -96, 2}})
  {
    SCOPED_TRACE(c.stored);
    SpectroscopeRecordRangeLow() = c.stored;
    // -2 means that the timer never looked at the menu, which sets it apart from -1 for no checked
    // entry.
    int checked = -2;
    // Has to be queued before the menu opens: the menu call below returns only once the menu is
    // closed, so the keys must come from inside its event loop.
    QTimer::singleShot(0,
                       [&]
                       {
                         auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                         ASSERT_NE(menu, nullptr);
                         checked = -1;
                         for (int i = 0; i < menu->actions().size(); ++i)
                           if (menu->actions()[i]->isChecked())
                             checked = i;
                         // Allows a menu below the button and one pushed up by at most its own
                         // height: with the button's bottom at 500 and a menu 90 high, its top may
                         // be at 410 or lower.
                         EXPECT_GE(menu->pos().y(),
                                   button.mapToGlobal(QPoint(0, button.height())).y() - menu->height());
                         for (int i = 0; i < c.downs; ++i)
                           QTest::keyClick(menu, Qt::Key_Down);
                         // With no presses Escape closes the menu, so the call returns false and
                         // the stored level stays.
                         QTest::keyClick(menu, c.downs > 0 ? Qt::Key_Return : Qt::Key_Escape);
                       });
    bool const chosen = SpectroscopeRecordRangeMenu(&button);
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(chosen, c.downs > 0);
    EXPECT_EQ(SpectroscopeRecordRangeLow(), c.expected);
    // The level must show in the setting's record range as well as through its own accessor.
    EXPECT_EQ(SpectroscopeSetting().record.min, c.expected);
  }
  SpectroscopeSetting() = saved;
}

TEST(SpectroscopeRecordRange, MenusOpenBelowTheButtonAndStayOnTheScreen)
{
  QPushButton button(QStringLiteral("Options"));
  button.resize(80, 24);
  button.show();
  QRect const area = button.screen()->availableGeometry();
  // In the top left corner there is room for the menu, so it gets exactly the button's lower left
  // corner.
  button.move(area.left() + 10, area.top() + 10);
  QPoint const below = button.mapToGlobal(QPoint(0, button.height()));
  EXPECT_EQ(MenuPositionFor(&button, QSize(100, 60)), below);
  // Only about 40 pixels are left to the right and 30 below, so a menu of 200 by 300 has to move
  // both ways.
  button.move(area.right() - 40, area.bottom() - 30);
  QPoint const moved = MenuPositionFor(&button, QSize(200, 300));
  // right() of a QRect is its last column, one less than left plus width. With a last column of
  // 1919, a menu at 1720 ends at 1920 and still fits.
  EXPECT_LE(moved.x() + 200, area.right() + 1);
  EXPECT_LE(moved.y() + 300, area.bottom() + 1);
  EXPECT_GE(moved.x(), area.left());
}
