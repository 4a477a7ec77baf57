/*
 * Lets a sample collector read an audio file document. CreateCollector makes a collector with its
 * own read source and plans the play list from the play region; CreateWaveRangeCollector makes the
 * same collector without a play list. The collector then asks the source for channels, length,
 * markers and sample blocks. The source holds the document by a weak pointer and locks the
 * document's mutex for the length, the planning view and each block, so a deleted document reads
 * as empty.
 */
#include "source/documents/TWavePlaybackAgent.h"

#include "source/AudioEngine/TSampleCollector.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"

#include <memory>

namespace
{
// Carries the document's read agent through the collector's interface and owns it, so deleting the
// holder deletes the agent too.
class TWaveReadAgentHolder : public TSampleReadAgent
{
public:
  TWaveReadAgentHolder(TWaveSampleReadAgent* agent, int channels) : TSampleReadAgent(channels), m_agent(agent)
  {
  }
  TWaveSampleReadAgent* Get() const { return m_agent.get(); }

private:
  std::unique_ptr<TWaveSampleReadAgent> m_agent;
};

// The document as the collector reads it; the document's own mutex is held for each block.
class TWaveReadSource : public TSampleReadSource
{
public:
  explicit TWaveReadSource(TWave* document) : m_document(document) {}

  // The source's own mutex, distinct from the document's, which the methods below lock themselves.
  std::recursive_mutex& GetReadMutex() override { return m_mutex; }
  uint64_t GetChannelMask() const override { return m_document ? m_document->GetChannelMask() : 0; }
  int64_t GetPlayableLength() override
  {
    if (!m_document)
      return 0;
    m_document->Lock();
    frame_t const length = m_document->GetLength();
    m_document->Unlock();
    return length;
  }

  void GetPlanningView(TPlanningView& view) override
  {
    // Without a document the view stays as the caller passed it.
    if (!m_document)
      return;
    // One lock covers selection, markers and regions, so they belong to the same state of the
    // document. They are copied as plain values, so the view does not point into the marker list
    // after the unlock.
    m_document->Lock();
    view.selectionStart = m_document->GetSelectionStart();
    view.selectionEnd = m_document->GetSelectionEnd();
    if (TMarkerSequence const* markers = m_document->GetMarkers())
    {
      for (int i = 0; i < markers->GetCount(); ++i)
      {
        TMarker const* marker = markers->At(i);
        // Null entries and markers of hidden types stay out of the plan.
        if (marker && markers->IsVisibleType(marker->GetType()))
          view.markers.push_back({marker->GetPosition(), marker->GetType()});
      }
      for (TCachedRegion const& region : markers->GetCachedRegions(TMarkerSequence::EExclusions))
        view.exclusions.push_back({region.start, region.end});
      for (TCachedRegion const& region : markers->GetCachedRegions(TMarkerSequence::ELoops))
        view.loops.push_back({region.start, region.end});
    }
    m_document->Unlock();
  }

  TSampleReadAgent* CreateReadAgent(uint64_t channelMask, int channelCount,
                                    TSampleReadOptions const& options) override
  {
    if (!m_document)
      return nullptr;
    TChannelSet const channels(-1, channelMask, -1, 0);
    return new TWaveReadAgentHolder(::CreateReadAgent(*m_document, channels, options), channelCount);
  }

  int ReadThroughAgent(TSampleReadAgent* agent, float** buffers, int offset, int64_t position, int frames,
                       bool, TSampleReadOptions const& options, bool, int mode, bool) override
  {
    // The cast is unchecked: the agent must come from this class's CreateReadAgent. A null agent
    // stays null and is caught by the next test.
    auto* const holder = static_cast<TWaveReadAgentHolder*>(agent);
    if (!m_document || !holder || !holder->Get())
      return 0;
    m_document->Lock();
    int64_t read = 0;
    // The mutex is released by hand, so an exception from the read must pass through the catch
    // block; otherwise the document would stay locked.
    try
    {
      read = ReadFloatBlock(*m_document, *holder->Get(), buffers, offset, position, frames, false, options,
                            mode, false);
    }
    catch (...)
    {
      m_document->Unlock();
      throw;
    }
    m_document->Unlock();
    return int(read);
  }

private:
  QPointer<TWave> m_document;
  std::recursive_mutex m_mutex;
};

// Made before the collector that reads through it, gone after it.
struct TWaveReadSourceHolder
{
  explicit TWaveReadSourceHolder(TWave* document) : source(document) {}
  TWaveReadSource source;
};

// Bases are constructed in the order listed and destroyed in reverse. With the two swapped, the
// collector would be given the address of a source that does not exist yet.
class TWaveSampleCollector : private TWaveReadSourceHolder, public TSampleCollector
{
public:
  TWaveSampleCollector(TWave* document, uint64_t channelMask, TSampleReadOptions const& options,
                       bool playList = true)
      : TWaveReadSourceHolder(document), TSampleCollector(playList, &source, 0x40111, channelMask, options)
  {
  }
};
} // namespace

TObject* TWavePlaybackAgent::CreateClone(void*) const
{
  return new TWavePlaybackAgent(*this);
}

TSampleCollector* TWavePlaybackAgent::CreateCollector(TAudioObject* document, uint64_t channelMask,
                                                      uint32_t channelMode, TPlayRegion const& region,
                                                      frame_t returnPosition, frame_t startPosition,
                                                      int64_t* rangeIndex, bool alreadyPlaying, void*,
                                                      int32_t)
{
  auto* const wave = qobject_cast<TWave*>(document);
  if (!wave)
    return nullptr;
  TSampleReadOptions options;
  options.Set(6, 0, int(0xC0000000u), 2);
  // Mask 3 has bits 0 and 1 set: a channel mode other than 0 reads both channels even if the
  // caller asked for mask 1. With mode 0 the caller's mask is used unchanged.
  auto* const collector =
      new TWaveSampleCollector(wave, channelMode != 0 ? uint64_t(3) : channelMask, options);
  if (channelMode != 0)
    collector->defaultReadMode = int(channelMode);
  // A restart while the document plays takes the return position as its alternative start, without
  // a new pre-roll.
  int64_t const current = rangeIndex ? *rangeIndex : -1;
  int64_t const position = TSampleCollector::BuildRanges(collector, region, startPosition, returnPosition,
                                                         current, alreadyPlaying, 0, true, true);
  // Written back so that the caller learns the position the list was set to; without a rangeIndex,
  // -1 went in and the result is dropped.
  if (rangeIndex)
    *rangeIndex = position;
  return collector;
}

TSampleCollector* CreateWaveRangeCollector(TWave* document, uint64_t channelMask,
                                           TSampleReadOptions const& options)
{
  return new TWaveSampleCollector(document, channelMask, options, false);
}
