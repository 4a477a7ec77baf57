/*
 * Paints what lies over the waveform columns: ruler strip, hatching, label, envelopes, trail,
 * centre line and peak status box, in that order, so a later item covers an earlier one. The main
 * entry point takes everything from one parameter block and hands parts of it to the helpers.
 * Envelope points are kept in pixels in a cache the caller may supply, so a repaint skips the
 * mapping until a rebuild is requested. The only state held here is the installed progress bar
 * painter. Below a minimum width most items are dropped, and a measuring pass leaves just the
 * trail and the centre line.
 */
#include "core/runtime/NumericUtilities.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/PaintingServices.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "source/documents/TWave.h"
#include "source/markers/TAbstractMagnetArray.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/IPaintedEnvelopes.h"
#include "source/waveeditor/TTimeRulerPainter.h"
#include "source/waveeditor/TWaveStyle.h"
#include "source/waveeditor/TZoomFactor.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/WaveformIcons.h"
#include "source/waveeditor/WaveformPainter.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

void PaintWaveformOverlays(TWavePaintParams const& p, int status, int64_t first, int64_t last, int hatchFrom,
                           bool measuring);

namespace
{
TProgressBarPainter s_progressBarPainter = nullptr;

QColor DarkColor()
{
  // The cast gives null for a non-GUI application or none at all, and a default palette then
  // stands in.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return QGuiApplication::palette().color(QPalette::Dark);
  return QPalette().color(QPalette::Dark);
}

QPen Pen(QColor const& color, double width, Qt::PenStyle style = Qt::SolidLine)
{
  return QPen(color, width, style, Qt::SquareCap, Qt::BevelJoin);
}

// With an icon the minimum grows by 17 pixels, the same distance by which the icon is drawn left
// of the label text.
int LabelMinimum(TWavePaintParams const& p)
{
  return p.m_labelIcon ? 37 : 20;
}

// Draws each envelope with flag 1 as a line plus its point icons. Pixel positions come from the
// cache, so whoever owns it must set rebuild when the range, zoom, layout, points or set of
// visible envelopes change; icon choice and point visibility are read anew on each paint.
void PaintEnvelopes(TWavePaintParams const& p)
{
  TWaveSceneLayout const& l = *p.m_layout;
  IPaintedEnvelopes const& envelopes = *p.m_envelopes;
  TEnvelopePointCache* cache = p.m_envelopeCache;
  QPainter& painter = *p.m_painter;
  TZoomFactor const& z = *p.m_zoom;
  if (l.m_right - l.m_left < LabelMinimum(p))
  {
    // Emptying the entries makes the next wide enough paint compute them again, so the rebuild
    // request is no longer needed.
    if (cache)
    {
      cache->entries.clear();
      cache->rebuild = false;
    }
    return;
  }
  int const count = envelopes.Count();
  bool any = false;
  for (int i = 0; i < count; ++i)
    any = any || (envelopes.Flags(i) & 1);
  // Leaves before rebuild is touched, so a pending request survives until an envelope is shown.
  if (!any)
    return;
  bool const bold = p.m_boldEnvelopes || p.m_activeLabel;
  painter.setPen(Pen(Qt::black, bold ? 1.5 : 1));
  painter.setRenderHint(QPainter::Antialiasing, bold);
  int64_t const firstVisible = p.m_range[0];
  // Envelope positions count from the origin, so the view's end is converted to that scale before
  // it is compared with them.
  int64_t const visibleEnd = p.m_range[1] - p.m_envelopeOrigin;
  int const laneCount = p.m_channelMask == 3 ? 2 : 1;
  // Larger values lie higher: with base 200 and scale 101, value 0.5 gives 200 - 50 = 150. With
  // two lanes the halves of kind pick the area: both set spans the full height, only the low half
  // uses the first bottom, and anything else, including 0, uses the second.
  auto mapY = [&](int kind, double value)
  {
    int base;
    double scale;
    if (laneCount == 2)
    {
      bool const upper = (kind >> 16) != 0;
      bool const lower = (kind & 0xffff) != 0;
      if (upper && lower)
      {
        base = l.m_channelBottom[1];
        scale = l.m_channelHeight + 1;
      }
      else
      {
        scale = l.m_halfChannelHeight + 1;
        base = !lower ? l.m_channelBottom[1] : l.m_channelBottom[0];
      }
    }
    else
    {
      base = l.m_channelBottom[0];
      scale = l.m_halfChannelHeight;
    }
    return base - int(value * scale);
  };
  // Position 500 with origin 1000 and first visible frame 1200 becomes frame 300 of the view.
  // Clamping happens in 64 bits, before the narrowing to int, so far away points cannot overflow.
  auto mapX = [&](int64_t position, bool end)
  {
    int64_t const frame = position + p.m_envelopeOrigin - firstVisible;
    int64_t x = end ? z.FramesToPixelsEnd(frame) : z.FramesToPixels(frame);
    x = std::max<int64_t>(-16000, std::min<int64_t>(16000, x));
    return int(x) + l.m_left;
  };
  // Without a caller's cache this one starts empty, so all points are computed for this paint and
  // then dropped.
  TEnvelopePointCache local;
  if (!cache)
    cache = &local;
  for (int i = 0; i < count; ++i)
  {
    int const flags = envelopes.Flags(i);
    int const curveCount = envelopes.CurvePointCount(i);
    if (!(flags & 1) || curveCount < 1)
      continue;
    // Growing the cache may create empty entries for skipped envelopes before this one. These
    // count as present, which is why showing such an envelope later needs a rebuild.
    if (i >= cache->entries.size() || cache->rebuild)
    {
      if (i >= cache->entries.size())
        cache->entries.resize(i + 1);
      // Stays set until the loop ends, so one missing entry also recomputes the visible envelopes
      // after it.
      cache->rebuild = true;
      TEnvelopePointCache::TEntry& entry = cache->entries[i];
      entry.curve.resize(0);
      entry.handles.resize(0);
      int const kind = envelopes.Kind(i);
      int64_t const firstPosition = firstVisible - p.m_envelopeOrigin;
      if (flags & 2)
      {
        // Binary search for the first point not before the view; the points must be sorted by
        // position. For 0, 100, 100, 250 and a view from 100 it ends at index 1, the first of the
        // equal ones. If all points lie before the view, the curve stays empty.
        int lo = 0;
        int hi = curveCount;
        while (lo < hi)
        {
          int const mid = (lo + hi) / 2;
          if (envelopes.CurvePoint(i, mid).position < firstPosition)
            lo = mid + 1;
          else
            hi = mid;
        }
        for (int k = lo; k < curveCount; ++k)
        {
          IPaintedEnvelopes::TCurvePoint const cp = envelopes.CurvePoint(i, k);
          QPoint const pt(mapX(cp.position, k == curveCount - 1), mapY(kind, cp.value));
          // Of a run on one pixel column only the first and the last point stay.
          int const n = entry.curve.size();
          // Points at heights 10, 40 and 25 in one column end up as 10 and 25.
          if (n >= 2 && entry.curve[n - 1].x() == pt.x() && entry.curve[n - 2].x() == pt.x())
            entry.curve[n - 1] = pt;
          else
            entry.curve.append(pt);
          // Tested after the append, so the first point beyond the view is kept and the line
          // reaches the right edge.
          if (cp.position > visibleEnd)
            break;
        }
      }
      int const editCount = envelopes.EditPointCount(i);
      // The same search over the edit points, which must be sorted too.
      int lo = 0;
      int hi = editCount;
      while (lo < hi)
      {
        int const mid = (lo + hi) / 2;
        if (envelopes.EditPoint(i, mid).position < double(firstPosition))
          lo = mid + 1;
        else
          hi = mid;
      }
      // Handle k belongs to edit point firstVisibleEditPoint + k; the icon loop relies on this to
      // get back to the point.
      entry.firstVisibleEditPoint = lo;
      for (int k = lo; k < editCount; ++k)
      {
        IPaintedEnvelopes::TEditPoint const ep = envelopes.EditPoint(i, k);
        // The last point, and one whose third flag byte is 2 (such as 0x20006), takes the end
        // mapping of its frame.
        bool const end = k == editCount - 1 || ((ep.flags >> 16) & 0xff) == 2;
        entry.handles.append(QPoint(mapX(int64_t(ep.position), end), mapY(kind, ep.value)));
        if (ep.position > double(visibleEnd))
          break;
      }
    }
    TEnvelopePointCache::TEntry const& entry = cache->entries[i];
    if (entry.curve.size() >= 2)
      painter.drawPolyline(entry.curve.constData(), entry.curve.size());
    // Without flag 2 no curve was collected, so straight lines between the handles form the
    // envelope.
    if (!(flags & 2) && entry.handles.size() >= 2)
      painter.drawPolyline(entry.handles.constData(), entry.handles.size());
    for (int k = 0; k < entry.handles.size(); ++k)
    {
      int const index = entry.firstVisibleEditPoint + k;
      if (!envelopes.IsEditPointShown(i, index))
        continue;
      uint32_t const pf = envelopes.EditPoint(i, index).flags;
      int icon = i == p.m_activeEnvelope ? 1 : 0;
      // Flag 8 wins over flags 6 and looks the same on active and inactive envelopes.
      if (pf & 8)
        icon = 2;
      else if ((pf & 6) == 6)
        icon = i == p.m_activeEnvelope ? 4 : 3;
      // A copy, so the shifts below do not alter the cached handle.
      QPoint at = entry.handles[k];
      int const areaLeft = p.m_updateRect.left();
      int const areaRight = p.m_updateRect.right() + 1;
      // An icon cut off by one to three pixels at the edge of the update area is moved fully
      // inside. With the left edge at 100, a point at 101 would cover 98 to 104 and moves to 103,
      // covering 100 to 106; one at 99 stays.
      if ((pf & 0x10006) == 0x10006 && at.x() - 3 < areaLeft && at.x() - 3 >= areaLeft - 3)
        at.setX(areaLeft + 3);
      if ((pf & 0x20006) == 0x20006 && at.x() + 3 >= areaRight && at.x() + 3 < areaRight + 3)
        at.setX(areaRight - 1 - 3);
      WaveformEnvelopeIcon(icon).paint(&painter, QRect(at.x() - 3, at.y() - 3, 7, 7), Qt::AlignCenter,
                                       QIcon::Normal, QIcon::On);
    }
  }
  cache->rebuild = false;
  painter.setRenderHint(QPainter::Antialiasing, false);
}

// Plain bar drawn with palette colours when no installed painter does the job.
void FallbackProgressBar(QPainter& painter, QRect const& box, int minimum, int maximum, int value,
                         QString const& text)
{
  QPalette const palette =
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
  painter.fillRect(box, palette.color(QPalette::Base));
  int const span = std::max(1, maximum - minimum);
  // The value is clamped to the span, which is at least 1 to avoid a division by zero. A box 102
  // wide at 4200 of 10000 fills 100 * 4200 / 10000 = 42 pixels; the product is 64-bit so it cannot
  // overflow.
  int const filled = int(int64_t(box.width() - 2) * std::max(0, std::min(value - minimum, span)) / span);
  if (filled > 0)
    painter.fillRect(QRect(box.left() + 1, box.top() + 1, filled, box.height() - 2),
                     palette.color(QPalette::Highlight));
  painter.setPen(palette.color(QPalette::Dark));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel outline reaches one pixel past the rectangle's size, hence the reduction.
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  painter.setPen(palette.color(QPalette::Text));
  painter.drawText(box, Qt::AlignCenter, text);
}
} // namespace

// Null brings back the plain bar.
void SetProgressBarPainter(TProgressBarPainter painter)
{
  s_progressBarPainter = painter;
}

// Centres a box around the message, 30 pixels wider and 10 higher than the text: in an area 400
// wide, a 100 wide text gets a 130 wide box starting at 135. Progress is a fraction from 0 to 1.
void PaintPeakStatus(QPainter& painter, QRect const& r, QString const& message, double progress)
{
  QFont const font = TCommonFontSet::Font(8);
  QSize const s = FindQSize(font, message);
  int const right = r.right() + 1;
  int const bottom = r.bottom() + 1;
  QRect const box(r.left() + (right - s.width() - r.left() - 30) / 2,
                  r.top() + (bottom - s.height() - r.top() - 10) / 2, s.width() + 30, s.height() + 10);
  // Rounded: a build at 42 % stored as a float reads 4200, not 4199.
  int const value = RoundToClosestInteger32(progress * 10000);
  TScopedPainterPreserver const preserve(painter);
  painter.setFont(font);
  // The installed painter may decline by returning false, and the plain bar is then drawn.
  if (!s_progressBarPainter || !s_progressBarPainter(painter, box, 0, 10000, value, message))
    FallbackProgressBar(painter, box, 0, 10000, value, message);
}

// The faint columns lie outside r: a bar at column 100 touches 98 to 102, so erasing it means
// repainting two more pixels on each side.
void DrawCursorBar(QPainter& painter, QRect const& r, QColor const& color)
{
  int const t = r.top();
  int const h = r.height();
  painter.fillRect(QRect(r.left() - 1, t, 1, h), QColor(255, 255, 255, 50));
  painter.fillRect(QRect(r.right() + 1, t, 1, h), QColor(255, 255, 255, 50));
  painter.fillRect(QRect(r.left() - 2, t, 1, h), QColor(255, 255, 255, 10));
  painter.fillRect(QRect(r.right() + 2, t, 1, h), QColor(255, 255, 255, 10));
  painter.fillRect(r, color);
}

// Covers columns x - 1 to x + 1 and leaves the painter with the translucent yellow pen.
void DrawSnapIndicator(QPainter& painter, int x, int y1, int y2)
{
  painter.setPen(Pen(Qt::black, 1, Qt::DashLine));
  painter.drawLine(x, y1, x, y2);
  painter.setPen(QColor(255, 255, 0, 50));
  painter.drawLine(x - 1, y1, x - 1, y2);
  painter.drawLine(x + 1, y1, x + 1, y2);
}

// The strip lies directly above the waveform's top. Without a format or a ruler height neither
// scale nor markers are drawn, but the end of file line still can be.
void PaintRulerStrip(QPainter& painter, int, QRect const&, TWave* document, int64_t const range[2], int64_t,
                     TWaveSceneLayout const& l, TZoomFactor const& zoom, TWaveStyle const& style,
                     TTimeRulerFormat const* format, TTimeRulerStyle const& rulerStyle,
                     QColor const& rulerBackground, TMarkerSequence const* markers, bool rulerNotCompact,
                     QColor const& markerLineColor, TAbstractMagnetArray* magnets, int64_t markerOffset,
                     void const* owner, bool endOfFileLine, bool narrow, bool centreMark, bool highlighted)
{
  ModernStyleData const& theme = GetModernStyleData();
  int const stripTop = l.m_top - l.m_rulerHeight;
  if (format && l.m_rulerHeight != 0)
  {
    // Only this copy gets the grey substitute colours; the marker strip further down still reads
    // the caller's style.
    TTimeRulerStyle used = rulerStyle;
    if (!narrow)
    {
      // Stops one row short of the marker line's height, leaving that row for the separator: from
      // 10 with height 16 it fills rows 10 to 24 and the separator goes on 25.
      QRect const background(QPoint(l.m_left, stripTop),
                             QPoint(l.m_right - 1, stripTop + l.m_markerLineHeight - 2));
      if (rulerStyle.flags & 2)
      {
        TStateColors const& top = style.m_channels[0].m_backgroundTop;
        QColor const fill = highlighted ? top.m_highlighted : top.m_normal.lighter(110);
        // On a dark fill the ticks and text turn grey to stay readable.
        if (fill.lightness() <= 69)
          used.tickColor = used.textColor = QColor(150, 150, 150);
        painter.fillRect(background, fill);
      }
      else
      {
        painter.fillRect(background,
                         centreMark ? QColor(0xd2, 0x9b, 0xff) : theme.Color(EStyleRulerBackground));
        painter.setPen(Pen(DarkColor(), 0));
        int const row = stripTop + l.m_markerLineHeight - 1;
        painter.drawLine(l.m_left, row, l.m_right - 1, row);
      }
    }
    TTimeRulerPainter ruler(&zoom, used, rulerBackground);
    ruler.m_format = format;
    // Mode 2 puts the scale below the marker row; otherwise it uses the whole strip and shares
    // that row.
    int const scaleTop = rulerStyle.mode == 2 ? stripTop + l.m_markerLineHeight : stripTop;
    int64_t const firstFrame = range[0];
    ruler.Paint(painter, &firstFrame, QRect(QPoint(l.m_left, scaleTop), QPoint(l.m_right - 1, l.m_top - 1)),
                nullptr, nullptr, magnets);
    if (markers)
    {
      int const markerBottom = stripTop + l.m_markerLineHeight;
      PaintMarkerStrip(painter, QRect(QPoint(l.m_left, stripTop), QPoint(l.m_right - 1, markerBottom - 1)),
                       zoom, range[0], *markers, l.m_bottom - markerBottom, rulerStyle.font, rulerNotCompact,
                       magnets, EMagnetWaveMarker, markerOffset, owner, markerLineColor,
                       (rulerStyle.flags & 2) ? rulerStyle.textColor : theme.Color(EStyleRulerText), true);
    }
  }
  if (endOfFileLine && document)
  {
    int64_t const length = document->GetLength();
    // True only if the last frame is in view; an empty document with a range from 0 gets no line.
    // With 1000 frames and a view from 200, frame 799 of the view is mapped.
    if (range[0] < length && range[1] >= length - 1)
    {
      int const x = l.m_left + int(zoom.FramesToPixelsEnd(length - 1 - range[0]));
      painter.setPen(Pen(style.m_endOfFileColor, 1, Qt::DashLine));
      painter.drawLine(x, l.m_top, x, l.m_bottom);
    }
  }
}

// Measuring skips everything that depends on the document, label or envelopes. A narrow area loses
// its ruler background, label, envelopes and status box, while the scale, markers and hatching
// remain.
void PaintWaveformOverlays(TWavePaintParams const& p, int status, int64_t, int64_t, int hatchFrom,
                           bool measuring)
{
  QPainter& painter = *p.m_painter;
  TWaveSceneLayout const& l = *p.m_layout;
  TWaveStyle const& style = *p.m_style;
  int const width = l.m_right - l.m_left;
  bool const narrow = width < LabelMinimum(p);
  if (!measuring)
  {
    if (p.m_document && !p.m_skipWaveform)
    {
      TTimeRulerStyle const rulerStyle = p.m_rulerStyle ? *p.m_rulerStyle : style.m_timeRuler;
      PaintRulerStrip(painter, p.m_context, p.m_updateRect, p.m_document, p.m_range, p.m_envelopeOrigin, l,
                      *p.m_zoom, style, p.m_rulerFormat, rulerStyle, p.m_rulerBackground, p.m_markers,
                      p.m_rulerNotCompact, p.m_markerLineColor, p.m_magnets, p.m_markerOffset, p.m_owner,
                      p.m_endOfFileLine, narrow, p.m_centreMark, p.m_highlighted);
    }
    // A negative hatchFrom means no hatching; otherwise it is the first hatched pixel column.
    if (hatchFrom >= 0 && hatchFrom < l.m_right)
      painter.fillRect(QRect(QPoint(hatchFrom, l.m_top), QPoint(l.m_right - 1, l.m_bottom - 1)),
                       QBrush(QColor(0, 0, 0, 50), Qt::DiagCrossPattern));
    if (!narrow && p.m_label && !p.m_label->isEmpty())
    {
      int const x = l.m_labelLeft;
      int y = l.m_labelTop;
      // With no waveform drawn the label is centred vertically: an area from 100 to 200 and a
      // label 20 high give 140.
      if (p.m_skipWaveform)
        y = l.m_top + ((l.m_bottom - l.m_top) - (l.m_labelBottom - l.m_labelTop)) / 2;
      if (p.m_labelIcon)
        painter.drawPixmap(x - 17, y - 1, *p.m_labelIcon);
      QFont const font = TCommonFontSet::Font(8);
      painter.setFont(font);
      QFontMetrics const fm(font);
      painter.setPen(p.m_activeLabel ? style.m_activeClipNameColor : style.m_clipNameColor);
      // A transparent background colour means none is painted, except that the active label always
      // gets one.
      bool const opaque = p.m_activeLabel || style.m_clipNameBackground != QColor(Qt::transparent);
      if (opaque)
      {
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(p.m_activeLabel ? style.m_activeClipNameBackground
                                              : style.m_clipNameBackground);
      }
      // Qt places text by its baseline, so the ascent is added to the top.
      painter.drawText(x, y + fm.ascent() - 1, *p.m_label);
      // Left opaque, the painter would also fill the background behind later text and the gaps of
      // dashed lines.
      painter.setBackgroundMode(Qt::TransparentMode);
    }
    if (p.m_envelopes && !p.m_skipWaveform)
      PaintEnvelopes(p);
  }
  if (p.m_trail && !p.m_trail->isEmpty())
  {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Pen(Qt::black, 2));
    painter.drawPolyline(p.m_trail->constData(), p.m_trail->size());
    painter.setRenderHint(QPainter::Antialiasing, false);
  }
  if (p.m_image && p.m_centreMark)
  {
    painter.setPen(Pen(Qt::black, 3));
    int const x = (l.m_left + l.m_right) / 2;
    painter.drawLine(x, l.m_top, x, l.m_bottom);
  }
  // Comes last so the box stays on top. Status 1 shows the build's progress, any other nonzero
  // status the failure text with an empty bar.
  if (!measuring && p.m_document && !p.m_skipWaveform && status != 0 && !narrow)
  {
    bool const building = status == 1;
    QString const text = building ? QCoreApplication::translate("QFile", "Creating peak file")
                                  : QCoreApplication::translate("QFile", "Cannot create peak file");
    PaintPeakStatus(painter, QRect(QPoint(l.m_left, l.m_top), QPoint(l.m_right - 1, l.m_bottom - 1)), text,
                    building ? double(p.m_document->GetPeakProgress()) : 0.0);
  }
}
