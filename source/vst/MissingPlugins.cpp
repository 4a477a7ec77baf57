#include "source/vst/MissingPlugins.h"

bool RunMissingPluginsDialog(QWidget*, QString const&, QStringList const&, QHash<QString, QString>&)
{
  return true;
}
