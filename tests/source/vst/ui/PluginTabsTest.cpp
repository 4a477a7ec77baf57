// The chain window's tab row over a real Master Section: a tab per slot, an empty slot's tab asking
// for the plug-in menu, slots reordered by dragging tabs (never leaving a gap, never moving the final
// slot), the wheel left to the window, and the main window's switching between plug-in windows and
// their tabs.
#include "tests/source/mastersection/MasterSectionEditorFixture.h"

#include "source/AudioEngine/TPlugin.h"
#include "source/vst/ui/TPluginTabs.h"
#include "source/vst/ui/TPluginWindow.h"
#include "source/vst/ui/TSlotCommandBar.h"
#include "support/ProcessUntil.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
TTestPluginWindow* s_chain = nullptr;
TPluginChainWindow* Chain(bool)
{
  return s_chain;
}

// Counts the wheel events that reach the object it watches.
class TWheelCounter : public QObject
{
public:
  int wheels = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    wheels += event->type() == QEvent::Wheel ? 1 : 0;
    return false;
  }
};

class PluginTabs : public TMasterSectionEditorFixture
{
protected:
  void SetUp() override
  {
    TMasterSectionEditorFixture::SetUp();
    s_chain = &chain;
    chain.visible = true;
    SetSharedChainWindowMaker(&Chain);
    SetPluginUiSelection(EPluginUiSelectionChain);
  }
  void TearDown() override
  {
    host.reset();
    s_chain = nullptr;
    TMasterSectionEditorFixture::TearDown();
  }

  // The row in a shown window, filled from the Master Section.
  void Open()
  {
    host.reset(new QMainWindow);
    row = BuildSelectionBar(host.get(), section.get(), kMasterSectionPluginWindow);
    host->setCentralWidget(new QWidget);
    host->resize(600, 200);
    row->Refresh(kMasterSectionPluginWindow, -1);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  }
  TPluginTabBar* Tabs() const { return row->GetTabBar(); }

  void Send(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
  {
    QMouseEvent event(type, pos, Tabs()->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(Tabs(), &event);
  }
  // The user presses a tab, drags it in small steps onto another tab's place and lets go.
  void Drag(int fromTab, int ontoTab)
  {
    QPoint const start = Tabs()->tabRect(fromTab).center();
    QPoint const end = Tabs()->tabRect(ontoTab).center();
    Send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    int const steps = 20;
    for (int i = 1; i <= steps; ++i)
      Send(QEvent::MouseMove, start + (end - start) * i / steps, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, end, Qt::NoButton);
  }
  // The slots' plug-in names, "-" for an empty slot.
  QStringList Slots() const
  {
    QStringList names;
    for (int i = 0; i < TMasterSection::kEffectSlots; ++i)
    {
      TPlugin const* element = section->GetSlotPlugin(i);
      names << (element ? element->ref.GetName() : QStringLiteral("-"));
    }
    return names;
  }
  // The tabs show the slots in their order: a dragged tab has been put back in its place.
  bool TabsInSlotOrder() const
  {
    for (int i = 0; i < Tabs()->count(); ++i)
      if (Tabs()->tabData(i).toInt() != i)
        return false;
    return true;
  }
  QStringList TabTexts() const
  {
    QStringList texts;
    for (int i = 0; i < Tabs()->count(); ++i)
      texts << QStringLiteral("%1:%2").arg(Tabs()->tabData(i).toInt()).arg(Tabs()->tabText(i));
    return texts;
  }

  TTestPluginWindow chain;
  std::unique_ptr<QMainWindow> host;
  TPluginSelectionBar* row = nullptr;
};
} // namespace

TEST_F(PluginTabs, ATabPerSlotThatShowsItsEditor)
{
  ASSERT_NE(nullptr, Insert(0, "First Fx", false, false));
  ASSERT_NE(nullptr, Insert(1, "Second Fx", false, false));
  Open();
  EXPECT_EQ((QStringList{"0:First Fx", "1:Second Fx", "2:", "3:", "4:Resampler"}), TabTexts());
  EXPECT_EQ(Tabs(), PluginTabBarOf(host.get()));
  EXPECT_EQ(20, Tabs()->minimumSizeHint().width());
  EXPECT_EQ(-1, row->TabOfSlot(-1));
  EXPECT_EQ(-1, row->TabOfSlot(7));

  std::vector<int> focused;
  QObject::connect(row, &TPluginSelectionBar::SignalFocusedSlot2, [&](int slot) { focused.push_back(slot); });
  QTest::mouseClick(Tabs(), Qt::LeftButton, Qt::NoModifier, Tabs()->tabRect(1).center());
  EXPECT_TRUE(row->IsSlotTabCurrent(1));
  EXPECT_EQ(std::vector<int>{1}, focused);
  EXPECT_EQ(1, Tabs()->PressedTab());
  QTest::mouseClick(Tabs(), Qt::LeftButton, Qt::NoModifier, Tabs()->tabRect(0).center());
  EXPECT_EQ(0, Tabs()->PrevNextCurrentIndex());
  EXPECT_EQ(1, Tabs()->PrevNextPreviousIndex());

  // The Master Section asks for a slot's editor: its tab becomes current; the current one is loaded
  // once more the first time only, and the panel hears of the focus each time.
  row->ShowSlotTab(1);
  EXPECT_TRUE(row->IsSlotTabCurrent(1));
  focused.clear();
  row->ShowSlotTab(1);
  row->ShowSlotTab(1);
  EXPECT_EQ((std::vector<int>{1, 1, 1}), focused);
  row->SelectSlot(0);
  EXPECT_TRUE(IsSlotTabCurrent(host.get(), 0));
  EXPECT_FALSE(IsSlotTabCurrent(host.get(), 1));
  QWidget withoutTabs;
  EXPECT_FALSE(IsSlotTabCurrent(&withoutTabs, 0));
}

TEST_F(PluginTabs, AnEmptySlotsTabOpensThePluginMenuWithoutADrag)
{
  ASSERT_NE(nullptr, Insert(0, "Only Fx", false, false));
  Open();
  QSignalSpy menu(Tabs(), &TPluginTabBar::SignalPluginMenuRequested);
  QPoint const at = Tabs()->tabRect(2).center();
  QTest::mousePress(Tabs(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(1, menu.size());
  EXPECT_EQ(2, menu[0][0].toInt());
  EXPECT_EQ(QRect(Tabs()->mapToGlobal(at), QSize(2, 2)), menu[0][1].toRect());
  EXPECT_EQ(2, Tabs()->currentIndex());
  EXPECT_EQ(-1, Tabs()->PressedTab());
  // The empty slot's tab shows no editor.
  EXPECT_EQ(2, chain.noEditorSlots.empty() ? -1 : chain.noEditorSlots.back());
  Send(QEvent::MouseMove, at + QPoint(80, 0), Qt::LeftButton);
  QTest::mouseRelease(Tabs(), Qt::LeftButton, Qt::NoModifier, at + QPoint(80, 0));
  EXPECT_EQ((QStringList{"Only Fx", "-", "-", "-"}), Slots());

  // The context menu of any tab asks for the slot's menu too.
  QContextMenuEvent context(QContextMenuEvent::Mouse, Tabs()->tabRect(0).center(),
                            Tabs()->mapToGlobal(Tabs()->tabRect(0).center()));
  QApplication::sendEvent(Tabs(), &context);
  ASSERT_EQ(2, menu.size());
  EXPECT_EQ(0, menu[1][0].toInt());
  EXPECT_EQ(0, Tabs()->currentIndex());
}

TEST_F(PluginTabs, DraggingATabReordersTheSlotsWithoutGaps)
{
  struct TCase
  {
    char const* name;
    QStringList filled;
    int fromTab;
    int ontoTab;
    QStringList expected;
    int current;
  } const cases[] = {
      {"past the used slots: the first free one", {"A", "B"}, 1, 3, {"A", "-", "B", "-"}, 2},
      {"onto a used slot", {"A", "B", "C"}, 0, 2, {"B", "C", "A", "-"}, 2},
      {"backwards", {"A", "B", "C"}, 2, 0, {"C", "A", "B", "-"}, 0},
      {"the final slot stays", {"A", "B"}, 4, 1, {"A", "B", "-", "-"}, 4},
  };
  for (TCase const& c : cases)
  {
    for (int i = 0; i < TMasterSection::kEffectSlots; ++i)
      section->RemoveSlotPlugin(i, false);
    for (int i = 0; i < c.filled.size(); ++i)
      ASSERT_NE(nullptr, Insert(i, c.filled[i], false, false)) << c.name;
    Open();
    QStringList const tabsBefore = TabTexts();
    Drag(c.fromTab, c.ontoTab);
    // The tabs show the slots in their order again, the moved plug-in's tab current.
    ASSERT_TRUE(ProcessUntil([&] { return TabsInSlotOrder(); })) << c.name;
    EXPECT_EQ(c.expected, Slots()) << c.name;
    if (c.fromTab == 4)
    {
      EXPECT_EQ(tabsBefore, TabTexts()) << c.name;
    }
    EXPECT_EQ(c.current, Tabs()->tabData(Tabs()->currentIndex()).toInt()) << c.name;
  }
}

TEST_F(PluginTabs, ADragTheMasterSectionRefusesLeavesTheTabsInItsOrder)
{
  // A plug-in that replaces the writer stays in the first slot.
  TPluginRef const writer(QStringLiteral("Writer Fx"), kTestKind | 0x20);
  records.emplace_back(new TTestRecord);
  TTestRecord* const record = records.back().get();
  g_audioEngine->RegisterBuiltInPlugins(
      writer, QStringLiteral("Tolvarine"), QString(),
      [writer, record](CBQueueDispatcher callback, void* userData, TRefOpcodes*)
      { return &(new TTestElement(callback, userData, writer, TTestConfig(), record))->handle; },
      FnCreateEditor(), nullptr, QString());
  ASSERT_NE(nullptr, section->InsertSlotPlugin(0, writer, true, false, false, 0));
  ASSERT_NE(nullptr, Insert(1, "Other Fx", false, false));
  Open();
  QStringList const before = TabTexts();
  Drag(0, 1);
  ASSERT_TRUE(ProcessUntil([&] { return TabsInSlotOrder(); }));
  EXPECT_EQ((QStringList{"Writer Fx", "Other Fx", "-", "-"}), Slots());
  EXPECT_EQ(before, TabTexts());
  EXPECT_TRUE(row->IsSlotTabCurrent(0));
}

TEST_F(PluginTabs, AReorderOfTheMasterSectionHoldsTheRowAndTheCommandBar)
{
  ASSERT_NE(nullptr, Insert(0, "Held A", false, false));
  TPlugin* const moved = Insert(1, "Held B", false, false);
  ASSERT_NE(nullptr, moved);
  Open();
  TSlotCommandBar* const bar =
      BuildCommandBar(host.get(), nullptr, section.get(), moved->ref, kMasterSectionPluginWindow, false, 1);
  bar->SetPlugin(moved);
  row->SetCommandBar(bar);
  ASSERT_TRUE(section->MoveSlot(1, 0, false));
  EXPECT_EQ((QStringList{"0:Held B", "1:Held A", "2:", "3:", "4:Resampler"}), TabTexts());
  EXPECT_TRUE(row->IsSlotTabCurrent(0));
  row->_BeginReorderSlots();
  section->RemoveSlotPlugin(1, false);
  row->Refresh(kMasterSectionPluginWindow, -1);
  // No refill while the Master Section reorders.
  EXPECT_EQ(QStringLiteral("1:Held A"), TabTexts()[1]);
  row->_EndReorderSlots(true, 0);
  EXPECT_EQ(QStringLiteral("1:"), TabTexts()[1]);
}

TEST_F(PluginTabs, TheWheelScrollsTheWindowNeverTheTabs)
{
  ASSERT_NE(nullptr, Insert(0, "Wheel Fx", false, false));
  Open();
  Tabs()->setCurrentIndex(0);
  TWheelCounter parent;
  ASSERT_NE(nullptr, Tabs()->parentWidget());
  Tabs()->parentWidget()->installEventFilter(&parent);
  for (int delta : {120, -120})
  {
    QPoint const at = Tabs()->tabRect(0).center();
    QWheelEvent wheel(at, Tabs()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As the window system delivers it, so that it travels up to the parents.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(Tabs(), &wheel);
    EXPECT_EQ(0, Tabs()->currentIndex()) << delta;
  }
  EXPECT_EQ(2, parent.wheels);
}

TEST_F(PluginTabs, TheMainWindowSwitchesPluginWindowsAndTabs)
{
  EXPECT_EQ(nullptr, FindPluginWindow());
  EXPECT_FALSE(SwitchToPluginWindow(1));
  SelectPluginTabByNumber(1);

  TPluginWindow window;
  auto* const tabs = new TPluginTabBar(&window, kMasterSectionPluginWindow);
  section->UpdateTabs(tabs);
  ASSERT_EQ(5, tabs->count());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(&window, FindPluginWindow());
  struct TCase
  {
    int current;
    int n;
    int expected;
  } const numbers[] = {{2, 7, 0}, {2, 5, 0}, {2, -1, 4}, {0, 3, 3}, {4, 0, 0}};
  for (TCase const& c : numbers)
  {
    tabs->setCurrentIndex(c.current);
    SelectPluginTabByNumber(c.n);
    EXPECT_EQ(c.expected, tabs->currentIndex()) << c.n;
  }
  TCase const steps[] = {{4, 1, 0}, {0, -1, 4}, {1, 1, 2}, {3, 0, 3}};
  for (TCase const& c : steps)
  {
    tabs->setCurrentIndex(c.current);
    EXPECT_TRUE(SwitchToPluginWindow(c.n));
    EXPECT_EQ(c.expected, tabs->currentIndex()) << c.n;
  }
  ASSERT_TRUE(ProcessUntil([&] { return QApplication::activeWindow() == &window; }));
  delete tabs;
  EXPECT_EQ(&window, FindPluginWindow());
}

TEST(PluginTabBarStyle, TallerTabsFromOneSharedStyle)
{
  TPluginTabBarStyle* const style = TPluginTabBarStyle::Shared();
  ASSERT_NE(nullptr, style);
  EXPECT_EQ(style, TPluginTabBarStyle::Shared());
  QWidget window;
  TPluginTabBar bar(&window, kMasterSectionPluginWindow);
  EXPECT_EQ(style, bar.style());
  EXPECT_EQ(style->baseStyle()->pixelMetric(QStyle::PM_TabBarTabVSpace) + TPluginTabBarStyle::kExtraTabHeight,
            style->pixelMetric(QStyle::PM_TabBarTabVSpace));
  EXPECT_EQ(style->baseStyle()->pixelMetric(QStyle::PM_TabBarTabHSpace),
            style->pixelMetric(QStyle::PM_TabBarTabHSpace));
  // Painted through the style, the tabs are taller than the base style makes them by the extra height.
  bar.setDocumentMode(true);
  bar.addTab(QStringLiteral("Tall"));
  bar.addTab(QString());
  bar.resize(bar.sizeHint());
  QImage const image = bar.grab().toImage();
  ASSERT_FALSE(image.isNull());
  QTabBar plain;
  plain.setDocumentMode(true);
  plain.setStyle(style->baseStyle());
  plain.addTab(QStringLiteral("Tall"));
  plain.addTab(QString());
  EXPECT_EQ(plain.sizeHint().height() + TPluginTabBarStyle::kExtraTabHeight, bar.sizeHint().height());
}
