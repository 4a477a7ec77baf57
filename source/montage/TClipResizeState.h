// TClipResizeState: one running edit of a clip edge. The edge of the clip (and of the other selected
// clips) moves live under the document mutex at each step, with the clips behind it when rippling,
// the automatic crossfades, cue points, bound markers and the montage end kept up to date; the
// commit records the whole edit as one TOp_ResizeClip. The window is optional. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"
#include "source/montage/ClipOperations.h"

#include <vector>

class IMontageWindow;
class TClip;
class TMontage;

class TClipResizeState
{
public:
  // Edge modes: 5 start edge with the source start (trim), 9 start edge with the source end, 10 end
  // edge with the source end (trim), 6 end edge with the source start. Ripple 3 takes the montage's.
  // multiClip keeps a selection the clip is part of, else the clip becomes the only selected one.
  // A crossfade pair moves the boundary of the clip and the earlier partner it crossfades with: the
  // montage works in crossfade mode 5 until the state goes, and the offset stays in the pair range.
  TClipResizeState(TMontage& montage, IMontageWindow* window, TClip& clip, int edgeMode, int rippleMode,
                   bool resetManualRanges, bool multiClip, TClip* partner = nullptr,
                   bool crossfadePair = false);
  ~TClipResizeState();
  TClipResizeState(TClipResizeState const&) = delete;
  TClipResizeState& operator=(TClipResizeState const&) = delete;

  // Index >= 0 clamps for that edited clip, -1 for every one in turn; true when the offset changed.
  bool ClampOffset(frame_t& offset, int index) const;
  void MoveEdgeTo(frame_t offset);
  // Keeps the automatic crossfades of the edited clips (and, with "multiCrossfading", of the rippled
  // ones); the begin call, before the edge moves, takes the crossfade copies and keeps the mementos
  // of the crossfades the clips already have. The edge position (negative: none) is where the moved
  // edge now lies: with "fixedFadePointsOnResize", an edge in no other audio clip of its track makes
  // no crossfade, so the fades keep their places.
  void UpdateCrossfades(bool begin, frame_t edgePosition);
  // Records the edit (mergeAtOnce with flag 1; the context lets only edits of one context merge).
  bool Commit(int flag, char const* context);

  std::vector<TClipResizeEntry> const& GetSavedStates() const { return m_saved; }

private:
  TMontage& m_montage;
  IMontageWindow* m_window;
  std::vector<TClipResizeEntry> m_saved;
  std::vector<frame_t> m_sourceEnds;
  std::vector<frame_t> m_minimumLengths;
  TClipPositionList m_ripple;
  int m_edgeMode;
  int m_rippleMode;
  frame_t m_lastOffset = 0;
  bool m_resetManualRanges;
  bool m_sameTrack = true;
  bool m_moved = false;
  bool m_markersMoved = false;
  // A crossfade was made at the last step: an edge that leaves the other clips gives it back once.
  bool m_crossfadeUpdatePending = false;
  // The crossfade pair: the offsets lowerLimit .. upperLimit keep the overlap of pairLength frames
  // inside the partner's media; no range (upper below lower) otherwise.
  TClip* m_partner = nullptr;
  frame_t m_pairLength = 0;
  frame_t m_lowerLimit = 0;
  frame_t m_upperLimit = -1;
  int32_t m_savedCrossfadeMode = 0;
  bool m_crossfadePair = false;
};
