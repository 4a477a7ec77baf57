// TTransportToolButton: a transport bar button whose drop-down menu opens on a right click only,
// above the button; a left click acts at once however long it is held. A right press on a button
// with a context menu of its own goes no further than the button. Main thread.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QToolButton>

class TTransportToolButton : public QToolButton
{
  Q_OBJECT

public:
  explicit TTransportToolButton(QWidget* parent = nullptr);
  ~TTransportToolButton() override;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  // The menu taken off the button while the left button is down, so that the press stays a click.
  QPointer<QMenu> m_setAside;
};
