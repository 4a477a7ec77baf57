// TMontageMarkerSequence: the markers of a montage, sorted by position; some are bound to clips.
// Adds no field to the marker list, only the removal of a clip's markers. Main thread only.
#pragma once

#include "source/markers/TMarkerSequence.h"

#include <cstdint>

class TMontageMarkerSequence : public TMarkerSequence
{
public:
  TMontageMarkerSequence() = default;
  explicit TMontageMarkerSequence(TMarkerSequence const& other) : TMarkerSequence(other) {}
  TMontageMarkerSequence(TMontageMarkerSequence const& other) = default;
  // Copies the markers, regions and shown types of any marker list.
  TMontageMarkerSequence& operator=(TMarkerSequence const& other);
  TMontageMarkerSequence& operator=(TMontageMarkerSequence const& other);
  ~TMontageMarkerSequence() override;

  // Deletes the markers bound to the clip of that id (0: none); how many went.
  int DeleteMarkersOfClip(int32_t clipId);
};
