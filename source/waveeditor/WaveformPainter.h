// PaintWaveform draws the waveform of a frame range of an audio document into one area: the lane
// backgrounds, the axes, the waveform as bars, a zigzag line or a sample curve according to the zoom,
// the selection in its own colours and the overlays (ruler strip with markers, end-of-file line,
// label, envelopes, trail, peak-file status). It keeps no state beyond per-thread scratch arrays and
// bullet pixmaps in QPixmapCache, allocates nothing per column, and leaves the painter's state as it
// found it. The overlays' own operations and the cursor marks are here too. Main thread.
#pragma once

#include "source/waveeditor/TWaveSceneLayout.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <cstdint>

class IPaintedEnvelopes;
class QPainter;
class QPixmap;
class TAbstractMagnetArray;
class TMarkerSequence;
class TWave;
class TWaveColumnCache;
struct TTimeRulerFormat;
struct TTimeRulerStyle;
struct TWaveStyle;
struct TZoomFactor;

// The audio-file preference "InterpolatedWaveZoomedCurve" (on by default): zoomed in, a smooth curve
// through the frames with sample bullets; the preferences' reader fills it.
struct TWavePaintOptions
{
  bool interpolatedZoomedCurve = true;
};
extern TWavePaintOptions g_wavePaintOptions;

// The caller's cache of envelope pixel points, one entry per envelope.
struct TEnvelopePointCache
{
  struct TEntry
  {
    TEntry()
    {
      curve.reserve(20);
      handles.reserve(20);
    }
    QVector<QPoint> curve;
    QVector<QPoint> handles;
    int firstVisibleEditPoint = -1;
  };
  QVector<TEntry> entries;
  bool rebuild = false;
};

struct TWavePaintParams
{
  QPainter* m_painter = nullptr;
  QImage* m_image = nullptr; // the 32-bit image the painter paints into: bars are written directly
  int32_t m_context = 1;     // 1 audio file pane or envelope surface, 2 montage clip
  QRect m_updateRect;
  TWaveSceneLayout const* m_layout = nullptr;
  float m_verticalZoom = 1.0f;
  float m_level = 1.0f;
  float m_pan = 1.0f;
  bool m_paintBackground = true;
  bool m_skipWaveform = false;
  TWaveStyle const* m_style = nullptr;
  int32_t m_channelStyle = -1;
  bool m_highlighted = false;
  TWaveColumnCache* m_columns = nullptr;
  TWave* m_document = nullptr;
  QPixmap const* m_labelIcon = nullptr;
  QString const* m_label = nullptr;
  QString const* m_message = nullptr;
  int64_t m_range[2] = {0, -1};
  int64_t m_channelMask = 1;
  int32_t m_selectionPixels[2] = {0, -1};
  int64_t m_selectedChannels = 0;
  TZoomFactor const* m_zoom = nullptr;
  int32_t m_verticalOffset = 0;
  QVector<QPoint> const* m_trail = nullptr;
  IPaintedEnvelopes const* m_envelopes = nullptr;
  int64_t m_envelopeOrigin = 0;
  TEnvelopePointCache* m_envelopeCache = nullptr;
  bool m_boldEnvelopes = false;
  int32_t m_gainMode = 0; // 0 unit gains, 1 pan law and level envelopes, 2 level
  int32_t m_panLaw = -1;
  TTimeRulerFormat const* m_rulerFormat = nullptr;
  TTimeRulerStyle const* m_rulerStyle = nullptr;
  QColor m_rulerBackground;
  TMarkerSequence const* m_markers = nullptr;
  bool m_rulerNotCompact = false;
  QColor m_markerLineColor;
  TAbstractMagnetArray* m_magnets = nullptr;
  int64_t m_markerOffset = 0;
  void const* m_owner = nullptr;
  float* m_measuredLevel = nullptr;
  bool m_activeLabel = false;
  int32_t m_activeEnvelope = -1;
  bool m_invert = false;
  bool m_endOfFileLine = false;
  bool m_centreMark = false;
};

void PaintWaveform(TWavePaintParams const& params);

// A horizontal line from x1 to x2 (both drawn) in the pixels of the square-capped pen of the width
// (0 or 1), solid or dotted (a dot at x1, x1 + 3, ...), drawn by one fill where that gives the same
// pixels: the pen's stroker steps dotted lines dot by dot. The painter's pen is left as it was. A
// caller that set the painter's whole clip (no other clip, in the painter's coordinates) may name
// it: an opaque line into an image is then written without the painter.
void DrawHorizontalLine(QPainter& painter, int x1, int x2, int y, QColor const& color, bool dotted,
                        double penWidth = 1, QRect const* clip = nullptr);

// Vertical runs written straight into a 32-bit image, clipped to the rectangle, in the colour's
// opaque value; lines are pairs of points.
void FillVerticalRuns(QImage& image, QRect const& rect, QPoint const* lines, int lineCount,
                      QColor const& color);

// The ruler strip (time scale and markers) and the end-of-file line.
void PaintRulerStrip(QPainter& painter, int context, QRect const& updateRect, TWave* document,
                     int64_t const range[2], int64_t envelopeOrigin, TWaveSceneLayout const& layout,
                     TZoomFactor const& zoom, TWaveStyle const& style, TTimeRulerFormat const* format,
                     TTimeRulerStyle const& rulerStyle, QColor const& rulerBackground,
                     TMarkerSequence const* markers, bool rulerNotCompact, QColor const& markerLineColor,
                     TAbstractMagnetArray* magnets, int64_t markerOffset, void const* owner,
                     bool endOfFileLine, bool narrow, bool centreMark, bool highlighted);

// How the peak-file status bar is drawn; the user interface installs its style's progress bar.
// Without it, or when it answers false, a framed bar of the same box, value and text is drawn.
using TProgressBarPainter = bool (*)(QPainter& painter, QRect const& box, int minimum, int maximum, int value,
                                     QString const& text);
void SetProgressBarPainter(TProgressBarPainter painter);
// A progress bar with the message, progress from 0 to 1.
void PaintPeakStatus(QPainter& painter, QRect const& rect, QString const& message, double progress);
// A cursor bar over the inclusive rectangle with a two-column glow on each side.
void DrawCursorBar(QPainter& painter, QRect const& rect, QColor const& color);
void DrawSnapIndicator(QPainter& painter, int x, int y1, int y2);

// The key of a sample bullet pixmap in QPixmapCache.
QString SampleBulletKey(int diameter, QColor const& color, int kind);
