// TMenu: the framework's menu, a QMenu built by the framework and the application for menus, picker
// menus and sub-menus. Owned by its Qt parent or by whoever asked for it. Main thread only.
#pragma once

#include "platform/ambrel/PaintCache.h"

#include <QMenu>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <vector>

class QLineEdit;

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

  // A text field as the next entry: what is typed into it, or onto the open menu, hides the entries
  // (and the sub-menus' entries) whose text does not hold it, case ignored; a sub-menu with nothing
  // left is hidden too. Entries whose property "_ambrel_noFilter" is true always stay. The field is
  // emptied whenever the menu closes. At most one per menu: a second call answers the first field.
  QLineEdit* AddFilterField();

  // Where the menu is about to be shown, so that its owner may fill it for that place first; the
  // owner executes it there.
  void SetToBeDisplayedAt(QPoint const& pos) { m_displayPos = pos; }
  QPoint GetDisplayPosition() const { return m_displayPos; }
  // The owner marks its menu outdated; it rebuilds the entries before the next show and clears it.
  void SetRebuildFlag(bool outdated) { m_rebuild = outdated; }
  bool NeedsRebuild() const { return m_rebuild; }

  // A sticky menu stays open when one of its checkable entries is clicked, so that several options
  // can be toggled in one visit.
  void SetSticky(bool sticky) { m_sticky = sticky; }
  // A checkable entry bound to the flag: it shows the flag and flips it when triggered. The flag must
  // outlive the entry.
  QAction* AddAndConnectCheckableAction(QString const& text, bool* flag);
  // Functions that bring the entries' states up to date (enabled, checked); while the menu stores
  // them (SetStoreCheckFunctions) they are kept and run again by _ExecuteCheckFunctions, otherwise
  // each runs once when added.
  void SetStoreCheckFunctions(bool store) { m_storeCheckFunctions = store; }
  void AddCheckFunctions(std::function<void()> function);
  void ClearCheckFunctions() { m_checkFunctions.clear(); }

  // A list embedded in a page and shown in turn with others keeps its painting while its entries
  // and their states stay the same: shown again, it copies its pixels instead of drawing every
  // entry anew.
  void SetPaintCached(bool cached);

public slots:
  void _ExecuteCheckFunctions();

signals:
  // Just before the menu shows, unless its property "_ambrel_PreventAutoEnablingMenu" is true: who
  // decides whether the menu may be used sets it enabled or disabled now.
  void SignalAboutToBeAutoEnabled();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void actionEvent(QActionEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void ApplyFilter(QString const& text);
  void AboutToShow();
  QByteArray PaintKey() const;

  int m_context = 0;
  bool m_sticky = false;
  bool m_storeCheckFunctions = false;
  std::vector<std::function<void()>> m_checkFunctions;
  QPointer<QLineEdit> m_filter;
  QPoint m_displayPos;
  bool m_rebuild = false;
  bool m_paintCached = false;
  // Counts the changes of entries and looks that the cached painting must follow.
  quint64 m_paintGeneration = 0;
  TPaintCache m_paintCache{*this, [this] { return PaintKey(); }};
};

// TCompositeMenu: a menu whose first entries are widgets (a gallery) followed by ordinary actions.
// The widgets become the menu's children.
class TCompositeMenu : public TMenu
{
  Q_OBJECT

public:
  explicit TCompositeMenu(QWidget* parent = nullptr);
  ~TCompositeMenu() override;

  // The widget as the next entry; its action, owned by the menu.
  QAction* AddWidget(QWidget* widget);
};

// Adds an action with the framework icon of that name (none when empty), the text and the object
// name by which the menu's owner recognises it; the menu owns it.
QAction* AddNamedAction(TMenu& menu, char const* icon, QString const& text, char const* objectName);
