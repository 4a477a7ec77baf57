/*
 * Moves a set of clips live, from collecting them to one recorded step. The constructor fixes the
 * moved set and the reference positions. Each MoveTo then places the clips by an offset from those
 * references, not from where the last step left them, while MoveToTrack shifts their tracks.
 * AdjustOffset closes the move: it may call MoveTo again to snap, then hands the records to the
 * montage. With an empty record list nothing moves and nothing is recorded.
 */
#include "source/montage/TClipMoveState.h"

#include "core/runtime/TCriticalSection.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/AutoCrossfades.h"
#include "source/montage/ClipMatching.h"
#include "source/montage/IMontageWindow.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
constexpr int kViewChanged = 2;
constexpr int kMarkerMoved = 14;
} // namespace

// Ranges include their last frame, so an anchor starting at 1000 right behind a partner that ends
// at 999 does not overlap it and gets -1. A partner that starts together with the anchor or after
// it gets -1 too.
frame_t FindCrossfadeWaveformMatch(TMontage const& montage, TClip const& anchor, TClip const& partner)
{
  // Only a start that lies over the partner's end can continue its waveform.
  if (partner.m_start >= anchor.m_start || anchor.m_start > partner.m_end)
    return -1;
  return MatchClipWaveform(montage.m_sampleRate, anchor, partner, 1, montage.GetOptions().m_psr);
}

TClipMoveState::TClipMoveState(TMontage& montage, IMontageWindow* window, TClip& anchor, int rippleMode,
                               bool snapWaveform, bool snapWaveformAdjacent, bool snapCrossfade,
                               bool verticalOnly, bool sourceFixed)
    : m_montage(montage), m_window(window), m_anchor(anchor), m_anchorStart(anchor.m_start),
      m_anchorTrack(anchor.m_track), m_anchorLength(anchor.m_end - anchor.m_start + 1),
      m_rippleMode(verticalOnly      ? 0
                   : rippleMode == 3 ? montage.GetRippleMode()
                                     : rippleMode),
      m_snapWaveform(snapWaveform), m_snapWaveformAdjacent(snapWaveformAdjacent),
      m_snapCrossfade(snapCrossfade), m_verticalOnly(verticalOnly), m_sourceFixed(sourceFixed)
{
  if (sourceFixed)
  {
    m_savedSourceStart = anchor.m_sourceStart;
    m_savedSourceEnd = anchor.m_sourceEnd;
  }
  // The selected clips are counted before ExtendSelectionForMove runs, because its result is added
  // to that count.
  int const selected = montage.CountSelectedClips(-1);
  int const count = selected + montage.ExtendSelectionForMove(m_rippleMode, false, &m_singleTrack);
  // A vertical-only move keeps every time, so locked and time-locked clips may change track with it.
  if (count != 0)
    m_moved = montage.MakeMoveRecords(true, size_t(count), verticalOnly);
}

bool TClipMoveState::ConstrainOffset(frame_t& offset) const
{
  if (m_verticalOnly)
    return true;
  bool limited = false;
  if (m_sourceFixed)
  {
    // With a fixed source of 1000..4999 in media of 6000 frames, an offset of -1500 becomes -1000
    // and an offset of 2000 becomes 1000 (5999 - 4999).
    if (offset < 0 && m_savedSourceStart + offset < 0)
    {
      offset = -m_savedSourceStart;
      limited = true;
    }
    frame_t const last =
        m_anchor.m_media ? m_anchor.m_media->GetMediaLength(m_montage.m_sampleRate) - 1 : m_savedSourceEnd;
    if (offset > 0 && m_savedSourceEnd + offset > last)
    {
      offset = last - m_savedSourceEnd;
      limited = true;
    }
  }
  // The clamp stands left of the || so that it still runs when the source has already limited the
  // offset.
  return ClampMoveOffset(m_moved, offset) || limited;
}

void TClipMoveState::MoveTo(frame_t offset)
{
  if (m_moved.empty())
    return;
  bool markersMoved = false;
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    // The first step saves the positions and crossfade copies before a clip changes. Later steps
    // restore those copies before crossfades are applied again, so the crossfade of one step is
    // not built on that of the step before.
    if (!m_started)
    {
      m_montage.SaveClipPositions();
      UpdateCrossfades(true);
    }
    else if (m_montage.GetAutoCrossfadeMode() != 0)
      m_montage.RestoreCrossfadeCopies();
    for (TClipPosition const& position : m_moved)
    {
      TClip& clip = *position.clip;
      frame_t const length = clip.m_editRange.last - clip.m_editRange.first;
      // The start stops at 0 and the length is kept: 500..1499 moved by -800 gives 0..999.
      clip.m_start = std::max<frame_t>(clip.m_editRange.first + offset, 0);
      clip.m_end = clip.m_start + length;
      clip.m_sourceStart = clip.m_editSourceRange.first;
      clip.m_sourceEnd = clip.m_editSourceRange.last;
    }
    UpdateCrossfades(false);
    if (m_sourceFixed)
    {
      frame_t const start = m_savedSourceStart + offset;
      // The end is shifted first, because the shift is measured against the start that has not
      // changed yet. The loop above has just reset both, so shifts do not add up over the steps.
      m_anchor.m_sourceEnd += start - m_anchor.m_sourceStart;
      m_anchor.m_sourceStart = start;
    }
    markersMoved = m_montage.UpdateClipBoundMarkers(false, nullptr, 0);
    m_montage.UpdateEndPosition();
  }
  m_started = true;
  Refresh(markersMoved);
}

void TClipMoveState::UpdateCrossfades(bool first)
{
  if (m_montage.GetAutoCrossfadeMode() == 0)
    return;
  // MoveTo already holds this section when it calls here, so the lock has to be re-entrant.
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  if (first)
    m_montage.SaveCrossfadeCopies();
  else
    m_montage.ClearCrossfadePartners();
  // Only the anchor crossfades unless every moved clip is to.
  auto const apply = [this](TClip& clip)
  {
    if (m_montage.ApplyAutoCrossfade(clip, CrossfadeAnyClip, nullptr, true, true))
      m_singleTrack = false;
  };
  if (GlobalMontageOptions().multiCrossfading)
    for (TClipPosition const& position : m_moved)
      apply(*position.clip);
  else
    apply(m_anchor);
  m_montage.UpdateCrossfadeMementos(first, 0, nullptr, false);
}

void TClipMoveState::Refresh(bool markersMoved)
{
  if (markersMoved)
  {
    m_markersMoved = true;
    m_montage.SendNotification(kMarkerMoved);
  }
  if (m_window)
  {
    if (m_singleTrack)
      m_window->RedrawTrackRow(m_anchor.m_track);
    else
      m_window->Redraw(false);
    m_window->SetDirty(true);
  }
  m_montage.SendNotification(kViewChanged);
}

bool TClipMoveState::MoveToTrack(int track)
{
  if (m_moved.empty())
    return false;
  int const delta = track - m_anchor.m_track;
  std::vector<TClip*> clips;
  for (TClipPosition const& position : m_moved)
    clips.push_back(position.clip);
  if (delta == 0 || !m_montage.CanMoveClipsByTracks(clips, delta))
    return false;
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    // The first change of track ends the ripple for the rest of the move. Followers must leave
    // m_moved before the loop that adds delta, or they would change track as well.
    if (m_rippleMode != 0)
    {
      // The clips that only followed the ripple go back and stay behind.
      m_rippleMode = 0;
      auto const followed = [](TClipPosition const& position) { return !position.clip->m_groupMark; };
      for (TClipPosition const& position : m_moved)
        if (followed(position))
        {
          TClip& clip = *position.clip;
          // The end is corrected while the start still holds the old value: a clip at 1200..1499
          // that began at 1000 gets end 1299, then start 1000.
          clip.m_end += position.start - clip.m_start;
          clip.m_start = position.start;
          clip.Deselect();
        }
      m_moved.erase(std::remove_if(m_moved.begin(), m_moved.end(), followed), m_moved.end());
      m_montage.UpdateEndPosition();
    }
    for (TClipPosition const& position : m_moved)
      position.clip->m_track += delta;
    m_montage.RefreshClipSpans();
  }
  m_singleTrack = false;
  Refresh(false);
  return true;
}

bool TClipMoveState::AdjustOffset(int mode)
{
  m_montage.EndLiveClipEdit(true, false);
  if (m_moved.empty() || (m_verticalOnly && m_anchor.m_track == m_anchorTrack))
    return false;
  bool const interTrack = GlobalMontageOptions().interTrackCrossfading;
  int const previousTrack = interTrack ? m_montage.GetFocusedTrack() : m_anchor.m_track;
  TClip* previous = m_montage.FindClipEndingAt(0, m_anchor.m_start - 1, previousTrack);
  // Dropped right after a clip: the anchor's cue point lands after it, or the anchor overlaps it by
  // that clip's end cue offset.
  if (m_snapCrossfade && previous)
  {
    // MoveTo wants an offset from the original start. An anchor that began at 4000, was dropped at
    // 10000 and has its cue point at 300 gets 5700, so it starts at 9700 and the cue point lies at
    // 10000.
    if (frame_t const cue = m_anchor.GetCuePoint(); cue != 0)
      MoveTo(m_anchor.m_start - cue - m_anchorStart);
    else if (frame_t const endCue = previous->GetEndCuePoint(); endCue > 0 && endCue < m_anchorLength / 2)
      MoveTo(m_anchor.m_start - endCue - m_anchorStart);
  }
  TClip* partner = m_snapWaveform ? m_montage.FindCrossfadePartner(m_anchor) : nullptr;
  if (!partner && m_snapWaveformAdjacent)
    partner = previous;
  if (partner)
    if (frame_t const best = FindCrossfadeWaveformMatch(m_montage, m_anchor, *partner); best >= 0)
      MoveTo(best - m_anchorStart);
  bool const recorded = m_montage.SubmitClipMove(std::move(m_moved), m_sourceFixed ? &m_anchor : nullptr,
                                                 m_savedSourceStart, mode);
  // The list was moved from, which leaves its content unspecified. Clearing it makes it surely
  // empty, so a second call records nothing.
  m_moved.clear();
  if (m_markersMoved)
    m_montage.SendNotification(kMarkerMoved);
  return recorded;
}
