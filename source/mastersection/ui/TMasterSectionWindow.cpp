#include "source/mastersection/ui/TMasterSectionWindow.h"

#include <QCoreApplication>

namespace MasterSection
{
namespace
{
TWindow* s_window = nullptr;
}

TWindow::TWindow(QWidget* parent) : TToolPanel(parent)
{
  setWindowTitle(QCoreApplication::translate("MasterSection", "Master Section"));
  s_window = this;
}

TWindow::~TWindow()
{
  if (s_window == this)
    s_window = nullptr;
}

TWindow* TWindow::Instance()
{
  return s_window;
}
} // namespace MasterSection

QWidget* GetActivePluginWindow()
{
  return nullptr;
}
