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
