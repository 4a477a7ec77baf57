/*
 * Decides whether a cached pixmap still fits the asked size and ratio, and readies it for
 * repainting when it does not.
 */
#include "platform/ambrel/TPixmapCache.h"

bool TPixmapCache::Init(QSize size, qreal ratio)
{
  QSize const pixels = size * ratio;
  if (!m_dirty && m_pixmap.size() == pixels && m_pixmap.devicePixelRatio() == ratio)
    return false;
  // A dirty pixmap of the right size is kept along with its old pixels, so the caller has to paint
  // over them.
  if (m_pixmap.size() != pixels)
    m_pixmap = QPixmap(pixels);
  m_pixmap.setDevicePixelRatio(ratio);
  m_dirty = false;
  return true;
}
