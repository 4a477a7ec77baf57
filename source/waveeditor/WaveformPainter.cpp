/*
 * Paints an audio waveform, one or two lanes high, through a QPainter. PaintWaveform turns the
 * parameters into a clip, a frame range, gains and lanes, gets a minimum and maximum per pixel
 * column from FillWaveColumns, and passes each lane to a painter chosen by zoom: bars, a zigzag
 * line or a stepped or curved line. These painters read their geometry from one TPainterContext
 * and build points in scratch arrays kept per thread. A measuring paint takes the same path but
 * computes a peak level in place of drawing the lanes. Overlays come last, under the full clip
 * again.
 */
#include "source/waveeditor/WaveformPainter.h"

#include "core/runtime/NumericUtilities.h"
#include "platform/ambrel/PaintingServices.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/IPaintedEnvelopes.h"
#include "source/waveeditor/TWaveStyle.h"
#include "source/waveeditor/TZoomFactor.h"
#include "source/waveeditor/WaveformColumns.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// Shared by all paints; PaintZoomedIn reads it to choose between the stepped line and the curve.
TWavePaintOptions g_wavePaintOptions;

// Implemented with the overlays.
void PaintWaveformOverlays(TWavePaintParams const& p, int status, int64_t first, int64_t last, int hatchFrom,
                           bool measuring);

namespace
{
// Only the exact value of Qt::transparent counts as hidden. A colour with zero alpha but other
// components still passes, and is drawn without effect by the painter.
bool Visible(QColor const& c)
{
  // Only the exact value of Qt::transparent counts as hidden; a colour with zero alpha but other
  // non-zero components still passes as visible.
  static QColor const transparent(Qt::transparent);
  return c != transparent;
}

QPen LinePen(QColor const& color, double width, Qt::PenStyle style = Qt::SolidLine)
{
  QPen pen(color, width, style, Qt::SquareCap, Qt::BevelJoin);
  return pen;
}

// A dotted line of at least the length as an image, its dots filled as the pen fills them.
QImage const& DottedLine(QColor const& color, int length)
{
  // One entry per colour. The line is replaced by a longer one when a caller needs more pixels
  // than it has.
  struct TEntry
  {
    quint64 key;
    QImage line;
  };
  thread_local std::vector<TEntry> lines;
  quint64 const key = color.rgba64();
  auto found = std::find_if(lines.begin(), lines.end(), [key](TEntry const& e) { return e.key == key; });
  if (found != lines.end() && found->line.width() >= length)
    return found->line;
  if (found == lines.end())
  {
    // The cache is emptied as a whole at 16 colours. Together with the push_back below this can
    // move or destroy entries, so a returned reference holds only until the next call on the same
    // thread.
    if (lines.size() >= 16)
      lines.clear();
    lines.push_back({key, QImage()});
    found = lines.end() - 1;
  }
  // A width of at least 2048 lets most later requests reuse the image instead of rebuilding it.
  QImage line(std::max(length, 2048), 1, QImage::Format_ARGB32_Premultiplied);
  line.fill(Qt::transparent);
  {
    QPainter painter(&line);
    for (int x = 0; x < line.width(); x += 3)
      painter.fillRect(QRect(x, 0, 1, 1), color);
  }
  found->line = line;
  return found->line;
}
} // namespace

// Draws from x1 to x2, both inclusive. The quick paths fill exactly one pixel row, so penWidth and
// the pen style matter only on the pen path. A clip that is passed must be the one set on the
// painter, in the painter's coordinates, because the direct write below bypasses the painter's own
// clipping.
void DrawHorizontalLine(QPainter& painter, int x1, int x2, int y, QColor const& color, bool dotted,
                        double penWidth, QRect const* clip)
{
  // Only a shift by whole pixels keeps the line on one row of device pixels; scaling, rotation or
  // a fractional shift has to go through the pen.
  QTransform const& t = painter.deviceTransform();
  bool const translated =
      t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
  // The pen's stroker cuts a line starting left of the device there and starts its dots anew.
  bool const fillable = x2 >= x1 && translated && !painter.testRenderHint(QPainter::Antialiasing) &&
                        painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
                        painter.opacity() == 1.0 && (!dotted || x1 + t.dx() >= -1);
  if (!fillable)
  {
    QPen const pen = painter.pen();
    painter.setPen(LinePen(color, penWidth, dotted ? Qt::DotLine : Qt::SolidLine));
    painter.drawLine(x1, y, x2, y);
    painter.setPen(pen);
    return;
  }
  // An opaque line in an image of 32-bit pixels under a known clip is written straight into it: a
  // fill or an image drawn for a few pixels costs the painter's setup many times over.
  QImage* image = clip != nullptr && painter.device() != nullptr &&
                          painter.device()->devType() == QInternal::Image && color.isValid() &&
                          color.alpha() == 255
                      ? static_cast<QImage*>(painter.device())
                      : nullptr;
  // A shared image would be copied by the write, away from the buffer the painter paints into.
  if (image != nullptr && image->isDetached() &&
      (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied))
  {
    // The line and the clip are both moved into image pixels, since the write below knows nothing
    // of the painter's transform.
    int const dx = int(t.dx());
    int const dy = int(t.dy());
    QRect const bounds = clip->translated(dx, dy) & image->rect();
    int const row = y + dy;
    int const start = x1 + dx;
    int from = std::max(start, bounds.left());
    int const to = std::min(x2 + dx, bounds.right());
    if (row < bounds.top() || row > bounds.bottom() || from > to)
      return;
    // The value the painter's own fill leaves.
    QRgb const value = reinterpret_cast<QRgb const*>(DottedLine(color, 1).constScanLine(0))[0];
    QRgb* const pixels = reinterpret_cast<QRgb*>(image->scanLine(row));
    if (!dotted)
    {
      std::fill(pixels + from, pixels + to + 1, value);
      return;
    }
    // Keeps the dots in step with the line's true start when the clip cuts it. With start 10 and
    // from 14 the remainder is 1, so from moves on by 2 to 16, which is two periods of 3 after the
    // start.
    from += (3 - (from - start) % 3) % 3;
    for (int x = from; x <= to; x += 3)
      pixels[x] = value;
    return;
  }
  QRect const line(x1, y, x2 - x1 + 1, 1);
  if (!dotted)
  {
    painter.fillRect(line, color);
    return;
  }
  // The cached image is usually wider than the line, so the source rectangle crops it. Its first
  // pixel is a dot, which puts a dot at x1.
  painter.drawImage(QPoint(x1, y), DottedLine(color, line.width()), QRect(0, 0, line.width(), 1));
}

namespace
{

// One lane of a paint.
struct TLane
{
  int top = 0;
  int bottom = 0; // exclusive
  int zero = 0;
  // Pixels per unit of column value, with the lane's gain and the vertical zoom already included.
  // It is negative for an inverted wave.
  double scale = 0;
  TWaveColumn const* columns = nullptr;
  bool selected = false;
  // The envelope factor of each drawn column (none: 1).
  TScratchArray<double> const* factors = nullptr;
};

struct TPainterContext
{
  TWavePaintParams const& p;
  TWaveSceneLayout const& l;
  TZoomFactor const& z;
  int64_t F = 0;
  int P = 0;
  int xFirst = 0;    // first drawn column (line regimes may start left of the area)
  int available = 0; // columns readable from the lane pointers
  // The selection is an inclusive column range; selLast below selFirst, as here, means there is
  // none.
  int selFirst = 0;
  int selLast = -1;
  int64_t lastFrame = 0; // L
  int64_t first = 0;
  int limitRight = 0; // the waveform ends here (exclusive)

  // Converts a column value to a row. Rows grow downwards, so the scaled value is subtracted, and
  // the cast cuts towards zero: with zero 100 and scale 0.5, a value of 101 gives row 50 and -101
  // gives row 150. The result is held within 100 pixels of the lane, so loud or strongly zoomed
  // waves still leave the lane but keep their coordinates small.
  int Y(TLane const& lane, float v, int x) const
  {
    double scale = lane.scale;
    if (lane.factors && lane.factors->count > 0)
      scale *= lane.factors->points[std::max(0, std::min(x - xFirst, lane.factors->count - 1))];
    int const y = lane.zero - int(double(v) * scale);
    return std::max(lane.top - 100, std::min(lane.bottom + 100, y));
  }
  // Columns outside the readable range repeat the nearest readable one. The lane's columns pointer
  // must not be null; PaintWaveform skips lanes without data before it gets here.
  TWaveColumn const& Column(TLane const& lane, int x) const
  {
    int idx = x - xFirst;
    if (idx >= available)
      idx = available - 1;
    return lane.columns[std::max(idx, 0)];
  }
};

TScratchArray<double>& EnvelopeFactors(int lane)
{
  // One array per lane, reused from paint to paint so that the factors need no new allocation each
  // time. A pointer to one is good only until the same lane is next painted on this thread.
  thread_local TScratchArray<double> factors[2];
  return factors[lane == 1 ? 1 : 0];
}

// Builds the dot once and then takes it from Qt's pixmap cache. The cache may drop entries at any
// time, so a miss simply draws it again. The kind changes only the key, not the pixels.
QPixmap SampleBullet(int diameter, QColor const& color, int kind)
{
  QString const key = SampleBulletKey(diameter, color, kind);
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap))
    return pixmap;
  pixmap = QPixmap(diameter, diameter);
  pixmap.fill(Qt::transparent);
  {
    QPainter bullet(&pixmap);
    bullet.setRenderHint(QPainter::Antialiasing, true);
    bullet.setPen(Qt::NoPen);
    bullet.setBrush(color);
    bullet.drawEllipse(QRectF(0, 0, diameter, diameter));
  }
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

void DrawRun(QPainter& painter, TThreadPointArray const& points, int from, int to, QColor const& color,
             double width)
{
  // Both indices are inclusive, so a run needs two points to make a line.
  if (to - from < 1 || !Visible(color))
    return;
  painter.setPen(LinePen(color, width));
  painter.drawPolyline(points.points.constData() + from, to - from + 1);
}

// Splits [0, count) of a polyline whose point k lies at column columnOf(k) into the parts before,
// inside and after the selection; each part includes the first point of the next.
template<class ColumnOf>
void DrawSplit(QPainter& painter, TThreadPointArray const& points, TPainterContext const& c, bool selected,
               QColor const& normal, QColor const& inside, double width, ColumnOf columnOf)
{
  int const n = points.count;
  if (n < 1)
    return;
  if (!selected || c.selLast < c.selFirst)
  {
    if (n == 1)
    {
      painter.setPen(LinePen(normal, width));
      if (Visible(normal))
        painter.drawPoint(points.points[0]);
      return;
    }
    DrawRun(painter, points, 0, n - 1, normal, width);
    return;
  }
  // The columns must not decrease along the polyline, as both scans stop at the first point past
  // their limit. With points in columns 0 to 9 and a selection of 3 to 5, a is 3 and b is 6, which
  // gives the runs 0-3, 3-6 and 6-9. The shared end points leave no gaps where the colour changes.
  int a = 0;
  while (a < n && columnOf(a) < c.selFirst)
    ++a;
  int b = a;
  while (b < n && columnOf(b) <= c.selLast)
    ++b;
  // [0, a) before, [a, b) inside, [b, n) after; each joined to the next part's first point.
  if (a > 0)
    DrawRun(painter, points, 0, std::min(a, n - 1), normal, width);
  if (b > a)
    DrawRun(painter, points, a, std::min(b, n - 1), inside, width);
  if (b < n)
    DrawRun(painter, points, b, n - 1, normal, width);
}

void PaintBars(TPainterContext& c, TLane const& lane, QColor const& fill, QColor const& outline,
               QColor const& selFill, QColor const& selOutline, bool outlineLayer, QRect const& laneClip)
{
  QPainter& painter = *c.p.m_painter;
  int const left = c.l.m_left;
  int const right = std::min(c.l.m_right, c.limitRight);
  bool const selected = lane.selected && c.selLast >= c.selFirst;
  // Parts: before, inside and after the selection.
  struct TPart
  {
    int from;
    int to; // inclusive
    QColor fill;
    QColor outline;
  };
  // With columns 0 to 99 and a selection of 20 to 29 the parts are 0-19, 20-29 and 30-99. They
  // share no column, so each is filled in its own colour only.
  TPart parts[3];
  int partCount = 0;
  if (!selected)
    parts[partCount++] = {left, right - 1, fill, outline};
  else
  {
    if (c.selFirst > left)
      parts[partCount++] = {left, std::min(c.selFirst - 1, right - 1), fill, outline};
    parts[partCount++] = {std::max(c.selFirst, left), std::min(c.selLast, right - 1), selFill, selOutline};
    if (c.selLast < right - 1)
      parts[partCount++] = {std::max(c.selLast + 1, left), right - 1, fill, outline};
  }
  // These arrays are shared by the lane painters on this thread and refilled for every part, so
  // their contents must be drawn before the next part or painter starts.
  TThreadPointArray& lines = GetThreadPointArray(0);
  TThreadPointArray& tops = GetThreadPointArray(1);
  TThreadPointArray& bottoms = GetThreadPointArray(2);
  for (int k = 0; k < partCount; ++k)
  {
    TPart const& part = parts[k];
    if (part.to < part.from)
      continue;
    lines.Clear();
    tops.Clear();
    bottoms.Clear();
    for (int x = part.from; x <= part.to; ++x)
    {
      TWaveColumn const& col = c.Column(lane, x);
      int const y1 = c.Y(lane, col.maximum, x);
      int const y2 = c.Y(lane, col.minimum, x);
      lines.Add(x, y1);
      lines.Add(x, y2);
      tops.Add(x, y1);
      bottoms.Add(x, y2);
    }
    if (Visible(part.fill))
    {
      // With a target image the bars go straight into its pixels. That skips the painter's clip
      // and transform, so the lane clip is passed along and the points are taken as image
      // coordinates.
      if (c.p.m_image && !c.p.m_image->isNull())
        FillVerticalRuns(*c.p.m_image, laneClip, lines.points.constData(), lines.count / 2, part.fill);
      else
      {
        painter.setPen(LinePen(part.fill, 0));
        painter.drawLines(lines.points.constData(), lines.count / 2);
      }
    }
    if (outlineLayer && Visible(part.outline))
    {
      painter.setPen(LinePen(part.outline, 0));
      // A polyline through a single point draws nothing, so a part one column wide gets its two
      // outline ends as points.
      if (tops.count == 1)
      {
        painter.drawPoint(tops.points[0]);
        painter.drawPoint(bottoms.points[0]);
      }
      else
      {
        painter.drawPolyline(tops.points.constData(), tops.count);
        painter.drawPolyline(bottoms.points.constData(), bottoms.count);
      }
    }
  }
}

void PaintZigzag(TPainterContext& c, TLane const& lane, QColor const& outline, QColor const& selFill)
{
  TThreadPointArray& points = GetThreadPointArray(0);
  // Runs parallel to the points and gives DrawSplit the column of each, so the two arrays must
  // grow together.
  TThreadPointArray& columns = GetThreadPointArray(3);
  points.Clear();
  columns.Clear();
  int const right = std::min(c.l.m_right, c.limitRight);
  int lastY = lane.zero;
  int lastMin = lane.zero;
  for (int x = c.xFirst; x < right; ++x)
  {
    TWaveColumn const& col = c.Column(lane, x);
    lastY = c.Y(lane, col.maximum, x);
    points.Add(x, lastY);
    columns.Add(x, 0);
    // With several frames in a column the line visits the maximum and then the minimum. With one
    // frame per column the maximum alone gives the sample's row.
    if (c.F > 1)
    {
      lastMin = c.Y(lane, col.minimum, x);
      points.Add(x, lastMin);
      columns.Add(x, 0);
    }
  }
  // Carries the line level to the right edge, from the last minimum or from the last sample.
  points.Add(right, c.F > 1 ? lastMin : lastY);
  columns.Add(right, 0);
  if (c.F > 1)
  {
    points.Add(right, lastMin);
    columns.Add(right, 0);
  }
  DrawSplit(*c.p.m_painter, points, c, lane.selected, outline, selFill, 1.0,
            [&columns](int k) { return columns.points[k].x(); });
}

// Builds a staircase with one step per frame, plus a point at the middle of each frame. The
// staircase alone is drawn when the curve is off; otherwise a spline joins the middles, with the
// steps and sample dots added as the zoom leaves room.
void PaintZoomedIn(TPainterContext& c, TLane const& lane, QColor const& outline, QColor const& selFill)
{
  QPainter& painter = *c.p.m_painter;
  int const P = c.P;
  int const right = std::min(c.l.m_right, c.limitRight);
  TThreadPointArray& stairs = GetThreadPointArray(0);
  TThreadPointArray& frames = GetThreadPointArray(1);
  stairs.Clear();
  frames.Clear();
  int prevY = 0;
  for (int x = c.xFirst; x < right; ++x)
  {
    int const y = c.Y(lane, c.Column(lane, x).maximum, x);
    if (x == c.xFirst)
      stairs.Add(x, y);
    else
    {
      stairs.Add(x, prevY);
      stairs.Add(x, y);
    }
    // Frames start at multiples of P counted from xFirst, not from the area's left edge, which is
    // why PaintWaveform moves xFirst by a whole frame.
    if ((x - c.xFirst) % P == 0)
      frames.Add(x + P / 2, y);
    prevY = y;
  }
  stairs.Add(right, prevY);
  bool const curve = g_wavePaintOptions.interpolatedZoomedCurve;
  auto stairColumn = [&stairs](int k) { return stairs.points[k].x(); };
  if (!curve)
  {
    DrawSplit(painter, stairs, c, lane.selected, outline, selFill, 1.0, stairColumn);
    return;
  }
  // The spline through the frame points.
  TThreadPolygon& polygon = GetThreadPolygon(0);
  polygon.Clear();
  for (int k = 0; k < frames.count; ++k)
    polygon.Add(QPointF(frames.points[k]));
  static thread_local QPolygonF spline;
  if (frames.count >= 2)
  {
    // Asks for one spline point per pixel column. With P of 4 and middles at 2, 6 and 10 that is
    // 10 - 2 + 1 = 9 points.
    int const outCount = frames.points[frames.count - 1].x() - frames.points[0].x() + 1;
    GenerateSPline(polygon.points.constData(), polygon.count, spline, outCount);
  }
  else
    spline.resize(0);
  // The curve grows thicker as the frames grow wider, while the staircase under the dots stays at
  // 0.7.
  double const width = P < 8 ? 1.0 : (P < 16 ? 1.5 : 2.0);
  bool const selected = lane.selected && c.selLast >= c.selFirst;
  auto drawSpline = [&](int from, int to, QColor const& color)
  {
    if (CanDrawLine(from, to) && Visible(color))
    {
      painter.setPen(LinePen(color, width));
      painter.drawPolyline(spline.constData() + from, to - from + 1);
    }
  };
  int const n = spline.size();
  if (!selected)
    drawSpline(0, n - 1, outline);
  else
  {
    // The same split as in DrawSplit, but on the spline's fractional x positions.
    int a = 0;
    while (a < n && spline[a].x() < c.selFirst)
      ++a;
    int b = a;
    while (b < n && spline[b].x() <= c.selLast)
      ++b;
    drawSpline(0, std::min(a, n - 1), outline);
    drawSpline(a, std::min(b, n - 1), selFill);
    drawSpline(b, n - 1, outline);
  }
  if (P > 10)
    DrawSplit(painter, stairs, c, lane.selected, outline, selFill, 0.7, stairColumn);
  if (P > 2)
  {
    int const d = P > 19 ? 10 : (P > 11 ? 8 : (P > 5 ? 6 : 4));
    QColor normal = outline;
    normal.setAlpha(150);
    QColor inside = selFill;
    inside.setAlpha(150);
    QPixmap const normalBullet = SampleBullet(d, normal, 0);
    QPixmap const selectedBullet = SampleBullet(d, inside, 1);
    for (int k = 0; k < frames.count; ++k)
    {
      // Turns the middle of a step back into its frame number. With P 8 and xFirst -8 the first
      // middle is -4, which gives c.first, and the next is 4, which gives c.first + 1. The loop
      // ends after the document's last frame, so no dots appear on columns beyond it.
      int64_t const frame = c.first + (frames.points[k].x() - P / 2 - c.xFirst) / P;
      if (frame > c.lastFrame)
        break;
      int const bx = frames.points[k].x() - d / 2;
      int const by = frames.points[k].y() - d / 2;
      bool const in = selected && bx >= c.selFirst && bx <= c.selLast;
      painter.drawPixmap(bx, by, in ? selectedBullet : normalBullet);
    }
  }
}
} // namespace

// Each number takes eight hexadecimal digits, so different combinations cannot run together into
// one key. Diameter 8, opaque red and kind 1 give SmpBullet00000008ffff000000000001.
QString SampleBulletKey(int diameter, QColor const& color, int kind)
{
  return QStringLiteral("SmpBullet%1%2%3")
      .arg(uint(diameter), 8, 16, QLatin1Char('0'))
      .arg(uint(color.rgba()), 8, 16, QLatin1Char('0'))
      .arg(uint(kind), 8, 16, QLatin1Char('0'));
}

// Takes the points in pairs, one vertical run per pair, and writes whole 32-bit pixels, so the
// image must use four bytes per pixel. QColor::rgb() gives full alpha, so the runs replace what is
// there and are never blended.
void FillVerticalRuns(QImage& image, QRect const& r, QPoint const* lines, int lineCount, QColor const& color)
{
  if (r.isEmpty() || image.isNull())
    return;
  QRect const bounds = r & image.rect();
  if (bounds.isEmpty())
    return;
  QRgb const value = color.rgb();
  int const xLow = bounds.left();
  int const xHigh = bounds.right();
  int const yLow = bounds.top();
  int const yHigh = bounds.bottom();
  // Fetched once before the loop, because the non-const bits() detaches a shared image and may
  // copy it.
  uchar* const bits = image.bits();
  int const stride = image.bytesPerLine();
  for (int i = 0; i < lineCount; ++i)
  {
    int const x = std::max(xLow, std::min(xHigh, lines[2 * i].x()));
    int const y1 = std::max(yLow, std::min(yHigh, lines[2 * i].y()));
    int const y2 = std::max(yLow, std::min(yHigh, lines[2 * i + 1].y()));
    // Both ends are drawn and may come in either order, as they do for an inverted wave. Equal
    // ends still give one pixel, which keeps silence visible as a line.
    for (int y = std::min(y1, y2), end = std::max(y1, y2); y <= end; ++y)
      reinterpret_cast<QRgb*>(bits + y * stride)[x] = value;
  }
}

// Splits one pan value, 1 being the centre and 2 fully left, into the factor of one side. For 1.5,
// law 0 gives 1 left and 0.5 right, law 2 about 1.33 and 0.5, and law 3 gives 1.5 and 0.5.
double ApplyPanLaw(double gain, int law, bool left)
{
  // All the laws meet at 1 in the centre, and returning early gives exactly 1 there without
  // rounding from the sine. Law -1 leaves the value as it is for both sides.
  if (gain == 1.0 || law == -1)
    return gain;
  switch (law)
  {
  case 0:
    return left ? std::min(gain, 1.0) : (gain < 1 ? 1.0 : 2 - gain);
  case 2:
  {
    // The stored two thirds, as clip pans have always used it.
    double const twoThirds = double(0.6666667f);
    if (left)
      return gain > 1 ? 1 + (gain - 1) * twoThirds : gain;
    return gain < 1 ? 1 + (1 - gain) * twoThirds : 2 - gain;
  }
  case 3:
    return left ? gain : 2 - gain;
  default:
  {
    // Law 1, which every unknown law follows.
    double const a = (gain - 1) * M_PI / 4 + M_PI / 4;
    return left ? std::sqrt(2.0) * std::sin(a) : std::sqrt(2.0) * std::cos(a);
  }
  }
}

void PaintWaveform(TWavePaintParams const& p)
{
  if (!p.m_painter || !p.m_layout || !p.m_style || !p.m_zoom)
    return;
  QPainter& painter = *p.m_painter;
  TWaveSceneLayout const& l = *p.m_layout;
  TZoomFactor const& z = *p.m_zoom;
  TWaveStyle const& style = *p.m_style;
  // The layout's right and bottom are exclusive while a QRect built from corners includes both,
  // hence the -1 here and in the bands below.
  QRect const area(QPoint(l.m_left, l.m_top - l.m_rulerHeight), QPoint(l.m_right - 1, l.m_bottom - 1));
  QRect const clip = p.m_updateRect & area;
  painter.save();
  if (clip.isEmpty())
  {
    painter.restore();
    return;
  }
  painter.setClipRect(clip);
  painter.setRenderHint(QPainter::Qt4CompatiblePainting, true);

  TPainterContext c{p, l, z};
  c.F = z.m_framesPerPixel;
  c.P = z.m_pixelsPerFrame;
  // One of three regimes: at least two pixels per frame draws steps or the curve, 1 to 8 frames
  // per pixel draws the zigzag, and the rest draws bars.
  bool const zoomedIn = c.P >= 2;
  bool const zigzag = !zoomedIn && c.F >= 1 && c.F <= 8;
  int64_t first = p.m_range[0];
  int64_t last = p.m_range[1];
  int xOffset = 0;
  // Starts one frame earlier and P pixels further left, so that the line enters the area from the
  // preceding sample instead of beginning at the edge.
  if (zoomedIn && first > 0)
  {
    first -= 1;
    xOffset = -c.P;
  }
  c.first = first;
  c.lastFrame = p.m_document ? p.m_document->GetLength() - 1 : INT64_MAX;
  c.limitRight = l.m_right;
  int hatchFrom = -1;
  // When the columns are limited to the document's length, the drawn width and the requested range
  // both end at the last frame, and the overlays learn where the remainder begins. A hatchFrom of
  // -1 means nothing was cut.
  bool const limit = p.m_columns && p.m_columns->m_limitToLength;
  if (limit && c.lastFrame < last)
  {
    int64_t const cut = z.FramesToPixels(last - c.lastFrame);
    c.limitRight = int(std::max<int64_t>(l.m_left, l.m_right - cut));
    hatchFrom = c.limitRight;
    last = c.lastFrame;
  }

  // Lane gains.
  double gains[2] = {1.0, 1.0};
  // Mode 1 combines pan and level, mode 2 uses the level alone, and other modes leave both lanes
  // at 1. With pan 1.5, law 3 and level 0.5 the lanes get 0.75 and 0.25.
  if (p.m_gainMode == 1)
  {
    gains[0] = gains[1] = p.m_pan;
    if (p.m_panLaw != -1)
    {
      gains[0] = ApplyPanLaw(p.m_pan, p.m_panLaw, true);
      gains[1] = ApplyPanLaw(p.m_pan, p.m_panLaw, false);
    }
    gains[0] *= p.m_level;
    gains[1] *= p.m_level;
  }
  else if (p.m_gainMode == 2)
    gains[0] = gains[1] = p.m_level;
  if (p.m_invert)
  {
    gains[0] = -gains[0];
    gains[1] = -gains[1];
  }

  c.xFirst = (zoomedIn || zigzag) ? l.m_left + xOffset : l.m_left;
  if (p.m_selectionPixels[0] <= p.m_selectionPixels[1] && p.m_selectedChannels != 0)
  {
    // Needs xFirst from above. A selection that lies wholly outside the area ends up with selLast
    // below selFirst and so counts as none.
    c.selFirst = std::max(p.m_selectionPixels[0], c.xFirst);
    c.selLast = std::min(p.m_selectionPixels[1], l.m_right);
  }
  int const laneCount = p.m_channelMask == 3 ? 2 : 1;
  bool const measuring = p.m_measuredLevel != nullptr;
  if (measuring)
    *p.m_measuredLevel = 0;

  TLane lanes[2];
  for (int n = 0; n < laneCount; ++n)
  {
    TLane& lane = lanes[n];
    // With two lanes the upper one ends before the separator row and the lower one starts after
    // it, leaving that row to the separator line.
    lane.top = n == 0 ? l.m_top : l.m_separatorY + 1;
    lane.bottom = (n == 0 && laneCount == 2) ? l.m_separatorY : l.m_bottom;
    lane.zero = l.m_centreLine[n] + p.m_verticalOffset;
    // At gain and zoom 1 a column value of 2048 reaches half the channel height: with a half
    // height of 64 the scale is 1/32, and 2048 gives 64 pixels.
    lane.scale = gains[n] * l.m_halfChannelHeight * p.m_verticalZoom / 2048.0;
    lane.selected = c.selLast >= c.selFirst && ((p.m_selectedChannels >> n) & 1);
  }
  auto laneStyle = [&](int n) -> TWaveChannelStyle const&
  {
    // A channel style of -1 lets each lane use its own; another value applies one style to both
    // lanes.
    int const index = p.m_channelStyle == -1 ? n : p.m_channelStyle;
    return style.m_channels[index == 1 ? 1 : 0];
  };

  // Backgrounds.
  if (p.m_paintBackground && (p.m_channelMask & 1))
    for (int n = 0; n < laneCount; ++n)
    {
      TWaveChannelStyle const& s = laneStyle(n);
      QRect const band(QPoint(l.m_left, lanes[n].top), QPoint(l.m_right - 1, lanes[n].bottom - 1));
      if (!lanes[n].selected)
        GradientRectV(painter, band, p.m_updateRect, s.m_backgroundTop.m_normal,
                      s.m_backgroundBottom.m_normal, 1, 0);
      else
      {
        QRect const before(QPoint(l.m_left, band.top()), QPoint(c.selFirst - 1, band.bottom()));
        QRect const inside(QPoint(c.selFirst, band.top()), QPoint(c.selLast, band.bottom()));
        QRect const after(QPoint(c.selLast + 1, band.top()), QPoint(l.m_right - 1, band.bottom()));
        QRect const gradientBand = band;
        // Each part gets the whole band as its gradient and only its own area to paint. Parts that
        // came out empty, such as the one before a selection starting at the left edge, are
        // skipped by their width.
        auto fill = [&](QRect const& part, QColor const& top, QColor const& bottom)
        {
          if (part.width() > 0)
            GradientRectV(painter, gradientBand, part & p.m_updateRect, top, bottom, 1, 0);
        };
        fill(before, s.m_backgroundTop.m_normal, s.m_backgroundBottom.m_normal);
        fill(inside, s.m_backgroundTop.m_selected, s.m_backgroundBottom.m_selected);
        fill(after, s.m_backgroundTop.m_normal, s.m_backgroundBottom.m_normal);
      }
    }

  // Message.
  if (!p.m_skipWaveform && p.m_message && !p.m_message->isEmpty())
  {
    // Drawn before the wave, so the wave covers it where they meet. With two lanes the text is
    // centred in the upper one.
    painter.setPen(style.m_clipNameColor.darker(130));
    painter.setFont(TCommonFontSet::Font(8));
    int const laneEnd = laneCount == 2 ? l.m_separatorY : l.m_bottom;
    painter.drawText(QRect(QPoint(l.m_left, l.m_top), QPoint(l.m_right - 1, laneEnd - 1)), Qt::AlignCenter,
                     *p.m_message);
  }

  int status = 0;
  bool const waveRectEmpty = l.m_right <= l.m_left || l.m_bottom <= l.m_top;
  if (!p.m_skipWaveform && !waveRectEmpty)
  {
    TWaveColumn* a = nullptr;
    TWaveColumn* b = nullptr;
    if (p.m_document && p.m_columns && !(limit && first > c.lastFrame))
    {
      int const mode = (p.m_channelMask == 2 || p.m_channelMask == 3) ? 1 : 0;
      status = FillWaveColumns(*p.m_columns, p.m_document, mode, z, first, last, &a, &b);
      // A mask of 2 paints a single lane, and lane 0 must then hold the second set of columns.
      if (p.m_channelMask == 2)
        std::swap(a, b);
      TWaveColumnCache const& cache = *p.m_columns;
      // The offset of the first drawn column within the cache. With 500 columns held, an offset of
      // 100 and a capacity of 1024, the bars may read min(501 - 100, 1024 - 100) = 401 columns.
      int64_t const at = z.FramesToPixels(first - cache.m_firstFrame);
      int64_t const held = (zoomedIn ? int64_t(cache.m_count) + c.P : int64_t(cache.m_count) + 1) - at;
      c.available = int(std::max<int64_t>(1, std::min<int64_t>(held, cache.m_capacity - at)));
    }
    lanes[0].columns = a;
    lanes[1].columns = b;

    if (!measuring && laneCount == 2 && Visible(style.m_separatorColor))
    {
      DrawHorizontalLine(painter, l.m_left + 1, l.m_right - 1, l.m_separatorY, style.m_separatorColor, false,
                         0, &clip);
    }
    for (int n = 0; n < laneCount; ++n)
    {
      TLane const& lane = lanes[n];
      TWaveChannelStyle const& s = laneStyle(n);
      QRect const band(QPoint(l.m_left, lane.top), QPoint(l.m_right - 1, lane.bottom - 1));
      QRect const laneClip = band & p.m_updateRect;
      // A lane outside the update rectangle is skipped in a measuring paint too, and then adds
      // nothing to the measured level.
      if (laneClip.isEmpty())
        continue;
      painter.setClipRect(laneClip);
      if (!measuring)
      {
        if (Visible(s.m_axisColor))
          DrawHorizontalLine(painter, l.m_left + 1, l.m_right - 1, lane.zero, s.m_axisColor,
                             (s.m_axisFlags & 4) != 0, 1, &laneClip);
        if (Visible(s.m_halfAxisColor) && (s.m_halfAxisFlags & 2))
        {
          bool const dotted = (s.m_halfAxisFlags & 4) != 0;
          int const y1 = lane.zero + RoundToClosestInteger32((l.m_quarterLine[n] - l.m_centreLine[n]) *
                                                             double(p.m_verticalZoom));
          int const y2 = lane.zero + RoundToClosestInteger32((l.m_threeQuarterLine[n] - l.m_centreLine[n]) *
                                                             double(p.m_verticalZoom));
          DrawHorizontalLine(painter, l.m_left + 1, l.m_right - 1, y1, s.m_halfAxisColor, dotted, 1,
                             &laneClip);
          DrawHorizontalLine(painter, l.m_left + 1, l.m_right - 1, y2, s.m_halfAxisColor, dotted, 1,
                             &laneClip);
        }
      }
      // The axes are already drawn at this point, so a lane without data still shows them.
      if (!lane.columns)
        continue;
      TLane scaled = lane;
      // With F below 2^31, any column distance that fits an int times F stays within 64 bits in
      // the frame calculation below.
      if (p.m_gainMode == 1 && p.m_envelopes && c.F < (int64_t(1) << 31))
      {
        // The level envelope (and with two lanes the pan envelope) at each column's frame.
        int const level = p.m_envelopes->FindLevelEnvelope(n == 0);
        int const pan = laneCount == 2 && p.m_panLaw != -1 ? p.m_envelopes->FindPanEnvelope() : -1;
        if (level >= 0 || pan >= 0)
        {
          TScratchArray<double>& factors = EnvelopeFactors(n);
          factors.Clear();
          int const right = std::min(l.m_right, c.limitRight);
          for (int x = c.xFirst; x <= right; ++x)
          {
            // Zoomed in, P columns share a frame: at P 8, column 17 belongs to first + 2.
            // Otherwise each column moves on by F frames: at F 4, column 25 lies at first + 100.
            // The envelopes count from their own origin, so that is subtracted next.
            int64_t const frame = first + (zoomedIn ? (x - c.xFirst) / c.P : int64_t(x - c.xFirst) * c.F);
            int64_t const at = frame - p.m_envelopeOrigin;
            double factor = level >= 0 ? p.m_envelopes->FactorAt(level, at) : 1.0;
            if (pan >= 0)
              factor *= ApplyPanLaw(p.m_envelopes->FactorAt(pan, at), p.m_panLaw, n == 0);
            factors.Add(factor);
          }
          scaled.factors = &factors;
        }
      }
      if (measuring)
      {
        int const right = std::min(l.m_right, c.limitRight);
        double largest = 0;
        for (int x = c.xFirst; x < right; ++x)
        {
          double const factor =
              scaled.factors && scaled.factors->count > 0
                  ? scaled.factors->points[std::min(x - c.xFirst, scaled.factors->count - 1)]
                  : 1.0;
          largest = std::max(largest,
                             std::fabs(double(float(c.Column(scaled, x).maximum)) * scaled.scale * factor));
        }
        // Expresses the peak as a fraction of half the channel height, so 1 just fills the lane:
        // 32 pixels of 64 give 0.5. The larger of the lanes is kept.
        if (l.m_halfChannelHeight > 0)
          *p.m_measuredLevel = std::max(*p.m_measuredLevel, float(largest / l.m_halfChannelHeight));
        continue;
      }
      QColor const fill = p.m_highlighted ? s.m_wave.m_highlighted : s.m_wave.m_normal;
      QColor const outline = p.m_highlighted ? s.m_waveOutline.m_highlighted : s.m_waveOutline.m_normal;
      QColor const selFill = s.m_wave.m_selected;
      QColor const selOutline = s.m_waveOutline.m_selected;
      bool const antialias = c.P > 1 || c.F <= 2;
      if (!zoomedIn && !zigzag)
        PaintBars(c, scaled, fill, outline, selFill, selOutline,
                  s.m_wave.m_normal != s.m_waveOutline.m_normal, laneClip);
      else
      {
        painter.setRenderHint(QPainter::Antialiasing, antialias);
        if (zigzag)
          PaintZigzag(c, scaled, outline, selFill);
        else
          PaintZoomedIn(c, scaled, outline, selFill);
        // Must be off again before the next lane, since DrawHorizontalLine takes its quick paths
        // for the axes only without antialiasing.
        painter.setRenderHint(QPainter::Antialiasing, false);
      }
    }
    // The lanes narrowed the clip to themselves, and the overlays need the whole update area back.
    painter.setClipRect(clip);
  }
  // Runs even when the wave was skipped. It receives the adjusted range, so first may be one frame
  // early and last may be cut at the document's end.
  PaintWaveformOverlays(p, status, first, last, hatchFrom, measuring);
  painter.restore();
}
