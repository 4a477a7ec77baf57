// TCachedImage: the cached picture of a widget: a pixmap of the widget's size that is drawn once and
// shown again until something marks it dirty or the size changes. Main thread only.
#pragma once

#include "platform/ambrel/PaintingServices.h"

#include <QPainter>
#include <QPixmap>
#include <QSize>

class TCachedImage
{
public:
  QPixmap& GetPixmap() { return m_pixmap; }
  QPixmap const& GetPixmap() const { return m_pixmap; }

  bool IsDirty() const { return m_dirty; }
  void SetDirty(bool dirty = true) { m_dirty = dirty; }

  // Whether the picture must be redrawn for a widget of this size: dirty, or another size than the
  // last one. A new size makes a new pixmap (its contents undefined) and marks the picture dirty.
  bool NeedsRedraw(QSize const& size)
  {
    if (size != m_size || m_pixmap.size() != size)
    {
      m_size = size;
      m_pixmap = size.isEmpty() ? QPixmap() : QPixmap(size);
      m_dirty = true;
    }
    return m_dirty;
  }
  QSize GetSize() const { return m_size; }
  void Clear()
  {
    m_pixmap = QPixmap();
    m_size = QSize();
    m_dirty = true;
  }

private:
  QPixmap m_pixmap;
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
  if (!image.GetPixmap().isNull())
    painter.drawPixmap(0, 0, image.GetPixmap());
}
