// The title bar of a plug-in window, which has no system frame: a tool bar with the close, help and
// fold buttons, the window's icon and title, and the button of the slot's plug-in menu. Dragging it
// moves the window, a double click folds it. Also the title rule of a slot's window and the position
// where plug-in windows go while a plug-in menu of one of them runs. Main thread only.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QToolBar>

class TPluginWindow;

class TTitleBarAsCommandBar : public QToolBar
{
  Q_OBJECT

public:
  static constexpr int kHeight = 20;

  explicit TTitleBarAsCommandBar(TPluginWindow* window);
  ~TTitleBarAsCommandBar() override;

  TPluginWindow* GetWindow() const { return m_window; }
  // Repaints when the kind changes.
  void SetWindowKind(int kind);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  TPluginWindow* m_window;
  int m_kind = -1;
};

// A label whose least width is 20 px, so that a long title never widens the window.
class TTitleLabel : public QLabel
{
  Q_OBJECT

public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override;
};

// Builds the window's title bar, its actions and labels (the window's fields), at the top.
TTitleBarAsCommandBar* BuildTitleBar(TPluginWindow* window);

// The title of a slot's window: "Master Section" in the chain arrangement or without element, else
// "%1:%2" (slot number, plug-in name), with " (%3)" (the preset name) only while the plug-in controls
// are not in the window and there is a preset name.
QString PluginWindowTitleText(bool chainOrNoElement, int slot, QString const& pluginName,
                              QString const& presetName, bool controlsInWindow);

// The Control key (Command on a Mac keyboard) is held now.
bool IsControlPressed();

// (0, 0) while no plug-in menu of a plug-in window runs, else that window's top-left corner: windows
// opened or restored meanwhile go there.
QPoint PendingPluginMenuPosition();

// The plug-in window whose title bar was pressed last, for screen captures; null when gone.
QWidget* GetWidgetForScreenCapture();
