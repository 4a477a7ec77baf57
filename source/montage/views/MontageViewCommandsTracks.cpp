// The montage window's track commands on the focused track: mute, solo, lock, new tracks below or
// above it, moving it past its neighbours (a mid/side pair moves as one), deleting it and showing it
// alone. Every change of the track list is an undo step; the lock is a view setting.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace
{
constexpr int kMidTrack = 4;
constexpr int kSideTrack = 5;

// Groups the deletion of a mid/side pair (and the stereo track that may replace it) into one step.
TOperation::TTemplate const s_deleteTracks("s_DeleteTracks", 8, "Delete Track", nullptr);

int32_t const kDefaultDispatching[2][2] = {{0, -1}, {1, -1}};

bool AskDeleteTrackWithClips()
{
  return OkCancel(QCoreApplication::translate(
      "AudioMontage", "There are some clips on this track. Are you sure you want to delete it?"));
}
} // namespace

void TMontageView::_ActMuteTrack(const TActionRegistry* registry)
{
  TAudioTrack* const track = m_montage ? m_montage->GetFocusedTrackRecord() : nullptr;
  bool const enabled = track && track->m_trackType == 0;
  if (!TActionRegistry::Executes(registry, enabled, enabled && track->m_muted) || !enabled)
    return;
  std::vector<bool> const before = m_montage->GetTrackMuteStates();
  track->SetMute(!track->m_muted, true);
  m_montage->MuteTracks(before);
}

void TMontageView::_ActSoloTrack(const TActionRegistry* registry)
{
  TAudioTrack* const track = m_montage ? m_montage->GetFocusedTrackRecord() : nullptr;
  bool const enabled = track && track->m_trackType == 0;
  if (TActionRegistry::Executes(registry, enabled, enabled && track->m_solo) && enabled)
    track->SetSolo(!track->m_solo);
}

void TMontageView::InsertTrackOfKind(int kind, bool control)
{
  if (!m_montage)
    return;
  TAudioTrack const* const focused = m_montage->GetFocusedTrackRecord();
  int index = focused ? focused->m_index : 0;
  // A side track counts as its pair, which begins at the mid track above it.
  if (focused && focused->m_midSideLink == kSideTrack && index > 0)
    --index;
  TAudioTrack const* const first = m_montage->GetTrack(index);
  int position = index;
  if (!control)
    position = first ? index + (first->m_midSideLink == kMidTrack ? 2 : 1) : 0;
  m_montage->InsertNewTrack(position, kind == 1 ? 1 : 2, 0, kDefaultDispatching);
}

void TMontageView::_ActAddStereoTrack(const TActionRegistry* registry)
{
  if (TActionRegistry::Executes(registry, m_montage != nullptr) && m_montage)
    InsertTrackOfKind(2, QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
}

void TMontageView::_ActAddMonoTrack(const TActionRegistry* registry)
{
  if (TActionRegistry::Executes(registry, m_montage != nullptr) && m_montage)
    InsertTrackOfKind(1, QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
}

void TMontageView::MoveFocusedTrack(const TActionRegistry* registry, int direction)
{
  TAudioTrack const* const track = m_montage ? m_montage->GetFocusedTrackRecord() : nullptr;
  int const index = track ? track->m_index : 0;
  int const count = m_montage ? m_montage->GetTrackCount() : 0;
  // A track of a mid/side pair never moves alone.
  bool const enabled = track && track->m_midSideLink == 0 && (direction < 0 ? index >= 1 : index < count - 1);
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  int target = index + direction;
  // A whole pair is stepped over.
  if (direction < 0 && index >= 2 && m_montage->GetTrack(index - 1)->m_midSideLink == kSideTrack)
    target = index - 2;
  else if (direction > 0 && m_montage->GetTrack(index + 1)->m_midSideLink == kMidTrack)
    target = index + 2;
  if (m_montage->MoveTrack(index, target))
    m_montage->SetFocusedTrack(target, true);
}

void TMontageView::_ActMoveTrackUp(const TActionRegistry* registry)
{
  MoveFocusedTrack(registry, -1);
}

void TMontageView::_ActMoveTrackDown(const TActionRegistry* registry)
{
  MoveFocusedTrack(registry, 1);
}

void TMontageView::DeleteFocusedTrack()
{
  TAudioTrack const* track = m_montage ? m_montage->GetFocusedTrackRecord() : nullptr;
  if (!track)
    return;
  int const index = track->m_index;
  if (TTrackArea::CheckTrackLock(m_montage, index))
    return;
  track = m_montage->GetTrack(index);
  if (!track)
    return;
  if (track->m_midSideLink == kMidTrack || track->m_midSideLink == kSideTrack)
  {
    int const mid = track->m_midSideLink == kSideTrack ? index - 1 : index;
    if (mid < 0 || mid + 1 >= m_montage->GetTrackCount())
      return;
    if ((m_montage->CountClipsOnTrack(mid) > 0 || m_montage->CountClipsOnTrack(mid + 1) > 0) &&
        !AskDeleteTrackWithClips())
      return;
    TChiefOperator& history = m_montage->GetHistory();
    history.StartMacroRecording(s_deleteTracks, true);
    // A montage keeps at least one track: the pair gives way to a new stereo track.
    if (m_montage->GetTrackCount() == 2)
      m_montage->InsertNewTrack(2, 2, 0, kDefaultDispatching);
    m_montage->DeleteTrack(mid);
    m_montage->DeleteTrack(mid);
    history.ValidateMacroRecording(true, true, false);
    return;
  }
  if (m_montage->CountClipsOnTrack(index) > 0 && !AskDeleteTrackWithClips())
    return;
  m_montage->DeleteTrack(index);
}

void TMontageView::_ActDeleteTrack(const TActionRegistry* registry)
{
  TAudioTrack const* const track = m_montage ? m_montage->GetFocusedTrackRecord() : nullptr;
  // The last audio track stays.
  bool const enabled = track && (track->m_trackType != 0 || m_montage->CountTracksOfType(0) > 1);
  if (TActionRegistry::Executes(registry, enabled) && enabled)
    DeleteFocusedTrack();
}

void TMontageView::_ActLockTrack(const TActionRegistry* registry)
{
  TAudioTrack* const track = m_montage ? m_montage->GetFocusedTrackRecord() : nullptr;
  if (TActionRegistry::Executes(registry, track != nullptr, track && track->m_locked) && track)
    track->SetLocked(!track->m_locked);
}

void TMontageView::_ActTrackZoom(const TActionRegistry* registry)
{
  bool const enabled = m_montage && m_montage->GetTrackCount() >= 2 && m_trackLayout.GetTrackCount() > 1;
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  BeginNavigationStep(false, true);
  m_trackArea->ShowSingleTrack(m_montage->GetFocusedTrack());
  EndNavigationStep();
}
