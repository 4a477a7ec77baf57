// TMontageViewDelayedMemento (the window memento; its file name stays clear of the view headers, as it
// is headless): the part of a montage window's state that outlives the window and is
// saved with the montage ("vm"): the visible time range and the window of shown tracks. A new window
// starts from it. A value; main thread only.
#pragma once

#include "platform/ambrel/TViewMemento.h"
#include "source/documents/base/FrameTypes.h"

#include <cstdint>
#include <utility>

class IMontageWindow;

class TMontageViewDelayedMemento : public TViewMemento
{
public:
  TMontageViewDelayedMemento() = default;
  // What the window shows now.
  explicit TMontageViewDelayedMemento(IMontageWindow const& window);
  TMontageViewDelayedMemento(TMontageViewDelayedMemento const&) = default;
  TMontageViewDelayedMemento& operator=(TMontageViewDelayedMemento const&) = default;

  TViewMemento* Clone() const override { return new TMontageViewDelayedMemento(*this); }
  // The group (tag, index) with "vfr" and "tsc" (first shown track, shown track count).
  void WriteState(TTaggedOutputStream& stream, long argument, char const* tag, int index) const override;
  // False without the group; a missing key keeps the field, a damaged one reads as the default.
  bool RestoreState(TTaggedInputStream& stream, long argument, char const* tag, int index) override;

  bool operator==(TMontageViewDelayedMemento const& o) const
  {
    return m_visibleRange == o.m_visibleRange && m_firstTrack == o.m_firstTrack &&
           m_trackCount == o.m_trackCount;
  }

  // Empty (end before start) by default.
  std::pair<frame_t, frame_t> m_visibleRange{0, -1};
  int32_t m_firstTrack = 0;
  // -1: the layout's own count.
  int32_t m_trackCount = -1;
};
