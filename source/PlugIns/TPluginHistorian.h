// TPluginHistorian: the most recently used plug-ins, a member of the application object. Main thread.
// Nothing is recorded yet: the list stays empty.
#pragma once

#include <QStringList>

class TPluginHistorian
{
public:
  TPluginHistorian() = default;

  // Most recent first.
  QStringList const& GetRecentPlugins() const { return m_recent; }

private:
  QStringList m_recent;
};
