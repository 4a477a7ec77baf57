#include "source/montage/ui/TMontageNotesControl.h"

#include <QCoreApplication>

TMontageNotesControl::TMontageNotesControl(QWidget* parent) : TToolPanel(parent)
{
  setWindowTitle(QCoreApplication::translate("TMontageNotesControl", "Notes"));
}
