// Typed intrusive list of T (T derives from TListElement) over one TDoubleList.
// Ownership, comparison context and threading are the TDoubleList's.
#pragma once

#include "core/runtime/TDoubleList.h"
#include "core/runtime/TObject.h"

#pragma GCC visibility push(default)

template<typename T> class TFlexList
{
public:
  explicit TFlexList(EAutoDelete autoDelete = ENoAutoDelete, TObjectFactory factory = nullptr)
      : list(autoDelete, factory)
  {
  }
  TFlexList(TFlexList const& other, void* cloneContext = nullptr) : list(other.list, cloneContext) {}
  TFlexList& operator=(TFlexList const& other)
  {
    list = other.list;
    return *this;
  }
  virtual ~TFlexList() = default;

  TDoubleList& GetList() { return list; }
  TDoubleList const& GetList() const { return list; }

  int GetCount() const { return list.GetCount(); }
  bool IsEmpty() const { return list.IsEmpty(); }
  T* GetHead() const { return Cast(list.GetHead()); }
  T* GetTail() const { return Cast(list.GetTail()); }
  static T* GetNext(T const* e) { return Cast(e->next); }
  static T* GetPrevious(T const* e) { return Cast(e->previous); }
  long GetCompareContext() const { return list.context; }
  void SetCompareContext(long context) { list.context = context; }

  void Assign(TFlexList const& other, void* cloneContext) { list.Assign(other.list, cloneContext); }
  void SwapWith(TFlexList& other) { list.SwapWith(other.list); }

  T* Append(T* e) { return Cast(list.Append(e)); }
  T* Prepend(T* e) { return Cast(list.Prepend(e)); }
  T* InsertAfter(T* e, T* after) { return Cast(list.InsertAfter(e, after)); }
  T* InsertBefore(T* e, T* before) { return Cast(list.InsertBefore(e, before)); }
  T* InsertInSortedList(T* e) { return Cast(list.InsertInSortedList(e)); }
  T* AddUnique(T* e, bool* existed = nullptr) { return Cast(list.AddUnique(e, existed)); }
  T* Detach(T* e) { return Cast(list.Detach(e)); }
  void Delete(T* e) { list.Delete(e); }
  void Delete(int index) { list.Delete(index); }
  bool DetachEqual(T const& key) { return list.DetachEqual(key); }
  bool DeleteEqual(T const& key) { return list.DeleteEqual(key); }
  T* Replace(T* old, T* e, bool deleteOld) { return Cast(list.Replace(old, e, deleteOld)); }
  T* MoveToFront(T* e) { return Cast(list.MoveToFront(e)); }
  T* MoveToEnd(T* e) { return Cast(list.MoveToEnd(e)); }
  void MoveAt(T* e, T* target) { list.MoveAt(e, target); }
  void Swap(T* a, T* b) { list.Swap(a, b); }
  T* Reverse() { return Cast(list.Reverse()); }
  void DetachAll() { list.DetachAll(); }
  void DeleteAll() { list.DeleteAll(); }
  void Clear() { list.Clear(); }
  void DeleteDuplicates() { list.DeleteDuplicates(); }
  void Add(TFlexList const& other, void* cloneContext) { list.Add(other.list, cloneContext); }
  void Insert(TFlexList const& other, T* before, void* cloneContext)
  {
    list.Insert(other.list, before, cloneContext);
  }
  void Absorb(TFlexList& other, T* before) { list.Absorb(other.list, before); }
  void AbsorbAndSort(TFlexList& other) { list.AbsorbAndSort(other.list); }
  int Split(TFlexList& rest, T const& at) { return list.Split(rest.list, at); }

  T* operator[](int index) const { return Cast(list[index]); }
  bool HasElement(T const* e) const { return list.HasElement(e); }
  int FindIndexOfElement(T const& e) const { return list.FindIndexOfElement(e); }
  T* FindEqual(T const& key) const { return Cast(list.FindEqual(key)); }
  int FindIndexOfEqual(T const& key) const { return list.FindIndexOfEqual(key); }
  T* FindSmallest() const { return Cast(list.FindSmallest()); }
  T* FindGreatest() const { return Cast(list.FindGreatest()); }
  T* FindClosestSmaller(T const& key) const { return Cast(list.FindClosestSmaller(key)); }
  T* FindClosestGreater(T const& key) const { return Cast(list.FindClosestGreater(key)); }
  T* FindEqualOrSmaller(T const& key) const { return Cast(list.FindEqualOrSmaller(key)); }
  T* FindEqualOrGreater(T const& key) const { return Cast(list.FindEqualOrGreater(key)); }
  T* FindFirstThat(bool (*test)(TObject const&, void const*), void const* user) const
  {
    return Cast(list.FindFirstThat(test, user));
  }
  T* FindLastThat(bool (*test)(TObject const&, void const*), void const* user) const
  {
    return Cast(list.FindLastThat(test, user));
  }
  void ForEach(void (*fn)(TObject&, void*), void* user) { list.ForEach(fn, user); }
  bool IsSorted() const { return list.IsSorted(); }
  bool IsSortedBackwards() const { return list.IsSortedBackwards(); }
  static bool AreEqual(TFlexList const& a, TFlexList const& b, long context)
  {
    return TDoubleList::AreEqual(a.list, b.list, context);
  }
  int Sort(int index = -1) { return list.Sort(index); }
  void Shuffle(int seed) { list.Shuffle(seed); }

  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const
  {
    list.WriteState(stream, context, tag, index);
  }
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index)
  {
    return list.RestoreState(stream, context, tag, index);
  }

  // Range-for over the members, head to tail; the loop body must not unlink the current member.
  using iterator = TListElementIterator<T>;
  iterator begin() const { return iterator(list.GetHead()); }
  iterator end() const { return iterator(nullptr); }

private:
  static T* Cast(TListElement* e) { return static_cast<T*>(e); }

  TDoubleList list;
};

#pragma GCC visibility pop
