/*
 * A bare widget, and a global pointer that turns null when its window is destroyed.
 */
#include "source/vst/TPluginWindow.h"

QPointer<TPluginWindow> g_lastPluginWindow;

TPluginWindow::TPluginWindow(QWidget* parent) : QWidget(parent) {}

TPluginWindow::~TPluginWindow() = default;
