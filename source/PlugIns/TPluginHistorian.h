// TPluginHistorian: the most recently used plug-ins, a member of the application object: one shared
// list and one per context (the Master Section records with context 1), each most recent first and
// holding a key once. Main thread.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

class TPluginHistorian
{
public:
  TPluginHistorian() = default;

  // Moves the key to the front of the shared list and of the context's list; an empty key is ignored.
  void Record(QByteArray const& key, int context);

  // Most recent first.
  QStringList const& GetRecentPlugins() const { return m_recent; }
  QList<QByteArray> GetRecentPlugins(int context) const { return m_byContext.value(context); }

private:
  QStringList m_recent;
  QHash<int, QList<QByteArray>> m_byContext;
};
