/*
 * Draws the time ruler and the strip of markers that runs along it. Paint picks a label step from
 * a table, walks from just left of the visible edge to just past the right one, and collects ticks
 * and labels in per-thread buffers that it draws at the end. Positions are counted in the ruler's
 * own unit, turned into frames and then into pixels by the zoom. PaintMarkerStrip uses the same
 * pixel conversion and shares a text buffer with Paint, so neither may run inside the other. The
 * constructor leaves m_format null, and Paint draws nothing until it is set.
 */
#include "source/waveeditor/TTimeRulerPainter.h"

#include "core/runtime/NumericUtilities.h"
#include "core/text/QStringUtilities.h"
#include "core/text/TimeFormatting.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/PaintingServices.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "source/markers/TAbstractMagnetArray.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/TZoomFactor.h"
#include "source/waveeditor/WaveformIcons.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace
{
using int128 = __int128;
constexpr int64_t kSecond = 10000000000LL; // time positions count 10^-10 s

// Steps from 10 hours down to 1000 units (100 ns), largest first as Pick needs; the closing 0 ends
// its search.
std::vector<int64_t> MakeTimeSteps()
{
  std::vector<int64_t> steps;
  for (int h = 10; h >= 1; --h)
    steps.push_back(h * 3600 * kSecond);
  for (int m : {30, 20, 10, 5, 2, 1})
    steps.push_back(m * 60 * kSecond);
  for (int s : {30, 20, 10, 5, 3, 2, 1})
    steps.push_back(s * kSecond);
  int64_t decade = kSecond / 10;
  for (int k = 0; k < 7; ++k, decade /= 10)
    for (int v : {5, 3, 2, 1})
      steps.push_back(v * decade);
  steps.push_back(0);
  return steps;
}

std::vector<int64_t> MakeNumberSteps()
{
  std::vector<int64_t> steps;
  // Each decade gives itself and 3/4, 1/2, 3/10 and 2/10 of itself, so 1000 yields 1000, 750, 500,
  // 300 and 200.
  for (int64_t d = 10000000000000000LL; d >= 1000; d /= 10)
  {
    steps.push_back(d);
    steps.push_back(d / 4 * 3);
    steps.push_back(d / 2);
    steps.push_back(d / 10 * 3);
    steps.push_back(d / 10 * 2);
  }
  for (int64_t v : {100, 50, 30, 20, 10, 5, 3, 2, 1})
    steps.push_back(v);
  steps.push_back(0);
  return steps;
}

std::vector<int64_t> const& TimeSteps()
{
  static std::vector<int64_t> const steps = MakeTimeSteps();
  return steps;
}

std::vector<int64_t> const& NumberSteps()
{
  static std::vector<int64_t> const steps = MakeNumberSteps();
  return steps;
}

std::vector<int64_t> const& FrameSteps()
{
  static std::vector<int64_t> const steps{1000, 500, 300, 200, 100, 50, 30, 20, 10, 5, 3, 2, 1, 0};
  return steps;
}

// The smallest value that is at least b, or the largest when b exceeds them all.
int64_t Pick(std::vector<int64_t> const& table, int64_t b)
{
  if (b <= 0)
    b = 1;
  // The table runs downwards, so the last value not below b is the smallest fit: in FrameSteps 7
  // gives 10, while 5000 keeps the front value 1000.
  int64_t best = table.front();
  for (int64_t v : table)
  {
    if (v == 0)
      break;
    if (v >= b)
      best = v;
  }
  return best;
}

int64_t FloorToMultiple(int128 x, int64_t g)
{
  // Division truncates towards zero, so a negative x with a remainder needs one step more: -7 with
  // step 5 gives -10, not -5.
  int128 q = x / g;
  if (x % g != 0 && x < 0)
    --q;
  return int64_t(q * g);
}

int64_t CeilToMultiple(int64_t x, int64_t g)
{
  int128 q = int128(x) / g;
  if (x % g != 0 && x > 0)
    ++q;
  return int64_t(q * g);
}

// Damaged formats can ask for any magnitude: conversions saturate instead of overflowing.
constexpr double kLargest = 4.0e18;

int64_t Round(double x)
{
  if (!std::isfinite(x))
    return 0;
  x = std::max(-kLargest, std::min(kLargest, x));
  return RoundToClosestInteger64(x);
}

int64_t ToInt64(double x)
{
  if (!std::isfinite(x))
    return 0;
  return int64_t(std::max(-kLargest, std::min(kLargest, x)));
}

int64_t Saturate(int128 x)
{
  int128 const limit = int128(int64_t(kLargest));
  return int64_t(x > limit ? limit : (x < -limit ? -limit : x));
}

// Pixels of a frame distance, the distance limited so that no zoom overflows the product.
int64_t PixelsOf(TZoomFactor const& zoom, int64_t frames)
{
  int64_t const limit = (int64_t(1) << 60) / std::max<int64_t>(zoom.m_pixelsPerFrame, 1);
  return zoom.FramesToPixels(std::max(-limit, std::min(limit, frames)));
}

QColor DarkColor()
{
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return QGuiApplication::palette().color(QPalette::Dark);
  return QPalette().color(QPalette::Dark);
}
} // namespace

char const* WidestTimeLabel(int f)
{
  // The first match wins, so bit 2 hides bits 4 and 8. Paint measures the returned text to decide
  // how far apart labels stand, so a format whose labels grow needs a longer sample here.
  if ((f & 2) && (f & 0x8000))
    return (f & 0x1800) ? "24h 24mn 24s 240fr 00hf" : "24h 24mn 24s 240fr";
  if (f & 2)
    return "00.00.00.000.00";
  if (f & 4)
    return "8 000 000 000 smp";
  if (f & 8)
    return "000 000.000.0000";
  return "24 h 24 mn 24 s 240 ms";
}

TTimeRulerPainter::TTimeRulerPainter(TZoomFactor const* zoom, TTimeRulerStyle const& style,
                                     QColor const& background)
    : m_style(style), m_background(background), m_font(style.font), m_zoom(zoom)
{
  m_bandHeight = (TCommonFontSet::Height(m_font) * 5 - 5) / 3;
}

int TTimeRulerPainter::SetFont(int font, int granularity, int extra)
{
  m_font = font;
  int c = (TCommonFontSet::Height(font) * 5 - 5) / 3;
  // A font height of 13 gives 20, which granularity 8 rounds up to 24. The extra comes after the
  // rounding, so the result need not be a multiple.
  if (granularity != 0)
    c = (c + granularity - 1) / granularity * granularity;
  m_bandHeight = c + extra;
  return m_bandHeight;
}

void TTimeRulerPainter::Paint(QPainter& painter, int64_t const* firstFrame, QRect const& r, QRect const* clip,
                              QVector<int>* ticks, TAbstractMagnetArray* magnets)
{
  int const left = r.left();
  int const top = r.top();
  int const right = r.right() + 1;
  int const bottom = r.bottom() + 1;
  if (left >= right || top >= bottom || !m_format || !m_zoom || !firstFrame)
    return;
  if (clip && !(clip->bottom() + 1 > top && clip->top() < bottom))
    return;
  TScopedPainterPreserver const preserve(painter);
  if (clip)
    painter.setClipRect(*clip);
  // Bit 1 marks the ruler's magnets as already filled, so a repeated paint does not add them
  // twice.
  if (magnets && (magnets->m_filledKinds & 1))
    magnets = nullptr;
  if (magnets)
    magnets->m_filledKinds |= 1;
  if (ticks)
    ticks->resize(0);

  ModernStyleData const& theme = GetModernStyleData();
  if ((m_style.flags & 3) == 1)
  {
    painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 2)),
                     theme.Color(EStyleRulerBackground));
    painter.setPen(DarkColor());
    painter.drawLine(left, bottom - 1, right - 1, bottom - 1);
  }
  else if (m_background.alpha() != 0)
    painter.fillRect(QRect(QPoint(left, top - 1), QPoint(right - 1, bottom - 1)), m_background);

  TTimeRulerFormat const& format = *m_format;
  TZoomFactor const& zoom = *m_zoom;
  int unit = format.unit;
  TTimeMetrics metrics = format.metrics;
  int timeFormat = format.timeFormat;
  // Metrics that cannot drive a ruler paint as the clock, at a sound rate; the format stays stored.
  if (!AreRulerMetricsSound(metrics) || unit < ERulerClock || unit > ERulerFileSize)
  {
    if (!AreRulerMetricsSound(metrics))
    {
      double const sr = metrics.m_sampleRate;
      metrics = TTimeMetrics(std::isfinite(sr) && sr >= 1 && sr < 1e9 ? int(sr) : 44100);
    }
    if (unit != ERulerClock)
      timeFormat = format.clockFormat;
    unit = ERulerClock;
  }
  double const sr = metrics.m_sampleRate;
  int const srInt = std::max(1, int(std::min(sr, 2.0e9)));
  // An origin beyond 2^50 frames (800 years at 44.1 kHz) only comes from damaged data.
  int64_t const off =
      std::max<int64_t>(-(int64_t(1) << 50), std::min<int64_t>(int64_t(1) << 50, format.originOffset));
  int64_t const first =
      std::max<int64_t>(-(int64_t(1) << 50), std::min<int64_t>(int64_t(1) << 50, *firstFrame));

  QFont const font = TCommonFontSet::Font(m_font);
  painter.setFont(font);
  QFontMetrics const fm = painter.fontMetrics();
  int const w = fm.horizontalAdvance(QString::fromLatin1(WidestTimeLabel(timeFormat)));
  // K is the least frame distance between labels: the widest label's pixels in frames, rounded up
  // and never below 5. The branches below derive their step from it.
  int64_t const K = std::max<int64_t>(zoom.PixelsToFramesCeil(w), 5);

  int64_t g = 1;
  int h = 10;
  int labelFormat = timeFormat;
  double tps = 0;
  switch (unit)
  {
  case ERulerClock:
  case ERulerTimecode:
  {
    // K in time units: 5000 frames at 44100 Hz are 1133786848, about 113 ms, for which TimeSteps
    // gives 200 ms. The 128-bit product cannot overflow before it is cut to 64 bits.
    int64_t const b = int64_t(std::min<int128>(int128(K) * kSecond / srInt, int128(INT64_MAX)));
    if (unit == ERulerClock)
      g = Pick(TimeSteps(), b);
    else
    {
      g = (format.timecodeFormat & 0x1000000) ? Pick(NumberSteps(), b) : Pick(TimeSteps(), b);
      if (g < kSecond)
      {
        // Below a second the step follows timecode frames. At 25 frames per second f is 400000000;
        // a 50 ms step is 1.25 frames, goes up to 2 and becomes 80 ms.
        int64_t const f = Round(double(kSecond) / metrics.m_framesPerSecond);
        if (f > 0 && g >= f)
        {
          int64_t n = ToInt64(std::ceil(double(g) / double(f)));
          n = Pick(FrameSteps(), n == 0 ? 1 : n);
          // Multiplying by n before rounding keeps the rounding error of f from growing n-fold at
          // rates such as 29.97.
          int64_t const ng = Round(double(n) * double(kSecond) / metrics.m_framesPerSecond);
          g = ng != 0 ? ng : f;
        }
        else if (f > 0)
        {
          // Steps shorter than a frame need a subframe format: bit 0x800 rounds up to quarter
          // frames, 0x1000 to hundredths, and without either the step is one whole frame.
          if (timeFormat & 0x800)
          {
            int64_t const q = std::max<int64_t>(f / 4, 1);
            g = (g + q - 1) / q * q;
          }
          else if (timeFormat & 0x1000)
          {
            int64_t const q = std::max<int64_t>(f / 100, 1);
            g = (g + q - 1) / q * q;
          }
          else
            g = f;
        }
        // 1e11 / sr is the time of ten sample frames, so each of the ten subdivisions spans about
        // one frame or more.
        g = std::max<int64_t>(g, ToInt64(1e11 / sr));
      }
    }
    // Steps of one minute or one hour split into six, so small ticks stand for 10 seconds or 10
    // minutes.
    h = (g == 60 * kSecond || g == 3600 * kSecond) ? 6 : 10;
    if (unit == ERulerClock && timeFormat == 961 && g < kSecond / 1000)
      labelFormat = 1985;
    break;
  }
  case ERulerSamples:
  case ERulerFileSize:
    g = Pick(NumberSteps(), K);
    h = int(std::min<int64_t>(g, 10));
    break;
  case ERulerBars:
  {
    TMusicMetrics const& m = metrics.m_music;
    tps = m.m_ticksPerQuarter * m.m_tempo / 60.0;
    int64_t const L = std::max<int64_t>(Round(tps * double(K) / sr), 1);
    double const beat = m.m_ticksPerQuarter * 4.0 / m.m_beatUnit;
    int64_t const bar = ToInt64(m.m_beatsPerBar * beat);
    // The step is whole bars, else whole beats, else at most one beat. With 480 ticks per quarter
    // in 4/4 a beat is 480 and a bar 1920: L = 5000 gives 3 bars (5760), 1000 gives 3 beats
    // (1440), and 400 picks 500 but is held at 480.
    if (bar > 0 && L > bar)
      g = Saturate(int128(bar) * Pick(NumberSteps(), ToInt64(std::ceil(double(L) / double(bar)))));
    else
    {
      int64_t const b = ToInt64(beat);
      if (b > 0 && L > b)
        g = Saturate(int128(b) * Pick(NumberSteps(), ToInt64(std::ceil(double(L) / double(b)))));
      else
        g = b > 0 ? std::min(Pick(NumberSteps(), L), b) : Pick(NumberSteps(), L);
    }
    h = 10;
    break;
  }
  }
  g = std::max<int64_t>(g, 1);

  int64_t kf = g;
  if (unit == ERulerClock || unit == ERulerTimecode)
    kf = ToInt64(double(g) * sr / double(kSecond) + 0.5);
  else if (unit == ERulerBars)
    kf = Round(double(g) / tps * sr);
  int64_t const Z = PixelsOf(zoom, kf);

  // The first position, one step before the left edge.
  int128 t = 0;
  int64_t position = 0;
  if (unit == ERulerClock || unit == ERulerTimecode)
  {
    // Origin and left edge are added in time units; 2^50 frames times 10^10 needs more than 64
    // bits. Taking g off before rounding down starts the walk left of the edge, so the interval
    // that crosses the edge gets its ticks too.
    t = int128(off) * kSecond / srInt + int128(first) * kSecond / srInt;
    t = FloorToMultiple(t - g, g);
  }
  else if (unit == ERulerBars)
  {
    t = int128(Round(tps * double(first) / sr)) + int128(Round(tps * double(off) / sr));
    t = FloorToMultiple(t - g, g);
  }
  else
    position = FloorToMultiple(int128(first) - g, g) + CeilToMultiple(off, g) - g - off;

  TThreadPointArray& lines = GetThreadPointArray(0);
  lines.Clear();
  TPolyTextVector& labels = ThreadPolyTextVector(0);
  labels.Clear();
  int const M = m_bandHeight;
  bool havePrevious = false;
  int p = 0;
  int64_t previousPosition = 0;
  // Each position moves at least one step on; a ruler never needs more than this many.
  int64_t const limit = 2 * int64_t(right - left) + 4;
  for (int64_t n = 0; n < limit; ++n)
  {
    if (unit == ERulerClock || unit == ERulerTimecode)
    {
      position = ToInt64(double(t) * sr / double(kSecond) + 0.5) - off;
      t += g;
    }
    else if (unit == ERulerBars)
    {
      position = Round(double(t) / tps * sr) - off;
      t += g;
    }
    else if (n > 0)
      position = Saturate(int128(position) + g);
    // Without an origin offset nothing is drawn before frame 0; with one, earlier positions still
    // get ticks and labels.
    if (position < 0 && off == 0)
      continue;
    int64_t const distance = PixelsOf(zoom, position >= first ? position - first : first - position);
    int64_t const x64 = left + (position >= first ? distance : -distance);
    if (x64 <= left - 3 * Z / 2)
      continue;
    // Half the int range leaves room for x - p and x + 3 below.
    int const x = int(std::max<int64_t>(std::min<int64_t>(x64, INT32_MAX / 2), INT32_MIN / 2));
    if (havePrevious)
    {
      for (int j = 0; j < h; ++j)
      {
        // Ticks are added one interval late, when both ends p and x are known. Interpolating
        // between them spreads the pixel rounding: from 100 to 205 in ten parts the first ticks
        // fall at 110 and 121.
        int const tx = p + int((int64_t(j) * (x - p)) / h);
        if (j == 0)
        {
          lines.Add(p, bottom + 1 - M);
          lines.Add(p, bottom - 1);
          if (ticks && p >= 0)
            ticks->append(p);
          if (magnets)
            magnets->Add(EMagnetTimeRulerMark, previousPosition, QRect(p, top, 1, bottom - top), nullptr, -1);
        }
        else if (h % 2 == 0 && h >= 4 && j == h / 2)
        {
          lines.Add(tx, bottom - M / 3);
          lines.Add(tx, bottom - 1);
        }
        else
        {
          lines.Add(tx, bottom - M / 5);
          lines.Add(tx, bottom - 1);
        }
      }
    }
    // Tested after the interval is added, so the ticks up to the right edge exist before the walk
    // ends.
    if (x > right)
      break;
    QString label;
    if (unit == ERulerFileSize)
      label = ByteSizeToStringQ((long long)(int128(format.bytesPerFrame) * position));
    else
      label =
          QStringFromTime((long long)(off + position), labelFormat, metrics, unit == ERulerSamples ? 256 : 0);
    AddPolyText(labels, x + 3, top + M - M / 3, label);
    p = x;
    previousPosition = position;
    havePrevious = true;
  }

  QColor const themeText = theme.Color(EStyleRulerText);
  painter.setPen(QPen((m_style.flags & 2) ? m_style.tickColor : themeText, 0));
  if (lines.count >= 2)
    painter.drawLines(lines.points.constData(), lines.count / 2);
  painter.setPen((m_style.flags & 2) ? m_style.textColor : themeText);
  int extra;
  if (m_style.mode == 1)
    extra = m_font == 4 ? 4 : 2;
  else
    extra = m_font == 4 ? 1 : ((m_font == 2 && M != 18) ? 1 : 0);
  DrawMultiText(painter, labels, -(fm.descent() + 1 + extra));
}

namespace
{
// The marker lines, all of one length: lines that fall on one column (markers crowded at a far zoom)
// are drawn once in the colour that many blends of the line colour give, so that a column costs one
// line however many markers share it.
void DrawMarkerLines(QPainter& painter, TThreadPointArray& lines, QColor const& colour)
{
  thread_local TThreadPointArray shared;
  shared.Clear();
  QPoint* const points = lines.points.data();
  int const count = lines.count / 2;
  int singles = 0;
  // Lines sharing a column must be neighbours, which holds when markers come in order of position.
  // Singles move to the front of the same array; their number never exceeds i, so no unread line
  // is overwritten.
  for (int i = 0; i < count;)
  {
    int k = i + 1;
    while (k < count && points[2 * k].x() == points[2 * i].x())
      ++k;
    if (k - i == 1)
    {
      points[2 * singles] = points[2 * i];
      points[2 * singles + 1] = points[2 * i + 1];
      ++singles;
    }
    else
    {
      // A shared column takes three points: both ends of its line, then its line count as an x.
      shared.Add(points[2 * i]);
      shared.Add(points[2 * i + 1]);
      shared.Add(QPoint(k - i, 0));
    }
    i = k;
  }
  painter.setPen(QPen(colour, 0));
  if (singles > 0)
    painter.drawLines(points, singles);
  // The shared columns by how many lines they hold, each count in one call with its own colour.
  thread_local TThreadPointArray sameCount;
  for (int first = 0; first + 2 < shared.count; first += 3)
  {
    int const times = shared.points[first + 2].x();
    if (times <= 0)
      continue;
    sameCount.Clear();
    // Columns with the same count go out in one call; setting the count to 0 marks them as drawn,
    // so the outer loop passes over them.
    for (int g = first; g + 2 < shared.count; g += 3)
      if (shared.points[g + 2].x() == times)
      {
        sameCount.Add(shared.points[g]);
        sameCount.Add(shared.points[g + 1]);
        shared.points[g + 2].setX(0);
      }
    // n blends of alpha a leave (1 - a)^n of what was under them.
    QColor blended = colour;
    // With alpha 0.5, two lines give 0.75 and three give 0.875.
    blended.setAlphaF(1.0 - std::pow(1.0 - colour.alphaF(), double(times)));
    painter.setPen(QPen(blended, 0));
    painter.drawLines(sameCount.points.constData(), sameCount.count / 2);
  }
}
} // namespace

void PaintMarkerStrip(QPainter& painter, QRect const& strip, TZoomFactor const& zoom, int64_t firstFrame,
                      TMarkerSequence const& markers, int lineLength, int font, bool textAfterIcon,
                      TAbstractMagnetArray* magnets, int magnetKind, int64_t positionOffset,
                      void const* magnetObject, QColor const& lineColor, QColor const& textColor,
                      bool highlightSelected)
{
  if (markers.IsEmpty())
    return;
  TScopedPainterPreserver const preserve(painter);
  int const left = strip.left();
  int const right = strip.right() + 1;
  int const bottom = strip.bottom() + 1;
  if (magnets)
  {
    // Wave markers go through Update on each call, while another kind is filled only if its bit is
    // not yet set.
    if (magnetKind == EMagnetWaveMarker)
      magnets->Update(EMagnetWaveMarker, true, magnetObject);
    else if (magnets->m_filledKinds & uint32_t(magnetKind))
      magnets = nullptr;
    if (magnets)
      magnets->m_filledKinds |= uint32_t(magnetKind);
  }
  TThreadPointArray& lines = GetThreadPointArray(1);
  lines.Clear();
  TPolyTextVector& texts = ThreadPolyTextVector(0);
  texts.Clear();
  TPolyTextVector& marks = ThreadPolyTextVector(1);
  marks.Clear();
  int index = -1;
  markers.FindFirstFrom(firstFrame, &index, true, kAllMarkerTypes);
  // An index of -1 means that no marker was found from the first frame on; starting at the count
  // then skips the loop.
  for (int i = index < 0 ? markers.GetCount() : index; i < markers.GetCount(); ++i)
  {
    TMarker const& marker = *markers.At(i);
    int const type = marker.GetType();
    if (!markers.IsVisibleType(type))
      continue;
    int64_t const x64 = left + PixelsOf(zoom, marker.GetPosition() - firstFrame);
    // The break relies on ascending positions: a later marker would lie no further left.
    if (x64 >= right)
      break;
    if (x64 < left)
      continue;
    int const x = int(x64);
    uint32_t const bit = MarkerTypeBit(type);
    bool const isStart = (bit & 0xAD44u) != 0; // 2, 6, 8, 10, 11, 13, 15
    bool const isEnd = (bit & 0x15288u) != 0;  // 3, 7, 9, 12, 14, 16
    // In the 13-pixel icon box the marker's column falls at offset 3 for start kinds, 9 for end
    // kinds and 6 for the others.
    int iconLeft = x - 6;
    int iconTop = bottom - 13;
    if (isStart)
      iconLeft = x - 3;
    else if (isEnd)
      iconLeft = x - 9;
    else if (type != EMarkerCdTrackSplice)
      iconTop += 2;
    if (iconLeft >= right)
      break;
    if (highlightSelected && marker.IsSelected())
      painter.fillRect(QRect(QPoint(iconLeft, bottom - 13), QPoint(iconLeft + 12, bottom - 1)),
                       QColor(0, 120, 120));
    QPixmap const icon = WaveformMarkerPixmap(type, marker.IsLocked());
    if (!icon.isNull())
      painter.drawPixmap(iconLeft, iconTop, icon);
    int const textX = textAfterIcon ? iconLeft + 14 : x + 3;
    QString const mark = marker.ClipBindingMark();
    if (!mark.isEmpty())
    {
      // The full text goes into one list and the mark alone into another at the same origin, so
      // the mark is painted over it in its own colour at the end.
      AddPolyText(texts, textX, bottom - 1, marker.DisplayText());
      AddPolyText(marks, textX, bottom - 1, mark);
    }
    else if (!marker.GetName().isEmpty())
      AddPolyText(texts, textX, bottom - 1, marker.GetName());
    if (lineLength != 0)
    {
      lines.Add(x, bottom);
      lines.Add(x, bottom + lineLength);
      if (magnets)
        magnets->Add(magnetKind, marker.GetPosition() + positionOffset, QRect(x, bottom, 1, lineLength),
                     magnetObject ? magnetObject : &marker, -1);
    }
  }
  if (lines.count < 2)
    return;
  // Lines go first so that names and marks lie over them.
  DrawMarkerLines(painter, lines, lineColor);
  QFont const f = TCommonFontSet::Font(font);
  painter.setFont(f);
  QFontMetrics const fm(f);
  // Both layouts store the same baseline, bottom - 1: names after the icon get a negative offset
  // from the font's descent, names beside the line a positive one of the whole ascent.
  int const offset = textAfterIcon ? -(fm.descent() + 1 + (font == 4 ? 3 : 1)) : fm.ascent();
  painter.setPen(textColor);
  DrawMultiText(painter, texts, offset);
  painter.setPen(GetModernStyleData().Color(EStyleClipBindingMark));
  DrawMultiText(painter, marks, offset);
}
