// TOp_ApplyWaveControlSnapshot: one step of a pane's navigation history, holding the view state from
// before the step; undo and redo swap it with the pane's state. The "IM" kind is the immediate step
// of wheels and scroll bars, whose runs of equal changes within 500 ms merge into one. Main thread.
#pragma once

#include "core/runtime/TOperation.h"
#include "source/documents/TWaveControlSnapshot.h"

class TWaveControl;

// What a step changed.
enum ENavigationChange : int
{
  ENavigationSelection = 2,
  ENavigationCursor = 4,
  ENavigationVisibleRange = 8,
  ENavigationVerticalZoom = 0x10
};

// The change mask between two states.
int NavigationChangeMask(TWaveControlSnapshot const& a, TWaveControlSnapshot const& b);

class TOp_ApplyWaveControlSnapshot : public TOperation
{
public:
  static TOperation::TTemplate const kKind;
  static TOperation::TTemplate const kImmediateKind;

  TOp_ApplyWaveControlSnapshot(TWaveControl& pane, bool immediate, TWaveControlSnapshot const& snapshot);

  bool Execute(int arg) override;
  void Reexecute(int arg) override;
  void Unexecute(int arg) override;
  bool AcceptAsExecuted() override;
  bool MergeWithPreviousOperation(TOperation& older) override;

  TWaveControlSnapshot m_snapshot;
  TWaveControl* m_pane;
  int m_changeMask = 0;
  int m_presetMask = 0;

private:
  void ApplyAndSwap();
};
