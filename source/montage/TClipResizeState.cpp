/*
 * Drags one edge of a clip live, together with the edges of the other selected and linked clips,
 * and records the result once. The constructor saves the state of the edited clips and the starts
 * of the clips to ripple. Each MoveEdgeTo restores those states and applies a clamped offset to
 * them, then updates crossfades, cue points and markers. Commit submits the saved states to the
 * montage. The object must live as long as the edit, since its destructor gives back the crossfade
 * mode that a pair edit replaced.
 */
#include "source/montage/TClipResizeState.h"

#include "core/runtime/TCriticalSection.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/AutoCrossfades.h"
#include "source/montage/IMontageWindow.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <algorithm>

namespace
{
constexpr int kMarkerMoved = 14;
constexpr int kCuePointChanged = 40;

// The lowest bit marks a start edge: 5 and 9 have it set, 6 and 10 do not.
bool IsStartEdge(int edgeMode)
{
  return (edgeMode & 0x1) != 0;
}
} // namespace

TClipResizeState::TClipResizeState(TMontage& montage, IMontageWindow* window, TClip& clip, int edgeMode,
                                   int rippleMode, bool resetManualRanges, bool multiClip, TClip* partner,
                                   bool crossfadePair)
    : m_montage(montage), m_window(window), m_edgeMode(edgeMode),
      m_rippleMode(rippleMode == 3 ? montage.GetRippleMode() : rippleMode),
      m_resetManualRanges(resetManualRanges), m_partner(crossfadePair ? partner : nullptr),
      m_savedCrossfadeMode(montage.GetStoredAutoCrossfadeMode()), m_crossfadePair(crossfadePair && partner)
{
  if (m_crossfadePair)
  {
    montage.SetAutoCrossfadeMode(5);
    // The partner's end follows the clip start, so it may reach as far as its media goes.
    frame_t const partnerMedia =
        partner->m_media ? partner->m_media->GetMediaLength(montage.m_sampleRate) - partner->m_sourceStart
                         : 0;
    // With a partner at 0..9999 on media of 12000 frames and a clip starting at 8000, the lower
    // limit is -8000, the pair length 2000 and the upper limit 2000. At that limit the clip starts
    // at 10000 and the overlap ends at 11999, the partner's last media frame. A partner without
    // media puts the upper limit below the lower one, and ClampOffset then ignores the range.
    m_lowerLimit = partner->m_start - clip.m_start;
    m_pairLength = partner->m_end - clip.m_start + 1;
    m_upperLimit = partner->m_start + partnerMedia - m_pairLength - clip.m_start;
    m_rippleMode = 0;
  }
  if (!clip.IsSelected() || !multiClip)
  {
    montage.SaveSelectionState(true);
    clip.Select();
    montage.NotifySelectionChanges(true, nullptr, nullptr);
  }
  // A rippling commit gives the clips back the selection they had when the edit began.
  for (TClip* each : montage.GetClips())
    each->m_groupMark = each->IsSelected();
  // The dragged clip comes first in this list. The code below relies on it: index 0 and
  // m_saved.front() stand for that clip when the offset is clamped, the row repainted and the edge
  // position read.
  std::vector<TClip*> edited = montage.GetSelectedClipList(&clip);
  // The count is taken before siblings are appended, so only the clips of the initial list bring
  // in their linked clips. Access goes by index because push_back may move the storage.
  for (size_t i = 0, count = edited.size(); i < count; ++i)
    for (TClip* sibling : montage.GetLinkedClips(*edited[i]))
      if (std::find(edited.begin(), edited.end(), sibling) == edited.end())
        edited.push_back(sibling);
  for (TClip* each : edited)
  {
    m_saved.emplace_back(*each);
    // The three lists run in parallel, one entry for each edited clip. A source end of -1 stands
    // for a clip without media; when the first clip has none, MoveEdgeTo and Commit do nothing.
    m_sourceEnds.push_back(each->m_media ? each->m_media->GetMediaLength(montage.m_sampleRate) - 1 : -1);
    frame_t const minimum = each->GetMinimumLength();
    // The clip of a pair keeps at least the overlap its partner crossfades into.
    m_minimumLengths.push_back(m_crossfadePair && each == &clip ? std::max(minimum, m_pairLength) : minimum);
  }
  // Only an end edge pushes the clips behind it.
  if (m_rippleMode != 0 && !IsStartEdge(edgeMode))
    for (TClip* other : montage.GetClips())
      if (std::find(edited.begin(), edited.end(), other) == edited.end() && !other->IsFixed() &&
          other->m_start > clip.m_start && (m_rippleMode == 2 || other->m_track == clip.m_track))
      {
        // The start is kept as it was before the edit, so MoveEdgeTo can place the clip by the
        // whole offset at each step. Ripple mode 2 takes clips of all tracks, another nonzero mode
        // only those of the edited clip's track.
        m_ripple.push_back({other->m_start, other->m_track, other});
        m_sameTrack = m_sameTrack && other->m_track == clip.m_track;
      }
}

TClipResizeState::~TClipResizeState()
{
  if (m_crossfadePair)
    m_montage.SetAutoCrossfadeMode(m_savedCrossfadeMode);
}

bool TClipResizeState::ClampOffset(frame_t& offset, int index) const
{
  if (index < 0)
  {
    bool changed = false;
    // The clips share one offset here, so each clamps what the clips before it have left. The call
    // stands left of the || so that no clip is skipped once the offset has changed.
    for (size_t i = 0; i < m_saved.size(); ++i)
      changed = ClampOffset(offset, int(i)) || changed;
    return changed;
  }
  frame_t const original = offset;
  if (m_upperLimit >= m_lowerLimit)
    offset = std::clamp(offset, m_lowerLimit, m_upperLimit);
  TClipResizeEntry const& saved = m_saved[size_t(index)];
  saved.m_clip->ClampResizeOffset(m_edgeMode, saved, m_minimumLengths[size_t(index)], offset);
  return offset != original;
}

void TClipResizeState::MoveEdgeTo(frame_t offset)
{
  if (m_saved.empty() || m_sourceEnds.front() < 0)
    return;
  ClampOffset(offset, 0);
  if (m_moved && offset == m_lastOffset)
    return;
  bool markersMoved = false;
  std::vector<TClip*> movedCues;
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    if (!m_moved)
    {
      m_montage.SaveClipPositions();
      UpdateCrossfades(true, -1);
    }
    else if (m_montage.GetAutoCrossfadeMode() != 0)
      m_montage.RestoreCrossfadeCopies();
    bool const fixedFades = GlobalMontageOptions().fixedFadePointsOnResize;
    for (size_t i = 0; i < m_saved.size(); ++i)
    {
      // Each clip clamps its own copy, so a clip that reaches its limit does not hold back the
      // others.
      frame_t v = offset;
      ClampOffset(v, int(i));
      m_lastOffset = v;
      TClipResizeEntry const& saved = m_saved[i];
      TClip& clip = *saved.m_clip;
      // Starting from the saved state keeps the steps from adding up: offsets of 100 and then 150
      // move the edge by 150 in total.
      clip.m_start = saved.m_start;
      clip.m_end = saved.m_end;
      clip.m_sourceStart = saved.m_sourceStart;
      clip.m_sourceEnd = saved.m_sourceEnd;
      clip.m_envelopes = saved.m_envelopes;
      // In all four modes the clip and its source range change length by the same amount. With an
      // offset of 50, modes 5 and 9 shorten both by 50, while 10 and 6 lengthen both by 50. The
      // modes differ in which end of the source gives or takes the frames.
      switch (m_edgeMode)
      {
      case 5:
        clip.m_start += v;
        clip.m_sourceStart += v;
        break;
      case 9:
        clip.m_start += v;
        clip.m_sourceEnd -= v;
        break;
      case 10:
        clip.m_end += v;
        clip.m_sourceEnd += v;
        break;
      case 6:
        clip.m_end += v;
        clip.m_sourceStart -= v;
        break;
      default:
        break;
      }
      clip.FitEnvelopesToLength(m_edgeMode == 5 || m_edgeMode == 6, !fixedFades);
      clip.m_envelopes.UpdateCurves();
      clip.UpdateManualRange(m_edgeMode == 5 || m_edgeMode == 6);
    }
    for (TClipPosition const& position : m_ripple)
    {
      TClip& clip = *position.clip;
      // The end is corrected before the start is overwritten, since it needs the old start to keep
      // the length.
      clip.m_end += position.start + m_lastOffset - clip.m_start;
      clip.m_start = position.start + m_lastOffset;
    }
    TClip const& edited = *m_saved.front().m_clip;
    UpdateCrossfades(false, IsStartEdge(m_edgeMode) ? edited.m_start : edited.m_end);
    // Cue points that follow a fade follow it; told after the mutex is let go.
    for (TClipResizeEntry const& saved : m_saved)
    {
      TClip& clip = *saved.m_clip;
      frame_t const before = clip.m_cuePoint;
      // When both flags are set the fade-in wins, as the second test is not reached.
      if (clip.m_flags & 0x010)
        clip.m_cuePoint = clip.m_manualFadeIn;
      else if (clip.m_flags & 0x020)
        clip.m_cuePoint = clip.m_sourceEnd - clip.m_sourceStart - clip.m_manualFadeOut;
      if (clip.m_cuePoint != before)
        movedCues.push_back(&clip);
    }
    markersMoved = m_montage.UpdateClipBoundMarkers(false, nullptr, 0);
    m_montage.UpdateEndPosition();
  }
  for (TClip* clip : movedCues)
    m_montage.SendNotification(kCuePointChanged, reinterpret_cast<intptr_t>(clip), 1);
  if (markersMoved)
  {
    m_markersMoved = true;
    m_montage.SendNotification(kMarkerMoved);
  }
  if (m_window)
  {
    if (m_sameTrack)
      m_window->RedrawTrackRow(m_saved.front().m_clip->m_track);
    else
      m_window->Redraw(false);
    m_window->SetDirty(true);
  }
  m_moved = true;
}

void TClipResizeState::UpdateCrossfades(bool begin, frame_t edgePosition)
{
  if (m_saved.empty() || m_montage.GetAutoCrossfadeMode() == 0)
    return;
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  if (begin)
    m_montage.SaveCrossfadeCopies();
  else
    m_montage.ClearCrossfadePartners();
  auto const apply = [this](TClip& clip, TClip const* partner, bool endEdge)
  {
    if (m_montage.ApplyAutoCrossfade(clip, CrossfadeAnyClip, partner, true, endEdge))
      m_sameTrack = false;
  };
  // The clip of a pair crossfades only with its partner's end: its own end keeps what it has.
  for (TClipResizeEntry const& saved : m_saved)
    apply(*saved.m_clip, m_partner, !m_crossfadePair);
  if (GlobalMontageOptions().multiCrossfading)
    for (TClipPosition const& position : m_ripple)
      apply(*position.clip, nullptr, true);
  TClip* const edited = m_saved.front().m_clip;
  // With fixed fade points, an edge that touches no other clip leaves the mementos alone, unless
  // the step before made a crossfade. In that case begin is set, so they are taken as in the first
  // call and the pending mark drops; further steps in free space return early. The opening call
  // passes -1 and so skips this test.
  if (GlobalMontageOptions().fixedFadePointsOnResize && edgePosition >= 0 && !m_crossfadePair &&
      !m_montage.FindClipAt(0, edgePosition, edited->m_track, edited))
  {
    if (!m_crossfadeUpdatePending)
      return;
    begin = true;
  }
  m_montage.UpdateCrossfadeMementos(begin, m_edgeMode, edited, m_crossfadePair);
  m_crossfadeUpdatePending = !begin;
}

bool TClipResizeState::Commit(int flag, char const* context)
{
  if (m_saved.empty() || m_sourceEnds.front() < 0)
    return false;
  if (m_rippleMode != 0)
    m_montage.EndLiveClipEdit(true, false);
  bool const recorded = m_montage.SubmitResizeClip(m_saved, m_ripple.empty() ? nullptr : &m_ripple,
                                                   m_resetManualRanges, flag, context);
  if (m_markersMoved)
    m_montage.SendNotification(kMarkerMoved);
  return recorded;
}
