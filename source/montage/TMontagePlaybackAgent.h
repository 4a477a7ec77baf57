// TMontagePlaybackAgent: what a montage hands to playback (play kind 1): on the thread that will pull
// the stream it builds a prepared montage streamer over the whole montage, its ranges those of the
// play region (loops included). It holds no state; the caller owns the streamer it returns.
#pragma once

#include "source/documents/TPlaybackRequest.h"

class TMontagePlaybackAgent : public TPlaybackAgent
{
public:
  TMontagePlaybackAgent() : TPlaybackAgent(EPlayKindMontage) {}

  TObject* CreateClone(void* context) const override;
  // Under the montage's document mutex: a playback streamer over 0 .. the end of the last clip with
  // its tail, plug-ins bypassed when the montage bypasses all; null for a document that is no
  // montage. The play list is planned from startPosition, returnPosition the alternative start when
  // alreadyPlaying; rangeIndex is the in/out position (-1 none, then where the list was set).
  TSampleCollector* CreateCollector(TAudioObject* document, uint64_t channelMask, uint32_t channelMode,
                                    TPlayRegion const& region, frame_t returnPosition, frame_t startPosition,
                                    int64_t* rangeIndex, bool alreadyPlaying, void* collectorContext,
                                    int32_t markerIndex) override;
};
