// The montage's clip lookups, selection helpers and focus.
#include "source/montage/TMontage.h"

#include "source/montage/MontageOptions.h"
#include "source/montage/TClip.h"

#include <algorithm>

namespace
{
constexpr int kClipFocused = 54;
constexpr int kFocusLost = 55;
} // namespace

TClip* TMontage::FindClipEndingAt(int mediaType, frame_t end, int track) const
{
  for (auto const& clip : m_clips)
    if ((mediaType == -1 || clip->m_mediaType == mediaType) && (track < 0 || clip->m_track == track) &&
        clip->m_end == end)
      return clip.get();
  return nullptr;
}

void TMontage::SelectMarkedClips()
{
  SaveSelectionState(false);
  for (auto const& clip : m_clips)
    clip->SetSelected((clip->m_marks & 8) != 0);
  NotifySelectionChanges(true, nullptr, nullptr);
}

void TMontage::SelectClipsFrom(frame_t position, int track)
{
  SaveSelectionState(false);
  for (auto const& clip : m_clips)
    if ((track < 0 || clip->m_track == track) && clip->m_start >= position)
      clip->Select();
  NotifySelectionChanges(true, nullptr, nullptr);
}

void TMontage::SelectClipsBefore(frame_t position, int track)
{
  SaveSelectionState(false);
  for (auto const& clip : m_clips)
    if ((track < 0 || clip->m_track == track) && clip->m_end < position)
      clip->Select();
  NotifySelectionChanges(true, nullptr, nullptr);
}

void TMontage::SetClipsPickable(bool pickable)
{
  for (auto const& clip : m_clips)
    clip->m_pickable = pickable;
}

void TMontage::SetUnselectedClipsPickable()
{
  for (auto const& clip : m_clips)
    clip->m_pickable = !clip->IsSelected();
}

TClip* TMontage::GetClipForAction(TClip* clip)
{
  if (CountSelectedClips(-1) == 0)
    return m_actOnUnselectedClip ? clip : nullptr;
  if (clip && clip->IsSelected())
    return clip;
  return GetFirstSelectedClip();
}

void TMontage::SetFocusedClip(TClip* clip)
{
  bool const own =
      std::any_of(m_clips.begin(), m_clips.end(), [clip](auto const& c) { return c.get() == clip; });
  m_focusedClip = own ? clip : nullptr;
}

void TMontage::SetFocusedClip(TClip* clip, bool select)
{
  bool const own =
      clip && std::any_of(m_clips.begin(), m_clips.end(), [clip](auto const& c) { return c.get() == clip; });
  if (!own)
  {
    m_focusedClip = nullptr;
    SendNotification(kFocusLost);
    return;
  }
  bool const changed = clip != m_focusedClip;
  m_focusedClip = clip;
  SendNotification(kClipFocused, reinterpret_cast<long>(clip), changed ? 1.0 : 0.0);
  if (select && g_selectClipWhenItBecomesActive)
    SelectClip(clip, clip->m_group == 0, false, false);
}
