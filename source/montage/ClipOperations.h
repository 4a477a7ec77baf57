// The undoable operations that place clips: sliding the audio inside a clip, moving clips and moving
// their edges. A mouse action makes these changes live while the user drags; the operation then only
// records them, and undo and redo exchange the state it keeps with the clips' current state, under
// the document mutex so that the renderer never sees half a change. Main thread only.
#pragma once

#include "core/runtime/TOperation.h"
#include "source/documents/base/FrameTypes.h"
#include "source/montage/ClipEnvelope.h"

#include <QString>

#include <cstdint>
#include <vector>

class TClip;
class TMontage;

// Where a clip lies: the state that a move keeps for it.
struct TClipPosition
{
  frame_t start = 0;
  int32_t track = 0;
  TClip* clip = nullptr;
};
using TClipPositionList = std::vector<TClipPosition>;

// A block reorder of the clip list: the positions of the clips it moves (each clip's m_moveClass
// says which distance it takes) and the distances of the block (class 1), of the clips in the way
// (class 2) and of those behind (class 3).
struct TBlockReorder
{
  TClipPositionList positions;
  frame_t block = 0;
  frame_t room = 0;
  frame_t second = 0;
};

// A clip's manual fades and manual range, which a slide exchanges.
struct TManualFades
{
  frame_t fadeIn = 0;
  frame_t fadeOut = 0;
  frame_t rangeStart = 0;
  frame_t rangeEnd = -1;

  static TManualFades Of(TClip const& clip);
  void SwapWith(TClip& clip);
  bool operator==(TManualFades const& other) const;
};

// The edges, envelopes, manual fades and cue point of one resized clip.
class TClipResizeEntry
{
public:
  // Edge mode bits.
  static constexpr int kRightEdge = 0x2;
  static constexpr int kSourceEndFollows = 0x8;

  explicit TClipResizeEntry(TClip& clip);

  // The clip's ranges, envelopes, fades and cue point and this entry's.
  void SwapWith(TClip& clip);
  // Something of the clip differs from this entry.
  bool DiffersFrom(TClip const& clip) const;

  frame_t m_start;
  frame_t m_end;
  frame_t m_sourceStart;
  frame_t m_sourceEnd;
  TEnvelopeList m_envelopes;
  TManualFades m_fades;
  frame_t m_cuePoint;
  TClip* m_clip;
};

// What automatic crossfading changed on a clip, to be given back by one undo with the move or resize.
class TCrossfadeMemento
{
public:
  explicit TCrossfadeMemento(TClip& clip);

  // Exchanges every memento of the list with its clip.
  static void SwapAll(std::vector<TCrossfadeMemento>& mementos);

  TEnvelopeList m_envelopes;
  frame_t m_sourceStart;
  frame_t m_sourceEnd;
  TManualFades m_fades;
  frame_t m_cuePoint;
  TClip* m_clip;
  bool m_leftChanged = false;
  bool m_rightChanged = false;
};
using TCrossfadeMementoList = std::vector<TCrossfadeMemento>;

// Limits a move so that no clip starts before 0; true when the offset changed.
bool ClampMoveOffset(TClipPositionList const& positions, frame_t& offset);
// The first key of a move: the same set of clips in the same order gives the same key.
long MoveClipsKey(TClipPositionList const& positions);

class TOp_SlideClipSource : public TSwapOperation
{
public:
  TOp_SlideClipSource(TMontage& montage, TClip& clip, frame_t oldSourceStart, frame_t newSourceStart,
                      TManualFades const& fadesBefore);

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  bool AcceptAsExecuted() override { return true; }
  void Swap(int notify) override;
  bool MergeWithPreviousOperation(TOperation& older) override;

private:
  TMontage& m_montage;
  TClip* m_clip;
  frame_t m_oldSourceStart;
  frame_t m_newSourceStart;
  TManualFades m_otherManualFades;
};

class TOp_MoveClip : public TSwapOperation
{
public:
  TOp_MoveClip(TMontage& montage, TClipPositionList positions, TClip* slidClip, frame_t slidSourceStart);

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  bool AcceptAsExecuted() override { return true; }
  void Swap(int notify) override;
  bool MergeWithPreviousOperation(TOperation& older) override;

private:
  void SwapPositions();

  TMontage& m_montage;
  TClipPositionList m_positions;
  TCrossfadeMementoList m_mementos;
  TClip* m_slidClip;
  frame_t m_slidSourceStart;
  bool m_positionChanged = false;
  bool m_trackChanged = false;
};

class TOp_ResizeClip : public TSwapOperation
{
public:
  TOp_ResizeClip(TMontage& montage, std::vector<TClipResizeEntry> const& entries,
                 TClipPositionList ripplePositions, bool hasRipple, bool resetManualRanges);

  QString GetDetailedDescription() const override;
  bool Execute(int notify) override;
  bool AcceptAsExecuted() override { return true; }
  void Swap(int notify) override;
  bool MergeWithPreviousOperation(TOperation& older) override;

private:
  void SwapEntries();

  TMontage& m_montage;
  std::vector<TClipResizeEntry> m_entries;
  TClipPositionList m_ripplePositions;
  bool m_hasRipple;
  TCrossfadeMementoList m_mementos;
  frame_t m_newStart = 0;
  frame_t m_newEnd = -1;
  frame_t m_newSourceStart = 0;
  frame_t m_newSourceEnd = -1;
  bool m_resetManualRanges;
};
