// TLineEdit: the framework's one-line text field. It may let the transport keys through (Space plays
// while it has the focus) when it is not meant for typing, and may carry a hint button whose menu
// offers texts to insert, and an erase button. Main thread only.
#pragma once

#include <QLineEdit>
#include <QList>
#include <QStringList>

// One sub-menu of a line edit's hint button: a title and the texts it inserts.
struct THintSubMenu
{
  QString title;
  QStringList entries;
};

class TLineEdit : public QLineEdit
{
  Q_OBJECT

public:
  explicit TLineEdit(QWidget* parent = nullptr);
  ~TLineEdit() override;

  // Off by default: a text field keeps the keys it is typed with.
  bool HasTransportKeys() const { return m_transportKeys; }
  void SetTransportKeys(bool on) { m_transportKeys = on; }

  // The hint button (shown while there are sub-menus) and the erase button; the properties
  // "HintButton" and "EraseButton" of a form switch them on as well.
  void SetHintSubMenus(QList<THintSubMenu> const& menus);
  QList<THintSubMenu> const& GetHintSubMenus() const { return m_hintMenus; }
  // Inserts a hint's text at the cursor, as choosing it in the menu does.
  void InsertHint(QString const& text);

protected:
  bool event(QEvent* event) override;

private:
  void UpdateButtons();
  void ShowHintMenu();

  bool m_transportKeys = false;
  QList<THintSubMenu> m_hintMenus;
  QAction* m_hintAction = nullptr;
  QAction* m_eraseAction = nullptr;
};
