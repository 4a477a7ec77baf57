// TLineEdit: the framework's one-line text field. It may let the transport keys through (Space plays
// while it has the focus) when it is not meant for typing, and may carry a hint button whose menu
// offers texts to insert, and an erase button. Main thread only.
#pragma once

#include "platform/ambrel/TAbstractContextData.h"
#include "platform/ambrel/THintSubMenu.h"

#include <QLineEdit>
#include <QList>
#include <QStringList>

class THintMenu;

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
  // The context whose texts the hint menu offers (the text variables of a document, say) when no
  // listener of the menu hands another; none by default.
  void SetContextData(ShAbstractContextData const& context);
  ShAbstractContextData const& GetContextData() const { return m_contextData; }
  // Opens the hint menu below the field, as its button does.
  void ShowHintMenu();

  // Sets the text as the program does and puts the cursor at the position (clamped to the text);
  // deselect drops any selection, unmodified clears the user-modified mark.
  void SetText5(QString const& text, int cursorPosition, bool deselect, bool unmodified);
  // Return (or Enter) raises SignalReturnKey and is kept from the dialog's default button; off by
  // default.
  void SetReturnKeySignal(bool on) { m_returnKeySignal = on; }
  // The keypad's Enter raises SignalEnterKey instead (and is kept from the dialog too); off by default.
  void SetEnterKeySignal(bool on) { m_enterKeySignal = on; }

signals:
  // Every change of the text, typed or set.
  void SignalTextChanged(QString const& text);
  // Only the changes the user types or pastes, never the program's own (setText).
  void SignalTextEdited(QString const& text);
  void SignalReturnKey();
  // The field's hint menu is about to open: listeners connect directly and fill in the context of
  // its texts and the object its commands go to (the menu's own request follows).
  void SignalWantHintMenu(TLineEdit* le, THintMenu* menu, ShAbstractContextData* ppContextData,
                          QObject** ppActionTarget);
  void SignalEnterKey();

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void UpdateButtons();

  bool m_transportKeys = false;
  bool m_returnKeySignal = false;
  bool m_enterKeySignal = false;
  QList<THintSubMenu> m_hintMenus;
  ShAbstractContextData m_contextData;
  QAction* m_hintAction = nullptr;
  QAction* m_eraseAction = nullptr;
};
