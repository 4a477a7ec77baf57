#pragma once

#include "platform/ambrel/TFileHistorian.h"

#include <QStringList>

namespace test_support
{
// The names of a document type's recently used files, newest first, as the program's lists show them.
inline QStringList RecentFileNames(int docType)
{
  QStringList names;
  for (TLruFile const& entry : TFileHistorian::ExtractSubSet(EFileHistoryRecent, docType))
    names << entry.names;
  return names;
}
} // namespace test_support
