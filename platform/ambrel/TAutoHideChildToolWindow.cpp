/*
 * Watches a tool window and the top-level window above its parent, and hides or shows the first as
 * the second goes away or returns.
 */
#include "platform/ambrel/TAutoHideChildToolWindow.h"

#include <QEvent>
#include <QWidget>

TAutoHideChildToolWindow::TAutoHideChildToolWindow(QWidget* toolWindow)
    : QObject(toolWindow), m_toolWindow(toolWindow)
{
  QWidget* const parent = toolWindow ? toolWindow->parentWidget() : nullptr;
  m_parentWindow = parent ? parent->window() : nullptr;
  if (m_parentWindow)
    m_parentWindow->installEventFilter(this);
  if (m_toolWindow)
    m_toolWindow->installEventFilter(this);
}

bool TAutoHideChildToolWindow::eventFilter(QObject* watched, QEvent* event)
{
  // A close by the user drops the claim to bring the window back, so the parent's next show leaves
  // it closed.
  if (watched == m_toolWindow && event->type() == QEvent::Close)
    m_autoHidden = false;
  else if (watched == m_parentWindow && (event->type() == QEvent::WindowStateChange ||
                                         event->type() == QEvent::Hide || event->type() == QEvent::Show))
    Follow();
  return QObject::eventFilter(watched, event);
}

void TAutoHideChildToolWindow::Follow()
{
  if (!m_toolWindow || !m_parentWindow)
    return;
  bool const away = !m_parentWindow->isVisible() || m_parentWindow->isMinimized();
  if (away && m_toolWindow->isVisible())
  {
    // Set just when this class hides a visible window; one already hidden stays hidden on return.
    m_autoHidden = true;
    m_toolWindow->hide();
  }
  else if (!away && m_autoHidden)
  {
    m_autoHidden = false;
    m_toolWindow->show();
  }
}
