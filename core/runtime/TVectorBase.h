// Vector of TObject pointers: compares, sorts, searches, clones and persists its items.
// Owns its items when built with EAutoDeleteItems and then deletes them through DeleteSelf.
// The stored comparison context goes unchanged to every Compare / IsEqual. One thread at a time.
#pragma once

#include "core/runtime/TSlotSequence.h"

#pragma GCC visibility push(default)

class TObject;
class TTaggedOutputStream;
class TTaggedInputStream;

class TVectorBase : public TSlotSequence
{
public:
  explicit TVectorBase(int secondValue = 20, int step = 20, EAutoDelete autoDelete = ENoAutoDelete,
                       TObjectFactory factory = nullptr);
  TVectorBase(TVectorBase const& other, void* cloneContext = nullptr);
  TVectorBase& operator=(TVectorBase const& other);
  ~TVectorBase() override;

  void Assign(TVectorBase const& other, void* cloneContext);
  void SwapWith(TVectorBase& other);

  TObject* operator[](int index) const { return Items()[index]; }
  TObject* GetAt(int index) const { return Items()[index]; }
  TObject** Items() const { return reinterpret_cast<TObject**>(buffer); }

  TObject* Insert(TObject* obj, int index);
  TObject* Append(TObject* obj) { return Insert(obj, count); }
  void Insert(TVectorBase const& other, int index, void* cloneContext);
  void CutRange(int first, int n, bool deleteThem);
  void MoveAt(int from, int to);
  TObject* Replace(TObject* obj, int index, bool deleteOld);
  void Clear();
  void DeleteAll(bool releaseBuffer);
  void EnsureNumElements(int n, TObject const* prototype);

  bool HasElement(TObject const* obj) const { return FindElementIndex(obj) >= 0; }
  int FindElementIndex(TObject const* obj) const;
  void ForEach(void (*fn)(TObject&, void*), void* user);
  TObject* FindFirstThat(bool (*test)(TObject const&, void const*), void const* user,
                         int* index = nullptr) const;
  TObject* FindLastThat(bool (*test)(TObject const&, void const*), void const* user,
                        int* index = nullptr) const;

  bool IsSorted() const;
  bool IsSortedBackwards() const;
  static bool AreEqual(TVectorBase const& a, TVectorBase const& b, long context);

  // Quicksort by Compare; not stable.
  void Sort();
  void QuickSort(TObject const** first, TObject const** last);

  // Searches in a vector sorted ascending by Compare.
  TObject* BinaryFindEqual(TObject const& key, int* index = nullptr) const;
  TObject* BinaryFindClosestGreater(TObject const& key, int* index = nullptr) const;
  TObject* BinaryFindEqualOrGreater(TObject const& key, int* index = nullptr) const;
  TObject* BinaryFindClosestSmaller(TObject const& key, int* index = nullptr) const;
  TObject* BinaryFindEqualOrSmaller(TObject const& key, int* index = nullptr) const;

  // Searches in any order.
  TObject* LinearFindEqual(TObject const& key, int* index = nullptr) const;
  TObject* LinearFindClosestSmaller(TObject const& key, int* index = nullptr) const;
  TObject* LinearFindEqualOrSmaller(TObject const& key, int* index = nullptr) const;
  TObject* LinearFindClosestGreater(TObject const& key, int* index = nullptr) const;
  TObject* LinearFindEqualOrGreater(TObject const& key, int* index = nullptr) const;
  TObject* LinearFindSmallest(int* index = nullptr) const;
  TObject* LinearFindGreatest(int* index = nullptr) const;

  // After the items equal to obj.
  int InsertInSortedArray(TObject* obj);
  int SimulInsertInSortedArray(TObject const* obj) const;
  TObject* AddUnique(TObject* obj, bool* existed = nullptr);

  // One group (tag, index); restored items are appended.
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);

  long context = 0;

private:
  void DeleteItems();
  TObject* Found(int i, int* index) const;
  TObject* FindClosest(TObject const& key, int* index, int sign, bool acceptEqual) const;
  TObject* FindExtreme(int* index, int sign) const;
};

#pragma GCC visibility pop
