// TWavePlaybackAgent: how playback reads an audio file document: it makes the sample collector over
// the document's channels (both channels for a mid/side mode) in 32-bit float, its play list built from
// the play region. Agents are copied for every request copy; the collector reads through a source that
// the agent and its copies share, so a collector must not outlive every agent it came from. The
// collector's reads run on the playback thread under the document's mutex, one block at a time.
#pragma once

#include "source/AudioEngine/TSampleCollector.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class TWave;
struct TPlayRegion;

class TWavePlaybackAgent
{
public:
  TWavePlaybackAgent() = default;
  TWavePlaybackAgent(TWavePlaybackAgent const&) = default;
  TWavePlaybackAgent& operator=(TWavePlaybackAgent const&) = default;
  virtual ~TWavePlaybackAgent() = default;

  virtual TWavePlaybackAgent* Clone() const { return new TWavePlaybackAgent(*this); }
  // A mid/side mode (not 0) reads both channels and becomes the collector's own read mode. The
  // collector's position after the play list was built goes to position. Null without a document.
  virtual std::unique_ptr<TSampleCollector> CreateCollector(TWave* document, uint64_t channelMask,
                                                            int midSideMode, TPlayRegion const& region,
                                                            int value, bool flag, int64_t* position);

  int m_value = 0;

private:
  std::shared_ptr<TSampleReadSource> m_source;
  TWave const* m_sourceDocument = nullptr;
};
