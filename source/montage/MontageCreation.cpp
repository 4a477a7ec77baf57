#include "source/montage/MontageCreation.h"

#include "core/files/TFileNameList.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/documents/TMontageSamplePatternConfig.h"

TMontage* CreateMontageFromFiles(TFileNameList const*, TWave*, TFrameRangeList const*, TSamplePattern const*,
                                 int, TFilePlacement const&, QString const&)
{
  return nullptr;
}

void NewMontageFromProperties(TMontageSamplePatternConfig const& properties)
{
  TFileNameList const none;
  CreateMontageFromFiles(&none, nullptr, nullptr, &properties.m_pattern, properties.m_pattern.GetType(),
                         TFilePlacement::DefaultValid(), QString());
}
