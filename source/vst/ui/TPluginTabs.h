// The tab row of the shared plug-in chain window: one tab per Master Section slot, the current tab
// deciding which slot's editor the window shows; dragging a tab reorders the slots once the mouse is
// released. Also the operations with which the main window finds plug-in windows and switches their
// tabs. The row belongs to its window (a QMainWindow); the Master Section is not owned. Main thread
// only.
#pragma once

#include "platform/ambrel/IPrevNextTabBar.h"
#include "platform/ambrel/TTabGroupBar.h"
#include "source/mastersection/TMasterSection.h"

#include <QMap>
#include <QPointer>
#include <QProxyStyle>
#include <QRect>
#include <QToolBar>

class QMainWindow;
class TPluginWindow;
class TSlotCommandBar;

// The tabs' look: a little taller than the base style's, on a strip in the theme's tab-bar colour.
// One instance shared by all tab bars, made on first use and deleted at program exit.
class TPluginTabBarStyle : public QProxyStyle
{
  Q_OBJECT

public:
  static constexpr int kExtraTabHeight = 2;
  static constexpr int kBaseInset = 2;

  // Null after the program's exit routines deleted it.
  static TPluginTabBarStyle* Shared();

  int pixelMetric(PixelMetric metric, QStyleOption const* option = nullptr,
                  QWidget const* widget = nullptr) const override;
  void drawControl(ControlElement element, QStyleOption const* option, QPainter* painter,
                   QWidget const* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter,
                     QWidget const* widget = nullptr) const override;

private:
  TPluginTabBarStyle();
};

class TPluginTabBar : public TTabGroupBar, public IPrevNextTabBar
{
  Q_OBJECT

public:
  // window: the plug-in window (the parent until the row takes the bar); kind its window kind.
  TPluginTabBar(QWidget* window, int kind);
  ~TPluginTabBar() override;

  QSize minimumSizeHint() const override;

  // The tab last pressed with the left button, -1 before.
  int PressedTab() const { return m_pressedTab; }
  // Tab index to slot, as the tabs were at the last left-button press on a tab.
  QMap<int, int> const& TabSlots() const { return m_tabSlots; }
  QWidget* GetWindow() const { return m_window; }

  int PrevNextCount() const override { return count(); }
  int PrevNextCurrentIndex() const override { return currentIndex(); }
  int PrevNextPreviousIndex() const override { return m_previousTab; }
  void PrevNextSetCurrentIndex(int index) override { setCurrentIndex(index); }

Q_SIGNALS:
  // The plug-in menu of the slot is asked for at the rectangle (global coordinates, 2 x 2 px).
  void SignalPluginMenuRequested(int slot, QRect const& rectGlobal);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void RequestPluginMenu(int tab, QPoint const& globalPos);

  QPointer<QWidget> m_window;
  int m_kind;
  int m_pressedTab = -1;
  QMap<int, int> m_tabSlots;
  int m_currentTab = -1;
  int m_previousTab = -1;
};

// The row of tabs and what the chain window does with it: selecting a slot's editor, reordering the
// slots by dragging tabs.
class TPluginSelectionBar : public QToolBar
{
  Q_OBJECT

public:
  TPluginSelectionBar(QMainWindow* window, TMasterSection* section, int kind);
  ~TPluginSelectionBar() override;

  TPluginTabBar* GetTabBar() const { return m_tabBar; }
  int GetKind() const { return m_kind; }
  // The window's command bar, brought up to date after tab changes (may be null).
  void SetCommandBar(TSlotCommandBar* bar);

  // Refills the tabs from the Master Section (not while it reorders) and makes the slot's tab
  // current when it has one.
  void Refresh(int kind, slotIndex_t slot);
  // The first tab of the slot, -1 for none or a negative slot.
  int TabOfSlot(slotIndex_t slot) const;
  bool IsSlotTabCurrent(slotIndex_t slot) const;
  // The slot's tab becomes current, which shows its editor; nothing when it has none.
  void SelectSlot(slotIndex_t slot);
  // The Master Section shows the slot's editor: its tab is made current, or loaded the first time.
  void ShowSlotTab(slotIndex_t slot);
  // What the reorder timer does at each tick; public for the window that runs it.
  void FinishSlotReorder();

Q_SIGNALS:
  void SignalFocusedSlot2(slotIndex_t slot);

public Q_SLOTS:
  void _SelectedTab(int index);
  void _TabMoved(int from, int to);
  void _BeginReorderSlots();
  void _EndReorderSlots(bool orderWasChanged, int iSlotToSelect);

protected:
  void timerEvent(QTimerEvent* event) override;

private:
  // Tabs refilled from the Master Section with the tab bar's signals blocked.
  void FillTabs();
  void UpdateCommandBar();

  TMasterSection* m_section;
  int m_kind;
  TPluginTabBar* m_tabBar = nullptr;
  QPointer<TSlotCommandBar> m_commandBar;
  int m_draggedSlot = -1;
  int m_draggedTabPosition = -1;
  int m_reorderTimer = 0;
  bool m_reordering = false;
  bool m_firstTabShown = false;
};

// Creates the window's tab row at the top of the window, followed by a tool-bar break.
TPluginSelectionBar* BuildSelectionBar(QMainWindow* window, TMasterSection* section, int kind);

// The tab bar of a plug-in window, null for none (or a window without tabs).
TPluginTabBar* PluginTabBarOf(QWidget const* window);
// The window has tabs and the slot's tab is the current one.
bool IsSlotTabCurrent(QWidget const* window, slotIndex_t slot);
// The active window when it is a plug-in window, else the first top-level plug-in window.
TPluginWindow* FindPluginWindow();
// The found window's current tab moves by step (wrapping), then the window is raised and activated.
// False without a plug-in window.
bool SwitchToPluginWindow(int step);
// Tab n of the found window becomes current: n at or above the count gives the first tab, a negative
// n the last one. The window is not raised; nothing without a window with tabs.
void SelectPluginTabByNumber(int n);
