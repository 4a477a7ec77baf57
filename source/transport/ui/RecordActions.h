// The record window's commands: a registry named after its window ("RecordingRegistry") whose actions
// are made from the window's command buttons (a button "m_ActX" gets the action "ActX", which runs the
// window's slot "_ActX") and, for lists of commands, from the seed table. Main thread only.
#pragma once

#include "platform/ambrel/ActionSeeds.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QAbstractButton;
class QWidget;
class TActionRegistry;

// The seed table of the record window's commands (context 1280), registered with the program's
// tables; option 8 makes a command checkable here.
extern TActionSeed const kRecordActionSeeds[13];

class TRecordActionRegistry
{
public:
  TRecordActionRegistry(QByteArray const& name, int flags, QString const& icon, QString const& title);
  ~TRecordActionRegistry();
  TRecordActionRegistry(TRecordActionRegistry const&) = delete;
  TRecordActionRegistry& operator=(TRecordActionRegistry const&) = delete;

  QByteArray const& GetName() const { return m_name; }
  int GetFlags() const { return m_flags; }
  QString const& GetIcon() const { return m_icon; }
  QString const& GetTitle() const { return m_title; }

  // One action per button of root named "m_Act...": the action's name drops the "m_", it is added to
  // root (its shortcut works in the window) and triggering it clicks the button. Seed actions of the
  // same name take the button's action; the others are made from the table alone.
  void CreateButtonActionsByName(QWidget* root);
  // Each button's click runs receiver's slot "_" + action name, with the check state when the slot
  // takes a bool.
  void ConnectActions(QObject* receiver);

  QAction* Find(QByteArray const& name) const;

private:
  QByteArray m_name;
  int m_flags;
  QString m_icon;
  QString m_title;
  QHash<QByteArray, QPointer<QAction>> m_actions;
  QHash<QByteArray, QPointer<QAbstractButton>> m_buttons;
};

// The record window's commands as the shortcut editor lists them: a registry "RecordingRegistry" with
// its own title "Record Window" and icon, holding an action per row of the seed table when asked.
// The user's keys given there reach the window the next time it opens.
std::unique_ptr<TActionRegistry> CreateRecordWindowRegistry(bool withActions);
