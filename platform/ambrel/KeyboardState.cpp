#include "platform/ambrel/KeyboardState.h"

#include <QGuiApplication>

bool IsShiftPressed()
{
  // Without a GUI application there is no window system to ask.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
         (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}
