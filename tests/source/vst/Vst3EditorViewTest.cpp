// The hosted VST3 plug-in's editor view against TestGain's view "X11 view" (no parent window here:
// the X11 half runs in source/vst/ui's tests), and the view's frame with its run loop.
#include "source/vst/TVst3Plugin.h"

#include "source/PlugIns/vst3set/Gain.h"
#include "source/vst/VstModules.h"
#include "tests/plugins/TestViewControl.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMutex>
#include <QPoint>

#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace Tolvarine;

namespace
{
QByteArray RegistryId(FUID const& id)
{
  // The registry form is 38 characters with its braces and dashes, so 40 leaves room for the
  // terminator.
  char text[40] = {};
  id.toRegistryString(text);
  return QByteArray(text);
}

// A plug-in window as the frame sees it: records the sizes it is asked for; the answering form
// returns the size it took (an invalid one for none).
class TResizedWindow : public QObject
{
  Q_OBJECT
public:
  QList<QSize> sizes;
public slots:
  // The listener is handed a plain QObject, so this slot is found through Qt's meta-object: its
  // name and argument have to stay as they are.
  void _PluginHasResizedItself(QSize size) { sizes << size; }
};

// The answering window: with the default maximum a request for 500 x 400 is answered with 450 x
// 400, and with refuse set by an invalid size. The request is recorded before either answer.
class TNarrowingWindow : public QObject
{
  Q_OBJECT
public:
  QList<QSize> sizes;
  int maximumWidth = 450;
  bool refuse = false;
public slots:
  QSize _PluginHasResizedItself(QSize size)
  {
    sizes << size;
    return refuse ? QSize() : QSize(qMin(size.width(), maximumWidth), size.height());
  }
};

class Vst3EditorViewTest : public TTestModulesFixture
{
protected:
  void TearDown() override
  {
    // The plug-in's objects run code from the module, so they go before the module is released.
    m_plugin.reset();
    TVstModulePrivate::Release(m_module);
    TTestModulesFixture::TearDown();
  }

  // TestGain with its view made; the view's control.
  ITestViewControl* OpenWithView()
  {
    // No view exists when this returns. The tests call CreateView themselves, which lets them set
    // the control's answers first.
    EXPECT_TRUE(m_module.Load(TestVst3Module("TestGain")));
    if (m_module.IsEmpty())
      return nullptr;
    m_plugin = std::make_unique<TVst3Plugin>(
        m_module.GetFactory(),
        TPluginRef::Create(QStringLiteral("TestGain"), 5, RegistryId(Gain::kProcessorCid)),
        &m_instanceMutexPointer);
    // The control is an interface of the controller, so the controller has to exist before it can
    // be asked for.
    if (!m_plugin->EnsureController())
      return nullptr;
    // This reference is owned by the fixture and given back by TearDownControl, which the tests
    // call before the plug-in and its module go.
    m_control = QueryInterface<ITestViewControl>(m_plugin->GetController());
    return m_control;
  }
  void TearDownControl()
  {
    if (m_control)
      m_control->release();
    // Cleared so that a second call releases nothing, and so that the next OpenWithView starts
    // from null.
    m_control = nullptr;
  }

  // The module's recorded calls, cut down to those on the view and the controller. The record
  // grows through a test, so later checks either count from its start or skip the earlier entries.
  QStringList ViewCalls() const
  {
    QStringList calls;
    for (QString const& call : CallsOf(QStringLiteral("TestGain")))
      if (call.startsWith(QLatin1String("view.")) || call.startsWith(QLatin1String("controller.")))
        calls << call;
    return calls;
  }
  QStringList CallsStartingWith(QString const& prefix) const
  {
    // The prefix is a regular expression, which is how one call can ask for
    // "view.(setFrame|destroyed)". Alternatives need the brackets: the anchor would otherwise bind
    // to the first one alone.
    return ViewCalls().filter(QRegExp("^" + prefix));
  }

  // Runs the main thread's next turns.
  static void Turn()
  {
    // Several passes, so that an event posted while another is handled is delivered as well.
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
  }

  QMutex m_instanceMutex{QMutex::Recursive};
  // The plug-in is given the address of this pointer. Declared before m_plugin, it and the mutex
  // outlive the plug-in when the fixture is destroyed.
  QMutex* m_instanceMutexPointer = &m_instanceMutex;
  TVstModule m_module;
  std::unique_ptr<TVst3Plugin> m_plugin;
  ITestViewControl* m_control = nullptr;
};

TEST_F(Vst3EditorViewTest, ASecondCreateViewKeepsTheFirstViewAndItsOutputs)
{
  ASSERT_TRUE(OpenWithView());
  bool resizable = false;
  bool x11 = false;
  ASSERT_TRUE(m_plugin->CreateView(&resizable, &x11));
  EXPECT_TRUE(resizable);
  EXPECT_TRUE(x11);
  // The outputs are left as they are.
  bool second = false;
  bool secondX11 = false;
  // A view is already there, so the call succeeds without asking the controller again; the single
  // createView in the record below shows it.
  EXPECT_TRUE(m_plugin->CreateView(&second, &secondX11));
  EXPECT_FALSE(second);
  EXPECT_FALSE(secondX11);
  EXPECT_TRUE(m_plugin->HasView());
  EXPECT_EQ(1, CallsStartingWith("controller.createView").size());
  EXPECT_EQ(QStringList{"controller.createView:editor"}, CallsStartingWith("controller.createView"));
  TearDownControl();
}

TEST_F(Vst3EditorViewTest, AViewWithoutTheX11FormIsNeverAttached)
{
  ITestViewControl* control = OpenWithView();
  ASSERT_TRUE(control);
  // Set before CreateView, which asks the view for both properties. The outputs start as true so
  // that a false has to come from the call.
  control->setTakesX11Window(false);
  control->setResizable(false);
  bool resizable = true;
  bool x11 = true;
  ASSERT_TRUE(m_plugin->CreateView(&resizable, &x11));
  EXPECT_FALSE(resizable);
  EXPECT_FALSE(x11);
  QSize size;
  int parent = 0;
  EXPECT_FALSE(m_plugin->AttachView(nullptr, &parent, &size, x11));
  // The size comes back even though attaching fails, so a caller can't take a filled size for
  // success.
  EXPECT_EQ(QSize(400, 300), size); // reported all the same
  EXPECT_TRUE(CallsStartingWith("view.attached").isEmpty());
  m_plugin->ReleaseView();
  // The removed call answers an attached one; a view that was never attached must not get it.
  EXPECT_TRUE(CallsStartingWith("view.removed").isEmpty());
  TearDownControl();
}

TEST_F(Vst3EditorViewTest, TheViewSizeOrItsFallBacks)
{
  struct TCase
  {
    char const* name;
    ViewRect answer;
    tresult result;
    bool attach;
    // The size expected both from AttachView, where the case attaches, and from GetControllerSize.
    // The offset rectangle gives 410 - 10 by 320 - 20, so 400 x 300. Without a frame the fallback
    // is 300 x 300; with a frame it is the last size asked for, which is -1 x -1 before any
    // request. A negative edge disqualifies a rectangle even if its width is positive, and 16384
    // is the largest side taken.
    QSize expected;
  } const cases[] = {
      {"an offset rectangle", {10, 20, 410, 320}, kResultOk, false, {400, 300}},
      {"a failing getSize with a frame, before any request", {0, 0, 400, 300}, kResultFalse, true, {-1, -1}},
      {"a failing getSize without frame", {0, 0, 400, 300}, kResultFalse, false, {300, 300}},
      {"an empty rectangle", {0, 0, 0, 300}, kResultOk, false, {300, 300}},
      {"negative coordinates", {-10, 0, 390, 300}, kResultOk, true, {-1, -1}},
      {"an inverted rectangle", {400, 300, 0, 0}, kResultOk, false, {300, 300}},
      {"wider than 16384", {0, 0, 16385, 300}, kResultOk, false, {300, 300}},
      {"16384 high", {0, 0, 100, 16384}, kResultOk, false, {100, 16384}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    ITestViewControl* control = OpenWithView();
    ASSERT_TRUE(control);
    // The answer is in place before the view is made, so no earlier size can be picked up.
    control->setSizeAnswer(c.answer, c.result);
    ASSERT_TRUE(m_plugin->CreateView());
    QSize size;
    if (c.attach)
    {
      // Without a parent window attaching fails, but by then the view has its frame, and that
      // changes the fallback GetControllerSize uses below.
      EXPECT_FALSE(m_plugin->AttachView(nullptr, nullptr, &size, true)); // no parent window here
      EXPECT_EQ(c.expected, size);
    }
    EXPECT_EQ(c.expected, m_plugin->GetControllerSize());
    TearDownControl();
    // Each case starts from a new plug-in and a freshly loaded module, so no frame, size or
    // recorded call carries over.
    m_plugin.reset();
    TVstModulePrivate::Release(m_module);
  }
  // Without view.
  ASSERT_TRUE(OpenWithView());
  EXPECT_EQ(QSize(300, 300), m_plugin->GetControllerSize());
  TearDownControl();
}

TEST_F(Vst3EditorViewTest, AFailingGetSizeTakesTheSizeTheViewLastAskedFor)
{
  ITestViewControl* control = OpenWithView();
  ASSERT_TRUE(control);
  // With getSize failing, GetControllerSize has to fall back on the frame, which makes the
  // remembered request visible.
  control->setSizeAnswer({0, 0, 0, 0}, kResultFalse);
  ASSERT_TRUE(m_plugin->CreateView());
  TResizedWindow window;
  // The result is ignored: it is false without a parent window, and the frame the view gets on the
  // way is all this test needs.
  m_plugin->AttachView(&window, nullptr, nullptr, true);
  EXPECT_EQ(kResultOk, control->requestResize({0, 0, 500, 400}, false));
  // No turn has run yet: the size is remembered during the request, before the window hears of it.
  EXPECT_EQ(QSize(500, 400), m_plugin->GetControllerSize());
  // A request for no size is no size the view asked for.
  EXPECT_EQ(kResultFalse, control->requestResize({0, 0, 20000, 400}, false));
  // 20000 is wider than 16384, so the request is refused and the size remembered before it stays.
  EXPECT_EQ(QSize(500, 400), m_plugin->GetControllerSize());
  m_plugin->ReleaseView();
  TearDownControl();
}

TEST_F(Vst3EditorViewTest, FilterNewSizeTakesTheConstraintAndGivesTheViewItsSize)
{
  ITestViewControl* control = OpenWithView();
  ASSERT_TRUE(control);
  // Without view the wanted size stands.
  EXPECT_EQ(QSize(500, 400), m_plugin->FilterNewSize(QSize(500, 400)));
  control->setMaximumWidth(480);
  ASSERT_TRUE(m_plugin->CreateView());
  // The view narrows 500 to its maximum of 480 and is then given the result through onSize, in
  // that order, as the record below shows.
  EXPECT_EQ(QSize(480, 400), m_plugin->FilterNewSize(QSize(500, 400)));
  EXPECT_EQ(QStringList({"view.checkSizeConstraint:0,0,500,400", "view.onSize:0,0,480,400"}),
            CallsStartingWith("view.(checkSizeConstraint|onSize)"));
  EXPECT_EQ(QSize(480, 400), m_plugin->GetControllerSize());
  // A wanted size that is no size reaches no view.
  EXPECT_EQ(QSize(-1, 400), m_plugin->FilterNewSize(QSize(-1, 400)));
  // A size outside the range comes back unchanged and unconstrained, even though the view's
  // maximum is 480. The count of two below is still that of the first request.
  EXPECT_EQ(QSize(20000, 400), m_plugin->FilterNewSize(QSize(20000, 400)));
  EXPECT_EQ(2, CallsStartingWith("view.(checkSizeConstraint|onSize)").size());
  TearDownControl();
}

TEST_F(Vst3EditorViewTest, KeyEventsTranslateToTheViewsKeyCodes)
{
  struct TCase
  {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    int character;
    int code;
    // A sum of bits: Shift 1, Alt 2, Qt's Control 4 and Meta 8, so Control with Shift gives 5. The
    // keypad modifier adds nothing here; it moves the digit's code instead, from 53 for a plain 5
    // to 24 + 5 = 29.
    int viewModifiers;
  } const cases[] = {
      {Qt::Key_5, Qt::KeypadModifier, "5", '5', 29, 0},
      {Qt::Key_5, Qt::NoModifier, "5", '5', 53, 0},
      {Qt::Key_0, Qt::KeypadModifier, "0", '0', 24, 0},
      {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, "", 0, 11, 5},
      {Qt::Key_Escape, Qt::NoModifier, "\x1b", 0x1b, 6, 0},
      {Qt::Key_F12, Qt::AltModifier, "", 0, 51, 2},
      {Qt::Key_Equal, Qt::NoModifier, "=", '=', 57, 0},
      {Qt::Key_Back, Qt::NoModifier, "", 0, 1, 0},
      {Qt::Key_Select, Qt::MetaModifier, "", 0, 17, 8},
      {Qt::Key_A, Qt::ShiftModifier, "A", 'A', 0, 1},
      {Qt::Key_Z, Qt::NoModifier, "z", 'z', 90, 0},
      {Qt::Key_Backspace, Qt::NoModifier, "\b", 8, 0, 0},
      {Qt::Key_Adiaeresis, Qt::NoModifier, QString(QChar(0xE4)), 0xE4, 0xC4, 0},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.key);
    QKeyEvent const event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    // A static function, so this test needs neither module nor view.
    TVst3Plugin::TTranslatedKey const key = TVst3Plugin::TranslateKeyEvent(event);
    EXPECT_EQ(c.character, int(key.character));
    EXPECT_EQ(c.code, int(key.virtualKey));
    EXPECT_EQ(c.viewModifiers, int(key.modifiers));
  }
}

TEST_F(Vst3EditorViewTest, KeysWheelAndFocusReachTheViewUntilItIsReleased)
{
  ITestViewControl* control = OpenWithView();
  ASSERT_TRUE(control);
  QKeyEvent early(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, "5");
  // A new QKeyEvent starts out accepted, so without a view OnKeyDown has to ignore it actively for
  // the key to go on to the window's parent.
  m_plugin->OnKeyDown(&early);
  EXPECT_FALSE(early.isAccepted());
  ASSERT_TRUE(m_plugin->CreateView());

  QKeyEvent down(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, "5");
  // Ignored beforehand, so that the acceptance checked below can only come from OnKeyDown.
  down.ignore();
  m_plugin->OnKeyDown(&down);
  EXPECT_TRUE(down.isAccepted());
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  m_plugin->OnKeyUp(&up);
  EXPECT_TRUE(up.isAccepted());
  EXPECT_TRUE(m_plugin->OnWheel(1.5f));
  m_plugin->OnFocus(true);
  // From here the view still receives and records its events but answers that it did not use them,
  // and the host has to pass that on as an ignored event or a false.
  control->setHandlesEvents(false);
  QKeyEvent refused(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  m_plugin->OnKeyDown(&refused);
  EXPECT_FALSE(refused.isAccepted());
  EXPECT_FALSE(m_plugin->OnWheel(-1.0f));
  // Character, key code, modifiers. The key release was made without text, so its character is 0,
  // and the space has both its character 32 and code 7. The wheel distance is recorded times 100:
  // 1.5 gives 150.
  EXPECT_EQ(QStringList({"view.onKeyDown:53,29,0", "view.onKeyUp:0,11,5", "view.onWheel:150",
                         "view.onFocus:1", "view.onKeyDown:32,7,0", "view.onWheel:-100"}),
            CallsStartingWith("view.on(Key|Wheel|Focus)"));

  m_plugin->ReleaseView();
  QKeyEvent late(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
  m_plugin->OnKeyDown(&late);
  EXPECT_FALSE(late.isAccepted());
  m_plugin->OnKeyUp(&late);
  EXPECT_FALSE(late.isAccepted());
  EXPECT_FALSE(m_plugin->OnWheel(1.0f));
  m_plugin->OnFocus(false);
  // Still the six calls from before the release: none of the four late events reached the view.
  EXPECT_EQ(6, CallsStartingWith("view.on(Key|Wheel|Focus)").size());
  TearDownControl();
}

TEST_F(Vst3EditorViewTest, ParameterUnderAPointAndKnobMode)
{
  ASSERT_TRUE(OpenWithView());
  EXPECT_TRUE(m_plugin->FindParameter(QPoint(10, 10), 300).isEmpty()); // no view yet
  ASSERT_TRUE(m_plugin->CreateView());
  // The record below holds y as 250. Counted from the bottom of a height of 300 it would have been
  // 50.
  EXPECT_EQ(QByteArray("0"), m_plugin->FindParameter(QPoint(10, 250), 300));
  EXPECT_TRUE(m_plugin->FindParameter(QPoint(300, 10), 300).isEmpty());
  // X11 counts y from the top, as the window does: y is passed as it is.
  EXPECT_EQ(QStringList({"view.findParameter:10,250", "view.findParameter:300,10"}),
            CallsStartingWith("view.findParameter"));
  // The knob mode belongs to the controller, so it is recorded there and not on the view.
  m_plugin->SetKnobMode(2);
  EXPECT_EQ(QStringList{"controller.setKnobMode:2"}, CallsStartingWith("controller.setKnobMode"));
  TearDownControl();
}

TEST_F(Vst3EditorViewTest, ReleaseViewTwiceDoesNothingTheSecondTime)
{
  ASSERT_TRUE(OpenWithView());
  ASSERT_TRUE(m_plugin->CreateView());
  TResizedWindow window;
  // Attaching fails for want of a parent window, but the view keeps the frame it was given, so the
  // release has one to take back.
  EXPECT_FALSE(m_plugin->AttachView(&window, nullptr, nullptr, true));
  m_plugin->ReleaseView();
  EXPECT_FALSE(m_plugin->HasView());
  QStringList const calls = ViewCalls();
  // Never attached: released without removed.
  EXPECT_TRUE(calls.filter("view.removed").isEmpty());
  // The frame is taken away before the view is destroyed; in the other order the view could still
  // call a frame that is going.
  EXPECT_EQ(QStringList({"view.setFrame", "view.setFrame:null", "view.destroyed"}),
            CallsStartingWith("view.(setFrame|destroyed)"));
  m_plugin->ReleaseView();
  EXPECT_EQ(calls, ViewCalls());
  // Releasing the plug-in's objects releases the view of a new one too.
  ASSERT_TRUE(m_plugin->CreateView());
  m_plugin->ReleasePluginObjects();
  EXPECT_FALSE(m_plugin->HasView());
  // One from the first view, one from the view that ReleasePluginObjects released.
  EXPECT_EQ(2, CallsStartingWith("view.destroyed").size());
  TearDownControl();
}

// The view's own resize: the window is told on the main thread's next turn, then the view gets the
// accepted rectangle, once per accepted request, never from inside resizeView.
TEST_F(Vst3EditorViewTest, AnAcceptedResizeRequestIsFollowedByOnSizeOnTheNextTurn)
{
  ITestViewControl* control = OpenWithView();
  ASSERT_TRUE(control);
  ASSERT_TRUE(m_plugin->CreateView());
  TResizedWindow window;
  m_plugin->AttachView(&window, nullptr, nullptr, true);

  EXPECT_EQ(kResultOk, control->requestResize({0, 0, 500, 400}, false));
  EXPECT_EQ(kResultOk, control->requestResize({10, 10, 610, 310}, false));
  // Both requests were accepted, yet nothing has been told so far: calling the view back from
  // inside its own request would re-enter it.
  EXPECT_TRUE(window.sizes.isEmpty());
  EXPECT_TRUE(CallsStartingWith("view.onSize").isEmpty());
  Turn();
  // Both requests arrive, in order and not merged. The second rectangle, 10,10 to 610,310, is 600
  // x 300 and comes back to the view moved to the origin.
  EXPECT_EQ(QList<QSize>({QSize(500, 400), QSize(600, 300)}), window.sizes);
  QStringList const calls = CallsStartingWith("view.(requestResize|onSize)");
  EXPECT_EQ(QStringList({"view.requestResize:0,0,500,400", "view.requestResize=0",
                         "view.requestResize:10,10,610,310", "view.requestResize=0",
                         "view.onSize:0,0,500,400", "view.onSize:0,0,600,300"}),
            calls);
  // Another turn adds nothing: a request is served once.
  Turn();
  EXPECT_EQ(calls, CallsStartingWith("view.(requestResize|onSize)"));
  m_plugin->ReleaseView();

  // A window that takes less gives the view what it took; one that refuses gives it nothing.
  ASSERT_TRUE(m_plugin->CreateView());
  TNarrowingWindow narrowing;
  m_plugin->AttachView(&narrowing, nullptr, nullptr, true);
  EXPECT_EQ(kResultOk, control->requestResize({0, 0, 500, 400}, false));
  Turn();
  // The record still holds the two onSize calls of the first view, hence mid(2). The view gets the
  // 450 the window took, not the 500 it asked for.
  EXPECT_EQ(QStringList{"view.onSize:0,0,450,400"}, CallsStartingWith("view.onSize").mid(2));
  // A view that confirms the size it is given in onSize asks for nothing new: no second round.
  control->setConfirmsOnSize(true);
  EXPECT_EQ(kResultOk, control->requestResize({0, 0, 400, 400}, false));
  Turn();
  // The second turn gives a repeated request the chance to show itself; without it a loop between
  // onSize and resizeView could go unnoticed.
  Turn();
  EXPECT_EQ(2, narrowing.sizes.size());
  EXPECT_EQ(QStringList({"view.onSize:0,0,450,400", "view.onSize:0,0,400,400"}),
            CallsStartingWith("view.onSize").mid(2));
  // The confirmation is answered with 0, kResultOk, although it starts no new round. A view told
  // of a failure might undo its resize.
  EXPECT_EQ(QStringList{"view.confirmed=0"}, CallsStartingWith("view.confirmed"));
  control->setConfirmsOnSize(false);
  narrowing.refuse = true;
  EXPECT_EQ(kResultOk, control->requestResize({0, 0, 300, 200}, false));
  Turn();
  // The window was asked a third time, but its invalid answer stops the round, so the onSize count
  // stays at two from each view.
  EXPECT_EQ(3, narrowing.sizes.size());
  EXPECT_EQ(4, CallsStartingWith("view.onSize").size());
  m_plugin->ReleaseView();
  TearDownControl();
}

TEST_F(Vst3EditorViewTest, ResizeRequestsWithNoSizeFromAnotherThreadOrAfterReleaseChangeNothing)
{
  ITestViewControl* control = OpenWithView();
  ASSERT_TRUE(control);
  // A failing getSize makes GetControllerSize show what the frame remembers, so the -1 x -1 below
  // proves that a refused request is not remembered either.
  control->setSizeAnswer({0, 0, 0, 0}, kResultFalse);
  ASSERT_TRUE(m_plugin->CreateView());
  TResizedWindow window;
  m_plugin->AttachView(&window, nullptr, nullptr, true);
  struct TCase
  {
    char const* name;
    ViewRect rect;
    // The rectangle of this case is a good one, so its refusal can only be due to the calling
    // thread. In the case before it the height is 16485 - 100 = 16385, one too many.
    bool otherThread;
  } const cases[] = {
      {"negative", {-1, 0, 400, 300}, false},          {"inverted", {0, 300, 400, 0}, false},
      {"wider than 16384", {0, 0, 16385, 300}, false}, {"higher than 16384", {100, 100, 200, 16485}, false},
      {"from another thread", {0, 0, 400, 300}, true},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kResultFalse, control->requestResize(c.rect, c.otherThread));
    Turn();
    EXPECT_TRUE(window.sizes.isEmpty());
    EXPECT_TRUE(CallsStartingWith("view.onSize").isEmpty());
    EXPECT_EQ(QSize(-1, -1), m_plugin->GetControllerSize());
  }
  // A request still on its way when the view is released reaches neither window nor view.
  EXPECT_EQ(kResultOk, control->requestResize({0, 0, 400, 300}, false));
  // The request was accepted and is waiting for the next turn. The release has to cancel it, or
  // the turn would resize the window for a view that is gone.
  m_plugin->ReleaseView();
  Turn();
  EXPECT_TRUE(window.sizes.isEmpty());
  EXPECT_TRUE(CallsStartingWith("view.onSize").isEmpty());
  TearDownControl();
}

// The view's run loop on the frame, without view: a descriptor and a timer run on the main thread.
class TCountingHandler : public Linux::IEventHandler, public Linux::ITimerHandler
{
public:
  tresult queryInterface(TUID const, void** object) override
  {
    *object = nullptr;
    return kNoInterface;
  }
  // The count is kept for the test to read and deletes nothing, since the handler lives on the
  // stack. It starts at 1 for the test's own reference.
  uint32 addRef() override { return uint32(++references); }
  uint32 release() override { return uint32(--references); }
  void onFDIsSet(Linux::FileDescriptor fd) override
  {
    ++descriptorCalls;
    char byte = 0;
    // Taking the byte out is what ends the call: a descriptor left readable would be reported
    // again and again.
    EXPECT_EQ(1, ::read(fd, &byte, 1));
    if (unregisterInCall)
    {
      // Unregistering from inside the call makes the loop drop its reference while the handler is
      // still running, which is the case the test is after.
      EXPECT_EQ(kResultOk, loop->unregisterEventHandler(this));
    }
  }
  void onTimer() override
  {
    ++timerCalls;
    if (unregisterInCall)
    {
      EXPECT_EQ(kResultOk, loop->unregisterTimer(this));
    }
  }

  int references = 1;
  int descriptorCalls = 0;
  int timerCalls = 0;
  bool unregisterInCall = false;
  Linux::IRunLoop* loop = nullptr;
};

// Runs the main thread's events until the condition holds or ten seconds have passed. The
// condition is asked once more at the end, so one met by the last pass counts.
bool WaitFor(std::function<bool()> const& done)
{
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(Vst3EditorViewFrameTest, TheRunLoopServesDescriptorsAndTimersUntilDetached)
{
  TResizedWindow window;
  auto* listener = new TPluginSizeListener(&window);
  // A view knows its host by the frame alone, so the run loop is asked for from there. The
  // reference gained is given back near the end of the test.
  Linux::IRunLoop* loop = QueryInterface<Linux::IRunLoop>(static_cast<IPlugFrame*>(listener));
  ASSERT_TRUE(loop);
  int pipeEnds[2] = {-1, -1};
  ASSERT_EQ(0, ::pipe(pipeEnds));
  TCountingHandler handler;
  handler.loop = loop;

  EXPECT_EQ(kInvalidArgument, loop->registerEventHandler(nullptr, pipeEnds[0]));
  EXPECT_EQ(kInvalidArgument, loop->registerEventHandler(&handler, -1));
  EXPECT_EQ(kResultFalse, loop->unregisterEventHandler(&handler));
  tresult fromThread = kResultOk;
  // Joined at once, so the result can be read without a lock. Registration from a thread other
  // than the main one is refused.
  std::thread([&] { fromThread = loop->registerTimer(&handler, 10); }).join();
  EXPECT_EQ(kResultFalse, fromThread);
  // None of the refused calls above kept a reference to the handler.
  EXPECT_EQ(1, handler.references);

  ASSERT_EQ(kResultOk, loop->registerEventHandler(&handler, pipeEnds[0]));
  ASSERT_EQ(kResultOk, loop->registerTimer(&handler, 5));
  // The test's own reference and one for each registration.
  EXPECT_EQ(3, handler.references);
  ASSERT_EQ(1, ::write(pipeEnds[1], "x", 1));
  ASSERT_TRUE(WaitFor([&] { return handler.descriptorCalls == 1 && handler.timerCalls >= 2; }));
  // A handler that unregisters from its own call is released after the call.
  handler.unregisterInCall = true;
  ASSERT_EQ(1, ::write(pipeEnds[1], "y", 1));
  // Back to 1 means that both the descriptor and the timer have unregistered themselves and that
  // the loop has let go of the handler.
  ASSERT_TRUE(WaitFor([&] { return handler.descriptorCalls == 2 && handler.references == 1; }));
  int const timerCalls = handler.timerCalls;
  // This byte stays unread: nobody watches the descriptor any more. The 100 ms below are twenty
  // periods of the 5 ms timer, long enough for a leftover one to show.
  ASSERT_EQ(1, ::write(pipeEnds[1], "z", 1));
  QElapsedTimer quiet;
  quiet.start();
  while (quiet.elapsed() < 100)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(2, handler.descriptorCalls);
  EXPECT_EQ(timerCalls, handler.timerCalls);

  // Detached, it drops what is registered and takes nothing new.
  handler.unregisterInCall = false;
  ASSERT_EQ(kResultOk, loop->registerTimer(&handler, 5));
  // The references are dropped within the call, with no turn of the event loop needed, so a
  // handler may go right after it.
  listener->Detach();
  EXPECT_EQ(1, handler.references);
  EXPECT_EQ(kResultFalse, loop->registerTimer(&handler, 5));
  EXPECT_EQ(kResultFalse, loop->registerEventHandler(&handler, pipeEnds[0]));
  // A rectangle that would otherwise do, so the refusal comes from the detached state.
  ViewRect rect{0, 0, 100, 100};
  EXPECT_EQ(kResultFalse, listener->resizeView(nullptr, &rect));
  // The run loop holds a reference to the listener. It goes first, so that the listener's own
  // release is the last one and returns 0.
  loop->release();
  EXPECT_EQ(0u, listener->release());
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}
} // namespace

#include "Vst3EditorViewTest.moc"
