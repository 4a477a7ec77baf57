// TPluginWindow: the window that shows a plug-in's editor, and the one the plug-in windows set last,
// which the application offers for screen captures. Main thread only. Plug-in editors are not shown
// yet: no such window is ever created.
#pragma once

#include <QPointer>
#include <QWidget>

class TPluginWindow : public QWidget
{
  Q_OBJECT

public:
  explicit TPluginWindow(QWidget* parent = nullptr);
  ~TPluginWindow() override;
};

extern QPointer<TPluginWindow> g_lastPluginWindow;

// Least form until plug-in windows have their chain: the active plug-in window (else the last one)
// shows tab n of its tab bar; n at or beyond the tab count shows tab 0, a negative n the last tab.
// Nothing without such a window or tabs.
void SelectPluginWindowTab(int n);
