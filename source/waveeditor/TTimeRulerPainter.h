// TTimeRulerPainter draws a time ruler in any unit (clock, timecode, samples, bars and beats, file
// size): a tick step that keeps labels apart by the widest label the format can produce, major, half
// and minor ticks and labels, the x of every major tick and one magnet per major tick.
// PaintMarkerStrip draws a document's markers along the same ruler: icon, name and a line down into
// the view, each a magnet. Both draw into a given rectangle, keep no state between calls and
// allocate nothing once the per-thread arrays have grown. Main thread.
#pragma once

#include "source/documents/TTimeRulerFormat.h"

#include <QColor>
#include <QRect>
#include <QVector>

#include <cstdint>

class QPainter;
class TAbstractMagnetArray;
class TMarkerSequence;
struct TZoomFactor;

class TTimeRulerPainter
{
public:
  TTimeRulerPainter(TZoomFactor const* zoom, TTimeRulerStyle const& style, QColor const& background);

  // The band height of that font ((height x 5 - 5) / 3, rounded up to the granularity), plus extra.
  int SetFont(int font, int granularity, int extra);
  // rect: left, top, right, bottom with right and bottom exclusive; firstFrame the frame at left.
  void Paint(QPainter& painter, int64_t const* firstFrame, QRect const& rect, QRect const* clip,
             QVector<int>* ticks, TAbstractMagnetArray* magnets);

  int m_bandHeight = 0;
  TTimeRulerStyle m_style;
  QColor m_background;
  TTimeRulerFormat const* m_format = nullptr;
  int m_font = 2;
  TZoomFactor const* m_zoom = nullptr;
};

// The markers of the sequence along the strip (left, top, right, bottom exclusive).
void PaintMarkerStrip(QPainter& painter, QRect const& strip, TZoomFactor const& zoom, int64_t firstFrame,
                      TMarkerSequence const& markers, int lineLength, int font, bool textAfterIcon,
                      TAbstractMagnetArray* magnets, int magnetKind, int64_t positionOffset,
                      void const* magnetObject, QColor const& lineColor, QColor const& textColor,
                      bool highlightSelected);

// The sample text of the widest label of the time format.
char const* WidestTimeLabel(int timeFormat);
