/*
 * Copies marker lists and removes a clip's markers; both assignments end in the base class's copy.
 */
#include "source/markers/TMontageMarkerSequence.h"

TMontageMarkerSequence::~TMontageMarkerSequence() = default;

TMontageMarkerSequence& TMontageMarkerSequence::operator=(TMarkerSequence const& other)
{
  if (this != &other)
    TMarkerSequence::operator=(other);
  return *this;
}

TMontageMarkerSequence& TMontageMarkerSequence::operator=(TMontageMarkerSequence const& other)
{
  // Without the cast this would call itself forever.
  return *this = static_cast<TMarkerSequence const&>(other);
}

int TMontageMarkerSequence::DeleteMarkersOfClip(int32_t clipId)
{
  if (clipId == 0)
    return 0;
  int deleted = 0;
  // Backwards, so a deletion shifts only entries already checked.
  for (int i = GetCount() - 1; i >= 0; --i)
    if (At(i)->GetClipId() == clipId)
    {
      DeleteAt(i);
      ++deleted;
    }
  return deleted;
}
