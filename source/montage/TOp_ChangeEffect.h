// TOp_ChangeEffect: the undoable change of one plug-in slot of a clip's or track's chain. The caller
// changes the live slot first and submits the slot's previous state; undo and redo exchange the held
// state with the live one, with playback stopped around the exchange and restarted where it was.
// Changes of the montage output's chain are not recorded. Main thread.
#pragma once

#include "core/runtime/TOperation.h"
#include "source/vst/TDspUnit.h"

#include <QString>

class TMontage;

class TOp_ChangeEffect : public TSwapOperation
{
public:
  // The owner kinds.
  static constexpr int kClipOwner = 0;
  static constexpr int kTrackOwner = 1;
  static constexpr int kOtherOwner = -1;

  // slot is the state the unit's slot index had before the change.
  TOp_ChangeEffect(TMontage& montage, TDspUnit const& unit, int slotIndex, TPluginSlot const& slot);

  QString GetDetailedDescription() const override;
  // Nothing is changed: the caller did. False when the owner is gone, or is the montage output.
  bool Execute(int notify) override;
  void Swap(int notify) override;
  // The older change's held state, so that one undo goes back to before both.
  bool MergeWithPreviousOperation(TOperation& older) override;

private:
  // The clip (by its uid) or the track (by its index); null for any other unit.
  TDspUnit* FindOwner() const;

  TMontage& m_montage;
  int m_ownerId = 0;
  int m_ownerKind = kOtherOwner;
  int32_t m_slotId = 0;
  TPluginSlot m_heldSlot;
  QString m_effectName;
};

// Records that the unit's slot index changed from previous. Nothing when there is no montage or slot
// or the index is outside the chain.
void SubmitChangeEffect(TMontage* montage, TDspUnit& unit, int slotIndex, TPluginSlot const* previous,
                        int notify);
