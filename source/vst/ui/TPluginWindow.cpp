#include "source/vst/ui/TPluginWindow.h"

#include <QApplication>
#include <QTabBar>

QPointer<TPluginWindow> g_lastPluginWindow;

TPluginWindow::TPluginWindow(QWidget* parent) : QWidget(parent) {}

TPluginWindow::~TPluginWindow() = default;

void SelectPluginWindowTab(int n)
{
  TPluginWindow* window = qobject_cast<TPluginWindow*>(QApplication::activeWindow());
  if (!window)
    window = g_lastPluginWindow;
  QTabBar* const tabs = window ? window->findChild<QTabBar*>() : nullptr;
  if (!tabs || tabs->count() == 0)
    return;
  tabs->setCurrentIndex(n < 0 ? tabs->count() - 1 : (n >= tabs->count() ? 0 : n));
}
