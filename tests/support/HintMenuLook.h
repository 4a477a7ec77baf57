#pragma once

#include "platform/ambrel/THintMenu.h"

#include <QObject>

namespace test_support
{
// The object the commands of a hint menu go to, as its listeners answer it each time the menu is
// prepared. Made after the menu's other listeners connected, it hears their answer.
class THintTargetWatch
{
public:
  explicit THintTargetWatch(THintMenu& menu)
  {
    QObject::connect(&menu, &THintMenu::SignalInitHintMenu, &m_context,
                     [this](TLineEdit*, THintMenu*, ShAbstractContextData*, QObject** answered)
                     { target = *answered; });
  }

  QObject* target = nullptr;

private:
  QObject m_context;
};
} // namespace test_support
