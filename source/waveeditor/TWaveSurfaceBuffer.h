// TWaveSurfaceBuffer: the off-screen image into which a surface paints its waveform, with the
// parameters of its last drawing, so that a paint that only moves a cursor copies it instead of
// painting the waveform again. Main thread (a pixmap needs the GUI thread).
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

#include <cstdint>

class QPainter;
class QRect;

class TWaveSurfaceBuffer
{
public:
  TWaveSurfaceBuffer() = default;

  void MarkStale() { m_stale = true; }
  // A painter on the image, or else on the pixmap; the caller deletes it.
  QPainter* NewPainter();
  void DrawTo(QPainter& painter) const;
  // Only the part under exposed (widget coordinates), with the same pixels: a paint of a few columns,
  // such as the edit cursor's blink, copies those columns alone.
  void DrawTo(QPainter& painter, QRect const& exposed) const;
  QImage* ImageOrNull() { return m_image.isNull() ? nullptr : &m_image; }

  // Whether the size is drawable; redraw tells whether the buffer must be painted again.
  bool ValidateForWave(bool force, int format, QSize const& size, int64_t first, int64_t last,
                       int64_t selectionStart, int64_t selectionEnd, double verticalZoom,
                       double verticalOffset, uint64_t selectedChannels, int zoomIndex, bool* redraw);
  bool ValidateForTrackArea(bool force, int format, QSize const& size, bool* redraw);

  QSize GetSize() const { return m_size; }

private:
  bool ValidateFormatAndSize(bool force, int format, QSize const& size, bool* redraw);

  QImage m_image;
  QPixmap m_pixmap;
  QSize m_size{0, 0};
  int64_t m_range[2] = {0, -1};
  int64_t m_selection[2] = {0, -1};
  uint64_t m_selectedChannels = 0;
  int32_t m_zoomIndex = 0;
  double m_verticalZoom = 0;
  double m_verticalOffset = 0;
  int32_t m_format = -1;
  bool m_stale = false;
};
