// TCachedImage: the cached picture of a widget: a pixmap of the widget's size that is drawn once and
// shown again until something marks it dirty or the size changes. Main thread only.
#pragma once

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
