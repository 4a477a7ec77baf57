// TMarkerSequence: the marker list of an audio file or a montage, markers sorted by position, and the
// numbering of the marker types. Markers themselves are not kept yet: every list is empty. A value;
// one thread at a time.
#pragma once

#include <cstdint>

// Marker types, in the order their numbers are stored.
enum EMarkerType : int
{
  EMarkerGeneric = 0,
  EMarkerTemporary = 1,
  EMarkerCdTrackStart = 2,
  EMarkerCdTrackEnd = 3,
  EMarkerCdTrackSplice = 4,
  EMarkerCdTrackIndex = 5,
  EMarkerLoopStart = 6,
  EMarkerLoopEnd = 7,
  EMarkerExclusionStart = 8,
  EMarkerExclusionEnd = 9,
  EMarkerPlaybackStart = 10,
  EMarkerRegionStart = 11,
  EMarkerRegionEnd = 12,
  EMarkerErrorStart = 13,
  EMarkerErrorEnd = 14,
  EMarkerCorrectionStart = 15,
  EMarkerCorrectionEnd = 16,
  EMarkerTypeCount = 17
};

// One marker: its position (frames) and type.
class TMarker
{
public:
  TMarker(int64_t position, int type) : m_position(position), m_type(type) {}
  int64_t GetPosition() const { return m_position; }
  int GetType() const { return m_type; }

private:
  int64_t m_position;
  int m_type;
};

class TMarkerSequence
{
public:
  TMarkerSequence() = default;
  TMarkerSequence(TMarkerSequence const&) = default;
  TMarkerSequence& operator=(TMarkerSequence const&) = default;
  virtual ~TMarkerSequence();

  int GetCount() const { return 0; }
  bool IsEmpty() const { return true; }
  void Clear() {}

  // The marker at, the first after and the last before the position among the types of the mask
  // (and, with shownOnly, the types the list shows); the index (or -1) goes to index when given.
  TMarker* FindAt(int64_t position, int* index, bool shownOnly, uint32_t typeMask) const;
  TMarker* FindNext(int64_t position, int* index, bool shownOnly, uint32_t typeMask) const;
  TMarker* FindPrevious(int64_t position, int* index, bool shownOnly, uint32_t typeMask) const;
  // Changed since it was last loaded or saved.
  bool HasChangedSinceSaved() const { return m_changedSinceSaved; }
  void SetChangedSinceSaved(bool changed) { m_changedSinceSaved = changed; }

private:
  bool m_changedSinceSaved = false;
};
