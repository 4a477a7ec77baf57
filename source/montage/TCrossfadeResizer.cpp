/*
 * Changes the overlap of two clips around its centre and keeps both fades as long as that overlap.
 * The constructor copies the state of both clips; Resize may then run many times, each time
 * working on the clips as they lie. Finish either submits the first copies to the montage for the
 * undo step or restores the clips from them.
 */
#include "source/montage/TCrossfadeResizer.h"

#include "core/runtime/TCriticalSection.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/IMontageWindow.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <algorithm>

namespace
{
constexpr int kMarkerMoved = 14;
constexpr int kClipsMovedOrResized = 23;

// Frames of the clip's source at the montage's rate; a clip without media keeps its own range.
frame_t SourceLength(TClip const& clip, int sampleRate)
{
  // With its own range as the limit, a clip without media cannot grow at its end: the latest end
  // works out as the present one.
  return clip.m_media ? clip.m_media->GetMediaLength(sampleRate) : clip.m_sourceEnd + 1;
}
} // namespace

TCrossfadeResizer::TCrossfadeResizer(TMontage& montage, IMontageWindow* window, TClip& a, TClip& b,
                                     void* notification)
    : m_montage(montage), m_window(window), m_a(a), m_b(b), m_stateA(a), m_stateB(b),
      m_notification(notification)
{
}

TCrossfadeResizer::~TCrossfadeResizer()
{
  m_stateA.m_envelopes.FreeCurves();
  m_stateB.m_envelopes.FreeCurves();
}

void TCrossfadeResizer::Resize(frame_t length, bool force)
{
  TClip& a = m_a;
  TClip& b = m_b;
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    // Take a at 0..10999 and b from 9000, so the centre is 10000. A length of 4000 gives half
    // 2000, a new end of 11999 and a new start of 8000, an overlap of 4000. If b's source allows
    // no start before 8500, b gives 1500 and a is cut back to 11499, which leaves 3000. An odd
    // length is rounded up to the next even one.
    frame_t const half = length < 10 ? 0 : (length + 1) / 2;
    frame_t const centre = (b.m_start + a.m_end + 1) / 2;
    frame_t const leftCentre = std::min(centre - 1, a.m_end);
    frame_t const rightCentre = std::max(centre, b.m_start);
    frame_t const latestEndA = a.m_start + SourceLength(a, m_montage.m_sampleRate) - 1 - a.m_sourceStart;
    frame_t const earliestStartB = std::max<frame_t>(b.m_start - b.m_sourceStart, 0);

    // Each side takes what the other can give, so that the centre stays where it is.
    frame_t const e1 = std::max<frame_t>(std::min({leftCentre + half, b.m_end, latestEndA}) - leftCentre, 0);
    frame_t const s1 = std::max({rightCentre - e1, a.m_start, earliestStartB});
    frame_t const e2 = std::max<frame_t>(rightCentre - s1, 0);
    frame_t const newEndA = std::min({leftCentre + e2, b.m_end, latestEndA});
    frame_t const e3 = std::max<frame_t>(newEndA - leftCentre, 0);
    frame_t const newStartB = std::max({rightCentre - e3, a.m_start, earliestStartB});
    // Leaving here skips Refresh and does not set m_changed, so a resize that moves nothing adds
    // no undo step.
    if (newEndA == a.m_end && newStartB == b.m_start && !force)
      return;

    a.m_end = newEndA;
    a.m_sourceEnd = a.m_sourceStart + newEndA - a.m_start;
    // The end of b stays in place, so its source start is counted back from its source end.
    b.m_sourceStart = b.m_sourceEnd - b.m_end + newStartB;
    b.m_start = newStartB;
    a.FitEnvelopesToLength(false, true);
    b.FitEnvelopesToLength(true, true);

    frame_t const fade = std::max<frame_t>(2 * (rightCentre - newStartB), 0);
    int32_t const mode = m_montage.GetOptions().m_fadeEditMode;
    a.SetFadeOutLength(fade, false, &b, mode);
    b.SetFadeInLength(fade, false, &a, mode);
    a.ResetManualFades();
    b.ResetManualFades();
    a.m_envelopes.UpdateCurves();
    b.m_envelopes.UpdateCurves();
    // The spans must match the new edges before the lock is released, as range queries read them
    // instead of the clips.
    m_montage.RefreshClipSpans();
  }
  Refresh(m_notification);
  m_changed = true;
}

void TCrossfadeResizer::Refresh(void* notification)
{
  // Clips on different tracks have no common row, so -1 is passed instead of a track.
  if (m_window)
    m_window->RedrawTrackRow(m_a.m_track == m_b.m_track ? m_a.m_track : -1);
  if (m_montage.UpdateClipBoundMarkers(false, nullptr, 0))
  {
    if (m_window)
      m_window->Redraw(false);
    m_montage.SendNotification(kMarkerMoved, 1, 1.0, notification);
  }
  m_montage.SendNotification(kClipsMovedOrResized, 0, 0, notification);
  m_montage.UpdateEndPosition();
  if (m_window)
  {
    m_window->SetDirty(true);
    m_window->Redraw(true);
  }
}

bool TCrossfadeResizer::Finish(bool record, bool mergeAtOnce, int flag)
{
  (void)flag;
  if (!m_changed)
    return mergeAtOnce;
  // Resetting the mark means that a second Finish neither records nor restores again.
  m_changed = false;
  if (record)
    return m_montage.XFadeClips(m_stateA, m_stateB, mergeAtOnce);
  Restore(true, true);
  Refresh(m_notification);
  return false;
}

void TCrossfadeResizer::Restore(bool positions, bool envelopes)
{
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  for (TClipResizeEntry const* state : {&m_stateA, &m_stateB})
  {
    TClip& clip = *state->m_clip;
    if (positions)
    {
      clip.m_start = state->m_start;
      clip.m_end = state->m_end;
    }
    // The source range goes back with the envelopes, not with the positions. Restoring only one of
    // the two groups can leave a clip whose length differs from that of its source range.
    if (envelopes)
    {
      clip.m_manualFadeIn = state->m_fades.fadeIn;
      clip.m_manualFadeOut = state->m_fades.fadeOut;
      clip.m_manualRangeStart = state->m_fades.rangeStart;
      clip.m_manualRangeEnd = state->m_fades.rangeEnd;
      clip.m_cuePoint = state->m_cuePoint;
      clip.m_envelopes = state->m_envelopes;
      clip.m_sourceStart = state->m_sourceStart;
      clip.m_sourceEnd = state->m_sourceEnd;
      // The saved copies keep no curves; the audio thread must never meet a list without them.
      clip.m_envelopes.UpdateCurves();
    }
  }
  m_montage.RefreshClipSpans();
}
