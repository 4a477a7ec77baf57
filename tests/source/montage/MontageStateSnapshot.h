// A field-wise picture of a montage's clips and markers, for tests that walk an undo history and
// check every state against the one recorded when it first existed.
#pragma once

#include "source/markers/TMarkerSequence.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

// Every field of a clip that an operation may change.
struct TClipSnapshot
{
  int32_t uid, track;
  frame_t start, end, sourceStart, sourceEnd, fadeIn, fadeOut, rangeStart, rangeEnd, cuePoint;
  int32_t flags, panMode, mediaUid;
  float gain;
  QString name;
  TEnvelopeList envelopes;

  bool operator==(TClipSnapshot const& o) const
  {
    return std::tie(uid, track, start, end, sourceStart, sourceEnd, fadeIn, fadeOut, rangeStart, rangeEnd,
                    cuePoint, flags, panMode, mediaUid, gain,
                    name) == std::tie(o.uid, o.track, o.start, o.end, o.sourceStart, o.sourceEnd, o.fadeIn,
                                      o.fadeOut, o.rangeStart, o.rangeEnd, o.cuePoint, o.flags, o.panMode,
                                      o.mediaUid, o.gain, o.name) &&
           envelopes.IsEqual(o.envelopes);
  }
};

struct TMarkerSnapshot
{
  int32_t id;
  frame_t position, offset;
  int32_t clipId, type, flags;

  bool operator==(TMarkerSnapshot const& o) const
  {
    return std::tie(id, position, offset, clipId, type, flags) ==
           std::tie(o.id, o.position, o.offset, o.clipId, o.type, o.flags);
  }
};

struct TMontageStateSnapshot
{
  std::vector<TClipSnapshot> clips;
  std::vector<TMarkerSnapshot> markers;

  bool operator==(TMontageStateSnapshot const& o) const { return clips == o.clips && markers == o.markers; }
};

inline TMontageStateSnapshot Snapshot(TMontage const& montage)
{
  TMontageStateSnapshot state;
  for (TClip const* c : montage.GetClips())
  {
    state.clips.push_back({c->m_uid, c->m_track, c->m_start, c->m_end, c->m_sourceStart, c->m_sourceEnd,
                           c->m_manualFadeIn, c->m_manualFadeOut, c->m_manualRangeStart, c->m_manualRangeEnd,
                           c->m_cuePoint, c->m_flags, c->m_panMode, c->m_mediaUid, c->m_gain, c->m_name,
                           c->m_envelopes});
    state.clips.back().envelopes.FreeCurves();
  }
  for (TMarker const* m : montage.GetMontageMarkers())
    state.markers.push_back(
        {m->GetId(), m->GetPosition(), m->GetClipOffset(), m->GetClipId(), m->GetType(), m->GetFlags()});
  return state;
}

// Undoes every step of the montage's history and redoes them all, comparing each state with the
// recorded one (states[0] the state before the first step).
inline ::testing::AssertionResult WalksHistoryThrough(TMontage& montage,
                                                      std::vector<TMontageStateSnapshot> const& states)
{
  TChiefOperator& history = montage.GetHistory();
  if (history.GetNumUndoableOperations() + 1 != int(states.size()))
    return ::testing::AssertionFailure()
           << history.GetNumUndoableOperations() << " steps for " << states.size() << " states";
  for (size_t i = states.size() - 1; i > 0; --i)
    if (!history.UndoOperation(1) || !(Snapshot(montage) == states[i - 1]))
      return ::testing::AssertionFailure() << "after undoing step " << i;
  for (size_t i = 1; i < states.size(); ++i)
    if (!history.RedoOperation(1) || !(Snapshot(montage) == states[i]))
      return ::testing::AssertionFailure() << "after redoing step " << i;
  return ::testing::AssertionSuccess();
}
