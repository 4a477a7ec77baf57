// TWaveMarkerSequence: the marker list of an audio file document. Whoever receives a pointer to one as
// "consumed" owns it and deletes it.
#pragma once

#include "source/markers/TMarkerSequence.h"

class TWaveMarkerSequence : public TMarkerSequence
{
public:
  TWaveMarkerSequence() = default;
  TWaveMarkerSequence(TWaveMarkerSequence const&) = default;
  explicit TWaveMarkerSequence(TMarkerSequence const& other);
  TWaveMarkerSequence& operator=(TWaveMarkerSequence const&) = default;
  TWaveMarkerSequence& operator=(TMarkerSequence const& other);
  ~TWaveMarkerSequence() override;

  // Sample-rate change: every position becomes trunc(p × factor).
  void ScalePositions(double factor);
};
