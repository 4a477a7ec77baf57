// TWavePlaybackAgent: how playback reads an audio file document: it makes the sample collector over
// the document's channels (both channels for a mid/side mode) in 32-bit float, its play list built from
// the play region. The collector owns the source through which it reads the document; its reads run
// on the playback thread under the document's mutex, one block at a time.
#pragma once

#include "source/documents/TPlaybackRequest.h"

#include <cstdint>

class TWave;
struct TSampleReadOptions;

class TWavePlaybackAgent : public TPlaybackAgent
{
public:
  TWavePlaybackAgent() : TPlaybackAgent(EPlayKindAudioFile) {}

  TObject* CreateClone(void* context) const override;
  // A mid/side channel mode (not 0) reads both channels and becomes the collector's own read mode.
  // The play list is planned from startPosition; when alreadyPlaying, returnPosition is the
  // alternative start. rangeIndex is a position, in and out: the collector's position (-1 none), then
  // the one the list was set to. Null for a document that is no audio file document. The caller owns
  // the collector.
  TSampleCollector* CreateCollector(TAudioObject* document, uint64_t channelMask, uint32_t channelMode,
                                    TPlayRegion const& region, frame_t returnPosition, frame_t startPosition,
                                    int64_t* rangeIndex, bool alreadyPlaying, void* collectorContext,
                                    int32_t markerIndex) override;

  int m_value = 0;
};

// A collector over the document's channels of the mask in 32-bit float, without a play list: the
// caller sets its one range (a render's pass). The caller owns it.
TSampleCollector* CreateWaveRangeCollector(TWave* document, uint64_t channelMask,
                                           TSampleReadOptions const& options);
