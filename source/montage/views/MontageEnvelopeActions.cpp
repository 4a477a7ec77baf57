#include "source/montage/views/MontageEnvelopeActions.h"

std::unique_ptr<TMouseAction> CreateMontageEnvelopeAction(int, TTrackArea*, TClip*, TClip*, int, int)
{
  return nullptr;
}
