#include "platform/ambrel/TFileHistorian.h"

#include "core/files/TFileName.h"

#include <QHash>

namespace
{
constexpr int kMaxEntries = 32;

QHash<int, QStringList>& Lists()
{
  static QHash<int, QStringList> lists;
  return lists;
}
} // namespace

void TFileHistorian::AddRecentFile(TFileName const& name, int context, QDateTime const&, QDateTime const&)
{
  QString const text = name.qString();
  if (text.isEmpty())
    return;
  QStringList& list = Lists()[context];
  list.removeAll(text);
  list.prepend(text);
  while (list.size() > kMaxEntries)
    list.removeLast();
}

QStringList TFileHistorian::GetRecentFiles(int context)
{
  return Lists().value(context);
}

void TFileHistorian::Clear()
{
  Lists().clear();
}
