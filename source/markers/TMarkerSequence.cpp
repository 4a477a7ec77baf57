#include "source/markers/TMarkerSequence.h"

TMarkerSequence::~TMarkerSequence() = default;

namespace
{
TMarker* NoMarker(int* index)
{
  if (index)
    *index = -1;
  return nullptr;
}
} // namespace

TMarker* TMarkerSequence::FindAt(int64_t, int* index, bool, uint32_t) const
{
  return NoMarker(index);
}

TMarker* TMarkerSequence::FindNext(int64_t, int* index, bool, uint32_t) const
{
  return NoMarker(index);
}

TMarker* TMarkerSequence::FindPrevious(int64_t, int* index, bool, uint32_t) const
{
  return NoMarker(index);
}
