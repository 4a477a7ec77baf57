// TPopupWidgetHandler: keeps a pop-up widget (a tool panel's drop-down) open while pop-ups it opened
// are shown: a click in a watched extra pop-up does not count as a click outside. Least form: it only
// keeps the widgets it watches, for the pop-up to ask. Main thread only.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class TPopupWidgetHandler
{
public:
  explicit TPopupWidgetHandler(QWidget* watched) : m_watched(watched) {}

  // The pop-up the handler is for; null once it is gone.
  QWidget* GetWatchedWidget() const { return m_watched; }
  void WatchExtraPopupWidget(QWidget* popup);
  // Whether the widget is one of the live extra pop-ups or inside one.
  bool IsExtraPopupWidget(QWidget const* widget) const;

private:
  QPointer<QWidget> m_watched;
  QList<QPointer<QWidget>> m_extra;
};
