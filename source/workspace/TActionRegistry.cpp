#include "source/workspace/TActionRegistry.h"

#include <QAction>

#include <utility>

void TActionRegistry::Register(QByteArray const& name, QAction* action, TUpdate update)
{
  if (name.isEmpty() || !action)
    return;
  action->setObjectName(QString::fromUtf8(name));
  m_entries.insert(name, TEntry{action, std::move(update)});
  UpdateAction(name);
}

bool TActionRegistry::HasAction(QByteArray const& name) const
{
  return GetAction(name) != nullptr;
}

QAction* TActionRegistry::GetAction(QByteArray const& name) const
{
  auto const found = m_entries.constFind(name);
  return found == m_entries.constEnd() ? nullptr : found->action.data();
}

QAction* TActionRegistry::UpdateAction(QByteArray const& name)
{
  auto found = m_entries.find(name);
  if (found == m_entries.end() || !found->action)
    return nullptr;
  // Keep a copy: an update may register again and replace the entry.
  TUpdate const update = found->update;
  QAction* const action = found->action;
  if (update)
    update(*action);
  return action;
}
