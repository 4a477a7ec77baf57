#include "source/vst/ui/TPluginWindow.h"

QPointer<TPluginWindow> g_lastPluginWindow;

TPluginWindow::TPluginWindow(QWidget* parent) : QWidget(parent) {}

TPluginWindow::~TPluginWindow() = default;
