/*
 * Picks one image from a vertical strip of equally high ones: height 48, count 3 and index 5 give
 * rows 32 to 47.
 */
#include "platform/ambrel/PixmapStrips.h"

#include <QPixmap>

#include <algorithm>

QRect PixmapSourceRectVert(QPixmap const& pixmap, int count, int index)
{
  if (count < 1)
    return pixmap.rect();
  int const height = pixmap.height() / count;
  return QRect(0, std::clamp(index, 0, count - 1) * height, pixmap.width(), height);
}
