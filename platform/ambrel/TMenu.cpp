#include "platform/ambrel/TMenu.h"

#include "platform/ambrel/TAmbrelImage.h"

TMenu::TMenu(QString const& title, QWidget* parent) : QMenu(title, parent) {}

TMenu::TMenu(int context, QWidget* parent) : QMenu(parent), m_context(context) {}

TMenu::~TMenu() = default;

QAction* TMenu::Exec(QPoint const& pos, bool noPreselection, bool)
{
  return exec(pos, noPreselection ? nullptr : activeAction());
}

QAction* AddNamedAction(TMenu& menu, char const* icon, QString const& text, char const* objectName)
{
  auto* action = new QAction(text, &menu);
  if (icon && *icon)
    action->setIcon(Icon(QString::fromLatin1(icon)));
  action->setObjectName(QString::fromLatin1(objectName));
  menu.AddAction(action);
  return action;
}
