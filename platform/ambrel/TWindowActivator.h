// TWindowActivator: brings its window back to the front a while later, once, unless the window was
// hidden meanwhile; another request before then starts the wait again. Main thread.
#pragma once

#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

class TWindowActivator : public QObject
{
  Q_OBJECT

public:
  explicit TWindowActivator(QWidget* window);

  void ActivateLater(int delayMs = 1000);

private:
  QPointer<QWidget> m_window;
  QTimer* m_timer = nullptr;
};
