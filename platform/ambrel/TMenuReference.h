// TMenuReference: names a menu of the menu tables that a window takes into its menu bar or keeps
// hidden for its shortcuts, with the framework's placement flags. A plain value.
#pragma once

#include <QByteArray>
#include <QList>

struct TMenuReference
{
  QByteArray menuName;
  int flags = 0;
};

using TMenuReferenceList = QList<TMenuReference>;
