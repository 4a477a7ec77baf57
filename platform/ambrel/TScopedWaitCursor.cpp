#include "platform/ambrel/TScopedWaitCursor.h"

#include <QApplication>
#include <QCursor>

TScopedWaitCursor::TScopedWaitCursor(bool on)
{
  if (on)
    SetCursorNow();
}

TScopedWaitCursor::~TScopedWaitCursor()
{
  UnsetCursorNow();
}

void TScopedWaitCursor::SetCursorNow()
{
  if (m_set || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    return;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  m_set = true;
}

void TScopedWaitCursor::UnsetCursorNow()
{
  if (!m_set)
    return;
  m_set = false;
  // A cursor kept until the end outlives the application, and its cursor stack with it.
  if (QCoreApplication::instance())
    QApplication::restoreOverrideCursor();
}
