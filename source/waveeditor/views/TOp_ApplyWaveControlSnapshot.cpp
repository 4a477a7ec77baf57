/*
 * Applies a stored view state to a pane and keeps the replaced one, so the same swap serves
 * execution, undo and redo. AcceptAsExecuted works out what changed and rejects a step without
 * change; the resulting mask then decides whether MergeWithPreviousOperation may join two steps.
 */
#include "source/waveeditor/views/TOp_ApplyWaveControlSnapshot.h"

#include "source/waveeditor/views/TWaveControl.h"

TOperation::TTemplate const TOp_ApplyWaveControlSnapshot::kKind("TOp_ApplyWaveControlSnapshot", 142,
                                                                "Apply Snapshot", nullptr);
TOperation::TTemplate const TOp_ApplyWaveControlSnapshot::kImmediateKind("TOp_ApplyWaveControlSnapshotIM", 13,
                                                                         "Apply Snapshot", nullptr);

int NavigationChangeMask(TWaveControlSnapshot const& a, TWaveControlSnapshot const& b)
{
  // The bits add up: a moved cursor with a new vertical zoom gives 4 | 0x10 = 0x14.
  int mask = 0;
  if (a.m_selection[0] != b.m_selection[0] || a.m_selection[1] != b.m_selection[1])
    mask |= ENavigationSelection;
  if (a.m_cursor != b.m_cursor)
    mask |= ENavigationCursor;
  if (a.m_visibleRange[0] != b.m_visibleRange[0] || a.m_visibleRange[1] != b.m_visibleRange[1])
    mask |= ENavigationVisibleRange;
  if (a.m_verticalZoom != b.m_verticalZoom)
    mask |= ENavigationVerticalZoom;
  return mask;
}

TOp_ApplyWaveControlSnapshot::TOp_ApplyWaveControlSnapshot(TWaveControl& pane, bool immediate,
                                                           TWaveControlSnapshot const& snapshot)
    : TOperation(immediate ? kImmediateKind : kKind, pane, 0, 0), m_snapshot(snapshot), m_pane(&pane)
{
}

void TOp_ApplyWaveControlSnapshot::ApplyAndSwap()
{
  // Must be captured before ApplyTo changes the pane, or the state to return to would be lost.
  TWaveControlSnapshot const current = m_pane->CaptureSnapshot(m_snapshot.m_kind);
  int aspects = ENavigationSelection | ENavigationCursor | ENavigationVisibleRange | ENavigationVerticalZoom;
  if (m_snapshot.m_kind == 1)
  {
    // A snapshot of kind 1 restores only what its flags ask for; the vertical zoom goes with the
    // visible range.
    aspects = (m_snapshot.m_restoreSelection ? ENavigationSelection : 0) |
              (m_snapshot.m_restoreVisibleRange ? ENavigationVisibleRange | ENavigationVerticalZoom : 0) |
              (m_snapshot.m_restoreCursor ? ENavigationCursor : 0);
  }
  m_snapshot.ApplyTo(*m_pane, aspects);
  m_snapshot = current;
}

bool TOp_ApplyWaveControlSnapshot::Execute(int)
{
  ApplyAndSwap();
  return true;
}

void TOp_ApplyWaveControlSnapshot::Reexecute(int)
{
  ApplyAndSwap();
}

void TOp_ApplyWaveControlSnapshot::Unexecute(int)
{
  ApplyAndSwap();
}

bool TOp_ApplyWaveControlSnapshot::AcceptAsExecuted()
{
  // A preset mask spares the comparison.
  if (m_snapshot.m_kind == 0 && m_presetMask != 0)
    m_changeMask = m_presetMask;
  else
  {
    auto const* previous =
        dynamic_cast<TOp_ApplyWaveControlSnapshot const*>(GetHistory().FirstUndoableOperation());
    if (m_snapshot.m_kind == 0 && previous)
      m_changeMask = NavigationChangeMask(m_snapshot, previous->m_snapshot);
    else
      m_changeMask = NavigationChangeMask(m_snapshot, m_pane->CaptureSnapshot(m_snapshot.m_kind));
  }
  if (m_changeMask == 0)
    return false;
  // Cleared only after the test above, so the step is still accepted.
  if (m_snapshot.m_kind == 1)
    m_changeMask = 0;
  return true;
}

bool TOp_ApplyWaveControlSnapshot::MergeWithPreviousOperation(TOperation& older)
{
  auto* const previous = dynamic_cast<TOp_ApplyWaveControlSnapshot*>(&older);
  if (!previous || previous->m_changeMask != m_changeMask || m_snapshot.m_kind == 1)
    return false;
  if (previous == this)
    return true;
  // The older state is the one undo must reach: for a cursor going 100, 200, 300 the steps hold
  // 100 and 200, and the merged one holds 100.
  m_snapshot = previous->m_snapshot;
  return true;
}
