/*
 * Implements undoable track edits of a montage, and the TMontage methods that submit them to its
 * history. Inserting, deleting and moving do their work in Execute and reverse it in Unexecute.
 * Gain and mute changes are live before they are submitted: their operations hold the earlier
 * values, and Swap exchanges these with the current ones. Tracks are addressed by index
 * throughout, so undo and redo count on the track order being the one the step left. Delete and
 * mute steps also hold the montage's critical section while they change it.
 */
#include "source/montage/TrackOperations.h"

#include "source/montage/TClip.h"

#include "core/runtime/TCriticalSection.h"

#include <QCoreApplication>

namespace
{
constexpr int kTrackGainChanged = 88;
constexpr int kMarkersChanged = 15;
constexpr int kTrackSoloChanged = 12;
// Kept, and a run of one track's gain steps merges at once; 0x100: the step repeats in place.
constexpr int kGainKind = 0x100 | EOpKeep | EOpMergeAtOnce;
constexpr int kKeptMergedLater = EOpKeep | EOpMergeWithDelay;

QString Translate(char const* text)
{
  return QCoreApplication::translate("Command", text);
}
} // namespace

TOperation::TTemplate const g_kindInsertNewTrack("TOp_InsertNewTrack", EOpKeep | EOpRepeatable,
                                                 "Insert Track", nullptr);
TOperation::TTemplate const g_kindDeleteTrack("TOp_DeleteTrack", EOpKeep, "Delete Track", nullptr);
TOperation::TTemplate const g_kindMoveTrack("TOp_MoveTrack", EOpKeep, "Move Track", nullptr);
TOperation::TTemplate const g_kindChangeTrackGain("TOp_ChangeTrackGain", kGainKind, "Change track gain",
                                                  nullptr);
TOperation::TTemplate const g_kindMuteTracks("TOp_MuteTracks", kKeptMergedLater, "Mute track", nullptr);
TOperation::TTemplate const g_kindSplitStereoTrack("TOp_SplitStereoTrack", EOpKeep, "Split Stereo Track",
                                                   nullptr);
TOperation::TTemplate const g_kindChangeTrackSurroundPan("TOp_ChangeTrackSurroundPan", kKeptMergedLater,
                                                         "Change track surround pan", nullptr);
TOperation::TTemplate const g_kindChangeTrackChannels("TOp_ChangeTrackChannels", kKeptMergedLater,
                                                      "Change audio dispatching", nullptr);
TOperation::TTemplate const g_kindChangeTrackMode("TOp_ChangeTrackMode", kKeptMergedLater,
                                                  "Change track mode", nullptr);
TOperation::TTemplate const g_kindCloneTrack("TOp_CloneTrack", EOpKeep, "Duplicate Track", nullptr);
TOperation::TTemplate const g_kindRenameTrack("TOp_RenameTrack", kKeptMergedLater, "Rename track", nullptr);

// Inserting.

TOp_InsertNewTrack::TOp_InsertNewTrack(TMontage& montage, int position, int channelCount, int trackType,
                                       int32_t const (&dispatching)[2][2])
    : TOperation(g_kindInsertNewTrack, montage.GetHistory(), position, 0), m_montage(montage),
      m_position(position), m_channelCount(channelCount), m_trackType(trackType)
{
  for (int c = 0; c < 2; ++c)
    for (int o = 0; o < 2; ++o)
      m_dispatching[c][o] = dispatching[c][o];
}

// m_chain is not carried over: a clone inserts its track without the unit state that an undo of
// the source may have saved.
TOp_InsertNewTrack::TOp_InsertNewTrack(TOp_InsertNewTrack const& other)
    : TOperation(other), m_montage(other.m_montage), m_position(other.m_position),
      m_channelCount(other.m_channelCount), m_trackType(other.m_trackType)
{
  for (int c = 0; c < 2; ++c)
    for (int o = 0; o < 2; ++o)
      m_dispatching[c][o] = other.m_dispatching[c][o];
}

TObject* TOp_InsertNewTrack::CreateClone(void*) const
{
  return new TOp_InsertNewTrack(*this);
}

QString TOp_InsertNewTrack::GetDetailedDescription() const
{
  // Positions count from 0 in the code and from 1 in the text: 0 reads as #1.
  QString const position = QString::number(m_position + 1);
  if (m_trackType == 1)
    return Translate("Insert picture track at position #%1").arg(position);
  if (m_trackType == 2 || m_trackType == 3)
    return QString();
  if (m_channelCount == 2)
    return Translate("Insert stereo track at position #%1").arg(position);
  // QString::arg fills the lowest-numbered marker present, so %2 takes the single argument here.
  return Translate("Insert mono track at position #%2").arg(position);
}

bool TOp_InsertNewTrack::Execute(int notify)
{
  // The track is built afresh from the constructor values. After an undo, m_chain holds a copy of
  // the removed track, and assigning through TDspUnit brings back only that base part, leaving
  // TAudioTrack's own members as just constructed.
  TAudioTrack track(&m_montage, m_position, m_channelCount, m_trackType, m_dispatching);
  if (m_chain)
    static_cast<TDspUnit&>(track) = static_cast<TDspUnit const&>(*m_chain);
  return m_montage.InsertTrack(m_position, track, nullptr, false, notify != 0);
}

void TOp_InsertNewTrack::Unexecute(int notify)
{
  // Copied before RemoveTrack, after which the track can no longer be read from the montage.
  if (TAudioTrack const* track = m_montage.GetTrack(m_position))
    m_chain = std::make_unique<TAudioTrack>(*track);
  m_montage.RemoveTrack(m_position, -1, nullptr, true, notify != 0, nullptr);
}

// Deleting.

TOp_DeleteTrack::TOp_DeleteTrack(TMontage& montage, int index)
    : TOperation(g_kindDeleteTrack, montage.GetHistory(), index, 0), m_montage(montage), m_index(index),
      m_track(&montage), m_withBoundMarkers(montage.GetOptions().m_fma)
{
}

// Clips the operation still holds are its own to destroy. release() gives up the pointer first, so
// that DeleteSelf alone ends the clip and the smart pointer's deleter does not run as well.
TOp_DeleteTrack::~TOp_DeleteTrack()
{
  for (auto& clip : m_clips)
    clip.release()->DeleteSelf();
}

QString TOp_DeleteTrack::GetDetailedDescription() const
{
  return Translate("Remove track #%1").arg(m_index + 1);
}

bool TOp_DeleteTrack::Execute(int notify)
{
  if (!m_montage.GetTrack(m_index))
    return false;
  Reexecute(notify);
  return true;
}

void TOp_DeleteTrack::Reexecute(int notify)
{
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  // Markers are detached first, because the track's clips are found by comparing their track
  // index, which RemoveTrack below makes stale. m_withBoundMarkers was read at construction, so a
  // later option change does not alter a redo.
  if (m_withBoundMarkers)
    for (TClip* clip : m_montage.GetClips())
      if (clip->m_track == m_index)
        m_montage.DetachClipMarkers(*clip, m_markers);
  m_montage.RemoveTrack(m_index, -1, &m_clips, true, notify != 0, &m_track);
}

void TOp_DeleteTrack::Unexecute(int notify)
{
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  m_montage.InsertTrack(m_index, m_track, &m_clips, false, notify != 0);
  if (m_markers.IsEmpty())
    return;
  // Sorting follows Absorb so that the returned markers are in order before the regions are
  // updated.
  m_montage.GetMontageMarkers().Absorb(m_markers);
  m_montage.GetMontageMarkers().Sort();
  m_montage.GetMontageMarkers().UpdateRegions();
  m_montage.CheckMarkerClipReferences(notify != 0);
  m_montage.SendNotification(kMarkersChanged);
}

// Moving.

TOp_MoveTrack::TOp_MoveTrack(TMontage& montage, int from, int to)
    : TOperation(g_kindMoveTrack, montage.GetHistory(), from, to), m_montage(montage), m_from(from), m_to(to)
{
}

QString TOp_MoveTrack::GetDetailedDescription() const
{
  return Translate("Move track #%1 to position #%2").arg(m_from + 1).arg(m_to + 1);
}

bool TOp_MoveTrack::Execute(int notify)
{
  return m_montage.ApplyTrackMove(m_from, m_to, notify != 0);
}

// The same move with its ends exchanged: a move from 0 to 2 is undone by one from 2 to 0.
void TOp_MoveTrack::Unexecute(int notify)
{
  m_montage.ApplyTrackMove(m_to, m_from, notify != 0);
}

// Gains.

TOp_ChangeTrackGain::TOp_ChangeTrackGain(TMontage& montage, int index, float const (&gainsBefore)[2])
    : TSwapOperation(g_kindChangeTrackGain, montage.GetHistory(), index, 0),
      m_montage(montage), m_gains{gainsBefore[0], gainsBefore[1]}, m_index(index)
{
}

QString TOp_ChangeTrackGain::GetDetailedDescription() const
{
  return Translate("Track %1").arg(m_index + 1);
}

bool TOp_ChangeTrackGain::Execute(int)
{
  return true;
}

void TOp_ChangeTrackGain::Swap(int notify)
{
  TAudioTrack* track = m_montage.GetTrack(m_index);
  if (!track)
    return;
  // Relies on ExchangeGain returning the gain it replaces. With 1.0 held and 0.5 live, undo sets
  // 1.0 and holds 0.5, and redo turns that round.
  for (int c = 0; c < 2; ++c)
    m_gains[c] = track->ExchangeGain(c, m_gains[c]);
  if (notify)
    m_montage.SendNotification(kTrackGainChanged, m_index);
}

// Takes over the older step's start values. For 1.0 to 0.8 and then 0.8 to 0.5, the merged step
// holds 1.0, so one undo goes from 0.5 to 1.0. Steps on different tracks stay apart.
bool TOp_ChangeTrackGain::MergeWithPreviousOperation(TOperation& older)
{
  auto* previous = dynamic_cast<TOp_ChangeTrackGain*>(&older);
  if (!previous || previous->m_index != m_index)
    return false;
  m_gains[0] = previous->m_gains[0];
  m_gains[1] = previous->m_gains[1];
  return true;
}

// Mutes.

TOp_MuteTracks::TOp_MuteTracks(TMontage& montage, std::vector<bool> statesBefore,
                               std::vector<bool> const* solosBefore)
    : TSwapOperation(g_kindMuteTracks, montage.GetHistory(), 0, 0), m_montage(montage),
      m_states(std::move(statesBefore)), m_solos(solosBefore ? *solosBefore : montage.GetTrackSoloStates())
{
}

// The mutes are already set, so only the solo flags are refreshed here. Swap ends with this call
// too.
bool TOp_MuteTracks::Execute(int)
{
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  m_montage.UpdateSoloFlags();
  return true;
}

void TOp_MuteTracks::Swap(int notify)
{
  // Both are read before the loops overwrite them.
  std::vector<bool> current = m_montage.GetTrackMuteStates();
  std::vector<bool> currentSolos = m_montage.GetTrackSoloStates();
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    // An index without a track is skipped, and tracks beyond the stored states keep theirs.
    for (size_t i = 0; i < m_states.size(); ++i)
      if (TAudioTrack* track = m_montage.GetTrack(static_cast<int>(i)))
        track->SetMute(m_states[i], notify != 0);
    for (size_t i = 0; i < m_solos.size(); ++i)
      if (TAudioTrack* track = m_montage.GetTrack(static_cast<int>(i)))
      {
        // Compared before the assignment, so that only tracks whose solo really changes are
        // notified.
        bool const changed = track->m_solo != m_solos[i];
        track->m_solo = m_solos[i];
        // The solo buttons follow the flag as they follow the mutes.
        if (changed && notify != 0)
          m_montage.SendNotification(kTrackSoloChanged, static_cast<long>(i));
      }
  }
  m_states = std::move(current);
  m_solos = std::move(currentSolos);
  // Called after the block above has released the lock, as Execute takes it itself.
  Execute(notify);
}

bool TOp_MuteTracks::MergeWithPreviousOperation(TOperation& older)
{
  auto* previous = dynamic_cast<TOp_MuteTracks*>(&older);
  if (!previous)
    return false;
  m_states = previous->m_states;
  m_solos = previous->m_solos;
  return true;
}

// The starters.

bool TMontage::InsertNewTrack(int position, int channelCount, int trackType,
                              int32_t const (&dispatching)[2][2])
{
  return m_history.SubmitOperation(
      new TOp_InsertNewTrack(*this, position, channelCount, trackType, dispatching), TChiefOperator::EExecute,
      1, true, nullptr);
}

bool TMontage::DeleteTrack(int index)
{
  return m_history.SubmitOperation(new TOp_DeleteTrack(*this, index), TChiefOperator::EExecute, 1, true,
                                   nullptr);
}

bool TMontage::MoveTrack(int from, int to)
{
  return m_history.SubmitOperation(new TOp_MoveTrack(*this, from, to), TChiefOperator::EExecute, 1, true,
                                   nullptr);
}

// The caller sets the new gains first and passes the old ones; with the new ones passed, undo
// would change nothing.
bool TMontage::ChangeTrackGain(int index, float const (&gainsBefore)[2])
{
  return m_history.SubmitOperation(new TOp_ChangeTrackGain(*this, index, gainsBefore),
                                   TChiefOperator::EExecute, 1, true, nullptr);
}

// A null solosBefore stands for the solo states at submission, so an undo right after it leaves
// the solos alone.
bool TMontage::MuteTracks(std::vector<bool> const& statesBefore, std::vector<bool> const* solosBefore)
{
  return m_history.SubmitOperation(new TOp_MuteTracks(*this, statesBefore, solosBefore),
                                   TChiefOperator::EExecute, 1, true, nullptr);
}
