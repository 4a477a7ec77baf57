#include "source/cdgrabber/ui/TCdGrabberWindow.h"

#include <QDebug>

void OpenCdGrabberWindow()
{
  qInfo().noquote() << "The audio CD import is not available yet";
}
