#include "core/files/TCoreExternData.h"

// Constant-initialised: the global object installs the default while the library loads, possibly
// before this unit's own initialisers run.
TCoreExternData* g_coreExternData = nullptr;

TCoreExternData::~TCoreExternData() = default;

bool TCoreExternData::IsDevelopmentContext() const
{
  return false;
}

void SetCoreExternalData(TCoreExternData* data)
{
  g_coreExternData = data;
}

TCoreExternData* CoreExternalData()
{
  return g_coreExternData;
}
