#include "source/PlugIns/TPluginHistorian.h"

void TPluginHistorian::Record(QByteArray const& key, int context)
{
  if (key.isEmpty())
    return;
  QString const text = QString::fromUtf8(key);
  m_recent.removeAll(text);
  m_recent.prepend(text);
  QList<QByteArray>& list = m_byContext[context];
  list.removeAll(key);
  list.prepend(key);
}
