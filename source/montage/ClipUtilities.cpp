#include "source/montage/ClipUtilities.h"

#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <algorithm>

int CompareClipsByPosition(TClip const& a, TClip const& b)
{
  if (a.m_start != b.m_start)
    return a.m_start < b.m_start ? -1 : 1;
  if (a.m_track != b.m_track)
    return a.m_track - b.m_track;
  return a.m_uid - b.m_uid;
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
  return CompareOrByPosition(CompareFrames(a.m_end - a.m_start, b.m_end - b.m_start), a, b);
}

int CompareClipsByComment(TClip const& a, TClip const& b)
{
  return CompareOrByPosition(QString::compare(a.m_comment, b.m_comment, Qt::CaseInsensitive), a, b);
}

TFrameRange GetClipFadeInRange(TClip const& clip)
{
  frame_t const length = clip.m_mediaType == 0 ? clip.GetFadeInLength() : 0;
  return length > 0 ? TFrameRange{clip.m_start, clip.m_start + length - 1} : TFrameRange{0, -1};
}

TFrameRange GetClipFadeOutRange(TClip const& clip)
{
  frame_t const length = clip.m_mediaType == 0 ? clip.GetFadeOutLength() : 0;
  return length > 0 ? TFrameRange{clip.m_end - length + 1, clip.m_end} : TFrameRange{0, -1};
}

TFrameRange GetClipSourceRangeInTimeSelection(TClip const& clip)
{
  TFrameRange const whole{clip.m_sourceStart, clip.m_sourceEnd};
  if (!clip.m_montage)
    return whole;
  frame_t const s1 = clip.m_montage->GetSelectionStart();
  frame_t const s2 = clip.m_montage->GetSelectionEnd();
  if (s2 < s1 || s2 < clip.m_start || s1 > clip.m_end)
    return whole;
  frame_t const a = std::max(s1, clip.m_start);
  frame_t const b = std::min(s2, clip.m_end);
  TFrameRange const part{std::min(whole.first + a - clip.m_start, whole.last),
                         std::min(whole.first + b - clip.m_start, whole.last)};
  return part.last < part.first ? whole : part;
}

TClipGroup::TClipGroup(TClip* clip) : m_clips(std::make_shared<QList<TClip*>>())
{
  if (clip)
    Add(clip);
}

void TClipGroup::Add(TClip* clip)
{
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
