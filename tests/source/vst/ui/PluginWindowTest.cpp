// The plug-in window around an editor: its size from the view and its bars (fixed, narrow,
// host-drawn, resizable within the editor's limits), folding and unfolding, a self-resize that
// unfolds, the title bar kept on screen, the chain window's hide and delete rules, which open editor
// window of a class the remote control finds, the title rule, and the Master Section's editors opening in
// real plug-in windows through the installed makers (Control-click on close removes the plug-in).
#include "source/AudioEngine/TOpcodes.h"
#include "source/vst/ui/TPluginWindow.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/AmbrelActions.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TAppMainWindow.h"
#include "source/AudioEngine/TPluginRegistry.h"
#include "source/mastersection/TMasterSectionOptions.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionSlot.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/preferences/ui/SampleRateCombo.h"
#include "source/remote/RemoteEq.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/vst/ui/TGenericPluginUi.h"
#include "source/vst/ui/TPluginTitleBar.h"
#include "source/vst/ui/TPluginViewWidget.h"
#include "source/workspace/ActionSeedTables.h"
#include "support/ProcessUntil.h"
#include "tests/source/mastersection/MasterSectionEditorFixture.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace
{
// An editor whose view has a known size; its view accepts sizes up to the limit when one is set.
class TSizedEditor : public TPluginUi
{
public:
  TSizedEditor(int viewMode, QSize viewSize, QString const& name = QStringLiteral("Sized"), int kind = 64,
               QByteArray const& id = QByteArray())
      : TPluginUi(TPluginRef::Create(name, kind, id), viewMode, viewMode == 2), size(viewSize)
  {
  }
  void BuildPluginView(void*, QSize* s, void**, bool, QPoint) override
  {
    if (s && !IsHostDrawn())
      *s = size;
  }
  QSize GetViewSize() override { return size; }
  QSize FilterViewSize(QSize wanted) override { return limit.isValid() ? wanted.boundedTo(limit) : wanted; }

  QSize size;
  QSize limit;
};

// The height of the window's bars: the 20 px title bar and the slot command bar.
int Bars(TPluginWindow const* window)
{
  return TTitleBarAsCommandBar::kHeight + window->GetCommandBar()->sizeHint().height();
}

void Settle()
{
  // The window's layout and decorations follow in the next turns of the event loop.
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
}

class PluginWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    InstallPluginWindowMakers();
    GetMasterSectionOptions()->pluginControlsInPluginWindow2 = true;
  }
  void TearDown() override
  {
    for (QPointer<TPluginWindow> const& window : windows)
      delete window.data();
    // A reused window deleted the editor it showed before.
    for (QPointer<TSizedEditor> const& editor : editors)
      delete editor.data();
    SetPluginWindowMaker(nullptr);
    SetSharedChainWindowMaker(nullptr);
  }

  // The editor opened as the engine opens it: in a new window, or in the given one (reused).
  // With an element, the editor is that element's (given the editor's plug-in reference).
  TPluginWindow* Open(TSizedEditor* editor, TPluginWindow* into = nullptr, bool withElement = false)
  {
    TPluginWindowParams request;
    request.context = 1;
    request.slot = 0;
    request.ref = editor->GetPluginRef();
    TPlugin* element = nullptr;
    if (withElement)
    {
      element = &elements.emplace_back();
      element->ref = editor->GetPluginRef();
      // As the engine attaches an editor to its element before opening it.
      editor->SetElement(element);
      element->observer = editor;
    }
    EXPECT_TRUE(TPluginUi::OpenInWindow(element, editor, into, request, false));
    auto* window = dynamic_cast<TPluginWindow*>(editor->GetWindow());
    windows.push_back(window);
    return window;
  }
  TSizedEditor* Editor(int viewMode, QSize size, QString const& name = QStringLiteral("Sized"), int kind = 64,
                       QByteArray const& id = QByteArray())
  {
    editors.emplace_back(new TSizedEditor(viewMode, size, name, kind, id));
    return editors.back();
  }

  // Outlive the windows, which TearDown deletes.
  std::deque<TPlugin> elements;
  std::vector<QPointer<TSizedEditor>> editors;
  std::vector<QPointer<TPluginWindow>> windows;
};

TEST_F(PluginWindow, SizesItselfToTheViewAndItsBars)
{
  struct TCase
  {
    int viewMode;
    QSize view;
    bool reused;
    QSize minimum;
    QSize maximum;
    // The heights above are the view's share: the bars come on top.
    bool plusBars;
  } const cases[] = {
      // A fixed editor: the view under the title bar and the command bar.
      {0, {400, 300}, false, {400, 300}, {400, 300}, true},
      // Narrower than the least window.
      {0, {30, 200}, false, {50, 200}, {50, 200}, true},
      // Host-drawn: fixed height bars + view + 4; wider only when applied with limits.
      {2, {600, 200}, false, {600, 204}, {600, 204}, true},
      {2, {600, 200}, true, {600, 204}, {1400, 204}, true},
      // Resizable: the user's range once applied with limits.
      {1, {400, 300}, false, {50, 0}, {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}, false},
      {1, {400, 300}, true, {50, 50}, {1600, 1200}, false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "mode " << c.viewMode << " " << c.view.width() << "x"
                                    << c.view.height() << (c.reused ? " reused" : ""));
    TPluginWindow* reused = nullptr;
    if (c.reused)
      reused = Open(Editor(0, {100, 100}));
    TPluginWindow* window = Open(Editor(c.viewMode, c.view), reused);
    ASSERT_NE(nullptr, window);
    if (reused)
    {
      EXPECT_EQ(reused, window);
    }
    // The slot's own command bar: the effect slot's buttons and the preset box.
    TSlotCommandBar* const commandBar = window->GetCommandBar();
    ASSERT_NE(nullptr, commandBar);
    ASSERT_NE(nullptr, commandBar->findChild<QAction*>("BypassAction"));
    ASSERT_NE(nullptr, commandBar->PresetBox());
    int const bars = Bars(window);
    QSize const plus(0, c.plusBars ? bars : 0);
    EXPECT_EQ(c.minimum + plus, window->minimumSize());
    EXPECT_EQ(c.maximum + plus, window->maximumSize());
    window->show();
    Settle();
    // The layout gives both bars their own heights, and the view what is left.
    ASSERT_NE(nullptr, window->findChild<TTitleBarAsCommandBar*>());
    EXPECT_EQ(20, window->findChild<TTitleBarAsCommandBar*>()->height());
    EXPECT_EQ(commandBar->sizeHint().height(), commandBar->height());
    EXPECT_EQ(Qt::TopToolBarArea, window->toolBarArea(commandBar));
    if (c.viewMode != 1)
    {
      EXPECT_EQ(c.minimum.height() + bars, window->height());
    }
    if (c.viewMode == 0 && c.view.width() >= 50)
    {
      EXPECT_EQ(c.view, window->GetPluginViewWidget()->size());
    }
    if (c.viewMode == 1)
    {
      EXPECT_EQ(QSize(400, 300 + bars), window->size());
    }
    delete window;
  }
}

TEST_F(PluginWindow, AResizableViewLimitsTheUsersResizeToWhatItAccepts)
{
  TSizedEditor* editor = Editor(1, {400, 300});
  TPluginWindow* window = Open(editor, Open(Editor(0, {100, 100})));
  window->show();
  Settle();
  editor->limit = QSize(480, 400);
  window->resize(900, 500);
  Settle();
  // The view may be at most 480 x 400: the window follows with its bars.
  EXPECT_EQ(QSize(480, 400 + Bars(window)), window->maximumSize());
  EXPECT_EQ(QSize(480, 400 + Bars(window)), window->size());
  // Within the limit the window takes the user's size.
  window->resize(450, 400);
  Settle();
  EXPECT_EQ(QSize(450, 400), window->size());
}

TEST_F(PluginWindow, FoldsToItsBarsAndUnfoldsToTheSavedHeight)
{
  TPluginWindow* window = Open(Editor(2, {600, 200}), Open(Editor(0, {100, 100})));
  window->show();
  Settle();
  int const bars = Bars(window);
  ASSERT_EQ(204 + bars, window->height());
  QAction* const fold = window->findChild<QAction*>(QStringLiteral("TitleBarFold"));
  ASSERT_NE(nullptr, fold);
  ASSERT_TRUE(fold->isEnabled());
  TMinScrollArea* const scroll = window->findChild<TMinScrollArea*>();
  ASSERT_NE(nullptr, scroll);
  fold->trigger();
  Settle();
  EXPECT_TRUE(window->IsShaded());
  EXPECT_TRUE(fold->isChecked());
  EXPECT_EQ(bars, window->height());
  EXPECT_FALSE(scroll->isVisible());
  fold->trigger();
  Settle();
  EXPECT_FALSE(window->IsShaded());
  EXPECT_FALSE(fold->isChecked());
  EXPECT_EQ(204 + bars, window->height());
  EXPECT_EQ(204 + bars, window->maximumHeight());
  EXPECT_TRUE(scroll->isVisible());
}

TEST_F(PluginWindow, APluginThatResizesItselfUnfoldsTheWindow)
{
  TSizedEditor* editor = Editor(0, {400, 300});
  TPluginWindow* window = Open(editor);
  window->show();
  Settle();
  window->SetShaded(true);
  Settle();
  ASSERT_TRUE(window->IsShaded());
  ASSERT_EQ(Bars(window), window->height());
  editor->size = QSize(500, 320);
  QMetaObject::invokeMethod(window, "_PluginHasResizedItself", Qt::QueuedConnection,
                            Q_ARG(QSize, QSize(500, 320)));
  Settle();
  EXPECT_FALSE(window->IsShaded());
  EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("TitleBarFold"))->isChecked());
  EXPECT_EQ(QSize(500, 320 + Bars(window)), window->size());
  EXPECT_TRUE(window->GetPluginViewWidget()->isVisible());
}

TEST_F(PluginWindow, KeepsItsTitleBarOnTheScreen)
{
  TPluginWindow* window = Open(Editor(0, {400, 300}));
  window->show();
  Settle();
  QRect const available = window->screen()->availableGeometry();
  struct TCase
  {
    int y;
    int expected;
  } const cases[] = {
      {available.top() - 100, available.top()},
      {available.top() + 100, available.top() + 100},
      {available.bottom() - 20, available.bottom() - 20},
      {available.bottom() + 100, available.bottom() - 20},
  };
  for (TCase const& c : cases)
  {
    window->move(200, c.y);
    Settle();
    EXPECT_EQ(c.expected, window->y()) << c.y;
    EXPECT_EQ(200, window->x());
  }
}

TEST_F(PluginWindow, TheEqsWindowShownHiddenOrPickedRefreshesTheRemoteLamps)
{
  editors.emplace_back(new TSizedEditor(2, {300, 100}, QStringLiteral("Corvane EQ"), 7, kCorvaneEqClassId));
  TPluginWindow* const eq = Open(editors.back());
  TPluginWindow* const other = Open(Editor(2, {300, 100}));
  ASSERT_TRUE(eq && other);
  eq->hide();
  other->hide();
  g_corvaneEqMode = true;
  g_corvaneEqRefreshPending = false;
  other->show();
  other->hide();
  EXPECT_FALSE(g_corvaneEqRefreshPending.exchange(false)) << "another plug-in";
  eq->show();
  EXPECT_TRUE(g_corvaneEqRefreshPending.exchange(false)) << "shown";
  eq->hide();
  EXPECT_TRUE(g_corvaneEqRefreshPending.exchange(false)) << "hidden";
  eq->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(eq));
  g_corvaneEqRefreshPending = false;
  QTest::mousePress(eq->findChild<TTitleBarAsCommandBar*>(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  QTest::mouseRelease(eq->findChild<TTitleBarAsCommandBar*>(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  EXPECT_TRUE(g_corvaneEqRefreshPending.exchange(false)) << "its title bar pressed";
  g_corvaneEqMode = false;
  eq->hide();
  EXPECT_FALSE(g_corvaneEqRefreshPending.exchange(false)) << "the mode is off";
}

TEST_F(PluginWindow, TheOpenWindowOfAClassIsTheActiveOneUnderTheCursor)
{
  QByteArray const sameClass("{5A3E-C1A5}");
  TSizedEditor* first = Editor(0, {300, 200}, QStringLiteral("Same"), 64, sameClass);
  TSizedEditor* second = Editor(0, {300, 200}, QStringLiteral("Same"), 64, sameClass);
  TSizedEditor* other = Editor(0, {300, 200}, QStringLiteral("Other"), 64, "{07E4-C1A5}");
  TPluginWindow* one = Open(first);
  TPluginWindow* two = Open(second);
  TPluginWindow* three = Open(other);
  one->move(100, 100);
  two->move(600, 100);
  three->move(100, 600);
  for (TPluginWindow* window : {one, two, three})
    window->show();
  Settle();
  // The class id is compared without regard to case.
  QByteArray const classId = sameClass.toLower();
  QPoint const overTwo = two->frameGeometry().center();
  QPoint const overNone = QPoint(1100, 900);
  struct TCase
  {
    QPoint cursor;
    TPluginWindow* active;
    TPluginWindow* expected;
  } const cases[] = {
      // Under the cursor beats active elsewhere; the active one under the cursor wins at once.
      {overTwo, one, two},
      {overTwo, two, two},
      // Away from both: the active one.
      {overNone, one, one},
  };
  for (TCase const& c : cases)
  {
    QCursor::setPos(c.cursor);
    QApplication::setActiveWindow(c.active);
    Settle();
    EXPECT_EQ(c.expected, TPluginWindow::FindOpenWindowOfClass(classId))
        << c.cursor.x() << "," << c.cursor.y();
  }
  // Neither under the cursor nor active: a visible one of the class.
  one->hide();
  QApplication::setActiveWindow(three);
  Settle();
  EXPECT_EQ(two, TPluginWindow::FindOpenWindowOfClass(classId));
  EXPECT_EQ(nullptr, TPluginWindow::FindOpenWindowOfClass(QByteArray("{none}")));
  EXPECT_EQ(nullptr, TPluginWindow::FindOpenWindowOfClass(QByteArray()));
  three->hide();
  EXPECT_EQ(nullptr, TPluginWindow::FindOpenWindowOfClass(other->GetPluginRef().GetId()));
}

TEST_F(PluginWindow, HidingAnOwnersPluginWindowsClosesThemWithTheirEditors)
{
  QObject montage;
  QObject other;
  auto open = [this](QObject* owner)
  {
    TSizedEditor* const editor = Editor(0, {300, 200});
    TPluginWindowParams request;
    request.owner = owner;
    request.ref = editor->GetPluginRef();
    EXPECT_TRUE(TPluginUi::OpenInWindow(nullptr, editor, nullptr, request, false));
    auto* window = dynamic_cast<TPluginWindow*>(editor->GetWindow());
    windows.push_back(window);
    window->show();
    return QPointer<TPluginWindow>(window);
  };
  QPointer<TPluginWindow> const first = open(&montage);
  QPointer<TPluginWindow> const second = open(&montage);
  QPointer<TPluginWindow> const kept = open(&other);
  ASSERT_EQ(&montage, first->GetOwner());
  ClosePluginWindowsOfOwner(&montage);
  Settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
  EXPECT_TRUE(editors[0].isNull());
  EXPECT_TRUE(editors[1].isNull());
  ASSERT_FALSE(kept.isNull());
  EXPECT_TRUE(kept->isVisible());
  EXPECT_EQ(editors[2].data(), kept->GetEditor());
}

TEST_F(PluginWindow, TheTitleBarsHelpAndMenuButtonsShowTheirOwnPictures)
{
  TPluginWindow* const window = Open(Editor(0, {400, 300}));
  ASSERT_NE(nullptr, window);
  struct TCase
  {
    char const* action;
    char const* icon;
    // The picture the button showed while its own was missing.
    char const* other;
  } const cases[] = {{"TitleBarHelp", "help 16", "info 16"},
                     {"TitleBarPluginMenu", "plugin 12", "plugin 16"}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.action);
    QString const name = QString::fromLatin1(c.icon);
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/icons/%1.png").arg(name)));
    QAction* const action = window->findChild<QAction*>(QString::fromLatin1(c.action));
    ASSERT_NE(nullptr, action);
    ASSERT_FALSE(action->icon().isNull());
    QImage const shown = action->icon().pixmap(12).toImage();
    EXPECT_EQ(Icon(TIconColorKey(name)).pixmap(12).toImage(), shown);
    EXPECT_NE(Icon(TIconColorKey(QString::fromLatin1(c.other))).pixmap(12).toImage(), shown);
  }
}

// What's This on the window links the documented plug-ins' help page; the help button shows only then.
TEST_F(PluginWindow, WhatsThisLinksTheHelpOfDocumentedPluginsOnly)
{
  TPluginWindow* const window = Open(Editor(0, {400, 300}, QStringLiteral("Leveler"), 1), nullptr, true);
  ASSERT_NE(nullptr, window);
  QAction* const help = window->findChild<QAction*>(QStringLiteral("TitleBarHelp"));
  ASSERT_NE(nullptr, help);
  struct TCase
  {
    QString name;
    int kind;
    bool documented;
  } const cases[] = {{QStringLiteral("Silence"), 1, true},
                     {QStringLiteral("Sized"), 64, false},
                     {QStringLiteral("Leveler"), 1, true}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name.toStdString());
    // The window is reused for each plug-in in turn.
    ASSERT_EQ(window, Open(Editor(0, {400, 300}, c.name, c.kind), window, true));
    QString const key = QString::fromUtf8(GetPluginHelpKey(TPluginRef(c.name, c.kind)));
    EXPECT_EQ(c.documented, !key.isEmpty());
    EXPECT_EQ(c.documented, help->isVisible());
    if (c.documented)
    {
      // No help page is there to open: What's This links to none.
      EXPECT_EQ(QString(), window->whatsThis());
      EXPECT_EQ(key, window->property("_ambrel_HelpUrl").toString());
      EXPECT_EQ(c.name, window->property("_ambrel_HelpTitle").toString());
    }
    else
    {
      EXPECT_EQ(QString(), window->whatsThis());
      EXPECT_FALSE(window->property("_ambrel_HelpUrl").isValid());
    }
  }
}

TEST_F(PluginWindow, KeysItsViewLeavesReachTheMainWindowsCommands)
{
  TAppMainWindow main;
  int triggered = 0;
  auto* const command = new QAction(QStringLiteral("Command"), &main);
  command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
  main.addAction(command);
  QObject::connect(command, &QAction::triggered, [&triggered] { ++triggered; });
  TPluginWindow* const window = Open(Editor(0, {200, 100}));
  ASSERT_NE(nullptr, window);
  QTest::keyClick(window->GetPluginViewWidget(), Qt::Key_F9, Qt::ControlModifier);
  EXPECT_EQ(triggered, 1);
  delete window;
}

TEST(PluginWindowTitle, FollowsTheModeTheOptionAndThePresetName)
{
  struct TCase
  {
    bool chainOrNone;
    QString preset;
    bool controlsInWindow;
    char const* expected;
  } const cases[] = {
      {false, QStringLiteral("Warm"), true, "3:EQ"},
      {false, QStringLiteral("Warm"), false, "3:EQ (Warm)"},
      {false, QString(), true, "3:EQ"},
      {false, QString(), false, "3:EQ"},
      {true, QStringLiteral("Warm"), false, "Master Section"},
  };
  for (TCase const& c : cases)
    EXPECT_EQ(QString::fromLatin1(c.expected),
              PluginWindowTitleText(c.chainOrNone, 2, QStringLiteral("EQ"), c.preset, c.controlsInWindow));
}

// The Master Section's slot editors in the program's own windows.
class PluginWindowOfSlot : public TMasterSectionEditorFixture
{
protected:
  void SetUp() override
  {
    TMasterSectionEditorFixture::SetUp();
    g_masterSection = section.get();
    InstallPluginWindowMakers();
    GetMasterSectionOptions()->pluginControlsInPluginWindow2 = true;
  }
  void TearDown() override
  {
    std::vector<QPointer<TPluginWindow>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<TPluginWindow*>(widget))
        windows.push_back(window);
    for (QPointer<TPluginWindow> const& window : windows)
      delete window.data();
    g_masterSection = nullptr;
    TMasterSectionEditorFixture::TearDown();
  }
  // The title bar's button of the action the name gives.
  static QToolButton* Button(TPluginWindow* window, char const* action)
  {
    QAction* const found = window->findChild<QAction*>(QString::fromLatin1(action));
    return found ? qobject_cast<QToolButton*>(
                       window->findChild<TTitleBarAsCommandBar*>()->widgetForAction(found))
                 : nullptr;
  }
  static TPluginWindow* WindowOf(TPluginUi* editor)
  {
    return editor ? dynamic_cast<TPluginWindow*>(editor->GetWindow()) : nullptr;
  }
};

TEST_F(PluginWindowOfSlot, ShowingASlotOpensItsEditorInAPluginWindowTitledBySlotAndPreset)
{
  TPlugin* const element = Insert(2, QStringLiteral("EQ"));
  ASSERT_NE(nullptr, element);
  section->ShowSlotWindow(2, true);
  TPluginWindow* const window = WindowOf(Editor(2));
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(element, window->GetPlugin());
  EXPECT_EQ(QStringLiteral("3:EQ"), window->windowTitle());
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
  element->presetName = QStringLiteral("Warm");
  GetMasterSectionOptions()->pluginControlsInPluginWindow2 = false;
  TPluginWindow::UpdateTitle(element, 2);
  EXPECT_EQ(QStringLiteral("3:EQ (Warm)"), window->windowTitle());

  // Closing only hides: the same window comes back for the slot.
  window->close();
  EXPECT_FALSE(window->isVisible());
  section->ShowSlotWindow(2, true);
  EXPECT_EQ(window, WindowOf(Editor(2)));
  EXPECT_TRUE(window->isVisible());

  // The panel hears of every hide and show of a window that shows an editor.
  QSignalSpy changes(section.get(), &TMasterSection::SignalDataChange);
  window->hide();
  window->show();
  ASSERT_EQ(2, changes.count());
  EXPECT_EQ(-1, changes.at(0).at(0).toInt());
  EXPECT_EQ(-1, changes.at(1).at(0).toInt());
}

TEST_F(PluginWindowOfSlot, ControlClickOnCloseRemovesThePluginFromItsSlot)
{
  ASSERT_NE(nullptr, Insert(1, QStringLiteral("One")));
  section->ShowSlotWindow(1, true);
  QPointer<TPluginWindow> const window = WindowOf(Editor(1));
  ASSERT_NE(nullptr, window.data());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QToolButton* const close = Button(window, "TitleBarClose");
  ASSERT_NE(nullptr, close);
  ASSERT_EQ(QStringLiteral("Close"), close->defaultAction()->toolTip());
  // The click with the Control key held, as the window system delivers it.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                    close->mapTo(window, close->rect().center()));
  Settle();
  EXPECT_EQ(nullptr, section->GetSlotPlugin(1));
  EXPECT_TRUE(window.isNull());

  // A plain click only hides the window.
  ASSERT_NE(nullptr, Insert(0, QStringLiteral("Two")));
  section->ShowSlotWindow(0, true);
  TPluginWindow* const second = WindowOf(Editor(0));
  ASSERT_NE(nullptr, second);
  QToolButton* const plainClose = Button(second, "TitleBarClose");
  QTest::mouseClick(second->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    plainClose->mapTo(second, plainClose->rect().center()));
  Settle();
  EXPECT_NE(nullptr, section->GetSlotPlugin(0));
  EXPECT_FALSE(second->isVisible());
}

TEST_F(PluginWindowOfSlot, TheChainWindowHidesWhileThereArePluginsAndGoesWithTheLast)
{
  SetPluginUiSelection(EPluginUiSelectionChain);
  ASSERT_NE(nullptr, Insert(0, QStringLiteral("One")));
  section->ShowSlotWindow(0, true);
  QPointer<TPluginWindow> const window = TPluginWindow::GetSharedWindow(false);
  ASSERT_NE(nullptr, window.data());
  EXPECT_TRUE(window->HasTabBar());
  EXPECT_EQ(QStringLiteral("Master Section"), window->windowTitle());
  EXPECT_EQ(0, window->GetCurrentTab());
  // Closed while the Master Section holds a plug-in: only hidden.
  window->close();
  Settle();
  ASSERT_FALSE(window.isNull());
  EXPECT_FALSE(window->isVisible());
  // The last plug-in removed with its editor: the window goes.
  EXPECT_EQ(1, section->RemoveSlotPlugin(0));
  Settle();
  EXPECT_EQ(nullptr, TPluginWindow::GetSharedWindow(true));
  EXPECT_TRUE(window.isNull());

  // An empty chain window closed while the Master Section is empty goes too.
  QPointer<TPluginWindow> const empty = dynamic_cast<TPluginWindow*>(GetSharedChainWindow(true));
  ASSERT_NE(nullptr, empty.data());
  empty->show();
  empty->close();
  EXPECT_EQ(nullptr, TPluginWindow::GetSharedWindow(true));
  EXPECT_TRUE(empty.isNull());
}
} // namespace

namespace
{
// The final slot's resampler opens its host-drawn editor in a window of its own, connected to the
// Master Section window once as the final slot's (its focus reaches the panel).
TEST_F(PluginWindowOfSlot, TheFinalSlotsResamplerEditorOpensConnectedToTheMasterSectionWindow)
{
  InstallGenericEditorFactory();
  ClearSeedTables();
  RegisterActionSeedTable(g_ambrelActionSeeds);
  RegisterProgramActionSeedTables();
  {
    MasterSection::TWindow msWindow;
    section->ShowSlotWindow(4, true);
    TPluginUi* const editor = section->GetSlotEditor(4);
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(QStringLiteral("Resampler"), editor->GetPluginRef().GetName());
    TPluginWindow* const window = WindowOf(editor);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(section->GetSlotPlugin(4), window->GetPlugin());
    EXPECT_TRUE(editor->property("msPluginConnection").toBool());
    // The final slot's bar: power and the sample-rate switch.
    ASSERT_NE(nullptr, window->GetCommandBar());
    EXPECT_NE(nullptr, window->GetCommandBar()->findChild<QAction*>("SpeakerAction"));
    emit window->SignalFocusedSlot2(4);
    EXPECT_EQ(4, msWindow.findChild<MasterSection::TFrame*>()->FocusedSlot());
    // A rate changed in the resampler's editor shows on the panel's resampling row.
    auto* const resampler = qobject_cast<TGenericPluginUi*>(editor);
    ASSERT_NE(nullptr, resampler);
    section->SetResampling(EResamplingChosen, 44100);
    TRefOpcodes* const block = section->GetSlotPlugin(4)->params;
    ASSERT_TRUE(block && block->opcodes && block->opcodes->IsValidIndex(0));
    block->opcodes->SetParameter(0, 96000);
    emit resampler->SignalParameterChange(block);
    EXPECT_EQ(96000, GetSelectedSampleRate(
                         msWindow.findChild<MasterSection::TFrame*>()->ResamplingRow()->SampleRateCombo()));
    // Shown again, the same window and no second connection.
    window->close();
    section->ShowSlotWindow(4, true);
    EXPECT_EQ(window, WindowOf(section->GetSlotEditor(4)));
    emit window->SignalFocusedSlot2(4);
    EXPECT_EQ(4, msWindow.findChild<MasterSection::TFrame*>()->FocusedSlot());
    delete window;
  }
  ClearSeedTables();
  SetPluginEditorFactory(1, nullptr);
}

TEST_F(PluginWindowOfSlot, TheWindowsCommandBarActsOnItsSlotAndShowsItsState)
{
  TPlugin* const element = Insert(1, QStringLiteral("Bypassed Fx"));
  ASSERT_NE(nullptr, element);
  section->ShowSlotWindow(1, true);
  TPluginWindow* const window = WindowOf(Editor(1));
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  TSlotCommandBar* const bar = window->GetCommandBar();
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(element, bar->GetPlugin());
  EXPECT_EQ(1, bar->Slot());
  // Below the title bar, as tall as it asks; the window holds the view and both bars.
  EXPECT_EQ(Qt::TopToolBarArea, window->toolBarArea(bar));
  EXPECT_EQ(bar->sizeHint().height(), bar->height());
  EXPECT_EQ(window->centralWidget()->height() + Bars(window), window->height());
  auto* const bypass =
      qobject_cast<QToolButton*>(bar->widgetForAction(bar->findChild<QAction*>("BypassAction")));
  ASSERT_NE(nullptr, bypass);
  ASSERT_TRUE(bypass->isVisible() && bypass->isEnabled());
  ASSERT_FALSE(section->IsSlotBypassed(1));
  QTest::mouseClick(bypass, Qt::LeftButton);
  EXPECT_TRUE(section->IsSlotBypassed(1));
  EXPECT_TRUE(bar->findChild<QAction*>("BypassAction")->isChecked());
  // A change made elsewhere shows on the bar.
  section->SetSlotBypass(1, false, true, -1);
  emit section->SignalDataChange(1);
  EXPECT_FALSE(bar->findChild<QAction*>("BypassAction")->isChecked());
  // A loaded preset's name shows in the preset box.
  window->SetPresetNameText(QStringLiteral("Warm"));
  EXPECT_EQ(QStringLiteral("Warm"), bar->PresetBox()->text());
}

TEST_F(PluginWindowOfSlot, MovingTheBarsOfTheEffectSlotsWindowsMovesThemAll)
{
  GetMasterSectionOptions()->pgCommandBarPos = Qt::TopToolBarArea;
  std::vector<TPluginWindow*> windows;
  for (int slot = 0; slot < 3; ++slot)
  {
    ASSERT_NE(nullptr, Insert(slot, QStringLiteral("Fx %1").arg(slot)));
    section->ShowSlotWindow(slot, true);
    windows.push_back(WindowOf(Editor(slot)));
    ASSERT_NE(nullptr, windows.back());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.back()));
  }
  // A closed window keeps its editor and comes back: its bar follows too.
  windows[2]->close();
  int const height = windows[0]->height();
  GetMasterSectionOptions()->pgCommandBarPos = Qt::BottomToolBarArea;
  MasterSection::TWindow::UpdatePluginCommandBars();
  Settle();
  for (TPluginWindow* window : windows)
    EXPECT_EQ(Qt::BottomToolBarArea, window->toolBarArea(window->GetCommandBar()));
  // Below the view the bar takes the same share of the window; the view starts under the title bar.
  EXPECT_EQ(height, windows[0]->height());
  EXPECT_EQ(TTitleBarAsCommandBar::kHeight, windows[0]->centralWidget()->y());
  EXPECT_GE(windows[0]->GetCommandBar()->y(), windows[0]->centralWidget()->geometry().bottom());
  GetMasterSectionOptions()->pgCommandBarPos = Qt::TopToolBarArea;
  MasterSection::TWindow::UpdatePluginCommandBars();
  for (TPluginWindow* window : windows)
    EXPECT_EQ(Qt::TopToolBarArea, window->toolBarArea(window->GetCommandBar()));
}

TEST_F(PluginWindowOfSlot, TheChainWindowsTabsShowTheSlotsEditors)
{
  SetPluginUiSelection(EPluginUiSelectionChain);
  ASSERT_NE(nullptr, Insert(0, QStringLiteral("First")));
  ASSERT_NE(nullptr, Insert(1, QStringLiteral("Second")));
  section->ShowSlotWindow(0, true);
  TPluginWindow* const window = TPluginWindow::GetSharedWindow(false);
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  TPluginSelectionBar* const row = window->findChild<TPluginSelectionBar*>();
  ASSERT_NE(nullptr, row);
  TPluginTabBar* const tabs = row->GetTabBar();
  ASSERT_EQ(5, tabs->count());
  EXPECT_EQ(QStringLiteral("First"), tabs->tabText(0));
  EXPECT_EQ(QStringLiteral("Second"), tabs->tabText(1));
  EXPECT_EQ(0, window->GetCurrentTab());
  EXPECT_TRUE(section->IsSlotWindowVisible(0));
  // The tabs above the command bar, both under the title bar.
  ASSERT_NE(nullptr, window->GetCommandBar());
  EXPECT_EQ(Qt::TopToolBarArea, window->toolBarArea(row));
  EXPECT_LT(row->y(), window->GetCommandBar()->y());
  EXPECT_EQ(window->centralWidget()->height() + Bars(window) + row->sizeHint().height(), window->height());

  // The user clicks the second tab: the window shows the second slot's editor.
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
  Settle();
  EXPECT_EQ(1, window->GetCurrentTab());
  ASSERT_NE(nullptr, Editor(1));
  EXPECT_EQ(window, WindowOf(Editor(1)));
  EXPECT_EQ(section->GetSlotPlugin(1), window->GetPlugin());
  EXPECT_EQ(1, window->GetCommandBar()->Slot());
  EXPECT_TRUE(section->IsSlotWindowVisible(1));
  EXPECT_FALSE(section->IsSlotWindowVisible(0));
  // The Master Section asks for the first slot again.
  section->ShowSlotWindow(0, true);
  Settle();
  EXPECT_EQ(0, window->GetCurrentTab());
  EXPECT_EQ(section->GetSlotPlugin(0), window->GetPlugin());
}
} // namespace

namespace
{
TEST_F(PluginWindowOfSlot, ThePresetMenuOfASlotWithAWindowNamesThePresetInItsBox)
{
  ClearSeedTables();
  RegisterActionSeedTable(g_ambrelActionSeeds);
  RegisterProgramActionSeedTables();
  {
    MasterSection::TWindow panel;
    TPlugin* const element = Insert(1, QStringLiteral("Named Fx"));
    ASSERT_NE(nullptr, element);
    section->ShowSlotWindow(1, true);
    TPluginWindow* const window = WindowOf(Editor(1));
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    TLabelBox* const box = window->GetCommandBar()->PresetBox();
    ASSERT_EQ(QString(), box->text());
    // "Save Preset As..." from the menu, the name typed into its question.
    QWidget* menuParent = nullptr;
    QTimer::singleShot(0,
                       [&]
                       {
                         ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; });
                         auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                         if (!menu)
                           return;
                         menuParent = menu->parentWidget();
                         for (QAction* action : menu->actions())
                           if (action->text() == QStringLiteral("Save Preset As..."))
                             menu->setActiveAction(action);
                         QTimer::singleShot(
                             0,
                             []
                             {
                               ProcessUntil([] { return QApplication::activeModalWidget() != nullptr; });
                               if (auto* ask = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()))
                               {
                                 ask->setTextValue(QStringLiteral("Warm"));
                                 ask->accept();
                               }
                             });
                         QTest::keyClick(menu, Qt::Key_Return);
                       });
    TMessageRecorder const messages(0);
    MasterSection::TWindow::OpenSlotPresetMenu(1, QRect(window->mapToGlobal(QPoint(0, 0)), QSize(10, 10)));
    EXPECT_EQ(window, menuParent ? menuParent->window() : nullptr);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    EXPECT_EQ(QStringLiteral("Warm"), box->text());
  }
  ClearSeedTables();
}
} // namespace
