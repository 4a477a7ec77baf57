#include "source/metadata/ui/TMetaDataControl.h"

#include <QCoreApplication>

TMetaDataControl::TMetaDataControl(QWidget* parent, bool inToolWindow)
    : TToolPanel(parent), m_inToolWindow(inToolWindow)
{
  setWindowTitle(QCoreApplication::translate("TMetaDataControl", "Meta-Data"));
}
