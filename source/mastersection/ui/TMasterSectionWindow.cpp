#include "source/mastersection/ui/TMasterSectionWindow.h"

#include <QCoreApplication>

namespace MasterSection
{
TWindow::TWindow(QWidget* parent) : TToolPanel(parent)
{
  setWindowTitle(QCoreApplication::translate("MasterSection", "Master Section"));
}
} // namespace MasterSection

QWidget* GetActivePluginWindow()
{
  return nullptr;
}
