// TAutoHideChildToolWindow: binds a tool window (a modeless dialog beside a view) to the window of
// its parent: while that window is minimised or hidden the tool window is hidden too, and it comes
// back when the window does, unless it was closed meanwhile. Owned by the tool window; main thread.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

class TAutoHideChildToolWindow : public QObject
{
  Q_OBJECT

public:
  explicit TAutoHideChildToolWindow(QWidget* toolWindow);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Follow();

  QPointer<QWidget> m_toolWindow;
  QPointer<QWidget> m_parentWindow;
  bool m_autoHidden = false;
};
