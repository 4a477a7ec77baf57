#include "source/documents/WaveUndo.h"

#include "core/text/StringUtilities.h"

#include <QCoreApplication>

QString ElapsedTimeTextFor(int milliseconds)
{
  if (milliseconds > 99)
    return StringFromMilliseconds(milliseconds);
  if (milliseconds >= 2)
    return QCoreApplication::translate("QFile", "%1 ms").arg(milliseconds);
  return QCoreApplication::translate("QFile", "1 ms");
}

QString ElapsedTimeText(QTime const& start, int* elapsedMs)
{
  int ms = start.msecsTo(QTime::currentTime());
  // Across midnight the time of day starts again.
  if (ms < 0)
    ms += 24 * 60 * 60 * 1000;
  if (elapsedMs)
    *elapsedMs = ms;
  return ElapsedTimeTextFor(ms);
}
