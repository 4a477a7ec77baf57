// TOp_ApplyAudioMontageSnapshot: one step of a montage window's navigation history, holding the view
// state (visible range, shown tracks, vertical zoom, cursor) from before the step; undo and redo swap
// it with the current one. The "IM" kind is the step of wheels, bars and cursor moves. Main thread.
#pragma once

#include "core/runtime/TOperation.h"
#include "source/montage/TMontageSnapshot.h"

class TMontage;

class TOp_ApplyAudioMontageSnapshot : public TOperation
{
public:
  // The parts a navigation step puts back.
  static constexpr int kNavigationParts = TMontageSnapshot::kVisibleRange | TMontageSnapshot::kTrackScroll |
                                          TMontageSnapshot::kZoom | TMontageSnapshot::kCursor;

  TOp_ApplyAudioMontageSnapshot(TChiefOperator& history, TMontage& montage, bool immediate,
                                TMontageSnapshot const& snapshot);

  bool Execute(int arg) override;
  void Reexecute(int arg) override;
  void Unexecute(int arg) override;
  // Recorded only when the view state differs from the stored one.
  bool AcceptAsExecuted() override;
  // Every step stays one entry, so that back and forward retrace each view exactly.
  bool MergeWithPreviousOperation(TOperation& older) override;

  TMontageSnapshot const& GetSnapshot() const { return m_snapshot; }

private:
  void ApplyAndSwap();

  TMontage& m_montage;
  TMontageSnapshot m_snapshot;
};
