// TClipMoveState: one live move of clips. The clip the user drags (the anchor) and every clip that
// moves with it are shifted in place, under the document mutex, at each step, so that the montage
// plays and paints the new arrangement at once; the end of the move records it as one TOp_MoveClip.
// The window is optional (headless callers have none). Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"
#include "source/montage/ClipOperations.h"

#include <cstdint>

class IMontageWindow;
class TClip;
class TMontage;

// The best start of the anchor for a crossfade with the partner by waveform similarity (when the
// anchor starts over the partner's end); -1 when none is found.
frame_t FindCrossfadeWaveformMatch(TMontage const& montage, TClip const& anchor, TClip const& partner);

class TClipMoveState
{
public:
  // rippleMode 3 takes the montage's; the selection is extended by grouping, ripple and siblings.
  TClipMoveState(TMontage& montage, IMontageWindow* window, TClip& anchor, int rippleMode, bool snapWaveform,
                 bool snapWaveformAdjacent, bool snapCrossfade, bool verticalOnly, bool sourceFixed);
  TClipMoveState(TClipMoveState const&) = delete;
  TClipMoveState& operator=(TClipMoveState const&) = delete;

  // Limits a horizontal offset (no clip before 0, a fixed source inside its media); true when limited.
  bool ConstrainOffset(frame_t& offset) const;
  // Every moved clip to its start before the move plus the offset.
  void MoveTo(frame_t offset);
  // Every moved clip so that the anchor lies on the track; false when a clip cannot go there.
  bool MoveToTrack(int track);
  // Re-applies the automatic crossfades of the anchor (of every moved clip with "multiCrossfading");
  // the first call, before the clips move, takes the crossfade copies and keeps the mementos of the
  // crossfades the clips already have.
  void UpdateCrossfades(bool first);
  // Ends the move: snaps by the options and records it (mergeAtOnce with mode 1). Whether a step
  // was recorded.
  bool AdjustOffset(int mode);

  TClipPositionList const& GetMovedClips() const { return m_moved; }

private:
  void Refresh(bool markersMoved);

  TMontage& m_montage;
  IMontageWindow* m_window;
  TClip& m_anchor;
  frame_t m_anchorStart;
  int32_t m_anchorTrack;
  frame_t m_anchorLength;
  int m_rippleMode;
  frame_t m_savedSourceStart = -1;
  frame_t m_savedSourceEnd = 0;
  TClipPositionList m_moved;
  bool m_singleTrack = true;
  bool m_started = false;
  bool m_markersMoved = false;
  bool m_snapWaveform;
  bool m_snapWaveformAdjacent;
  bool m_snapCrossfade;
  bool m_verticalOnly;
  bool m_sourceFixed;
};
