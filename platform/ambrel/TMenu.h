// TMenu: the framework's menu, a QMenu built by the framework and the application for menus, picker
// menus and sub-menus. Owned by its Qt parent or by whoever asked for it. Main thread only.
#pragma once

#include <QMenu>

class TMenu : public QMenu
{
  Q_OBJECT

public:
  explicit TMenu(QString const& title, QWidget* parent = nullptr);
  // A menu of a menu context (1: a pop-up of a view) without a title.
  TMenu(int context, QWidget* parent);
  ~TMenu() override;

  int GetContext() const { return m_context; }
  void AddAction(QAction* action) { addAction(action); }
  // A new action with the text, owned by the menu.
  QAction* AddAction(QString const& text) { return addAction(text); }
  // A titled section (a separator that carries the title where the style shows one).
  QAction* AddSection(QString const& title) { return addSection(title); }
  QAction* AddSeparator() { return addSeparator(); }
  // Runs the menu at pos; with noPreselection no entry is active at first. Each run is one choice,
  // so noRepeat only documents the callers' intent. The chosen action, or null.
  QAction* Exec(QPoint const& pos, bool noPreselection, bool noRepeat);

private:
  int m_context = 0;
};

// Adds an action with the framework icon of that name (none when empty), the text and the object
// name by which the menu's owner recognises it; the menu owns it.
QAction* AddNamedAction(TMenu& menu, char const* icon, QString const& text, char const* objectName);
