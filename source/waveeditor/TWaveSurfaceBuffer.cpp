/*
 * Keeps one off-screen surface, a QImage or a QPixmap, and decides whether its content still
 * matches what a paint asks for. A paint first calls a Validate method, which allocates the
 * surface and reports whether a redraw is due, then paints through NewPainter if so, and copies
 * the result with DrawTo. The check stores the new parameters itself, so a caller told to redraw
 * must do it: the next call with the same values reports no change.
 */
#include "source/waveeditor/TWaveSurfaceBuffer.h"

#include "platform/ambrel/PaintingServices.h"

#include <QPainter>

QPainter* TWaveSurfaceBuffer::NewPainter()
{
  if (!m_image.isNull())
    return new QPainter(&m_image);
  return new QPainter(&m_pixmap);
}

void TWaveSurfaceBuffer::DrawTo(QPainter& painter) const
{
  if (!m_image.isNull())
    painter.drawImage(0, 0, m_image);
  else
    painter.drawPixmap(0, 0, m_pixmap);
}

void TWaveSurfaceBuffer::DrawTo(QPainter& painter, QRect const& exposed) const
{
  // A scaled painter or buffer samples by its own rule: the part alone is drawn only where pixels are
  // copied one to one.
  bool const image = !m_image.isNull();
  QRect const part = exposed.intersected(QRect(QPoint(0, 0), image ? m_image.size() : m_pixmap.size()));
  if (part.isEmpty() || painter.deviceTransform().type() > QTransform::TxTranslate ||
      (image ? m_image.devicePixelRatio() : m_pixmap.devicePixelRatio()) != 1.0)
  {
    DrawTo(painter);
    return;
  }
  if (image)
    painter.drawImage(part.topLeft(), m_image, part);
  else
    painter.drawPixmap(part.topLeft(), m_pixmap, part);
}

bool TWaveSurfaceBuffer::ValidateFormatAndSize(bool force, int format, QSize const& size, bool* redraw)
{
  if (format != m_format)
  {
    // The impossible size makes the size comparison below fail, so a change of format alone
    // allocates a new surface.
    m_image = QImage();
    m_pixmap = QPixmap();
    m_size = QSize(-1, -1);
    m_format = format;
    m_stale = true;
  }
  *redraw = force || g_forceRepaintAll || m_stale;
  if (size != m_size)
  {
    *redraw = true;
    m_size = size;
    m_image = QImage();
    m_pixmap = QPixmap();
    if (size.width() > 0 && size.height() > 0)
    {
      // Format 0 selects the pixmap, other values a QImage format. Neither constructor clears its
      // pixels, hence the redraw set above.
      if (format != 0)
        m_image = QImage(size, QImage::Format(format));
      else
        m_pixmap = QPixmap(size);
    }
  }
  return size.width() > 0 && size.height() > 0;
}

bool TWaveSurfaceBuffer::ValidateForWave(bool force, int format, QSize const& size, int64_t first,
                                         int64_t last, int64_t selectionStart, int64_t selectionEnd,
                                         double verticalZoom, double verticalOffset,
                                         uint64_t selectedChannels, int zoomIndex, bool* redraw)
{
  bool const drawable = ValidateFormatAndSize(force, format, size, redraw);
  // Stores while it compares. The calls below do not stop at the first difference, so no old value
  // stays behind to cause a second redraw.
  auto differs = [redraw](auto& stored, auto value)
  {
    if (!(stored == value))
    {
      stored = value;
      *redraw = true;
    }
  };
  differs(m_range[0], first);
  differs(m_range[1], last);
  differs(m_selection[0], selectionStart);
  differs(m_selection[1], selectionEnd);
  // Without a selection (end before start) the selected channels do not show, so a change of them
  // is neither stored nor a reason to redraw.
  if (selectionEnd >= selectionStart)
    differs(m_selectedChannels, selectedChannels);
  differs(m_zoomIndex, zoomIndex);
  differs(m_verticalZoom, verticalZoom);
  differs(m_verticalOffset, verticalOffset);
  m_stale = false;
  return drawable;
}

bool TWaveSurfaceBuffer::ValidateForTrackArea(bool force, int format, QSize const& size, bool* redraw)
{
  bool const drawable = ValidateFormatAndSize(force, format, size, redraw);
  m_stale = false;
  return drawable;
}
