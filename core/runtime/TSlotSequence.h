// Growable array of fixed-size slots holding plain values copied as bytes; grows in steps.
// Memory comes from malloc_ex / realloc_ex, which throw on exhaustion (the old buffer is kept).
// No lock: one thread at a time. Index checks are the caller's.
#pragma once

#include "core/runtime/TCollection.h"

#pragma GCC visibility push(default)

class TSlotSequence : public TCollection
{
public:
  TSlotSequence(int slotSize, int secondValue, int step, EAutoDelete autoDelete, TObjectFactory factory);
  TSlotSequence(TSlotSequence const& other, bool copySlots = true);
  TSlotSequence& operator=(TSlotSequence const& other);
  ~TSlotSequence() override;

  void Assign(TSlotSequence const& other, bool copySlots);
  void FreeMemory();
  void ResizeSlotBuffer(int n, bool round);
  void AllocateBusySlots(int n);
  void OptimizeSize();
  void* InsertSlot(void const* src, int index);
  void CutSlots(int index, int n);
  void Insert(TSlotSequence const& other, int index, bool reserveOnly);
  void Absorb(TSlotSequence& other, int index);
  void Sort(int (*compare)(void const*, void const*));
  void SwapWith(TSlotSequence& other);
  void ClearAll();
  void InverseOrder();
  void Reverse();
  // Seeded: the same seed always gives the same order.
  void Shuffle(int seed);

  void* GetSlot(int index) const { return buffer + static_cast<long>(index) * slotSize; }
  int GetCapacity() const { return capacity; }
  int GetSlotSize() const { return slotSize; }

  char* buffer = nullptr;
  int32_t capacity = 0;
  int32_t growthStep;
  // Kept, copied and swapped; not used for sizing.
  int32_t secondValue;
  int32_t slotSize;

protected:
  int Step() const { return growthStep > 0 ? growthStep : 1; }
  int RoundToStep(int n) const;
  void GrowForOneMore();
  void SetCapacity(int n);
  unsigned long Bytes(int n) const { return static_cast<unsigned long>(n) * slotSize; }
};

bool operator==(TSlotSequence const& a, TSlotSequence const& b);
inline bool operator!=(TSlotSequence const& a, TSlotSequence const& b)
{
  return !(a == b);
}

#pragma GCC visibility pop
