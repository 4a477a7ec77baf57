#include "source/render/ui/RenderRibbonSection.h"

#include "platform/ambrel/TRibbonControl.h"

void RegisterRenderRibbonSection()
{
  TRibbonControl::RegisterSectionBuilder(23, [](TRibbonControl& ribbon)
                                         { ribbon.AddDocumentSection(23, "Render", 1 | 2); });
}
