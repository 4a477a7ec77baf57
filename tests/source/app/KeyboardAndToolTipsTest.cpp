// Transport keys from anywhere, tool tips with shortcut and help hint, the focused tool panel and the
// overlapping action contexts, through the application object's notify.
#include "source/app/TVarneloApplication.h"
#include "support/ProcessUntil.h"

#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TToolPanel.h"
#include "platform/ambrel/ToolTips.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// The main workspace, recording the transport requests it receives.
class TRecordingWorkspace : public TMainWorkspace
{
public:
  // The overrides only write down the request, so no playback starts. The options number is part
  // of the text, which lets the cases tell "play 1" (Shift) from "play 2" (Control).
  void _ActGlobalPlay(int options) override { requests << QStringLiteral("play %1").arg(options); }
  void _ActGlobalPlayStart() override { requests << QStringLiteral("start"); }
  void _ActGlobalPlayStop() override { requests << QStringLiteral("stop"); }

  QStringList requests;
};

// Gives each test a shown, active workspace with an empty column for widgets. A test puts a widget
// in with Add, sends it a key and compares what Requests returns.
class KeyboardTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_workspace = std::make_unique<TRecordingWorkspace>();
    // The unique_ptr owns the workspace; if closing it deleted it as well, it would be destroyed
    // twice.
    m_workspace->setAttribute(Qt::WA_DeleteOnClose, false);
    m_central = new QWidget;
    m_layout = new QVBoxLayout(m_central);
    m_workspace->setCentralWidget(m_central);
    m_workspace->show();
    // A widget gets the application's focus only in the active window, and Add waits for exactly
    // that.
    QApplication::setActiveWindow(m_workspace.get());
  }

  // The requests the keys made: the slots are called asynchronously, and a call queued after them
  // runs after them.
  QStringList Requests()
  {
    bool done = false;
    QMetaObject::invokeMethod(
        m_workspace.get(), [&done] { done = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(ProcessUntil([&done] { return done; }));
    QStringList const requests = m_workspace->requests;
    // Emptied on each call, so a result holds only what came since the previous one and the cases
    // of a loop do not add up.
    m_workspace->requests.clear();
    return requests;
  }

  // Puts the widget into the workspace's column, which makes the workspace its owner, and gives it
  // the focus. Focus can arrive late, so the events are processed until it has. A timeout marks
  // the test as failed but still returns the widget.
  template<typename TWidget> TWidget* Add(TWidget* widget)
  {
    m_layout->addWidget(widget);
    widget->show();
    widget->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(ProcessUntil([widget] { return QApplication::focusWidget() == widget; }));
    return widget;
  }

  // Owns everything below it: the central widget and its layout are plain pointers that go with
  // the workspace.
  std::unique_ptr<TRecordingWorkspace> m_workspace;
  QWidget* m_central = nullptr;
  QVBoxLayout* m_layout = nullptr;
};

// Qt::Key_Enter is the keypad's key, the main keyboard's being Key_Return; the keypad flag is
// added because a real key event carries it too.
void PressKeypadEnter(QWidget* widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
  QTest::keyClick(widget, Qt::Key_Enter, modifiers | Qt::KeypadModifier);
}

// Both zeros have the same key code, so the keypad flag alone tells this one from the 0 of the
// main keyboard.
void PressKeypad0(QWidget* widget)
{
  QTest::keyClick(widget, Qt::Key_0, Qt::KeypadModifier);
}
} // namespace

TEST_F(KeyboardTest, KeypadEnterStartsPlaybackUnlessATextFieldNeedsIt)
{
  struct TCase
  {
    char const* what;
    // A function rather than a widget, so that each widget is made only when its case runs and can
    // be deleted at the end of it.
    std::function<QWidget*()> widget;
    Qt::KeyboardModifiers modifiers;
    QStringList requests;
  };
  // In a plain line edit the keypad Enter plays and the modifier picks the request: none gives
  // "start", Shift "play 1", Control "play 2". Spin box and text edit keep the key, so their lists
  // are empty.
  TCase const cases[] = {
      {"line edit", [] { return new QLineEdit; }, Qt::NoModifier, {"start"}},
      {"line edit with Shift", [] { return new QLineEdit; }, Qt::ShiftModifier, {QStringLiteral("play 1")}},
      {"line edit with Control",
       [] { return new QLineEdit; },
       Qt::ControlModifier,
       {QStringLiteral("play 2")}},
      {"push button", [] { return new QPushButton("Go"); }, Qt::NoModifier, {"start"}},
      {"spin box", [] { return new QSpinBox; }, Qt::NoModifier, {}},
      {"text edit", [] { return new QTextEdit; }, Qt::NoModifier, {}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    QWidget* const widget = Add(c.widget());
    PressKeypadEnter(widget, c.modifiers);
    EXPECT_EQ(c.requests, Requests());
    // Takes the widget out of the layout and frees the focus before the next case adds its own.
    delete widget;
  }
}

TEST_F(KeyboardTest, KeypadEnterEndsACellEditInsteadOfPlaying)
{
  auto* table = new QTableView;
  auto* model = new QStandardItemModel(2, 2, table);
  table->setModel(model);
  Add(table);
  table->setCurrentIndex(model->index(0, 0));
  table->edit(model->index(0, 0));
  // The cell's editor is a QLineEdit too, the class that plays on keypad Enter when it stands
  // alone. The wait makes sure that the key goes to the editor and not to the table.
  ASSERT_TRUE(ProcessUntil([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));

  PressKeypadEnter(QApplication::focusWidget());
  EXPECT_EQ(QStringList(), Requests());
  // Focus back on the table shows that the key ended the edit and was not merely swallowed.
  EXPECT_EQ(table, QApplication::focusWidget());
}

TEST_F(KeyboardTest, KeypadEnterIsLeftToADialogsDefaultButtonAndToValueEntryDialogs)
{
  QLineEdit* const edit = Add(new QLineEdit);
  // Between Enter and Leave the same key in the same kind of line edit, which otherwise gives
  // "start", must give nothing. The state sits in the application object, so it has to be left
  // again before the next key.
  g_varneloApplication->EnterValueEntryDialog();
  PressKeypadEnter(edit);
  g_varneloApplication->LeaveValueEntryDialog();
  EXPECT_EQ(QStringList(), Requests());

  QDialog dialog(m_workspace.get());
  auto* ok = new QPushButton("OK", &dialog);
  ok->setDefault(true);
  int clicks = 0;
  QObject::connect(ok, &QPushButton::clicked, [&clicks] { ++clicks; });
  auto* dialogEdit = new QLineEdit(&dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(dialogEdit);
  layout->addWidget(ok);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  dialogEdit->setFocus();
  ASSERT_TRUE(ProcessUntil([&] { return QApplication::focusWidget() == dialogEdit; }));
  // Makes sure of the precondition: without a dialog found here, the key below would be tested
  // against the wrong rule.
  ASSERT_NE(nullptr, ActiveDialogWithDefaultButton());
  PressKeypadEnter(dialogEdit);
  EXPECT_EQ(QStringList(), Requests());
  // The key was passed on, not just ignored: QDialog answers Enter by clicking its default button.
  EXPECT_EQ(1, clicks);
}

TEST_F(KeyboardTest, KeypadZeroStopsUnlessTheFocusCanEditText)
{
  struct TCase
  {
    char const* what;
    std::function<QWidget*()> widget;
    QStringList requests;
  };
  // Read-only changes the outcome for the spin box, which then gives "stop", but not for the line
  // edit, which keeps the key either way. A TLineEdit with transport keys switched on keeps the
  // keypad 0 as well.
  TCase const cases[] = {
      {"push button", [] { return new QPushButton("Go"); }, {"stop"}},
      {"read-only spin box",
       []
       {
         auto* box = new QSpinBox;
         box->setReadOnly(true);
         return box;
       },
       {"stop"}},
      {"read-only line edit",
       []
       {
         auto* edit = new QLineEdit;
         edit->setReadOnly(true);
         return edit;
       },
       {}},
      {"line edit with transport keys",
       []
       {
         auto* edit = new TLineEdit;
         edit->SetTransportKeys(true);
         return edit;
       },
       {}},
      {"spin box", [] { return new QSpinBox; }, {}},
      {"text edit", [] { return new QTextEdit; }, {}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    QWidget* const widget = Add(c.widget());
    PressKeypad0(widget);
    EXPECT_EQ(c.requests, Requests());
    delete widget;
  }

  // The 0 of the main keyboard is no transport key.
  QPushButton* const button = Add(new QPushButton("Go"));
  QTest::keyClick(button, Qt::Key_0);
  EXPECT_EQ(QStringList(), Requests());
}

TEST_F(KeyboardTest, ReadOnlyLineEditReceivesTheKeypadZero)
{
  auto* edit = new QLineEdit("12");
  edit->setReadOnly(true);
  Add(edit);
  int received = 0;
  // Sits in front of the edit and counts key presses that reach it. Returning false lets each
  // event go on, so the filter does not change what it measures.
  struct TCounter : QObject
  {
    int* count;
    bool eventFilter(QObject*, QEvent* event) override
    {
      if (event->type() == QEvent::KeyPress)
        ++*count;
      return false;
    }
  } counter;
  counter.count = &received;
  // The counter is destroyed before the edit, which lives until the workspace goes; Qt drops a
  // destroyed filter by itself.
  edit->installEventFilter(&counter);
  PressKeypad0(edit);
  // A key that the application takes for itself in notify never gets as far as the object's
  // filters, so 1 proves that it was let through.
  EXPECT_EQ(1, received);
  EXPECT_EQ(QStringList(), Requests());
}

TEST_F(KeyboardTest, SpacePlaysUnlessItIsTyped)
{
  struct TCase
  {
    char const* what;
    std::function<QWidget*()> widget;
    bool plays;
  };
  // The split differs from that of the keypad 0: here a read-only line edit plays, and so does a
  // spin box that can be edited.
  TCase const cases[] = {
      {"line edit", [] { return new QLineEdit; }, false},
      {"read-only line edit",
       []
       {
         auto* edit = new QLineEdit;
         edit->setReadOnly(true);
         return edit;
       },
       true},
      {"text edit", [] { return new QTextEdit; }, false},
      {"spin box", [] { return new QSpinBox; }, true},
      {"table", [] { return new QTableView; }, true},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    QWidget* const widget = Add(c.widget());
    QTest::keyClick(widget, Qt::Key_Space);
    // Space without a modifier asks for playback with options 0, exactly once; otherwise the list
    // is empty.
    EXPECT_EQ(c.plays ? QStringList({QStringLiteral("play 0")}) : QStringList(), Requests());
    delete widget;
  }

  // With a modifier Space is an ordinary key.
  QPushButton* const button = Add(new QPushButton("Go"));
  QTest::keyClick(button, Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_EQ(QStringList(), Requests());
}

TEST_F(KeyboardTest, SpaceOnAButtonPlaysInsteadOfPressingIt)
{
  QPushButton* const button = Add(new QPushButton("Go"));
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_EQ(QStringList({QStringLiteral("play 0")}), Requests());
  // A push button clicks when Space is released after a press. keyClick sends both, so zero clicks
  // shows that the button did not act on the pair.
  EXPECT_EQ(0, clicks);
}

TEST_F(KeyboardTest, SpaceInAModalDialogNeverPlays)
{
  QDialog dialog(m_workspace.get());
  // Set before show, since a change of modality has no effect on a window that is already visible.
  dialog.setModal(true);
  auto* button = new QPushButton("Go", &dialog);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  button->setFocus();
  ASSERT_TRUE(ProcessUntil([&] { return QApplication::focusWidget() == button; }));
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_EQ(QStringList(), Requests());
  // The counterpart of the button in the workspace: in the modal dialog Space keeps its usual
  // meaning and presses the button.
  EXPECT_EQ(1, clicks);
}

TEST(KeyModifiersTest, PressedModifierKeysCountAtOnce)
{
  // The remote control sees the keyboard's modifiers as soon as a modifier key goes down or up.
  QWidget widget;
  // A key event for a modifier carries the state from before the key: the press of Shift says
  // NoModifier and the release says ShiftModifier. Reading the event's modifiers alone would
  // therefore give the opposite of both expectations below.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  EXPECT_EQ(Qt::ShiftModifier, g_remoteControlManager.GetKeyboardModifiers() & Qt::ShiftModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
  QApplication::sendEvent(&widget, &release);
  EXPECT_EQ(Qt::NoModifier, g_remoteControlManager.GetKeyboardModifiers() & Qt::ShiftModifier);
}

namespace
{
// A widget that computes its tip when it is shown.
class TDynamicTipOwner : public QWidget
{
  Q_OBJECT

public:
  int requests = 0;

public slots:
  // No connection to this slot is made in the test: the child only has a property set, and this
  // widget is its parent. The count shows whether the tip was asked for.
  QString _ToolTipRequest(QWidget*, QHelpEvent*)
  {
    ++requests;
    return QStringLiteral("Computed tip");
  }
};

class ToolTipTest : public ::testing::Test
{
protected:
  void SetUp() override { m_window.resize(300, 200); }
  // The switch is global and outlives the test, so it is put back even when a test ends early.
  void TearDown() override { g_showTips = true; }

  // Sends the tool-tip event through the application; true when it was taken.
  static bool AskForTip(QWidget* widget)
  {
    // The event needs the same point twice, in the widget's own coordinates and in the screen's,
    // where a tip would be placed.
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    return QApplication::sendEvent(widget, &event);
  }

  QWidget m_window;
};
} // namespace

TEST_F(ToolTipTest, TipGetsTheShortcutOnceAndTheHelpHint)
{
  auto* button = new QToolButton(&m_window);
  button->setToolTip("Play");
  button->setShortcut(QKeySequence("Ctrl+P"));
  // The native text differs between platforms, so the expected tips are built from it and not from
  // a fixed "Ctrl+P".
  QString const shortcut = QKeySequence("Ctrl+P").toString(QKeySequence::NativeText);
  EXPECT_TRUE(AskForTip(button));
  // The addition is stored in the widget's own tip and not only shown. That is why asking a second
  // time could add it twice, and why each question is repeated.
  EXPECT_EQ("Play\n" + shortcut, button->toolTip());
  // Asked again: the shortcut is already there.
  EXPECT_TRUE(AskForTip(button));
  EXPECT_EQ("Play\n" + shortcut, button->toolTip());

  button->setWhatsThis("Plays from the cursor.");
  EXPECT_TRUE(AskForTip(button));
  // The order is fixed: the tip, the shortcut, then the hint, each on its own line. The hint comes
  // only once the button has a What's This text.
  EXPECT_EQ("Play\n" + shortcut + "\n" + WhatsThisLinkText(), button->toolTip());
  EXPECT_TRUE(AskForTip(button));
  EXPECT_EQ("Play\n" + shortcut + "\n" + WhatsThisLinkText(), button->toolTip());

  // A tip that names the shortcut already does not get it twice.
  auto* other = new QToolButton(&m_window);
  other->setShortcut(QKeySequence("Ctrl+P"));
  other->setToolTip("Play (" + shortcut + ")");
  EXPECT_TRUE(AskForTip(other));
  EXPECT_EQ("Play (" + shortcut + ")", other->toolTip());
}

TEST_F(ToolTipTest, ActionButtonsShowTheirActionsShortcut)
{
  auto* action = new QAction("Stop", &m_window);
  // The names make the link: the button "m_ActStop" belongs to the action "ActStop". The action is
  // added to the window while the button sits in a panel inside it, so the search has to go beyond
  // the button's direct parent.
  action->setObjectName("ActStop");
  action->setShortcut(QKeySequence("Ctrl+Space"));
  m_window.addAction(action);
  auto* panel = new QWidget(&m_window);
  auto* button = new QPushButton(panel);
  button->setObjectName("m_ActStop");
  button->setToolTip("Stop playback");
  EXPECT_TRUE(AskForTip(button));
  EXPECT_EQ("Stop playback\n" + QKeySequence("Ctrl+Space").toString(QKeySequence::NativeText),
            button->toolTip());

  // Without an action of that name nothing is added.
  auto* lonely = new QPushButton(panel);
  lonely->setObjectName("m_ActNowhere");
  lonely->setToolTip("Nowhere");
  EXPECT_TRUE(AskForTip(lonely));
  EXPECT_EQ(QStringLiteral("Nowhere"), lonely->toolTip());
}

TEST_F(ToolTipTest, DynamicTipsComeFromTheNearestOwner)
{
  TDynamicTipOwner owner;
  auto* child = new QWidget(&owner);
  child->setProperty("_ambrel_DynamicToolTip", true);
  EXPECT_TRUE(AskForTip(child));
  EXPECT_EQ(1, owner.requests);
  EXPECT_EQ(QStringLiteral("Computed tip"), child->toolTip());

  // Without the property the widget's own tip stands.
  auto* plain = new QWidget(&owner);
  plain->setToolTip("Own tip");
  EXPECT_TRUE(AskForTip(plain));
  // Still 1 from the first child: having an owner that can compute tips is not enough to ask it.
  EXPECT_EQ(1, owner.requests);
}

TEST_F(ToolTipTest, NoTipWhenSwitchedOffEmptyOrRepeatingTheLabel)
{
  auto* button = new QPushButton("Record", &m_window);
  button->setToolTip("Record");
  m_window.show();
  QToolTip::hideText();
  // QToolTip hides with a delay, so a tip left from earlier could still count as visible in the
  // check below.
  ASSERT_TRUE(ProcessUntil([] { return !QToolTip::isVisible(); }));
  // The event is taken although no tip appears, because the tip only repeats the button's label.
  // The "Rec" button further down has a longer tip and does show it.
  EXPECT_TRUE(AskForTip(button));
  EXPECT_FALSE(QToolTip::isVisible());

  auto* labelled = new QPushButton("Rec", &m_window);
  labelled->setToolTip("Record a new file");
  EXPECT_TRUE(AskForTip(labelled));
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QStringLiteral("Record a new file"), QToolTip::text());
  QToolTip::hideText();

  g_showTips = false;
  labelled->setToolTip("Changed");
  // With tips switched on, this shortcut would be appended to the tip; switched off, the text must
  // stay "Changed".
  labelled->setShortcut(QKeySequence("Ctrl+R"));
  EXPECT_TRUE(AskForTip(labelled));
  EXPECT_EQ(QStringLiteral("Changed"), labelled->toolTip());
  g_showTips = true;

  // Nothing to show: the event goes on to the widget.
  auto* silent = new QWidget(&m_window);
  // The result is left unchecked, since it depends on what the widget itself does with the event.
  AskForTip(silent);
  EXPECT_TRUE(silent->toolTip().isEmpty());
}

TEST(FocusedToolPanelTest, TheFocusedPanelIsRememberedAndRepainted)
{
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* first = new TToolPanel;
  auto* second = new TToolPanel;
  auto* firstEdit = new QLineEdit(first);
  auto* secondEdit = new QLineEdit(second);
  auto* outside = new QLineEdit;
  layout->addWidget(first);
  layout->addWidget(second);
  layout->addWidget(outside);
  window.show();
  QApplication::setActiveWindow(&window);

  struct TStep
  {
    QWidget* focus;
    TToolPanel* panel;
  };
  // Covers entering a panel, changing to the other, leaving both and coming back. The last step
  // leaves the focus in the first panel, which the deletion after the loop relies on.
  TStep const steps[] = {{firstEdit, first}, {secondEdit, second}, {outside, nullptr}, {firstEdit, first}};
  for (TStep const& step : steps)
  {
    step.focus->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(ProcessUntil([&] { return QApplication::focusWidget() == step.focus; }));
    EXPECT_EQ(step.panel, g_varneloApplication->GetFocusedToolPanel());
    // The highlight must follow the focus on both sides: the panel entered gains it and the one
    // left loses it. For the field outside, both comparisons are false and neither panel may have
    // it.
    EXPECT_EQ(step.panel == first, first->HasFocusHighlight());
    EXPECT_EQ(step.panel == second, second->HasFocusHighlight());
  }
  // The panel is deleted while it is the remembered one; the application must forget it, or it
  // would hand out a dangling pointer.
  delete first;
  EXPECT_EQ(nullptr, g_varneloApplication->GetFocusedToolPanel());
}

TEST(ActionContextsTest, OverlappingContexts)
{
  struct TCase
  {
    int a;
    int b;
    bool overlap;
  };
  // Equal values are no guarantee: 0x10300 overlaps itself, but 0 does not. Some pairs stand in
  // both orders, such as 0x10300 with 0x10100, because the order must not matter. Near values can
  // differ: 0x200 overlaps 0x10400 but not 0x10500.
  TCase const cases[] = {
      {0x10300, 0x10300, true}, {0x10300, 0x10100, true}, {0x10300, 0x10205, true}, {0x10300, 0x10000, false},
      {0x10100, 0x10300, true}, {0x10105, 0x10300, true}, {0x200, 0x10000, true},   {0x300, 0x10842, true},
      {0x200, 0x10400, true},   {0x200, 0x10500, false},  {0x10500, 0x300, false},  {0x200, 0x10900, false},
      {0x200, 0x300, false},    {0x10600, 0x200, true},   {0x10712, 0x300, true},   {0, 0, false},
      {0x10500, 0x10500, true}, {0x400, 0x10000, false},
  };
  for (TCase const& c : cases)
  {
    // Printed in base 16, so that a failure reads like its entry in the table, for instance "10300
    // 10100".
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.a, 0, 16).arg(c.b, 0, 16).toStdString());
    EXPECT_EQ(c.overlap, g_varneloApplication->AreOverlappingContexts(c.a, c.b));
  }
}

#include "KeyboardAndToolTipsTest.moc"
