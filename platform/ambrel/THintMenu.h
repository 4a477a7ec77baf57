// THintMenu: the menu of suggestions of a text field. Before it opens it asks whoever listens for
// the context of its texts and the object its commands go to, then gathers its sub-menus: the line
// edit's own, those of the context, and what the application's hook adds. It is shown as a TMenu
// built from them; the text of the chosen entry goes into the field. Main thread.
#pragma once

#include "platform/ambrel/TAbstractContextData.h"
#include "platform/ambrel/THintSubMenu.h"
#include "platform/ambrel/TLineEdit.h"

#include <QMenu>
#include <QPointer>
#include <QVector>

class TMenu;

// Runs the slot an entry of a slot sub-menu names on the target; false for an entry of another kind.
bool RunHintSlot(QAction const& chosen, QObject* target);

class THintMenu : public QMenu
{
  Q_OBJECT

public:
  // The field is null for a multi-line text field; the parent then names it to the hook.
  explicit THintMenu(TLineEdit* lineEdit, QWidget* parent = nullptr);
  ~THintMenu() override;

  // Asks the listeners again and gathers the sub-menus; runs each time the menu is about to show.
  // kind goes to the application's hook (TGuiApplication::FillHintMenu): 0 a line edit, 1 a
  // multi-line text field.
  void Prepare(int kind = 0);
  TLineEdit* GetLineEdit() const { return m_lineEdit; }
  // The context the menu starts from when no line edit gives one.
  void SetContextData(ShAbstractContextData const& context) { m_contextData = context; }
  ShAbstractContextData const& GetContextData() const { return m_contextData; }

  QVector<THintSubMenu>& GetSubMenus() { return m_subMenus; }
  QVector<THintSubMenu> const& GetSubMenus() const { return m_subMenus; }

  // The menu as shown: one sub-menu fills it under its title as a caption; several become child menus
  // in order, an untitled one a separator. Each entry's data is the text it inserts.
  void FillMenu(TMenu& menu) const;
  // Runs the menu built by FillMenu at the global position; the text of the chosen entry, empty when
  // none was chosen, a command ran or there is nothing to show.
  QString Exec(QPoint const& globalPos) const;

signals:
  // Listeners connect directly and fill in the context data and the action target.
  void SignalInitHintMenu(TLineEdit* le, THintMenu* menu, ShAbstractContextData* ppContextData,
                          QObject** ppActionTarget);

private:
  QPointer<TLineEdit> m_lineEdit;
  ShAbstractContextData m_contextData;
  QPointer<QObject> m_actionTarget;
  QVector<THintSubMenu> m_subMenus;
};
