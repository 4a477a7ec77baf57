/*
 * Answers questions about clips without changing them: how two clips are ordered, which frames a
 * fade or the time selection covers, and where the nearest selected envelope point lies. Every
 * order falls back on the position order, so two different clips compare equal only if they share
 * a uid too. Frame ranges include their last frame, and a range of 0..-1 stands for none.
 */
#include "source/montage/ClipUtilities.h"

#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <algorithm>
#include <utility>

int CompareClipsByPosition(TClip const& a, TClip const& b)
{
  // Starts are compared and not subtracted, so no frame difference has to be squeezed into an int.
  if (a.m_start != b.m_start)
    return a.m_start < b.m_start ? -1 : 1;
  if (a.m_track != b.m_track)
    return a.m_track - b.m_track;
  return a.m_uid - b.m_uid;
}

void OrderClipsByStart(TClip*& first, TClip*& second)
{
  if (second->m_start < first->m_start)
    std::swap(first, second);
}

namespace
{
int CompareOrByPosition(int result, TClip const& a, TClip const& b)
{
  return result != 0 ? result : CompareClipsByPosition(a, b);
}

int CompareFrames(frame_t a, frame_t b)
{
  return a < b ? -1 : a > b ? 1 : 0;
}
} // namespace

int CompareClipsByName(TClip const& a, TClip const& b)
{
  return CompareOrByPosition(QString::compare(a.GetDisplayName(), b.GetDisplayName(), Qt::CaseInsensitive), a,
                             b);
}

int CompareClipsByEnd(TClip const& a, TClip const& b)
{
  return CompareOrByPosition(CompareFrames(a.m_end, b.m_end), a, b);
}

int CompareClipsByLength(TClip const& a, TClip const& b)
{
  // Leaves out the + 1 of the true length, which would be the same on both sides.
  return CompareOrByPosition(CompareFrames(a.m_end - a.m_start, b.m_end - b.m_start), a, b);
}

int CompareClipsByComment(TClip const& a, TClip const& b)
{
  return CompareOrByPosition(QString::compare(a.m_comment, b.m_comment, Qt::CaseInsensitive), a, b);
}

TFrameRange TClip::GetFadeInRange() const
{
  frame_t const length = m_mediaType == 0 ? GetFadeInLength() : 0;
  // A fade of 100 frames in a clip starting at 1000 covers 1000..1099. Clips of a media type other
  // than 0 have no fade range.
  return length > 0 ? TFrameRange{m_start, m_start + length - 1} : TFrameRange{0, -1};
}

TFrameRange TClip::GetFadeOutRange() const
{
  frame_t const length = m_mediaType == 0 ? GetFadeOutLength() : 0;
  // Counted back from the last frame: with an end of 1999 and 100 frames the range is 1900..1999.
  return length > 0 ? TFrameRange{m_end - length + 1, m_end} : TFrameRange{0, -1};
}

TFrameRange TClip::GetSourceRangeInTimeSelection() const
{
  TFrameRange const whole{m_sourceStart, m_sourceEnd};
  if (!m_montage)
    return whole;
  frame_t const s1 = m_montage->GetSelectionStart();
  frame_t const s2 = m_montage->GetSelectionEnd();
  // An end before the start means there is no selection. That case and a selection beside the clip
  // both give the whole source range.
  if (s2 < s1 || s2 < m_start || s1 > m_end)
    return whole;
  frame_t const a = std::max(s1, m_start);
  frame_t const b = std::min(s2, m_end);
  // Moves the overlap from montage to source frames. For a clip at 1000..1999 playing from source
  // frame 500, a selection of 1200..1299 gives 700..799. The minimum holds the result inside the
  // source range where the clip runs longer than it.
  TFrameRange const part{std::min(whole.first + a - m_start, whole.last),
                         std::min(whole.first + b - m_start, whole.last)};
  return part.last < part.first ? whole : part;
}

frame_t TClip::FindNextSelectedEnvelopePoint(frame_t position) const
{
  // Envelope points are stored relative to the clip's start, so the position is converted first
  // and the result converted back.
  double const from = double(position - m_start);
  double best = -1;
  for (TClipEnvelope const& envelope : m_envelopes.m_envelopes)
  {
    if (!(envelope.m_flags & 1))
      continue;
    std::vector<TEnvelopePoint> const& points = envelope.Points();
    // The search needs points sorted by position. It starts strictly after the given one, so
    // repeated calls move on: from 200, points at 200 and 350 give 350. The first selected point
    // of each envelope competes for the nearest.
    auto at = std::upper_bound(points.begin(), points.end(), from,
                               [](double p, TEnvelopePoint const& point) { return p < point.position; });
    for (; at != points.end(); ++at)
      if (at->flags & EnvPointSelected)
      {
        if (best < 0 || at->position < best)
          best = at->position;
        break;
      }
  }
  return best < 0 ? -1 : m_start + frame_t(best);
}

frame_t TClip::FindPreviousSelectedEnvelopePoint(frame_t position) const
{
  double const before = double(position - m_start);
  double best = -1;
  for (TClipEnvelope const& envelope : m_envelopes.m_envelopes)
  {
    if (!(envelope.m_flags & 1))
      continue;
    std::vector<TEnvelopePoint> const& points = envelope.Points();
    // Gives the first point not before the position; stepping back from there visits only earlier
    // points, nearest first.
    auto at = std::lower_bound(points.begin(), points.end(), before,
                               [](TEnvelopePoint const& point, double p) { return point.position < p; });
    while (at != points.begin())
    {
      --at;
      if (at->flags & EnvPointSelected)
      {
        if (at->position > best)
          best = at->position;
        break;
      }
    }
  }
  return best < 0 ? -1 : m_start + frame_t(best);
}

bool TClip::SourceEndsInsideMedia() const
{
  if (!m_media || !m_montage)
    return false;
  return m_sourceEnd < m_media->GetMediaLength(m_montage->m_sampleRate);
}

TClipGroup::TClipGroup(TClip* clip) : m_clips(std::make_shared<QList<TClip*>>())
{
  if (clip)
    Add(clip);
}

void TClipGroup::Add(TClip* clip)
{
  // Once mixed, the track stays -1: clips on tracks 2, 3 and 2 give 2, -1 and -1. The clip must
  // not be null. Copies share the list but not m_track, so adding through one copy leaves the
  // track of the others as it was.
  if (m_clips->isEmpty())
    m_track = clip->m_track;
  else if (clip->m_track != m_track)
    m_track = -1;
  m_clips->append(clip);
}

int IndexOfClipGroup(QList<TClipGroup> const& groups, TClip const* clip)
{
  for (int i = 0; i < groups.size(); ++i)
    if (groups[i].GetClips().contains(const_cast<TClip*>(clip)))
      return i;
  return -1;
}
