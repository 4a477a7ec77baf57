#include "platform/ambrel/TToolPanel.h"

#include "platform/ambrel/TGuiApplication.h"

#include <QPainter>

TToolPanel::TToolPanel(QWidget* parent) : QFrame(parent) {}

TToolPanel::~TToolPanel() = default;

bool TToolPanel::HasFocusHighlight() const
{
  return g_guiApp && g_guiApp->GetFocusedToolPanel() == this;
}

void TToolPanel::SetDefaultFocus()
{
  for (QWidget* const child : findChildren<QWidget*>())
    if (child->focusPolicy() != Qt::NoFocus && child->isEnabled())
    {
      child->setFocus(Qt::OtherFocusReason);
      return;
    }
  setFocus(Qt::OtherFocusReason);
}

void TToolPanel::paintEvent(QPaintEvent* event)
{
  QFrame::paintEvent(event);
  if (!HasFocusHighlight())
    return;
  QPainter painter(this);
  painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
