// TPluginViewWidget: the widget of a plug-in window that holds one editor view. For a plug-in's own
// editor it is a native child window, whose X11 window id is the parent the plug-in's view is
// attached to ("X11EmbedWindowID", the only form offered on this platform); a host-drawn editor is
// an ordinary widget inside it. Main thread only.
#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

class TPluginViewWidget : public QWidget
{
  Q_OBJECT

public:
  // viewMode: 0 a fixed-size native editor, 1 a resizable native editor, 2 a host-drawn editor.
  explicit TPluginViewWidget(QWidget* parent, int viewMode);
  ~TPluginViewWidget() override;

  int GetViewMode() const { return m_viewMode; }
  // The view size the window applied last; (-1, -1) until then.
  void SetStoredSize(QSize const& size);
  // The stored size once there is one.
  QSize sizeHint() const override;
  // The native window the plug-in's view is attached to; none for a host-drawn editor.
  void SetNativeView(QWidget* nativeView) { m_nativeView = nativeView; }

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private slots:
  // Some editors draw nothing until their window is attached again once it is on screen.
  void _LateRedraw();

private:
  int m_viewMode;
  QSize m_storedSize{-1, -1};
  QPointer<QWidget> m_nativeView;
};
