// TWaveMarkerSequence: the marker list of an audio file document. Whoever receives a pointer to one as
// "consumed" owns it and deletes it.
#pragma once

#include "source/markers/TMarkerSequence.h"

#include <QString>

class TWave;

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
  // CreateCdTrack over the range: a track's start (or splice) on range.first and its end (or splice)
  // behind range.last, the list tidied; with select, the document selects the track. -1 when the
  // CD-track rules refuse the range, which leaves the list as it was; else the index of the track's
  // start marker.
  int AddCdTrack(TWave& document, TFrameRange range, QString const& startName, QString const& endName,
                 bool showMessages, bool select);
};
