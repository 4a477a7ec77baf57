#include "source/montage/views/MontageEnvelopeActions.h"

#include "source/montage/views/TResizeXFadeAction.h"
#include "source/montage/views/TTrackArea.h"

std::unique_ptr<TMouseAction> CreateMontageEnvelopeAction(int tool, TTrackArea* area, TClip* clip,
                                                          TClip* partner, int, int)
{
  if (tool == 20)
    return area && clip && partner ? std::make_unique<TResizeXFadeAction>(area, clip, partner) : nullptr;
  return nullptr;
}
