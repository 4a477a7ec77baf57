#include "source/metadata/TMetaDataMembers.h"

TMetaDataMembers::TMetaDataMembers()
{
  DefaultBextRecord(m_bextRecord);
}

void LoadMetaDataMembers(QByteArray const&, TMetaDataMembers&) {}
