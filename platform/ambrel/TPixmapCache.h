// TPixmapCache: a pixmap painted once for a size and reused until the size changes or it is marked
// dirty. Main thread (a QPixmap). Least form: the painted layer of a widget at its device pixel ratio.
#pragma once

#include <QPixmap>

class TPixmapCache
{
public:
  // True when the pixmap had to be made anew (its size or ratio changed, or it was dirty): the caller
  // paints it then.
  bool Init(QSize size, qreal ratio);
  void MarkDirty() { m_dirty = true; }
  bool IsDirty() const { return m_dirty; }
  QPixmap& Pixmap() { return m_pixmap; }

private:
  QPixmap m_pixmap;
  bool m_dirty = true;
};
