/*
 * Paints sox-made wave files into images and compares single pixels with values worked out from
 * the file's level, the zoom and the scene layout. The fixture makes the files once and hands each
 * test a probe style; a test opens a document, adjusts the paint parameters and lets the shared
 * paint helper run the painter on a fresh image. Settings held outside the fixture, such as the
 * progress bar painter and the curve option, outlive a test, so a test that changes one puts it
 * back. The last two tests compare line drawing, image against image, with what a QPen draws.
 */
#include "source/waveeditor/WaveformPainter.h"

#include "../AudioEngine/AllocationHooks.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "source/audiofile/PeakFiles.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/markers/TWaveMagnetArray.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/PaintedClipEnvelopes.h"
#include "source/waveeditor/IPaintedEnvelopes.h"
#include "source/waveeditor/TTimeRulerPainter.h"
#include "source/waveeditor/TWaveStyle.h"
#include "source/waveeditor/TZoomFactor.h"
#include "source/waveeditor/WaveformColumns.h"
#include "support/SoxWave.h"

#include <QPainter>
#include <QPixmapCache>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{
// The tests compare these exactly or by their dominant channel, so fill, outline and backgrounds
// must stay far apart. Changing one means checking the thresholds in the tests that count blended
// pixels.
QRgb const kFill = qRgb(200, 0, 0);
QRgb const kOutline = qRgb(0, 0, 200);
QRgb const kSelectedFill = qRgb(0, 200, 0);
QRgb const kBackground = qRgb(40, 40, 40);
QRgb const kSelectedBackground = qRgb(90, 90, 0);

// A style whose colours tell the layers apart: flat backgrounds, no axes.
TWaveStyle ProbeStyle()
{
  TWaveStyle style;
  for (TWaveChannelStyle& lane : style.m_channels)
  {
    // The three entries are the normal colour, the selected colour and a third that the probes
    // here leave equal to the normal one.
    lane.m_backgroundTop = {QColor(kBackground), QColor(kSelectedBackground), QColor(kBackground)};
    // Equal top and bottom colours leave no gradient, so a background probe can ask for one exact
    // value at any height of the lane.
    lane.m_backgroundBottom = lane.m_backgroundTop;
    lane.m_wave = {QColor(kFill), QColor(kSelectedFill), QColor(kFill)};
    // The outline starts in the fill's colours, so the end pixel of a bar reads as fill. Tests
    // that need to tell the outline apart set it to kOutline themselves.
    lane.m_waveOutline = {QColor(kFill), QColor(kSelectedFill), QColor(kFill)};
    lane.m_axisColor = Qt::transparent;
    lane.m_halfAxisColor = Qt::transparent;
  }
  style.m_separatorColor = Qt::transparent;
  return style;
}

// The files and their folder are shared by the whole suite, while the style is a plain member and
// so is new for each test. A test may therefore change style freely, but must not alter the shared
// files.
class WaveformPainterTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    s_folder = new QTemporaryDir;
    auto make = [](QString const& name, QStringList const& effect, int channels)
    {
      // The checks are EXPECT because the lambda returns a value, and gtest's ASSERT macros need a
      // function returning void. A failed sox run is reported here, and the tests then fail when
      // they open the file.
      QString const path = s_folder->filePath(name);
      EXPECT_TRUE(RunTool("sox", QStringList{"-D", "-n", "-r", "48000", "-b", "16", "-c",
                                             QString::number(channels), path, "synth"} +
                                     effect)
                      .Ok());
      return path;
    };
    // At 48000 frames per second a 100 Hz square has a period of 480 frames, so a column of 1000
    // frames holds both the highest and the lowest value.
    s_square = make("square.wav", {"1", "square", "100"}, 2);
    // One period of this square lasts 10000 seconds, so the single second written stays in its
    // first half: in effect a constant level of +0.5, which gives a bar on one side of the zero
    // line.
    s_positive = make("positive.wav", {"1", "square", "0.0001", "vol", "0.5"}, 2);
    s_half = make("half.wav", {"1", "sine", "440", "vol", "0.5"}, 1);
    // The "s" suffix makes sox count samples: the file is 100 frames long, so at one frame per
    // pixel its last column is 99.
    s_short = make("short.wav", {"100s", "sine", "440"}, 1);
    CreateWaveColumnSpares();
  }
  static void TearDownTestSuite()
  {
    // Pairs with the creation at the end of the suite's set-up, after the last test has painted.
    ReleaseWaveColumnSpares();
    delete s_folder;
  }
  // Runs after each test body has returned, when the documents the test held in local variables
  // are already destroyed.
  void TearDown() override { DeleteCondemnedAudioFiles(); }

  // The arguments of a pane's paint of the whole image.
  TWavePaintParams Params(QPainter& painter, QImage& image, TWaveSceneLayout const& layout,
                          TWaveColumnCache& cache, TWave* document, TZoomFactor const& zoom)
  {
    // The structure holds addresses, not copies, of the image, layout, cache, zoom and style. They
    // must all live until the last paint with it, which is why tests that call this directly keep
    // the zoom in a named variable.
    TWavePaintParams p;
    p.m_painter = &painter;
    p.m_image = &image;
    p.m_updateRect = image.rect();
    p.m_layout = &layout;
    p.m_style = &style;
    p.m_columns = &cache;
    p.m_document = document;
    p.m_zoom = &zoom;
    // The range's end is inclusive, hence the minus one: 300 pixels at 100 frames per pixel end at
    // frame 29999. The start is left at its default here.
    p.m_range[1] = zoom.PixelsToFramesCeil(layout.m_right) - 1;
    // Without a document one channel is still asked for.
    p.m_channelMask = document ? int64_t(document->m_channelMask) : 1;
    return p;
  }

  // Paints the document into a fresh image of the layout's size.
  QImage Paint(TWave* document, TWaveSceneLayout const& layout, TZoomFactor const& zoom, int64_t first,
               std::function<void(TWavePaintParams&)> adjust = nullptr)
  {
    QImage image(layout.m_right, layout.m_bottom, QImage::Format_ARGB32_Premultiplied);
    // White appears in none of the probe colours, so an area the painter left alone can be told
    // from a painted background.
    image.fill(Qt::white);
    QPainter painter(&image);
    // The column cache is new for each call, so one paint cannot lend its columns to the next. The
    // second argument says whether the waveform is limited to the file's length; here it is not.
    TWaveColumnCache cache(0, false);
    TWavePaintParams p = Params(painter, image, layout, cache, document, zoom);
    // Both ends move by the same amount, so the range keeps the length the image's width gives it.
    // With 300 pixels at 4 frames each and first at 48000 it runs from 48000 to 49199.
    p.m_range[0] = first;
    p.m_range[1] += first;
    // The adjustment comes last, so a test can override anything set above, including the column
    // cache and the update rectangle.
    if (adjust)
      adjust(p);
    PaintWaveform(p);
    return image;
  }

  TWaveStyle style = ProbeStyle();
  static QTemporaryDir* s_folder;
  static QString s_square;
  static QString s_positive;
  static QString s_half;
  static QString s_short;
};

QTemporaryDir* WaveformPainterTest::s_folder = nullptr;
QString WaveformPainterTest::s_square;
QString WaveformPainterTest::s_positive;
QString WaveformPainterTest::s_half;
QString WaveformPainterTest::s_short;

// A document on the file with its peak data built.
std::unique_ptr<TWave> Open(QString const& path)
{
  std::unique_ptr<TWave> document = OpenDocument(path);
  if (document)
  {
    // A result of 1 is expected before any test paints: without peak data the painter shows a
    // status in place of the waveform, as the peak status test checks.
    EXPECT_EQ(
        document->GetAudioFile(0)->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr),
        1);
  }
  return document;
}

// Each caller gives one of the two numbers and leaves the other at 0: (9, 0) is nine frames per
// pixel, zoomed out, and (0, 12) is twelve pixels per frame, zoomed in.
TZoomFactor Ratio(int64_t fpp, int ppf)
{
  TZoomFactor z;
  z.SetRatio(fpp, ppf);
  return z;
}
} // namespace

TEST_F(WaveformPainterTest, FullScaleReachesHalfTheChannelHeight)
{
  std::unique_ptr<TWave> document = Open(s_square);
  ASSERT_TRUE(document);
  TWaveSceneLayout const layout = ComputeWaveSceneLayout(300, 240, 0, 0, 0, 2);
  // The file's 48000 frames fill 48 columns at this zoom, so the probes at column 20 lie well
  // inside the sound.
  QImage const image = Paint(document.get(), layout, Ratio(1000, 0), 0);
  if (qEnvironmentVariableIsSet("VARNELO_SAVE_PROBES"))
    image.save("/tmp/h42-probe.png");
  for (int n = 0; n < 2; ++n)
  {
    int const zero = layout.m_centreLine[n];
    int const h = layout.m_halfChannelHeight;
    SCOPED_TRACE(n);
    // A full-scale value must land exactly half a channel height from the centre line: the pixel
    // at that distance is still bar and the next one is background. Checking both sides of the
    // edge catches an error of one pixel in either direction.
    EXPECT_EQ(image.pixel(20, zero - h), kFill);
    EXPECT_EQ(image.pixel(20, zero - h - 1), kBackground);
    EXPECT_EQ(image.pixel(20, zero + h), kFill);
    EXPECT_EQ(image.pixel(20, zero + h + 1), kBackground);
  }
  // At vertical zoom 40 the bars end 100 pixels beyond the area, so the whole lane is filled.
  QImage const zoomed =
      Paint(document.get(), layout, Ratio(1000, 0), 0, [](TWavePaintParams& p) { p.m_verticalZoom = 40; });
  EXPECT_EQ(zoomed.pixel(20, layout.m_top), kFill);
  EXPECT_EQ(zoomed.pixel(20, layout.m_bottom - 1), kFill);
  // The painter's state is what it was; an update outside the area paints nothing.
  QImage image2(300, 240, QImage::Format_ARGB32_Premultiplied);
  image2.fill(Qt::white);
  QPainter painter(&image2);
  // An unusual pen and brush are set first, so that a painter which merely resets them to defaults
  // would be noticed.
  QPen const pen(Qt::magenta, 3);
  painter.setPen(pen);
  painter.setBrush(Qt::cyan);
  TWaveColumnCache cache(0, false);
  TZoomFactor const zoom = Ratio(100, 0);
  TWavePaintParams p = Params(painter, image2, layout, cache, document.get(), zoom);
  // This rectangle starts at 400, beyond the 300 by 240 image, so the paint has no common area
  // with the scene and the white must survive.
  p.m_updateRect = QRect(400, 400, 10, 10);
  PaintWaveform(p);
  EXPECT_EQ(image2.pixel(150, 60), qRgb(255, 255, 255));
  p.m_updateRect = image2.rect();
  // The same parameters now cover the whole image, so the state checks below follow a paint that
  // really drew.
  PaintWaveform(p);
  EXPECT_EQ(painter.pen(), pen);
  EXPECT_EQ(painter.brush().color(), QColor(Qt::cyan));
  EXPECT_FALSE(painter.hasClipping());
}

TEST_F(WaveformPainterTest, InvertSelectionAndTransparentLayers)
{
  // The level is a constant +0.5, so the bars reach from the zero line to half of the half channel
  // height, upwards only.
  std::unique_ptr<TWave> document = Open(s_positive);
  ASSERT_TRUE(document);
  TWaveSceneLayout const layout = ComputeWaveSceneLayout(300, 240, 0, 0, 0, 2);
  int const zero = layout.m_centreLine[0];
  int const half = layout.m_halfChannelHeight / 2;
  QImage const upright = Paint(document.get(), layout, Ratio(100, 0), 0);
  EXPECT_EQ(upright.pixel(50, zero - half), kFill);
  EXPECT_EQ(upright.pixel(50, zero + half), kBackground);
  // Inverting mirrors the bar at the zero line, so the two probes swap their colours.
  QImage const inverted =
      Paint(document.get(), layout, Ratio(100, 0), 0, [](TWavePaintParams& p) { p.m_invert = true; });
  EXPECT_EQ(inverted.pixel(50, zero + half), kFill);
  EXPECT_EQ(inverted.pixel(50, zero - half), kBackground);
  // A selection of lane 1 only leaves lane 0 in its normal colours.
  QImage const selected = Paint(document.get(), layout, Ratio(100, 0), 0,
                                [](TWavePaintParams& p)
                                {
                                  p.m_selectionPixels[0] = 100;
                                  p.m_selectionPixels[1] = 200;
                                  // A bit mask, not a lane number: the value 2 has bit 1 set,
                                  // which is lane 1, and bit 0 clear.
                                  p.m_selectedChannels = 2;
                                });
  int const zero1 = layout.m_centreLine[1];
  EXPECT_EQ(selected.pixel(150, zero - half), kFill);
  // Three pixels past the end of the bar is clear of its edge, so this probe sees the background.
  // Together with the fill probe it shows that the selection changes both layers in lane 1 and
  // neither in lane 0.
  EXPECT_EQ(selected.pixel(150, zero - half - 3), kBackground);
  EXPECT_EQ(selected.pixel(150, zero1 - half), kSelectedFill);
  EXPECT_EQ(selected.pixel(150, zero1 - half - 3), kSelectedBackground);
  // Columns 50 and 250 lie on either side of the selected pixels 100 to 200 and must keep the
  // normal colours, even in the selected lane.
  EXPECT_EQ(selected.pixel(50, zero1 - half), kFill);
  EXPECT_EQ(selected.pixel(250, zero1 - half - 3), kBackground);
  // A transparent fill is not drawn.
  style.m_channels[0].m_wave.m_normal = Qt::transparent;
  // The outline has to go as well, because the probe sits on the last pixel of the bar, which the
  // outline would still colour.
  style.m_channels[0].m_waveOutline.m_normal = Qt::transparent;
  QImage const clear = Paint(document.get(), layout, Ratio(100, 0), 0);
  EXPECT_EQ(clear.pixel(50, zero - half), kBackground);
}

TEST_F(WaveformPainterTest, RegimesFollowTheZoom)
{
  std::unique_ptr<TWave> document = Open(s_positive);
  ASSERT_TRUE(document);
  for (TWaveChannelStyle& lane : style.m_channels)
    lane.m_waveOutline.m_normal = QColor(kOutline);
  TWaveSceneLayout const layout = ComputeWaveSceneLayout(300, 240, 0, 0, 0, 2);
  // Pixels of a colour in one column of the first lane.
  auto count = [](QImage const& image, int x, auto test)
  {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      n += test(image.pixel(x, y));
    return n;
  };
  auto isFill = [](QRgb c) { return c == kFill; };
  // Accepts blends as well as the pure outline colour: half outline, half background is (20, 20,
  // 120), which passes, while the fill fails on red and the bare background on blue.
  auto isOutline = [](QRgb c) { return qBlue(c) > 100 && qRed(c) < 60; };
  std::unique_ptr<TWave> sine = Open(s_half);
  ASSERT_TRUE(sine);
  TWaveSceneLayout const mono = ComputeWaveSceneLayout(300, 240, 0, 0, 0, 1);
  // From 9 frames per pixel bars in the fill colour with an outline; below, lines in the outline colour.
  QImage const bars = Paint(sine.get(), mono, Ratio(9, 0), 0);
  QImage const zigzag = Paint(sine.get(), mono, Ratio(4, 0), 0);
  int barFill = 0;
  int zigzagFill = 0;
  int zigzagOutline = 0;
  for (int x = 0; x < 300; ++x)
  {
    barFill += count(bars, x, isFill);
    zigzagFill += count(zigzag, x, isFill);
    zigzagOutline += count(zigzag, x, isOutline);
  }
  EXPECT_GT(barFill, 50);
  EXPECT_EQ(zigzagFill, 0);
  // An average of more than one outline pixel per column over the 300 columns, so the line must be
  // continuous or nearly so.
  EXPECT_GT(zigzagOutline, 300);
  // Zoomed in: bullets from 3 pixels per frame, of diameter 8 at 12.
  QColor bullet(kOutline);
  // The alpha is part of the pixmap's key, so the colour looked up below must match the one the
  // painter used, transparency included.
  bullet.setAlpha(150);
  for (int ppf : {2, 10, 12})
  {
    // Emptied each round, since a bullet cached earlier would make the lookup succeed without this
    // paint having drawn one.
    QPixmapCache::clear();
    Paint(document.get(), layout, Ratio(0, ppf), 100);
    int const d = ppf > 11 ? 8 : (ppf > 5 ? 6 : 4);
    QPixmap found;
    // The cache serves as the witness: a bullet pixmap of the expected size is found only if the
    // paint made it. At 2 pixels per frame none may exist; at 10 the diameter is 6 and at 12 it is
    // 8.
    EXPECT_EQ(QPixmapCache::find(SampleBulletKey(d, bullet, 0), &found), ppf > 2) << ppf;
  }
  // The key is the name, the diameter as eight hex digits, the colour as alpha, red, green and
  // blue, then the last argument as eight digits. Alpha 150 is 96 in hex, so the colour reads
  // 96010203.
  EXPECT_EQ(SampleBulletKey(8, QColor(1, 2, 3, 150), 1), QString("SmpBullet0000000896010203"
                                                                 "00000001"));
  // Without the curve the staircase is the outline.
  g_wavePaintOptions.interpolatedZoomedCurve = false;
  EXPECT_GT(count(Paint(document.get(), layout, Ratio(0, 4), 100), 150, isOutline), 0);
  // The option is global and later tests paint zoomed-in curves, so it goes back on. The check
  // before it is an EXPECT, which lets this line run even when the check fails.
  g_wavePaintOptions.interpolatedZoomedCurve = true;
}

TEST_F(WaveformPainterTest, EndOfFileLineCursorBarAndMeasuring)
{
  std::unique_ptr<TWave> document = Open(s_short);
  ASSERT_TRUE(document);
  style.m_endOfFileColor = QColor(0, 255, 255);
  TWaveSceneLayout const layout = ComputeWaveSceneLayout(300, 120, 0, 0, 0, 1);
  // At one frame per pixel the 100 frames fill columns 0 to 99. The line belongs in the last
  // column with sound, not in the first one after it.
  QImage const image =
      Paint(document.get(), layout, Ratio(1, 0), 0, [](TWavePaintParams& p) { p.m_endOfFileLine = true; });
  int onLine = 0;
  for (int y = layout.m_top; y < layout.m_bottom; ++y)
    onLine += image.pixel(99, y) == qRgb(0, 255, 255);
  EXPECT_GT(onLine, 10);
  for (int y = layout.m_top; y < layout.m_bottom; ++y)
    EXPECT_NE(image.pixel(100, y), qRgb(0, 255, 255));

  QImage bar(40, 10, QImage::Format_ARGB32_Premultiplied);
  bar.fill(Qt::black);
  {
    QPainter painter(&bar);
    // QRect built from two points includes both corners, so this bar is two pixels wide, columns
    // 20 and 21.
    DrawCursorBar(painter, QRect(QPoint(20, 0), QPoint(21, 9)), QColor(200, 0, 0));
  }
  int touched = 0;
  for (int x = 0; x < 40; ++x)
    touched += bar.pixel(x, 5) != qRgb(0, 0, 0);
  // The bar's own two columns and four shaded ones. Over black the shading is grey, not the bar's
  // red, and fades outwards from 50 next to the bar to 10 beyond that.
  EXPECT_EQ(touched, 6);
  EXPECT_EQ(bar.pixel(20, 5), qRgb(200, 0, 0));
  EXPECT_EQ(bar.pixel(19, 5), qRgb(50, 50, 50));
  EXPECT_EQ(bar.pixel(18, 5), qRgb(10, 10, 10));

  std::unique_ptr<TWave> half = Open(s_half);
  ASSERT_TRUE(half);
  // The start value cannot be a real level, so a paint that leaves it unwritten fails the check.
  float measured = -1;
  Paint(half.get(), layout, Ratio(100, 0), 0,
        [&measured](TWavePaintParams& p) { p.m_measuredLevel = &measured; });
  EXPECT_FLOAT_EQ(measured, 0.5f);
}

TEST_F(WaveformPainterTest, PeakStatusShowsTheBuild)
{
  // Static, so that the lambda can write them without a capture.
  static int s_value;
  static QString s_text;
  SetProgressBarPainter(
      [](QPainter&, QRect const&, int, int, int value, QString const& text)
      {
        s_value = value;
        s_text = text;
        return true;
      });
  std::unique_ptr<TWave> document = Open(s_square);
  ASSERT_TRUE(document);
  TAudioFile* const file = document->GetAudioFile(0);
  TPeakData& record = file->GetPeakData(1);
  TWaveSceneLayout const layout = ComputeWaveSceneLayout(300, 120, 0, 0, 0, 2);
  // The building state is stored by hand, so the painter meets a build in progress without one
  // having to run at the right moment.
  record.state.store(EPeakBuilding);
  document->SetPeakProgress(0.42f);
  Paint(document.get(), layout, Ratio(100, 0), 0);
  // The progress fraction reaches the bar in ten-thousandths: 0.42 becomes 4200.
  EXPECT_EQ(s_value, 4200);
  EXPECT_EQ(s_text, QString("Creating peak file"));
  record.state.store(EPeakIdle);
  // Opened without the Open helper, which would have built the peaks. With peaks then disabled,
  // the painter must report the failure, with a value of 0.
  std::unique_ptr<TWave> failing = OpenDocument(s_positive);
  ASSERT_TRUE(failing);
  failing->GetAudioFile(0)->SetPeaksEnabled(false);
  Paint(failing.get(), layout, Ratio(100, 0), 0);
  EXPECT_EQ(s_value, 0);
  EXPECT_EQ(s_text, QString("Cannot create peak file"));
  // The installed painter is global, so it is removed for the tests that follow, and the last
  // paint here needs it gone too.
  SetProgressBarPainter(nullptr);
  // Without an installed painter a framed bar is drawn in the same box.
  QImage const image = Paint(failing.get(), layout, Ratio(100, 0), 0);
  EXPECT_NE(image.pixel(150, layout.m_top + (layout.m_bottom - layout.m_top) / 2), kBackground);
}

TEST_F(WaveformPainterTest, RepaintingAllocatesNothingPerColumn)
{
  std::unique_ptr<TWave> document = Open(s_square);
  ASSERT_TRUE(document);
  ASSERT_EQ(
      document->GetAudioFile(0)->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr), 1);
  long counts[2] = {0, 0};
  // At 20 frames per pixel the wider pane shows 32000 of the file's 48000 frames, so the columns
  // of both panes all hold sound and their counts can be compared.
  int const widths[2] = {200, 1600};
  for (int k = 0; k < 2; ++k)
  {
    TWaveSceneLayout const layout = ComputeWaveSceneLayout(widths[k], 500, 0, 0, 0, 2);
    QImage image(widths[k], 500, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    TWaveColumnCache cache(0, false);
    TZoomFactor const zoom = Ratio(20, 0);
    TWavePaintParams p = Params(painter, image, layout, cache, document.get(), zoom);
    // The first paint fills the column cache and whatever else is set up once; the counter starts
    // after it and sees the repaint alone.
    PaintWaveform(p);
    TAllocationCounter counter;
    PaintWaveform(p);
    counts[k] = counter.Count();
  }
  // What a paint allocates (painter states and pens) does not grow with the columns.
  EXPECT_EQ(counts[0], counts[1]);
}

// A pane as the user sees it: a sox-made file with its peak file, rulers and markers, painted as bars,
// zigzag and sample curve; the waveform's pixels sit where numpy's values put them.
TEST_F(WaveformPainterTest, PaneWithRulerAndMarkersMatchesNumpy)
{
  QString const path = s_folder->filePath("pane.wav");
  ASSERT_TRUE(RunTool("sox", {"-D", "-n", "-r", "48000", "-b", "24", "-c", "2", path, "synth", "2", "sine",
                              "997", "sine", "1499"})
                  .Ok());
  std::unique_ptr<TWave> document = Open(path);
  ASSERT_TRUE(document);
  document->GetWaveMarkers().Insert(new TMarker(48000, "Verse", QString(), EMarkerGeneric, 0, 0));
  style.m_markerLineColor = QColor(255, 0, 255);
  TTimeRulerFormat const format(48000);
  TZoomFactor const bars = Ratio(2048, 0);
  TTimeRulerPainter measure(&bars, style.m_timeRuler, Qt::white);
  // The ruler's heights must be known before the layout, since the layout places the lanes below
  // the ruler strip.
  int const fontHeight = TCommonFontSet::Height(style.m_timeRuler.font);
  int const scaleHeight = measure.SetFont(style.m_timeRuler.font, 0, 0);
  TWaveSceneLayout const layout = ComputeWaveSceneLayout(400, 300, 2, fontHeight, scaleHeight, 2);
  ASSERT_GT(layout.m_rulerHeight, 0);
  TWaveMagnetArray magnets(nullptr);
  auto withRuler = [&](TWavePaintParams& p)
  {
    // Shared by the three paints of this test. The rest of the style comes through the fixture's
    // member, so changes to the outline colour between the paints take effect.
    p.m_rulerFormat = &format;
    p.m_markers = &document->GetWaveMarkers();
    p.m_markerLineColor = style.m_markerLineColor;
    p.m_magnets = &magnets;
  };
  // numpy's half values of the right channel: per 2048-frame block its extremes, and single frames.
  QByteArray const out = RunPython(
      PythonHalfHelper() +
      QStringLiteral(
          "import subprocess\n"
          "raw=subprocess.run(['sox','%1','-t','f32','-'],capture_output=True,check=True).stdout\n"
          "x=np.frombuffer(raw,dtype=np.float32).reshape(-1,2)[:,1]\n"
          "h=h16(x*np.float32(2048))\n"
          "for k in range(40): print(float(h[k*2048:(k+1)*2048].max()), float(h[k*2048:(k+1)*2048].min()))\n"
          "for k in range(48000,48400): print(float(h[k]), float(h[k]))\n")
          .arg(path));
  // Entries 0 to 39 are the block extremes as (largest, smallest) pairs; 40 to 439 are frames
  // 48000 to 48399, each value given twice. Lines without a space, such as the empty one after the
  // last newline, are skipped.
  std::vector<std::pair<float, float>> values;
  for (QByteArray const& line : out.split('\n'))
    if (line.contains(' '))
      values.emplace_back(line.split(' ')[0].toFloat(), line.split(' ')[1].toFloat());
  ASSERT_EQ(values.size(), 440u);
  int const zero = layout.m_centreLine[1];
  double const scale = layout.m_halfChannelHeight / 2048.0;
  // Turns a value scaled by 2048 into an image row: 2048 lies half a channel height above the
  // centre line, 1024 half as far. The cast drops the fraction towards zero, so positive and
  // negative values both round towards the centre line.
  auto y = [&](float v) { return zero - int(double(v) * scale); };

  QImage const image = Paint(document.get(), layout, bars, 0, withRuler);
  // Stops before column 23, because the marker at frame 48000 falls there (48000 / 2048 is 23.4)
  // and its line would cover the bar.
  for (int x = 0; x < 23; ++x)
  {
    SCOPED_TRACE(x);
    EXPECT_EQ(image.pixel(x, y(values[size_t(x)].first)), kFill);
    EXPECT_EQ(image.pixel(x, y(values[size_t(x)].first) - 1), kBackground);
    EXPECT_EQ(image.pixel(x, y(values[size_t(x)].second)), kFill);
    EXPECT_EQ(image.pixel(x, y(values[size_t(x)].second) + 1), kBackground);
  }
  // The marker's line runs down through the lanes; the ruler strip holds ticks and a marker magnet.
  int const markerX = int(bars.FramesToPixels(48000));
  EXPECT_EQ(image.pixel(markerX, layout.m_bottom - 2), qRgb(255, 0, 255));
  bool sawMarker = false;
  bool sawTick = false;
  for (TWaveMagnet const& magnet : magnets)
  {
    sawMarker = sawMarker || (magnet.kind == EMagnetWaveMarker && magnet.position == 48000);
    sawTick = sawTick || magnet.kind == EMagnetTimeRulerMark;
  }
  EXPECT_TRUE(sawMarker);
  EXPECT_TRUE(sawTick);

  // Zigzag at 4 frames per pixel (drawn without antialiasing): each column's largest value lies on the
  // line.
  for (TWaveChannelStyle& lane : style.m_channels)
    lane.m_waveOutline.m_normal = QColor(kOutline);
  // Starts at the marker's frame, which makes entry 40 the first frame of column 0 and puts the
  // marker's line there, so the probes begin at column 1.
  QImage const zigzag = Paint(document.get(), layout, Ratio(4, 0), 48000, withRuler);
  for (int x = 1; x < 100; x += 7)
  {
    // Column x covers the four frames from 48000 + 4x. The last column probed is 99, whose last
    // frame is entry 40 + 396 + 3 = 439, the end of the list.
    float largest = values[size_t(40 + 4 * x)].first;
    for (int k = 1; k < 4; ++k)
      largest = std::max(largest, values[size_t(40 + 4 * x + k)].first);
    EXPECT_EQ(zigzag.pixel(x, y(largest)), kOutline) << x;
  }

  // Zoomed in at 12 pixels per frame: a bullet on every frame point.
  QImage const curve = Paint(document.get(), layout, Ratio(0, 12), 48000, withRuler);
  for (int k = 1; k < 30; k += 3)
  {
    // Frame k - 1 has its point in the middle of its 12 pixels: k = 1 gives column 6 and k = 4
    // gives column 42.
    int const bx = (k - 1) * 12 + 6; // the drawing starts one frame left of the area
    QRgb const pixel = curve.pixel(bx, y(values[size_t(40 + k - 1)].first));
    EXPECT_NE(pixel, kBackground) << k;
    // The bullet is partly transparent, so its exact colour depends on what lies under it. More
    // blue than red is enough to rule out the fill and the grey background.
    EXPECT_GT(qBlue(pixel), qRed(pixel)) << k;
  }
}

namespace
{
// One level envelope at a constant factor, shown or not.
class TFlatEnvelope : public IPaintedEnvelopes
{
public:
  int Count() const override { return 1; }
  // Bit 0 is the shown flag, the same bit the montage source below clears to hide its envelope.
  int Flags(int) const override { return shown ? 1 : 0; }
  int Kind(int) const override { return kind; }
  int CurvePointCount(int) const override { return 2; }
  TCurvePoint CurvePoint(int, int index) const override { return {index * 1000, float(factor)}; }
  int EditPointCount(int) const override { return 2; }
  // Both edit points lie on the flat line at frames 0 and 1000, so the cache should receive two
  // handles even though none is shown.
  TEditPoint EditPoint(int, int index) const override { return {index * 1000.0, float(factor), 0}; }
  bool IsEditPointShown(int, int) const override { return false; }
  int FindLevelEnvelope(bool) const override { return 0; }
  int FindPanEnvelope() const override { return -1; }
  double FactorAt(int, int64_t) const override { return factor; }

  double factor = 0.5;
  bool shown = true;
  int kind = 2;
};
} // namespace

// The same envelope lines over the test's own envelope and over a montage clip's envelope list.
TEST_F(WaveformPainterTest, LevelEnvelopesScaleTheWaveformAndTheirCacheFollowsTheArea)
{
  std::unique_ptr<TWave> document = Open(s_square);
  ASSERT_TRUE(document);
  TWaveSceneLayout const layout = ComputeWaveSceneLayout(300, 240, 0, 0, 0, 2);
  TFlatEnvelope fake;
  fake.kind = 0x20002;
  TEnvelopeList list;
  TClipEnvelope level;
  level.ResetToNeutral(1000, nullptr);
  level.m_kind = 0x20002;
  // Both points get the same value, so the clip's curve is a constant 0.5 like the fake's. The
  // curve is updated after the two changes, not between them.
  level.MutablePoint(0).value = 0.5f;
  level.MutablePoint(1).value = 0.5f;
  level.UpdateCurve();
  // Its middle part closed to editing, so no handle is shown, as over the fake.
  level.m_flags = 1 | 0x10;
  // The list's own element is what the hide function below changes, so the flags have to be
  // complete before this.
  list.Append(level);
  TPaintedClipEnvelopes montage(list);
  struct TSource
  {
    IPaintedEnvelopes const* envelopes;
    std::function<void()> hide;
  };
  TSource const sources[] = {{&fake, [&fake] { fake.shown = false; }},
                             {&montage, [&list] { list[0].m_flags &= ~1; }}};
  QImage first;
  for (TSource const& source : sources)
  {
    SCOPED_TRACE(source.envelopes == &fake ? "fake" : "montage");
    // Kept across the three paints of one source, because what remains in it from paint to paint
    // is what is tested.
    TEnvelopePointCache cache;
    auto withEnvelope = [&](TWavePaintParams& p)
    {
      p.m_gainMode = 1;
      p.m_envelopes = source.envelopes;
      p.m_envelopeCache = &cache;
    };
    QImage const image = Paint(document.get(), layout, Ratio(1000, 0), 0, withEnvelope);
    if (first.isNull())
      first = image;
    else
      EXPECT_EQ(image, first);
    int const zero = layout.m_centreLine[0];
    int const h = layout.m_halfChannelHeight;
    // The square is at full scale, so a factor of 0.5 brings the bar's end to half its usual
    // height. The background probe sits two pixels further out, leaving one row for rounding.
    EXPECT_EQ(image.pixel(20, zero - h / 2), kFill);
    EXPECT_EQ(image.pixel(20, zero - h / 2 - 2), kBackground);
    ASSERT_EQ(cache.entries.size(), 1);
    EXPECT_EQ(cache.entries[0].handles.size(), 2);
    EXPECT_FALSE(cache.rebuild);
    // Without a shown envelope nothing changes; a narrow area empties the cache.
    source.hide();
    // Cleared by hand as a trap: if the paint refreshed the entry of a hidden envelope, the two
    // handles would come back. The entry itself must remain.
    cache.entries[0].handles.clear();
    Paint(document.get(), layout, Ratio(1000, 0), 0, withEnvelope);
    EXPECT_EQ(cache.entries.size(), 1);
    EXPECT_TRUE(cache.entries[0].handles.isEmpty());
    // An area of 15 pixels is too narrow for envelopes, and here the whole cache is emptied, not
    // just the handles.
    Paint(document.get(), ComputeWaveSceneLayout(15, 240, 0, 0, 0, 2), Ratio(1000, 0), 0, withEnvelope);
    EXPECT_TRUE(cache.entries.isEmpty());
  }
}

TEST_F(WaveformPainterTest, LimitedToTheLengthTheWaveformEndsAndTheRestIsHatched)
{
  std::unique_ptr<TWave> document = Open(s_short);
  ASSERT_TRUE(document);
  TWaveSceneLayout const layout = ComputeWaveSceneLayout(300, 120, 0, 0, 0, 1);
  int const zero = layout.m_centreLine[0];
  for (bool limit : {false, true})
  {
    // Replaces the cache that Paint makes, since the limit is fixed when the cache is constructed.
    TWaveColumnCache cache(0, limit);
    QImage const image = Paint(document.get(), layout, Ratio(1, 0), 0,
                               [&cache](TWavePaintParams& p) { p.m_columns = &cache; });
    int hatched = 0;
    // Column 200 is 100 pixels past the end of the sound, so whatever is neither background nor
    // waveform there counts as hatching.
    for (int y = layout.m_top; y < layout.m_bottom; ++y)
      hatched += image.pixel(200, y) != kBackground && image.pixel(200, y) != kFill;
    // Without the limit the empty columns after the end are a flat line on the zero line.
    EXPECT_EQ(qRed(image.pixel(200, zero)) > 100, !limit) << limit;
    EXPECT_EQ(hatched > 10, limit) << limit;
  }
}

namespace
{
// A background of many different pixels, so that every blend shows.
QImage Mottled(QSize size, QImage::Format format)
{
  QImage image(size, format);
  // Neighbouring pixels in a row differ by 37 in red, modulo 256, so a line shifted by one pixel
  // or blended twice changes the image. For x = 1, y = 2 the colour is (59, 103, 147).
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 13 + 90) % 256, (y * 71 + x * 5) % 256));
  return image;
}

// What the pen draws (the painter's way before the lines were filled).
void PenLine(QPainter& painter, int x1, int x2, int y, QColor const& color, bool dotted, double width)
{
  // Width 0 is Qt's cosmetic pen, one pixel wide whatever the scale, while width 1 grows with the
  // painter's transformation. The scaled setting tells the two apart.
  painter.setPen(QPen(color, width, dotted ? Qt::DotLine : Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.drawLine(x1, y, x2, y);
}
} // namespace

TEST(HorizontalLineTest, FilledLinesHaveThePensPixels)
{
  struct TSetting
  {
    char const* name;
    std::function<void(QPainter&)> set;
    // The painter's whole clip, named to the line: an opaque line is written into the image.
    std::optional<QRect> named;
  };
  // The rectangle is captured by value because the returned function is called long after the
  // argument is gone.
  auto clipTo = [](QRect r) { return [r](QPainter& p) { p.setClipRect(r); }; };
  std::vector<TSetting> const settings = {
      {"plain", [](QPainter&) {}, {}},
      {"clipped", clipTo(QRect(4, 0, 21, 5)), {}},
      {"moved right", [](QPainter& p) { p.translate(3, 1); }, {}},
      {"moved left", [](QPainter& p) { p.translate(-4, 0); }, {}},
      {"moved left and clipped",
       [](QPainter& p)
       {
         p.translate(-6, 0);
         p.setClipRect(QRect(8, 0, 30, 5));
       },
       {}},
      {"scaled", [](QPainter& p) { p.scale(2, 1); }, {}},
      {"antialiased", [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing); }, {}},
      {"brush origin", [](QPainter& p) { p.setBrushOrigin(1, 0); }, {}},
      {"clipped and named", clipTo(QRect(4, 0, 21, 5)), QRect(4, 0, 21, 5)},
      {"clipped beyond the image and named", clipTo(QRect(-5, -1, 80, 9)), QRect(-5, -1, 80, 9)},
      {"clipped below the line and named", clipTo(QRect(0, 3, 48, 2)), QRect(0, 3, 48, 2)},
      {"moved left, clipped and named",
       [](QPainter& p)
       {
         p.translate(-6, 0);
         p.setClipRect(QRect(8, 0, 30, 5));
       },
       QRect(8, 0, 30, 5)},
      {"moved right, clipped and named",
       [](QPainter& p)
       {
         p.translate(3, 1);
         p.setClipRect(QRect(-2, 0, 30, 3));
       },
       QRect(-2, 0, 30, 3)},
      {"compatible, clipped and named",
       [](QPainter& p)
       {
         p.setRenderHint(QPainter::Qt4CompatiblePainting);
         p.setClipRect(QRect(1, 0, 40, 5));
       },
       QRect(1, 0, 40, 5)},
      {"antialiased and named",
       [](QPainter& p)
       {
         p.setRenderHint(QPainter::Antialiasing);
         p.setClipRect(QRect(0, 0, 48, 5));
       },
       QRect(0, 0, 48, 5)},
  };
  QColor const colors[] = {QColor(0xb0, 0xb0, 0xb0), QColor(30, 200, 90, 128), QColor(255, 0, 0, 77),
                           QColor::fromHsv(200, 120, 90, 200)};
  // Negative starts put the line's beginning left of the image, where the dots must still be
  // counted from the true start and not from the edge.
  int const starts[] = {-9, -2, -1, 0, 1, 2, 5};
  // Lengths 0 and -1 put the end left of the start: from 5 they give x2 = 4 and x2 = 3. The pen
  // still draws such a line, backwards, and the filled line must give the same pixels.
  int const lengths[] = {-1, 0, 1, 2, 3, 4, 5, 7, 40};
  QPen const kept(Qt::magenta, 3);
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
    for (TSetting const& setting : settings)
      for (QColor const& color : colors)
        for (bool dotted : {false, true})
          for (double width : {0.0, 1.0})
            for (int x1 : starts)
              for (int length : lengths)
              {
                // Dotted lines of width 0 are not compared, so this test promises nothing about
                // them.
                if (dotted && width == 0)
                  continue;
                SCOPED_TRACE(::testing::Message()
                             << setting.name << " format " << format << " colour "
                             << color.name(QColor::HexArgb).toStdString() << " dotted " << dotted << " width "
                             << width << " x1 " << x1 << " length " << length);
                // Both ends belong to the line, hence the minus one: length 1 starts and ends on
                // the same pixel.
                int const x2 = x1 + length - 1;
                QImage expected = Mottled(QSize(48, 5), format);
                // Both images start from the same pixels, so translucent colours blend with equal
                // backgrounds and any difference comes from the line.
                QImage actual = expected;
                {
                  QPainter painter(&expected);
                  setting.set(painter);
                  PenLine(painter, x1, x2, 2, color, dotted, width);
                }
                {
                  QPainter painter(&actual);
                  setting.set(painter);
                  // Set after the setting and checked after the line: drawing must leave the
                  // caller's pen as it found it.
                  painter.setPen(kept);
                  // The named rectangle is in the painter's own coordinates, like the clip itself.
                  // Moved left by 6, the clip from 8 to 37 covers image columns 2 to 31, so a line
                  // written straight into the image has to apply the translation to it.
                  DrawHorizontalLine(painter, x1, x2, 2, color, dotted, width,
                                     setting.named ? &*setting.named : nullptr);
                  EXPECT_EQ(painter.pen(), kept);
                }
                // The ASSERT ends the test at the first mismatch, and the trace above names the
                // combination; without it a single error could repeat over thousands of cases.
                ASSERT_EQ(actual, expected);
              }
}

TEST_F(WaveformPainterTest, AxesSeparatorAndHalfAxesAreThePensLines)
{
  std::unique_ptr<TWave> document = Open(s_square);
  ASSERT_TRUE(document);
  TWaveSceneLayout const layout = ComputeWaveSceneLayout(300, 240, 0, 0, 0, 2);
  // The waveform is drawn over the lines: left transparent, only the backgrounds and lines show.
  for (TWaveChannelStyle& lane : style.m_channels)
  {
    lane.m_wave = {QColor(Qt::transparent), QColor(Qt::transparent), QColor(Qt::transparent)};
    lane.m_waveOutline = lane.m_wave;
  }
  style.m_channels[0].m_axisColor = QColor(0x80, 0x80, 0x80);
  // Bit 4 of the flags asks for dots: 10 leaves it clear, so lane 0 has a solid axis, while 14
  // sets it for lane 1. Both half axes have 6, which includes the bit.
  style.m_channels[0].m_axisFlags = 10;
  style.m_channels[0].m_halfAxisColor = QColor(0xb0, 0xb0, 0xb0);
  style.m_channels[0].m_halfAxisFlags = 6;
  style.m_channels[1].m_axisColor = QColor(200, 40, 40, 140);
  style.m_channels[1].m_axisFlags = 14;
  style.m_channels[1].m_halfAxisColor = QColor(40, 200, 40, 90);
  style.m_channels[1].m_halfAxisFlags = 6;
  style.m_separatorColor = QColor(20, 20, 220);
  // A copy with the lines kept, because the loop strips the colours from style and needs them
  // again for the pen and for the next round.
  TWaveStyle const lined = style;
  // The second area starts at column 37, in the middle of the lines. A partial repaint must leave
  // the dots where a full one puts them, or the pieces would not join.
  for (QRect const update : {QRect(0, 0, 300, 240), QRect(37, 0, 101, 200)})
  {
    SCOPED_TRACE(update.x());
    auto within = [&](TWavePaintParams& p) { p.m_updateRect = update; };
    style = lined;
    QImage const painted = Paint(document.get(), layout, Ratio(1000, 0), 0, within);
    // The same without lines, then the lines by the pen.
    for (TWaveChannelStyle& lane : style.m_channels)
      lane.m_axisColor = lane.m_halfAxisColor = Qt::transparent;
    style.m_separatorColor = Qt::transparent;
    QImage expected = Paint(document.get(), layout, Ratio(1000, 0), 0, within);
    {
      QPainter painter(&expected);
      // Clips the pen without moving its start, so its dots are still counted from the left end of
      // the whole line.
      painter.setClipRect(update);
      int const x1 = layout.m_left + 1;
      // The layout's right edge is exclusive, so this is the last column of the area.
      int const x2 = layout.m_right - 1;
      PenLine(painter, x1, x2, layout.m_separatorY, lined.m_separatorColor, false, 0);
      for (int n = 0; n < 2; ++n)
      {
        TWaveChannelStyle const& lane = lined.m_channels[n];
        PenLine(painter, x1, x2, layout.m_centreLine[n], lane.m_axisColor, (lane.m_axisFlags & 4) != 0, 1);
        PenLine(painter, x1, x2, layout.m_quarterLine[n], lane.m_halfAxisColor, true, 1);
        PenLine(painter, x1, x2, layout.m_threeQuarterLine[n], lane.m_halfAxisColor, true, 1);
      }
    }
    EXPECT_EQ(painted, expected);
  }
}
