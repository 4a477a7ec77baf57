// TMouseObserver, TMouseActionChanceEvent, TMouseAction, TMouseRecord: the framework's mouse gestures.
// The observer watches one widget: a press asks the widget (a TMouseActionChanceEvent sent to it) for
// the gesture to run; the live gesture then gets the moves, keys, its timer and the release until it
// ends. A gesture kept after a release gets the next press as a double (click count 1) or triple click
// (2) when it comes within the double-click interval and the start distance; after that interval it
// goes. Click times read a
// TOperationClock that tests may set. A TException thrown by a gesture cancels it and is shown to the
// user; nothing crosses the event loop. Main thread only.
#pragma once

#include <QBasicTimer>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QMouseEvent;
class QWidget;
class TMouseObserver;
class TOperationClock;

// One mouse event as gestures see it, from Qt or made by a caller that replays a gesture.
struct TMouseRecord
{
  Qt::MouseButton button = Qt::NoButton;
  Qt::MouseButtons buttons = Qt::NoButton;
  QPoint point;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;

  static TMouseRecord From(QMouseEvent const& event);
};

class TMouseAction
{
public:
  // What an operation answers: keep the gesture (after a release: wait for a further click), end it,
  // or hand over to the next action.
  enum EResult : int
  {
    EKeep = 0,
    EEnd = 1,
    ENext = 2
  };

  // startDistance: pixels the mouse must move before dragging starts; 0 the first move, -1 the
  // platform's distance.
  explicit TMouseAction(int startDistance = -1);
  virtual ~TMouseAction();
  TMouseAction(TMouseAction const&) = delete;
  TMouseAction& operator=(TMouseAction const&) = delete;

  // clickCount 0 for a press, 1 and 2 for the second and third press of a double or triple click.
  virtual int OnButtonDown(TMouseRecord const& record, int clickCount);
  virtual int OnMouseMove(TMouseRecord const& record);
  virtual int OnKeyDown(int key);
  virtual int OnTimer();
  virtual int OnStartDrag(bool flag);
  virtual int OnButtonUp(TMouseRecord const& record);
  // The hint beside the mouse while dragging, asked after each move: the text, whether to show it,
  // where (a TPopupText placement) and its icon (1 delete, 4 snapped to a magnet, 0 none).
  struct TDragHint
  {
    QString text;
    bool show = false;
    int placement = 10;
    int icon = 0;
  };
  virtual void GetDragHint(TDragHint& hint) const;

  QPoint GetPressPoint() const { return m_pressPoint; }
  QPoint GetPoint() const { return m_point; }
  Qt::KeyboardModifiers GetPressModifiers() const { return m_pressModifiers; }
  int GetClickCount() const { return m_clickCount; }
  bool IsDragging() const { return m_dragging; }
  bool HasDragged() const { return m_dragged; }
  bool IsCancelled() const { return m_cancelled; }

protected:
  // Calls OnTimer every ms milliseconds until KillTimer or the end of the gesture.
  void SetTimer(int ms);
  void KillTimer();
  // The gesture ends after the operation that asked for it.
  void CancelAction();
  // Starts dragging now; flag reaches OnStartDrag.
  void TriggerOnStartDrag(bool flag);
  // A system drag (QDrag) ran to its end: the release it swallowed counts as done, and the gesture
  // gets its OnButtonUp when the operation that ran the drag returns.
  void SetSystemDraggingDone() { m_systemDraggingDone = true; }
  // Milliseconds between the last two presses this gesture got; -1 after one press.
  int64_t MsSinceLastClick() const { return m_msSinceLastClick; }
  // The gesture that continues after this one answers ENext.
  void SetNextAction(std::unique_ptr<TMouseAction> next) { m_next = std::move(next); }

private:
  friend class TMouseObserver;

  TMouseObserver* m_observer = nullptr;
  std::unique_ptr<TMouseAction> m_next;
  QPoint m_pressPoint;
  QPoint m_point;
  Qt::KeyboardModifiers m_pressModifiers = Qt::NoModifier;
  int64_t m_lastPressMs = 0;
  int64_t m_msSinceLastClick = -1;
  int m_startDistance;
  int m_clickCount = 0;
  bool m_dragging = false;
  bool m_dragged = false;
  bool m_cancelled = false;
  bool m_systemDraggingDone = false;
  bool m_released = false;
};

class TMouseActionChanceEvent : public QEvent
{
public:
  // Kind 2 for the right button or the menu key, 4 for the middle button, 0 otherwise.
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
  // A running gesture follows a scroll of the view it works in: it gets a move at the last mouse
  // position, which now lies over other content.
  void PossiblyAutoScroll();

  // Drives a gesture without the mouse (a keyboard step replays a drag): the action starts as if
  // pressed at the record's point, then gets the moves and the release given.
  void InitNewMouseAction(std::unique_ptr<TMouseAction> action, TMouseRecord const& record);
  void OnMouseMove(TMouseRecord const& record);
  void ReleaseButton(TMouseRecord const& record);
  // Ends the live gesture, if any.
  void CancelAction();

  // The observer of a widget, or null.
  static TMouseObserver* Of(QWidget* widget);
  // Click times; null puts the system clock back.
  static void SetClock(TOperationClock const* clock);
  static TOperationClock const& Clock();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  friend class TMouseAction;

  void Press(TMouseRecord const& record);
  void Move(TMouseRecord const& record);
  void Release(TMouseRecord const& record);
  // Runs one operation of the live gesture and applies its answer.
  void Run(std::function<int(TMouseAction&)> const& operation);
  void Finish(int result);
  void StartTimer(int ms);
  void StopTimer();
  void Adopt(std::unique_ptr<TMouseAction> action);
  int StartDistance(TMouseAction const& action) const;
  void ShowDragHint();
  void HideDragHint();

  QPointer<QWidget> m_widget;
  std::unique_ptr<TMouseAction> m_action;
  TMouseRecord m_lastRecord;
  int m_timerId = 0;
  QBasicTimer m_keepTimer;
  bool m_hintShown = false;
};

// A call made once at the next release of a mouse button in any observed widget (or after a system
// drag ends).
void RegisterMouseUpAction(std::function<void()> action);
void RunMouseUpActions();
