// The framework's painting helpers that draw without a widget: vertical gradients, a spline through
// points, polylines, positioned texts drawn at once, a scoped save of a painter's state, text sizes
// and the width of all screens, and per-thread scratch arrays that painters reuse from paint to paint
// so that a paint allocates nothing once they have grown. The arrays belong to the calling thread.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

class QPainter;

// A vertical two-colour gradient over rect from top to bottom, filled where it meets clip; a band
// filled in pieces shows one continuous gradient. Kind 1: linear (other kinds draw the same).
void GradientRectV(QPainter& painter, QRect const& rect, QRect const& clip, QColor const& top,
                   QColor const& bottom, int kind, int parameter);

// A diagonal two-colour gradient filling rect, from topLeft at its top-left corner to bottomRight at
// its bottom-right corner.
void GradientRectTL(QPainter& painter, QRect const& rect, QColor const& topLeft, QColor const& bottomRight);

// The colour at fraction (0 a, 1 b) of the way from a to b, each of red, green, blue and alpha alike.
QColor ColorInBetweenRgb(QColor const& a, QColor const& b, double fraction);

// A position line (a drop or insertion point) at column x from y1 to y2 inclusive: a dark core with
// a light column on each side, so that it shows on light and dark backgrounds alike.
void DrawPositionLine(QPainter& painter, int x, int y1, int y2);

// A frame with soft corners (radius in pixels, 0 square) drawn inside rect in one colour; the fill
// (an invalid colour: none) covers the inside. The painter's state is kept.
void DrawFramedRectangle(QPainter& painter, QRect const& rect, QColor const& frame, QColor const& fill,
                         int radius);

// A smooth curve (Catmull-Rom) through points[first..last] with outCount points into out.
void GenerateSPline(QPointF const* points, int count, QPolygonF& out, int outCount);
// Whether points [first, last] make a line: at least two points.
inline bool CanDrawLine(int first, int last)
{
  return last - first >= 1;
}
void DrawPolyLine(QPainter& painter, QPoint const* points, int count);
void DrawPolyLine(QPainter& painter, QPointF const* points, int count);

// Per-thread scratch arrays: point arrays (index 0 to 3) and a polygon (index 0), cleared (count 0)
// by the caller with their storage kept.
template<class T> struct TScratchArray
{
  QVector<T> points;
  int count = 0;
  void Clear() { count = 0; }
  void Add(T const& p)
  {
    if (count < points.size())
      points[count] = p;
    else
      points.append(p);
    ++count;
  }
  void Add(int x, int y) { Add(T(x, y)); }
};
using TThreadPointArray = TScratchArray<QPoint>;
using TThreadPolygon = TScratchArray<QPointF>;
TThreadPointArray& GetThreadPointArray(int index);
TThreadPolygon& GetThreadPolygon(int index);

// Positioned texts, drawn at once by DrawMultiText.
struct TPolyText
{
  QPoint position;
  QString text;
};
struct TPolyTextVector
{
  QVector<TPolyText> items;
  int count = 0;
  void Clear() { count = 0; }
};
// index 0 and 1.
TPolyTextVector& ThreadPolyTextVector(int index);
// Overwrites a slot below the vector's size, appends beyond it.
void AddPolyText(TPolyTextVector& texts, int x, int y, QString const& text);
// Every text at its position moved down by yOffset, in the painter's font and pen, as drawText draws
// it; a text repeated within and across calls on this thread is shaped once.
void DrawMultiText(QPainter& painter, TPolyTextVector const& texts, int yOffset);

// Saves the painter's state and restores it when it goes.
class TScopedPainterPreserver
{
public:
  explicit TScopedPainterPreserver(QPainter& painter);
  ~TScopedPainterPreserver();
  TScopedPainterPreserver(TScopedPainterPreserver const&) = delete;
  TScopedPainterPreserver& operator=(TScopedPainterPreserver const&) = delete;

private:
  QPainter& m_painter;
};

// The application-wide request that every surface repaints in full. Main thread.
extern bool g_forceRepaintAll;

// The size of the text in the font.
QSize FindQSize(QFont const& font, QString const& text);
// The width of all screens side by side; 1920 without a screen.
int GetOverallScreenWidth();
