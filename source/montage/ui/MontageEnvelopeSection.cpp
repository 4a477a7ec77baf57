#include "source/montage/ui/MontageEnvelopeSection.h"

#include "platform/ambrel/TRibbonControl.h"

void RegisterMontageEnvelopeSection()
{
  TRibbonControl::RegisterSectionBuilder(21, [](TRibbonControl& ribbon)
                                         { ribbon.AddDocumentSection(21, "MontageEnvelope", 2); });
}
