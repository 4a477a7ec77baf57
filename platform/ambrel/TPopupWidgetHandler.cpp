/*
 * Remembers extra pop-ups by weak pointers and tells whether a widget is or lies in one.
 */
#include "platform/ambrel/TPopupWidgetHandler.h"

void TPopupWidgetHandler::WatchExtraPopupWidget(QWidget* popup)
{
  // Clears out entries whose pop-up was deleted, so that the list does not fill with null
  // pointers.
  m_extra.removeAll(QPointer<QWidget>());
  if (popup && !m_extra.contains(popup))
    m_extra << popup;
}

bool TPopupWidgetHandler::IsExtraPopupWidget(QWidget const* widget) const
{
  for (QPointer<QWidget> const& popup : m_extra)
    if (popup && widget && (popup == widget || popup->isAncestorOf(widget)))
      return true;
  return false;
}
