// The montage's clip lookups, selection helpers, focus and notifications.
#include "source/montage/TMontage.h"

#include "source/montage/IMontageWindow.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TClip.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace
{
constexpr int kClipFocused = 54;
constexpr int kFocusLost = 55;

std::function<void()>& ActiveClipChangeRelay()
{
  static std::function<void()> relay;
  return relay;
}
} // namespace

void TMontage::SetActiveClipChangeRelay(std::function<void()> relay)
{
  ActiveClipChangeRelay() = std::move(relay);
}

void TMontage::SendNotification(int event, long value, double number, void* data, TEventSubscriber* excluded,
                                int extra)
{
  TEventPublisher::SendNotification(event, value, number, data, excluded, extra);
  std::function<void()> const& relay = ActiveClipChangeRelay();
  switch (event)
  {
  case 5:
    emit SignalDeletedsClips();
    break;
  case 13:
    emit SignalNewCursorPosition(this, value != 0 ? BUserIntent : BProgramAction);
    break;
  case 23:
    emit SignalMovedOrResizedClips();
    break;
  case 25:
  case 26:
    emit SignalUpdatedSelectedRange(this, BUserIntent);
    break;
  case 33:
    emit SignalClipSelection();
    break;
  case 37:
    if (value != 0 && reinterpret_cast<TClip*>(value) == m_focusedClip)
      emit SignalModifiedActiveClipEnvelope();
    break;
  case 44:
    emit SignalMarkerSelection();
    break;
  case kClipFocused:
    // A NaN counts as a change.
    if (!(number == 0.0))
    {
      emit SignalActiveClip(this);
      if (relay)
        relay();
    }
    break;
  case kFocusLost:
    if (relay)
      relay();
    emit SignalActiveClip(this);
    break;
  case 72:
    emit SignalUpdatedSampleRate();
    break;
  case 79:
    emit SignalSelectedEnvelopePoint();
    break;
  default:
    break;
  }
}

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
  if (m_window)
    m_window->ShowFocusedClip(clip);
  SendNotification(kClipFocused, reinterpret_cast<long>(clip), changed ? 1.0 : 0.0);
  if (select && MontagePreferences().selectClipWhenItBecomesActive)
    SelectClip(clip, clip->m_group == 0, false, false);
}
