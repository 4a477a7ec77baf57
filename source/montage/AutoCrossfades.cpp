/*
 * Sets the fades of overlapping montage clips from the length of their overlap.
 * SaveCrossfadeCopies notes each clip's ranges, moves its edges for the current mode and drops the
 * partner links; ApplyAutoCrossfade then links a clip with its neighbours, and ApplyAutoCrossfades
 * turns those links into fade lengths. UpdateCrossfadeMementos runs the same pass, and can stop it
 * once the mementos are taken. Before new fades are set, a clip that already has a memento is
 * brought back to it, so repeated passes do not add up.
 */
#include "source/montage/AutoCrossfades.h"

#include "core/runtime/TCriticalSection.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/ClipEnvelopeOperations.h"
#include "source/montage/ClipOperations.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int kFadeInChanged = 4;
constexpr int kFadeOutChanged = 1;

bool PassesFilter(TClip const& clip, int filter)
{
  // The filter for selected clips compares true with the selection, any other value compares
  // false, so CrossfadeUnselectedClips takes the clips that are not selected.
  return filter == CrossfadeAnyClip || (filter == CrossfadeSelectedClips) == clip.IsSelected();
}

frame_t MediaLastFrame(TClip const& clip, int32_t rate)
{
  // Ends are inclusive: a medium of 1000 frames gives 999. Without a medium the clip's present
  // source end stands in.
  return clip.m_media ? clip.m_media->GetMediaLength(rate) - 1 : clip.m_sourceEnd;
}
} // namespace

bool TMontage::FindCrossfadeNeighbours(int mode, TClip const& c, int selectionFilter, bool trackFilter,
                                       TClip** left, TClip** right, TClip const* extended) const
{
  // The two searches run in one pass over the clips. Each keeps its best candidate so far, and the
  // out pointers are written even when nothing was found, then with null.
  TClip* l = nullptr;
  TClip* r = nullptr;
  for (auto const& owned : m_clips)
  {
    TClip* p = owned.get();
    if (p == &c || p->m_mediaType != c.m_mediaType || !PassesFilter(*p, selectionFilter))
      continue;
    // A clip on another track counts when trackFilter is set and it lies on the focused track.
    if (p->m_track != c.m_track && !(trackFilter && p->m_track == m_focusedTrack))
      continue;
    // The extended clip is judged as if it were pulled out to the end of its medium. With start
    // 1000, source start 200 and a medium of 5000 frames, its end counts as 4999 + 1000 - 200 =
    // 5799.
    frame_t const end =
        p == extended ? MediaLastFrame(*p, m_sampleRate) + p->m_start - p->m_sourceStart : p->m_end;
    // Both ends are inclusive, so a clip ending at 100 and one starting at 100 share a frame and
    // stay candidates.
    if (end < c.m_start || p->m_start > c.m_end)
      continue;
    bool asLeft = false;
    bool asRight = false;
    bool leftByEnd = false;
    switch (mode)
    {
    case 3:
      // Both edges are compared here, so a clip that lies wholly inside c, or wholly around it, is
      // a neighbour on neither side. In the default case a clip around c is a neighbour on both.
      asLeft = p->m_start < c.m_start && end < c.m_end;
      asRight = p->m_start >= c.m_start && end > c.m_end;
      break;
    case 9:
      asLeft = end < c.m_end;
      asRight = end > c.m_end;
      leftByEnd = true;
      break;
    case 5:
      asLeft = p->m_start <= c.m_start;
      asRight = p->m_start > c.m_start;
      break;
    default:
      asLeft = p->m_start < c.m_start;
      asRight = end > c.m_end;
      break;
    }
    auto const endOf = [&](TClip const* q)
    { return q == extended ? MediaLastFrame(*q, m_sampleRate) + q->m_start - q->m_sourceStart : q->m_end; };
    // The nearest neighbour wins: the latest start on the left and the earliest on the right, or
    // the ends in their place in mode 9. The comparisons are strict, so of equal clips the first
    // in the list stays.
    if (asLeft && (!l || (leftByEnd ? end > endOf(l) : p->m_start > l->m_start)))
      l = p;
    if (asRight && (!r || (leftByEnd ? end < endOf(r) : p->m_start < r->m_start)))
      r = p;
  }
  if (left)
    *left = l;
  if (right)
    *right = r;
  return l || r;
}

bool TMontage::LinkCrossfadePartners(TClip& c, int selectionFilter, TClip const* extended, bool linkLeft,
                                     bool linkRight)
{
  TClip* left = nullptr;
  TClip* right = nullptr;
  FindCrossfadeNeighbours(GetAutoCrossfadeMode(), c, selectionFilter,
                          GlobalMontageOptions().interTrackCrossfading, &left, &right, extended);
  bool acrossTracks = false;
  // A link is made when both ends of it are free and is written on both clips at once, because the
  // later passes read it from either side. An existing link is not replaced.
  if (left && linkLeft && !left->m_crossfadeRight && !c.m_crossfadeLeft)
  {
    c.m_crossfadeLeft = left;
    left->m_crossfadeRight = &c;
    acrossTracks = left->m_track != c.m_track;
  }
  if (right && linkRight && !c.m_crossfadeRight && !right->m_crossfadeLeft)
  {
    right->m_crossfadeLeft = &c;
    c.m_crossfadeRight = right;
    acrossTracks = acrossTracks || right->m_track != c.m_track;
  }
  // Tells whether a new link joins two tracks, not whether a link was made: linking two clips on
  // one track returns false.
  return acrossTracks;
}

void TMontage::ApplyAutoCrossfades(bool skipApply, int edgeMode, TClip* edited, bool reachMediaEnd)
{
  int const mode = GetAutoCrossfadeMode();
  if (mode == 0)
    return;
  // The workspace hears of changed fades after the mutex is let go.
  std::vector<std::pair<TClip*, int>> changedFades;
  {
    TScopedCriticalSection const lock(GetCriticalSection());
    for (auto const& owned : m_clips)
    {
      TClip& clip = *owned;
      bool const hasLeft = clip.m_crossfadeLeft != nullptr;
      bool const hasRight = clip.m_crossfadeRight != nullptr;
      if (hasLeft || hasRight)
      {
        if (TCrossfadeMemento* memento = clip.m_pendingCrossfade.get())
        {
          // The flags add up over the passes, so a side that was crossfaded once is still known,
          // and can be given back, after its link has gone.
          memento->m_rightChanged = memento->m_rightChanged || hasRight;
          memento->m_leftChanged = memento->m_leftChanged || hasLeft;
          clip.RestoreFromCrossfadeMemento(edgeMode, mode, *memento, hasLeft, hasRight, reachMediaEnd);
        }
        else
        {
          // The first pass that finds a link copies the clip before its fades are touched. Later
          // passes return to this copy.
          clip.m_pendingCrossfade = std::make_unique<TCrossfadeMemento>(clip);
          clip.m_pendingCrossfade->m_leftChanged = hasLeft;
          clip.m_pendingCrossfade->m_rightChanged = hasRight;
        }
      }
      else if (clip.m_pendingCrossfade)
        clip.RestoreFromCrossfadeMemento(edgeMode, mode, *clip.m_pendingCrossfade, false, false,
                                         reachMediaEnd);
    }
    if (skipApply)
      return;

    int32_t const fadeEditMode = m_options.m_fadeEditMode;
    // Each linked pair is handled once, from its later clip q, with the earlier clip r reached
    // through the left link.
    for (auto const& owned : m_clips)
    {
      TClip& q = *owned;
      TClip* const rp = q.m_crossfadeLeft;
      if (!rp)
        continue;
      TClip& r = *rp;
      frame_t start = std::max(r.m_start, q.m_start);
      frame_t end = std::min(q.m_end, r.m_end);
      if (mode == 5)
      {
        // In mode 5 the earlier clip may reach on to its manual range end. If r ends at 999 with
        // source end 999 and manual end 1499, the overlap with a q starting at 800 runs to 1499,
        // which gives 700 frames.
        frame_t const reachableSourceEnd =
            reachMediaEnd ? MediaLastFrame(r, m_sampleRate) : r.m_manualRangeEnd;
        end = std::min(q.m_end, r.m_end + (reachableSourceEnd - r.m_sourceEnd));
      }
      else if (mode == 9)
        start = std::max(r.m_start, q.m_start + q.m_manualRangeStart - q.m_sourceStart);
      // Both ends count: r ending at 999 and q starting at 800 give 200 frames. A gap between the
      // clips gives less than 1 and sets no fade.
      frame_t m = end - start + 1;
      if (m < 1)
        continue;
      bool cutEarlier = false;
      bool moveLater = false;
      // A manual fade-in shorter than the overlap keeps its length, and r is then cut to end with
      // that fade. This is left out when r is the edited clip and edgeMode has bit 0x2.
      if (mode == 5 && !((edgeMode & 0x2) && &r == edited) && q.m_manualFadeIn > 0 && q.m_manualFadeIn < m)
      {
        m = q.m_manualFadeIn;
        cutEarlier = true;
      }
      if (mode == 9 && !((edgeMode & 0x1) && &q == edited) && r.m_manualFadeOut > 0 && r.m_manualFadeOut < m)
      {
        m = r.m_manualFadeOut;
        moveLater = true;
      }
      if (q.m_flags & 0x001)
      {
        if (moveLater)
        {
          // Moves q so that it starts m frames before the end of r. With r ending at 999, m = 100,
          // q at 800 and source start 500, the new source start is 600 and the new start 900: both
          // shift by 100, so the audio keeps its place in time.
          frame_t const sourceStart =
              std::clamp<frame_t>(r.m_end - m + 1 - q.m_start + q.m_sourceStart, 0, q.m_sourceEnd);
          q.m_start += sourceStart - q.m_sourceStart;
          q.m_sourceStart = sourceStart;
          q.FitEnvelopesToLength(true, true);
        }
        q.SetFadeInLength(m, (edgeMode & 0x2) && &r == edited, &r, fadeEditMode);
        changedFades.emplace_back(&q, kFadeInChanged);
      }
      if (r.m_flags & 0x002)
      {
        if (cutEarlier)
        {
          // Cuts r at the last frame of the fade. With r at 0, q at 800 and m = 100, r becomes 900
          // frames long and ends at 899.
          frame_t const length = q.m_start + m - r.m_start;
          r.m_end = q.m_start + m - 1;
          r.m_sourceEnd = r.m_sourceStart + length - 1;
          r.FitEnvelopesToLength(false, true);
        }
        r.SetFadeOutLength(m, (edgeMode & 0x1) && &q == edited, &q, fadeEditMode);
        changedFades.emplace_back(&r, kFadeOutChanged);
      }
    }
  }
  for (auto const& [clip, kind] : changedFades)
    TellFadeChanged(*this, *clip, kind);
}

void TMontage::SaveCrossfadeCopies()
{
  // The edges are moved as well as saved, and links are dropped on all clips, so the neighbours
  // have to be linked again afterwards.
  int const mode = GetAutoCrossfadeMode();
  TScopedCriticalSection const lock(GetCriticalSection());
  for (auto const& clip : m_clips)
    clip->ApplyAutoCrossfadeMode(mode);
}

void TMontage::RestoreCrossfadeCopies()
{
  TScopedCriticalSection const lock(GetCriticalSection());
  for (auto const& clip : m_clips)
  {
    // Brings back the ranges alone; links and fades stay as they are.
    clip->m_sourceStart = clip->m_savedSourceRange.first;
    clip->m_sourceEnd = clip->m_savedSourceRange.last;
    clip->m_start = clip->m_savedRange.first;
    clip->m_end = clip->m_savedRange.last;
  }
}

bool TMontage::ApplyAutoCrossfade(TClip& clip, int kind, TClip const* partner, bool startEdge, bool endEdge)
{
  return GetAutoCrossfadeMode() != 0 && LinkCrossfadePartners(clip, kind, partner, startEdge, endEdge);
}

void TMontage::UpdateCrossfadeMementos(bool begin, int edgeMode, TClip* clip, bool crossfadePair)
{
  // With begin set the pass ends after the mementos, before a fade is changed.
  ApplyAutoCrossfades(begin, edgeMode, clip, crossfadePair);
}

void TClip::RestoreFromCrossfadeMemento(int edgeMode, int mode, TCrossfadeMemento const& memento,
                                        bool hasLeft, bool hasRight, bool reachMediaEnd)
{
  if (m_mediaType != 0)
    return;
  if (mode == 9 && memento.m_leftChanged)
  {
    // Source start and start shift together, which keeps the audio in place. A manual start of 200
    // against a source start of 500 moves both by -300.
    frame_t const shift = m_manualRangeStart - m_sourceStart;
    m_sourceStart += shift;
    m_start += shift;
  }
  if (mode == 5 && memento.m_rightChanged)
  {
    frame_t const shift = m_manualRangeEnd - m_sourceEnd;
    m_sourceEnd += shift;
    m_end += shift;
  }
  m_cuePoint = memento.m_cuePoint;
  m_envelopes = memento.m_envelopes;
  // The memento's envelopes belong to the length the clip had when it was taken, so they are
  // fitted to the present length.
  FitEnvelopesToLength(reachMediaEnd || (edgeMode & 0x4) != 0, true);
  m_envelopes.UpdateCurves();
  int32_t const fadeEditMode = m_montage ? m_montage->GetOptions().m_fadeEditMode : 4;
  // A side that still has a partner is skipped, since the pass that follows sets its fade from the
  // overlap.
  if (memento.m_leftChanged && !hasLeft)
  {
    m_manualFadeIn = memento.m_fades.fadeIn;
    SetFadeInLength(m_manualFadeIn, false, nullptr, fadeEditMode);
  }
  if (memento.m_rightChanged && !hasRight)
  {
    m_manualFadeOut = memento.m_fades.fadeOut;
    SetFadeOutLength(m_manualFadeOut, false, nullptr, fadeEditMode);
  }
}

void TClip::ApplyAutoCrossfadeMode(int mode)
{
  // Saved before the edges move, so that RestoreCrossfadeCopies can undo the shift below.
  m_savedSourceRange = {m_sourceStart, m_sourceEnd};
  m_savedRange = {m_start, m_end};
  // A manual range that was never set (its end -1) or lies outside the clip's source gives no new
  // edge: taking it would leave the clip with an inverted range that later undo steps spread.
  if (mode == 9 && m_manualRangeStart >= 0 && m_manualRangeStart <= m_sourceEnd)
  {
    frame_t const shift = m_manualRangeStart - m_sourceStart;
    m_sourceStart += shift;
    m_start += shift;
  }
  else if (mode == 5 && m_manualRangeEnd >= m_sourceStart)
  {
    frame_t const shift = m_manualRangeEnd - m_sourceEnd;
    m_sourceEnd += shift;
    m_end += shift;
  }
  m_crossfadeLeft = m_crossfadeRight = nullptr;
}
