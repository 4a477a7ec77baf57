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

  // Sets the text as the program does and puts the cursor at the position (clamped to the text);
  // deselect drops any selection, unmodified clears the user-modified mark.
  void SetText5(QString const& text, int cursorPosition, bool deselect, bool unmodified);
  // Return (or Enter) raises SignalReturnKey and is kept from the dialog's default button; off by
  // default.
  void SetReturnKeySignal(bool on) { m_returnKeySignal = on; }
  bool HasReturnKeySignal() const { return m_returnKeySignal; }

signals:
  // Every change of the text, typed or set.
  void SignalTextChanged(QString const& text);
  void SignalReturnKey();

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void UpdateButtons();
  void ShowHintMenu();

  bool m_transportKeys = false;
  bool m_returnKeySignal = false;
  QList<THintSubMenu> m_hintMenus;
  QAction* m_hintAction = nullptr;
  QAction* m_eraseAction = nullptr;
};
