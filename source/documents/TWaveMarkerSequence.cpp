#include "source/documents/TWaveMarkerSequence.h"

#include "source/documents/TWave.h"

#include <cmath>

namespace
{
frame_t WaveLength(TAudioObject const* document)
{
  if (auto const* wave = dynamic_cast<TWave const*>(document))
    return wave->GetLength();
  return -1;
}

// Marker lists tidy themselves against the length of the audio file document that owns them.
struct TInstallLength
{
  TInstallLength() { g_markerDocumentLength = WaveLength; }
} const s_installLength;
} // namespace

TWaveMarkerSequence::TWaveMarkerSequence(TMarkerSequence const& other) : TMarkerSequence(other) {}

TWaveMarkerSequence& TWaveMarkerSequence::operator=(TMarkerSequence const& other)
{
  TMarkerSequence::operator=(other);
  return *this;
}

TWaveMarkerSequence::~TWaveMarkerSequence() = default;

void TWaveMarkerSequence::ScalePositions(double factor)
{
  if (factor == 1)
    return;
  for (TMarker* marker : *this)
    marker->SetPosition(frame_t(std::trunc(double(marker->GetPosition()) * factor)));
  Sort();
  UpdateRegions();
}
