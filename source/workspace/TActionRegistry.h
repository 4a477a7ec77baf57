// TActionRegistry: the named actions of the main workspace, each with the function that brings its
// state (enabled, checked, text) up to date. The actions belong to their Qt parents; an action that is
// destroyed drops out of the registry. Main thread only.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointer>

#include <functional>

class QAction;

class TActionRegistry
{
public:
  using TUpdate = std::function<void(QAction&)>;

  TActionRegistry() = default;
  TActionRegistry(TActionRegistry const&) = delete;
  TActionRegistry& operator=(TActionRegistry const&) = delete;

  // Enters the action under its name (which also becomes its object name), replacing an entry of the
  // same name; the update (may be empty) then runs once.
  void Register(QByteArray const& name, QAction* action, TUpdate update = TUpdate());
  bool HasAction(QByteArray const& name) const;
  // The action, or null.
  QAction* GetAction(QByteArray const& name) const;
  // Brings the action's state up to date and returns it; null when there is no such action.
  QAction* UpdateAction(QByteArray const& name);

private:
  struct TEntry
  {
    QPointer<QAction> action;
    TUpdate update;
  };
  QHash<QByteArray, TEntry> m_entries;
};
