#include "source/waveeditor/views/WaveRibbonSections.h"

#include "platform/ambrel/TRibbonControl.h"

void RegisterWaveRibbonSections()
{
  TRibbonControl::RegisterSectionBuilder(6, [](TRibbonControl& ribbon)
                                         { ribbon.AddDocumentSection(6, "EditWave", 1); });
  TRibbonControl::RegisterSectionBuilder(16, [](TRibbonControl& ribbon)
                                         { ribbon.AddDocumentSection(16, "WaveProcess", 1); });
}
