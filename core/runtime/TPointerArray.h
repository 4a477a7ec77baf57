// Array of raw pointers over a slot sequence of pointer-sized slots.
// It never deletes the pointed objects: its destructor only empties it and releases the buffer.
#pragma once

#include "core/runtime/TSlotSequence.h"

#pragma GCC visibility push(default)

template<typename T> class TPointerArray : public TSlotSequence
{
public:
  explicit TPointerArray(int secondValue = 20, int step = 20)
      : TSlotSequence(static_cast<int>(sizeof(T*)), secondValue, step, ENoAutoDelete, nullptr)
  {
  }
  TPointerArray(TPointerArray const& other) : TSlotSequence(other, true) {}
  TPointerArray& operator=(TPointerArray const& other)
  {
    TSlotSequence::Assign(other, true);
    return *this;
  }
  ~TPointerArray() override { FreeMemory(); }

  T* operator[](int index) const { return Data()[index]; }
  T*& operator[](int index) { return Data()[index]; }
  T** Data() const { return reinterpret_cast<T**>(buffer); }
  T** begin() const { return Data(); }
  T** end() const { return Data() + count; }

  T* Append(T* item)
  {
    InsertSlot(&item, count);
    return item;
  }
  T* Insert(T* item, int index)
  {
    InsertSlot(&item, index);
    return item;
  }
  int FindIndex(T const* item) const
  {
    for (int i = 0; i < count; ++i)
      if (Data()[i] == item)
        return i;
    return -1;
  }
  bool HasElement(T const* item) const { return FindIndex(item) >= 0; }
  // Forgets the first slot holding the item; false when it is absent.
  bool Remove(T const* item)
  {
    int const index = FindIndex(item);
    if (index < 0)
      return false;
    CutSlots(index, 1);
    return true;
  }
};

#pragma GCC visibility pop
