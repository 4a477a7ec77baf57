/*
 * Execute, undo and redo all run one exchange: it captures the montage's present view state,
 * applies the held one and keeps the capture, so each run reverses the one before.
 */
#include "source/montage/TOp_ApplyAudioMontageSnapshot.h"

#include "source/montage/MontageOperationKinds.h"
#include "source/montage/TMontage.h"

TOp_ApplyAudioMontageSnapshot::TOp_ApplyAudioMontageSnapshot(TChiefOperator& history, TMontage& montage,
                                                             bool immediate, TMontageSnapshot const& snapshot)
    : TOperation(immediate ? g_kindApplySnapshotImmediate : g_kindApplySnapshot, history, 0, 0),
      m_montage(montage), m_snapshot(snapshot)
{
}

void TOp_ApplyAudioMontageSnapshot::ApplyAndSwap()
{
  // Taken before Apply, since afterwards the state being replaced could no longer be read.
  TMontageSnapshot const current(m_montage, false, 0);
  m_snapshot.Apply(m_montage, kNavigationParts);
  m_snapshot = current;
}

bool TOp_ApplyAudioMontageSnapshot::Execute(int)
{
  ApplyAndSwap();
  return true;
}

void TOp_ApplyAudioMontageSnapshot::Reexecute(int)
{
  ApplyAndSwap();
}

void TOp_ApplyAudioMontageSnapshot::Unexecute(int)
{
  ApplyAndSwap();
}

bool TOp_ApplyAudioMontageSnapshot::AcceptAsExecuted()
{
  // Compares against a fresh capture, not one kept from Execute.
  return !m_snapshot.IsSame(TMontageSnapshot(m_montage, false, 0));
}

bool TOp_ApplyAudioMontageSnapshot::MergeWithPreviousOperation(TOperation& older)
{
  return &older == this;
}
