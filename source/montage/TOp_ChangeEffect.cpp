/*
 * Records a plug-in slot change that is already live, then exchanges the stored and the live slot
 * on undo and redo. SubmitChangeEffect checks its input and submits the operation, whose Execute
 * only looks up the effect name and notifies. Swap does the exchange under the montage's critical
 * section. Owner and slot are stored as ids and looked up anew on each run, and a failed lookup
 * leaves the chain as it is.
 */
#include "source/montage/TOp_ChangeEffect.h"

#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TCriticalSection.h"
#include "source/documents/WavePlayRequests.h"
#include "source/montage/MontageOperationKinds.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QCoreApplication>

namespace
{
constexpr int kEffectChanged = 63;
// Plays from the given position to the end.
constexpr int kPlayFromStart = 4;

// Kind 0 is a clip; kinds other than that and kTrackUnit give kOtherOwner, which FindOwner turns
// into null, so Execute fails for them.
int OwnerKindOf(TDspUnit const& unit)
{
  switch (unit.GetUnitKind())
  {
  case 0:
    return TOp_ChangeEffect::kClipOwner;
  case TAudioTrack::kTrackUnit:
    return TOp_ChangeEffect::kTrackOwner;
  default:
    return TOp_ChangeEffect::kOtherOwner;
  }
}

// The casts rest on OwnerKindOf having picked the matching type. A track is known by its index, so
// a stored id means the same track only while the track order is as it was.
int OwnerIdOf(TDspUnit const& unit)
{
  switch (OwnerKindOf(unit))
  {
  case TOp_ChangeEffect::kClipOwner:
    return static_cast<TClip const&>(unit).m_uid;
  case TOp_ChangeEffect::kTrackOwner:
    return static_cast<TAudioTrack const&>(unit).m_index;
  default:
    return 0;
  }
}

int32_t SlotIdAt(TDspUnit const& unit, int index)
{
  return index >= 0 && index < static_cast<int>(unit.m_slots.size()) ? unit.m_slots[size_t(index)].uniqueId
                                                                     : 0;
}
} // namespace

TOp_ChangeEffect::TOp_ChangeEffect(TMontage& montage, TDspUnit const& unit, int slotIndex,
                                   TPluginSlot const& slot)
    : TSwapOperation(g_kindChangeEffect, montage.GetHistory(), unit.GetUnitId(), slotIndex),
      m_montage(montage), m_ownerId(OwnerIdOf(unit)), m_ownerKind(OwnerKindOf(unit)),
      m_slotId(SlotIdAt(unit, slotIndex)), m_heldSlot(slot)
{
}

TDspUnit* TOp_ChangeEffect::FindOwner() const
{
  if (m_ownerKind == kTrackOwner)
    return m_ownerId >= 0 && m_ownerId < m_montage.GetTrackCount() ? m_montage.GetTrack(m_ownerId) : nullptr;
  if (m_ownerKind == kClipOwner)
    return m_montage.FindClipById(m_ownerId);
  return nullptr;
}

QString TOp_ChangeEffect::GetDetailedDescription() const
{
  TDspUnit const* owner = FindOwner();
  if (!owner)
    return QString();
  return QCoreApplication::translate("AudioMontage", "Effect \"%1\" of clip \"%2\"")
      .arg(m_effectName, owner->GetUnitName(2));
}

bool TOp_ChangeEffect::Execute(int notify)
{
  TDspUnit* const owner = FindOwner();
  if (!owner)
    return false;
  // Searched by id, because slotIndex need not be the slot's place in the chain any more.
  int const index = owner->FindSlotById(m_slotId);
  if (index >= 0)
    m_effectName = owner->m_slots[size_t(index)].pluginRef.GetName();
  if (notify)
    owner->OnSlotEvent(kEffectChanged, m_slotId);
  return true;
}

void TOp_ChangeEffect::Swap(int notify)
{
  TDspUnit* const owner = FindOwner();
  if (!owner)
    return;
  // The streamer reads the chain on its own thread: no block is rendered with a half-changed chain.
  bool const playing = m_montage.IsBeingPlayed();
  // Read before playback stops, as Play below restarts from it.
  frame_t const position = m_montage.GetCurrentPosition();
  if (playing)
    DocumentTransport::StopPlayback();
  {
    // The lock covers just the lookup and the exchange; it is released before Play and the
    // notification.
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    int const index = owner->FindSlotById(m_slotId);
    if (index >= 0)
    {
      // Copied first because SetSlot replaces the live state; the copy becomes what the next Swap
      // puts back.
      TPluginSlot previous;
      previous = owner->m_slots[size_t(index)];
      owner->SetSlot(m_heldSlot, index);
      m_heldSlot = previous;
    }
  }
  if (playing)
    m_montage.Play(true, kPlayFromStart, position, 0, nullptr, 0, nullptr);
  if (notify)
    owner->OnSlotEvent(kEffectChanged, m_slotId);
}

bool TOp_ChangeEffect::MergeWithPreviousOperation(TOperation& older)
{
  auto& previous = static_cast<TOp_ChangeEffect&>(older);
  m_heldSlot = previous.m_heldSlot;
  m_effectName = previous.m_effectName;
  return true;
}

void SubmitChangeEffect(TMontage* montage, TDspUnit& unit, int slotIndex, TPluginSlot const* previous,
                        int notify)
{
  if (!montage || !previous || slotIndex < 0 || slotIndex >= static_cast<int>(unit.m_slots.size()))
    return;
  montage->GetHistory().SubmitOperation(new TOp_ChangeEffect(*montage, unit, slotIndex, *previous),
                                        TChiefOperator::EExecute, notify, true, nullptr);
}
