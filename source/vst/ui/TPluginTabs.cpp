/*
 * Draws and runs the tab row of a plug-in window, in which the data of each tab holds its slot
 * number. The selection bar fills the tabs from the Master Section, asks it to show the plug-in of
 * a newly selected tab and announces the slot through SignalFocusedSlot2. A drag at first moves
 * only tabs; _TabMoved starts a timer, and the slots follow once the mouse button is up. Tabs are
 * refilled with their signals blocked, so that a refill is not taken for a choice of the user. The
 * free functions at the end find a plug-in window and switch its tabs.
 */
#include "source/vst/ui/TPluginTabs.h"

#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TModernStyle.h"
#include "source/vst/ui/TPluginWindow.h"
#include "source/vst/ui/TSlotCommandBar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <mutex>

namespace
{
// 0 not made, -1 made, -2 deleted at exit.
int g_styleState = 0;
TPluginTabBarStyle* g_style = nullptr;
// Guards both the style pointer and its state, which have to change together.
std::mutex g_styleMutex;

void DeleteSharedStyle()
{
  std::lock_guard<std::mutex> const lock(g_styleMutex);
  delete g_style;
  g_style = nullptr;
  // Makes Shared return null from now on instead of creating a new style during shutdown.
  g_styleState = -2;
}

// The slot of a tab position as it was when the drag began; slot 0 for a position without one.
int SlotAt(QMap<int, int> const& tabSlots, int position)
{
  return tabSlots.value(position, 0);
}
} // namespace

// --- TPluginTabBarStyle ------------------------------------------------------------------------------

TPluginTabBarStyle::TPluginTabBarStyle() : QProxyStyle(new TModernStyle) {}

TPluginTabBarStyle* TPluginTabBarStyle::Shared()
{
  std::lock_guard<std::mutex> const lock(g_styleMutex);
  if (g_styleState == 0)
  {
    g_style = new TPluginTabBarStyle;
    g_styleState = -1;
    // QWidget::setStyle does not take ownership, so no tab bar deletes the shared style. The post
    // routine does it when the application object is destroyed.
    qAddPostRoutine(&DeleteSharedStyle);
  }
  return g_style;
}

int TPluginTabBarStyle::pixelMetric(PixelMetric metric, QStyleOption const* option,
                                    QWidget const* widget) const
{
  // The height added here is taken off again in drawControl, so the two must use the same
  // constant.
  int const base = QProxyStyle::pixelMetric(metric, option, widget);
  return metric == PM_TabBarTabVSpace ? base + kExtraTabHeight : base;
}

void TPluginTabBarStyle::drawControl(ControlElement element, QStyleOption const* option, QPainter* painter,
                                     QWidget const* widget) const
{
  if (element == CE_TabBarTab)
  {
    if (auto const* tab = qstyleoption_cast<QStyleOptionTab const*>(option); tab && tab->version >= 3)
    {
      // Works on a copy because the option is const. Lowering only the top edge keeps the tab at
      // its normal height and leaves the extra space above it.
      QStyleOptionTab lowered(*tab);
      lowered.rect.setTop(lowered.rect.top() + kExtraTabHeight);
      QProxyStyle::drawControl(element, &lowered, painter, widget);
      return;
    }
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void TPluginTabBarStyle::drawPrimitive(PrimitiveElement element, QStyleOption const* option,
                                       QPainter* painter, QWidget const* widget) const
{
  if (element == PE_FrameTabBarBase)
  {
    if (auto const* base = qstyleoption_cast<QStyleOptionTabBarBase const*>(option);
        base && base->version > 1)
    {
      // Takes its width from the option, so the strip can run on past the last tab. It is one
      // pixel shorter than the tab bar: a bar 25 high gives a strip 24 high.
      QRect const strip(base->tabBarRect.topLeft(),
                        QSize(option->rect.width(), base->tabBarRect.height() - 1));
      painter->fillRect(strip, GetModernStyleData().Color(EStyleTabBar));
      // The inset leaves a band of the tab bar colour above and below the dark area.
      painter->fillRect(strip.adjusted(0, kBaseInset, 0, -kBaseInset), option->palette.dark());
      return;
    }
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// --- TPluginTabBar -----------------------------------------------------------------------------------

TPluginTabBar::TPluginTabBar(QWidget* window, int kind) : TTabGroupBar(window), m_window(window), m_kind(kind)
{
  setObjectName(QStringLiteral("TPluginTabBar"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setExpanding(false);
  // Null once the shared style was deleted at exit; the bar then keeps the style it has.
  if (TPluginTabBarStyle* const style = TPluginTabBarStyle::Shared())
    setStyle(style);
  setBackgroundRole(QPalette::Window);
  // currentChanged reports only the new index, so the old one has to be remembered here to be
  // known as the previous tab.
  m_currentTab = currentIndex();
  connect(this, &QTabBar::currentChanged, this,
          [this](int i)
          {
            m_previousTab = m_currentTab;
            m_currentTab = i;
          });
}

TPluginTabBar::~TPluginTabBar() = default;

QSize TPluginTabBar::minimumSizeHint() const
{
  QSize hint = TTabGroupBar::minimumSizeHint();
  // Replaces the width the tabs ask for, so that many tabs do not keep the window from being made
  // narrow.
  hint.setWidth(20);
  return hint;
}

void TPluginTabBar::RequestPluginMenu(int tab, QPoint const& globalPos)
{
  if (m_kind != kMasterSectionPluginWindow)
    return;
  // Selecting the tab first lets the currentChanged handlers run before the menu is requested. The
  // request then carries the slot number, not the tab position.
  setCurrentIndex(tab);
  emit SignalPluginMenuRequested(tabData(tab).toInt(), QRect(globalPos, QSize(2, 2)));
}

void TPluginTabBar::mousePressEvent(QMouseEvent* event)
{
  // Other buttons give -1 and go straight to the base class.
  int const tab = event->button() == Qt::LeftButton ? tabAt(event->pos()) : -1;
  if (tab >= 0)
  {
    // Records which slot each position had before a drag, because tab data travels with the tabs.
    // With slots 0, 1, 2, a tab dropped at position 2 is thereby known to aim at slot 2. Tabs with
    // no number or with -1 are left out.
    m_tabSlots.clear();
    for (int i = 0; i < count(); ++i)
    {
      bool ok = false;
      int const slot = tabData(i).toInt(&ok);
      if (ok && slot != -1)
        m_tabSlots.insert(i, slot);
    }
    // An empty slot offers its plug-in menu instead of a drag.
    if (tabText(tab).isEmpty())
    {
      RequestPluginMenu(tab, event->globalPos());
      // The base class never sees this press, so Qt cannot start dragging the empty tab.
      return;
    }
    m_pressedTab = tab;
  }
  TTabGroupBar::mousePressEvent(event);
}

void TPluginTabBar::wheelEvent(QWheelEvent* event)
{
  // The parent scrolls; the wheel never switches tabs.
  event->ignore();
}

void TPluginTabBar::contextMenuEvent(QContextMenuEvent* event)
{
  int const tab = tabAt(event->pos());
  if (tab < 0)
    return;
  RequestPluginMenu(tab, event->globalPos());
}

// --- TPluginSelectionBar -----------------------------------------------------------------------------

TPluginSelectionBar::TPluginSelectionBar(QMainWindow* window, TMasterSection* section, int kind)
    : QToolBar(window), m_section(section), m_kind(kind)
{
  setObjectName(QStringLiteral("m_selectionBar"));
  setAllowedAreas(Qt::TopToolBarArea);
  setMovable(false);
  setIconSize(QSize(16, 16));
  m_tabBar = new TPluginTabBar(window, kind);
  m_tabBar->setProperty("_ambrel_SwitchTabOnRelease", true);
  m_tabBar->setDocumentMode(true);
  m_tabBar->setMinimumWidth(20);
  // The framework's drag of tabs is the tab bar's own movement: it reports every step through
  // tabMoved, and the slots are moved when the mouse is released.
  m_tabBar->setMovable(true);
  m_tabBar->setFocusPolicy(Qt::NoFocus);
  connect(m_tabBar, &QTabBar::currentChanged, this, &TPluginSelectionBar::_SelectedTab);
  connect(m_tabBar, &QTabBar::tabMoved, this, &TPluginSelectionBar::_TabMoved);
  addWidget(m_tabBar);
  if (m_section && kind == kMasterSectionPluginWindow)
  {
    connect(m_section, &TMasterSection::SignalBeginReorderSlots, this,
            &TPluginSelectionBar::_BeginReorderSlots);
    connect(m_section, &TMasterSection::SignalEndReorderSlots, this, &TPluginSelectionBar::_EndReorderSlots);
  }
}

TPluginSelectionBar::~TPluginSelectionBar()
{
  if (m_reorderTimer)
    killTimer(m_reorderTimer);
}

void TPluginSelectionBar::SetCommandBar(TSlotCommandBar* bar)
{
  m_commandBar = bar;
  // A bar attached in the middle of a reorder has missed the begin signal, so it is given the
  // current state here.
  if (bar)
    bar->SetReordering(m_reordering);
}

void TPluginSelectionBar::UpdateCommandBar()
{
  if (m_commandBar)
    m_commandBar->_UpdateCommandBarControls();
}

void TPluginSelectionBar::FillTabs()
{
  // Without the blocker, changes of the current tab during the refill would reach _SelectedTab and
  // make the Master Section show plug-ins.
  QSignalBlocker const blocker(m_tabBar);
  m_section->UpdateTabs(m_tabBar);
}

void TPluginSelectionBar::Refresh(int kind, slotIndex_t slot)
{
  // Requests for other window kinds are ignored, as are those during a reorder, which
  // _EndReorderSlots makes up for if the order changed.
  if (kind != kMasterSectionPluginWindow || !m_section || m_reordering)
    return;
  QSignalBlocker const blocker(m_tabBar);
  m_section->UpdateTabs(m_tabBar);
  UpdateCommandBar();
  // The blocker is still active, so the tab is only marked as current and its plug-in is not shown
  // again.
  if (int const tab = TabOfSlot(slot); tab >= 0)
    m_tabBar->setCurrentIndex(tab);
}

int TPluginSelectionBar::TabOfSlot(slotIndex_t slot) const
{
  // Refused before the search, so that -1 cannot match a tab whose data is -1.
  if (slot < 0)
    return -1;
  for (int i = 0; i < m_tabBar->count(); ++i)
    if (m_tabBar->tabData(i).toInt() == slot)
      return i;
  return -1;
}

bool TPluginSelectionBar::IsSlotTabCurrent(slotIndex_t slot) const
{
  int const tab = TabOfSlot(slot);
  return tab >= 0 && tab == m_tabBar->currentIndex();
}

void TPluginSelectionBar::SelectSlot(slotIndex_t slot)
{
  if (int const tab = TabOfSlot(slot); tab >= 0)
    m_tabBar->setCurrentIndex(tab);
}

void TPluginSelectionBar::ShowSlotTab(slotIndex_t slot)
{
  int const tab = TabOfSlot(slot);
  if (tab < 0)
    return;
  // A real change of tab reaches _SelectedTab through currentChanged, which shows the plug-in and
  // announces the slot.
  if (tab != m_tabBar->currentIndex())
  {
    SelectSlot(slot);
    return;
  }
  // Qt sends no currentChanged for a tab that is already current, so the first request has to call
  // the handler directly.
  if (!m_firstTabShown)
  {
    m_firstTabShown = true;
    _SelectedTab(tab);
  }
  emit SignalFocusedSlot2(slot);
}

void TPluginSelectionBar::_SelectedTab(int index)
{
  // Ignores changes while the bar's updates are switched off, and the index -1 that Qt reports
  // when no tab is left.
  if (!m_tabBar->updatesEnabled() || index < 0)
    return;
  slotIndex_t const slot = m_tabBar->tabData(index).toInt();
  if (m_kind == kMasterSectionPluginWindow && m_section)
  {
    // If the Master Section refuses to show the plug-in, the slot is not announced as focused.
    if (!m_section->ShowSlotPlugin(slot, true))
      return;
    UpdateCommandBar();
  }
  emit SignalFocusedSlot2(slot);
}

// Follows the dragged tab through Qt's single steps. For a tab pressed at 0, a step from 0 to 1
// puts it at 1; a neighbour then reported as moving from 2 to 1 puts it at 2.
void TPluginSelectionBar::_TabMoved(int from, int to)
{
  if (!m_reorderTimer)
  {
    // The slot comes from the pressed tab, not from the step's own index, which may belong to the
    // neighbour.
    m_draggedSlot = SlotAt(m_tabBar->TabSlots(), m_tabBar->PressedTab());
    // The drag starts where the tab was pressed.
    m_draggedTabPosition = m_tabBar->PressedTab();
    m_reorderTimer = startTimer(100, Qt::CoarseTimer);
  }
  // Either the dragged tab itself moved, or a neighbour moved into its place and it now sits there.
  m_draggedTabPosition = m_draggedTabPosition == from ? to : from;
}

void TPluginSelectionBar::timerEvent(QTimerEvent* event)
{
  if (event->timerId() == m_reorderTimer)
  {
    FinishSlotReorder();
    return;
  }
  QToolBar::timerEvent(event);
}

// Turns the finished tab drag into a slot move. While the button is held it returns with the timer
// still running, so the check repeats about every 100 ms.
void TPluginSelectionBar::FinishSlotReorder()
{
  if (m_kind != kMasterSectionPluginWindow || !m_section)
    return;
  // The user is still dragging: the next tick tries again.
  if (QApplication::mouseButtons() & Qt::LeftButton)
    return;
  // Looks up the slot that the drop position had when the mouse was pressed, not the one its tab
  // carries now.
  int const target = SlotAt(m_tabBar->TabSlots(), m_draggedTabPosition);
  bool refill = false;
  if (target != m_draggedSlot)
  {
    // Slot 4 keeps its place: a drag of it is undone by the refill, and the limit of 3 below keeps
    // other plug-ins from being moved there.
    if (m_draggedSlot == 4)
    {
      refill = true;
    }
    else
    {
      // No gap in the chain: a plug-in moved past the used slots lands on the first free one.
      int const destination = target < 0 ? 0 : std::min(target, std::min(m_section->LastUsedEffectSlot(), 3));
      // With slot 1 as the last used, dragging it to slot 3 gives min(3, min(1, 3)) = 1, its own
      // slot. Nothing moves, and only the tabs have to go back.
      if (destination == m_draggedSlot)
      {
        refill = true;
      }
      else if (m_section->MoveSlot(m_draggedSlot, destination, false))
      {
        emit SignalFocusedSlot2(destination);
      }
      else
      {
        // The Master Section kept its order: the tabs, which the drag left in the new one, follow it.
        refill = true;
      }
    }
  }
  if (m_reorderTimer)
    killTimer(m_reorderTimer);
  // Zero is what _TabMoved takes as the sign that a new drag begins.
  m_reorderTimer = 0;
  if (refill)
  {
    FillTabs();
    if (m_draggedSlot >= 0)
    {
      // The blocker inside FillTabs has ended by now. This one lets the dragged plug-in's tab
      // become current without showing it again.
      QSignalBlocker const blocker(m_tabBar);
      m_tabBar->setCurrentIndex(TabOfSlot(m_draggedSlot));
    }
    UpdateCommandBar();
  }
  m_draggedSlot = -1;
  m_draggedTabPosition = -1;
}

void TPluginSelectionBar::_BeginReorderSlots()
{
  m_reordering = true;
  if (m_commandBar)
    m_commandBar->SetReordering(true);
}

void TPluginSelectionBar::_EndReorderSlots(bool orderWasChanged, int iSlotToSelect)
{
  // Cleared before Refresh, which would otherwise return without doing anything.
  m_reordering = false;
  if (m_commandBar)
    m_commandBar->SetReordering(false);
  if (orderWasChanged)
    Refresh(m_kind, iSlotToSelect);
}

TPluginSelectionBar* BuildSelectionBar(QMainWindow* window, TMasterSection* section, int kind)
{
  // Without a window the bar has no parent, and the caller has to delete it.
  auto* const bar = new TPluginSelectionBar(window, section, kind);
  if (window)
  {
    window->addToolBar(Qt::TopToolBarArea, bar);
    // Toolbars added later to the top area start on a new row below the tabs.
    window->addToolBarBreak(Qt::TopToolBarArea);
  }
  return bar;
}

// --- Finding plug-in windows -------------------------------------------------------------------------

TPluginTabBar* PluginTabBarOf(QWidget const* window)
{
  return window ? window->findChild<TPluginTabBar*>() : nullptr;
}

bool IsSlotTabCurrent(QWidget const* window, slotIndex_t slot)
{
  auto const* const row = window ? window->findChild<TPluginSelectionBar*>() : nullptr;
  return row && row->IsSlotTabCurrent(slot);
}

TPluginWindow* FindPluginWindow()
{
  // Prefers the active window. Otherwise the first one in Qt's list is taken, and that list has no
  // particular order.
  if (auto* const active = qobject_cast<TPluginWindow*>(QApplication::activeWindow()))
    return active;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* const window = qobject_cast<TPluginWindow*>(top))
      return window;
  return nullptr;
}

// Steps through the tabs and wraps at the ends: of three tabs, index 2 with step 1 goes to 0, and
// index 0 with step -1 goes to 2. The window is raised and true returned even if it has no tabs.
bool SwitchToPluginWindow(int step)
{
  TPluginWindow* const window = FindPluginWindow();
  if (!window)
    return false;
  if (TPluginTabBar* const tabs = PluginTabBarOf(window); tabs && tabs->count() > 0)
  {
    int index = tabs->currentIndex() + step;
    if (index >= tabs->count())
      index = 0;
    else if (index < 0)
      index = tabs->count() - 1;
    tabs->setCurrentIndex(index);
  }
  RaiseTopWindow(window, true);
  return true;
}

void SelectPluginTabByNumber(int n)
{
  TPluginTabBar* const tabs = PluginTabBarOf(FindPluginWindow());
  if (!tabs || tabs->count() == 0)
    return;
  // Counts from zero. With three tabs, 5 selects the first one and -1 the last.
  tabs->setCurrentIndex(n >= tabs->count() ? 0 : (n < 0 ? tabs->count() - 1 : n));
}
