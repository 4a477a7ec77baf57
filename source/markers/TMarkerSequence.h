// TMarkerSequence: the marker list of an audio file or a montage, markers sorted by position, and the
// numbering of the marker types. Markers themselves are not kept yet: every list is empty. A value;
// one thread at a time.
#pragma once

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

class TMarkerSequence
{
public:
  TMarkerSequence() = default;
  TMarkerSequence(TMarkerSequence const&) = default;
  TMarkerSequence& operator=(TMarkerSequence const&) = default;
  virtual ~TMarkerSequence();

  int GetCount() const { return 0; }
  bool IsEmpty() const { return true; }
};
