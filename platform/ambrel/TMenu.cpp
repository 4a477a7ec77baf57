#include "platform/ambrel/TMenu.h"

TMenu::TMenu(QString const& title, QWidget* parent) : QMenu(title, parent) {}

TMenu::TMenu(int context, QWidget* parent) : QMenu(parent), m_context(context) {}

TMenu::~TMenu() = default;

QAction* TMenu::Exec(QPoint const& pos, bool noPreselection, bool)
{
  return exec(pos, noPreselection ? nullptr : activeAction());
}
