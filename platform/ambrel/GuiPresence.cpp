/*
 * Combines the process flags, the type of the application object and the platform name; before a
 * QGuiApplication exists the answer is false.
 */
#include "platform/ambrel/GuiPresence.h"

#include "core/runtime/ProcessMode.h"

#include <QGuiApplication>

bool HasGui()
{
  if (g_oneShot || g_isService || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return false;
  QString const platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}
