#include "source/podcast/views/PodcastRibbonSection.h"

#include "platform/ambrel/TRibbonControl.h"

void RegisterPodcastRibbonSection()
{
  TRibbonControl::RegisterSectionBuilder(11, [](TRibbonControl& ribbon)
                                         { ribbon.AddDocumentSection(11, "EditPodcast", 32); });
}
