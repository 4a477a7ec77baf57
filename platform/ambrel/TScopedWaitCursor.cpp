#include "platform/ambrel/TScopedWaitCursor.h"

#include <QApplication>
#include <QCursor>

TScopedWaitCursor::TScopedWaitCursor(bool on)
{
  if (on && qobject_cast<QApplication*>(QCoreApplication::instance()))
  {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_set = true;
  }
}

TScopedWaitCursor::~TScopedWaitCursor()
{
  if (m_set)
    QApplication::restoreOverrideCursor();
}
