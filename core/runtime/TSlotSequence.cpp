/*
 * Keeps the slots end to end in one byte buffer, where count is the number in use and capacity the
 * number that fit. Growth goes through SetCapacity, which may move the buffer, so slot pointers
 * held by callers do not outlive it. Slots are moved and copied as raw bytes, without constructors
 * or destructors. FreeMemory returns the sequence to the empty state that the growing methods can
 * start from again.
 */
#include "core/runtime/TSlotSequence.h"

#include "core/runtime/MemoryAllocation.h"
#include "core/runtime/TRandomizer.h"

#include <cstdlib>
#include <cstring>
#include <utility>

TSlotSequence::TSlotSequence(int slotSize_, int secondValue_, int step, EAutoDelete autoDelete,
                             TObjectFactory factory_)
    : TCollection(autoDelete, factory_), growthStep(step), secondValue(secondValue_), slotSize(slotSize_)
{
}

TSlotSequence::TSlotSequence(TSlotSequence const& other, bool copySlots)
    : TCollection(other), growthStep(other.growthStep), secondValue(other.secondValue),
      slotSize(other.slotSize)
{
  if (copySlots && other.buffer)
  {
    buffer = static_cast<char*>(malloc_ex(Bytes(other.capacity)));
    if (buffer)
      std::memcpy(buffer, other.buffer, Bytes(other.capacity));
    capacity = other.capacity;
    count = other.count;
  }
}

TSlotSequence& TSlotSequence::operator=(TSlotSequence const& other)
{
  Assign(other, true);
  return *this;
}

TSlotSequence::~TSlotSequence()
{
  FreeMemory();
}

void TSlotSequence::Assign(TSlotSequence const& other, bool copySlots)
{
  // Without this test, FreeMemory below would destroy the slots about to be copied.
  if (this == &other)
    return;
  TCollection::operator=(other);
  growthStep = other.growthStep;
  secondValue = other.secondValue;
  slotSize = other.slotSize;
  // Runs after the base assignment, so count is 0 here whatever that left in it. Without copySlots
  // the sequence ends up empty with the settings of other.
  FreeMemory();
  if (copySlots && other.buffer)
  {
    // Allocation first: when it throws, the sequence stays empty.
    buffer = static_cast<char*>(malloc_ex(Bytes(other.capacity)));
    if (buffer)
      std::memcpy(buffer, other.buffer, Bytes(other.capacity));
    capacity = other.capacity;
    count = other.count;
  }
}

void TSlotSequence::FreeMemory()
{
  free_ex(buffer);
  buffer = nullptr;
  capacity = 0;
  count = 0;
}

int TSlotSequence::RoundToStep(int n) const
{
  int const step = Step();
  return (n + step - 1) / step * step;
}

void TSlotSequence::SetCapacity(int n)
{
  // realloc_ex keeps the old block when it throws.
  buffer = static_cast<char*>(realloc_ex(buffer, Bytes(n)));
  capacity = n;
}

// An existing buffer grows by whole steps from its present capacity: 10 full slots with step 4
// become 14, not 12 or 16. A first buffer gets a multiple of the step.
void TSlotSequence::GrowForOneMore()
{
  int const step = Step();
  if (buffer)
    SetCapacity(count + step - ((count - capacity + step) % step));
  else
    SetCapacity((count + step) / step * step);
}

// Only grows, and leaves count alone. Rounding applies to the increase: with step 4, going from
// capacity 10 to n = 13 gives 14, while a new buffer gets 16.
void TSlotSequence::ResizeSlotBuffer(int n, bool round)
{
  if (n <= 0)
    return;
  if (buffer)
  {
    if (capacity < n)
      SetCapacity(capacity + (round ? RoundToStep(n - capacity) : n - capacity));
  }
  else
    SetCapacity(round ? RoundToStep(n) : n);
}

// Sets count to n, up or down. Slots gained this way are not initialised, and n of 0 or less
// changes nothing.
void TSlotSequence::AllocateBusySlots(int n)
{
  if (n <= 0)
    return;
  if (capacity < n)
    SetCapacity(n);
  count = n;
}

void TSlotSequence::OptimizeSize()
{
  if (count > 0)
  {
    if (capacity != count)
      SetCapacity(count);
  }
  else
    FreeMemory();
}

// index must lie in 0 .. count, and src outside this buffer, since growing and shifting move its
// bytes. With a null src the caller fills the slot through the returned pointer.
void* TSlotSequence::InsertSlot(void const* src, int index)
{
  if (count >= capacity)
    GrowForOneMore();
  // Computed after growing, because the buffer may have moved.
  char* slot = buffer + Bytes(index);
  if (index < count)
    std::memmove(slot + slotSize, slot, Bytes(count - index));
  if (src)
    std::memcpy(slot, src, slotSize);
  ++count;
  return slot;
}

// With count 10, index 2 and n 3, the five slots from 5 on move down to 2 and count becomes 7.
// Capacity stays.
void TSlotSequence::CutSlots(int index, int n)
{
  if (n <= 0)
    return;
  int const tail = count - index - n;
  if (tail > 0)
    std::memmove(buffer + Bytes(index), buffer + Bytes(index + n), Bytes(tail));
  count -= n;
}

// With reserveOnly the tail moves up to open the gap but count stays, so the caller must fill the
// gap and raise count.
void TSlotSequence::Insert(TSlotSequence const& other, int index, bool reserveOnly)
{
  int const n = other.count;
  if (n <= 0)
    return;
  // Inserting a sequence into itself copies from a snapshot of its slots.
  char* snapshot = nullptr;
  if (&other == this && !reserveOnly)
  {
    snapshot = static_cast<char*>(malloc_ex(Bytes(n)));
    std::memcpy(snapshot, buffer, Bytes(n));
  }
  try
  {
    if (capacity < count + n)
      SetCapacity(count + n);
  }
  catch (...)
  {
    // Nothing has been shifted yet, so after a failed growth the slots are as before and only the
    // snapshot has to go.
    free_ex(snapshot);
    throw;
  }
  if (index < count)
    std::memmove(buffer + Bytes(index + n), buffer + Bytes(index), Bytes(count - index));
  if (!reserveOnly)
  {
    std::memcpy(buffer + Bytes(index), snapshot ? snapshot : other.buffer, Bytes(n));
    count += n;
  }
  free_ex(snapshot);
}

// Other is emptied only after the insertion succeeded; if that throws, it keeps its slots.
void TSlotSequence::Absorb(TSlotSequence& other, int index)
{
  if (&other == this)
    return;
  Insert(other, index, false);
  other.FreeMemory();
}

void TSlotSequence::Sort(int (*compare)(void const*, void const*))
{
  if (count > 1)
    std::qsort(buffer, count, slotSize, compare);
}

// Exchanges buffer pointers, not slots. count belongs to the base class and is left to its
// SwapWith.
void TSlotSequence::SwapWith(TSlotSequence& other)
{
  TCollection::SwapWith(other);
  std::swap(buffer, other.buffer);
  std::swap(capacity, other.capacity);
  std::swap(growthStep, other.growthStep);
  std::swap(secondValue, other.secondValue);
  std::swap(slotSize, other.slotSize);
}

void TSlotSequence::ClearAll()
{
  if (count > 0)
    std::memset(buffer, 0, Bytes(count));
}

// Four-byte slots are swapped as whole integers; other sizes go byte by byte through Reverse, with
// the same result.
void TSlotSequence::InverseOrder()
{
  if (count < 2)
    return;
  if (slotSize == 4)
  {
    int32_t* first = reinterpret_cast<int32_t*>(buffer);
    int32_t* last = first + count - 1;
    for (; first < last; ++first, --last)
      std::swap(*first, *last);
    return;
  }
  Reverse();
}

void TSlotSequence::Reverse()
{
  if (count < 2)
    return;
  char* first = buffer;
  char* last = buffer + Bytes(count - 1);
  for (; first < last; first += slotSize, last -= slotSize)
    for (int i = 0; i < slotSize; ++i)
      std::swap(first[i], last[i]);
}

// The leading :: reaches the free function, which this member's name would otherwise hide.
void TSlotSequence::Shuffle(int seed)
{
  ::Shuffle(*this, seed);
}

// Both sequences must have the same slot size, as only that of a is used. Slots compare as raw
// bytes, padding included; capacity does not matter.
bool operator==(TSlotSequence const& a, TSlotSequence const& b)
{
  if (a.count != b.count)
    return false;
  if (a.count == 0)
    return true;
  return std::memcmp(a.buffer, b.buffer, static_cast<size_t>(a.count) * a.slotSize) == 0;
}
