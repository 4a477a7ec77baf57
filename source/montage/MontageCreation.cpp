#include "source/montage/MontageCreation.h"

TMontage* CreateMontageFromFiles(TFileNameList const*, TWave*, TFrameRangeList const*, TSamplePattern const*,
                                 int, TFilePlacement const&, QString const&)
{
  return nullptr;
}
