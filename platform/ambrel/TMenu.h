// TMenu: the framework's menu, a QMenu built by the framework and the application for menus, picker
// menus and sub-menus. Owned by its Qt parent or by whoever asked for it. Main thread only.
#pragma once

#include <QMenu>

class TMenu : public QMenu
{
  Q_OBJECT

public:
  explicit TMenu(QString const& title, QWidget* parent = nullptr);
  ~TMenu() override;
};
