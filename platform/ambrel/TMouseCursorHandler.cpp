/*
 * Remembers the last cursor it set and touches the widget only when a request differs from it.
 */
#include "platform/ambrel/TMouseCursorHandler.h"

#include <QPixmap>

TMouseCursorHandler::TMouseCursorHandler(QWidget* widget) : m_widget(widget) {}

bool TMouseCursorHandler::IsSameCursor(QCursor const& a, QCursor const& b)
{
  if (a.shape() != b.shape())
    return false;
  if (a.shape() != Qt::BitmapCursor)
    return true;
  // Cache keys, not pixels, are compared: equal images built separately count as different.
  return a.hotSpot() == b.hotSpot() && a.pixmap().cacheKey() == b.pixmap().cacheKey();
}

bool TMouseCursorHandler::SetCursor(QCursor const& cursor)
{
  if (!m_widget || (m_set && IsSameCursor(cursor, m_cursor)))
    return false;
  m_cursor = cursor;
  m_set = true;
  m_widget->setCursor(cursor);
  return true;
}
