// TMouseObserver, TMouseActionChanceEvent, TMouseAction: the framework's mouse gestures. The observer
// watches one widget: a press asks the widget (a TMouseActionChanceEvent sent to it) for the gesture
// to run, and the live gesture then gets the moves and the release until it ends. The least of them:
// buttons, moves, releases and click counts. Main thread only.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPoint>

#include <memory>

class QMouseEvent;
class QWidget;

class TMouseAction
{
public:
  // What an operation answers: keep the gesture, end it, or hand over to the next one.
  enum EResult : int
  {
    EKeep = 0,
    EEnd = 1,
    ENext = 2
  };

  virtual ~TMouseAction();
  // clickCount 0 for a press, 1 for the second press of a double click.
  virtual int OnButtonDown(QMouseEvent& event, int clickCount);
  virtual int OnMouseMove(QMouseEvent& event);
  virtual int OnButtonUp(QMouseEvent& event);
};

class TMouseActionChanceEvent : public QEvent
{
public:
  // Kind 2 for the right button, 0 otherwise.
  TMouseActionChanceEvent(int kind, QPoint const& point, Qt::MouseButtons buttons,
                          Qt::KeyboardModifiers modifiers);
  static QEvent::Type Type();

  int m_kind;
  QPoint m_point;
  Qt::MouseButtons m_buttons;
  Qt::KeyboardModifiers m_modifiers;
  // The widget's answer: the gesture to run, or none.
  std::unique_ptr<TMouseAction> m_action;
};

class TMouseObserver : public QObject
{
  Q_OBJECT

public:
  explicit TMouseObserver(QWidget* widget);
  ~TMouseObserver() override;

  TMouseAction* GetAction() const { return m_action.get(); }
  // A running gesture follows a scroll of the view it works in (nothing yet).
  void PossiblyAutoScroll() {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Handle(int result);

  QWidget* m_widget;
  std::unique_ptr<TMouseAction> m_action;
};
