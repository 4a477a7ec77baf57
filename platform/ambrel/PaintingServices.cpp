/*
 * Draws simple shapes, curves and texts on a QPainter and lends out buffers that each thread
 * reuses from paint to paint. A painter gathers labels with AddPolyText, and DrawMultiText draws
 * them through the thread's TShapedTextCache, which keeps the glyph runs of recent texts for one
 * font, resolution and direction. The buffers count their valid entries apart from their storage,
 * so a caller clears the count before filling one and reads no further than the count.
 */
#include "platform/ambrel/PaintingServices.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QList>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>

#include <array>

bool g_forceRepaintAll = false;

void DrawFramedRectangle(QPainter& painter, QRect const& rect, QColor const& frame, QColor const& fill,
                         int radius)
{
  if (rect.width() < 1 || rect.height() < 1)
    return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, radius > 0);
  painter.setPen(frame);
  painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
  // Half a pixel in, so that the one-pixel pen lies on the rectangle's outer pixels.
  QRectF const inner(rect.x() + 0.5, rect.y() + 0.5, rect.width() - 1, rect.height() - 1);
  if (radius > 0)
    painter.drawRoundedRect(inner, radius, radius);
  else
    painter.drawRect(inner);
  painter.restore();
}

void GradientRectV(QPainter& painter, QRect const& rect, QRect const& clip, QColor const& top,
                   QColor const& bottom, int, int)
{
  QRect const area = rect & clip;
  if (area.isEmpty())
    return;
  // An invalid bottom colour asks for a plain fill in the top colour.
  if (!bottom.isValid())
  {
    painter.fillRect(area, top);
    return;
  }
  // The gradient spans the whole band; only the part inside the clip is filled.
  QLinearGradient gradient(QPointF(0, rect.top()), QPointF(0, rect.bottom() + 1));
  // The end lies one below the last row, at the band's lower edge: ten rows from 0 to 9 span 0 to
  // 10.
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.fillRect(area, gradient);
}

void GradientRectTL(QPainter& painter, QRect const& rect, QColor const& topLeft, QColor const& bottomRight)
{
  if (rect.isEmpty())
    return;
  QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
  gradient.setColorAt(0, topLeft);
  gradient.setColorAt(1, bottomRight);
  painter.fillRect(rect, gradient);
}

QColor ColorInBetweenRgb(QColor const& a, QColor const& b, double fraction)
{
  // The bound holds a fraction outside 0 to 1 within a colour's range: from 200 to 250, 0.5 gives
  // 225, while 1.5 gives 275 and is cut to 255.
  auto mix = [fraction](int from, int to) { return qBound(0, qRound(from + (to - from) * fraction), 255); };
  QRgb const x = a.rgba();
  QRgb const y = b.rgba();
  return QColor(mix(qRed(x), qRed(y)), mix(qGreen(x), qGreen(y)), mix(qBlue(x), qBlue(y)),
                mix(qAlpha(x), qAlpha(y)));
}

void DrawPositionLine(QPainter& painter, int x, int y1, int y2)
{
  if (y2 < y1)
    return;
  // Both ends count: y1 = 4 and y2 = 6 make three rows.
  int const h = y2 - y1 + 1;
  painter.fillRect(QRect(x - 1, y1, 1, h), QColor(255, 255, 255, 120));
  painter.fillRect(QRect(x + 1, y1, 1, h), QColor(255, 255, 255, 120));
  painter.fillRect(QRect(x, y1, 1, h), QColor(0, 0, 0));
}

// Samples the curve at outCount x values spread evenly from the first point to the last and
// interpolates only y, so the points must come in ascending x. The points must not lie in out,
// which is emptied first.
void GenerateSPline(QPointF const* points, int count, QPolygonF& out, int outCount)
{
  out.resize(0);
  if (count <= 0 || outCount <= 0)
    return;
  if (count == 1 || outCount == 1)
  {
    out.append(points[0]);
    return;
  }
  out.reserve(outCount);
  double const span = points[count - 1].x() - points[0].x();
  int segment = 0;
  for (int i = 0; i < outCount; ++i)
  {
    double const x = points[0].x() + span * i / (outCount - 1);
    // As x only grows, the segment never has to go back. It stops at count - 2, the last one that
    // still has a point at its right end.
    while (segment < count - 2 && x > points[segment + 1].x())
      ++segment;
    QPointF const& p1 = points[segment];
    QPointF const& p2 = points[segment + 1];
    // The first and last segments lack an outer neighbour and use their own end point in its
    // place.
    QPointF const& p0 = segment > 0 ? points[segment - 1] : p1;
    QPointF const& p3 = segment + 2 < count ? points[segment + 2] : p2;
    double const dx = p2.x() - p1.x();
    // Two points with the same x would divide by zero; t = 0 then takes the left one's y. The
    // bound catches rounding that carries x just past a segment's end.
    double const t = dx != 0 ? qBound(0.0, (x - p1.x()) / dx, 1.0) : 0.0;
    double const t2 = t * t;
    double const t3 = t2 * t;
    // Gives p1's y at t = 0 and p2's at t = 1, so the curve meets the points. With y values 0, 0,
    // 10, 10 and t = 0.5 it is 0.5 * (5 + 7.5 - 2.5) = 5.
    double const y =
        0.5 * ((2 * p1.y()) + (-p0.y() + p2.y()) * t + (2 * p0.y() - 5 * p1.y() + 4 * p2.y() - p3.y()) * t2 +
               (-p0.y() + 3 * p1.y() - 3 * p2.y() + p3.y()) * t3);
    out.append(QPointF(x, y));
  }
}

void DrawPolyLine(QPainter& painter, QPoint const* points, int count)
{
  if (count == 1)
    painter.drawPoint(points[0]);
  else if (count > 1)
    painter.drawPolyline(points, count);
}

void DrawPolyLine(QPainter& painter, QPointF const* points, int count)
{
  if (count == 1)
    painter.drawPoint(points[0]);
  else if (count > 1)
    painter.drawPolyline(points, count);
}

TThreadPointArray& GetThreadPointArray(int index)
{
  thread_local TThreadPointArray arrays[4];
  // An index out of range gets array 0, the same one that callers of index 0 are using. Code that
  // fills two arrays at a time needs two different valid indexes.
  return arrays[index >= 0 && index < 4 ? index : 0];
}

TThreadPolygon& GetThreadPolygon(int)
{
  thread_local TThreadPolygon polygon;
  return polygon;
}

TPolyTextVector& ThreadPolyTextVector(int index)
{
  thread_local TPolyTextVector vectors[2];
  return vectors[index == 1 ? 1 : 0];
}

void AddPolyText(TPolyTextVector& texts, int x, int y, QString const& text)
{
  // The items never shrink here: once a vector that held five texts is cleared, five calls reuse
  // its slots and the sixth appends.
  if (texts.count < texts.items.size())
  {
    TPolyText& slot = texts.items[texts.count];
    slot.position = QPoint(x, y);
    slot.text = text;
  }
  else
    texts.items.append(TPolyText{QPoint(x, y), text});
  ++texts.count;
}

namespace
{
// The shaped glyphs of the texts drawn last, per thread: a crowded marker strip or ruler repeats the
// same few names thousands of times a frame, and shaping each again costs far more than drawing it.
class TShapedTextCache
{
public:
  // The glyph runs of text in the painter's font, their origin at the text's top left, and the
  // ascent that puts the first baseline there; null for a text drawText must lay out itself.
  QList<QGlyphRun> const* Find(QPainter& painter, QString const& text, qreal* ascent)
  {
    // Control characters such as tabs and line breaks do not fit a single shaped line.
    for (QChar const c : text)
      if (c.unicode() < 0x20)
        return nullptr;
    QPaintDevice* const device = painter.device();
    int const dpi = device ? device->logicalDpiY() : 0;
    // Glyph runs hold for one font, resolution and direction, so a change in any of them retires
    // all entries. Texts that alternate between two fonts are shaped again at each switch.
    if (!(painter.font() == m_font) || dpi != m_dpi || painter.layoutDirection() != m_direction)
    {
      for (TEntry& entry : m_entries)
        entry.used = false;
      m_font = painter.font();
      m_dpi = dpi;
      m_direction = painter.layoutDirection();
    }
    for (TEntry& entry : m_entries)
      if (entry.used && entry.text == text)
      {
        *ascent = entry.ascent;
        // Points into the entry, so it is good only until a later Find reuses that entry;
        // DrawMultiText finishes with it before looking up the next text.
        return &entry.runs;
      }
    // Entries are replaced in turn, however often they were used: the 33rd new text takes the
    // place of the first.
    TEntry& entry = m_entries[m_next];
    m_next = (m_next + 1) % m_entries.size();
    // Laid out as drawText lays out a single line: same font, device and direction.
    QTextLayout layout(text, m_font, device);
    QTextOption option;
    option.setTextDirection(m_direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
      return nullptr;
    line.setPosition(QPointF(0, 0));
    entry.text = text;
    entry.runs = layout.glyphRuns();
    entry.ascent = line.ascent();
    entry.used = true;
    *ascent = entry.ascent;
    return &entry.runs;
  }

private:
  struct TEntry
  {
    QString text;
    QList<QGlyphRun> runs;
    qreal ascent = 0;
    bool used = false;
  };
  std::array<TEntry, 32> m_entries;
  size_t m_next = 0;
  QFont m_font;
  int m_dpi = -1;
  Qt::LayoutDirection m_direction = Qt::LeftToRight;
};
} // namespace

void DrawMultiText(QPainter& painter, TPolyTextVector const& texts, int yOffset)
{
  // One cache for each thread needs no lock and outlives the call, so the next paint finds the
  // texts already shaped.
  thread_local TShapedTextCache cache;
  for (int i = 0; i < texts.count; ++i)
  {
    TPolyText const& t = texts.items[i];
    QPoint const baseline = t.position + QPoint(0, yOffset);
    qreal ascent = 0;
    QList<QGlyphRun> const* const runs = t.text.isEmpty() ? nullptr : cache.Find(painter, t.text, &ascent);
    if (!runs)
    {
      painter.drawText(baseline, t.text);
      continue;
    }
    // The position names the baseline, but the runs start at the text's top: baseline 20 with
    // ascent 12 puts the origin at 8.
    QPointF const origin(baseline.x(), qreal(baseline.y()) - ascent);
    for (QGlyphRun const& run : *runs)
      painter.drawGlyphRun(origin, run);
  }
}

TScopedPainterPreserver::TScopedPainterPreserver(QPainter& painter) : m_painter(painter)
{
  m_painter.save();
}

TScopedPainterPreserver::~TScopedPainterPreserver()
{
  m_painter.restore();
}

QSize FindQSize(QFont const& font, QString const& text)
{
  QFontMetrics const metrics(font);
  // The height is the font's and not the text's, so an empty text has width 0 but a full line's
  // height.
  return QSize(metrics.horizontalAdvance(text), metrics.height());
}

int GetOverallScreenWidth()
{
  // The cast also yields null when no application object exists yet, so an early call gets the
  // fallback as well.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return 1920;
  int left = 0;
  int right = 0;
  bool any = false;
  for (QScreen const* screen : QGuiApplication::screens())
  {
    QRect const g = screen->geometry();
    // The first screen sets both edges, so the starting zeros do not count. Screens 1920 wide at x
    // = -1920 and 2560 wide at 0 give 2560 + 1920 = 4480.
    left = any ? std::min(left, g.left()) : g.left();
    right = any ? std::max(right, g.right() + 1) : g.right() + 1;
    any = true;
  }
  return any && right > left ? right - left : 1920;
}
