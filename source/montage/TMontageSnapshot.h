// TMontageSnapshot: how a montage is being looked at (cursor, time selection and the track holding
// it, visible range, vertical zoom, track scroll, selected and focused clips), with the flags that
// say what a recall puts back. The stored snapshots of a montage, the undo history's view states and
// the global snapshot keep it. A value; every copy gets a serial of its own. Main thread only.
#pragma once

#include "core/runtime/TObject.h"
#include "source/documents/base/FrameTypes.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

class TMontage;

class TMontageSnapshot : public TObject
{
public:
  // Parts that differ (Difference) and parts to apply (Apply).
  enum : int
  {
    kSelection = 0x02,
    kCursor = 0x04,
    kVisibleRange = 0x08,
    kZoom = 0x10,
    kTrackScroll = 0x20,
    kClips = 0x40,
  };

  TMontageSnapshot();
  // The montage's current view; content 0 leaves the clips out. Without a selection (and neither
  // content 1 nor alwaysWithSelection) the selection covers the whole montage and no track is marked.
  TMontageSnapshot(TMontage const& montage, bool alwaysWithSelection, int content);
  TMontageSnapshot(TMontageSnapshot const& other);
  TMontageSnapshot& operator=(TMontageSnapshot const& other);
  ~TMontageSnapshot() override;

  // By serial.
  int Compare(TObject const& other, long context) const override;
  TObject* CreateClone(void* context) const override;
  // "car", "yzo", "sel", "str", "vfr", "trs", "na8", "rvi", "rsc", "rca", "rse", "con", "scl", "fcl".
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, unchanged, without the group. "con" absent reads as 1.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  // The parts (flags above) in which the two differ; mask, name and restore flags are not compared.
  int Difference(TMontageSnapshot const& other) const;
  bool IsSame(TMontageSnapshot const& other) const;
  // Puts the parts of the flags back into the montage and its window.
  void Apply(TMontage& montage, int flags) const;

  frame_t m_cursor = 0;
  std::pair<frame_t, frame_t> m_selection{0, 0};
  // Bit i: track i holds the selection.
  int64_t m_trackMask = -1;
  std::pair<frame_t, frame_t> m_visibleRange{0, 100};
  int32_t m_serial = 0;
  std::pair<int32_t, int32_t> m_trackScroll{0, 1};
  QString m_name;
  std::vector<int32_t> m_selectedClips;
  // 0: none.
  int32_t m_focusedClip = 0;
  float m_zoom = 1.0f;
  bool m_restoreView = false;
  bool m_restoreClipSelection = false;
  bool m_restoreCursor = false;
  bool m_restoreSelection = false;
  // 0 everything but the clips, 1 as the four flags choose, any other value everything.
  int32_t m_content = 0;
};
