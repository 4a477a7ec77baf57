// TPluginWindow: the window that shows a plug-in's editor, and the one the plug-in windows set last,
// which the application offers for screen captures. Main thread only. Plug-in editors are not shown
// yet: no such window is ever created.
#pragma once

#include <QPointer>
#include <QWidget>

class TPlugin;

class TPluginWindow : public QWidget
{
  Q_OBJECT

public:
  explicit TPluginWindow(QWidget* parent = nullptr);
  ~TPluginWindow() override;

  // The plug-in whose editor the window shows; null while it shows none. Not owned.
  TPlugin* GetPlugin() const { return m_plugin; }
  void SetPlugin(TPlugin* plugin) { m_plugin = plugin; }

private:
  TPlugin* m_plugin = nullptr;
};

extern QPointer<TPluginWindow> g_lastPluginWindow;

// Least form until plug-in windows have their chain: the active plug-in window (else the last one)
// shows tab n of its tab bar; n at or beyond the tab count shows tab 0, a negative n the last tab.
// Nothing without such a window or tabs.
void SelectPluginWindowTab(int n);
