/*
 * Each request restarts one single-shot timer, and the window is raised and activated when it
 * fires, provided it still exists and is visible then.
 */
#include "platform/ambrel/TWindowActivator.h"

#include <QTimer>
#include <QWidget>

TWindowActivator::TWindowActivator(QWidget* window)
    : QObject(window), m_window(window), m_timer(new QTimer(this))
{
  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this,
          [this]
          {
            if (!m_window || !m_window->isVisible())
              return;
            m_window->raise();
            m_window->activateWindow();
          });
}

void TWindowActivator::ActivateLater(int delayMs)
{
  m_timer->start(delayMs);
}
