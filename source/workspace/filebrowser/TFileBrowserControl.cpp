#include "source/workspace/filebrowser/TFileBrowserControl.h"

#include <QCoreApplication>

TFileBrowserControl::TFileBrowserControl(QWidget* parent, QWidget* mainWindow)
    : TToolPanel(parent), m_mainWindow(mainWindow)
{
  setWindowTitle(QCoreApplication::translate("TFileBrowserControl", "File Browser"));
}
