// TWaveMarkerSequence: the marker list of an audio file document. Whoever receives a pointer to one as
// "consumed" owns it and deletes it.
#pragma once

#include "source/markers/TMarkerSequence.h"

class TWaveMarkerSequence : public TMarkerSequence
{
public:
  TWaveMarkerSequence() = default;
  TWaveMarkerSequence(TWaveMarkerSequence const&) = default;
  TWaveMarkerSequence& operator=(TWaveMarkerSequence const&) = default;
  ~TWaveMarkerSequence() override;
};
