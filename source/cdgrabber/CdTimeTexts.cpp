#include "source/cdgrabber/CdTimeTexts.h"

QString SecondsToShortText(int64_t seconds)
{
  int64_t const minutes = seconds / 60;
  int const s = static_cast<int>(seconds % 60);
  if (minutes >= 60 || minutes <= -60)
    return QString::asprintf("%dh %d' %d\"", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60),
                             s);
  if (minutes % 60 != 0)
    return QString::asprintf("%d' %d\"", static_cast<int>(minutes % 60), s);
  return QString::asprintf("%d\"", s);
}
