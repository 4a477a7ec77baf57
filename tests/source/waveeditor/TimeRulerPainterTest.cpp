/*
 * Paints time rulers and marker strips into off-screen images and compares pixels, tick positions,
 * label texts and magnets with expected values. The major ticks are checked against a separate
 * Python calculation of the same rule, fed with the label width measured on the running machine.
 * Labels and tick lines are read back from the thread's shared text and point buffers, so a test
 * has to look at them before another paint puts its own content there. The last test swaps the
 * shared icon source and puts an empty one back when it is done.
 */
#include "source/waveeditor/TTimeRulerPainter.h"

#include "core/text/TimeFormatting.h"
#include "platform/ambrel/PaintingServices.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/TWaveMagnetArray.h"
#include "source/waveeditor/TZoomFactor.h"
#include "source/waveeditor/WaveformIcons.h"
#include "support/SoxWave.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>

namespace
{
// One ruler canvas with the outputs of its paints. The magnet array lives as long as the struct,
// so painting twice on one TRuler shows what a second ruler in the same pass adds, while a fresh
// TRuler starts with no ticks or added magnets.
struct TRuler
{
  QImage image{600, 20, QImage::Format_ARGB32_Premultiplied};
  QVector<int> ticks;
  TWaveMagnetArray magnets{nullptr};
  TTimeRulerStyle style;

  void Paint(TTimeRulerFormat const& format, TZoomFactor const& zoom, int64_t first)
  {
    // A new QImage has undefined pixels and a reused one still shows the last ruler, so the white
    // fill has to come before the painter is opened.
    image.fill(Qt::white);
    QPainter painter(&image);
    // The painter object is built anew for each call, so a second Paint can only know of the first
    // through the outputs kept in this struct and the thread's buffers.
    TTimeRulerPainter ruler(&zoom, style, Qt::white);
    ruler.m_format = &format;
    ruler.Paint(painter, &first, QRect(0, 0, image.width(), image.height()), nullptr, &ticks, &magnets);
  }
};

// The major ticks as python computes them from the same rule.
QVector<int> PythonTicks(int unit, int sr, int64_t fpp, int64_t first, int labelWidth, int width)
{
  // The chained arg calls fill %1 to %6 in order, so the script must hold no other percent sign
  // followed by a digit. Times are integers in units of 1/10**10 second. pick returns the smallest
  // table step that is at least the label width in frames, or the largest step if none is. With
  // unit 3, a 60 pixel label and 100 frames per pixel, K is 6000 and the step 7500, one tick per
  // 75 pixels. From frame 1234500 the ticks fall at -120 (skipped), -45, 30, 105 and on to 555.
  QByteArray const out =
      RunPython(QStringLiteral("import math\n"
                               "S=10**10\n"
                               "T=[h*3600*S for h in range(10,0,-1)]+[m*60*S for m in (30,20,10,5,2,1)]+[s*S "
                               "for s in (30,20,10,5,3,2,1)]\n"
                               "T+=[v*S//10**k for k in range(1,8) for v in (5,3,2,1)]\n"
                               "N=[]\n"
                               "for e in range(16,3,-1):\n"
                               "  d=10**e; N+=[d,d//4*3,d//2,d//10*3,d//10*2]\n"
                               "N+=[1000,750,500,300,200,100,50,30,20,10,5,3,2,1]\n"
                               "def pick(t,b):\n"
                               "  b=max(b,1); best=t[0]\n"
                               "  for v in t:\n"
                               "    if v>=b: best=v\n"
                               "  return best\n"
                               "unit,sr,F,first,w,width=%1,%2,%3,%4,%5,%6\n"
                               "K=max(w*F,5)\n"
                               "if unit==1:\n"
                               "  g=pick(T,K*S//sr); kf=int(g*sr/S+0.5); t=first*S//sr; t=((t-g)//g)*g\n"
                               "else:\n"
                               "  g=pick(N,K); kf=g; pos=((first-g)//g)*g-g\n"
                               "Z=kf//F\n"
                               "ticks=[]; p=None\n"
                               "for n in range(2*width+4):\n"
                               "  if unit==1:\n"
                               "    pos=int(t*sr/S+0.5); t+=g\n"
                               "  elif n>0 or True:\n"
                               "    pos+=g\n"
                               "  if pos<0: continue\n"
                               "  x=abs(pos-first)//F*(1 if pos>=first else -1)\n"
                               "  if x<=-(3*Z//2): continue\n"
                               "  if p is not None and p>=0: ticks.append(p)\n"
                               "  if x>width: break\n"
                               "  p=x\n"
                               "print(' '.join(map(str,ticks)))\n")
                    .arg(unit)
                    .arg(sr)
                    .arg(fpp)
                    .arg(first)
                    .arg(labelWidth)
                    .arg(width));
  // The script adds a tick only once the next one is known, and only if it is not negative, so in
  // that example -45 is left out and the list starts at 30.
  QVector<int> ticks;
  // Empty output splits into one empty piece, which is skipped here. The result is then an empty
  // list, not a false tick at 0, and the caller's assertion stops the test.
  for (QByteArray const& v : out.trimmed().split(' '))
    if (!v.isEmpty())
      ticks << v.toInt();
  return ticks;
}

// Tick spacing depends on how wide the widest label is in the ruler's font, which differs between
// machines, so the width is measured rather than written into the expected values.
int LabelWidth(int font, int timeFormat)
{
  return QFontMetrics(TCommonFontSet::Font(font))
      .horizontalAdvance(QString::fromLatin1(WidestTimeLabel(timeFormat)));
}
} // namespace

// Unit 1 takes its steps from the table of times, unit 3 from the table of frame counts, and each
// is tried at three zooms.
TEST(TimeRulerPainter, MajorTicksAndMagnetsMatchPython)
{
  for (int unit : {1, 3})
    for (int64_t fpp : {1, 100, 5000})
    {
      SCOPED_TRACE(QStringLiteral("unit %1 at %2").arg(unit).arg(fpp).toStdString());
      TTimeRulerFormat format(44100);
      format.unit = unit;
      format.timeFormat = unit == 1 ? 961 : 0x8004;
      TZoomFactor zoom;
      zoom.SetRatio(fpp, 0);
      TRuler ruler;
      // Starting 12345 pixels into the file leaves room for ticks left of the area, which a start
      // at frame 0 would not test.
      int64_t const first = 12345 * fpp;
      ruler.Paint(format, zoom, first);
      // The samples ruler counts whole frames per tick; with a ruler's own labels the label width of the
      // font.
      int const width = LabelWidth(ruler.style.font, format.timeFormat);
      QVector<int> const expected = PythonTicks(unit, 44100, fpp, first, width, 600);
      ASSERT_FALSE(expected.isEmpty());
      EXPECT_EQ(ruler.ticks, expected);
      // Every major tick is a magnet, also those left of the area that the tick list leaves out.
      int const added = ruler.magnets.GetCount() - TWaveMagnetArray::EFixedCount;
      EXPECT_GE(added, expected.size());
      // The rule keeps ticks less than one and a half steps left of the area, a span that holds
      // two at most. With a step of 75 pixels the limit is -112, so -1 and -76 could both be kept
      // but not -151.
      EXPECT_LE(added, expected.size() + 2);
      // A second ruler in the same pass adds no time magnets.
      int const magnets = ruler.magnets.GetCount();
      ruler.Paint(format, zoom, first);
      EXPECT_EQ(ruler.magnets.GetCount(), magnets);
    }
}

TEST(TimeRulerPainter, SubdivisionsAndLabels)
{
  TZoomFactor zoom;
  // At one frame per pixel, a distance between ticks in pixels is also a number of frames, so step
  // can be formatted as a label directly.
  zoom.SetRatio(1, 0);
  TTimeRulerFormat samples(44100);
  samples.unit = 3;
  samples.timeFormat = 0x8004;
  TRuler ruler;
  ruler.Paint(samples, zoom, 0);
  // This is a reference to the thread's buffer, not a copy, so after the later clock paint the
  // same name gives the clock's labels.
  TPolyTextVector const& labels = ThreadPolyTextVector(0);
  ASSERT_GE(labels.count, 2);
  // Labels are the frame counts of the major ticks, relative to the origin.
  int const step = ruler.ticks.size() >= 2 ? ruler.ticks[1] - ruler.ticks[0] : 0;
  // With fewer than two ticks step is 0, so this also fails when the ruler drew too little.
  EXPECT_GE(step, 5);
  EXPECT_EQ(labels.items[1].text, QStringFromTime((long long)step, 0x8004, samples.metrics, 256));
  // The clock under 1 ms labels in format 1985.
  TTimeRulerFormat clock(44100);
  TZoomFactor close;
  // Here the ratio is turned round: 32 pixels for each frame.
  close.SetRatio(0, 32);
  ruler.Paint(clock, close, 44100);
  ASSERT_GE(labels.count, 2);
  // The label text starts 3 pixels right of its tick. A label at x 323 gives (323 - 3) / 32 = 10,
  // which is frame 44110.
  int64_t const frame = 44100 + (labels.items[1].position.x() - 3) / 32;
  EXPECT_EQ(labels.items[1].text, QStringFromTime((long long)frame, 1985, clock.metrics, 0));
  // The samples ruler is painted again so that the point buffer read below holds its lines and not
  // the clock's.
  ruler.Paint(samples, zoom, 0);
  // For a font height of 11, M is 50 / 3 = 16, which puts the tops of the three tick kinds at y 5,
  // 15 and 17 in the 20 pixel image.
  int const M = (TCommonFontSet::Height(ruler.style.font) * 5 - 5) / 3;
  // Majors reach M, half ticks M/3, minor ticks M/5 above the bottom.
  TThreadPointArray const& lines = GetThreadPointArray(0);
  int majors = 0;
  int halves = 0;
  int minors = 0;
  // Two points in a row make one line with its top first, hence the step of 2 and the test of i +
  // 1 against the count.
  for (int i = 0; i + 1 < lines.count; i += 2)
  {
    int const top = lines.points[i].y();
    majors += top == 20 + 1 - M;
    halves += top == 20 - M / 3;
    minors += top == 20 - M / 5;
  }
  EXPECT_GT(majors, 0);
  EXPECT_EQ(halves, majors);
  // One major, one half and eight minor ticks divide each major step into ten parts.
  EXPECT_EQ(minors, 8 * majors);
}

// A tick step of zero or infinity could keep a drawing loop from ever advancing, so it is part of
// the test that Paint returns at all.
TEST(TimeRulerPainter, UnsoundMetricsPaintAsTheClockAndEnd)
{
  double const inf = std::numeric_limits<double>::infinity();
  TZoomFactor zoom;
  zoom.SetRatio(100, 0);
  for (int unit : {1, 2, 3, 4, 5, 9})
    for (double bad : {0.0, -5.0, inf})
    {
      TTimeRulerFormat format(44100);
      format.unit = unit;
      format.metrics.m_framesPerSecond = bad;
      format.metrics.m_music.m_tempo = bad;
      format.metrics.m_music.m_beatUnit = 0;
      TRuler ruler;
      ruler.Paint(format, zoom, 1000);
      TTimeRulerFormat clock(44100);
      TRuler reference;
      reference.Paint(clock, zoom, 1000);
      EXPECT_EQ(ruler.ticks, reference.ticks) << unit << " " << bad;
      // Now the sample rate is unusable too. There is no reference for the tick places in this
      // case, so only the presence of ticks is required.
      format.metrics.m_sampleRate = bad;
      ruler.Paint(format, zoom, 1000);
      EXPECT_FALSE(ruler.ticks.isEmpty());
    }
}

TEST(TimeRulerPainter, MarkerStripDrawsIconsNamesAndMagnets)
{
  TMarkerSequence markers;
  markers.Insert(new TMarker(100, "Intro", QString(), EMarkerGeneric, 0, 0));
  markers.Insert(new TMarker(400, "Out", QString(), EMarkerRegionEnd, 0, 0));
  markers.Insert(new TMarker(250, "Hidden", QString(), EMarkerLoopStart, 0, 0));
  TMarker* const wild = new TMarker(300, "Wild", QString(), 0, 0, 0);
  // Type 20 lies beyond the marker types that have icons (0 to 16), yet the marker still has to
  // get its name and its magnet.
  wild->SetType(20);
  markers.Insert(wild);
  markers.SetVisibleTypes(kAllMarkerTypes & ~MarkerTypeBit(EMarkerLoopStart));
  TZoomFactor zoom;
  zoom.SetRatio(1, 0);
  QImage image(600, 80, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  TWaveMagnetArray magnets(nullptr);
  int const fixed = TWaveMagnetArray::EFixedCount;
  {
    // The block ends this painter before pixels are read and before another one opens on the same
    // image, as a QImage takes only one active painter at a time.
    QPainter painter(&image);
    PaintMarkerStrip(painter, QRect(0, 0, 600, 16), zoom, 50, markers, 60, 2, true, &magnets,
                     EMagnetWaveMarker, 7, nullptr, Qt::red, Qt::black, true);
  }
  // Intro, Wild and Out count, the hidden marker does not. Out was inserted before Wild but comes
  // last, so the order is by position.
  ASSERT_EQ(magnets.GetCount(), fixed + 3);
  // The magnet position is the marker's frame plus the offset 7 passed in, 100 + 7. Its rectangle
  // uses pixels instead: x is 100 - 50 = 50, and the line runs 60 rows down from the strip's lower
  // edge at 16.
  EXPECT_EQ(magnets[fixed].position, 107);
  EXPECT_EQ(magnets[fixed].rect, QRect(50, 16, 1, 60));
  EXPECT_EQ(magnets[fixed].channel, -1);
  EXPECT_EQ(magnets[fixed + 2].position, 407);
  EXPECT_EQ(image.pixel(50, 40), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(200, 40), qRgb(255, 255, 255)); // the hidden type draws nothing
  TPolyTextVector const& texts = ThreadPolyTextVector(0);
  ASSERT_EQ(texts.count, 3);
  EXPECT_EQ(texts.items[0].text, QString("Intro"));
  EXPECT_EQ(texts.items[1].text, QString("Wild"));
  // With line length 0 icons only: no lines, no magnets of this strip.
  TWaveMagnetArray none(nullptr);
  QPainter painter(&image);
  PaintMarkerStrip(painter, QRect(0, 0, 600, 16), zoom, 50, markers, 0, 2, true, &none, EMagnetWaveMarker, 0,
                   nullptr, Qt::red, Qt::black, true);
  EXPECT_EQ(none.GetCount(), fixed);
}

// At a far zoom many markers share a column: the column shows what drawing each marker's translucent
// line over the others shows (to a step of rounding), and every marker keeps its magnet.
TEST(TimeRulerPainter, CrowdedMarkerLinesBlendAsEveryLineWould)
{
  TMarkerSequence markers;
  // Columns 0..9 hold 1, 2, .. 10 markers.
  for (int column = 0; column < 10; ++column)
    for (int k = 0; k <= column; ++k)
      markers.Insert(
          new TMarker(int64_t(column) * 1000 * 20 + k, QString(), QString(), EMarkerGeneric, 0, 0));
  TZoomFactor zoom;
  // With 1000 frames per pixel, the offsets k of 0 to 9 frames stay within one pixel, and the
  // columns lie 20 pixels apart.
  zoom.SetRatio(1000, 0);
  QColor const line(180, 0, 180, 100);
  QImage image(300, 80, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  TWaveMagnetArray magnets(nullptr);
  {
    QPainter painter(&image);
    PaintMarkerStrip(painter, QRect(0, 0, 300, 16), zoom, 0, markers, 60, 2, true, &magnets,
                     EMagnetWaveMarker, 0, nullptr, line, Qt::black, false);
  }
  // 1 + 2 + .. + 10 = 55 markers, so those that share a column are not merged in the magnet list.
  EXPECT_EQ(magnets.GetCount(), TWaveMagnetArray::EFixedCount + 55);
  QImage reference(1, 1, QImage::Format_ARGB32_Premultiplied);
  for (int column = 0; column < 10; ++column)
  {
    // Each column starts from white again and gets as many translucent points as it has markers.
    // Green falls from 255 to about 155 after one and about 94 after two.
    reference.fill(Qt::white);
    {
      QPainter painter(&reference);
      painter.setPen(QPen(line, 0));
      for (int k = 0; k <= column; ++k)
        painter.drawPoint(0, 0);
    }
    QRgb const shown = image.pixel(column * 20, 50);
    QRgb const blended = reference.pixel(0, 0);
    SCOPED_TRACE(column);
    // Each blend rounds to whole colour values, and up to ten are stacked, so a small difference
    // is allowed.
    EXPECT_NEAR(qRed(shown), qRed(blended), 2);
    EXPECT_NEAR(qGreen(shown), qGreen(blended), 2);
    EXPECT_NEAR(qBlue(shown), qBlue(blended), 2);
  }
  // Between the columns nothing was drawn.
  EXPECT_EQ(image.pixel(10, 50), qRgb(255, 255, 255));
}

TEST(TimeRulerPainter, MarkerIconsExistOnlyForTheSeventeenTypes)
{
  // The source ignores the type and returns a pixmap for any number, so a null result below can
  // only come from the range check in front of it.
  SetWaveformIconSource(TWaveformIconSource{[](int, bool locked)
                                            {
                                              QPixmap pixmap(13, 13);
                                              pixmap.fill(locked ? Qt::red : Qt::blue);
                                              return pixmap;
                                            },
                                            nullptr});
  EXPECT_FALSE(WaveformMarkerPixmap(16, true).isNull());
  EXPECT_TRUE(WaveformMarkerPixmap(17, false).isNull());
  EXPECT_TRUE(WaveformMarkerPixmap(-1, false).isNull());
  // The second function of the source is null, which has to give a null pixmap and not a call
  // through it.
  EXPECT_TRUE(WaveformEnvelopeIcon(0).isNull());
  // The source is shared, so it is reset for the tests that follow. Type 3 is within range, which
  // shows that a missing source also gives a null pixmap.
  SetWaveformIconSource(TWaveformIconSource());
  EXPECT_TRUE(WaveformMarkerPixmap(3, false).isNull());
}
