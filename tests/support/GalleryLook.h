#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QToolButton>
#include <QWidget>

namespace test_support
{
// The button a ribbon gallery shows for the item (0 the first), as the user sees and clicks it; null
// outside its items.
inline QToolButton* GalleryItemButton(QWidget const* gallery, int index)
{
  return gallery ? gallery->findChild<QToolButton*>(QStringLiteral("GalleryItem%1").arg(index + 1),
                                                    Qt::FindDirectChildrenOnly)
                 : nullptr;
}

// How many items the gallery shows buttons for.
inline int GalleryItemCount(QWidget const* gallery)
{
  int count = 0;
  while (GalleryItemButton(gallery, count))
    ++count;
  return count;
}

// The colour a swatch button shows: the middle of its icon.
inline QColor SwatchColor(QToolButton const* button)
{
  QImage const image = button->icon().pixmap(button->iconSize()).toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}
} // namespace test_support
