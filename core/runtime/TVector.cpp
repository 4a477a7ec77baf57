/*
 * Copies strings between Qt lists and TVector in order, and sets a list's length.
 */
#include "core/runtime/TVector.h"

#include <QStringList>

void QStringListToTVector(QStringList const& list, TVector<QString>& vector)
{
  vector.FreeMemory();
  vector.ResizeSlotBuffer(list.size(), true);
  for (QString const& s : list)
    vector.Append(s);
}

QStringList QStringListFromTVector(TVector<QString> const& vector)
{
  QStringList list;
  list.reserve(vector.GetCount());
  for (QString const& s : vector)
    list.append(s);
  return list;
}

// n must be 0 or more; a negative one would keep removing from an empty list.
void Resize(QStringList& list, int n)
{
  while (list.size() > n)
    list.removeLast();
  while (list.size() < n)
    list.append(QString());
}
