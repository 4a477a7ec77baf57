#include "platform/ambrel/TFileTabGroup.h"

#include "platform/ambrel/TDockSite.h"

TFileTabGroup::TFileTabGroup(TDockSpace* space, QByteArray const& key, QByteArray const& name)
    : QTabWidget(space), m_key(key), m_name(name)
{
  setObjectName(QString::fromUtf8(name));
  setDocumentMode(true);
  setTabsClosable(true);
  setMovable(true);
}
