#include "source/cdgrabber/ui/TCdGrabberWindow.h"

#include <QDebug>

void OpenCdImportWindow()
{
  qInfo().noquote() << "The audio CD import is not available yet";
}
