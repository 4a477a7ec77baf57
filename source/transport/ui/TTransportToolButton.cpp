#include "source/transport/ui/TTransportToolButton.h"

#include "platform/ambrel/TMenu.h"

#include <QMouseEvent>

TTransportToolButton::TTransportToolButton(QWidget* parent) : QToolButton(parent) {}

TTransportToolButton::~TTransportToolButton() = default;

void TTransportToolButton::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
  {
    if (QMenu* const held = menu())
    {
      m_setAside = held;
      setMenu(nullptr);
    }
  }
  else if (event->button() == Qt::RightButton)
  {
    if (auto* const framework = qobject_cast<TMenu*>(menu()))
    {
      emit framework->aboutToShow();
      QPoint const above = mapToGlobal(QPoint(0, 0)) - QPoint(0, framework->sizeHint().height());
      framework->exec(above);
      // The button may have been pressed down by the menu's own handling: let it go again.
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      QToolButton::mouseReleaseEvent(&release);
      event->accept();
      return;
    }
    // A button with a context menu of its own keeps the press, so that the bar's menu does not
    // open over it.
    if (contextMenuPolicy() == Qt::CustomContextMenu)
    {
      event->accept();
      return;
    }
  }
  QToolButton::mousePressEvent(event);
}

void TTransportToolButton::mouseReleaseEvent(QMouseEvent* event)
{
  if (!menu())
  {
    if (m_setAside)
      setMenu(m_setAside);
    m_setAside.clear();
  }
  QToolButton::mouseReleaseEvent(event);
}
