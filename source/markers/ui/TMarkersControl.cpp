#include "source/markers/ui/TMarkersControl.h"

#include <QCoreApplication>

TMarkersControl::TMarkersControl(QWidget* parent) : TToolPanel(parent)
{
  setWindowTitle(QCoreApplication::translate("TMarkersControl", "Markers"));
}
