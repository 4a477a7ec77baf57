// The framework's gesture engine on a plain widget, with the click clock set by the test: click
// counts of kept gestures, the start distance, request kinds, the answers of the operations, keys,
// the timer, replayed gestures, mouse-up calls and a gesture's exception.
#include "platform/ambrel/TMouseObserver.h"

#include "core/runtime/TException.h"
#include "core/runtime/TOperation.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The observer takes the time of clicks from this clock, so a test can put two presses an exact
// number of milliseconds apart.
struct TTestClock : TOperationClock
{
  int64_t now = 1000000;
  int64_t GetMilliseconds() const override { return now; }
};

// Global, so that a gesture destroyed late, along with the widget, still has a log to write to.
// SetUp empties it for the next test.
std::vector<std::string> s_log;
int s_warnings = 0;

// Writes the calls it gets to s_log as "id:what", so one comparison of the log checks which calls
// came, in what order and to which gesture.
class TRecordingAction : public TMouseAction
{
public:
  TRecordingAction(int id, int distance, int upResult)
      : TMouseAction(distance), m_id(id), m_upResult(upResult)
  {
  }
  ~TRecordingAction() override { Log("gone"); }
  int OnButtonDown(TMouseRecord const& r, int clickCount) override
  {
    Log("down" + std::to_string(clickCount) + "@" + std::to_string(r.point.x()));
    return EKeep;
  }
  int OnMouseMove(TMouseRecord const& r) override
  {
    // The throw comes before the log entry, so a move to 999 leaves no trace of its own in the
    // log.
    if (r.point.x() == 999)
      throw TException("broken");
    Log(std::string(IsDragging() ? "drag" : "move") + "@" + std::to_string(r.point.x()));
    return EKeep;
  }
  int OnStartDrag(bool) override
  {
    Log("start");
    return EKeep;
  }
  int OnKeyDown(int key) override
  {
    Log("key" + std::to_string(key));
    if (key == Qt::Key_T)
      SetTimer(5);
    return key == Qt::Key_Escape ? EEnd : EKeep;
  }
  int OnTimer() override
  {
    Log("timer");
    // Stops at the first tick; further "timer" entries would spoil the exact comparison of the
    // log.
    KillTimer();
    return EKeep;
  }
  int OnButtonUp(TMouseRecord const&) override
  {
    Log("up");
    // The answer ENext goes with a successor, set here first. Its id is 100 higher, so gesture 1
    // hands over to 101.
    if (m_upResult == ENext)
      SetNextAction(std::make_unique<TRecordingAction>(m_id + 100, 0, EEnd));
    return m_upResult;
  }

private:
  void Log(std::string const& what) { s_log.push_back(std::to_string(m_id) + ":" + what); }
  int m_id;
  int m_upResult;
};

// Plays the part of a view: the observer asks it for a gesture with a chance event, and it answers
// by putting an action into that event. The public fields shape the next action and keep the kinds
// asked for.
class TGestureWidget : public QWidget
{
public:
  int distance = 0;
  int upResult = TMouseAction::EKeep;
  int created = 0;
  std::vector<int> kinds;

protected:
  void customEvent(QEvent* event) override
  {
    if (event->type() != TMouseActionChanceEvent::Type())
      return;
    auto* const chance = static_cast<TMouseActionChanceEvent*>(event);
    kinds.push_back(chance->m_kind);
    if (chance->m_kind == 0)
      chance->m_action = std::make_unique<TRecordingAction>(++created, distance, upResult);
  }
};

class MouseObserverTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    s_log.clear();
    s_warnings = 0;
    // The observer class holds a pointer to this fixture's clock, so TearDown has to take it back
    // before the fixture goes.
    TMouseObserver::SetClock(&clock);
    widget.resize(400, 100);
    observer = new TMouseObserver(&widget);
    SetWarnUserCallback([](TException const&, bool) { ++s_warnings; });
  }
  void TearDown() override
  {
    SetWarnUserCallback(nullptr);
    TMouseObserver::SetClock(nullptr);
  }
  void Send(QEvent::Type type, int x, Qt::MouseButton button = Qt::LeftButton)
  {
    // As in Qt's own events, a release no longer counts its button among the held ones, and a move
    // names no button but still reports the held one.
    Qt::MouseButtons const buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(x, 50), QPointF(widget.mapToGlobal(QPoint(x, 50))),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
  }
  void Click(int x)
  {
    Send(QEvent::MouseButtonPress, x);
    Send(QEvent::MouseButtonRelease, x);
  }
  void Key(int key)
  {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
  }

  TTestClock clock;
  TGestureWidget widget;
  TMouseObserver* observer = nullptr;
};
} // namespace

// Gesture 1 answers EKeep at its releases, so it lives on and gets the next presses too. The
// second press comes exactly one interval after the first and still counts as click 1; the third
// gets 2, and its release ends the gesture.
TEST_F(MouseObserverTest, AKeptGestureCountsDoubleAndTripleClicksWithinTheIntervalAndDistance)
{
  int const interval = QApplication::doubleClickInterval();
  Click(10);
  clock.now += interval;
  Click(11);
  clock.now += 1;
  Click(10);
  // After a triple click the next press starts a new gesture.
  clock.now += 1;
  Click(10);
  // Too late, then too far.
  clock.now += interval + 1;
  Click(10);
  clock.now += 1;
  // One pixel beyond the start distance. With a distance of 10 the press is at 21, which the
  // expected 11 + 10 matches. Gesture 4 is still kept when the log is compared, so it has no
  // "gone".
  Click(10 + QApplication::startDragDistance() + 1);
  EXPECT_EQ(s_log, (std::vector<std::string>{
                       "1:down0@10", "1:up", "1:down1@11", "1:up", "1:down2@10", "1:up", "1:gone",
                       "2:down0@10", "2:up", "2:gone", "3:down0@10", "3:up", "3:gone",
                       "4:down0@" + std::to_string(11 + QApplication::startDragDistance()), "4:up"}));
}

TEST_F(MouseObserverTest, DraggingStartsPastTheStartDistanceAndTheAnswersEndOrHandOver)
{
  struct TCase
  {
    int distance;
    int upResult;
    std::vector<std::string> log;
  };
  int const platform = QApplication::startDragDistance();
  // Distance 0 makes the first move a drag, and -1 takes the platform's distance. If that is 10,
  // the move to 11 stays a "move", while 20 is exactly far enough to start. Gesture 101 got no
  // press, so it logs "move" in spite of its distance 0.
  TCase const cases[] = {
      {0, TMouseAction::EEnd, {"1:down0@10", "1:start", "1:drag@11", "1:drag@12", "1:up", "1:gone"}},
      {-1,
       TMouseAction::EEnd,
       {"1:down0@10", "1:move@11", "1:start", "1:drag@" + std::to_string(10 + platform), "1:up", "1:gone"}},
      {0,
       TMouseAction::ENext,
       {"1:down0@10", "1:start", "1:drag@11", "1:drag@12", "1:up", "1:gone", "101:move@13"}},
  };
  for (TCase const& c : cases)
  {
    s_log.clear();
    widget.created = 0;
    widget.distance = c.distance;
    widget.upResult = c.upResult;
    Send(QEvent::MouseButtonPress, 10);
    Send(QEvent::MouseMove, 11);
    Send(QEvent::MouseMove, c.distance == 0 ? 12 : 10 + platform);
    Send(QEvent::MouseButtonRelease, 12);
    // The handed-over gesture gets the next move.
    Send(QEvent::MouseMove, 13);
    EXPECT_EQ(s_log, c.log) << c.distance << " " << c.upResult;
    // Gesture 101 is still alive after the last case's comparison. Cancelling and moving the clock
    // on keep one case's clicks out of the next.
    observer->CancelAction();
    clock.now += 10000;
  }
}

TEST_F(MouseObserverTest, KeysTimersRequestKindsAndExceptions)
{
  widget.upResult = TMouseAction::EEnd;
  Send(QEvent::MouseButtonPress, 10);
  Key(Qt::Key_T);
  EXPECT_TRUE(QTest::qWaitFor([] { return !s_log.empty() && s_log.back() == "1:timer"; }, 10000));
  Key(Qt::Key_Escape);
  EXPECT_EQ(observer->GetAction(), nullptr);
  // The numbers are Qt's key codes: Key_T is 84 and Key_Escape 16777216.
  EXPECT_EQ(s_log, (std::vector<std::string>{"1:down0@10", "1:key84", "1:timer", "1:key16777216", "1:gone"}));

  Send(QEvent::MouseButtonPress, 10, Qt::RightButton);
  Send(QEvent::MouseButtonPress, 10, Qt::MiddleButton);
  EXPECT_EQ(widget.kinds, (std::vector<int>{0, 2, 4}));

  // A gesture's exception ends it and reaches the user; the event loop sees nothing.
  s_log.clear();
  Send(QEvent::MouseButtonPress, 10);
  Send(QEvent::MouseMove, 999);
  EXPECT_EQ(observer->GetAction(), nullptr);
  EXPECT_EQ(s_warnings, 1);
  // The drag starts first, as the distance is 0, and then OnMouseMove throws; hence "2:start"
  // without a drag entry.
  EXPECT_EQ(s_log, (std::vector<std::string>{"2:down0@10", "2:start", "2:gone"}));
}

TEST_F(MouseObserverTest, AReplayedGestureAndMouseUpCalls)
{
  int calls = 0;
  // The registered call runs at the next release and is then used up: the later click leaves the
  // count at 1.
  RegisterMouseUpAction([&] { ++calls; });
  TMouseRecord record{Qt::LeftButton, Qt::LeftButton, QPoint(20, 5), Qt::NoModifier};
  // Hands the gesture over directly, with no Qt event and no question to the widget; it then runs
  // the same course.
  observer->InitNewMouseAction(std::make_unique<TRecordingAction>(7, 0, TMouseAction::EEnd), record);
  record.point = QPoint(25, 5);
  observer->OnMouseMove(record);
  observer->ReleaseButton(record);
  EXPECT_EQ(s_log, (std::vector<std::string>{"7:down0@20", "7:start", "7:drag@25", "7:up", "7:gone"}));
  EXPECT_EQ(calls, 1);
  Click(10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(TMouseObserver::Of(&widget), observer);
}

TEST_F(MouseObserverTest, AKeptGestureGoesAfterTheDoubleClickInterval)
{
  // The test clock stands still from here on, so it is a real timer that drops the gesture.
  Click(10);
  ASSERT_NE(observer->GetAction(), nullptr);
  // Real time here: the interval is the platform's, a generous bound waits for it.
  EXPECT_TRUE(QTest::qWaitFor([this] { return observer->GetAction() == nullptr; },
                              QApplication::doubleClickInterval() + 10000));
  EXPECT_EQ(s_log.back(), "1:gone");
}

namespace
{
// Runs a system drag at its start, which swallows the release.
class TSystemDragAction : public TMouseAction
{
public:
  TSystemDragAction() : TMouseAction(0) {}
  ~TSystemDragAction() override { s_log.push_back("gone"); }
  int OnStartDrag(bool) override
  {
    s_log.push_back("system drag");
    SetSystemDraggingDone();
    return EKeep;
  }
  int OnMouseMove(TMouseRecord const&) override
  {
    s_log.push_back("move");
    return EKeep;
  }
  int OnButtonUp(TMouseRecord const& record) override
  {
    s_log.push_back("up@" + std::to_string(record.point.x()));
    return EEnd;
  }
};
} // namespace

TEST_F(MouseObserverTest, ASystemDragEndsAsAReleaseAndAScrollRepeatsTheLastMove)
{
  int calls = 0;
  RegisterMouseUpAction([&] { ++calls; });
  TMouseRecord record{Qt::LeftButton, Qt::LeftButton, QPoint(20, 5), Qt::NoModifier};
  observer->InitNewMouseAction(std::make_unique<TSystemDragAction>(), record);
  record.point = QPoint(25, 5);
  observer->OnMouseMove(record);
  // The move that started the drag is not passed on as a move. Its point, 25, becomes that of the
  // button up, whose EEnd ends the gesture.
  EXPECT_EQ(s_log, (std::vector<std::string>{"system drag", "up@25", "gone"}));
  EXPECT_EQ(observer->GetAction(), nullptr);
  EXPECT_EQ(calls, 1);

  // A view scrolled under a live drag: the gesture sees the mouse again where it was.
  s_log.clear();
  Send(QEvent::MouseButtonPress, 10);
  Send(QEvent::MouseMove, 11);
  observer->PossiblyAutoScroll();
  Send(QEvent::MouseButtonRelease, 11);
  observer->PossiblyAutoScroll();
  // The second "1:drag@11" comes from the first scroll call. The call after the release adds
  // nothing, although the gesture is still kept.
  EXPECT_EQ(s_log, (std::vector<std::string>{"1:down0@10", "1:start", "1:drag@11", "1:drag@11", "1:up"}));
  observer->CancelAction();
}

TEST_F(MouseObserverTest, AGestureHandedOverAfterTheReleaseGoesAfterTheDoubleClickInterval)
{
  widget.upResult = TMouseAction::ENext;
  Click(10);
  ASSERT_NE(observer->GetAction(), nullptr);
  // Real time here: the interval is the platform's, a generous bound waits for it.
  EXPECT_TRUE(QTest::qWaitFor([this] { return observer->GetAction() == nullptr; },
                              QApplication::doubleClickInterval() + 10000));
  EXPECT_EQ(s_log.back(), "101:gone");
}
