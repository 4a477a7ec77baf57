// Typed vector of values of type T (strings, Qt strings, records) over a slot sequence.
// Values are copied, assigned and destroyed with T's own operations and moved between slots as
// bytes, so T must be relocatable (TString, QString and plain records are). One thread at a time.
#pragma once

#include "core/runtime/TSlotSequence.h"

#include <cstring>
#include <new>
#include <utility>

#pragma GCC visibility push(default)

class TTaggedInputStream;
class QString;
class QStringList;

template<typename T> class TVector : public TSlotSequence
{
public:
  explicit TVector(int secondValue = 20, int step = 20)
      : TSlotSequence(static_cast<int>(sizeof(T)), secondValue, step, EAutoDeleteItems, nullptr)
  {
  }
  TVector(TVector const& other) : TSlotSequence(other, false) { AppendAll(other); }
  TVector(TVector&& other) noexcept : TSlotSequence(other, false) { SwapWith(other); }
  TVector& operator=(TVector const& other)
  {
    Assign(other);
    return *this;
  }
  TVector& operator=(TVector&& other) noexcept
  {
    if (this != &other)
    {
      FreeMemory();
      SwapWith(other);
    }
    return *this;
  }
  ~TVector() override { FreeMemory(); }

  // Releases the own values, then shares or copies the other's.
  void Assign(TVector const& other)
  {
    if (this == &other)
      return;
    FreeMemory();
    TSlotSequence::Assign(other, false);
    AppendAll(other);
  }

  T& operator[](int index) { return Data()[index]; }
  T const& operator[](int index) const { return Data()[index]; }
  T* Data() { return reinterpret_cast<T*>(buffer); }
  T const* Data() const { return reinterpret_cast<T const*>(buffer); }
  T* begin() { return Data(); }
  T* end() { return Data() + count; }
  T const* begin() const { return Data(); }
  T const* end() const { return Data() + count; }

  T& Append(T const& value) { return *InsertSlot(&value, count); }
  T& Insert(T const& value, int index) { return *InsertSlot(&value, index); }

  // Opens a slot at index holding a copy of *src, or a default value when src is null.
  T* InsertSlot(T const* src, int index)
  {
    // Copy first: src may point into this vector, whose buffer can move.
    T value = src ? T(*src) : T();
    if (count >= capacity)
      GrowForOneMore();
    T* slot = Data() + index;
    if (index < count)
      std::memmove(static_cast<void*>(slot + 1), static_cast<void const*>(slot),
                   sizeof(T) * static_cast<size_t>(count - index));
    new (slot) T(std::move(value));
    ++count;
    return slot;
  }

  void Insert(TVector const& other, int index)
  {
    TVector copy(other);
    Absorb(copy, index);
  }

  // Moves the other's values in; the other ends empty.
  void Absorb(TVector& other, int index)
  {
    if (&other == this)
      return;
    TSlotSequence::Insert(other, index, false);
    other.TSlotSequence::FreeMemory();
  }

  void CutSlots(int index, int n)
  {
    for (int i = index; i < index + n; ++i)
      Data()[i].~T();
    TSlotSequence::CutSlots(index, n);
  }
  void CutRange(int first, int n) { CutSlots(first, n); }

  // Sets the count to n: surplus values are destroyed, new ones default-constructed.
  void AllocateBusySlots(int n)
  {
    if (n < 0)
      return;
    if (n < count)
    {
      CutSlots(n, count - n);
      return;
    }
    if (capacity < n)
      SetCapacity(n);
    for (; count < n; ++count)
      new (Data() + count) T();
  }

  void Clear() { FreeMemory(); }
  void FreeMemory()
  {
    DestroyAll();
    TSlotSequence::FreeMemory();
  }

  int FindIndex(T const& value) const
  {
    for (int i = 0; i < count; ++i)
      if (Data()[i] == value)
        return i;
    return -1;
  }

  bool operator==(TVector const& other) const
  {
    if (count != other.count)
      return false;
    for (int i = 0; i < count; ++i)
      if (!(Data()[i] == other.Data()[i]))
        return false;
    return true;
  }
  bool operator!=(TVector const& other) const { return !(*this == other); }

  // Defined only for the element types that persist this way (QString in the files layer).
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);

private:
  void DestroyAll()
  {
    for (int i = count - 1; i >= 0; --i)
      Data()[i].~T();
    count = 0;
  }
  void AppendAll(TVector const& other)
  {
    if (other.count == 0)
      return;
    ResizeSlotBuffer(other.count, true);
    for (int i = 0; i < other.count; ++i)
    {
      new (Data() + count) T(other.Data()[i]);
      ++count;
    }
  }

  // Byte-level copies would duplicate values without their own copy operations.
  void ClearAll() = delete;
};

// The vector's strings are released first; it then shares the list's strings in order.
void QStringListToTVector(QStringList const& list, TVector<QString>& vector);
QStringList QStringListFromTVector(TVector<QString> const& vector);
// Cuts the list to n strings or appends empty strings up to n.
void Resize(QStringList& list, int n);

#pragma GCC visibility pop
