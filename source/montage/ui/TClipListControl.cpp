#include "source/montage/ui/TClipListControl.h"

#include <QCoreApplication>

TClipListControl::TClipListControl(QWidget* parent) : TToolPanel(parent)
{
  setWindowTitle(QCoreApplication::translate("TClipListControl", "Clips"));
}
