// TCachedImage: the cached picture of a widget: an opaque image of the widget's size that is drawn
// once and shown again until something marks it dirty or the size changes. An image, not a pixmap,
// so that parts of it can be copied out into buffers that are kept. Main thread only.
#pragma once

#include "platform/ambrel/PaintingServices.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSize>

class TCachedImage
{
public:
  QImage& GetImage() { return m_image; }
  QImage const& GetImage() const { return m_image; }

  bool IsDirty() const { return m_dirty; }
  void SetDirty(bool dirty = true) { m_dirty = dirty; }

  // Whether the picture must be redrawn for a widget of this size: dirty, or another size than the
  // last one. A new size makes a new image (its contents undefined) and marks the picture dirty.
  bool NeedsRedraw(QSize const& size)
  {
    if (size != m_size || m_image.size() != size)
    {
      m_size = size;
      m_image = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
      m_dirty = true;
    }
    return m_dirty;
  }
  QSize GetSize() const { return m_size; }
  void Clear()
  {
    m_image = QImage();
    m_size = QSize();
    m_dirty = true;
  }

private:
  QImage m_image;
  QSize m_size;
  bool m_dirty = true;
};

// Whether the picture must be drawn again before it is shown at this size: it is dirty, the size
// changed, or the application asks every surface to repaint in full. False for an empty size, which
// shows nothing.
inline bool PrepareCachedImage(TCachedImage& image, QSize const& size)
{
  if (size.isEmpty())
  {
    image.Clear();
    return false;
  }
  return image.NeedsRedraw(size) || g_forceRepaintAll;
}

// Copies the picture to the painter's (0, 0).
inline void DrawCachedImage(QPainter& painter, TCachedImage const& image)
{
  if (!image.GetImage().isNull())
    painter.drawImage(0, 0, image.GetImage());
}

// Copies only the parts of the picture in the region (a paint event's): a repaint of a few columns
// costs those columns, not the whole picture.
inline void DrawCachedImage(QPainter& painter, TCachedImage const& image, QRegion const& region)
{
  if (image.GetImage().isNull())
    return;
  for (QRect const& r : region)
    painter.drawImage(r.topLeft(), image.GetImage(), r);
}
