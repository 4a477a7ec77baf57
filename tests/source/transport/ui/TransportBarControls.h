// The transport bar's controls and menus as its window holds them: found by their object names, the
// menu entries by the value each carries.
#pragma once

#include "platform/ambrel/TLabelWithPixmapBackground.h"
#include "platform/ambrel/TMenu.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/transport/ui/TTransportToolButton.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QFrame>
#include <QWidget>

#include <gtest/gtest.h>

template<typename T> T* FindBarControl(QWidget const& bar, char const* name)
{
  T* const found = bar.findChild<T*>(QString::fromLatin1(name));
  if (!found)
    ADD_FAILURE() << "no control " << name;
  return found;
}

struct TTransportBarControls
{
  explicit TTransportBarControls(QWidget const& bar)
      : m_buttons(FindBarControl<QFrame>(bar, "m_buttons")),
        m_extension1(FindBarControl<QWidget>(bar, "m_extension1")),
        m_extension2(FindBarControl<QWidget>(bar, "m_extension2")),
        m_gotoStart(FindBarControl<TTransportToolButton>(bar, "m_gotoStart")),
        m_rewind(FindBarControl<TTransportToolButton>(bar, "m_rewind")),
        m_forward(FindBarControl<TTransportToolButton>(bar, "m_forward")),
        m_gotoEnd(FindBarControl<TTransportToolButton>(bar, "m_gotoEnd")),
        m_loop(FindBarControl<TTransportToolButton>(bar, "m_loop")),
        m_stop(FindBarControl<TTransportToolButton>(bar, "m_stop")),
        m_play(FindBarControl<TTransportToolButton>(bar, "m_play")),
        m_playRange(FindBarControl<TTransportToolButton>(bar, "m_playRange")),
        m_record(FindBarControl<TTransportToolButton>(bar, "m_record")),
        m_time(FindBarControl<TLabelWithPixmapBackground>(bar, "m_time"))
  {
  }

  QFrame* m_buttons;
  QWidget* m_extension1;
  QWidget* m_extension2;
  TTransportToolButton* m_gotoStart;
  TTransportToolButton* m_rewind;
  TTransportToolButton* m_forward;
  TTransportToolButton* m_gotoEnd;
  TTransportToolButton* m_loop;
  TTransportToolButton* m_stop;
  TTransportToolButton* m_play;
  TTransportToolButton* m_playRange;
  TTransportToolButton* m_record;
  TLabelWithPixmapBackground* m_time;
};

// The context menu of the rewind and forward buttons, and the loop button's menu.
inline TMenu* TransportAnchorMenu(QWidget const& bar)
{
  return FindBarControl<TMenu>(bar, "NavigationAnchors");
}
inline TMenu* TransportLoopMenu(QWidget const& bar)
{
  return FindBarControl<TMenu>(bar, "LoopMode");
}

// The checkable entry of the menu that carries the value (an anchor kind, a loop count); null for none.
inline QAction* TransportMenuEntry(QMenu* menu, int value)
{
  for (QAction* action : menu->actions())
    if (action->isCheckable() && action->data().isValid() && action->data().toInt() == value)
      return action;
  return nullptr;
}
inline QAction* TransportAnchorEntry(QWidget const& bar, int kind)
{
  return TransportMenuEntry(TransportAnchorMenu(bar), kind);
}
inline QAction* TransportLoopEntry(QWidget const& bar, int count)
{
  return TransportMenuEntry(TransportLoopMenu(bar), count);
}
// The anchor menu's "Cycle" entry.
inline QAction* TransportCycleEntry(QWidget const& bar)
{
  for (QAction* action : TransportAnchorMenu(bar)->actions())
    if (action->text() == QStringLiteral("Cycle"))
      return action;
  ADD_FAILURE() << "no Cycle entry";
  return nullptr;
}

// Whether rewind or forward runs: the bar's repeat timer (four ticks per step) is registered.
inline bool TransportFastMoving(TTransportBar& bar)
{
  for (QAbstractEventDispatcher::TimerInfo const& timer :
       QAbstractEventDispatcher::instance(bar.thread())->registeredTimers(&bar))
    if (timer.interval == TTransportBar::kRepeatIntervalMs / 4)
      return true;
  return false;
}
